#ifndef KK_KEYBOARD_L_H
#define KK_KEYBOARD_L_H

#include <QChar>
#include <QBrush>
#include <QColor>
#include <QRect>
#include <QString>

struct c_l;
class kk_data_l;
class kk_program_l;
class kk_z_l;
class kk_z_mt_l;
class kk_zz_l;

// The field editor of one program level: it edits one data item's value in place on
// the character-cell form. The level makes it with itself and frees it with itself.
// The operations the form runtime and the window call are virtual, so that their own
// tests can put a recording editor in its place; nothing else derives from it.
class kk_keyboard_l {
public:
    kk_keyboard_l(kk_z_l* z, kk_z_mt_l* z_mt);
    virtual ~kk_keyboard_l();
    kk_keyboard_l(const kk_keyboard_l&) = delete;
    kk_keyboard_l& operator=(const kk_keyboard_l&) = delete;

    // ---- typing ----
    // Starts editing the item at its place plus the offsets, in the phase; keep 0 puts
    // the caret at the start.
    virtual void keyboard_v(kk_data_l* item, int line, int column, int keep, QString phase);
    // One typed character: 2 taken (typing goes on), 1 the field is full and stays
    // open, 0 the field is complete and closed, -1 refused.
    virtual int key_press_v(QChar c);
    // A whole value typed character by character, up to a refused one or one whose
    // INPUT text failed; mode 1 replaces the text and finishes the field.
    virtual void auto_v(int mode, QString value);
    // Whether a text typed at the caret as one piece stays within the field's cells.
    bool fits_b(QString text);
    // Refuses a text typed as one piece: the field keeps what it held, the message line
    // names the text.
    void refuse_v(QString text);
    // 0 accepted, 1 refused; may change the held character (case, width).
    int check_key_s(kk_zz_l* holder, QChar type, int position, kk_data_l* item);
    // Whether a field of the type code and modifier takes a character below U+0080
    // typed at position (decimals: the field has decimal places); c becomes the
    // character it keeps (a letter in capitals where the field takes no small letters).
    static bool ascii_kept_b(QChar& c, QChar type, QChar modifier, bool decimals, int position);
    // What such a field keeps of an ASCII text typed character by character (a field
    // whose modifier changes or refuses characters before these checks, R or X, aside);
    // false when it refuses a character, or one is no ASCII.
    static bool typed_b(QString typed, QChar type, QChar modifier, QString* kept);
    bool check_length_b();
    QChar get_type_s(int position);
    void key_from_w_v();
    void w_from_key_v();

    // ---- editing keys ----
    // 0 the key finished and closed the field, 1 otherwise.
    virtual int key_down_v(int key, bool shift, bool control);
    bool check_change_type_all_b();

    // ---- caret, display and finishing ----
    void display_v();
    void display_err();
    // 1 shows the caret, 0 draws the cell in the field's own colours.
    virtual void caret_v(int state);
    void caret_v();
    virtual void caret_set_v();
    // The caret's box in window pixels, for the input method's candidate list; an
    // empty rectangle while no field is open or scrolling hides the caret.
    QRect caret_rect_n();
    // The caret as an index into the key buffer, in UTF-16 units (0 before the first
    // character).
    int get_unicode() const { return caret_i; }
    int caret_line() const { return line_i; }
    int caret_column() const { return column_i; }
    int caret_column_end_b() const;
    int caret_column_form() const { return column_i + caret_cell_i; }
    int caret_length() const;
    virtual bool end_position_b() const;
    void key_copy_v(int extra);
    virtual void ctrl_c_v();
    QString set_key_s(QString value, int index, int mode);
    QString get_key_s();
    bool date_time_b(int typed, c_l* list);
    bool fin_check_b(c_l* list);
    void keyboard_ok_v();

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    // The level that owns this editor; set by the level.
    kk_program_l* program_p = nullptr;
    kk_data_l* data_n = nullptr;
    bool sw_insert = false;
    int line_i = 0;
    int column_i = 0;
    int caret_cell_i = 0;
    int caret_i = 0;
    int caret_width_i = 0;
    int select_i = -1;
    int select_cell_i = 0;
    int sw_message = 0;
    c_l* c_key_n = nullptr;
    c_l* c_w_n = nullptr;
    QString types_s;
    QChar surrogate_c = QChar(' ');
    int sw_surrogate = 0;
    // The input method's text being composed: shown at the caret, never stored.
    QString preedit_s;

private:
    // Units and cells of the character that starts at index of the list (a pair is
    // two units and two cells).
    int units_at(c_l* list, int index) const;
    int cells_at(c_l* list, int index) const;
    // Units of the character that ends just before index.
    int units_before(c_l* list, int index) const;
    QString text_of(c_l* list, int from, int to) const;
    bool masked_b() const;
    // The caret's cell as the screen shows it; false when scrolling hides it.
    bool caret_cell_b(int* column, int* line);
    // What the composition shows from the caret on.
    QString preedit_shown_s() const;
    // Text at a cell on a box that covers its cells, as high as a field's box.
    void caret_box_v(QString text, int column, int line, QColor colour, QBrush brush);
    bool date_type_b() const;
    bool stays_open_b() const;
    int refuse_i();
    int forward_finish_i(int key);
    int backward_exit_i();
    bool commit_deletion_b();
    void delete_v(int from, int to);
    void overwrite_v(QChar c, int position);
    bool number_ends_here_b(int position);
    QString clock_s(bool date);
};

#endif
