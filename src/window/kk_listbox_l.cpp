/*
 * Builds the choices for the current item and applies the one taken. listbox() expands the option
 * text into the flat values_n and fills and sizes list_n from it, or keeps an expression in
 * check_text_s; columns_i then decides whether key_down_b() moves through entries or runs
 * check_b(). A chosen row goes through set_b(), which writes it into the field by the field_
 * methods and may pass the key on to the form. listbox() has to run again for each new item:
 * clear_v() empties the window but leaves values_n and columns_i standing.
 */
#include "kk_listbox_l.h"

#include <QRegularExpression>
#include <algorithm>

#include "kk_data_l.h"
#include "kk_keyboard_l.h"
#include "kk_listbox2_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"
#include "s_l.h"

kk_listbox_l::kk_listbox_l(kk_z_l* z, kk_z_mt_l* z_mt)
    : z_p(z), z_mt_p(z_mt), values_n(new s_l), list_n(new kk_listbox2_l(z, z_mt)) {}

kk_listbox_l::~kk_listbox_l() {
    // The list window has no parent widget, so nothing else frees it.
    delete list_n;
    delete values_n;
}

// Looked up at each call, as the current program level changes while this object stays; null
// without a level.
kk_program_l* kk_listbox_l::program_n() { return z_mt_p ? z_mt_p->kk_program_n : nullptr; }

kk_data_l* kk_listbox_l::item_n() {
    kk_program_l* p = program_n();
    return p ? p->current_item_n : nullptr;
}

// Whole rows only: five values in two columns make two rows. The test also keeps the 0 and -1
// states of columns_i out of the division.
int kk_listbox_l::entry_rows_i() {
    return columns_i > 0 ? z_p->count_s_i(values_n) / columns_i : 0;
}

// With two columns, row 2 column 1 is value 5. Only the column is checked here, so the row must
// come from within entry_rows_i().
QString kk_listbox_l::value_s(int row, int column) {
    return column < columns_i ? z_p->at_s(values_n, row * columns_i + column) : QString();
}

QString kk_listbox_l::field_text_s() {
    kk_program_l* p = program_n();
    if (!p || !p->keyboard_n)
        return QString();
    QString text = p->keyboard_n->get_key_s();
    text.remove(QRegularExpression(" +$"));
    return text;
}

void kk_listbox_l::field_put_v(QString value) {
    kk_program_l* p = program_n();
    if (p && p->keyboard_n)
        p->keyboard_n->auto_v(1, value);
}

void kk_listbox_l::field_caret_v() {
    kk_program_l* p = program_n();
    if (p && p->keyboard_n)
        p->keyboard_n->caret_set_v();
}

