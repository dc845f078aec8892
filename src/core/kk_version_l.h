#ifndef KK_VERSION_L_H
#define KK_VERSION_L_H

class kk_z_l;
struct s_l;

// Version numbers of the runtime and of its outside chart and print programs.
class kk_version_l {
public:
    explicit kk_version_l(kk_z_l* z);

    int revision = 1;
    int major = 32;
    int print_version = 11;
    int chart_version = 1;
    kk_z_l* z_p = nullptr;

    bool version_b(s_l* arguments);
};

#endif
