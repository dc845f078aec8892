#ifndef KK_ZIP_L_H
#define KK_ZIP_L_H

#include <QString>

#include <map>
#include <memory>

class KArchiveDirectory;
class KArchiveFile;
class KZip;
class kk_staged_file_l;
class kk_z_l;

// The object behind the ZIP statement: a path ending in ".zip" (any letter case) is an
// archive to unpack into the folder of the same name without the extension, any other
// path a folder to pack into path + ".zip". 0 done; 1 with the reason in error_text.
// Entries that would land outside the target folder, and links, are refused. A good
// archive is unpacked into a folder that was there without clearing it: its files of
// the same names are replaced, the others stay. Everything that can refuse an archive
// (its entries, a link, a file or a pipe in the way in the target, a file there the user
// may not write, a folder the user may not add to) is checked, and the whole archive
// unpacked aside, before anything in the target moves, so such a refusal leaves the
// target as it was. The files then move in one by one, each with the rights of the file
// it replaces: a move the disk refuses is reported, and what moved before it stays
// moved.
class kk_zip_l {
public:
    explicit kk_zip_l(kk_z_l* z);
    ~kk_zip_l();

    int zip(QString path);
    int zip_to_dir();
    int dir_to_zip();

    int result_i = 0;
    QString path_s;
    kk_z_l* z_p = nullptr;

private:
    int place_i(const QString& staged, const QString& target, unsigned mode);
    int merge_i(const QString& staged, const QString& target);
    bool mergeable_b(const QString& staged, const QString& target);
    int move_i(const QString& staged, const QString& target);
    void taken_v(const QString& folder);
    bool folder_b(const QString& folder, const QString& shown);
    int unpack_i(const KArchiveDirectory* folder, const QString& staged, const QString& shown);
    int unpack_file_i(const KArchiveFile* entry, const QString& path, const QString& shown);
    int copy_i(const KArchiveFile* entry, class QFile* out, const QString& shown);
    int pack_i(KZip* archive, const QString& folder, const QString& prefix);
    int pack_file_i(KZip* archive, const class QFileInfo& entry, const QString& name);
    int fail_i(const QString& text);

    // The files of the archive being unpacked, by their names in the folder they are
    // unpacked into, until they take their places or the folder is dropped.
    std::map<QString, std::unique_ptr<kk_staged_file_l>> staged_files;
};

#endif
