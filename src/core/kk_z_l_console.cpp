#include "kk_z_l.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <cstdio>

#ifndef KK_ROOT_BUILD
#include "kk_write_l.h"
#endif

// A person reading the console sees the local code page; the UTF-8 form in
// parentheses keeps text readable that the local code page cannot hold.
void kk_z_l::console_write_v(QString text) {
    const QByteArray local = text.toLocal8Bit();
    const QByteArray utf8 = text.toUtf8();
    QByteArray line = local;
    if (utf8 != local)
        line += "(" + utf8 + ")";
    line += "\n";
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

void kk_z_l::t_v(int level, QString text) {
    if (level >= 3)
        return;
    console_write_v(QString(level == 1 ? "AA" : "") + "/" + text);
}

// The machine name: first line of the host-name program, cut at the first '.'.
// The wait is bounded; a program still running after it is killed.
QString kk_z_l::machine_name_s() {
    // One bound of 30 s covers the start and the run together.
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(hostname_program, QStringList());
    if (!process.waitForStarted(30000))
        return QString();
    const int left = 30000 - static_cast<int>(clock.elapsed());
    if (!process.waitForFinished(left > 0 ? left : 0)) {
        process.kill();
        process.waitForFinished(1000);
    }
    QString line = QString::fromLocal8Bit(process.readAllStandardOutput());
    const int end_of_line = line.indexOf('\n');
    if (end_of_line >= 0)
        line.truncate(end_of_line);
    int length = line.size();
    while (length > 0 && line.at(length - 1).unicode() <= 32)
        --length;
    line.truncate(length);
    const int dot = line.indexOf('.');
    return dot >= 0 ? line.left(dot) : line;
}

// A negative time waits as 0: a timer that never starts would never end the loop.
void kk_z_l::sleep_v(int milliseconds) {
    QEventLoop loop;
    // A precise timer: a coarse one, which Qt takes for two seconds and more, may end
    // the wait up to 5 % early.
    QTimer::singleShot(milliseconds > 0 ? milliseconds : 0, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool kk_z_l::dialog_box_b(QString text, QString title, int) {
    if (!dialog_answers.isEmpty())
        return dialog_answers.takeFirst();
    // The launcher runs without a display: its context makes the box only when one is
    // really shown, so that creating the context needs no widget application.
    if (!message_box)
        message_box = new QMessageBox;
    message_box->setIcon(QMessageBox::Critical);
    message_box->setWindowTitle(title);
    message_box->setText(text);
    message_box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    message_box->setDefaultButton(QMessageBox::No);
    return message_box->exec() == QMessageBox::Yes;
}

void kk_z_l::dialog_box_error_v(QString text, QString title) {
    while (!dialog_box_b(text, title, 1)) {
    }
}

bool kk_z_l::dialog_box_yes_no_b(QString text, QString title) {
    return dialog_box_b(text, title, 0);
}

void kk_z_l::set_clipboard_v(QString text) {
    QGuiApplication::clipboard()->setText(text);
}

QString kk_z_l::get_clipboard_s() {
    return QGuiApplication::clipboard()->text();
}

void kk_z_l::beep_v() {}

// Values of "MSG_" keys carry one leading character that is not part of the message.
QString kk_z_l::lang_find_s(QString key) {
    const int index = lang_keys->v.indexOf(key);
    if (index < 0)
        return QString();
    const QString value = lang_values->v.value(index);
    return key.startsWith("MSG_") ? value.mid(1) : value;
}

#ifndef KK_ROOT_BUILD
// The log's name is fixed by the first call; a level-0 line starts the file anew.
// A log that cannot be written is skipped without disturbing the caller's error text.
void kk_z_l::log_file_v(int level, QString text, QString name) {
    if (message_log_file.isEmpty())
        message_log_file = name;
    else
        message_log_mode = "ADD";
    if (level == 0)
        message_log_mode = "OT";
    const QString path = server_k_file_path_s() + path_separator + "SHARE" + path_separator + "MESSAGE" +
                         path_separator + message_log_file;
    const QString saved_error = error_text;
    kk_write_l writer(this);
    if (writer.open_b(path, message_log_mode, "UTF-8,W")) {
        writer.write_b(QString(level == 9 ? "? " : "  ") +
                       date_time_now_s().toString("yyyy-MM-dd HH:mm:ss.zzz") + " " + text);
        writer.write_close_v();
    }
    error_text = saved_error;
}
#endif
