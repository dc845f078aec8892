// A replaced file whose new content meets a refused system call half way, the fault
// injected by strace: a write into the file that the disk refuses before a byte inside
// its old length has changed leaves its old content byte for byte, and a file unpacked
// from an archive that cannot be given the rights of the file it replaces never takes
// that file's place without them.
#include <KZip>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "kk_injected_fault.h"
#include "kk_replaced_file.h"
#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

void put(const QString& path, const QByteArray& content) {
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << s(path);
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Bytes that no packing makes smaller, so that an archive is as large as what it holds.
QByteArray noise(int size) {
    QByteArray data(size, Qt::Uninitialized);
    for (char& c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    return data;
}

void write_archive(const QString& archive, const QByteArray& content) {
    KZip zip(archive);
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    ASSERT_TRUE(zip.writeFile("a.txt", content));
    ASSERT_TRUE(zip.close());
}

struct fault_window : kk_section_window {
    fault_window() : kk_section_window(1, kk_test_db::product_text_s(kk_test_db::postgresql)) {
        z->job_code = "ABCD010203";
        z->trace_switch = "";
    }
    QString tmp(const QString& name) { return home.path("K/TMP") + "/" + name; }
};

// A statement that replaces a file under the temporary folder, the file made with the
// old content first, and the new content as the file holds it afterwards (for an
// archive, that of its one file).
struct writer {
    const char* label;
    const char* target;
    std::function<void(fault_window& w, const QByteArray& old_content, const QByteArray& new_content)> make;
    QString statement;
    bool archive;
};

// The new content is the lines of SQL_FILE's query, "x" repeated: new_content must be that.
writer sql_file_writer(int length) {
    return {"SQL_FILE", "ABCD010203K.CSV",
            [](fault_window& w, const QByteArray& old_content, const QByteArray&) {
                put(w.tmp("ABCD010203K.CSV"), old_content);
            },
            "SQL_FILE{K.CSV}{OT}{,U}{SELECT REPEAT('x', " + QString::number(length) + ")}", false};
}
const writer zip_onto_a_folder = {"ZIP onto a folder", "in/a.txt",
                                  [](fault_window& w, const QByteArray& old_content, const QByteArray& new_content) {
                                      put(w.tmp("in/a.txt"), old_content);
                                      write_archive(w.tmp("in.zip"), new_content);
                                  },
                                  "ZIP{in.zip}", false};
const writer zip_over_an_archive = {"ZIP over an archive", "D.zip",
                                    [](fault_window& w, const QByteArray& old_content, const QByteArray& new_content) {
                                        put(w.tmp("D/a.txt"), new_content);
                                        write_archive(w.tmp("D.zip"), old_content);
                                    },
                                    "ZIP{D}", true};

QByteArray held(const QString& target, bool archive) {
    if (!archive)
        return bytes(target);
    const QMap<QString, QByteArray> files = kk_archive_files(target);
    return files.size() == 1 ? files.value("a.txt") : QByteArray("(not one file a.txt)");
}

// Whether strace's log shows a call refused by the fault, its line matching call.
bool injected_b(const QByteArray& log, const QString& call) {
    const QRegularExpression line("^" + call + ".* = -1 E[A-Z]+ .*\\(INJECTED\\)$",
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(log)).hasMatch();
}

}  // namespace

// A target with a second name is written into. Its new content is longer than the old,
// so the growth past the old length is written first; the first write inside the old
// length is the one the disk refuses. The statement says "write error(path)" and the file
// holds its old content byte for byte, under both names, with its old face.
TEST(replaced_file_fault_rights, a_refused_first_write_inside_keeps_the_old_content) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const QByteArray old_content = noise(1000);
    const QByteArray new_content = noise(3000);
    // SQL_FILE's rows are its query's: 3000 bytes and the line end.
    const writer writers[] = {sql_file_writer(new_content.size()), zip_onto_a_folder, zip_over_an_archive};
    const char* const errors[] = {"EIO", "ENOSPC", "EDQUOT"};
    for (const writer& c : writers) {
        for (const char* error : errors) {
            SCOPED_TRACE(std::string(c.label) + ", " + error);
            fault_window w;
            c.make(w, old_content, new_content);
            const QString target = w.tmp(c.target);
            const QString other = w.home.path("other");
            ASSERT_EQ(::link(encoded(target).constData(), encoded(other).constData()), 0);
            const QByteArray old = bytes(target);
            const kk_file_face before = kk_file_face_of(target);
            const QStringList names = kk_names_below(w.home.path("K/TMP"));
            int result = -1;
            QByteArray log;
            {
                kk_injected_fault fault(w.home.path("strace.log"), "pwrite64",
                                        {QString("pwrite64:error=") + error + ":when=2"});
                KK_REQUIRE_INJECTED_FAULT(fault);
                result = w.run(c.statement);
                log = fault.log_yx();
            }
            // The growth (one write) went through, then the write at the start was refused.
            ASSERT_TRUE(injected_b(log, "pwrite64\\(.*, 0\\)")) << log.toStdString();
            EXPECT_EQ(result, 1);
            EXPECT_EQ(s(w.z->error_text), s("write error(" + target + ")"));
            EXPECT_EQ(bytes(target).size(), old.size());
            EXPECT_TRUE(bytes(target) == old) << "the old content changed";
            EXPECT_TRUE(bytes(other) == old) << "the second name shows other content";
            EXPECT_EQ(kk_file_face_of(target), before);
            EXPECT_EQ(kk_names_below(w.home.path("K/TMP")), names);
        }
    }
}

// Every change of rights on a descriptor is refused. A file unpacked from an archive
// onto one that is there, staged in a folder of the user's own, never stands at the
// target's name without the target's rights: it is written into the target instead,
// which keeps its face, and the statement is done. The same holds for SQL_FILE and ZIP
// packing over an archive, whose content is staged beside the target.
TEST(replaced_file_fault_rights, a_refused_change_of_rights_leaves_the_targets_rights) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const QByteArray new_content = QByteArray(3, 'x');
    const writer writers[] = {zip_onto_a_folder, sql_file_writer(new_content.size()), zip_over_an_archive};
    const mode_t modes[] = {0644, 0640, 0200};
    for (const writer& c : writers) {
        for (const mode_t mode : modes) {
            SCOPED_TRACE(std::string(c.label) + ", mode " + s(QString::number(mode, 8)));
            fault_window w;
            c.make(w, "old content, longer than the new\n", new_content);
            const QString target = w.tmp(c.target);
            ASSERT_EQ(::chmod(encoded(target).constData(), mode), 0);
            const kk_file_face before = kk_file_face_of(target);
            const QStringList names = kk_names_below(w.home.path("K/TMP"));
            int result = -1;
            QByteArray log;
            {
                kk_injected_fault fault(w.home.path("strace.log"), "fchmod", {"fchmod:error=EPERM"});
                KK_REQUIRE_INJECTED_FAULT(fault);
                result = w.run(c.statement);
                log = fault.log_yx();
            }
            ASSERT_TRUE(injected_b(log, "fchmod\\(")) << log.toStdString();
            EXPECT_EQ(result, 0) << s(w.z->error_text);
            EXPECT_EQ(kk_file_face_of(target), before);
            ::chmod(encoded(target).constData(), mode | S_IRUSR);
            // SQL_FILE's one row ends its line.
            EXPECT_EQ(held(target, c.archive), QString(c.label) == "SQL_FILE" ? new_content + "\n" : new_content);
            EXPECT_EQ(kk_names_below(w.home.path("K/TMP")), names);
        }
    }
}
