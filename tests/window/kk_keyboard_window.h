#ifndef KK_KEYBOARD_WINDOW_H
#define KK_KEYBOARD_WINDOW_H

#include <QString>
#include <QtCore/qnamespace.h>

#include "../program/kk_program_window.h"
#include "c_l.h"
#include "kk_keyboard_l.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"

// One field of a real program level with no window, opened in the field editor: the
// item is the level's current DATA item at line 3, column 5.
struct kk_keyboard_window : kk_program_window {
    kk_keyboard_window(QString type, int length0, int length1, int length2, QChar modifier = QChar(' '),
                       QString value = QString(), QString phase = "DATA") {
        p = top();
        k = p->keyboard_n;
        item = add(p->da_data_n, "KB_FIELD", value, type);
        item->line = 3;
        item->column = 5;
        item->length0 = length0;
        item->length1 = length1;
        item->length2 = length2;
        item->type2_c = modifier;
        p->current_list_n = p->da_data_n;
        p->data_index_i = z->count_da_i(p->da_data_n) - 1;
        p->kind_s = phase;
        p->current_item_n = item;
    }
    // Opens the field (the level's state machine does this before the first key).
    void open() { k->keyboard_v(item, 0, 0, 0, p->kind_s); }
    // Loads text with the caret at index, as if typed up to there.
    void load(QString text, int index) { k->set_key_s(text, index, 0); }
    // Types each character; the result of the last one, or the first that is not 2.
    int type(QString text) {
        int result = 2;
        for (QChar c : text) {
            result = k->key_press_v(c);
            if (result != 2)
                break;
        }
        return result;
    }
    int key(int code, bool shift = false, bool control = false) { return k->key_down_v(code, shift, control); }
    QString buffer() const {
        QString text;
        for (QChar c : k->c_key_n->v)
            text.append(c);
        return text;
    }
    // The message line's text.
    QString message() const { return p->message_item->value_s; }
    // The field as painted.
    QString painted() {
        kk_paint_l* painted_item = p->paint_list_n->find_n(item->line, item->column);
        return painted_item ? painted_item->text_s : QString("(none)");
    }

    kk_program_l* p = nullptr;
    kk_keyboard_l* k = nullptr;
    kk_data_l* item = nullptr;
};

#endif
