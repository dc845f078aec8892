#ifndef KK_SECTION_L_H
#define KK_SECTION_L_H

class kk_z_l;
class kk_z_mt_l;

// The section interpreter of one program level. The level makes it with itself and
// frees it with itself; its statements are not here yet.
class kk_section_l {
public:
    kk_section_l(kk_z_l* z, kk_z_mt_l* z_mt) : z_p(z), z_mt_p(z_mt) {}
    kk_section_l(const kk_section_l&) = delete;
    kk_section_l& operator=(const kk_section_l&) = delete;

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
};

#endif
