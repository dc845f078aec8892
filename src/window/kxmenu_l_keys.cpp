// Key routing: the keyboard gate, the key map, typed characters, paste, injected keys,
// the caret step and keeping the edited field on screen.

#include "kxmenu_l.h"

#include <QEventLoop>
#include <QException>
#include <QKeyEvent>
#include <QTimer>

#include "kk_keyboard_l.h"
#include "kk_listbox_l.h"
#include "kk_program_l.h"
#include "kk_scroll_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

// The selection list hands on every key pressed while it has the focus.
void kxmenu_l::key_event_v(QKeyEvent* event) { keyPressEvent(event); }

void kxmenu_l::set_focus_v() { setFocus(); }

void kxmenu_l::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    // A key that reaches the form while a composition is pending ends it: the
    // composition goes into its own field before the key can move the editor. A
    // modifier alone ends nothing.
    if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta) {
        // Cleared before the commit, which may set it anew for this same key.
        refused_composition_s.clear();
        commit_composition_v();
    }
    // A key while input is closed, or while a run or section is at work, is dropped:
    // it must never be fed into a running loop.
    if (z_mt_n->sw_keyboard == 0 || busy_b()) {
        z_n->beep_v();
        return;
    }
    // 2 marks a key at work and holds back key_down_single_v, which waits for 1. Each way out
    // below therefore goes through caret_set_v.
    z_mt_n->sw_keyboard = 2;
    // Fetched after the commit, because the text typed there may have run the program and changed
    // the current level.
    kk_program_l* program = program_n();
    if (program)
        program->keyboard_n->caret_v(0);
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt) {
        // Input opens again, so that the timers do not wait for the next key.
        caret_set_v();
        return;
    }
    // Qt has separate codes for the two Enter keys and for Shift+Tab. They are joined here so that
    // key_down_v needs one case for each; Shift is still known from the modifiers.
    if (key == Qt::Key_Return)
        key = Qt::Key_Enter;
    else if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    sw_ctrl = modifiers & Qt::ControlModifier;
    sw_shift = modifiers & Qt::ShiftModifier;
    sw_alt = modifiers & Qt::AltModifier;
    if (sw_ctrl) {
        // Qt's special keys start at 0x01000000, so a code below that is a character, with letters
        // in upper case.
        const QString letter = key < 0x01000000 ? QString(QChar(key)) : QString();
        bool done = true;
        if (letter == "V")
            paste_v();
        else if (letter == "A")
            copy_v();
        else if (letter == "P")
            print_v();
        else if (letter == "C" && program)
            program->keyboard_n->ctrl_c_v();
        else
            done = false;
        if (done) {
            caret_set_v();
            return;
        }
    }
    // Typed text keeps its case: the field's own rules decide upper or lower case.
    const QString text = event->text();
    // For a typed "a" the key code is that of "A"; key_text carries the "a" to key_down_v. It is
    // emptied after the call, so that a key made by the window falls back on its code.
    if (!sw_ctrl && key < 0x01000000 && text.size() == 1 && text.at(0).isPrint())
        key_text = text.at(0);
    else
        key_text = QChar();
    key_down_v(key, sw_shift, sw_ctrl, sw_alt);
    key_text = QChar();
    caret_set_v();
}

