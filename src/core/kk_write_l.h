#ifndef KK_WRITE_L_H
#define KK_WRITE_L_H

class kk_z_l;

// Text writer with the write modes "OT" (overwrite) and "ADD" (append).
class kk_write_l {
public:
    explicit kk_write_l(kk_z_l* z);
    ~kk_write_l();

    kk_z_l* z_p = nullptr;
};

#endif