int kk_listbox_l::listbox(int line, int column, int key) {
    (void)line;
    (void)column;
    // Goes first, since it needs the old sw to know whether a window is still to be hidden.
    clear_v();
    z_p->clear_s_v(values_n);
    comment_s.clear();
    check_text_s.clear();
    columns_i = index_i = -1;
    column_width_i[0] = column_width_i[1] = 0;
    kk_data_l* item = item_n();
    kk_program_l* p = program_n();
    if (!item || !p)
        return 1;
    z_p->error_location = "[" + item->name_s + "]";
    z_p->error_detail = "CHECK2=" + item->check2_s;
    // Values gathered before the failure are dropped, and columns_i at -1 keeps key_down_b() from
    // treating them as a list.
    const auto failed = [this]() {
        z_p->clear_s_v(values_n);
        columns_i = -1;
        return 9;
    };

    kk_zz_l holder;
    if (!z_mt_p->edit_b(&holder, item->check2_s))
        return failed();
    QString text = holder.word_s;
    // A START level stays in this branch even with an empty text: it gets a list without rows and
    // never falls back to CHECK=.
    if (!text.isEmpty() || p->kind_s == "START") {
        columns_i = 2;
        if (text.trimmed().startsWith("SELECT ", Qt::CaseInsensitive)) {
            if (!z_mt_p->sql_n || z_mt_p->sql_n->sql_usr3(values_n, text, z_p->default_owner) != 0)
                return failed();
            // A SELECT that found nothing still gives one row of blanks, one per column, so the
            // list has an entry with an empty code.
            const int count = z_p->sql_counts[kk_z_l::columns];
            if (z_p->sql_counts[kk_z_l::rows_fetched] == 0)
                for (int i = 0; i < count; ++i)
                    z_p->add_s(values_n, "");
            if (count < 1 || count > 2) {
                z_p->error_text = "select column count(1 or 2)";
                return failed();
            }
            columns_i = count;
        } else if (!text.isEmpty()) {
            // "1,Yes,2" becomes the rows 1/Yes and 2/blank once the missing comment is added.
            for (const QString& part : text.split(QChar(',')))
                z_p->add_s(values_n, part.trimmed());
            // A last code without its comment gets an empty one.
            if (z_p->count_s_i(values_n) % 2 != 0)
                z_p->add_s(values_n, "");
        }
    } else {
        z_p->error_detail = "CHECK=" + item->check_s;
        kk_zz_l check;
        if (!z_mt_p->edit_b(&check, item->check_s))
            return failed();
        text = check.word_s;
        if (text.isEmpty())
            return 1;
        // One parenthesis anywhere makes the whole text an expression. The added "}" is the end
        // mark that check_b() stops at: "A,(1,5)" is kept as "A,(1,5)}".
        if (text.contains(QChar('('))) {
            check_text_s = text + "}";
            sw = 1;
            columns_i = 0;
            return 1;
        }
        columns_i = 1;
        for (const QString& part : text.split(QChar(',')))
            z_p->add_s(values_n, part.trimmed());
    }

    // Showing.
    z_mt_p->sw_listbox = 1;
    const int rows = entry_rows_i();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns_i; ++c)
            column_width_i[c] = std::max(column_width_i[c], z_p->form_length(value_s(r, c)));
        // With duplicate codes the last one wins here, whereas set_b() and position_b() take the
        // first.
        if (value_s(r, 0) == item->value_s)
            index_i = r;
    }
    // The extra cell is for the "=" between code and comment: widths 3 and 10 give 14, widths 2
    // and 5 give 8 and are raised to 12.
    width_cells_i = std::min(std::max(column_width_i[0] + column_width_i[1] + 1, 12), z_p->min_columns);
    const int cell_w = z_p->cell_size[0];
    const int cell_h = z_p->cell_size[1];
    width_px_i = (width_cells_i + 1) * cell_w;
    // An empty first code, as from a SELECT without rows, gets the smallest window. Lists of 3 to
    // 21 rows are shown whole; 30 rows show 22 and scroll, with two more cells for the bar.
    if (z_p->count_s_i(values_n) == 0 || value_s(0, 0).isEmpty() || rows <= 2) {
        rows_i = 3;
    } else if (rows > 21) {
        rows_i = 22;
        width_px_i += 2 * cell_w;
    } else {
        rows_i = rows;
    }
    line_px_i = cell_h;
    height_px_i = rows_i * cell_h + 1;
    // Computed after the bar's cells are added, so the right edge stays in place with or without a
    // bar.
    x_i = z_p->min_columns * cell_w - width_px_i;

    for (int r = 0; r < rows; ++r) {
        const QString code = value_s(r, 0);
        // Padded by cells, not characters, so that the "=" signs line up when glyphs take more
        // than one cell.
        QString text_line = code + QString(std::max(0, column_width_i[0] - z_p->form_length(code)), QChar(' '));
        if (columns_i == 2 && !value_s(r, 1).isEmpty())
            text_line += "=" + value_s(r, 1);
        list_n->addItem(text_line);
    }
    const QPoint at = z_mt_p->window_point + QPoint(x_i, line_px_i);
    list_n->setFont(z_p->main_font);
    list_n->setWindowTitle(item->title_s);
    list_n->resize(width_px_i, height_px_i);
    list_n->move(at);
    sw = 2;
    // For Key_Down the list is complete but stays hidden until show_v() is called.
    if (key != Qt::Key_Down) {
        show_v();
        if (index_i >= 0)
            list_n->setCurrentRow(index_i);
        list_n->resize(width_px_i, height_px_i);
        list_n->move(at);
    }
    focus_v();
    return 0;
}

void kk_listbox_l::clear_v() {
    if (sw == 2) {
        hide_v();
        z_p->mouse_mode = 2;
    }
    sw = 0;
    // Starting again from 0 lets the list hand back a focus it gains while it is next being shown.
    list_n->focus_count_i = 0;
    list_n->clear();
}

