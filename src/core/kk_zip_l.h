#ifndef KK_ZIP_L_H
#define KK_ZIP_L_H

#include <QString>

class kk_z_l;

// The object behind the ZIP statement: a path ending in ".zip" (any letter case) is an
// archive to unpack, any other path a folder to pack.
class kk_zip_l {
public:
    explicit kk_zip_l(kk_z_l* z);

    int zip(QString path);
    int zip_to_dir();
    int dir_to_zip();

    int result_i = 0;
    QString path_s;
    kk_z_l* z_p = nullptr;
};

#endif
