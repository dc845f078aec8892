#include "kk_job_file_l.h"

#include <QFile>
#include <QStringList>
#include <QTextCodec>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kk_menu_path_l.h"
#include "kk_program_l.h"
#include "kk_read_l.h"

namespace {

// What a name that is no regular file is, for the message.
QString kind_s(mode_t mode) {
    const struct {
        mode_t type;
        const char* kind;
    } kinds[] = {
        {S_IFDIR, "a folder"},
        {S_IFIFO, "a pipe"},
        {S_IFSOCK, "a socket"},
        {S_IFCHR, "a device"},
        {S_IFBLK, "a device"},
    };
    for (const auto& k : kinds)
        if ((mode & S_IFMT) == k.type)
            return k.kind;
    return "no regular file";
}

// The file opened for reading when it is a regular file, or a link to one. The open
// itself never waits: a pipe put at the name after the look is opened without waiting
// for a writer, and then refused as well.
bool open_regular_b(const QString& path, const QString& kind, QFile* file, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    struct stat seen {};
    if (stat(name.constData(), &seen) != 0) {
        const int failure = errno;
        struct stat link {};
        const bool dangling = failure == ENOENT && lstat(name.constData(), &link) == 0;
        *error =
            path + ": " + (dangling ? QString("a link to nothing") : QString::fromLocal8Bit(std::strerror(failure)));
        return false;
    }
    if (!S_ISREG(seen.st_mode)) {
        *error = path + ": " + kind_s(seen.st_mode) + ", not " + kind;
        return false;
    }
    const int fd = open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = path + ": " + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (fstat(fd, &seen) != 0 || !S_ISREG(seen.st_mode)) {
        *error = path + ": " + kind_s(seen.st_mode) + ", not " + kind;
        close(fd);
        return false;
    }
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = path + ": " + file->errorString();
        close(fd);
        return false;
    }
    return true;
}

}  // namespace

int kk_job_file_l::characters_i(const QString& text) {
    int n = 0;
    for (int i = 0; i < text.size(); ++i)
        n += text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate() ? 0 : 1;
    return n;
}

bool kk_job_file_l::lines_b(QString path, QString kind, QStringList* lines, QString* error) {
    lines->clear();
    QFile file;
    if (!open_regular_b(path, kind, &file, error))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = path + ": " + file.errorString();
        return false;
    }
    // The decoder keeps a mark at the start: it goes with the marks of the other lines.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        *error = path + ": not a UTF-8 text";
        return false;
    }
    // The tables keep no NUL in a text on PostgreSQL, and the set-up command's shell none
    // in a line: the row would not be the line judged.
    const int nul = text.indexOf(QChar(0));
    if (nul >= 0) {
        QString before;
        kk_read_l::line_ends_l().append_v(&before, QStringView(text).left(nul), false);
        *error = path + " line " + QString::number(before.count(QChar('\n')) + 1) +
                 ": a NUL character, which no text of a table holds";
        return false;
    }
    QString cut;
    kk_read_l::line_ends_l().append_v(&cut, text, true);
    *lines = cut.split(QChar('\n'));
    // A line end ends a line; it does not begin another.
    if (lines->last().isEmpty())
        lines->removeLast();
    for (QString& line : *lines) {
        int marks = 0;
        while (marks < line.size() && line.at(marks) == QChar(QChar::ByteOrderMark))
            ++marks;
        line.remove(0, marks);
    }
    return true;
}

kk_job_file_l::read_outcome kk_job_file_l::read_i(QString path, int longest, QVector<row_l>* rows, QString* error) {
    rows->clear();
    // The file's name is the job it fills.
    const QString file = path.mid(path.lastIndexOf(QChar('/')) + 1);
    if (!file.endsWith(QLatin1String(".TXT")) || !kk_menu_path_l::job_b(file.chopped(4))) {
        *error = path + ": a job file is named by its job code, e.g. SHOP010101.TXT (four capitals, then three levels "
                        "of two digits 00 to 40, the last not 00; the menu file is K32_MENU.TXT, the menu rows "
                        "MENU_ROWS.TXT)";
        return read_failed;
    }
    QStringList lines;
    if (!lines_b(path, "a job file", &lines, error))
        return read_failed;
    bool program = false;
    qint64 number = 0;
    QStringList read;
    for (QString& line : lines) {
        number += 10;
        if (line.startsWith(QChar('*')))
            continue;
        // The server would refuse the whole load, in its own words and without the line.
        const int length = characters_i(line);
        if (length > longest) {
            *error = path + " line " + QString::number(number / 10) + ": the line is " + QString::number(length) +
                     " characters long, and the program table takes lines of at most " + QString::number(longest);
            rows->clear();
            return read_failed;
        }
        program = program || !kk_program_l::passed_line_b(kk_program_l::source_line_s(line), 0);
        rows->append({number, line});
        read << line;
    }
    if (!program) {
        *error = path + ": a job file holds at least one program line, and this one has only comment lines (a * "
                        "before any other character) or blank lines";
        return read_no_line;
    }
    if (!kk_program_l::program_line_b(read)) {
        *error = path + ": a job file holds a PROGRAM= line outside the comment blocks (COMMENT_BEGIN to "
                        "COMMENT_END), and this one has none: the job would stop at its start with \"program is null\"";
        return read_no_program;
    }
    return read_rows;
}
