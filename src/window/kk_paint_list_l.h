#ifndef KK_PAINT_LIST_L_H
#define KK_PAINT_LIST_L_H

class kk_z_l;
class kk_z_mt_l;

// The paint list of one program level: the text items painted on the character grid.
// The level makes it with itself and clears and frees it with itself; it holds no
// items yet.
class kk_paint_list_l {
public:
    kk_paint_list_l(kk_z_l* z, kk_z_mt_l* z_mt) : z_p(z), z_mt_p(z_mt) {}
    kk_paint_list_l(const kk_paint_list_l&) = delete;
    kk_paint_list_l& operator=(const kk_paint_list_l&) = delete;

    // Empties the list.
    void clear_v() {}

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
};

#endif
