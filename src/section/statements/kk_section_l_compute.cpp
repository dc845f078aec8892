// COMPUTE and COMPUTE_CUT: a comma list of assignments, each one operation on two
// operands in double precision, the result stored as text in its target.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_zz_l.h"

#include <cmath>

void kk_section_l::compute_v(run_l& run) {
    keep_no_operands_v();
    if (skipped_b(run))
        return;
    operand_s = operand1_s;
    operand_cursor_i = 0;
    result_i = compute(command_s == QLatin1String("COMPUTE_CUT") ? 1 : 0);
    sw = sw_done_command;
}

int kk_section_l::compute(int) {
    z_p->t_v(6, "compute(");
    // An empty operand word is the empty text, which counts as 0: in T=-7%3 the first
    // operand is empty and '-' is the operator.
    const auto value_of = [&](const QString& word, QString* out) {
        if (word.isEmpty()) {
            out->clear();
            return true;
        }
        kk_zz_l value;
        kk_zz_l kind;
        if (!get_data_b(&value, &kind, word))
            return false;
        *out = value.word_s;
        return true;
    };
    kk_zz_l word;
    // The end of the operand is no delimiter here: a target needs its operator or '='.
    if (!edit_word_b(&word, QStringLiteral("+-*=/%")) || !w_set_name_b(word.word_s))
        return 9;
    QChar ended = delimiter_c;
    for (;;) {
        QString first;
        QChar op;
        if (ended == QChar('=')) {
            kk_zz_l operand;
            if (!edit_word_b(&operand, QStringLiteral("+*-/%")))
                return 9;
            op = delimiter_c;
            if (!value_of(operand.word_s, &first))
                return 9;
        } else {
            op = ended;
            first = target_item_n->value_s;
            while (operand_cursor_i < operand_s.size() && operand_s.at(operand_cursor_i).isSpace())
                ++operand_cursor_i;
            if (operand_cursor_i >= operand_s.size() || operand_s.at(operand_cursor_i) != QChar('=')) {
                z_p->error_text = "not found ('=')";
                return 9;
            }
            ++operand_cursor_i;
        }
        const double a = z_p->to_double_o(first, QChar('-'), 1.0, 0);
        if (!z_p->conversion_ok)
            return 5;
        kk_zz_l operand;
        edit_word_b(&operand, QStringLiteral(",}"));
        const QChar after = delimiter_c;
        QString second_text;
        if (!value_of(operand.word_s, &second_text))
            return 9;
        const double b = z_p->to_double_o(second_text, QChar('-'), 1.0, 0);
        if (!z_p->conversion_ok)
            return 5;
        double result = 0.0;
        switch (op.unicode()) {
        case '+': result = a + b; break;
        case '-': result = a - b; break;
        case '*': result = a * b; break;
        case '/': result = a / b; break;
        default: result = std::fmod(a, b); break;
        }
        if (w_set_data(z_p->value_o_s(result)) != 0)
            return 5;
        if (after != QChar(','))
            break;
        if (!edit_word_b(&word, QStringLiteral("+*-/%=")))
            return 9;
        if (!word.word_s.isEmpty() && !w_set_name_b(word.word_s))
            return 9;
        ended = delimiter_c;
    }
    z_p->t_v(6, "compute)");
    return 0;
}
