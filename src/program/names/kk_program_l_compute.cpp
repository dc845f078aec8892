// Integer expressions of the language (substring bounds, REPEAT ranges), the target
// field of EXIT, EXIT2 and EXIT3, and the switch columns of conditional source lines.

#include <climits>

#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_zz_l.h"

// Reads one operand through get_data_b as a 64-bit number. Both operands of compute_b share the
// value and kind cursors, so the number is copied out before the next call.
bool kk_program_l::operand_b(QString text, qint64* number) {
    if (!get_data_b(compute_value_n, compute_kind_n, text))
        return set_data_err_b(text);
    const QString value = z_p->trim_s(compute_value_n->word_s);
    qint64 n = z_p->to_int_check(value, QChar('-'), 0, 0);
    if (!z_p->conversion_ok) {
        // An integer too wide for an int is still an integer; the result decides.
        bool ok = false;
        n = value.toLongLong(&ok, 10);
        if (!ok) {
            z_p->error_text = "not numeric (" + value + ")";
            return false;
        }
        z_p->conversion_ok = true;
    }
    *number = n;
    return true;
}

// Takes one operand, or two around a single operator, and leaves a result from 0 to INT_MAX in
// compute_result_i; a failure leaves the 0 set here. Only the result must fit an int:
// 3000000000-2999999999 gives 1.
bool kk_program_l::compute_b(QString text) {
    compute_result_i = 0;
    const int at = z_p->index2sc_i(text, operator_chars_s);
    qint64 result = 0;
    if (at < 0) {
        if (!operand_b(text, &result))
            return false;
    } else {
        if (z_p->index3sc_i(text, operator_chars_s, at + 1) >= 0) {
            z_p->error_text = "only one (" + operator_chars_s + ")";
            return false;
        }
        qint64 a = 0;
        qint64 b = 0;
        if (!operand_b(text.left(at), &a) || !operand_b(text.mid(at + 1), &b))
            return false;
        const QChar op = text.at(at);
        if ((op == QChar('/') || op == QChar('%')) && b == 0) {
            z_p->error_text = "divide by zero (" + text + ")";
            return false;
        }
        // LLONG_MIN / -1 has no 64-bit result and is undefined in C++, so it counts as overflow
        // before the division is tried.
        bool overflow = false;
        if (op == QChar('+'))
            overflow = __builtin_add_overflow(a, b, &result);
        else if (op == QChar('-'))
            overflow = __builtin_sub_overflow(a, b, &result);
        else if (op == QChar('*'))
            overflow = __builtin_mul_overflow(a, b, &result);
        else if (a == LLONG_MIN && b == -1)
            overflow = true;
        else
            result = op == QChar('/') ? a / b : a % b;
        if (overflow) {
            z_p->error_text = "over flow (" + text + ")";
            return false;
        }
    }
    if (result < INT_MIN || result > INT_MAX) {
        z_p->error_text = "over flow (" + text + ")";
        return false;
    }
    // 3-5 ends here with "not plus (3-5=-2)".
    if (result < 0) {
        z_p->error_text = "not plus (" + text + "=" + QString::number(result) + ")";
        return false;
    }
    compute_result_i = int(result);
    return true;
}

// Searches from the current item and leaves the target's index in exit_index_i, which a failure
// does not touch. Kinds other than SET, DATA and START get the same "not found" message without a
// search.
bool kk_program_l::exit_b(QString name, QString word) {
    z_p->t_v(5, "exit_b(");
    if (kind_s == "SET" || kind_s == "DATA" || kind_s == "START") {
        find_index_i = data_index_i;
        // Only EXIT may stay on the current item; targets before it never count.
        if (find_name_b(name, current_list_n)) {
            if (find_index_i != data_index_i || word == "EXIT") {
                exit_index_i = find_index_i;
                return true;
            }
            // The current item itself was found for a word other than EXIT, so the find is undone.
            find_index_i = -1;
            found_item_n = nullptr;
        }
    }
    z_p->error_text = "not found (data name) " + word + "[" + name + "]";
    return false;
}

// Returns 0, with the cursor unmoved, when no switch column stands there; otherwise 2 when the
// sign's condition holds and 1 when it does not, with the cursor moved on.
int kk_program_l::sw_check_b(int width, QString word1, QString word2) {
    kk_zz_l* cursor = z_p->program_cursor;
    if (!cursor || !z_p->program_line)
        return 0;
    const QString line = z_p->program_line->word_s;
    const int p = cursor->position_i;
    if (width < 0 || p < 0 || p + width > line.size())
        return 0;
    for (int i = p; i < p + width; ++i)
        if (line.at(i) == QChar('='))
            return 0;
    // With width 2, "AB", two blanks and "+X" from position 0 put the sign at 4; without a match
    // the cursor moves 2+2+1 to 5, on the X.
    int at = p + width;
    int blanks = 0;
    while (at < line.size() && line.at(at) == QChar(' ')) {
        ++at;
        ++blanks;
    }
    if (at >= line.size())
        return 0;
    const QChar sign = line.at(at);
    if (sign != QChar('+') && sign != QChar('-'))
        return 0;
    bool matched = z_p->prog_left_b(word1);
    if (!matched && !word2.isEmpty())
        matched = z_p->prog_left_b(word2);
    // "+" says the column is one of the values, "-" that it is none of them.
    if (matched) {
        // No width is added: this counts on prog_left_b having moved the cursor over the matched
        // word.
        cursor->position_i += blanks + 1;
        return sign == QChar('+') ? 2 : 1;
    }
    cursor->position_i += width + blanks + 1;
    return sign == QChar('-') ? 2 : 1;
}
