/*
 * Handles the keys that move the caret, delete text or leave the field. key_down_v returns 1 while
 * the field stays open and 0 once it has been left, either backward without the finishing checks
 * or forward through fin_check_b. Deletions are tried out in the work buffer c_w_n and reach
 * c_key_n only when the remaining text passes its checks, so a refusal costs no text. The caret is
 * held twice, as a unit index in caret_i and as a cell offset in caret_cell_i, and the two must
 * move together.
 */
#include <QtCore/qnamespace.h>

#include "c_l.h"
#include "kk_data_l.h"
#include "kk_keyboard_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

bool name_code_b(QChar code) { return code == QChar('M') || code == QChar('N'); }

bool digit_or_underscore_b(QChar c) { return c.isDigit() || c == QChar('_'); }

}  // namespace

bool kk_keyboard_l::check_change_type_all_b() {
    // With several type letters a deletion shifts characters to places of another type, so each
    // one is checked again; a single letter applies to every place alike.
    if (types_s.length() <= 1)
        return true;
    for (int i = 0; i < c_w_n->v.size(); ++i) {
        kk_zz_l holder;
        holder.char_c = c_w_n->v.at(i);
        if (check_key_s(&holder, get_type_s(i), i, data_n) != 0)
            return false;
        // The check may change the character, for instance its width, so the result is written
        // back.
        c_w_n->v[i] = holder.char_c;
    }
    return true;
}

// The work buffer after a deletion becomes the text when it passes the checks. A
// dropped deletion leaves the status and message as they were, so that a refusal
// inside the re-check cannot end the run at the next finishing key. A statement of
// the INPUT text that failed in the re-check is no refusal: the abort stays, with
// the server's words, for the window to end the run with.
bool kk_keyboard_l::commit_deletion_b() {
    const int status = z_mt_p->status_code;
    const QString error = z_p->error_text;
    // A deletion can break the length rule as well: with length1 5 and length2 2, removing the
    // point from 12.75 leaves 1275, four whole digits where three are allowed.
    if (check_length_b() && check_change_type_all_b()) {
        key_from_w_v();
        display_v();
        return true;
    }
    if (z_mt_p->status_code != z_p->result_codes[4]) {
        z_mt_p->status_code = status;
        z_p->error_text = error;
    }
    // c_key_n has not been touched, so copying it back undoes the deletion.
    w_from_key_v();
    return false;
}

// Removes the units from..to of the text, unless that would put a digit or '_' first
// in a name field.
void kk_keyboard_l::delete_v(int from, int to) {
    w_from_key_v();
    const QVector<QChar>& v = c_w_n->v;
    if (from >= to || from >= v.size())
        return;
    // In such a field the A of A1 cannot be deleted, while a lone A can.
    if (from == 0 && name_code_b(get_type_s(0)) && v.size() > 1 && digit_or_underscore_b(v.at(1)))
        return;
    c_w_n->v.remove(from, qMin(to, v.size()) - from);
    commit_deletion_b();
}

// Leaves the field without checking the text. A date of full length is first put back into
// year-month-day order, the form in which it is stored.
int kk_keyboard_l::backward_exit_i() {
    w_from_key_v();
    if (date_type_b() && z_p->date_order != "Y" && c_key_n->v.size() >= 8) {
        const QVector<QChar>& k = c_key_n->v;
        const int order_d[] = {2, 3, 0, 1};
        const int order_other[] = {0, 1, 2, 3};
        const int* order = z_p->date_order == "D" ? order_d : order_other;
        for (int i = 0; i < 4; ++i) {
            // Reading from c_key_n keeps the source intact while c_w_n is overwritten: 15032024 in
            // order D gives 2024, then 03 and 15. Shorter dates are stored as typed.
            c_w_n->v[i] = k.at(4 + i);
            c_w_n->v[4 + i] = k.at(order[i]);
        }
    }
    keyboard_ok_v();
    return 0;
}

int kk_keyboard_l::forward_finish_i(int key) {
    w_from_key_v();
    // A field that stays open accepts only Enter as its finishing key; any other one is treated
    // like a failed check.
    if (!(stays_open_b() && key != Qt::Key_Enter) && fin_check_b(c_w_n)) {
        keyboard_ok_v();
        return 0;
    }
    // fin_check_b may have rewritten the buffer before refusing, so the typed text is fetched
    // again.
    w_from_key_v();
    z_p->beep_v();
    display_err();
    return 1;
}