bool kk_listbox_l::key_down_b(int key) {
    // Comes before the test of columns_i, so Escape reaches the form even when there is no list.
    if (key == Qt::Key_Escape) {
        if (z_mt_p->window_n)
            z_mt_p->window_n->main_v(Qt::Key_Escape, false, 1);
        return true;
    }
    if (columns_i < 0)
        return false;
    if (columns_i == 0) {
        // Only what this check finds is its reason; a text left from before stays.
        const QString kept = z_p->error_text;
        // refused_b() writes its own message only into an empty error_text, so an older text would
        // pass for this check's reason.
        z_p->error_text.clear();
        if (!check_b())
            return refused_b();
        z_p->error_text = kept;
        return true;
    }
    const int rows = entry_rows_i();
    if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
        if (rows == 0)
            return true;
        // Wraps at both ends. From -1, with nothing matched, PageDown goes to row 0 and PageUp to
        // the last row.
        if (key == Qt::Key_PageDown)
            index_i = index_i + 1 >= rows ? 0 : index_i + 1;
        else
            index_i = index_i - 1 < 0 ? rows - 1 : index_i - 1;
        // A blank code only moves index_i; the field and the highlighted row stay as they are.
        if (value_s(index_i, 0).isEmpty())
            return true;
        list_n->setCurrentRow(index_i);
        return set_b(0);
    }
    if (key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Down) {
        // Nothing to choose: a list with no entries (the record choice of an input form
        // has no CHECK2= text), or an empty field that names no entry (the JUDGE field,
        // whose empty value confirms). The field editor finishes the field; otherwise
        // the key would be lost and the form could never leave the field.
        bool named = false;
        // An entry with an empty code can be named by an empty field, so such a list still goes to
        // set_b().
        for (int r = 0; r < rows && !named; ++r)
            named = value_s(r, 0).isEmpty();
        if (rows == 0 || (list_n->currentRow() < 0 && !named && field_text_s().isEmpty()))
            return true;
        return set_b(key);
    }
    // Every other key takes the first entry. Without rows set_b() finds nothing and returns false.
    list_n->setCurrentRow(0);
    return set_b(0);
}

bool kk_listbox_l::set_b(int key) {
    kk_data_l* item = item_n();
    if (!item)
        return false;
    const int rows = entry_rows_i();
    int row = list_n->currentRow();
    // Without a highlighted row the field's own text picks the entry; if no code equals it, the
    // field is left untouched.
    if (row < 0 || row >= rows) {
        row = -1;
        const QString text = field_text_s();
        for (int r = 0; r < rows && row < 0; ++r)
            if (value_s(r, 0) == text)
                row = r;
        if (row < 0)
            return false;
    }
    comment_s = columns_i == 2 ? value_s(row, 1) : QString();
    // A record's confirmation offers its operation code and after it the entry that
    // stops the step, wider than the one-cell field: taken, it stops the step as Escape
    // does there. A code that a page key put into the field goes first, so that none
    // stays on the screen.
    if (key == Qt::Key_Enter && row > 0 && program_n()->kind_s == "JUDGE") {
        field_put_v(QString());
        if (z_mt_p->window_n)
            z_mt_p->window_n->main_v(Qt::Key_Escape, false, 1);
        return false;
    }
    const QString value = value_s(row, 0);
    if (value.length() > item->length0)
        return false;
    const QString type = item->type1_s;
    // A positive length2 is a minimum: at 4 the code "12" is refused, unless the type is one of
    // the three exempt ones.
    if (item->length2 > 0 && value.length() < item->length2 && type != "+" && type != "-" && type != "F")
        return false;
    field_put_v(value);
    if (key != Qt::Key_Enter)
        z_mt_p->sw_on_keyboard = 1;
    // Reading the field back shows whether the editor took the whole value; if not, the form must
    // not run on it.
    if (field_text_s() != value)
        return false;
    // These keys only fill the field. For others the form runs here, and false keeps the editor
    // from handling the same key again.
    if (key == 0 || key == Qt::Key_Down)
        return true;
    if (z_mt_p->window_n)
        z_mt_p->window_n->main_v(key, false, 1);
    return false;
}

// An expression is tested without showing a message. With entries, a text that matches none leaves
// the highlighted row where it was.
bool kk_listbox_l::position_b() {
    comment_s.clear();
    if (sw == 1)
        return check_b();
    const QString text = field_text_s();
    const int rows = entry_rows_i();
    for (int r = 0; r < rows; ++r) {
        if (value_s(r, 0) != text)
            continue;
        index_i = r;
        list_n->setCurrentRow(r);
        comment_s = columns_i == 2 ? value_s(r, 1) : QString();
        return true;
    }
    return false;
}

// The text left here is what refused_b() shows in place of its general message.
bool kk_listbox_l::refuse_b(QString text) {
    z_p->error_text = text;
    return false;
}

// The field stays open on a value the check expression refuses; the message line says
// so in red until the next key, as it does for a character the type refuses, so that
// the person knows why Enter does nothing.
bool kk_listbox_l::refused_b() {
    // Cuts the "}" end mark off: value 7 against "(1,5)" reads "7" not in((1,5)).
    if (z_p->error_text.isEmpty())
        z_p->error_text = "\"" + field_text_s() + "\" not in(" + check_text_s.chopped(1) + ")";
    if (kk_program_l* p = program_n(); p && p->keyboard_n)
        p->keyboard_n->display_err();
    return false;
}

