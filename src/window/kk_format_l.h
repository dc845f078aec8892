#ifndef KK_FORMAT_L_H
#define KK_FORMAT_L_H

class kk_z_l;
class kk_z_mt_l;

// The automatic form layout of a window.
class kk_format_l {
public:
    kk_format_l(kk_z_l* z, kk_z_mt_l* z_mt);

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
};

#endif
