#include "kk_z_l.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#ifndef KK_ROOT_BUILD
#include "kk_read_l.h"
#include "kk_write_l.h"
#endif

namespace {

// A program that cannot be started fails in both modes with the same message. A
// waited program that does not end within the bound is killed when the process
// object goes; its outcome does not change the result.
int start_program_i(kk_z_l* z, const QString& program, const QStringList& arguments, bool wait,
                    const QString& failure) {
    if (wait) {
        QProcess child;
        child.start(program, arguments);
        if (!child.waitForStarted(z->process_wait_ms)) {
            z->error_text = failure;
            return 5;
        }
        if (!child.waitForFinished(z->process_wait_ms)) {
            child.kill();
            child.waitForFinished(1000);
        }
        return 0;
    }
    if (program.isEmpty() || !QProcess::startDetached(program, arguments)) {
        z->error_text = failure;
        return 5;
    }
    return 0;
}

}  // namespace

int kk_z_l::process(QString program, QString arguments, bool wait) {
    if (!dot_dot_check_b(program) || !dot_dot_check_b(arguments))
        return 5;
    for (QString* text : {&program, &arguments}) {
        text->replace(QChar('\r'), QChar(' '));
        text->replace(QChar('\n'), QChar(' '));
    }
    QStringList parts = QProcess::splitCommand(program + " " + arguments);
    const QString name = parts.isEmpty() ? QString() : parts.takeFirst();
    return start_program_i(this, name, parts, wait, "Process " + program + " " + arguments + " error");
}

// Each value reaches the program as it stands, so no shell or command-line split
// can break it apart or join it with its neighbours.
int kk_z_l::process(QString program, QStringList arguments, bool wait) {
    if (!dot_dot_check_b(program))
        return 5;
    for (const QString& argument : arguments)
        if (!dot_dot_check_b(argument))
            return 5;
    return start_program_i(this, program, arguments, wait,
                           "Process " + program + " " + arguments.join(' ') + " error");
}

int kk_z_l::command2(QString command_line, QString) {
    if (platform_letter == QChar('W'))
        process("cmd", "/c " + command_line, true);
    return 0;
}

int kk_z_l::command(QString command_line) {
    return command2(command_line, QString());
}

#ifndef KK_ROOT_BUILD
// The batch tells its outcome through the exit file: a first line beginning with
// "!!!" is success, any other line is its error message. The runtime writes the
// file first, so a batch that never ran leaves the NOT START line behind.
int kk_z_l::server_bat(QString exit_name, QString batch) {
    const QString exit_path = get_tmp_path_s(path_separator, "TIME") + exit_name + ".EXIT";
    {
        kk_write_l writer(this);
        if (!writer.open_b(exit_path, "OT", "/")) {
            error_text = "(WRITE ERROR (SERVER,BAT," + exit_path + "))";
            return 5;
        }
        writer.write_b("(NOT START (SERVER,BAT,EXIT FILE," + batch + "))");
        writer.write_close_v();
    }
    command(server_file_path_s() + path_separator + "BAT" + path_separator + batch);
    kk_read_l reader(this);
    if (!reader.open_b(exit_path, "/")) {
        error_text = "(READ ERROR (SERVER,BAT,EXIT FILE," + exit_path + "))" + exit_path;
        return 5;
    }
    const bool has_line = reader.read() == 0;
    const QString line = reader.line_s;
    reader.read_close_v();
    delete_file_b(exit_path, QString());
    if (!has_line) {
        error_text = "(SPACE ERROR (SERVER,BAT,EXIT FILE," + batch + "))";
        return 5;
    }
    if (line.startsWith("!!!"))
        return 0;
    error_text = line;
    return 5;
}
#endif

bool kk_z_l::delete_file_b(QString name, QString) {
    if (!QFileInfo::exists(name) || QFile::remove(name))
        return true;
    error_text = "delete file error(" + name + ")";
    return false;
}

bool kk_z_l::rename_file_b(QString old_name, QString new_name, QString) {
    if (QDir(path_separator).rename(old_name, new_name))
        return true;
    error_text = "rename file error(" + old_name + ")";
    return false;
}

bool kk_z_l::make_directory_b(QString name, QString) {
    if (QFileInfo(name).isDir() || QDir().mkdir(name))
        return true;
    error_text = "make dir error(" + name + ")";
    return false;
}

// An existing target is left as it is and the copy fails: the caller erases it first
// when it means to replace it.
bool kk_z_l::copy_file_b(QString source, QString target, QString) {
    if (QFile::copy(source, target))
        return true;
    error_text = "copy file error(" + source + ")";
    return false;
}

// Only an empty folder is removed: a folder that still holds entries is refused, so
// that a wrong name cannot take a whole tree with it; its files are erased first.
bool kk_z_l::delete_dir_b(QString name, QString) {
    if (!QFileInfo::exists(name) || QDir().rmdir(name))
        return true;
    error_text = "delete dir error(" + name + ")";
    return false;
}
