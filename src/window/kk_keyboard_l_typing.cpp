#include "c_l.h"
#include "da_l.h"
#include "kk_data_l.h"
#include "kk_keyboard_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

bool is_half_kana(QChar c) { return c.unicode() >= 0xFF66 && c.unicode() <= 0xFF9F; }

QChar swap_case(QChar c) {
    if (c.isLower())
        return c.toUpper();
    if (c.isUpper())
        return c.toLower();
    return c;
}

enum verdict { accept, refuse, go_on };

// The type and modifier checks of one character; c becomes the character the field
// keeps (case, width).
verdict type_verdict(kk_z_l* z, QChar& c, QChar type, int position, kk_data_l* item) {
    const QChar m = item->type2_c;
    verdict result = go_on;
    if (m == QChar('R') && c.isLetter())
        c = swap_case(c);
    if ((m == QChar('X') && (c == QChar('{') || c == QChar('}'))) ||
        (m == QChar('I') && QStringLiteral("IOio").contains(c)))
        result = refuse;
    else if (type == QChar('!'))
        result = accept;
    else if (c.unicode() < 0x80) {
        if (type == QChar('J')) {
            if (c.unicode() >= 0x21 && c.unicode() <= 0x7E) {
                c = QChar(ushort(c.unicode() + 0xFEE0));
                result = accept;
            } else {
                result = refuse;
            }
        }
    } else if (is_half_kana(c)) {
        result = m == QChar('K') ? accept : refuse;
    } else if (type == QChar('J')) {
        result = accept;
    } else if (z->language != "EN" && (type == QChar('*') || type == QChar('/'))) {
        result = accept;
    } else if (z->language != "EN" && !c.isSurrogate() && z->form_length(c) == 2 &&
               (type == QChar('N') || type == QChar(':'))) {
        result = accept;
    } else if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) {
        c = QChar(ushort(c.unicode() - 0xFEE0));
    } else {
        result = refuse;
    }
    if (result == go_on)
        result = kk_keyboard_l::ascii_kept_b(c, type, m, item->length2 > 0, position) ? accept : refuse;
    return result;
}

}  // namespace

kk_keyboard_l::kk_keyboard_l(kk_z_l* z, kk_z_mt_l* z_mt)
    : z_p(z), z_mt_p(z_mt), c_key_n(new c_l), c_w_n(new c_l) {
    w_from_key_v();
}

kk_keyboard_l::~kk_keyboard_l() {
    delete c_key_n;
    delete c_w_n;
}

void kk_keyboard_l::key_from_w_v() { z_p->to_ca_v(c_key_n, c_w_n); }

void kk_keyboard_l::w_from_key_v() { z_p->to_ca_v(c_w_n, c_key_n); }

int kk_keyboard_l::units_at(c_l* list, int index) const {
    const int size = list->v.size();
    if (index + 1 < size && list->v.at(index).isHighSurrogate() && list->v.at(index + 1).isLowSurrogate())
        return 2;
    return 1;
}

int kk_keyboard_l::cells_at(c_l* list, int index) const {
    if (index < 0 || index >= list->v.size())
        return 0;
    return units_at(list, index) == 2 ? 2 : z_p->form_length(list->v.at(index));
}

int kk_keyboard_l::units_before(c_l* list, int index) const {
    if (index >= 2 && index <= list->v.size() && list->v.at(index - 1).isLowSurrogate() &&
        list->v.at(index - 2).isHighSurrogate())
        return 2;
    return 1;
}

QString kk_keyboard_l::text_of(c_l* list, int from, int to) const {
    QString text;
    for (int i = qMax(0, from); i < to && i < list->v.size(); ++i)
        text.append(list->v.at(i));
    return text;
}

bool kk_keyboard_l::masked_b() const {
    return data_n && (data_n->type2_c == QChar('*') || data_n->type2_c == QChar('#'));
}

bool kk_keyboard_l::date_type_b() const { return types_s == "D" || types_s == "T" || types_s == "E"; }

// The current item of the level carries @MARK2 '/' in a phase where a full field waits
// for Enter.
bool kk_keyboard_l::stays_open_b() const {
    if (!program_p || !program_p->current_list_n)
        return false;
    kk_data_l* current = z_p->at_da(program_p->current_list_n, program_p->data_index_i);
    const QString& phase = program_p->kind_s;
    return current && current->mark2_c == QChar('/') && (phase == "SET" || phase == "JUDGE" || phase == "DATA");
}

void kk_keyboard_l::keyboard_v(kk_data_l* item, int line, int column, int keep, QString phase) {
    if (!item)
        return;
    select_i = -1;
    data_n = item;
    sw_insert = false;
    column_i = item->column + column;
    line_i = item->line + line;
    types_s = item->type1_s;
    if (types_s.isEmpty() || types_s == " ")
        types_s = phase == "SET" ? "/" : "S";
    set_key_s(item->value_s, 0, keep);
    if (types_s == "+" || types_s == "-" || date_type_b())
        display_v();
    z_mt_p->sw_on_keyboard = 1;
    z_p->t_v(11, "z_mt_p->sw_on_keyboard=1;keyboard_v()");
    caret_v();
    if (z_p->language != "EN" && (types_s.at(0) == QChar('*') || types_s.at(0) == QChar('J')))
        z_mt_p->on_ime_v();
    else
        z_mt_p->off_ime_v();
}