void kxmenu_l::key_down_v(int key, bool shift, bool ctrl, bool alt) {
    kk_program_l* program = program_n();
    const QString phase = program ? program->kind_s : QString();
    kk_listbox_l* list = z_mt_n->listbox_n;
    const bool list_active = list && list->sw != 0;

    // The editor gets the key first. Its result 0 passes the key to the run loop, and the field
    // then in use is scrolled into view. Otherwise the key ends with the editor, except Up, which
    // goes on to the run loop as well.
    auto editor_route = [&](int k) {
        if (!program)
            return;
        // Taken before the editor runs, because input_failed_b looks for a change to abort, not
        // for an abort that was there already.
        const int status = z_mt_n->status_code;
        if (program->keyboard_n->key_down_v(k, shift, ctrl) == 0) {
            main_v(k, shift, 1);
            keyboard_scroll_v();
            return;
        }
        // A deletion checks the characters left again, INPUT text and all.
        if (input_failed_b(status))
            return;
        if (list_active)
            list->position_b();
        if (k == Qt::Key_Up) {
            main_v(k, shift, 1);
            keyboard_scroll_v();
        }
    };
    // An open selection list sees the key before the editor; when its key_down_b returns false the
    // key goes no further.
    auto list_route = [&](int k) {
        if (list_active && !list->key_down_b(k))
            return;
        editor_route(k);
    };
    // Scrolling down or up can end in the abort status, as with the vertical scroll bar, and the
    // run is then finished here.
    auto scroll_abort_v = [&]() {
        if (z_mt_n->status_code == z_n->result_codes[4])
            fin_v();
    };

    switch (key) {
    case Qt::Key_Enter:
        list_route(key);
        return;
    case Qt::Key_Escape:
        // Escape counts where the program allows it, in JUDGE, or in the DATA phase of an INPUT
        // program; elsewhere it beeps.
        if (program && (program->sw_esc || phase == "JUDGE" || (phase == "DATA" && program->program_kind_s == "INPUT")))
            editor_route(key);
        else
            z_n->beep_v();
        return;
    case Qt::Key_Tab:
        if (shift || phase == "START")
            editor_route(key);
        else
            list_route(key);
        return;
    case Qt::Key_Up:
        if (ctrl)
            form_move_v(0, -1, shift);
        else
            editor_route(key);
        return;
    case Qt::Key_Down:
        if (ctrl)
            form_move_v(0, 1, shift);
        else if (phase == "START")
            editor_route(key);
        else
            list_route(key);
        return;
    // Code 0 needs its own case: in the default branch it would be typed into the field as a null
    // character.
    case 0:
    case Qt::Key_Backspace:
    case Qt::Key_Home:
    case Qt::Key_End:
        editor_route(key);
        return;
    case Qt::Key_Left:
        if (ctrl)
            form_move_v(-1, 0, shift);
        else
            editor_route(key);
        return;
    case Qt::Key_Right:
        // At the end of the field Right acts as Tab, so the cursor runs on into the next step.
        if (ctrl)
            form_move_v(1, 0, shift);
        else if (program && phase != "START" && !shift && program->keyboard_n->end_position_b())
            list_route(Qt::Key_Tab);
        else
            editor_route(key);
        return;
    case Qt::Key_Insert:
        if (shift)
            paste_v();
        else
            editor_route(key);
        return;
    case Qt::Key_Delete:
        editor_route(shift ? Qt::Key_Backspace : key);
        return;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        list_route(key);
        return;
    case Qt::Key_F1:
        help_v();
        return;
    case Qt::Key_F2:
        menu_v();
        return;
    case Qt::Key_F3:
        prog_v();
        return;
    case Qt::Key_F4:
        // Alt+F4 is the usual key for closing a window and must not start a job as well.
        if (!alt)
            job_v();
        return;
    case Qt::Key_F5:
        if (program) {
            if (shift)
                program->scroll_y_line_up_v(2);
            else
                program->scroll_y_page_up_v(2);
        }
        scroll_abort_v();
        return;
    case Qt::Key_F6:
        if (program) {
            if (shift)
                program->scroll_y_line_down_v(2);
            else
                program->scroll_y_page_down_v(2);
        }
        scroll_abort_v();
        return;
    case Qt::Key_F7:
        if (program) {
            if (shift)
                program->scroll_x_line_up_v();
            else
                program->scroll_x_page_up_v();
        }
        return;
    case Qt::Key_F8:
        if (program) {
            if (shift)
                program->scroll_x_line_down_v();
            else
                program->scroll_x_page_down_v();
        }
        return;
    default:
        break;
    }
    // Special keys without a case above end here unused, among them Meta, which keyPressEvent lets
    // through.
    if (key < 0x01000000)
        key_press_v(key_text.isNull() ? QChar(key) : key_text);
}

void kxmenu_l::key_press_v(QChar c) {
    const ushort code = c.unicode();
    // Control characters are keys, not text; the ones with a meaning have their cases in
    // key_down_v.
    if (code == 13 || code == 9 || code == 8 || code == 27 || code == 127 || code == 10)
        return;
    kk_program_l* program = program_n();
    if (!program)
        return;
    const int status = z_mt_n->status_code;
    const int result = program->keyboard_n->key_press_v(c);
    if (program->keyboard_n->sw_surrogate == 1 || input_failed_b(status))
        return;
    kk_listbox_l* list = z_mt_n->listbox_n;
    // The list follows the typed text. When it finds no place for it and the character closed the
    // input, the caret returns to the field instead of the run moving on.
    if (list && list->sw != 0 && !list->position_b() && z_mt_n->sw_keyboard == 0) {
        z_mt_n->sw_on_keyboard = 1;
        program->keyboard_n->caret_v();
        return;
    }
    // Result 0 means that the field is done, so the run takes its next step without a further key.
    if (result == 0)
        key_press_v();
}

