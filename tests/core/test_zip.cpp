// The zip entry on real folders and archives: a folder packed and unpacked again, and
// archives that are damaged, would write outside their folder or hold links.
#include <functional>

#include <KZip>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kk_replaced_file.h"
#include "kk_small_disk.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_zip_l.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

QByteArray bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& content) {
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << s(path);
    file.write(content);
}

// The type and permissions of a file, 0 when it is not there.
unsigned mode(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// What lies below a folder: relative path to content, "/" for a folder.
QMap<QString, QByteArray> tree(const QString& folder) {
    QMap<QString, QByteArray> found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        found.insert(path.mid(folder.size() + 1), it.fileInfo().isDir() ? QByteArray("/") : bytes(path));
    }
    return found;
}

// Bytes that do not compress, the same at every run.
QByteArray noise(int size) {
    QVector<quint32> words((size + 3) / 4);
    QRandomGenerator(107).fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.constData()), size);
}

void write_archive(const QString& archive, const QVector<QPair<QString, QByteArray>>& files,
                   KZip::Compression compression = KZip::NoCompression) {
    KZip zip(archive);
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.setCompression(compression);
    for (const auto& file : files)
        ASSERT_TRUE(zip.writeFile(file.first, file.second));
    ASSERT_TRUE(zip.close());
}

// The n-th header of a kind (signature 'P' 'K' kind kind+1) in an archive's bytes.
int header_at(const QByteArray& data, char kind, int n) {
    const QByteArray signature = QByteArray("PK") + kind + char(kind + 1);
    int at = -1;
    for (int i = 0; i <= n; ++i)
        at = data.indexOf(signature, at + 1);
    return at;
}

}  // namespace