QChar kk_keyboard_l::get_type_s(int position) {
    if (types_s.isEmpty())
        return QChar(' ');
    if (position >= 0 && position < types_s.length())
        return types_s.at(position);
    return types_s.at(types_s.length() - 1);
}

int kk_keyboard_l::check_key_s(kk_zz_l* holder, QChar type, int position, kk_data_l* item) {
    QChar c = holder->char_c;
    const verdict result = type_verdict(z_p, c, type, position, item);
    holder->char_c = c;

    if (result == accept) {
        // After a statement of the text has failed, the text runs no more until the
        // window's error ending has reported it: its next run would end well and clear
        // the server's words, or send more statements after the failed one.
        if (item->input_s.isEmpty() || !program_p || z_mt_p->status_code == z_p->result_codes[4])
            return 0;
        z_p->input_letter = c;
        program_p->run_section_i("INPUT", item, 0);
        return z_mt_p->status_code == 5 ? 1 : 0;
    }
    if (z_mt_p->status_code == 0) {
        z_mt_p->status_code = 5;
        z_p->error_text = QString(c) + " *(input)*";
    }
    return 1;
}

int kk_keyboard_l::refuse_i() {
    w_from_key_v();
    z_p->beep_v();
    display_err();
    sw_surrogate = 0;
    return -1;
}

// Puts x (with the pending high half a pair) over the character at position so that
// every following character keeps its cell.
void kk_keyboard_l::overwrite_v(QChar c, int position) {
    QVector<QChar>& w = c_w_n->v;
    const bool x_pair = sw_surrogate == 1;
    const int x_cells = x_pair ? 2 : z_p->form_length(c);
    const bool o_pair = units_at(c_w_n, position) == 2;
    const int o_cells = cells_at(c_w_n, position);
    const int n = position + (o_pair ? 2 : 1);
    const bool has_n = n < w.size();
    const bool n_pair = has_n && units_at(c_w_n, n) == 2;
    const int n_cells = cells_at(c_w_n, n);
    const bool n_last = has_n && n + (n_pair ? 2 : 1) >= w.size();
    const QChar blank(' ');

    if (!x_pair && x_cells == 1) {
        w[position] = c;
        if (o_pair)
            w[position + 1] = blank;
        else if (o_cells == 2 && has_n)
            w.insert(position + 1, blank);
    } else if (!x_pair) {
        w[position] = c;
        if (o_pair) {
            w.remove(position + 1);
        } else if (o_cells == 1 && has_n) {
            if (n_pair) {
                w[n] = blank;
                w.remove(n + 1);
            } else if (n_cells == 2) {
                w[n] = blank;
            } else {
                w.remove(n);
            }
        }
    } else {
        w[position] = surrogate_c;
        if (o_pair) {
            w[position + 1] = c;
        } else if (o_cells == 2) {
            w.insert(position + 1, c);
        } else if (!has_n) {
            w.append(c);
        } else if (n_pair) {
            w[n] = c;
            w[n + 1] = blank;
        } else {
            w[n] = c;
            if (n_cells == 2 && !n_last)
                w.insert(n + 1, blank);
        }
    }
}

int kk_keyboard_l::key_press_v(QChar c) {
    // No field has been opened yet: nothing to type into.
    if (!data_n)
        return -1;
    if (sw_message == 1) {
        if (program_p)
            program_p->display_msg_v(1);
        sw_message = 0;
    }
    int position = caret_i;
    int cells = caret_cell_i;
    // Only a high half waits for its partner; a low half on its own, or a high half
    // followed by anything but a low half, can never form a character.
    if (sw_surrogate == 0 && c.isHighSurrogate()) {
        surrogate_c = c;
        sw_surrogate = 1;
        return 2;
    }
    if ((sw_surrogate == 1) != c.isLowSurrogate())
        return refuse_i();
    if (select_i != -1) {
        display_v();
        select_i = -1;
    }
    kk_zz_l holder;
    holder.char_c = c;
    if (check_key_s(&holder, get_type_s(position), position, data_n) != 0)
        return refuse_i();
    c = holder.char_c;
    const bool pair = sw_surrogate == 1;
    const int c_cells = pair ? 2 : z_p->form_length(c);
    w_from_key_v();

    int result = 2;
    const int width_here = cells_at(c_key_n, position);
    if (sw_insert && width_here != 0) {
        c_w_n->v.insert(position, c);
        if (pair)
            c_w_n->v.insert(position, surrogate_c);
        if (!check_length_b())
            return refuse_i();
        cells += c_cells;
        position += pair ? 2 : 1;
    } else {
        if (position >= c_w_n->v.size()) {
            if (pair)
                c_w_n->v.append(surrogate_c);
            c_w_n->v.append(c);
        } else {
            overwrite_v(c, position);
        }
        if (!check_length_b() && !number_ends_here_b(position))
            return refuse_i();
        if (cells + c_cells < data_n->length0) {
            position += pair ? 2 : 1;
            cells += c_cells;
        } else {
            if (!fin_check_b(c_w_n))
                return refuse_i();
            result = stays_open_b() ? 1 : 0;
        }
    }
    key_from_w_v();
    caret_cell_i = cells;
    caret_i = position;
    display_v();
    sw_surrogate = 0;
    if (result == 0)
        keyboard_ok_v();
    return result;
}

