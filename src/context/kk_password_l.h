#ifndef KK_PASSWORD_L_H
#define KK_PASSWORD_L_H

class kk_z_l;

// Stored passwords, the database password encoding, hand-off tokens and check codes.
class kk_password_l {
public:
    explicit kk_password_l(kk_z_l* z);

    kk_z_l* z_p = nullptr;
};

#endif
