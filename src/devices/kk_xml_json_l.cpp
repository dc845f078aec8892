#include "kk_xml_json_l.h"

kk_xml_json_l::kk_xml_json_l(kk_z_l* z) : z_p(z) {}
kk_xml_json_l::~kk_xml_json_l() = default;
