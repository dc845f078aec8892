#include "kk_data_l.h"

kk_data_l::kk_data_l(kk_z_l* z) : z_p(z) {}
kk_data_l::kk_data_l(QString name, kk_z_l* z) : z_p(z), name_s(name.toUpper()) {}
kk_data_l::kk_data_l(QString name, QString value, QString type, kk_z_l* z)
    : z_p(z), name_s(name.toUpper()), value_s(value), type1_s(type.isEmpty() ? QString(" ") : type) {}
kk_data_l::kk_data_l(kk_data_l* other) : kk_data_l(*other) {}
kk_data_l::~kk_data_l() = default;
