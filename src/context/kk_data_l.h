#ifndef KK_DATA_L_H
#define KK_DATA_L_H

#include <QBrush>
#include <QChar>
#include <QFont>
#include <QString>

class kk_z_l;

// One named value of the application language: a form field, a work variable, a
// table or section entry of a program, a common item, a fixed setting or a switch.
// The list that holds an item owns it. Every assignment of the language goes
// through set_i, which keeps a numeric item a plain number and a text item within
// its length in cells.
class kk_data_l {
public:
    explicit kk_data_l(kk_z_l* z);
    kk_data_l(QString name, kk_z_l* z);
    kk_data_l(QString name, QString value, QString type, kk_z_l* z);
    kk_data_l(QString name, QString value, QString type, int line, int column, int length0,
              int length1, int length2, kk_z_l* z);
    // A copy of every member, the context included; used by the typed lists.
    explicit kk_data_l(kk_data_l* other);
    ~kk_data_l();

    // 0 accepted, 5 refused or changed (message in the context's error_text), 9 not a number.
    int set_i(QString value);
    int under_flow(QString value);
    void color_v(QString colour_text);
    void org_color_v(QString colour_text);
    QBrush set_color_Brush_n(QString colour_text);
    bool compare_save_b(QString value);

    // What a text field of the ASCII types (a blank, S and U) refuses as it is typed; the
    // login form's password field is one of type S.
    static constexpr const char* ascii_refused = "]`~{}";

    kk_z_l* z_p = nullptr;
    QString value_s;
    QString old_s;
    QString name_s;
    QString title_s;
    QString select_s;
    QString section1_s;
    QString section2_s;
    QString check_s;
    QString check2_s;
    QString click_s;
    QString message_s;
    QString type1_s = " ";
    QString where_s;
    QFont font;
    QBrush brush;
    QBrush org_brush;
    QString font_family_s;
    int line = 0;
    int column = 0;
    int length0 = 0;
    int length1 = 0;
    int length2 = 0;
    int layout_gap = 1;
    int next_index = -1;
    QChar mark1_c = QChar(' ');
    QChar mark2_c = QChar(' ');
    QString mark3_s;
    QString mark4_s;
    int extra_length = 0;
    QString list_kind_s;
    QString list_text_s;
    QString list_text2_s;
    QString input_s;
    QChar type2_c = QChar(' ');
    // The column reference as written: leading marks ("#", "@", "*", "&"), the table
    // alias and, after a ".", the column (&A.CUST_NO), or the alias alone (&*X2.).
    QString alias_mark_s;

private:
    kk_data_l(const kk_data_l&) = default;
    kk_data_l& operator=(const kk_data_l&) = delete;

    void init_v(kk_z_l* z);
    int set_number_i(QString value);
    int set_float_i(QString value);
    int length_test_i(QString value, int digits, int result);
    int set_text_i(QString value);
};

#endif
