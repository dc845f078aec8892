#ifndef KK_VERSION_L_H
#define KK_VERSION_L_H

#include <QString>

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

    // True for a version query: the version file is written and the program ends.
    bool version_b(s_l* arguments);
    // The one line of the version file of a program.
    QString version_line_s(QString program_name);
};

#endif
