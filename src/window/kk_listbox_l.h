#ifndef KK_LISTBOX_L_H
#define KK_LISTBOX_L_H

#include <QChar>
#include <QString>

class kk_data_l;
class kk_listbox2_l;
class kk_program_l;
class kk_z_l;
class kk_z_mt_l;
class kk_zz_l;
struct s_l;

// The selection list of a window: the entries of a field's CHECK= or CHECK2= option (a
// comma list, code and comment pairs, or a SELECT of one or two columns), shown in a
// small window of its own right-aligned with column 80 of the form (a list without
// lines shows none), or a check expression of values and ranges that validates the
// field without a window. One per window context; it serves whichever program level
// is current.
class kk_listbox_l {
public:
    kk_listbox_l(kk_z_l* z, kk_z_mt_l* z_mt);
    virtual ~kk_listbox_l();
    kk_listbox_l(const kk_listbox_l&) = delete;
    kk_listbox_l& operator=(const kk_listbox_l&) = delete;

    // Builds the list of the current item at the record's offsets; 0 a list is shown
    // (or held hidden for Key_Down), 1 no list (no option, or a check expression), 9
    // failed with the context's error text, location and detail set.
    int listbox(int line, int column, int key);
    void clear_v();
    // True when the key goes on to the field editor.
    bool key_down_b(int key);
    // Selects the entry that the field text names; true when found (or accepted by the
    // check expression).
    bool position_b();
    // Puts the current entry into the field; true when the field holds it and the key
    // is 0 or Key_Down. Enter on the entry that stops a record's confirmation runs the
    // form with Escape instead.
    bool set_b(int key);
    bool check_b();
    // Shows why the check expression refused the field's text (its own syntax error, or
    // the value and the expression) on the message line; always false.
    bool refused_b();
    bool check_word_b(kk_zz_l* holder, QString delimiters);
    void mouseRelease_v(int row);

    void show_v();
    void hide_v();
    void close_v();
    void focus_v();
    void window_size_v(int width, int height);
    int get_index();

    // The field editor as the list uses it: the field's text with trailing blanks cut,
    // a whole value put into the field as if typed, and the caret step after a click.
    virtual QString field_text_s();
    virtual void field_put_v(QString value);
    virtual void field_caret_v();

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    s_l* values_n = nullptr;  // flat, row by row: one value, or code and comment
    int columns_i = -1;       // -1 no list, 0 a check expression, 1 or 2 entry columns
    int index_i = -1;
    int sw = 0;  // 0 nothing, 1 a check expression, 2 a list of entries
    // The comment (second column) of the entry last chosen or matched, "" otherwise.
    QString comment_s;
    QString check_text_s;
    int check_position_i = 0;
    QChar check_delimiter_c;
    int column_width_i[2] = {0, 0};
    int width_cells_i = 0;
    int rows_i = 0;
    int x_i = 0;
    int width_px_i = 0;
    int line_px_i = 0;
    int height_px_i = 0;
    kk_listbox2_l* list_n = nullptr;

private:
    kk_program_l* program_n();
    kk_data_l* item_n();
    int entry_rows_i();
    QString value_s(int row, int column);
    // "not space(" texts and the end of the expression are both a refusal.
    bool refuse_b(QString text);
};

#endif