// A number typed over an older one in overwrite mode meets the old characters still
// behind the caret: a point typed over a digit finds the old point, a digit typed over
// the old point joins the old decimals to the whole part. Refusing the key would let
// the next keys mix with the old text into a number nobody typed (12.75 over 144.00
// finished as 127), so when the text fits without the old rest, the typed character
// ends the number and the rest goes.
bool kk_keyboard_l::number_ends_here_b(int position) {
    if ((types_s != "+" && types_s != "-") || position + 1 >= c_w_n->v.size())
        return false;
    c_w_n->v.resize(position + 1);
    return check_length_b();
}

bool kk_keyboard_l::check_length_b() {
    QString t = z_p->to_ca_s(c_w_n);
    if (z_p->form_length(t) > data_n->length0)
        return false;
    if (types_s != "+" && types_s != "-")
        return t.length() <= data_n->length1;
    if (t.isEmpty())
        return true;
    if (t.endsWith('.') || t.endsWith('-'))
        t.append('0');
    z_p->to_double_o(t, QChar('-'), 0, 0);
    if (!z_p->conversion_ok)
        return false;
    // The plain decimal text, taken from the typed digits so that nothing is rounded.
    QString body = t.startsWith('-') ? t.mid(1) : t;
    const int point = body.indexOf('.');
    QString whole = point < 0 ? body : body.left(point);
    QString decimals = point < 0 ? QString() : body.mid(point + 1);
    while (whole.length() > 1 && whole.startsWith('0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = "0";
    while (decimals.endsWith('0'))
        decimals.chop(1);
    const int length1 = data_n->length1;
    const int length2 = data_n->length2;
    if (length2 > 0 && decimals.length() > length2)
        return false;
    if (whole.length() <= length1 - length2)
        return true;
    return length1 == length2 && whole == "0";
}

void kk_keyboard_l::auto_v(int mode, QString value) {
    if (!data_n)
        return;
    if (mode == 1) {
        c_key_n->v.clear();
        c_w_n->v.clear();
        caret_i = caret_cell_i = caret_width_i = 0;
    }
    if (types_s == "J")
        value = z_p->full_size_s(value);
    // A character whose INPUT text failed is the last one put in, as it is the last one
    // typed: the error ending ends the run at it, and the rest would show in the field
    // behind the error box though it reaches no field.
    const int abort = z_p->result_codes[4];
    const bool failed_before = z_mt_p->status_code == abort;
    for (QChar c : value) {
        if (data_n->type2_c == QChar('R') && c.isLetter())
            c = swap_case(c);
        if (c.unicode() < 0x20)
            c = QChar('?');
        if (key_press_v(c) != 2 || (!failed_before && z_mt_p->status_code == abort))
            break;
    }
    w_from_key_v();
    if (mode == 1) {
        keyboard_ok_v();
        caret_i = caret_cell_i = caret_width_i = 0;
    }
    display_v();
}

bool kk_keyboard_l::fits_b(QString text) {
    if (!data_n)
        return true;
    int position = caret_i;
    // Put in before a character, the text pushes the field's text on; typed over it or
    // behind it, the text takes the cells from the caret on.
    int cells = sw_insert && cells_at(c_key_n, caret_i) != 0 ? z_p->form_length(z_p->to_ca_s(c_key_n)) : caret_cell_i;
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair)
            c = text.at(++i);
        else if (c.isSurrogate())
            continue;
        // A character the field refuses takes no cell; the field keeps it as its type
        // makes it (a full-width letter folded, an ASCII one widened).
        if (type_verdict(z_p, c, get_type_s(position), position, data_n) != accept)
            continue;
        cells += pair ? 2 : z_p->form_length(c);
        position += pair ? 2 : 1;
    }
    return cells <= data_n->length0;
}

void kk_keyboard_l::refuse_v(QString text) {
    if (!data_n)
        return;
    if (sw_message == 1) {
        if (program_p)
            program_p->display_msg_v(1);
        sw_message = 0;
    }
    if (z_mt_p->status_code == 0) {
        z_mt_p->status_code = 5;
        z_p->error_text = text + " *(input)*";
    }
    refuse_i();
}
