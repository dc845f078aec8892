/*
 * Helpers for tests that compare a file before and after it is replaced. A face taken from a name
 * is compared field by field and printed when a comparison fails; other helpers write contents and
 * archives and read them back. The readers answer unreadable input with a marker value, while the
 * writers stop at a failed gtest assertion. The temporary folder object changes the environment of
 * the whole process, so it affects everything that runs during its life.
 */
#include "kk_replaced_file.h"

// The archive class first: the entry headers use it without declaring it.
#include <KZip>
#include <KArchiveDirectory>
#include <KArchiveFile>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>
#include <sys/xattr.h>

bool kk_file_face::operator==(const kk_file_face& other) const {
    return mode == other.mode && uid == other.uid && gid == other.gid && links == other.links &&
           attributes == other.attributes;
}

kk_file_face kk_file_face_of(const QString& path) {
    kk_file_face face;
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // With nothing at the name the face keeps mode 0, which no existing file has, as its type bits
    // are in the mode too.
    if (::lstat(name.constData(), &status) != 0)
        return face;
    face.mode = status.st_mode;
    face.uid = status.st_uid;
    face.gid = status.st_gid;
    face.links = unsigned(status.st_nlink);
    // The list is one block of names, each ended by a zero byte: "user.a\0user.b\0" splits into
    // two names and an empty piece, which the loop skips. A failed call gives -1, taken as 0, and
    // so no attributes.
    QByteArray names(4096, '\0');
    const ssize_t size = ::llistxattr(name.constData(), names.data(), size_t(names.size()));
    for (const QByteArray& key : names.left(int(qMax<ssize_t>(size, 0))).split('\0')) {
        if (key.isEmpty())
            continue;
        QByteArray value(65536, '\0');
        const ssize_t length = ::lgetxattr(name.constData(), key.constData(), value.data(), size_t(value.size()));
        // An attribute whose value cannot be read stays in the map with an empty value, so its
        // name still counts in the comparison.
        face.attributes.insert(key, value.left(int(qMax<ssize_t>(length, 0))));
    }
    return face;
}

// The mode is in octal with its type bits, 100644 for a plain file with rw-r--r--. The stream
// keeps its number base, so without std::dec the owner would come out in octal too.
void PrintTo(const kk_file_face& face, std::ostream* out) {
    *out << "mode " << std::oct << face.mode << std::dec << ", owner " << face.uid << ":" << face.gid << ", "
         << face.links << " name(s)";
    for (auto it = face.attributes.begin(); it != face.attributes.end(); ++it)
        *out << ", " << it.key().constData() << "=" << it.value().toHex().constData();
}

void kk_put_file_v(const QString& path, const QByteArray& content) {
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray kk_file_bytes_yx(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Each call gives other bytes, so a test has to keep the result to compare with it later.
QByteArray kk_noise_yx(int size) {
    QByteArray data(size, Qt::Uninitialized);
    for (char& c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    return data;
}

void kk_write_archive_v(const QString& archive, const QString& name, const QByteArray& content) {
    KZip zip(archive);
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    ASSERT_TRUE(zip.writeFile(name, content));
    // Closing writes the zip's central directory, without which nothing can read the archive, so
    // its result counts as much as that of the write.
    ASSERT_TRUE(zip.close());
}

namespace {

// Walks the folders depth first and carries the path along in prefix: file c in folder b of folder
// a becomes "a/b/c". An empty folder leaves no trace in the map.
void archive_files_v(const KArchiveDirectory* folder, const QString& prefix, QMap<QString, QByteArray>& files) {
    for (const QString& name : folder->entries()) {
        const KArchiveEntry* entry = folder->entry(name);
        if (entry->isDirectory())
            archive_files_v(static_cast<const KArchiveDirectory*>(entry), prefix + name + "/", files);
        else
            files.insert(prefix + name, static_cast<const KArchiveFile*>(entry)->data());
    }
}

}  // namespace

QMap<QString, QByteArray> kk_archive_files(const QString& path) {
    KZip archive(path);
    if (!archive.open(QIODevice::ReadOnly))
        return {{"(not an archive)", QByteArray()}};
    QMap<QString, QByteArray> files;
    archive_files_v(archive.directory(), QString(), files);
    return files;
}

QStringList kk_names_below(const QString& folder) {
    QStringList names;
    // Hidden adds the dot files, and System the broken links, sockets and pipes, which would
    // otherwise be passed over.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // Cuts the folder and the slash after it, so "/tmp/x/a/b" below "/tmp/x" gives "a/b"; the
    // folder must therefore come without a slash at its end.
    while (it.hasNext())
        names.append(it.next().mid(folder.size() + 1));
    names.sort();
    return names;
}

QString kk_access_list_s(const QString& path, const QString& entries) {
    QProcess setfacl;
    setfacl.setProcessChannelMode(QProcess::MergedChannels);
    setfacl.start("setfacl", {"-m", entries, path});
    // False when setfacl could not be started as well as when it ran longer than 30 seconds.
    if (!setfacl.waitForFinished(30000))
        return "setfacl: " + setfacl.errorString();
    if (setfacl.exitStatus() != QProcess::NormalExit || setfacl.exitCode() != 0)
        return "setfacl: " + QString::fromLocal8Bit(setfacl.readAll());
    return QString();
}

// The flag is needed because qgetenv gives an empty value both for an unset variable and for an
// empty one. Objects that overlap must end in reverse order, or an older value comes back too
// early.
kk_temp_folder::kk_temp_folder(const QString& folder)
    : sw_set(qEnvironmentVariableIsSet("TMPDIR")), before_yx(qgetenv("TMPDIR")) {
    qputenv("TMPDIR", QFile::encodeName(folder));
}

kk_temp_folder::~kk_temp_folder() {
    if (sw_set)
        qputenv("TMPDIR", before_yx);
    else
        qunsetenv("TMPDIR");
}
