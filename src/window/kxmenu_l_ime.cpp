// The input method: on for the fields that take Japanese, its candidate list at the
// caret, its committed text typed into the field one character at a time.

#include "kxmenu_l.h"

#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QVariant>

#include "c_l.h"
#include "kk_keyboard_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"

void kxmenu_l::input_method_v(bool on) {
    if (testAttribute(Qt::WA_InputMethodEnabled) == on)
        return;
    setAttribute(Qt::WA_InputMethodEnabled, on);
    if (kk_program_l* program = program_n())
        program->keyboard_n->preedit_s.clear();
    if (QInputMethod* method = QGuiApplication::inputMethod()) {
        if (!on)
            method->reset();
        method->update(Qt::ImEnabled | Qt::ImCursorRectangle);
    }
}

QVariant kxmenu_l::inputMethodQuery(Qt::InputMethodQuery query) const {
    kk_program_l* program = program_n();
    kk_keyboard_l* editor = program ? program->keyboard_n : nullptr;
    switch (query) {
    case Qt::ImEnabled:
        return testAttribute(Qt::WA_InputMethodEnabled);
    case Qt::ImCursorRectangle:
        return editor ? editor->caret_rect_n() : QRect();
    case Qt::ImFont:
        return z_n->main_font;
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return editor ? editor->caret_i : 0;
    case Qt::ImSurroundingText:
        return editor ? z_n->to_ca_s(editor->c_key_n) : QString();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhNone);
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void kxmenu_l::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
    kk_program_l* program = program_n();
    if (!program)
        return;
    program->keyboard_n->preedit_s = event->preeditString();
    // Each committed character takes the road of a typed key: the same checks, the
    // same refusals, and a full field moves on to the next one.
    for (const QChar c : event->commitString()) {
        QKeyEvent key(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        keyPressEvent(&key);
    }
    repaint_v();
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->update(Qt::ImCursorRectangle);
}
