#ifndef KK_DIR_L_H
#define KK_DIR_L_H

#include <QChar>
#include <QDir>
#include <QFileInfoList>
#include <QString>

class kk_z_l;

// Directory walker: lists the files ('F') or the folders (any other kind) of one
// folder, sorted by name without regard to case. The entry list is read once at open.
class kk_dir_l {
public:
    explicit kk_dir_l(kk_z_l* z);

    bool open_b(QString path, QChar kind);
    bool next_b();
    void close_v();

    kk_z_l* z_p = nullptr;
    int active_i = 0;
    int index_i = 0;
    int path_length_i = 0;
    QChar kind_c = QChar(0);
    QDir dir_n;
    QFileInfoList entries_n;
    QString name_s;
    QString time_s;  // last modification, 17 digits yyyyMMddHHmmsszzz
};

#endif