TEST(ZipEntry, AFolderPacksAndUnpacksIntoTheSameTree) {
    kk_test_home h;
    const QString folder = h.path("K/TMP/") + QString::fromUtf8("伝票");
    put(folder + QString::fromUtf8("/売上.txt"), QString::fromUtf8("売上伝票\n").toUtf8());
    put(folder + QString::fromUtf8("/支店/東京/ﾃﾞｰﾀ.csv"), "1,2\r\n");
    put(folder + "/.hidden", QByteArray(70000, 'h'));
    ASSERT_TRUE(QDir().mkpath(folder + QString::fromUtf8("/空")));
    const QMap<QString, QByteArray> before = tree(folder);
    ASSERT_EQ(before.size(), 6);

    kk_zip_l zip(h.z);
    ASSERT_EQ(zip.zip(folder), 0) << s(h.z->error_text);
    EXPECT_EQ(zip.result_i, 0);
    ASSERT_TRUE(QFile::exists(folder + ".zip"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_EQ(zip.zip(folder + ".zip"), 0) << s(h.z->error_text);
    EXPECT_EQ(tree(folder), before);
}

// Nothing of a refused archive is left behind, neither the target folder nor what was
// unpacked before the fault came to light.
TEST(ZipEntry, DamagedAndEscapingArchivesAreRefused) {
    struct Case {
        const char* label;
        std::function<void(const QString& archive)> make;
        QString message;  // "%Z" stands for the archive's path, "%D" for the target folder
    };
    const QByteArray content(3000, 'c');
    const auto written = [&](std::function<void(KZip&)> fill, KZip::Compression compression) {
        return [=](const QString& archive) {
            KZip zip(archive);
            ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
            zip.setCompression(compression);
            fill(zip);
            ASSERT_TRUE(zip.close());
        };
    };
    const auto one_file = written([&](KZip& zip) { zip.writeFile("a.txt", content); }, KZip::NoCompression);
    const auto two_files = [&](const QString& archive) {
        write_archive(archive, {{"a.txt", "fine"}, {"b.txt", content}});
    };
    const QString long_name(300, QChar('n'));
    const Case cases[] = {
        {"not an archive", [](const QString& archive) { put(archive, "garbage\n"); }, "bad zip (%Z)"},
        {"cut short",
         [&](const QString& archive) {
             one_file(archive);
             put(archive, bytes(archive).left(1500));
         },
         "bad zip (%Z)"},
        {"a byte of an entry changed",
         [&](const QString& archive) {
             one_file(archive);
             QByteArray data = bytes(archive);
             data[data.indexOf(content) + 100] = 'd';
             put(archive, data);
         },
         "bad zip (%Z)"},
        {"a name that climbs out", written([](KZip& zip) { zip.writeFile("../x", "out"); }, KZip::DeflateCompression),
         "bad zip entry (../x)"},
        {"a name that climbs out below a folder",
         written([](KZip& zip) { zip.writeFile("a/../../x", "out"); }, KZip::DeflateCompression),
         "bad zip entry (a/../../x)"},
        {"an absolute name", written([](KZip& zip) { zip.writeFile("/tmp/x", "out"); }, KZip::DeflateCompression),
         "bad zip entry (/tmp/x)"},
        {"a link",
         written([](KZip& zip) {
             zip.writeFile("b.txt", "fine");
             zip.writeSymLink("x", "/etc/passwd");
         }, KZip::DeflateCompression),
         "bad zip entry (x)"},
        {"a damaged entry beside a whole one",
         [&](const QString& archive) {
             two_files(archive);
             QByteArray data = bytes(archive);
             data[data.indexOf(content) + 100] = 'd';
             put(archive, data);
         },
         "bad zip (%Z)"},
        {"an entry packed by a method the reader lacks",
         [&](const QString& archive) {
             two_files(archive);
             QByteArray data = bytes(archive);
             data[header_at(data, 3, 1) + 8] = 12;
             data[header_at(data, 1, 1) + 10] = 12;
             put(archive, data);
         },
         "bad zip (%Z)"},
        {"a name too long for the disk",
         [&](const QString& archive) { write_archive(archive, {{"a.txt", "fine"}, {long_name, "long"}}); },
         "write error(%D/" + long_name + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_test_home h;
        const QString tmp = h.path("K/TMP");
        ASSERT_TRUE(QDir().mkpath(tmp));
        const QString archive = tmp + "/in.zip";
        c.make(archive);
        kk_zip_l zip(h.z);
        EXPECT_EQ(zip.zip(archive), 1);
        EXPECT_EQ(s(h.z->error_text), s(QString(c.message).replace("%Z", archive).replace("%D", tmp + "/in")));
        EXPECT_FALSE(QFile::exists(h.path("K/x")));
        EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  QStringList{"in.zip"});
    }
}

// A folder that is there already keeps its content when the archive is refused, also
// when the fault shows only after some entries were unpacked; a good archive replaces
// the files it holds and leaves the others.
TEST(ZipEntry, AnExistingFolderKeepsItsContentUnlessTheWholeArchiveIsGood) {
    struct Case {
        const char* label;
        QVector<QPair<QString, QByteArray>> files;
        bool damaged;
        QString message;  // "%D" stands for the target folder; empty when taken
        QMap<QString, QByteArray> after;
    };
    const QMap<QString, QByteArray> before = {
        {"a.txt", "old a"}, {"old.txt", "old"}, {"sub", "/"}, {"sub/keep.txt", "keep"}};
    const QByteArray content(3000, 'c');
    const Case cases[] = {
        {"a damaged entry", {{"a.txt", "new a"}, {"sub/b.txt", content}}, true, "bad zip (%D.zip)", before},
        {"a folder where the archive has a file", {{"a.txt", "new a"}, {"sub", "file"}}, false,
         "write error(%D/sub)", before},
        {"a good archive", {{"a.txt", "new a"}, {"sub/n.txt", "n"}, {"new/x.txt", "x"}}, false, "",
         {{"a.txt", "new a"},
          {"old.txt", "old"},
          {"sub", "/"},
          {"sub/keep.txt", "keep"},
          {"sub/n.txt", "n"},
          {"new", "/"},
          {"new/x.txt", "x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_test_home h;
        const QString tmp = h.path("K/TMP");
        const QString target = tmp + "/in";
        for (auto it = before.begin(); it != before.end(); ++it)
            if (it.value() != "/")
                put(target + "/" + it.key(), it.value());
        write_archive(target + ".zip", c.files);
        if (c.damaged) {
            QByteArray data = bytes(target + ".zip");
            data[data.indexOf(content) + 100] = 'd';
            put(target + ".zip", data);
        }
        kk_zip_l zip(h.z);
        EXPECT_EQ(zip.zip(target + ".zip"), c.message.isEmpty() ? 0 : 1) << s(h.z->error_text);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(s(h.z->error_text), s(QString(c.message).replace("%D", target)));
        }
        EXPECT_EQ(tree(target), c.after);
        EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  (QStringList{"in", "in.zip"}));
    }
}

// An archive that is there already keeps its bytes when the pack is refused after some
// entries were written, and no half archive is left beside it; a whole pack replaces
// it and keeps its permissions.
TEST(ZipRights, AnExistingArchiveIsReplacedOnlyByAWholePack) {
    struct Case {
        const char* label;
        std::function<void(const QString& folder)> add;  // after "a.txt", which packs
        QString message;                                 // "%F" stands for the folder; empty when packed
    };
    const Case cases[] = {
        {"a link in the folder",
         [](const QString& folder) { ASSERT_TRUE(QFile::link(folder + "/a.txt", folder + "/b.txt")); },
         "symbolic link refused(%F/b.txt)"},
        {"a pipe in the folder",
         [](const QString& folder) { ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600), 0); },
         "not file (%F/pipe)"},
        {"a whole folder", [](const QString& folder) { put(folder + "/sub/b.txt", "new b"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_test_home h;
        const QString tmp = h.path("K/TMP");
        const QString folder = tmp + "/D";
        put(folder + "/a.txt", noise(3000));
        c.add(folder);
        write_archive(folder + ".zip", {{"a.txt", "old a"}, {"old.txt", "old"}});
        ASSERT_EQ(::chmod(QFile::encodeName(folder + ".zip").constData(), 0600), 0);
        const QByteArray old = bytes(folder + ".zip");
        const QMap<QString, QByteArray> packed = tree(folder);

        kk_zip_l zip(h.z);
        EXPECT_EQ(zip.zip(folder), c.message.isEmpty() ? 0 : 1) << s(h.z->error_text);
        EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  (QStringList{"D", "D.zip"}));
        EXPECT_EQ(mode(folder + ".zip"), S_IFREG | 0600u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(s(h.z->error_text), s(QString(c.message).replace("%F", folder)));
            EXPECT_EQ(bytes(folder + ".zip"), old);
            continue;
        }
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_EQ(zip.zip(folder + ".zip"), 0) << s(h.z->error_text);
        EXPECT_EQ(tree(folder), packed);
    }
}

// A full disk: the message names the file that did not fit, and neither a half archive
// nor a half folder is left. Packing frees all it took (the leak check of the sanitizer
// build watches it).
TEST(ZipEntry, AFullDiskLeavesNothingHalfWritten) {
    kk_test_home h;
    kk_small_disk disk(h.path("disk"));
    KK_REQUIRE_SMALL_DISK(disk);
    const QString folder = disk.folder + "/D";
    put(folder + "/small.txt", "small");
    put(folder + "/big.bin", noise(100 * 1024));
    write_archive(disk.folder + "/in.zip", {{"small.txt", "small"}, {"big.bin", noise(100 * 1024)}});
    ASSERT_TRUE(disk.fill_b(4));
    const QStringList filled = {".filler", "D", "in.zip"};
    const auto disk_entries = [&] {
        return QDir(disk.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };
    ASSERT_EQ(disk_entries(), filled);

    kk_zip_l zip(h.z);
    EXPECT_EQ(zip.zip(disk.folder + "/in.zip"), 1);
    EXPECT_EQ(s(h.z->error_text), s("write error(" + disk.folder + "/in/big.bin)"));
    EXPECT_EQ(disk_entries(), filled);

    h.z->error_text.clear();
    EXPECT_EQ(zip.zip(folder), 1);
    EXPECT_EQ(s(h.z->error_text), s("write error(" + folder + ".zip)"));
    EXPECT_EQ(disk_entries(), filled);

    // An archive that was there survives a pack that does not fit.
    write_archive(folder + ".zip", {{"small.txt", "old"}});
    const QByteArray old = bytes(folder + ".zip");
    ASSERT_TRUE(disk.fill_b(4));
    h.z->error_text.clear();
    EXPECT_EQ(zip.zip(folder), 1);
    EXPECT_EQ(s(h.z->error_text), s("write error(" + folder + ".zip)"));
    EXPECT_EQ(disk_entries(), (QStringList{".filler", "D", "D.zip", "in.zip"}));
    EXPECT_EQ(bytes(folder + ".zip"), old);
}

// The temporary folder is shared: a link planted at the archive's or the folder's name
// is not written through, and a link inside a folder is not packed, nor is a pipe,
// which would be read for ever.
TEST(ZipEntry, LinksAndPipesAreRefused) {
    kk_test_home h;
    const QString tmp = h.path("K/TMP");
    const QString victim = h.path("victim");
    put(victim + "/mine.txt", "mine");
    put(tmp + "/D/a.txt", "a");
    kk_zip_l zip(h.z);

    ASSERT_TRUE(QFile::link(victim + "/mine.txt", tmp + "/D.zip"));
    EXPECT_EQ(zip.zip(tmp + "/D"), 1);
    EXPECT_EQ(s(h.z->error_text), s("symbolic link refused(" + tmp + "/D.zip)"));
    EXPECT_EQ(bytes(victim + "/mine.txt"), "mine");
    ASSERT_TRUE(QFile::remove(tmp + "/D.zip"));

    ASSERT_EQ(zip.zip(tmp + "/D"), 0) << s(h.z->error_text);
    ASSERT_TRUE(QDir(tmp + "/D").removeRecursively());
    ASSERT_TRUE(QFile::link(victim, tmp + "/D"));
    EXPECT_EQ(zip.zip(tmp + "/D.zip"), 1);
    EXPECT_EQ(s(h.z->error_text), s("symbolic link refused(" + tmp + "/D)"));
    EXPECT_EQ(tree(victim).keys(), QStringList{"mine.txt"});
    ASSERT_TRUE(QFile::remove(tmp + "/D"));

    put(tmp + "/E/a.txt", "a");
    ASSERT_TRUE(QFile::link(victim + "/mine.txt", tmp + "/E/b.txt"));
    EXPECT_EQ(zip.zip(tmp + "/E"), 1);
    EXPECT_EQ(s(h.z->error_text), s("symbolic link refused(" + tmp + "/E/b.txt)"));
    EXPECT_FALSE(QFile::exists(tmp + "/E.zip"));

    put(tmp + "/F/a.txt", "a");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp + "/F/pipe").constData(), 0600), 0);
    EXPECT_EQ(zip.zip(tmp + "/F"), 1);
    EXPECT_EQ(s(h.z->error_text), s("not file (" + tmp + "/F/pipe)"));
    EXPECT_FALSE(QFile::exists(tmp + "/F.zip"));

    // A pipe at the archive's name is neither written to, which would wait for a
    // reader for ever, nor replaced.
    put(tmp + "/G/a.txt", "a");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp + "/G.zip").constData(), 0600), 0);
    EXPECT_EQ(zip.zip(tmp + "/G"), 1);
    EXPECT_EQ(s(h.z->error_text), s("not regular file(" + tmp + "/G.zip)"));
    EXPECT_TRUE(S_ISFIFO(mode(tmp + "/G.zip")));
    // Nor is a folder planted there.
    ASSERT_TRUE(QFile::remove(tmp + "/G.zip"));
    ASSERT_TRUE(QDir().mkpath(tmp + "/G.zip/x"));
    EXPECT_EQ(zip.zip(tmp + "/G"), 1);
    EXPECT_EQ(s(h.z->error_text), s("not regular file(" + tmp + "/G.zip)"));
    EXPECT_EQ(tree(tmp + "/G.zip").keys(), QStringList{"x"});
}

