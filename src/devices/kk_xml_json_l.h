#ifndef KK_XML_JSON_L_H
#define KK_XML_JSON_L_H

#include <QString>
#include <QVector>

class kk_z_l;

// Reader of XML and JSON texts into data items.
class kk_xml_json_l {
public:
    explicit kk_xml_json_l(kk_z_l* z);
    ~kk_xml_json_l();

    kk_z_l* z_p = nullptr;
    QString document_s;
    // What the last run found of the registered targets: 0 none, 1 all, 2 some.
    int fill_state = 0;
    QVector<QString> results_sx;
};

#endif
