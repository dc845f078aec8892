#include "kk_zip_l.h"

#include <memory>

// The archive class first: the entry headers use it without declaring it.
#include <KZip>
#include <KArchiveDirectory>
#include <KArchiveFile>
#include <KZipFileEntry>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zlib.h>

#include "kk_z_l.h"

namespace {

const int failed = 1;

// A name as the archive holds it that is absolute, names a drive or climbs out of the
// folder it is unpacked into. The archive reader makes such names relative or folds
// their ".." into the tree, so they are judged before it does.
bool escapes_b(const QString& raw) {
    if (raw.startsWith('/') || raw.startsWith('\\') || (raw.size() >= 2 && raw.at(1) == QChar(':')))
        return true;
    for (const QString& level : QString(raw).replace('\\', '/').split('/'))
        if (level == "..")
            return true;
    return false;
}

// The first entry below the folder that must not be unpacked: one that would land
// outside the target folder, or a link. Empty when there is none.
QString refused_entry_s(const KArchiveDirectory* folder, const QString& prefix) {
    for (const QString& name : folder->entries()) {
        const KArchiveEntry* entry = folder->entry(name);
        const QString shown = prefix + name;
        // The files below a folder named ".." carry the names as written.
        if (entry->isDirectory()) {
            const QString below = refused_entry_s(static_cast<const KArchiveDirectory*>(entry), shown + "/");
            if (!below.isEmpty())
                return below;
        } else if (const auto* file = dynamic_cast<const KZipFileEntry*>(entry)) {
            if (escapes_b(file->path()))
                return file->path();
        }
        if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\'))
            return shown;
        if (!entry->symLinkTarget().isEmpty())
            return shown;
    }
    return QString();
}

}  // namespace

kk_zip_l::kk_zip_l(kk_z_l* z) : z_p(z) {}

int kk_zip_l::zip(QString path) {
    result_i = 0;
    path_s = path;
    result_i = path.toLower().endsWith(".zip") ? zip_to_dir() : dir_to_zip();
    return result_i;
}

// Every entry is judged before anything is written, so a refused archive leaves the
// target folder as it was.
int kk_zip_l::zip_to_dir() {
    if (!QFileInfo(path_s).isFile())
        return fail_i("not file (" + path_s + ")");
    KZip archive(path_s);
    if (!archive.open(QIODevice::ReadOnly))
        return fail_i("bad zip (" + path_s + ")");
    const QString refused = refused_entry_s(archive.directory(), QString());
    if (!refused.isEmpty())
        return fail_i("bad zip entry (" + refused + ")");
    const QString target = path_s.left(path_s.size() - 4);
    if (!folder_b(target))
        return failed;
    return unpack_i(archive.directory(), target);
}

// A folder to unpack into: made when missing, never a link planted at its name.
bool kk_zip_l::folder_b(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isSymLink()) {
        z_p->error_text = "symbolic link refused(" + folder + ")";
        return false;
    }
    if (info.isDir() || QDir().mkdir(folder))
        return true;
    z_p->error_text = "make directory error(" + folder + ")";
    return false;
}

int kk_zip_l::unpack_i(const KArchiveDirectory* folder, const QString& target) {
    for (const QString& name : folder->entries()) {
        const KArchiveEntry* entry = folder->entry(name);
        const QString path = target + "/" + name;
        if (entry->isDirectory()) {
            if (!folder_b(path))
                return failed;
            if (unpack_i(static_cast<const KArchiveDirectory*>(entry), path) != 0)
                return failed;
        } else if (unpack_file_i(static_cast<const KArchiveFile*>(entry), path) != 0) {
            return failed;
        }
    }
    return 0;
}

// The archive's sizes and check sums are compared with what was read, so a damaged
// entry never passes for a whole file: such a file is removed again.
int kk_zip_l::unpack_file_i(const KArchiveFile* entry, const QString& path) {
    QFile out(path);
    if (!open_out_b(&out))
        return failed;
    const int result = copy_i(entry, &out);
    out.close();
    if (result != 0)
        QFile::remove(path);
    return result;
}

int kk_zip_l::copy_i(const KArchiveFile* entry, QFile* out) {
    std::unique_ptr<QIODevice> in(entry->createDevice());
    if (!in || (!in->isOpen() && !in->open(QIODevice::ReadOnly)))
        return fail_i("bad zip (" + path_s + ")");
    const auto* zip_entry = dynamic_cast<const KZipFileEntry*>(entry);
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 total = 0;
    QByteArray buffer(65536, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in->read(buffer.data(), buffer.size());
        if (n < 0)
            return fail_i("bad zip (" + path_s + ")");
        if (n == 0)
            break;
        if (out->write(buffer.constData(), n) != n)
            return fail_i("write error(" + out->fileName() + ")");
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(n));
        total += n;
    }
    if (total != entry->size() || (zip_entry && crc != zip_entry->crc32()))
        return fail_i("bad zip (" + path_s + ")");
    return 0;
}

// The archive holds the folder's content, not the folder itself, so that unpacking it
// gives the folder back under its own name. A half-written archive is removed.
int kk_zip_l::dir_to_zip() {
    const QFileInfo info(path_s);
    if (!info.isDir() || info.isSymLink())
        return fail_i("not directory (" + path_s + ")");
    const QString zip_path = path_s + ".zip";
    QFile out(zip_path);
    if (!open_out_b(&out))
        return failed;
    int result = 0;
    {
        KZip archive(&out);
        if (!archive.open(QIODevice::WriteOnly)) {
            result = fail_i("write error(" + zip_path + ")");
        } else {
            result = pack_i(&archive, path_s, QString());
            if (!archive.close() && result == 0)
                result = fail_i("write error(" + zip_path + ")");
        }
    }
    out.close();
    if (result != 0)
        QFile::remove(zip_path);
    return result;
}

// Links are not packed: one planted in the folder would carry another file's content
// into the archive.
int kk_zip_l::pack_i(KZip* archive, const QString& folder, const QString& prefix) {
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = prefix + entry.fileName();
        if (entry.isSymLink())
            return fail_i("symbolic link refused(" + entry.filePath() + ")");
        // A pipe or a device would be read for ever.
        if (!entry.isDir() && !entry.isFile())
            return fail_i("not file (" + entry.filePath() + ")");
        if (entry.isDir()) {
            if (!archive->writeDir(name))
                return fail_i("write error(" + path_s + ".zip)");
            if (pack_i(archive, entry.filePath(), name + "/") != 0)
                return failed;
        } else if (!archive->addLocalFile(entry.filePath(), name)) {
            return fail_i("write error(" + path_s + ".zip)");
        }
    }
    return 0;
}

// Every file the entry writes: a link at its name is refused wherever it lies.
bool kk_zip_l::open_out_b(QFile* out) {
    const int opened = z_p->open_write_i(out, false, true);
    if (opened == 2)
        fail_i("write error(" + out->fileName() + ")");
    return opened == 0;
}

int kk_zip_l::fail_i(const QString& text) {
    z_p->error_text = text;
    return failed;
}