namespace {

// An existing folder "in" in the temporary folder with a.txt and sub/b.txt, and the
// archive in.zip that replaces both and adds sub/n.txt.
struct unpack_target {
    kk_test_home h;
    QString tmp = h.path("K/TMP");
    QString target = tmp + "/in";
    QMap<QString, QByteArray> before;
    unpack_target() {
        put(target + "/a.txt", "old a");
        put(target + "/sub/b.txt", "old b");
        before = tree(target);
        write_archive(target + ".zip", {{"a.txt", "new a"}, {"sub/b.txt", "new b"}, {"sub/n.txt", "n"}});
    }
    QByteArray name(const QString& relative) const { return QFile::encodeName(target + "/" + relative); }
};

}  // namespace

// A file there that the user may not write, and a folder there the user may not add to,
// are refused before anything moves, with the words the open of the file would give.
TEST(ZipRights, WhatTheUserMayNotChangeIsRefusedBeforeAnythingMoves) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every file";
    struct Case {
        const char* label;
        const char* name;  // under the target
        mode_t rights;
        const char* refused;  // under the target
    };
    const Case cases[] = {
        {"a file the user may not write", "sub/b.txt", 0444, "sub/b.txt"},
        {"a folder the user may not add to", "sub", 0555, "sub/n.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        unpack_target t;
        ASSERT_EQ(::chmod(t.name(c.name).constData(), c.rights), 0);
        kk_zip_l zip(t.h.z);
        EXPECT_EQ(zip.zip(t.target + ".zip"), 1);
        EXPECT_EQ(s(t.h.z->error_text), s("write error(" + t.target + "/" + c.refused + ")"));
        EXPECT_EQ(tree(t.target), t.before);
        EXPECT_EQ(mode(t.target + "/" + c.name) & 07777, unsigned(c.rights));
        // The home goes with its folder.
        ASSERT_EQ(::chmod(t.name("sub").constData(), 0755), 0);
    }
}

