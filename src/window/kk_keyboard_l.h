#ifndef KK_KEYBOARD_L_H
#define KK_KEYBOARD_L_H

class kk_z_l;
class kk_z_mt_l;

// The field editor of one program level. The level makes it with itself and frees it
// with itself; it edits nothing yet.
class kk_keyboard_l {
public:
    kk_keyboard_l(kk_z_l* z, kk_z_mt_l* z_mt) : z_p(z), z_mt_p(z_mt) {}
    kk_keyboard_l(const kk_keyboard_l&) = delete;
    kk_keyboard_l& operator=(const kk_keyboard_l&) = delete;

    // The caret as an index into the key buffer, in UTF-16 units (0 before the first
    // character).
    int get_unicode() const { return caret_i; }

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    int caret_i = 0;
};

#endif
