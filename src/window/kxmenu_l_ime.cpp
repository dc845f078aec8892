// The input method: on for the fields that take Japanese, its candidate list at the
// caret, its committed text typed into the field as one piece that fits or is refused.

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
#include "kk_z_mt_l.h"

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
    QString commit = event->commitString();
    // What the input method still held when input left its field is in that field
    // already; its reset delivers it (or only the end of its composition) in the first
    // event after it, typed there it would land in the next field. A later commit is
    // the user's own, even where it repeats part of that text.
    if (!commit.isEmpty() && committed_composition_s.contains(commit))
        commit.clear();
    committed_composition_s.clear();
    // The committed text first, then the composition that follows it: typed with a
    // composition pending, the commit would end that composition too.
    program->keyboard_n->preedit_s.clear();
    type_text_v(commit);
    if (kk_program_l* now = program_n())
        now->keyboard_n->preedit_s = event->preeditString();
    repaint_v();
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->update(Qt::ImCursorRectangle);
}

bool kxmenu_l::type_text_v(QString text) {
    // The text is one piece for the field it was made in: when it would run past the
    // field's end, none of it is typed, so none of it goes on into the next field.
    kk_program_l* program = program_n();
    if (program && !text.isEmpty() && z_mt_n->sw_keyboard != 0 && !busy_b() && !program->keyboard_n->fits_b(text)) {
        z_mt_n->sw_keyboard = 2;
        program->keyboard_n->caret_v(0);
        program->keyboard_n->refuse_v(text);
        caret_set_v();
        return false;
    }
    // Each character takes the road of a typed key: the same checks, the same refusals,
    // and the last one, filling the field, moves on to the next one. A character whose
    // run ended in the error ending (a statement of the field's INPUT text failed) is
    // the last one typed: the rest belongs to no field, least of all to the menu that
    // has the window back after a job.
    const int endings = error_endings_i;
    for (const QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        keyPressEvent(&key);
        if (error_endings_i != endings)
            break;
    }
    return true;
}

void kxmenu_l::commit_composition_v() {
    kk_program_l* program = program_n();
    if (!program || program->keyboard_n->preedit_s.isEmpty() || z_mt_n->sw_keyboard == 0 || busy_b())
        return;
    const QString text = program->keyboard_n->preedit_s;
    program->keyboard_n->preedit_s.clear();
    committed_composition_s = text;
    // The input method forgets the composition first, so that it neither goes on with
    // it in the next field nor commits it there.
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->reset();
    if (!type_text_v(text))
        refused_composition_s = text;
    repaint_v();
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->update(Qt::ImCursorRectangle);
}

// The key or click that refused the composition goes on to move the input, and the
// step that moves it starts by clearing the message line: without its words again the
// person would not know that what they typed was not taken. The next key in the field
// the input moved to clears them, as it clears any refusal.
void kxmenu_l::refused_composition_again_v() {
    const QString text = refused_composition_s;
    refused_composition_s.clear();
    kk_program_l* program = program_n();
    if (text.isEmpty() || !program)
        return;
    z_n->error_text = text + " *(input)*";
    program->keyboard_n->display_err();
}