// The step after a finished field: START gets key 0, SET gets Tab once data_index_i is not 0 and
// key 0 before that, and other phases get Tab.
void kxmenu_l::key_press_v() {
    kk_program_l* program = program_n();
    const QString phase = program ? program->kind_s : QString();
    if (phase == "START")
        main_v(0, false, 1);
    else if (phase == "SET")
        main_v(program->data_index_i != 0 ? Qt::Key_Tab : 0, false, 1);
    else
        main_v(Qt::Key_Tab, false, 1);
}

void kxmenu_l::paste_v() {
    if (z_mt_n->sw_keyboard == 0) {
        key_press_v();
        return;
    }
    kk_program_l* program = program_n();
    if (!program)
        return;
    const int status = z_mt_n->status_code;
    if (!z_n->get_clipboard_s().isEmpty())
        program->keyboard_n->auto_v(0, z_n->get_clipboard_s());
    // Input closed by the paste itself means that the text finished the field, so the run moves on
    // as after typing.
    if (!input_failed_b(status) && z_mt_n->sw_keyboard == 0)
        key_press_v();
}

void kxmenu_l::key_down_single_v(int key, bool shift, bool ctrl, bool alt) {
    while (sw_key_busy || z_mt_n->sw_keyboard != 1) {
        // Ten waits of at most one second. The count lives in the shared context, so a call nested
        // in a wait uses up the same ten.
        if (z_n->key_wait_count > 9)
            break;
        ++z_n->key_wait_count;
        // One second at most; the wait ends as soon as input opens.
        QEventLoop wait;
        QTimer bound;
        bound.setSingleShot(true);
        connect(&bound, &QTimer::timeout, &wait, &QEventLoop::quit);
        QTimer look;
        connect(&look, &QTimer::timeout, &wait, [&]() {
            if (!sw_key_busy && z_mt_n->sw_keyboard == 1)
                wait.quit();
        });
        bound.start(1000);
        // Looks every 10 milliseconds, so the key goes on soon after input opens; the event loop
        // keeps the window alive meanwhile.
        look.start(10);
        wait.exec();
    }
    z_n->key_wait_count = 0;
    // A key the window makes (a click on a field, a time-out) moves the editor as a
    // typed key does.
    commit_composition_v();
    // Still busy after the last wait: the key is dropped, never fed into a running loop.
    if (busy_b())
        return;
    // Makes a second key made by the window during this one wait in the loop above.
    sw_key_busy = true;
    key_down_v(key, shift, ctrl, alt);
    sw_key_busy = false;
}

void kxmenu_l::caret_set_v() {
    kk_program_l* program = program_n();
    if (!program)
        return;
    // Qt does not support exceptions passing through its event handlers, and keyPressEvent ends
    // with this call.
    try {
        program->keyboard_n->caret_set_v();
    } catch (const QException&) {
    }
}

void kxmenu_l::keyboard_scroll_v() {
    kk_program_l* program = program_n();
    if (!program || (program->kind_s != "START" && program->kind_s != "DATA"))
        return;
    kk_keyboard_l* editor = program->keyboard_n;
    bool changed = false;
    if (program->sw_y_scroll == 1) {
        const int line = editor->caret_line();
        int upper = line - program->y_fixed_line_i;
        if (upper < 0)
            upper = 0;
        const int lower = line - program->form_high_i;
        int offset = program->y_offset_i;
        if (offset > upper)
            offset = upper;
        else if (offset < lower)
            offset = lower;
        if (offset != program->y_offset_i) {
            program->y_offset_i = offset;
            program->y_position_i = offset + 1;
            // set_value_v marks the change as the runtime's own, so the bar does not scroll the
            // program a second time.
            scroll_y_n->set_value_v(offset);
            changed = true;
        }
    }
    if (program->sw_x_scroll == 1) {
        const int left = editor->caret_column() - 1;
        int offset = program->x_offset_i;
        if (offset > left) {
            offset = left;
        } else {
            // A field ending at column 100 in a form 80 wide needs an offset of at least 100 - 1 -
            // 80 = 19.
            const int right = editor->caret_column_end_b() - 1 - program->form_width_i;
            if (offset < right)
                offset = right;
        }
        // In START a needed sideways move goes back to the form's left edge instead of to the
        // computed offset.
        if (offset != program->x_offset_i && program->kind_s == "START")
            offset = 0;
        if (offset != program->x_offset_i) {
            program->x_offset_i = offset;
            scroll_x_n->set_value_v(offset);
            changed = true;
        }
    }
    if (changed)
        repaint();
}