// Tries the terms from left to right and accepts at the first match. For "A,(1,5)}" the word "A"
// is compared first; the next word is empty and ends at "(", so 1 and 5 are read as bounds, and
// both comparisons must return 0. A 9 from compare() ends the check as a refusal.
bool kk_listbox_l::check_b() {
    kk_data_l* item = item_n();
    if (!item)
        return false;
    const QString text = field_text_s();
    const QChar kind = item->type1_s.isEmpty() ? QChar(' ') : item->type1_s.at(0);
    check_position_i = 0;
    kk_zz_l cursor;
    for (;;) {
        kk_zz_l word;
        if (!check_word_b(&word, "(,}"))
            return false;
        if (check_delimiter_c != QChar('(')) {
            const int r = z_p->compare(&cursor, text, kind, 0, 1, 0, word.word_s);
            if (r == 0)
                return true;
            if (r == 9 || check_delimiter_c == QChar('}'))
                return false;
            continue;
        }
        // A word directly before a parenthesis, as in "X(1,5)", is an error in the expression.
        if (!word.word_s.isEmpty())
            return refuse_b("not space (" + word.word_s + ")");
        kk_zz_l low;
        kk_zz_l high;
        if (!check_word_b(&low, ",)"))
            return false;
        // A range written without its comma has no upper bound.
        if (check_delimiter_c == QChar(',') && !check_word_b(&high, ")"))
            return false;
        // Besides catching stray text after ")", this read sets check_delimiter_c, which tells at
        // the bottom of the loop whether another term follows.
        kk_zz_l after;
        if (!check_word_b(&after, ",}"))
            return false;
        if (!after.word_s.isEmpty())
            return refuse_b("not space(" + after.word_s + ")");
        // An empty bound is open: "(,5)" tests only the upper one, and "(,)" accepts any text.
        bool match = true;
        if (!low.word_s.isEmpty()) {
            const int r = z_p->compare(&cursor, text, kind, 1, 1, 0, low.word_s);
            if (r == 9)
                return false;
            match = r == 0;
        }
        if (match && !high.word_s.isEmpty()) {
            const int r = z_p->compare(&cursor, text, kind, 0, 1, 1, high.word_s);
            if (r == 9)
                return false;
            match = r == 0;
        }
        if (match)
            return true;
        if (check_delimiter_c == QChar('}'))
            return false;
    }
}

// Characters outside the given delimiters belong to the word, so "(1,2,3)" yields the upper bound
// "2,3". When no delimiter is left, the holder, position and last delimiter stay unchanged.
bool kk_listbox_l::check_word_b(kk_zz_l* holder, QString delimiters) {
    for (int i = check_position_i; i < check_text_s.size(); ++i) {
        if (!delimiters.contains(check_text_s.at(i)))
            continue;
        holder->word_s = check_text_s.mid(check_position_i, i - check_position_i);
        check_delimiter_c = check_text_s.at(i);
        check_position_i = i + 1;
        return true;
    }
    return false;
}

// A click counts as Enter on START and JUDGE levels and as Tab elsewhere. set_b() reads the row
// from the list, not from index_i, so the clicked row must already be current there.
void kk_listbox_l::mouseRelease_v(int row) {
    index_i = row;
    kk_program_l* p = program_n();
    const bool finish = p && (p->kind_s == "START" || p->kind_s == "JUDGE");
    set_b(finish ? Qt::Key_Enter : Qt::Key_Tab);
    field_caret_v();
}

void kk_listbox_l::show_v() {
    z_mt_p->sw_listbox = 1;
    // The record choice builds its list from an empty CHECK2= text: in force for the
    // keys, but a window without a line would stand over the form as an empty box.
    list_n->setVisible(list_n->count() > 0);
    focus_v();
}

// Keeps sw and the rows, so show_v() can bring the same list back.
void kk_listbox_l::hide_v() {
    list_n->hide();
    z_mt_p->sw_listbox = 0;
}

// Unlike hide_v(), leaves sw_listbox as it is.
void kk_listbox_l::close_v() { list_n->close(); }

void kk_listbox_l::focus_v() {
    // Uses up the single hand-back that focus_max_i allows, so the list's focusInEvent() does not
    // repeat what is done here.
    ++list_n->focus_count_i;
    if (z_mt_p->window_n)
        z_mt_p->window_n->set_focus_v();
    z_mt_p->caret_state = 1;
    z_p->mouse_mode = 2;
}

void kk_listbox_l::window_size_v(int width, int height) { list_n->resize(width, height); }

// The highlighted row, -1 for none; it can differ from index_i, which also moves over blank codes.
int kk_listbox_l::get_index() { return list_n->currentRow(); }
