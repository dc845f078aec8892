#ifndef KK_PRINT_L_H
#define KK_PRINT_L_H

#include <QString>

// A plain record kept in print-record lists; the roles of its fields are not fixed.
class kk_print_l {
public:
    kk_print_l() = default;
    explicit kk_print_l(kk_print_l* other) : kk_print_l(*other) {}

    QString text1_s;
    int int1_i = 0;
    QString text2_s;
    QString text3_s;
    int int2_i = 0;
    int int3_i = 0;
    float float_f[7] = {0, 0, 0, 0, 0, 0, 0};
};

#endif
