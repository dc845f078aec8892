#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "kk_dir_l.h"
#include "kk_injected_fault.h"
#include "kk_planted_pipe.h"
#include "kk_read_l.h"
#include "kk_replaced_file.h"
#include "kk_small_disk.h"
#include "kk_staged_file_l.h"
#include "kk_test_home.h"
#include "kk_write_l.h"
#include "kk_z_l.h"
#include "kk_zz_l.h"

namespace {

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void put_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QVector<QString> read_all(kk_z_l* z, const QString& path, const QString& code_page) {
    QVector<QString> lines;
    kk_read_l reader(z);
    if (!reader.open_b(path, code_page))
        return {"<not opened>"};
    while (reader.read() == 0)
        lines.append(reader.line_s);
    reader.read_close_v();
    return lines;
}

// Kanji, hiragana, katakana and half-width katakana.
const QString japanese = QString::fromUtf8("漢ひカｶ");
const QString japanese_long = QString::fromUtf8("東京都千代田区　ふりがな　カタカナ　ﾊﾝｶｸｶﾀｶﾅ　売上伝票");

}  // namespace

TEST(CodePageNames, NormaliseTheSystemsSpellings) {
    struct Case {
        QString given;
        QString used;
    };
    const Case cases[] = {
        {"utf8", "UTF-8"},       {"/", "UTF-8"},          {"", "UTF-8"},
        {"Utf_8", "UTF-8"},      {"UTF-8", "UTF-8"},      {"euc_jp", "EUC-JP"},
        {"eucjp", "EUC-JP"},     {"EUC-JP", "EUC-JP"},    {"sjis", "Shift-JIS"},
        {"Shift_JIS", "Shift-JIS"}, {"shift-jis", "Shift-JIS"},
        {"windows-1252", "WINDOWS-1252"}, {" sjis", " SJIS"},
    };
    kk_test_home h;
    for (const Case& c : cases)
        EXPECT_EQ(h.z->encode_s(c.given), c.used) << c.given.toStdString();
}

TEST(TextWriter, OptionsChooseCodePageAndLineEnd) {
    struct Case {
        QString options;
        QChar platform;
        QByteArray bytes;  // japanese, the line end, "A", the line end
    };
    const QByteArray sjis = QByteArray::fromHex("8abf82d0834ab6");
    const QByteArray utf8 = QByteArray::fromHex("e6bca2e381b2e382abefbdb6");
    const Case cases[] = {
        {"UTF-8,U", 'U', utf8 + "\nA\n"},
        {"UTF-8,U", 'W', utf8 + "\nA\n"},
        {"UTF-8,W", 'U', utf8 + "\r\nA\r\n"},
        {"UTF-8,W", 'W', utf8 + "\r\nA\r\n"},
        {"UTF-8", 'U', utf8 + "\nA\n"},
        {"UTF-8", 'W', utf8 + "\r\nA\r\n"},
        {"/", 'U', utf8 + "\nA\n"},
        {"UTF-8,", 'U', utf8 + "\nA\n"},
        {"UTF-8,x", 'U', utf8 + "\r\nA\r\n"},
        {" sjis , u ", 'W', sjis + "\nA\n"},
    };
    kk_test_home h;
    for (const Case& c : cases) {
        h.z->platform_letter = c.platform;
        const QString path = h.path("out.txt");
        kk_write_l writer(h.z);
        ASSERT_TRUE(writer.open_b(path, "OT", c.options)) << c.options.toStdString();
        EXPECT_TRUE(writer.write_b(japanese));
        EXPECT_TRUE(writer.write_b("A"));
        writer.write_close_v();
        EXPECT_EQ(file_bytes(path), c.bytes)
            << c.options.toStdString() << " on " << QString(c.platform).toStdString();
    }
}

TEST(TextWriter, ModesTruncateOrAppend) {
    struct Case {
        const char* existing;  // nullptr: no file before
        QString mode;
        QByteArray after;
    };
    const Case cases[] = {
        {nullptr, "ADD", "new\n"},
        {nullptr, "OT", "new\n"},
        {"old line\n", "OT", "new\n"},
        {"old line\n", "ADD", "old line\nnew\n"},
        {"old line\n", "", "new\n"},
        {"old line\n", "ot", "new\n"},
    };
    kk_test_home h;
    for (const Case& c : cases) {
        const QString path = h.path("mode.txt");
        QFile::remove(path);
        if (c.existing)
            put_bytes(path, c.existing);
        kk_write_l writer(h.z);
        ASSERT_TRUE(writer.open_b(path, c.mode, "UTF-8,U")) << c.mode.toStdString();
        writer.write_b("new");
        writer.write_close_v();
        EXPECT_EQ(file_bytes(path), c.after) << c.mode.toStdString();
    }
}

TEST(TextWriter, RefusesAndReportsFailures) {
    kk_test_home h;
    kk_write_l writer(h.z);
    EXPECT_FALSE(writer.write_b("x"));
    EXPECT_EQ(h.z->error_text, "not open write");

    EXPECT_FALSE(writer.open_b(h.path("missing/folder/x.txt"), "OT", "UTF-8"));
    EXPECT_EQ(h.z->error_text, "Open Write error");
    EXPECT_EQ(writer.file_n, nullptr);

    const QString first = h.path("first.txt");
    ASSERT_TRUE(writer.open_b(first, "OT", "UTF-8,U"));
    h.z->error_text.clear();
    EXPECT_FALSE(writer.open_b(h.path("second.txt"), "OT", "UTF-8,U"));
    EXPECT_EQ(h.z->error_text, "already open write");
    EXPECT_TRUE(writer.write_b("still the first"));
    writer.write_close_v();
    writer.write_close_v();
    EXPECT_EQ(file_bytes(first), "still the first\n");
    EXPECT_FALSE(QFile::exists(h.path("second.txt")));

    ASSERT_TRUE(writer.open_b(h.path("again.txt"), "OT", "UTF-8,U"));
    EXPECT_TRUE(writer.write_b("reopened"));
    writer.write_close_v();
    EXPECT_EQ(file_bytes(h.path("again.txt")), "reopened\n");
}