int kk_keyboard_l::key_down_v(int key, bool shift, bool control) {
    // No field has been opened yet: every key is ignored.
    if (!data_n)
        return 1;
    if (sw_message == 1) {
        if (program_p)
            program_p->display_msg_v(1);
        sw_message = 0;
    }
    // Only Shift with End, Left or Right carries a selection on. For other keys the field is
    // redrawn, which removes the highlight.
    if (select_i != -1 && !(shift && (key == Qt::Key_End || key == Qt::Key_Left || key == Qt::Key_Right))) {
        display_v();
        select_i = -1;
    }
    const int size = c_key_n->v.size();
    const int width_here = cells_at(c_key_n, caret_i);
    // Without a program the phase is empty, so Home and End just move the caret.
    const QString phase = program_p ? program_p->kind_s : QString();
    switch (key) {
    case Qt::Key_Backspace:
        if (caret_i == 0)
            return 1;
        if (control) {
            const QChar at = caret_i < size ? c_key_n->v.at(caret_i) : QChar(' ');
            // The character at the caret would become the first of the name, so it must not be a
            // digit or underscore. Behind the text a blank stands in for it, and the whole name
            // may go.
            if (name_code_b(get_type_s(caret_i)) && !digit_or_underscore_b(at)) {
                w_from_key_v();
                c_w_n->v.remove(0, qMin(caret_i, size));
                // The caret goes to the start only if the deletion was accepted; otherwise the
                // text before it is still there.
                if (commit_deletion_b())
                    caret_i = caret_cell_i = 0;
            }
            return 1;
        }
        {
            const int units = units_before(c_key_n, caret_i);
            // The index moves first, because the cell offset shrinks by the width of the character
            // the caret now stands on. That same character is then deleted.
            caret_i -= units;
            caret_cell_i -= cells_at(c_key_n, caret_i);
            delete_v(caret_i, caret_i + units_at(c_key_n, caret_i));
        }
        return 1;
    case Qt::Key_Delete:
        // Zero width means the caret is behind the text, with nothing to delete.
        if (width_here == 0)
            return 1;
        delete_v(caret_i, control ? size : caret_i + units_at(c_key_n, caret_i));
        return 1;
    case Qt::Key_Left:
        if (caret_i == 0)
            return backward_exit_i();
        caret_i -= units_before(c_key_n, caret_i);
        caret_cell_i -= cells_at(c_key_n, caret_i);
        if (shift)
            key_copy_v(0);
        return 1;
    case Qt::Key_Right:
        // The caret moves only while its next cell lies inside the field. In a field of length 5,
        // a one-cell character at cell 4 gives 5, so the key finishes the field instead.
        if (width_here != 0 && caret_cell_i + width_here < data_n->length0) {
            if (shift && select_i == -1) {
                select_i = caret_i;
                select_cell_i = caret_cell_i;
            }
            caret_i += units_at(c_key_n, caret_i);
            caret_cell_i += width_here;
            if (shift)
                key_copy_v(0);
            return 1;
        }
        if (shift)
            return 1;
        return forward_finish_i(key);
    case Qt::Key_Home:
        if (phase == "START")
            return forward_finish_i(key);
        if (size > 0 && caret_i > 0)
            caret_i = caret_cell_i = 0;
        return 1;
    case Qt::Key_End: {
        if (phase == "START")
            return forward_finish_i(key);
        if (size == 0)
            return 1;
        // The selection's start must be noted before the caret jumps.
        if (shift && select_i == -1) {
            select_i = caret_i;
            select_cell_i = caret_cell_i;
        }
        // Stepping back by a whole character keeps the caret off the second half of a surrogate
        // pair.
        const int last = size - units_before(c_key_n, size);
        caret_i = last;
        caret_cell_i = z_p->form_length(text_of(c_key_n, 0, last));
        const int last_cells = cells_at(c_key_n, last);
        // The caret goes behind the last character if a cell is left there: ABC in a field of
        // length 10 puts it at 3. In a full field it rests on the last character.
        if (caret_cell_i + last_cells < data_n->length0) {
            caret_i = size;
            caret_cell_i += last_cells;
        }
        if (shift)
            key_copy_v(1);
        return 1;
    }
    case Qt::Key_Insert:
        sw_insert = !sw_insert;
        return 1;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return 1;
    case Qt::Key_Up:
    case Qt::Key_Escape:
        return backward_exit_i();
    case Qt::Key_Tab:
        if (shift)
            return backward_exit_i();
        return forward_finish_i(key);
    // Enter arrives here too, as does every key without a case of its own, and each tries to
    // finish the field.
    default:
        return forward_finish_i(key);
    }
}
