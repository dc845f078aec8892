#ifndef KK_URL_L_H
#define KK_URL_L_H

#include <QObject>

class kk_z_l;
class kk_z_mt_l;

// The HTTP download object of a window context.
class kk_url_l : public QObject {
public:
    kk_url_l(kk_z_l* z, kk_z_mt_l* z_mt);

    int result_i = 0;  // the last transfer: 0 good, 1 failed
    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
};

#endif
