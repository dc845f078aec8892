// SET: the assignment list, its item targets, the guard on DATA values and the item
// properties. The same routine reads the assignment operands of other statements in
// its list form, where plain names without '=' are skipped.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

// Walks an operand text from operand_cursor_i and carries out its assignments from left to right.
// For each one set_target_b resolves the name, set_value_b evaluates the parts after the sign, and
// set_assign_b stores the result. They share their state through members, so this order must hold:
// the value step reads the target's index and item. The outcome is left in sw, sw_handled and
// result_i rather than in a return value.
void kk_section_l::set_v(run_l& run) {
    keep_no_operands_v();
    if (skipped_b(run))
        return;
    operand_s = operand1_s;
    operand_cursor_i = 0;
    set_set_b(true);
}

// Returns false on every path, so callers must look at sw and, in the list form, at sw_handled.
bool kk_section_l::set_set_b(bool strict) {
    z_p->t_v(6, "set_set_b(");
    // Failures that let the list go on are collected here and copied to result_i and error_text at
    // the end; a clean list therefore clears error_text.
    set_result_i = 0;
    set_error_s = "";
    if (!strict)
        sw_handled = false;
    const auto stop = [&]() {
        sw = sw_error;
        z_p->t_v(6, "set_set_b)");
        return false;
    };
    kk_zz_l word;
    bool first = true;
    if (!edit_word_b(&word, QStringLiteral("+=,}")))
        return stop();
    for (;;) {
        // Kept in a copy because reading the value moves delimiter_c on to the sign after it.
        const QChar ended = delimiter_c;
        if (ended == QChar('+') || ended == QChar('=')) {
            // An empty name after the first assignment keeps the previous target, as in A=1,=2.
            set_repeat_b = !first && word.word_s.isEmpty();
            if (!set_repeat_b) {
                // A plain return, not stop(), which would overwrite the more specific sw already
                // set there.
                if (!set_target_b(word.word_s))
                    return false;
            }
            first = false;
            if (!set_value_b(ended))
                return stop();
            if (!set_assign_b())
                return false;
            if (delimiter_c == QChar('}'))
                break;
        } else if (strict) {
            z_p->error_text = "'=' not found";
            return stop();
        } else if (ended == QChar('}')) {
            break;
        }
        if (!edit_word_b(&word, QStringLiteral("+=,}")))
            return stop();
    }
    result_i = set_result_i;
    z_p->error_text = set_error_s;
    sw_handled = true;
    sw = sw_done_command;
    z_p->t_v(6, "set_set_b)");
    return false;
}

bool kk_section_l::set_target_b(QString word) {
    property_s = "";
    set_name_n->word_s = word;
    // The system and setting names all start with '_'; item names are not looked for
    // among them.
    const QString upper = word.startsWith(QLatin1Char('_')) ? z_p->upper_s(word) : QString();
    // The index counts within the system names or the setting names, with set_setting_b telling
    // which; -1 means an item.
    set_name_index_i = upper.isEmpty() ? -1 : system_name_sx.indexOf(upper);
    set_setting_b = false;
    if (set_name_index_i >= 0)
        return true;
    set_name_index_i = upper.isEmpty() ? -1 : setting_name_sx.indexOf(upper);
    if (set_name_index_i >= 0) {
        set_setting_b = true;
        if (!z_mt_p || z_mt_p->run_mode != QChar('F')) {
            sw_handled = true;
            sw = sw_set_error;
            return false;
        }
        return true;
    }
    // The search starts at 1, so a leading @ stays part of the name. QTY@COLOR splits into QTY and
    // @COLOR, the property keeping its @.
    const int at = word.indexOf(QChar('@'), 1);
    target_name_s = at > 0 ? word.left(at) : word;
    property_s = at > 0 ? word.mid(at) : QString();

    kk_program_l* program = program_n();
    if (target_name_s == QLatin1String("_DATA")) {
        // Without a program or a running item there is nothing for _DATA to stand for.
        if (!program || !in_data_n) {
            z_p->error_text = "not found (data name) \"_DATA\"";
            sw = sw_error;
            return false;
        }
        // _DATA stands for the running item and can be set in its DATA and SET phases; in START
        // only a property of it can.
        const QString phase = program->kind_s;
        const bool allowed = phase == QLatin1String("DATA") || phase == QLatin1String("SET") ||
                             (phase == QLatin1String("START") && !property_s.isEmpty());
        if (!allowed) {
            sw = sw_error;
            return false;
        }
        target_item_n = in_data_n;
        target_kind_s = phase;
        target_prefix_s = "";
    } else if (!w_set_name_b(target_name_s)) {
        sw = sw_error;
        return false;
    }
    // Plain values of DATA items may change only in the phases listed below or while in_kind_s is
    // COLOR. Properties are exempt, and so is a program of kind NOT.
    if (program && target_kind_s == QLatin1String("DATA") && program->program_kind_s != QLatin1String("NOT") &&
        property_s.isEmpty()) {
        const QString phase = program->kind_s;
        const bool open = phase == QLatin1String("DATA") || phase == QLatin1String("START") ||
                          phase == QLatin1String("SQL") || phase.startsWith(QLatin1String("STOP")) ||
                          in_kind_s == QLatin1String("COLOR");
        if (!open) {
            z_p->error_text = "not set \"" + target_item_n->name_s + "\"";
            sw = sw_error;
            return false;
        }
    }
    // From here on the name is that of the item found, in upper case; system and setting names
    // returned earlier and stay as written.
    set_name_n->word_s = z_p->upper_s(target_item_n->name_s);
    return true;
}

// Splits the value in two: set_sum_n joins all parts but the last, value_word_n takes the last.
// Parts worth 1, 2 and 3 leave 12 and 3, which lets a system name treat them as two operands.
bool kk_section_l::set_value_b(QChar ended) {
    set_sum_n->word_s = "";
    if (ended == QChar('+')) {
        // The + has ended the name, so = must come next, with spaces allowed between; anything
        // else fails the assignment.
        while (operand_cursor_i < operand_s.size() && operand_s.at(operand_cursor_i).isSpace())
            ++operand_cursor_i;
        if (operand_cursor_i >= operand_s.size() || operand_s.at(operand_cursor_i) != QChar('='))
            return false;
        ++operand_cursor_i;
        // A system or setting name keeps no value to extend: += acts as = there.
        if (set_name_index_i < 0)
            set_sum_n->word_s = target_item_n->value_s;
    }
    for (;;) {
        kk_zz_l part;
        if (!edit_word_b(&part, QStringLiteral("+,}")))
            return false;
        kk_zz_l value;
        kk_zz_l kind;
        // An empty part is not looked up and counts as empty text, so A= clears the value.
        if (!part.word_s.isEmpty() && !get_data_b(&value, &kind, part))
            return false;
        // Overwritten for each part, so the kind left at the end is that of the last one, blank if
        // that part was empty.
        value_kind_n->word_s = kind.word_s;
        operand_kind_c = kind.word_s.isEmpty() ? QChar(' ') : kind.word_s.at(0);
        if (delimiter_c != QChar('+')) {
            value_word_n->word_s = value.word_s;
            return true;
        }
        set_sum_n->word_s += value.word_s;
    }
}
