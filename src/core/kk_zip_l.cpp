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
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>

#include "kk_staged_file_l.h"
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

kk_zip_l::~kk_zip_l() = default;

int kk_zip_l::zip(QString path) {
    result_i = 0;
    path_s = path;
    result_i = path.toLower().endsWith(".zip") ? zip_to_dir() : dir_to_zip();
    return result_i;
}

// Every entry is judged before anything is written, and the entries are unpacked into a
// hidden folder beside the target that takes the target's place only when the whole
// archive came out whole: a refused archive leaves the target as it was, also when it
// is refused half way (a damaged entry, a method the reader lacks, a name too long for
// the disk, a full disk).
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
    const QFileInfo info(target);
    if (info.isSymLink())
        return fail_i("symbolic link refused(" + target + ")");
    if (info.exists() && !info.isDir())
        return fail_i("make directory error(" + target + ")");
    const QString staged = z_p->beside_folder_s(target, target.mid(target.lastIndexOf('/') + 1) + ".unpacking-");
    if (staged.isEmpty())
        return fail_i("make directory error(" + target + ")");
    // Closed to others while it fills: a file unpacked there gets the rights of the file
    // it replaces only as it takes that file's place, given before its rename, since no
    // one else can reach it there, so that the file never stands there without them.
    struct stat made {};
    const QByteArray staged_name = QFile::encodeName(staged);
    int result = ::stat(staged_name.constData(), &made) == 0 && ::chmod(staged_name.constData(), S_IRWXU) == 0
                     ? 0
                     : fail_i("make directory error(" + target + ")");
    if (result == 0)
        result = unpack_i(archive.directory(), staged, target);
    if (result == 0)
        result = info.exists() ? merge_i(staged, target) : place_i(staged, target, made.st_mode & 07777);
    // What did not take its place goes with the folder.
    staged_files.clear();
    if (QFileInfo::exists(staged))
        QDir(staged).removeRecursively();
    return result;
}

// A target that was not there: the unpacked folder is moved to its name in one step,
// with the rights a folder made there gets.
int kk_zip_l::place_i(const QString& staged, const QString& target, unsigned mode) {
    if (::chmod(QFile::encodeName(staged).constData(), mode) == 0 && QDir().rename(staged, target)) {
        taken_v(staged);
        return 0;
    }
    // Someone made the folder meanwhile: it is met like one that was there.
    if (QFileInfo(target).isDir() && !QFileInfo(target).isSymLink())
        return merge_i(staged, target);
    return fail_i("make directory error(" + target + ")");
}

// A target that was there keeps what the archive does not hold; a file of the archive
// replaces the file of the same name and keeps its rights, a folder is met like the
// target. Whatever would stand in the way (a link, a file where the archive has a
// folder, a folder or a pipe where it has a file, a file the user may not write, a
// folder the user may not add to) is found before anything moves, so such a refusal
// too leaves the target as it was.
int kk_zip_l::merge_i(const QString& staged, const QString& target) {
    if (!mergeable_b(staged, target))
        return failed;
    return move_i(staged, target);
}

bool kk_zip_l::mergeable_b(const QString& staged, const QString& target) {
    const QFileInfoList entries = QDir(staged).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // A folder the user may not add to is refused at its first new entry, as that
    // entry's open or folder making would refuse it; a file there is written in place.
    const bool addable = z_p->may_write_b(target, true);
    for (const QFileInfo& entry : entries) {
        const QString path = target + "/" + entry.fileName();
        const QFileInfo there(path);
        if (there.isSymLink()) {
            fail_i("symbolic link refused(" + path + ")");
            return false;
        }
        if (entry.isDir() && (there.exists() ? !there.isDir() : !addable)) {
            fail_i("make directory error(" + path + ")");
            return false;
        }
        if (!entry.isDir() && (there.exists() ? !there.isFile() || !z_p->may_write_b(path, false) : !addable)) {
            fail_i("write error(" + path + ")");
            return false;
        }
        if (entry.isDir() && there.exists() && !mergeable_b(entry.filePath(), path))
            return false;
    }
    return true;
}

int kk_zip_l::move_i(const QString& staged, const QString& target) {
    const QFileInfoList entries = QDir(staged).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QString path = target + "/" + entry.fileName();
        // A link planted at the name since the check is replaced, not followed.
        if (entry.isDir() && QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
            if (move_i(entry.filePath(), path) != 0)
                return failed;
        } else if (entry.isDir()) {
            // A folder that was not there takes its name whole.
            if (std::rename(QFile::encodeName(entry.filePath()).constData(), QFile::encodeName(path).constData()) != 0)
                return fail_i("write error(" + path + ")");
            taken_v(entry.filePath());
        } else {
            const auto file = staged_files.find(entry.filePath());
            if (file == staged_files.end())
                return fail_i("write error(" + path + ")");
            if (!file->second->commit_b(path))
                return failed;
        }
    }
    return 0;
}

// The staged files below folder, which has taken another name whole.
void kk_zip_l::taken_v(const QString& folder) {
    for (auto& file : staged_files)
        if (file.first.startsWith(folder + "/"))
            file.second->taken_v();
}