// A device that takes no byte: the failure must reach the caller, not vanish in the
// stream's buffer.
TEST(TextWriter, ReportsAWriteTheDiskRefuses) {
    const QString full = "/dev/full";
    if (!QFileInfo(full).isWritable())
        GTEST_SKIP() << "no " << full.toStdString();
    kk_test_home h;
    kk_write_l writer(h.z);
    ASSERT_TRUE(writer.open_b(full, "OT", "UTF-8,U"));
    bool written = true;
    for (int i = 0; i < 1000 && written; ++i)
        written = writer.write_b(QString(100, QChar('x')));
    EXPECT_FALSE(written);
    EXPECT_EQ(h.z->error_text, "write error(" + full + ")");
    writer.write_close_v();

    h.z->error_text.clear();
    EXPECT_FALSE(h.z->write_b(full, "OT", "UTF-8,W", "one short line"));
    EXPECT_EQ(h.z->error_text, "write error(" + full + ")");
}

// A disk that fills while a file is written: the writer may report a lost line late,
// at a later write or at the close, but always reports it, and the file ends with the
// last whole line that reached the disk.
TEST(TextWriter, AFullDiskIsReportedAndLeavesWholeLinesOnly) {
    struct Case {
        const char* label;
        QString mode;
        QByteArray before;  // the file's content before the writer opens it
        int free_pages;     // left free on the disk after the file was made
        int lines;          // of 100 bytes each, line end included
        bool every_write;   // every write is reported as taken, only the close fails
    };
    const QByteArray old_lines = QByteArray(3998, 'o') + "\r\n";
    const Case cases[] = {
        {"a later write fails", "OT", "", 5, 400, false},
        {"only the close fails", "OT", "", 1, 50, true},
        {"an appended file keeps what it held", "ADD", old_lines, 0, 50, true},
    };
    const QString line(99, QChar('x'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_test_home h;
        kk_small_disk disk(h.path("disk"));
        KK_REQUIRE_SMALL_DISK(disk);
        const QString path = disk.folder + "/out.txt";
        put_bytes(path, c.before);
        ASSERT_TRUE(disk.fill_b(c.free_pages));

        kk_write_l writer(h.z);
        ASSERT_TRUE(writer.open_b(path, c.mode, "UTF-8,U"));
        int taken = 0;
        while (taken < c.lines && writer.write_b(line))
            ++taken;
        EXPECT_EQ(taken == c.lines, c.every_write) << taken;
        EXPECT_FALSE(writer.write_close_b());
        EXPECT_EQ(h.z->error_text, "write error(" + path + ")");

        const QByteArray after = file_bytes(path);
        ASSERT_TRUE(after.startsWith(c.before));
        const QByteArray written = after.mid(c.before.size());
        EXPECT_EQ(written.size() % 100, 0) << written.size();
        EXPECT_EQ(written, QByteArray(written.size() / 100, 'x').replace("x", QByteArray(99, 'x') + "\n"));
        EXPECT_LT(written.size() / 100, c.lines);
    }
}

// The one-line writes of the trace and the abort file: a line the disk takes only in
// part is taken back whole.
TEST(ContextFileOperations, WriteOnAFullDiskLeavesNoHalfLine) {
    kk_test_home h;
    kk_small_disk disk(h.path("disk"));
    KK_REQUIRE_SMALL_DISK(disk);
    const QString path = disk.folder + "/_TRACE.TXT";
    // The file's last page has room for the line's first part only.
    const QByteArray before = QByteArray(3998, 'o') + "\r\n";
    put_bytes(path, before);
    ASSERT_TRUE(disk.fill_b(0));
    EXPECT_FALSE(h.z->write_b(path, "ADD", "UTF-8,W", QString(200, QChar('t'))));
    EXPECT_EQ(h.z->error_text, "write error(" + path + ")");
    EXPECT_EQ(file_bytes(path), before);
}

// The temporary folders are shared by the users of a machine: a link planted at a
// name there is refused, and the file it points to stays as it was. Elsewhere a link
// is the author's own and is written through.
TEST(TextWriter, RefusesALinkPlantedInATemporaryFolder) {
    struct Case {
        const char* folder;  // under the home
        bool refused;
    };
    const Case cases[] = {
        {"K/TMP", true},
        {"K/K.ABC/TMP_TEST", true},
        {"K/TMP/SUB", true},
        {"data", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        kk_test_home h;
        h.z->system_code = "ABC";
        h.z->system_environment = "TEST";
        ASSERT_TRUE(QDir().mkpath(h.path(c.folder)));
        const QString victim = h.path("victim.txt");
        put_bytes(victim, "mine\n");
        const QString name = h.path(c.folder) + "/_TRACE.TXT";
        ASSERT_TRUE(QFile::link(victim, name));

        kk_write_l writer(h.z);
        EXPECT_EQ(writer.open_b(name, "ADD", "UTF-8,U"), !c.refused);
        if (c.refused) {
            EXPECT_EQ(h.z->error_text, "symbolic link refused(" + name + ")");
        }
        writer.write_b("planted");
        writer.write_close_v();
        EXPECT_EQ(file_bytes(victim), c.refused ? "mine\n" : "mine\nplanted\n");
        // The one-line write of the trace and the abort file.
        EXPECT_EQ(h.z->write_b(name, "OT", "UTF-8,U", "again"), !c.refused);
        EXPECT_EQ(file_bytes(victim), c.refused ? "mine\n" : "again\n");
    }
}

// A pipe or a device planted at a name in a temporary folder would hold whoever opens
// it until some other process opens the far end: every way into the files there
// refuses it at once, and the same name then works again as a file.
TEST(TextFiles, RefuseAPipePlantedInATemporaryFolder) {
    struct Case {
        const char* label;
        const char* name;  // under the home
        std::function<bool(kk_z_l*, const QString&)> open;
    };
    const auto writer_open = [](const char* mode) {
        return [mode](kk_z_l* z, const QString& path) {
            kk_write_l writer(z);
            return writer.open_b(path, mode, "UTF-8,U") && writer.write_b("line") && writer.write_close_b();
        };
    };
    const auto reader_open = [](kk_z_l* z, const QString& path) {
        kk_read_l reader(z);
        return reader.open_b(path, "") && reader.read() == 0;
    };
    const auto first_line = [](kk_z_l* z, const QString& path) {
        const int not_opened = 5;
        kk_zz_l cursor;
        return z->read(path, "", &cursor) != not_opened;
    };
    const auto one_line = [](kk_z_l* z, const QString& path) { return z->write_b(path, "ADD", "UTF-8,W", "line"); };
    const Case cases[] = {
        {"writer, replacing", "K/TMP/_TRACE.TXT", writer_open("OT")},
        {"writer, appending", "K/K.ABC/TMP_TEST/OUT.TXT", writer_open("ADD")},
        {"writer, empty mode", "K/TMP/SUB/OUT.CSV", writer_open("")},
        {"one-line write", "K/TMP/ZZZZZZ_ABORT.TXT", one_line},
        {"reader", "K/K.ABC/TMP_TEST/IN.TXT", reader_open},
        {"first line", "K/TMP/IN.TXT", first_line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_test_home h;
        h.z->system_code = "ABC";
        h.z->system_environment = "TEST";
        const QString path = h.path(c.name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            kk_planted_pipe pipe(path);
            ASSERT_TRUE(pipe.planted());
            EXPECT_FALSE(c.open(h.z, path));
            EXPECT_FALSE(pipe.rescued());
            EXPECT_EQ(h.z->error_text, "not regular file(" + path + ")");
        }
        ASSERT_TRUE(QFile::remove(path));
        put_bytes(path, "old\n");
        EXPECT_TRUE(c.open(h.z, path)) << h.z->error_text.toStdString();
    }
}

// A folder planted at a name is refused with the words and the path of every other
// planted name, by the writer in each mode and by the one-line write.
TEST(TextFiles, RefuseAFolderPlantedInATemporaryFolder) {
    struct Case {
        const char* label;
        std::function<bool(kk_z_l*, const QString&)> open;
    };
    const auto writer_open = [](const char* mode) {
        return [mode](kk_z_l* z, const QString& path) {
            kk_write_l writer(z);
            return writer.open_b(path, mode, "UTF-8,U");
        };
    };
    const Case cases[] = {
        {"writer, replacing", writer_open("OT")},
        {"writer, appending", writer_open("ADD")},
        {"one-line write", [](kk_z_l* z, const QString& path) { return z->write_b(path, "ADD", "UTF-8,W", "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_test_home h;
        const QString path = h.path("K/TMP/OUT.TXT");
        ASSERT_TRUE(QDir().mkpath(path));
        EXPECT_FALSE(c.open(h.z, path));
        EXPECT_EQ(h.z->error_text, "not regular file(" + path + ")");
    }
}

namespace {

// The type and permission bits of a file, 0 when it is not there.
unsigned mode_of(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

}  // namespace

// A staged file is its owner's alone while it is written, whatever the rights of the file
// it is to replace, and holds the descriptor it was made with: the commit puts its
// content in the target's place with the target's rights and names, also where its owner
// may write the target but not read it, and after the descriptor was closed once the
// content was whole. Dropped without a commit, it leaves the target as it was. A file
// staged where no file stands gets what a new file gets.
TEST(FileRights, AStagedFileIsItsOwnersAloneUntilItTakesTheTargetsPlace) {
    enum class mark { none, second_name, access_list, attribute };
    struct target_case {
        const char* label;
        int target;  // the target's rights; -1: no target
        mark extra;
    };
    const target_case targets[] = {
        {"a file open to its owner alone", 0600, mark::none},
        {"a file its group may read", 0640, mark::none},
        {"a file its owner may write but not read", 0200, mark::none},
        {"a file its owner and group may write, neither read", 0220, mark::none},
        {"a file with a second name", 0664, mark::second_name},
        {"a file with an access list", 0640, mark::access_list},
        {"a file with another extended attribute", 0640, mark::attribute},
        {"no file", -1, mark::none},
    };
    enum class end { committed, committed_after_close, dropped };
    const end ends[] = {end::committed, end::committed_after_close, end::dropped};
    for (const target_case& c : targets) {
        for (const end e : ends) {
            SCOPED_TRACE(std::string(c.label) + (e == end::committed               ? ", committed"
                                                 : e == end::committed_after_close ? ", committed after its close"
                                                                                   : ", dropped"));
            kk_test_home h;
            ASSERT_TRUE(QDir().mkpath(h.path("K/TMP")));
            const QString target = h.path("K/TMP/OUT.TXT");
            const QByteArray name = QFile::encodeName(target);
            const QString fresh = h.path("fresh");
            put_bytes(fresh, "");
            if (c.target >= 0) {
                put_bytes(target, "old\n");
                ASSERT_EQ(::chmod(name.constData(), mode_t(c.target)), 0);
            }
            if (c.extra == mark::second_name) {
                ASSERT_EQ(::link(name.constData(), QFile::encodeName(h.path("other")).constData()), 0);
            } else if (c.extra == mark::access_list) {
                ASSERT_EQ(kk_access_list_s(target, "u:daemon:r--,g::---").toStdString(), "");
            } else if (c.extra == mark::attribute) {
                ASSERT_EQ(::setxattr(name.constData(), "user.kk_origin", "kept", 4, 0), 0) << std::strerror(errno);
            }
            const kk_file_face before = kk_file_face_of(target);
            const QStringList names = kk_names_below(h.path("K/TMP"));
            bool committed = false;
            QString staged_name;
            {
                kk_staged_file_l staged(h.z, target, "", ".OUT.TXT");
                ASSERT_TRUE(staged.made_b());
                staged_name = staged.name_s;
                EXPECT_TRUE(staged_name.startsWith(h.path("K/TMP/."))) << staged_name.toStdString();
                EXPECT_EQ(mode_of(staged_name), S_IFREG | (c.target >= 0 ? 0600u : mode_of(fresh) & 07777));
                QFile out;
                ASSERT_TRUE(staged.writer_b(&out));
                ASSERT_EQ(out.write("new\n"), 4);
                out.close();
                if (e == end::committed_after_close) {
                    EXPECT_TRUE(staged.written_b());
                    QFile again;
                    EXPECT_FALSE(staged.writer_b(&again));
                }
                if (e != end::dropped) {
                    committed = staged.commit_b("OUT.TXT");
                    EXPECT_TRUE(committed) << h.z->error_text.toStdString();
                }
            }
            EXPECT_EQ(mode_of(staged_name), 0u) << "the staged name is left";
            if (c.target < 0) {
                EXPECT_EQ(mode_of(target), committed ? S_IFREG | (mode_of(fresh) & 07777) : 0u);
            } else {
                EXPECT_EQ(kk_file_face_of(target), before);
                ::chmod(name.constData(), mode_t(c.target) | S_IRUSR);
            }
            EXPECT_EQ(kk_names_below(h.path("K/TMP")), committed && c.target < 0 ? QStringList{"OUT.TXT"} : names);
            const QByteArray content = committed ? "new\n" : c.target >= 0 ? "old\n" : "";
            EXPECT_EQ(file_bytes(target), content);
            if (c.extra == mark::second_name) {
                EXPECT_EQ(file_bytes(h.path("other")), content);
            }
        }
    }
}

// A commit that writes into the target (it has a second name) removes the staged name
// first; when the copy then fails (the disk has no room for the growth), the file's
// descriptor is closed and its inode freed. A file its user makes at that name
// afterwards is not the staged file's to remove, even with the freed inode, which ext2
// gives the next file made in the folder.
TEST(StagedFile, AFileMadeAtItsNameAfterAFailedCopyIsLeft) {
    kk_test_home h;
    ASSERT_TRUE(QDir().mkpath(h.path("K/TMP")));
    kk_small_disk disk(h.path("K/TMP"), 2048, 32, kk_small_disk::file_system::ext2);
    KK_REQUIRE_SMALL_DISK(disk);
    const QString target = h.path("K/TMP/OUT.TXT");
    put_bytes(target, "old\n");
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(h.path("K/TMP/other")).constData()), 0);
    QString staged_name;
    struct stat planted {};
    {
        kk_staged_file_l staged(h.z, target, "", ".OUT.TXT");
        ASSERT_TRUE(staged.made_b());
        staged_name = staged.name_s;
        struct stat made {};
        ASSERT_EQ(::stat(QFile::encodeName(staged_name).constData(), &made), 0);
        QFile out;
        ASSERT_TRUE(staged.writer_b(&out));
        ASSERT_EQ(out.write(QByteArray(65536, 'n')), 65536);
        out.close();
        ASSERT_TRUE(disk.fill_b(0));
        EXPECT_FALSE(staged.commit_b("OUT.TXT"));
        EXPECT_EQ(mode_of(staged_name), 0u) << "the staged name is left";
        put_bytes(staged_name, "");
        ASSERT_EQ(::stat(QFile::encodeName(staged_name).constData(), &planted), 0);
        ASSERT_EQ(planted.st_ino, made.st_ino) << "the disk gave the new file another inode";
    }
    EXPECT_EQ(mode_of(staged_name), S_IFREG | (planted.st_mode & 07777)) << "the file made at the name is gone";
    EXPECT_EQ(file_bytes(target), "old\n");
}

// Where the target's folder takes no new name (the make of the name beside it refused),
// the content is staged in a shared temporary folder on the same disk and renamed onto
// the target while it is its owner's alone. Where the target's rights cannot be given
// to it then, the commit fails and says so, rather than report done a file that its
// group could read and that is now open to its owner alone.
TEST(FileRights, RightsRefusedAfterTheRenameFromASharedFolderFailTheCommit) {
    kk_test_home h;
    ASSERT_TRUE(QDir().mkpath(h.path("K/TMP")));
    const QString target = h.path("K/TMP/OUT.TXT");
    put_bytes(target, "old\n");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    QByteArray shared = "/tmp/kk-shared-XXXXXX";
    ASSERT_NE(::mkdtemp(shared.data()), nullptr);
    ASSERT_EQ(::chmod(shared.constData(), 01777), 0);
    struct stat home {};
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(h.root()).constData(), &home), 0);
    ASSERT_EQ(::stat(shared.constData(), &folder), 0);
    if (home.st_dev != folder.st_dev) {
        ::rmdir(shared.constData());
        GTEST_SKIP() << "the test's home and /tmp lie on two disks";
    }
    const kk_temp_folder staged_there(QFile::decodeName(shared));
    // Its first number drawn before the fault: only the make of the staged name opens a file.
    QRandomGenerator::global()->generate();
    QByteArray log;
    QString staged_name;
    bool committed = true;
    {
        kk_injected_fault fault(h.path("strace.log"), "openat,fchmod",
                                {"openat:error=ENOSPC:when=1", "fchmod:error=EPERM"});
        KK_REQUIRE_INJECTED_FAULT(fault);
        kk_staged_file_l staged(h.z, target, "", ".OUT.TXT");
        ASSERT_TRUE(staged.made_b());
        staged_name = staged.name_s;
        QFile out;
        ASSERT_TRUE(staged.writer_b(&out));
        ASSERT_EQ(out.write("new\n"), 4);
        out.close();
        committed = staged.commit_b("OUT.TXT");
        log = fault.log_yx();
    }
    EXPECT_TRUE(staged_name.startsWith(QFile::decodeName(shared) + "/.")) << staged_name.toStdString();
    // The make beside the target was refused, the one in the shared folder not.
    EXPECT_EQ(log.count("(INJECTED)"), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QFile::encodeName(h.path("K/TMP/.")))) << log.toStdString();
    EXPECT_FALSE(committed);
    EXPECT_EQ(h.z->error_text.toStdString(), "write error(OUT.TXT)");
    EXPECT_EQ(file_bytes(target), "new\n");
    EXPECT_EQ(mode_of(target), S_IFREG | 0600u);
    EXPECT_EQ(QDir(QFile::decodeName(shared)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    ::rmdir(shared.constData());
}

TEST(TextWriter, FreedWithoutCloseKeepsEveryLine) {
    kk_test_home h;
    const QString path = h.path("unclosed.txt");
    auto* writer = new kk_write_l(h.z);
    ASSERT_TRUE(writer->open_b(path, "OT", "SJIS,U"));
    for (int i = 0; i < 3; ++i)
        writer->write_b(japanese_long);
    delete writer;
    EXPECT_EQ(read_all(h.z, path, "SJIS"),
              QVector<QString>({japanese_long, japanese_long, japanese_long}));
}

TEST(CodePages, JapaneseTextRoundTripsInEachCodePage) {
    struct Case {
        QString code_page;
        QByteArray bytes;  // of japanese alone
    };
    const Case cases[] = {
        {"UTF-8", QByteArray::fromHex("e6bca2e381b2e382abefbdb6")},
        {"EUC-JP", QByteArray::fromHex("b4c1a4d2a5ab8eb6")},
        {"Shift-JIS", QByteArray::fromHex("8abf82d0834ab6")},
    };
    kk_test_home h;
    for (const Case& c : cases) {
        const QString path = h.path("jp.txt");
        kk_write_l writer(h.z);
        ASSERT_TRUE(writer.open_b(path, "OT", c.code_page + ",W"));
        writer.write_b(japanese);
        writer.write_b(japanese_long);
        writer.write_b("");
        writer.write_b("ASCII 123");
        writer.write_close_v();

        const QByteArray bytes = file_bytes(path);
        EXPECT_TRUE(bytes.startsWith(c.bytes + "\r\n")) << c.code_page.toStdString();
        EXPECT_EQ(h.z->to_encode_yx(japanese, c.code_page), c.bytes) << c.code_page.toStdString();
        EXPECT_EQ(read_all(h.z, path, c.code_page),
                  QVector<QString>({japanese, japanese_long, "", "ASCII 123"}))
            << c.code_page.toStdString();
    }
}

TEST(LineReader, ReadsLinesUntilTheEnd) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString code_page;
        QVector<QString> lines;
    };
    const Case cases[] = {
        {"empty", "", "UTF-8", {}},
        {"no final line end", "a\nb", "UTF-8", {"a", "b"}},
        {"blank lines kept", "a\n\nb\n", "UTF-8", {"a", "", "b"}},
        {"CR LF", "a\r\nb\r\n", "", {"a", "b"}},
        {"a lone CR", "a\rb\r\rc", "UTF-8", {"a", "b", "", "c"}},
        {"every line end in one file", "a\r\nb\rc\nd\r\r\ne\r", "UTF-8", {"a", "b", "c", "d", "e"}},
        // Read as bytes, not in text mode, which would drop the byte 0D of U+0D0A.
        {"a CR byte in a UTF-16 character", QByteArray::fromHex("fffe0a0d0d000a00"), "", {QString(QChar(0x0D0A))}},
        {"UTF-8 mark wins", QByteArray::fromHex("efbbbf") + "x\n", "SJIS", {"x"}},
        {"UTF-16 mark wins", QByteArray::fromHex("fffe226f0a00"), "EUC-JP", {QString::fromUtf8("漢")}},
        // The reader decodes 16,384 bytes at a time, so that 65,536 ends a piece too.
        {"a line longer than what is decoded at once",
         QByteArray(200000, 'x') + "\nend",
         "UTF-8",
         {QString(200000, 'x'), "end"}},
        {"CR LF astride two pieces", QByteArray(65535, 'a') + "\r\nb\r\n", "UTF-8", {QString(65535, 'a'), "b"}},
        {"a lone CR astride two pieces", QByteArray(65535, 'a') + "\rb", "UTF-8", {QString(65535, 'a'), "b"}},
        {"a lone CR ending the file after a piece", QByteArray(65535, 'a') + "\r", "UTF-8", {QString(65535, 'a')}},
        {"a line end astride two pieces", QByteArray(65535, 'a') + "\n\nb", "UTF-8", {QString(65535, 'a'), "", "b"}},
        {"a character astride two pieces",
         QByteArray(65535, 'a') + "\xe6\xbc\xa2\n",
         "UTF-8",
         {QString(65535, 'a') + QString::fromUtf8("漢")}},
    };
    kk_test_home h;
    for (const Case& c : cases) {
        const QString path = h.path("in.txt");
        put_bytes(path, c.bytes);
        EXPECT_EQ(read_all(h.z, path, c.code_page), c.lines) << c.name;
    }
}

// The CRs next to an LF are part of its line end, and a CR between other characters is
// a line end of its own: CR CR LF (a CSV writer's CR LF after the platform's own) and
// LF CR give one line a line end, no blank line after each. Each shape is read in UTF-8
// and in UTF-16, and with its first line end at the start of a piece the reader decodes,
// and one, two and three characters before it (in UTF-16, whose mark takes the place of
// a character in the first piece, one character later).
TEST(LineReader, EveryLineEndShapeGivesItsLines) {
    struct Case {
        const char* name;
        QString text;
        QVector<QString> lines;
    };
    const Case cases[] = {
        {"LF", "a\nb\nc\n", {"a", "b", "c"}},
        {"CR LF", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        {"lone CR", "a\rb\rc\r", {"a", "b", "c"}},
        {"CR CR LF", "a\r\r\nb\r\r\nc\r\r\n", {"a", "b", "c"}},
        {"LF CR", "a\n\rb\n\rc\n\r", {"a", "b", "c"}},
        {"CR at the end", "a\r\nb\nc\r", {"a", "b", "c"}},
        {"two CRs at the end", "a\r\r", {"a", ""}},
        {"CRs in a row between characters", "a\r\rb", {"a", "", "b"}},
        {"a CR between characters beside CR LF", "a\rb\r\nc", {"a", "b", "c"}},
        {"blank lines in CR LF and LF CR", "a\r\n\r\nb\n\r\n\rc", {"a", "", "b", "", "c"}},
        {"a run of CRs before an LF", "a\r\r\r\nb", {"a", "b"}},
    };
    const int piece = 65536;  // a multiple of the bytes the reader decodes at a time
    // UTF-16 with its mark, which wins over the code page given.
    const auto utf16 = [](const QString& text) {
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        return QByteArray::fromHex("fffe") +
               QTextCodec::codecForName("UTF-16LE")->fromUnicode(text.constData(), text.size(), &state);
    };
    kk_test_home h;
    const QString path = h.path("in.txt");
    for (const Case& c : cases) {
        // -1: the text as it stands; else the first line end starts that many
        // characters before a piece's end.
        for (int before = -1; before <= 3; ++before) {
            const QString padding = before < 0 ? QString() : QString(piece - before - 1, 'x');
            const QString text = padding + c.text;
            for (const bool wide : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (wide ? ", UTF-16" : ", UTF-8") + ", " + std::to_string(before) +
                             " before a piece's end");
                put_bytes(path, wide ? utf16(text) : text.toUtf8());
                // The first line without its padding, so that a failure shows the lines.
                QVector<QString> lines = read_all(h.z, path, "UTF-8");
                if (!lines.isEmpty() && lines[0].startsWith(padding))
                    lines[0].remove(0, padding.size());
                EXPECT_EQ(lines, c.lines);
            }
        }
    }
}

TEST(LineReader, BytesOfNoCharacterStopTheReadAtTheirLine) {
    kk_test_home h;
    const QString path = h.path("bad.txt");
    put_bytes(path, "good\n\xff\xfe\nafter\n");
    kk_read_l reader(h.z);
    ASSERT_TRUE(reader.open_b(path, "UTF-8"));
    EXPECT_EQ(reader.read(), 0);
    EXPECT_EQ(reader.line_s, "good");
    EXPECT_EQ(reader.read(), 5);
    EXPECT_EQ(reader.line_s, "");
    EXPECT_EQ(h.z->error_text, "read error(" + path + ")");
}

// A U+FFFD written in the file is a character like any other: only bytes that are no
// character of the code page, or a character that the file's end cuts off, refuse their
// line, and the reading goes on after it.
TEST(LineReader, AReplacementCharacterInTheFileIsReadAndOnlyBytesOfNoCharacterRefuseTheirLine) {
    const QString refused = "<read error>";
    const QString fffd(QChar(0xFFFD));
    const QString grin = QString::fromUcs4(U"\U0001F600");
    // Before the first line of a case: the reader decodes 16,384 bytes at a time.
    const QByteArray to_piece_end(16383, 'a');
    const QByteArray to_piece_end_utf16 = QByteArray::fromHex("fffe") + QByteArray(16380, 'a');
    struct Case {
        const char* name;
        QByteArray padding;  // before the bytes, and so before the first line
        QByteArray bytes;
        QString code_page;
        QVector<QString> lines;  // the first without its padding
    };
    const Case cases[] = {
        {"U+FFFD in UTF-8",
         "",
         "a\xef\xbf\xbd"
         "b\nc\n",
         "UTF-8",
         {"a" + fffd + "b", "c"}},
        {"U+FFFD in UTF-16 LE", "", QByteArray::fromHex("fffe6100fdff62000a00"), "UTF-8", {"a" + fffd + "b"}},
        {"U+FFFD in UTF-16 BE", "", QByteArray::fromHex("feff0061fffd0062000a"), "UTF-8", {"a" + fffd + "b"}},
        {"U+FFFD astride two pieces", to_piece_end, "\xef\xbf\xbd\n", "UTF-8", {fffd}},
        {"U+FFFD in UTF-16 at a piece's end",
         to_piece_end_utf16,
         QByteArray::fromHex("fdff0a006200"),
         "UTF-8",
         {fffd, "b"}},
        {"U+FFFD in the lines around bytes of no character",
         "",
         "a\xef\xbf\xbd\n\xff\n\xef\xbf\xbd"
         "c\n",
         "UTF-8",
         {"a" + fffd, refused, fffd + "c"}},
        {"U+FFFD and bytes of no character among CR line ends",
         "",
         "a\r\n\r\n\xef\xbf\xbd\r\r\n\xff\xef\xbf\xbd\r\n\rb\xef\xbf\xbd\r",
         "UTF-8",
         {"a", "", fffd, refused, "b" + fffd}},
        {"bytes of no character", "", "good\n\xff\xfe\nafter\n", "UTF-8", {"good", refused, "after"}},
        {"an encoded surrogate", "", "\xed\xa0\x80\nafter", "UTF-8", {refused, "after"}},
        {"a character's start at a piece's end before a byte of no character",
         to_piece_end,
         "\xe6"
         "z\nnext\n",
         "UTF-8",
         {refused, "next"}},
        {"a character cut off by the end", "", "ab\nc\xe6\xbc", "UTF-8", {"ab", refused}},
        {"a character cut off by the end, alone on its line", "", "ab\r\n\xe6", "UTF-8", {"ab", refused}},
        {"UTF-16 cut off by the end", "", QByteArray::fromHex("fffe61000a0062"), "UTF-8", {"a", refused}},
        // A surrogate counts only with its partner: alone, or cut off by the end, it is no
        // character, in either byte order and wherever a piece ends.
        {"a UTF-16 pair cut off by the end", "", QByteArray::fromHex("fffe61000a003dd8"), "UTF-8", {"a", refused}},
        {"a lone high surrogate in UTF-16 BE",
         "",
         QByteArray::fromHex("feff0061000ad83d0062000a"),
         "UTF-8",
         {"a", refused}},
        {"a lone low surrogate in UTF-16 LE", "", QByteArray::fromHex("fffe00dc0a006200"), "UTF-8", {refused, "b"}},
        {"UTF-16 pairs, one astride two pieces",
         to_piece_end_utf16,
         QByteArray::fromHex("3dd8") + QByteArray::fromHex("00de0a003dd800de"),
         "UTF-8",
         {grin, grin}},
        {"a high surrogate at a piece's end before a character",
         to_piece_end_utf16,
         QByteArray::fromHex("3dd8") + QByteArray::fromHex("62000a006300"),
         "UTF-8",
         {refused, "c"}},
        {"a UTF-16 BE code page without its mark",
         "",
         QByteArray::fromHex("0061000adc000062"),
         "UTF-16BE",
         {"a", refused}},
        {"UTF-32 LE",
         "",
         QByteArray::fromHex("fffe00006100000000f60100fdff00000a000000"),
         "UTF-8",
         {"a" + grin + fffd}},
        {"UTF-32 BE",
         "",
         QByteArray::fromHex("0000feff000000610001f6000000fffd0000000a"),
         "UTF-8",
         {"a" + grin + fffd}},
        {"UTF-32 units of no character",
         "",
         QByteArray::fromHex("fffe000000d800000a000000000011000a00000062000000"),
         "UTF-8",
         {refused, refused, "b"}},
        {"UTF-32 cut off by the end", "", QByteArray::fromHex("fffe0000610000000a0000006200"), "UTF-8", {"a", refused}},
        // Without a mark the platform's byte order holds, as with the codecs (LE here).
        {"a UTF-32 code page without a mark",
         "",
         QByteArray::fromHex("610000000a00000000d80000"),
         "UTF-32",
         {"a", refused}},
        {"bytes of no Shift-JIS character",
         "",
         "\x82\xa0\n\x81\x20\nb\n",
         "SJIS",
         {QString::fromUtf8("\xe3\x81\x82"), refused, "b"}},
    };
    kk_test_home h;
    const QString path = h.path("in.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_bytes(path, c.padding + c.bytes);
        kk_read_l reader(h.z);
        ASSERT_TRUE(reader.open_b(path, c.code_page));
        const QString padding =
            QTextCodec::codecForUtfText(c.padding, QTextCodec::codecForName("UTF-8"))->toUnicode(c.padding);
        QVector<QString> lines;
        for (int result = reader.read(); result != 1 && lines.size() < 10; result = reader.read()) {
            QString line = result == 0 ? reader.line_s : refused;
            if (lines.isEmpty() && result == 0 && !padding.isEmpty()) {
                EXPECT_TRUE(line.startsWith(padding));
                line.remove(0, padding.size());
            }
            if (result == 5) {
                EXPECT_EQ(h.z->error_text, "read error(" + path + ")");
            }
            lines.append(line);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(LineReader, EmptyFileGivesEndAtOnce) {
    kk_test_home h;
    put_bytes(h.path("empty.txt"), "");
    kk_read_l reader(h.z);
    reader.line_s = "before";
    ASSERT_TRUE(reader.open_b(h.path("empty.txt"), "/"));
    EXPECT_EQ(reader.read(), 1);
    EXPECT_EQ(reader.line_s, "");
    EXPECT_EQ(reader.read(), 1);
}

TEST(LineReader, RefusesAndReportsFailures) {
    kk_test_home h;
    kk_read_l reader(h.z);
    EXPECT_EQ(reader.read(), 5);
    EXPECT_EQ(h.z->error_text, "not open read");

    const QString missing = h.path("missing.txt");
    EXPECT_FALSE(reader.open_b(missing, "UTF-8"));
    EXPECT_EQ(h.z->error_text, "open read error(" + missing + ")");
    EXPECT_EQ(reader.read(), 5);

    EXPECT_FALSE(reader.open_b(h.root(), "UTF-8"));

    put_bytes(h.path("one.txt"), "one\n");
    put_bytes(h.path("two.txt"), "two\n");
    ASSERT_TRUE(reader.open_b(h.path("one.txt"), "UTF-8"));
    EXPECT_FALSE(reader.open_b(h.path("two.txt"), "UTF-8"));
    EXPECT_EQ(h.z->error_text, "already open read");
    EXPECT_EQ(reader.read(), 0);
    EXPECT_EQ(reader.line_s, "one");
    reader.read_close_v();
    reader.read_close_v();
    EXPECT_EQ(reader.read(), 5);

    ASSERT_TRUE(reader.open_b(h.path("two.txt"), "UTF-8"));
    EXPECT_EQ(reader.read(), 0);
    EXPECT_EQ(reader.line_s, "two");
}

TEST(ContextFileOperations, ReadTakesTheFirstLineIntoTheWord) {
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no file
        int result;
        QString word;
    };
    const Case cases[] = {
        {"first line", "first\nsecond\n", 0, "first"},
        {"empty file", "", 1, ""},
        {"missing file", nullptr, 5, ""},
    };
    kk_test_home h;
    for (const Case& c : cases) {
        const QString path = h.path("first.txt");
        QFile::remove(path);
        if (c.bytes)
            put_bytes(path, c.bytes);
        kk_zz_l cursor;
        cursor.word_s = "stale";
        EXPECT_EQ(h.z->read(path, "UTF-8", &cursor), c.result) << c.name;
        EXPECT_EQ(cursor.word_s, c.word) << c.name;
    }
    EXPECT_EQ(h.z->error_text, "open read error(" + h.path("first.txt") + ")");
}

TEST(ContextFileOperations, WriteAddsOneLine) {
    kk_test_home h;
    const QString path = h.path("log.txt");
    EXPECT_TRUE(h.z->write_b(path, "OT", "UTF-8,W", "one"));
    EXPECT_TRUE(h.z->write_b(path, "ADD", "UTF-8,W", japanese));
    EXPECT_EQ(file_bytes(path), "one\r\n" + japanese.toUtf8() + "\r\n");
    EXPECT_FALSE(h.z->write_b(h.path("no/such/log.txt"), "OT", "UTF-8,W", "x"));
    EXPECT_EQ(h.z->error_text, "Open Write error");
}

TEST(ByteConversions, StopAtTheFirstNulAndClamp) {
    kk_test_home h;
    kk_z_l* z = h.z;
    EXPECT_TRUE(z->to_yx_s(QByteArray()).isNull());
    EXPECT_EQ(z->to_yx_s(QByteArray("")), "");
    EXPECT_FALSE(z->to_yx_s(QByteArray("")).isNull());
    EXPECT_EQ(z->to_yx_s(QByteArray("ab\0cd", 5)), "ab");
    EXPECT_EQ(z->to_yx_s(japanese.toUtf8()), japanese);
    EXPECT_EQ(z->to_utf8_yx(japanese), QByteArray::fromHex("e6bca2e381b2e382abefbdb6"));

    struct Case {
        int start;
        int length;
        QString part;
    };
    const Case cases[] = {
        {0, 2, QString::fromUtf8("漢ひ")}, {3, 10, QString::fromUtf8("ｶ")}, {-2, 1, QString::fromUtf8("漢")},
        {4, 1, ""}, {1, -1, ""}, {9, 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z->to_utf8_s(japanese.toUtf8() + QByteArray("\0zz", 3), c.start, c.length), c.part)
            << c.start << "," << c.length;
}

TEST(ByteConversions, UnknownCodePageGivesLocaleBytes) {
    kk_test_home h;
    EXPECT_EQ(h.z->to_encode_yx(japanese, "no-such-page"), QTextCodec::codecForLocale()->fromUnicode(japanese));
}

class DirectoryWalker : public ::testing::Test {
protected:
    void SetUp() override {
        folder = h.path("list");
        ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
        put_bytes(folder + "/b.txt", "b");
        put_bytes(folder + "/A.txt", "a");
        put_bytes(folder + "/.hidden", "h");
    }
    QVector<QString> names(QString path, QChar kind) {
        kk_dir_l walker(h.z);
        EXPECT_TRUE(walker.open_b(path, kind));
        QVector<QString> found;
        while (walker.next_b())
            found.append(walker.name_s);
        EXPECT_EQ(walker.active_i, 0);
        EXPECT_EQ(walker.name_s, "");
        EXPECT_EQ(walker.time_s, "");
        return found;
    }
    kk_test_home h;
    QString folder;
};

TEST_F(DirectoryWalker, ListsFilesOrFoldersByNameIgnoringCase) {
    struct Case {
        QString path;
        QChar kind;
        QVector<QString> names;
    };
    const Case cases[] = {
        {folder, 'F', {"A.txt", "b.txt"}},
        {folder + "/", 'F', {"A.txt", "b.txt"}},
        {folder, 'D', {".", "..", "sub"}},
        {folder, 'x', {".", "..", "sub"}},
        {folder + "/sub", 'F', {}},
        {h.path("missing"), 'F', {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(c.path, c.kind), c.names) << c.path.toStdString() << " " << QString(c.kind).toStdString();
}

TEST_F(DirectoryWalker, AddsOneSeparatorAndGivesTheModificationTime) {
    kk_dir_l walker(h.z);
    const QDateTime stamp(QDate(2024, 2, 29), QTime(13, 5, 7, 89));
    {
        QFile file(folder + "/A.txt");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    for (const QString& path : {folder, folder + "/"}) {
        ASSERT_TRUE(walker.open_b(path, 'F'));
        EXPECT_EQ(walker.path_length_i, folder.size() + 1);
        ASSERT_TRUE(walker.next_b());
        EXPECT_EQ(walker.name_s, "A.txt");
        EXPECT_EQ(walker.time_s, "20240229130507089");
    }
    walker.close_v();
    EXPECT_EQ(walker.path_length_i, 0);
    EXPECT_EQ(walker.name_s, "");
    EXPECT_EQ(walker.entries_n.size(), 5);
    EXPECT_FALSE(walker.next_b());
}
