#ifndef KK_READ_L_H
#define KK_READ_L_H

class kk_z_l;

// Line reader of a text file in its code page.
class kk_read_l {
public:
    explicit kk_read_l(kk_z_l* z);
    ~kk_read_l();

    kk_z_l* z_p = nullptr;
};

#endif