// A folder to unpack into, inside the hidden folder; shown is where it lands at the end,
// the name every message gives.
bool kk_zip_l::folder_b(const QString& folder, const QString& shown) {
    if (QDir().mkdir(folder))
        return true;
    z_p->error_text = "make directory error(" + shown + ")";
    return false;
}

int kk_zip_l::unpack_i(const KArchiveDirectory* folder, const QString& staged, const QString& shown) {
    for (const QString& name : folder->entries()) {
        const KArchiveEntry* entry = folder->entry(name);
        const QString path = staged + "/" + name;
        const QString lands = shown + "/" + name;
        if (entry->isDirectory()) {
            if (!folder_b(path, lands))
                return failed;
            if (unpack_i(static_cast<const KArchiveDirectory*>(entry), path, lands) != 0)
                return failed;
        } else if (unpack_file_i(static_cast<const KArchiveFile*>(entry), path, lands) != 0) {
            return failed;
        }
    }
    return 0;
}

// The archive's sizes and check sums are compared with what was read, so a damaged
// entry never passes for a whole file.
int kk_zip_l::unpack_file_i(const KArchiveFile* entry, const QString& path, const QString& shown) {
    auto staged = std::make_unique<kk_staged_file_l>(z_p, shown, path);
    QFile out;
    if (!staged->writer_b(&out))
        return fail_i("write error(" + shown + ")");
    int result = copy_i(entry, &out, shown);
    out.close();
    // Some file systems refuse the data only at the sync or the close: the entry is then
    // not whole.
    if (result == 0 && !staged->written_b())
        result = fail_i("write error(" + shown + ")");
    if (result == 0)
        staged_files[path] = std::move(staged);
    return result;
}

int kk_zip_l::copy_i(const KArchiveFile* entry, QFile* out, const QString& shown) {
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
            return fail_i("write error(" + shown + ")");
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(n));
        total += n;
    }
    if (total != entry->size() || (zip_entry && crc != zip_entry->crc32()))
        return fail_i("bad zip (" + path_s + ")");
    return 0;
}

// The archive holds the folder's content, not the folder itself, so that unpacking it
// gives the folder back under its own name. It is written into a hidden file beside the
// archive (or, where the archive's folder takes no new name, in the system's temporary
// folder) that takes the archive's place only when it was written whole and closed: a
// pack refused half way (a full disk, a file that cannot be read, a link or a pipe in
// the folder) leaves an archive that was there byte for byte as it was, and no half
// archive where there was none.
int kk_zip_l::dir_to_zip() {
    const QFileInfo info(path_s);
    if (!info.isDir() || info.isSymLink())
        return fail_i("not directory (" + path_s + ")");
    const QString zip_path = path_s + ".zip";
    // The new archive takes the name by a rename, which asks nothing of what stands
    // there: a link, a folder or a pipe, or an archive its user may not write, is
    // refused here as an open of the name for writing would refuse it.
    const QFileInfo old(zip_path);
    if (old.isSymLink())
        return fail_i("symbolic link refused(" + zip_path + ")");
    if (old.exists() && !old.isFile())
        return fail_i("not regular file(" + zip_path + ")");
    if (!z_p->may_write_b(zip_path, false))
        return fail_i("write error(" + zip_path + ")");
    kk_staged_file_l staged(z_p, zip_path, zip_path.mid(zip_path.lastIndexOf('/') + 1) + ".packing-", "");
    QFile out;
    // The archive's close closes the file, not the staged file's descriptor.
    if (!staged.writer_b(&out))
        return fail_i("write error(" + zip_path + ")");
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
    if (result == 0 && out.error() != QFileDevice::NoError)
        result = fail_i("write error(" + zip_path + ")");
    if (result == 0 && !staged.commit_b(zip_path))
        result = failed;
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
        } else if (pack_file_i(archive, entry, name) != 0) {
            return failed;
        }
    }
    return 0;
}

// The archive library's own file adding keeps its compression device when a write
// fails (a full disk), so the file is written here and the entry is always finished,
// which frees that device.
int kk_zip_l::pack_file_i(KZip* archive, const QFileInfo& entry, const QString& name) {
    const QString zip_path = path_s + ".zip";
    QFile in(entry.filePath());
    if (!in.open(QIODevice::ReadOnly))
        return fail_i("read error(" + entry.filePath() + ")");
    struct stat status {};
    if (::stat(QFile::encodeName(entry.filePath()).constData(), &status) != 0)
        return fail_i("read error(" + entry.filePath() + ")");
    if (!archive->prepareWriting(name, entry.owner(), entry.group(), entry.size(), status.st_mode, entry.lastRead(),
                                 entry.lastModified(), entry.birthTime()))
        return fail_i("write error(" + zip_path + ")");
    QByteArray buffer(65536, Qt::Uninitialized);
    qint64 total = 0;
    int result = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            result = fail_i("read error(" + entry.filePath() + ")");
            break;
        }
        if (n == 0)
            break;
        if (!archive->writeData(buffer.constData(), n)) {
            result = fail_i("write error(" + zip_path + ")");
            break;
        }
        total += n;
    }
    if (!archive->finishWriting(total) && result == 0)
        result = fail_i("write error(" + zip_path + ")");
    return result;
}

int kk_zip_l::fail_i(const QString& text) {
    z_p->error_text = text;
    return failed;
}
