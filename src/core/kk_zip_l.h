#ifndef KK_ZIP_L_H
#define KK_ZIP_L_H

#include <QString>

class KArchiveDirectory;
class KArchiveFile;
class KZip;
class kk_z_l;

// The object behind the ZIP statement: a path ending in ".zip" (any letter case) is an
// archive to unpack into the folder of the same name without the extension, any other
// path a folder to pack into path + ".zip". 0 done; 1 with the reason in error_text.
// Entries that would land outside the target folder, and links, are refused.
class kk_zip_l {
public:
    explicit kk_zip_l(kk_z_l* z);

    int zip(QString path);
    int zip_to_dir();
    int dir_to_zip();

    int result_i = 0;
    QString path_s;
    kk_z_l* z_p = nullptr;

private:
    bool folder_b(const QString& folder);
    int unpack_i(const KArchiveDirectory* folder, const QString& target);
    int unpack_file_i(const KArchiveFile* entry, const QString& path);
    int copy_i(const KArchiveFile* entry, class QFile* out);
    int pack_i(KZip* archive, const QString& folder, const QString& prefix);
    bool open_out_b(class QFile* out);
    int fail_i(const QString& text);
};

#endif
