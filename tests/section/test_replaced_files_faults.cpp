// A replaced file whose new content meets a refused system call half way, the fault
// injected by strace: a write into the file that the disk refuses before a byte inside
// its old length has changed leaves its old content byte for byte and no room held past
// its end, and a file unpacked from an archive that cannot be given the rights of the
// file it replaces never takes that file's place without them.
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kk_injected_fault.h"
#include "kk_replaced_file.h"
#include "kk_replaced_writer.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// The new content is the lines of SQL_FILE's query, "x" repeated: new_content must be that.
kk_replaced_writer sql_file_writer(int length) {
    return kk_sql_file_writer("SELECT REPEAT('x', " + QString::number(length) + ")");
}

// Whether strace's log shows a call refused by the fault, its line matching call.
bool injected_b(const QByteArray& log, const QString& call) {
    const QRegularExpression line("^" + call + ".* = -1 E[A-Z]+ .*\\(INJECTED\\)$",
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(log)).hasMatch();
}

}  // namespace

// A target with a second name is written into. Its new content is longer than the old,
// so the growth past the old length is written first, after the room for it was
// reserved; the disk refuses the first write of the growth, or the first write inside
// the old length after a growth of one write. The statement says "write error(path)",
// the file holds its old content byte for byte, under both names, with its old face, and
// it holds no more blocks than before: the room reserved past its end is given back.
TEST(replaced_file_fault_rights, a_copy_refused_before_a_byte_inside_keeps_the_old_file_and_its_blocks) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const QByteArray old_content = kk_noise_yx(1000);
    const struct {
        const char* label;
        int new_size;
        int when;            // the write of the copy the disk refuses
        const char* offset;  // where that write was to go
    } faults[] = {
        {"the first write inside", 3000, 2, "0"},
        // Growth enough to reserve blocks of its own.
        {"the first write of the growth", 200000, 1, "[1-9][0-9]*"},
    };
    const char* const errors[] = {"EIO", "ENOSPC", "EDQUOT"};
    for (const auto& f : faults) {
        const QByteArray new_content = kk_noise_yx(f.new_size);
        // SQL_FILE's rows are its query's: the new content's length and the line end.
        const kk_replaced_writer writers[] = {sql_file_writer(new_content.size()), kk_zip_onto_a_folder,
                                              kk_zip_over_an_archive};
        for (const kk_replaced_writer& c : writers) {
            for (const char* error : errors) {
                SCOPED_TRACE(std::string(f.label) + ", " + c.label + ", " + error);
                kk_replaced_window w;
                c.make(w, old_content, new_content);
                const QString target = w.tmp(c.target);
                const QString other = w.home.path("other");
                ASSERT_EQ(::link(encoded(target).constData(), encoded(other).constData()), 0);
                const QByteArray old = kk_file_bytes_yx(target);
                const kk_file_face before = kk_file_face_of(target);
                struct stat held {};
                ASSERT_EQ(::stat(encoded(target).constData(), &held), 0);
                const QStringList names = kk_names_below(w.home.path("K/TMP"));
                int result = -1;
                QByteArray log;
                {
                    kk_injected_fault fault(w.home.path("strace.log"), "pwrite64",
                                            {QString("pwrite64:error=") + error + ":when=" + QString::number(f.when)});
                    KK_REQUIRE_INJECTED_FAULT(fault);
                    result = w.run(c.statement);
                    log = fault.log_yx();
                }
                ASSERT_TRUE(injected_b(log, QString("pwrite64\\(.*, ") + f.offset + "\\)")) << log.toStdString();
                EXPECT_EQ(result, 1);
                EXPECT_EQ(s(w.z->error_text), s("write error(" + target + ")"));
                EXPECT_EQ(kk_file_bytes_yx(target).size(), old.size());
                EXPECT_TRUE(kk_file_bytes_yx(target) == old) << "the old content changed";
                EXPECT_TRUE(kk_file_bytes_yx(other) == old) << "the second name shows other content";
                EXPECT_EQ(kk_file_face_of(target), before);
                struct stat after {};
                ASSERT_EQ(::stat(encoded(target).constData(), &after), 0);
                EXPECT_LE(after.st_blocks, held.st_blocks) << "blocks stay held past the end";
                EXPECT_EQ(kk_names_below(w.home.path("K/TMP")), names);
            }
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
    const kk_replaced_writer writers[] = {kk_zip_onto_a_folder, sql_file_writer(new_content.size()),
                                          kk_zip_over_an_archive};
    const mode_t modes[] = {0644, 0640, 0200};
    for (const kk_replaced_writer& c : writers) {
        for (const mode_t mode : modes) {
            SCOPED_TRACE(std::string(c.label) + ", mode " + s(QString::number(mode, 8)));
            kk_replaced_window w;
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
            EXPECT_EQ(kk_replaced_content_yx(target, c.archive),
                      QString(c.label) == "SQL_FILE" ? new_content + "\n" : new_content);
            EXPECT_EQ(kk_names_below(w.home.path("K/TMP")), names);
        }
    }
}