// A disk without a free inode takes no file beside the archive and no folder beside the
// folder to unpack into: a pack is made in the system's temporary folder and written into
// the archive with its room reserved first, or refused where it cannot be made there
// either; an unpack is refused before anything moves. A pack that does not fit leaves
// the old archive byte for byte.
TEST(ZipRights, ADiskWithoutAFreeInodeLosesNothing) {
    struct Case {
        const char* label;
        bool unpack;      // else pack over the archive
        int size;         // of the file packed, which does not compress
        int free_pages;   // left free on the disk
        bool stage;       // the system's temporary folder takes a new file
        QString message;  // "%D" stands for the folder; empty when done
    };
    const Case cases[] = {
        {"pack", false, 3000, 20, true, ""},
        {"pack, no room for the archive", false, 60000, 0, true, "write error(%D.zip)"},
        {"pack, nowhere else to make it", false, 3000, 20, false, "write error(%D.zip)"},
        {"unpack onto the folder", true, 3000, 20, true, "make directory error(%D)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_test_home h;
        kk_small_disk disk(h.path("disk"), 256, 16);
        KK_REQUIRE_SMALL_DISK(disk);
        const QString folder = disk.folder + "/D";
        put(folder + "/a.txt", noise(c.size));
        write_archive(folder + ".zip", {{"a.txt", "old a"}});
        ASSERT_EQ(::chmod(QFile::encodeName(folder + ".zip").constData(), 0640), 0);
        const QByteArray old = bytes(folder + ".zip");
        const QMap<QString, QByteArray> packed = tree(folder);
        ASSERT_TRUE(disk.fill_b(c.free_pages));
        ASSERT_TRUE(disk.fill_inodes_b());
        const QStringList names = QDir(disk.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QString stage = h.path("stage");
        ASSERT_TRUE(QDir().mkpath(stage));
        const kk_temp_folder staged_there(c.stage ? stage : h.path("no such folder"));

        kk_zip_l zip(h.z);
        EXPECT_EQ(zip.zip(c.unpack ? folder + ".zip" : folder), c.message.isEmpty() ? 0 : 1) << s(h.z->error_text);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(s(h.z->error_text), s(QString(c.message).replace("%D", folder)));
            EXPECT_EQ(bytes(folder + ".zip"), old);
        } else {
            EXPECT_EQ(kk_archive_files(folder + ".zip"), packed);
        }
        EXPECT_EQ(mode(folder + ".zip"), S_IFREG | 0640u);
        EXPECT_EQ(tree(folder), packed);
        EXPECT_EQ(QDir(disk.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), names);
        EXPECT_EQ(QDir(stage).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}
