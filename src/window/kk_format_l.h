#ifndef KK_FORMAT_L_H
#define KK_FORMAT_L_H

class kk_z_l;
class kk_z_mt_l;

// The automatic form layout of a window: a program that draws no form gets its DATA
// items placed on the character grid, its labels, column titles and rulers on its paint
// list and its form geometry set. Everything it decides lives in the current program;
// the object itself keeps nothing between layouts.
class kk_format_l {
public:
    kk_format_l(kk_z_l* z, kk_z_mt_l* z_mt);

    // Lays out the window context's current program; always 0.
    int format();

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
};

#endif
