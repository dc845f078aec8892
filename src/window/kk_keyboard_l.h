#ifndef KK_KEYBOARD_L_H
#define KK_KEYBOARD_L_H

#include <QString>

#include "kk_z_mt_l.h"

class kk_data_l;
class kk_z_l;

// The field editor of one program level. The level makes it with itself and frees it
// with itself. What the form runtime asks of it does nothing here until the window's
// editor answers for real, so that a form runs with no window.
class kk_keyboard_l {
public:
    kk_keyboard_l(kk_z_l* z, kk_z_mt_l* z_mt) : z_p(z), z_mt_p(z_mt) {}
    virtual ~kk_keyboard_l() = default;
    kk_keyboard_l(const kk_keyboard_l&) = delete;
    kk_keyboard_l& operator=(const kk_keyboard_l&) = delete;

    // Starts editing the item at its place plus the offsets, in the phase.
    virtual void keyboard_v(kk_data_l* item, int line, int column, int mode, QString phase) {
        (void)item;
        (void)line;
        (void)column;
        (void)mode;
        (void)phase;
    }
    // Non-zero when the editor refuses the key.
    virtual int key_down_v(int key, bool shift, bool control) {
        (void)key;
        (void)shift;
        (void)control;
        return 0;
    }
    // Shows (1) or hides (0) the caret.
    virtual void caret_v(int on) { (void)on; }
    // Puts a whole value into the field.
    virtual void auto_v(int mode, QString value) {
        (void)mode;
        (void)value;
    }

    // What the window's key routing asks; the window's editor answers for real.
    // 0 when the character completed the field.
    virtual int key_press_v(QChar c) {
        (void)c;
        return 2;
    }
    // True when the caret stands at the end of the field.
    virtual bool end_position_b() { return false; }
    // Redraws the field in the caret's current state.
    virtual void caret_v() {}
    // Redraws the caret and reopens input after a key.
    virtual void caret_set_v() {
        if (z_mt_p && (z_mt_p->sw_keyboard != 0 || z_mt_p->sw_on_keyboard != 0)) {
            z_mt_p->sw_keyboard = 1;
            z_mt_p->sw_on_keyboard = 0;
        }
    }
    // The field text to the clipboard.
    virtual void ctrl_c_v() {}
    // The form line and start column of the field being edited, and the column after it.
    virtual int caret_line() { return 0; }
    virtual int caret_column() { return 0; }
    virtual int caret_column_end_b() { return 0; }
    // Set while the first half of a surrogate pair waits for the second.
    int sw_surrogate = 0;

    // The caret as an index into the key buffer, in UTF-16 units (0 before the first
    // character).
    int get_unicode() const { return caret_i; }

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    int caret_i = 0;
};

#endif
