#ifndef XM_L_H
#define XM_L_H

#include <QVector>

class kk_xml_json_l;

// List of XML/JSON readers; it owns its elements. Every operation is a member of kk_z_l.
struct xm_l {
    QVector<kk_xml_json_l*> v;
};

#endif
