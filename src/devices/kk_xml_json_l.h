#ifndef KK_XML_JSON_L_H
#define KK_XML_JSON_L_H

#include <QString>
#include <QVector>

#include "i_l.h"
#include "s_l.h"

class kk_z_l;

// A resumable reader of XML (kind 0) or JSON (kind 1) text into registered targets.
// It builds no tree: one pass of a character scanner looks for the elements or keys
// whose names match the targets and keeps their texts. Between runs, and across
// xml_json_continue_v, it keeps its position, state and buffers, so a document may
// arrive in pieces split anywhere; each run delivers at most one complete record.
class kk_xml_json_l {
public:
    explicit kk_xml_json_l(kk_z_l* z, QString text = QString(), int kind = 0);
    ~kk_xml_json_l();
    kk_xml_json_l(const kk_xml_json_l&) = delete;
    kk_xml_json_l& operator=(const kk_xml_json_l&) = delete;

    // The scanner's states, each read by the function named beside it: XML uses all of
    // them, JSON 0, 1 and 5. xml_i calls its function by the state's number.
    const int state_outside = 0;       // XML: waits for '<' (xml_outside_i); JSON: waits for '{' (json_outside_i)
    const int state_name = 1;          // a start-tag name (xml_name_i); a key (json_key_i)
    const int state_tag_end = 2;       // after '>' of a matched start tag: blanks skipped (xml_tag_end_i)
    const int state_attribute = 3;     // the attribute part of a matched start tag (xml_attribute_i)
    const int state_attr_value = 4;    // an attribute value, from its '=' (xml_attr_value_i)
    const int state_value = 5;         // the content of the captured element (xml_value_i); a value (json_value_i)
    const int state_inner_tag = 6;     // a '<' inside the content (xml_inner_tag_i)
    const int state_end_tag = 7;       // the end-tag name of the captured element (xml_end_tag_i)
    const int state_markup = 8;        // after "<!": a comment, a CDATA section or a declaration (markup_i)
    const int state_comment = 9;       // "<!--" up to "-->" (comment_i)
    const int state_cdata = 10;        // "<![CDATA[" up to "]]>" (cdata_i)
    const int state_instruction = 11;  // "<?" up to "?>" (instruction_i)
    const int state_declaration = 12;  // any other "<!", the document type, up to its '>' (declaration_i)

    // Registers a target data name: its match key is the part after its first '.'
    // in upper case (for JSON between double quotes, as JSON keys keep them).
    void xml_json_data_v(QString name);
    // Drops the text already read and appends more.
    void xml_json_continue_v(QString more);
    // Scans on from the position until a record is complete or the text ends: 0, then
    // fill_state tells what was found; 1 with the context's error text ("data not
    // found" without targets, "not e <..." for an end tag that closes another element).
    int xml_json_run();
    // Recomputes fill_state from the found flags: 0 none, 1 all, 2 some.
    void vml_json_v();
    // XML: the five named entities and the numeric character references; JSON: every
    // escape of a string. One pass from the left, so a decoded '&' starts no entity.
    QString replace_s(QStringView text);
    bool key_b();
    void key2_v();
    bool key_end_b();
    bool value_b(int index);

    // One entry per target, in registration order.
    s_l* values_n = nullptr;
    i_l* found_n = nullptr;
    s_l* keys_n = nullptr;
    s_l* names_n = nullptr;
    // 0 nothing found, 1 every target found (a complete record), 2 some.
    int fill_state = 0;
    kk_z_l* z_p = nullptr;
    QString text_s;
    int position_i = 0;
    int kind_i = 0;
    QString value_s;
    QString name_s;
    QString last_name_s;
    QString attribute_s;
    QString end_name_s;
    QString end_decoded_s;
    int state_i = 0;
    int sw_escape = 0;
    int sw_quote = 0;
    int depth_i = 0;
    int capture_depth_i = -1;
    int name_index_i = -1;
    int attribute_index_i = -1;
    // JSON: the brackets open outside quotes, and for each object or array value of a
    // key that is not read that is open, innermost last, the count outside it.
    int nest_i = 0;
    QVector<int> entered_levels_ix;
    // XML: a comment, CDATA section, instruction or declaration being read: its last
    // two characters (to see its end), whether it lies in the captured element's content
    // (else outside), and the brackets of a document type's internal subset open.
    QString markup_s;
    int sw_markup_content = 0;
    int markup_brackets_i = 0;
    // XML: the content of the captured element up to its last CDATA section, decoded,
    // with that section's text as written; sw_cdata once a section was read.
    QString cdata_value_s;
    int sw_cdata = 0;
    // XML: the last character read was a CR, so an LF right after it is the same line end.
    int sw_return = 0;

private:
    // One character; -1 go on, 0 a record is complete, 1 an error.
    int xml_i(QChar c);
    int xml_outside_i(QChar c);
    int xml_name_i(QChar c);
    int xml_tag_end_i(QChar c);
    int xml_attribute_i(QChar c);
    int xml_attr_value_i(QChar c);
    int xml_value_i(QChar c);
    int xml_inner_tag_i(QChar c);
    int xml_end_tag_i(QChar c);
    int markup_i(QChar c);
    int comment_i(QChar c);
    int cdata_i(QChar c);
    int instruction_i(QChar c);
    int declaration_i(QChar c);
    int json_i(QChar c);
    int json_outside_i(QChar c);
    int json_key_i(QChar c);
    int json_value_i(QChar c);
    // The steps the states share.
    bool tag_quoted_b(QChar& c);
    int start_tag_end_i(bool empty_element);
    int markup_start_i(QChar c, int content);
    bool markup_own_b(QChar c);
    bool markup_closes_b(QChar c, QLatin1String close);
    bool declaration_ends_b(QChar c);
    void markup_end_v();
    void quoted_run_v();
    void append_v(QChar c);
    int find_key_i(QString name);
};

#endif
