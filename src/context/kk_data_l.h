#ifndef KK_DATA_L_H
#define KK_DATA_L_H

#include <QString>

class kk_z_l;

// One data item of a program level or of the context's common, setting and switch lists.
class kk_data_l {
public:
    explicit kk_data_l(kk_z_l* z);
    kk_data_l(QString name, kk_z_l* z);
    kk_data_l(QString name, QString value, QString type, kk_z_l* z);
    explicit kk_data_l(kk_data_l* other);
    ~kk_data_l();

    kk_z_l* z_p = nullptr;
    QString name_s;
    QString value_s;
    QString type1_s = " ";
};

#endif
