// The statement words and their chains, and the flow-control statements: the IF
// family, JUMP, BACK, EXIT, EXIT2, EXIT3, ERROR, NOP and FIND_REPEAT.

#include <climits>

#include <QRegularExpression>

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_read_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

using S = kk_section_l;

// Chain 1 simple form, 2 parameter form, 3 operand form after that many operands.
const kk_section_l::word_row_l kk_section_l::word_rows[] = {
    {"SET", 1, 0, &S::set_v},
    {"IF", 1, 0, &S::if_v},
    {"IF_NOT", 1, 0, &S::if_v},
    {"JUMP", 1, 0, &S::jump_v},
    {"BACK", 1, 0, &S::back_v},
    {"COMPUTE", 1, 0, &S::compute_v},
    {"COMPUTE_CUT", 1, 0, &S::compute_v},
    {"EXIT", 1, 0, &S::exit_v},
    {"EXIT2", 1, 0, &S::exit23_v},
    {"EXIT3", 1, 0, &S::exit23_v},
    {"SQL", 1, 0, &S::sql_v},
    {"SQL1", 1, 0, &S::sql12_v},
    {"SQL2", 1, 0, &S::sql12_v},
    {"SQL1_FIRST", 1, 0, &S::sql_first_v},
    {"SQL2_FIRST", 1, 0, &S::sql_first_v},
    {"SQL1_NEXT", 1, 0, &S::sql_next_v},
    {"SQL2_NEXT", 1, 0, &S::sql_next_v},
    {"SQL1_MENU", 1, 0, &S::sql1_menu_v},
    {"ERROR", 1, 0, &S::error_v},
    {"NOP", 1, 0, &S::nop_v},
    {"IF_FILE", 1, 0, &S::if_file_v},
    {"IF_FILE_NOT", 1, 0, &S::if_file_v},
    {"IF_NAME", 1, 0, &S::if_name_v},
    {"IF_NAME_NOT", 1, 0, &S::if_name_v},
    {"IF_TABLE", 1, 0, &S::if_table_v},
    {"IF_TABLE_NOT", 1, 0, &S::if_table_v},
    {"SQL_REAL_TEST", 1, 0, &S::sql_real_test_v},
    {"FIND_REPEAT", 2, 0, &S::find_repeat_v},
    {"FIND_REPEAT", 3, 2, &S::find_repeat_v},
    {"SQL_SET", 3, 2, &S::sql_set_v},
    {"SQL_REPEAT", 3, 2, &S::sql_set_v},
    // Simple form.
    {"DROP_TABLE", 1, 0, &S::drop_table_v},
    {"SLEEP", 1, 0, &S::sleep_v},
    {"COMMAND", 1, 0, &S::command_v},
    {"MESSAGE", 1, 0, &S::message_v},
    {"BEEP", 1, 0, &S::beep_v},
    {"TIMER", 1, 0, &S::timer_v},
    {"TIMER_BEEP", 1, 0, &S::timer_v},
    {"DIR", 1, 0, &S::dir_v},
    {"DIR_DIR", 1, 0, &S::dir_v},
    {"DIR_DIR_NEXT", 1, 0, &S::dir_next_v},
    {"DIR_NEXT", 1, 0, &S::dir_next_v},
    {"ERASE_DIR", 1, 0, &S::erase_v},
    {"ERASE_FILE", 1, 0, &S::erase_v},
    {"MAKE_DIR", 1, 0, &S::make_dir_v},
    {"ZIP", 1, 0, &S::zip_v},
    {"OUTPUT", 1, 0, &S::output_statement_v},
    {"OUTPUT_CLEAR", 1, 0, &S::output_clear_statement_v},
    {"READ1_CLOSE", 1, 0, &S::read12_close_v},
    {"READ2_CLOSE", 1, 0, &S::read12_close_v},
    {"READ1_NEXT", 1, 0, &S::read12_next_v},
    {"READ2_NEXT", 1, 0, &S::read12_next_v},
    {"WRITE1", 1, 0, &S::write12_v},
    {"WRITE2", 1, 0, &S::write12_v},
    {"WRITE1_CLOSE", 1, 0, &S::write12_close_v},
    {"WRITE2_CLOSE", 1, 0, &S::write12_close_v},
    {"SET_DICTIONARY", 1, 0, &S::set_dictionary_v},
    {"SERIALPORT1_CLOSE", 1, 0, &S::serial_close_v},
    {"SERIALPORT2_CLOSE", 1, 0, &S::serial_close_v},
    {"SERIALPORT1_WRITE", 1, 0, &S::serial_write_v},
    {"SERIALPORT2_WRITE", 1, 0, &S::serial_write_v},
    {"SERVER_PUT", 1, 0, &S::server_v},
    {"RECEIVE", 1, 0, &S::receive_v},
    {"RECEIVE_BEEP", 1, 0, &S::receive_v},
    {"CURSOR", 1, 0, &S::read_on_v},
    {"CURSOR2", 1, 0, &S::read_on_v},
    // Parameter form, most of them with an operand form beside it.
    {"BAT_SERVER", 2, 0, &S::bat_server_v},
    {"COPY_FILE", 2, 0, &S::copy_file_v},
    {"RENAME_FILE", 2, 0, &S::rename_file_v},
    {"COPY_TABLE", 2, 0, &S::copy_table_v},
    {"CREATE_INDEX", 2, 0, &S::create_index_v},
    {"DROP_INDEX", 2, 0, &S::drop_index_v},
    {"SET_TABLE", 2, 0, &S::set_table_v},
    {"CREATE_OBJECT", 2, 0, &S::create_object_v},
    {"GRANT", 2, 0, &S::grant_v},
    {"DROP_OBJECT", 2, 0, &S::drop_object_v},
    {"GRANT_PERMISSION", 2, 0, &S::grant_permission_v},
    {"REVOKE_PERMISSION", 2, 0, &S::grant_permission_v},
    {"EXE", 2, 0, &S::exe_v},
    {"EXE_WAIT", 2, 0, &S::exe_v},
    {"EXE_K", 2, 0, &S::exe_v},
    {"KPRINT", 2, 0, &S::kchart_kprint_statement_v},
    {"KCHART", 2, 0, &S::kchart_kprint_statement_v},
    {"INSERT", 2, 0, &S::insert_v},
    {"INSERT_FILE", 2, 0, &S::insert_file_v},
    {"READ_OPEN", 2, 0, &S::named_read_open_v},
    {"READ_NEXT", 2, 0, &S::named_read_next_v},
    {"READ_CLOSE", 2, 0, &S::named_read_close_v},
    {"WRITE", 2, 0, &S::named_write_v},
    {"WRITE_OPEN", 2, 0, &S::named_write_open_v},
    {"WRITE_CLOSE", 2, 0, &S::named_write_close_v},
    {"SERIALPORT1_OPEN", 2, 0, &S::serial_open_v},
    {"SERIALPORT2_OPEN", 2, 0, &S::serial_open_v},
    {"SERIALPORT1_READ", 2, 0, &S::serial_read_v},
    {"SERIALPORT2_READ", 2, 0, &S::serial_read_v},
    {"SERVER_BAT", 2, 0, &S::server_v},
    {"SERVER_GET", 2, 0, &S::server_v},
    {"URL", 2, 0, &S::url_v},
    {"URL_POST", 2, 0, &S::url_v},
    {"XML", 2, 0, &S::xml_run_v},
    {"XML_BEGIN", 2, 0, &S::xml_begin_v},
    {"XML_CONTINUE", 2, 0, &S::xml_continue_v},
    {"XML_END", 2, 0, &S::xml_end_v},
    {"JSON", 2, 0, &S::xml_run_v},
    {"JSON_BEGIN", 2, 0, &S::xml_begin_v},
    {"JSON_CONTINUE", 2, 0, &S::xml_continue_v},
    {"JSON_END", 2, 0, &S::xml_end_v},
    // Operand form, at the fewest operands the word takes.
    {"BAT_SERVER", 3, 2, &S::bat_server_v},
    {"COPY_FILE", 3, 2, &S::copy_file_v},
    {"DROP_INDEX", 3, 2, &S::drop_index_v},
    {"SET_TABLE", 3, 2, &S::set_table_v},
    {"DROP_OBJECT", 3, 2, &S::drop_object_v},
    {"EXE", 3, 2, &S::exe_v},
    {"EXE_WAIT", 3, 2, &S::exe_v},
    {"EXE_K", 3, 2, &S::exe_v},
    {"INSERT", 3, 2, &S::insert_v},
    {"READ1_OPEN", 3, 2, &S::read12_open_v},
    {"READ2_OPEN", 3, 2, &S::read12_open_v},
    {"SERIALPORT1_OPEN", 3, 2, &S::serial_open_v},
    {"SERIALPORT2_OPEN", 3, 2, &S::serial_open_v},
    {"SERIALPORT1_READ", 3, 2, &S::serial_read_v},
    {"SERIALPORT2_READ", 3, 2, &S::serial_read_v},
    {"SERVER_BAT", 3, 2, &S::server_v},
    {"SERVER_GET", 3, 2, &S::server_v},
    {"URL", 3, 2, &S::url_v},
    {"SQL_FILE", 3, 2, &S::sql_file_v},
    {"SQL_FILE2", 3, 2, &S::sql_file_v},
    {"SQL_FILE", 3, 4, &S::sql_file4_v},
    {"SQL_FILE2", 3, 4, &S::sql_file4_v},
    {"CURSOR", 3, 2, &S::read_on_v},
    {"CURSOR2", 3, 2, &S::read_on_v},
    {"CREATE_TABLE", 3, 2, &S::create_table_v},
    {"CREATE_TABLE0", 3, 2, &S::create_table_v},
    {"CREATE_TABLE2", 3, 2, &S::create_table_v},
    {"COPY_TABLE", 3, 3, &S::copy_table_v},
    {"CREATE_OBJECT", 3, 3, &S::create_object_v},
    {"GRANT", 3, 3, &S::grant_v},
    {"KPRINT", 3, 3, &S::kchart_kprint_statement_v},
    {"KCHART", 3, 3, &S::kchart_kprint_statement_v},
    {"WRITE1_OPEN", 3, 3, &S::write12_open_v},
    {"WRITE2_OPEN", 3, 3, &S::write12_open_v},
    {"SPLIT_CHAR", 3, 3, &S::split_char_v},
    {"SPLIT_FORM", 3, 3, &S::split_form_v},
    {"SEND", 3, 3, &S::send_v},
    {"ZZ_ADDLOGIN", 3, 3, &S::zz_addlogin_v},
    {"PROGRAM", 3, 3, &S::program_v},
    {"PROGRAM2", 3, 3, &S::program_v},
    {"UPDATE", 3, 3, &S::update_v},
    {"CREATE_INDEX", 3, 4, &S::create_index_v},
    {"UPDATE", 3, 4, &S::update_v},
    {"GRANT_PERMISSION", 3, 4, &S::grant_permission_v},
    {"REVOKE_PERMISSION", 3, 4, &S::grant_permission_v},
    {"INSERT_FILE", 3, 4, &S::insert_file4_v},
    {"REPLACE_ALL", 3, 4, &S::replace_v},
    {"REPLACE_ALL2", 3, 4, &S::replace_v},
    {"REPLACE_PART", 3, 4, &S::replace_v},
    {"REPLACE_PART2", 3, 4, &S::replace_v},
    {"REPLACE_PART_ADD", 3, 4, &S::replace_v},
    {"REPLACE_PART_ADD2", 3, 4, &S::replace_v},
    {"REPLACE_PART_CHANGE", 3, 4, &S::replace_v},
    {"REPLACE_PART_CHANGE2", 3, 4, &S::replace_v},
    {"REPLACE_PART_CANCEL", 3, 4, &S::replace_v},
    {"LINK_SET", 3, 5, &S::link_set_v},
    {"PROGRAM", 3, 5, &S::program_v},
    {"PROGRAM2", 3, 5, &S::program_v},
    {"SMTP", 3, 6, &S::smtp_v},
    {"REPLACE_ALL", 3, 6, &S::replace_v},
    {"REPLACE_ALL2", 3, 6, &S::replace_v},
    {"REPLACE_PART", 3, 6, &S::replace_v},
    {"REPLACE_PART2", 3, 6, &S::replace_v},
    {"REPLACE_PART_ADD", 3, 6, &S::replace_v},
    {"REPLACE_PART_ADD2", 3, 6, &S::replace_v},
    {"REPLACE_PART_CHANGE", 3, 6, &S::replace_v},
    {"REPLACE_PART_CHANGE2", 3, 6, &S::replace_v},
    {"REPLACE_PART_CANCEL", 3, 6, &S::replace_v},
    {"CURSOR", 3, 7, &S::cursor_v},
    {"CURSOR2", 3, 7, &S::cursor_v},
    {nullptr, 0, 0, nullptr},
};

// Walks the table to its null-word terminator and gives one entry per row kept, so a word with
// several rows appears several times: SQL_FILE is listed with 2 and with 4 operands, FIND_REPEAT
// with 1 and with 2. CREATE_TABLE has a single row of 2 but is listed with 2 and 3.
QVector<kk_section_l::statement_form_l> kk_section_l::statement_forms() {
    QVector<statement_form_l> forms;
    for (const word_row_l* row = word_rows; row->word; ++row) {
        // CURSOR and CURSOR2 have rows for read_on_v as well as for cursor_v; only their
        // seven-operand cursor_v rows reach the list.
        if (row->run_v == &S::read_on_v)
            continue;
        // The operand count in the table has meaning for chain 3 alone. Rows of chains 1 and 2
        // carry 0 there and are reported as taking 1.
        forms.append({row->word, row->chain == 3 ? row->operands : 1});
        // Its handler reads a third operand when one is written.
        if (row->run_v == &S::create_table_v)
            forms.append({row->word, row->operands + 1});
    }
    return forms;
}

namespace {

// Accepts an optional sign followed by at least one ASCII digit, so an empty text or a lone "+"
// fails. The length is not limited, which is why exit_v still has to check whether the number fits
// an int.
bool whole_number(const QString& text) {
    static const QRegularExpression number("^[+-]?[0-9]+$");
    return number.match(text).hasMatch();
}

}  // namespace

// Does nothing but choose how to go on: in run mode the statement counts as a finished command, in
// any other mode control simply moves to the next one.
void kk_section_l::nop_v(run_l& run) {
    keep_no_operands_v();
    sw = run.mode == mode_run ? sw_done_command : sw_next;
}

// Evaluates a comma-separated list of conditions that ends at "}", joined as OR: the first true
// one decides. The outcome is left in run.mode, mode_none for true and mode_else for false,
// together with sw_after_if. IF_NOT is sent here too, and nothing in this method inverts the
// outcome for it.
void kk_section_l::if_v(run_l& run) {
    kk_program_l* program = program_n();
    if (program)
        program->sw_keep_operands = false;
    // Outside run mode the condition is not even parsed, so a skipped IF cannot fail on names that
    // do not exist at that point. The mode still becomes mode_else.
    if (run.mode != mode_run) {
        run.mode = mode_else;
        sw = sw_next;
        return;
    }
    // The operand text and its cursor are members shared with the parsing helpers, so both must be
    // reset before the first word is taken. The cursor then carries over from one condition to the
    // next.
    operand_s = operand1_s;
    operand_cursor_i = 0;
    kk_zz_l left;
    kk_zz_l left_value;
    kk_zz_l left_kind;
    kk_zz_l right;
    kk_zz_l right_value;
    kk_zz_l right_kind;
    kk_zz_l outcome;
    bool holds = false;
    for (;;) {
        // "!" can open a name or an operator, yet it is also a delimiter of the left word. When
        // another character than "=", "/" or "%" follows, it is stepped over here and put back
        // after parsing: "!A=1" gives the left word "!A", while "!=1" gives an empty left word and
        // the operator "!=". The size test keeps the look at the next character inside the text.
        bool keep_mark = false;
        if (operand_s.size() - operand_cursor_i >= 2 && operand_s.at(operand_cursor_i) == QChar('!')) {
            const QChar next = operand_s.at(operand_cursor_i + 1);
            if (next != QChar('=') && next != QChar('/') && next != QChar('%')) {
                keep_mark = true;
                ++operand_cursor_i;
            }
        }
        if (!edit_word_b(&left, QStringLiteral("=><!/%"))) {
            sw = sw_error;
            return;
        }
        if (keep_mark)
            left.word_s = "!" + left.word_s;
        set_name_n->word_s = left.word_s;
        if (!get_data_b(&left_value, &left_kind, left)) {
            sw = sw_error;
            return;
        }
        // The kinds of both sides are kept in a member, so they outlive this call; with several
        // conditions the last one evaluated remains.
        if_kind_c[0] = left_kind.char_c;
        QString op;
        const QChar d = delimiter_c;
        // The delimiter that ended the left word is the first character of the operator, and
        // edit_left_b tries for a second one. "A<=5" stops at "<", then finds "=" and yields "<=".
        if (d == QChar('=')) {
            op = QStringLiteral("=");
        } else if (d == QChar('<')) {
            op = edit_left_b(QStringLiteral("="))   ? QStringLiteral("<=")
                 : edit_left_b(QStringLiteral(">")) ? QStringLiteral("<>")
                                                    : QStringLiteral("<");
        } else if (d == QChar('>')) {
            op = edit_left_b(QStringLiteral("="))   ? QStringLiteral(">=")
                 : edit_left_b(QStringLiteral("<")) ? QStringLiteral("><")
                                                    : QStringLiteral(">");
        } else if (d == QChar('!')) {
            // A "!" is no operator by itself. If none of the five second characters follows, op
            // stays empty and the statement ends in an error.
            for (const char* second : {"<", ">", "=", "/", "%"}) {
                if (edit_left_b(second)) {
                    op = QString("!") + second;
                    break;
                }
            }
            if (op.isEmpty()) {
                z_p->error_text = "not found ('<>=/%')";
                sw = sw_error;
                return;
            }
        } else {
            op = QString(d);
        }
        if_work_n->word_s = op;
        if (!edit_word_b(&right, QStringLiteral(",}"))) {
            sw = sw_error;
            return;
        }
        // Saved before the right value is looked up, so the test that ends the loop uses the
        // delimiter of this word, whatever the lookup does to delimiter_c.
        const QChar ended = delimiter_c;
        if (!get_data_b(&right_value, &right_kind, right)) {
            sw = sw_error;
            return;
        }
        if_kind_c[1] = right_kind.char_c;
        // Chooses which side's kind rules the comparison. Normally it is the left one; a left word
        // that starts with "#", "!" or "@", after an optional "$", takes the kind of the right
        // side. So "$#X" compares by the right kind, but a bare "#" has nothing after the mark and
        // keeps the left.
        QString bare = left.word_s.startsWith(QChar('$')) ? left.word_s.mid(1) : left.word_s;
        const bool take_right = bare.size() > 1 && (bare.startsWith(QChar('#')) || bare.startsWith(QChar('!')) ||
                                                     bare.startsWith(QChar('@')));
        const QChar type = take_right ? right_kind.char_c : left_kind.char_c;
        // Every IF compares its operator with these; they are read as Latin-1, not made.
        const auto is = [&op](const char* text) { return op == QLatin1String(text); };
        const QString a = left_value.word_s;
        const QString b = right_value.word_s;
        // Here 0 means true, 1 false and 9 a failed comparison. Starting at 1 makes false the
        // default.
        int result = 1;
        QString shown;
        // "/" tests whether the left value starts with the right one, "%" whether it ends with it,
        // and "!" turns the answer round. These tests work on the plain text and ignore the kind:
        // "report.txt" % ".txt" is true. An empty right value matches any non-empty left value.
        if (is("/") || is("!/") || is("%") || is("!%")) {
            const bool test = op.endsWith(QChar('/')) ? a.startsWith(b) : a.endsWith(b);
            result = (op.startsWith(QChar('!')) ? !test : test) ? 0 : 1;
            shown = op;
        } else {
            // Which outcomes (greater, equal, less) make the condition true.
            int greater = 0, equal = 0, less = 0;
            if (is("="))
                equal = 1;
            else if (is("<"))
                less = 1;
            else if (is("<=") || is("!>"))
                less = equal = 1;
            else if (is("<>") || is("><") || is("!="))
                greater = less = 1;
            else if (is(">"))
                greater = 1;
            else if (is(">=") || is("!<"))
                greater = equal = 1;
            // The three flags tell compare which orderings count as true. For "<=" and its synonym
            // "!>" they are 0, 1, 1, so 3 against 5 holds, 5 against 5 holds and 7 against 5 does
            // not.
            result = z_p->compare(&outcome, a, type, greater, equal, less, b);
            shown = outcome.word_s;
        }
        // Traced before the result is checked, so a comparison that fails with 9 still shows up in
        // the trace.
        if (z_mt_p && z_mt_p->traced_b(0))
            z_mt_p->trace_v(0, ":(" + QString(type) + ")\"" + a + "\"" + shown + "\"" + b + "\"");
        if (result == 9) {
            sw = sw_error;
            return;
        }
        // A true condition ends the search at once and the rest is never parsed, so a bad name
        // further on raises no error. With A = 3 and B = 2, "A=1,B=2}" fails on the first, goes
        // round after the comma and holds on the second.
        if (result == 0) {
            holds = true;
            break;
        }
        if (ended == QChar('}'))
            break;
    }
    run.mode = holds ? mode_none : mode_else;
    sw_handled = true;
    sw = sw_after_if;
}

// Tests for a file by trying to open it for reading. A file that exists but cannot be opened
// therefore takes the else path.
void kk_section_l::if_file_v(run_l& run) {
    keep_no_operands_v();
    if (run.mode != mode_run) {
        run.mode = mode_else;
        sw = sw_next;
        return;
    }
    const QString file = z_mt_p->get_tmp_file_s(operand1_s);
    // A failed open is a normal answer here, not an error, so the earlier error text is put back
    // afterwards. Without that, a later ERROR with no operand could report the wrong message.
    const QString kept = z_p->error_text;
    const bool opened = read_n->open_b(file, "");
    read_n->read_close_v();
    z_p->error_text = kept;
    run.mode = opened ? mode_none : mode_else;
    sw = sw_after_if;
}

// Asks whether a name can be resolved. A failed lookup, or having no current program at all,
// selects the else path instead of raising an error.
void kk_section_l::if_name_v(run_l& run) {
    kk_program_l* program = program_n();
    if (program)
        program->sw_keep_operands = false;
    if (run.mode != mode_run) {
        run.mode = mode_else;
        sw = sw_next;
        return;
    }
    kk_zz_l value;
    kk_zz_l kind;
    const bool has = program && program->get_data_b(&value, &kind, operand1_s, 1);
    if_kind_c[0] = kind.char_c;
    run.mode = has ? mode_none : mode_else;
    sw = sw_after_if;
}

// The name is checked before the mode, unlike the operands of the other IF handlers here. An empty
// name, or one with a space inside, is therefore reported even when the statement is being
// skipped.
void kk_section_l::if_table_v(run_l& run) {
    keep_no_operands_v();
    const QString name = z_p->trim_s(operand1_s);
    if (name.isEmpty() || name.contains(QChar(' '))) {
        sw = sw_table_space;
        return;
    }
    if (run.mode != mode_run) {
        run.mode = mode_else;
        sw = sw_next;
        return;
    }
    kk_sql_l* sql = z_mt_p ? z_mt_p->sql_n : nullptr;
    // Without an SQL object the result is set to 5, and any result but 0 means else. A lookup that
    // fails for another reason is thus treated like a table that is not there, and the code stays
    // in result_i.
    result_i = sql ? sql->get_table(name, 0, owner_s) : 5;
    if (result_i == 0) {
        z_p->clear_s_v(sql->s_result_n);
        table_found_v(name);
        run.mode = mode_none;
    } else {
        run.mode = mode_else;
    }
    sw = sw_after_if;
}

// JUMP goes to the first label of the name after the statement, BACK to the last one
// before it.
void kk_section_l::go_to_label_v(run_l& run, const QString& label, bool forward) {
    // The names and positions are parallel lists, and the scan relies on them being in program
    // order. With a label at 10, 50 and 90 and the cursor at 60, JUMP passes over 10 and 50 and
    // takes 90, while BACK starts from the end, passes over 90 and takes 50. Names are compared
    // exactly, so both callers convert the label to upper case first.
    const int here = z_p->program_cursor->position_i;
    const int count = run.label_names.size();
    for (int n = 0; n < count; ++n) {
        const int i = forward ? n : count - 1 - n;
        const int position = run.label_positions[i];
        if (run.label_names[i] == label && (forward ? position > here : position < here)) {
            z_p->program_cursor->position_i = position;
            sw_handled = true;
            sw = sw_next;
            return;
        }
    }
    // An unknown label leaves the cursor where it is and finishes as a command with result 1, not
    // through sw_error.
    z_p->error_text = "not found (tag) \"" + label + ":\"";
    result_i = 1;
    sw = sw_done_command;
}

void kk_section_l::jump_v(run_l& run) {
    keep_no_operands_v();
    if (skipped_b(run))
        return;
    const QString label = z_p->upper_s(z_p->trim_s(operand1_s));
    // Without a label there is no search: the group flag is set and sw_skip_next passes the
    // skipping on to the caller.
    if (label.isEmpty()) {
        if_group_flag_i = 1;
        sw = sw_skip_next;
        return;
    }
    go_to_label_v(run, label, true);
}

void kk_section_l::back_v(run_l& run) {
    keep_no_operands_v();
    if (skipped_b(run))
        return;
    const QString label = z_p->upper_s(z_p->trim_s(operand1_s));
    // Without a label BACK returns to the position held in semicolon_pos_i, so no label list is
    // needed.
    if (label.isEmpty()) {
        z_p->program_cursor->position_i = semicolon_pos_i;
        sw = sw_next;
        return;
    }
    go_to_label_v(run, label, false);
}

// The operand selects the target. Empty ends with program_return untouched; "_END" and numbers set
// program_return from the stack count; any other text is a name that exit_b must accept. A plain
// number is an absolute level, a negative one is relative to the current count.
void kk_section_l::exit_v(run_l& run) {
    kk_program_l* program = program_n();
    if (program)
        program->sw_keep_operands = false;
    if (skipped_b(run))
        return;
    const QString target = z_p->upper_s(z_p->trim_s(operand1_s));
    const int count = stack_count_i();
    if (target.isEmpty()) {
        sw = sw_end;
    } else if (target == "_END") {
        z_p->program_return = count - 1;
        sw = sw_end;
    } else if (whole_number(target)) {
        // A number too long for an int lies beyond every stack: it must not read as 0,
        // which would close every level.
        bool fits = false;
        int n = target.toInt(&fits);
        // The clamped values fall through to the ordinary range checks. A long positive number
        // becomes INT_MAX and is refused as larger than the count; a long negative one becomes
        // -INT_MAX, which can be added to the count without overflow and ends at level 0.
        if (!fits)
            n = target.startsWith(QChar('-')) ? -INT_MAX : INT_MAX;
        if (target.startsWith(QChar('+'))) {
            // "+" is accepted for the value 1 only, and then only when in_kind_s is "?" and the
            // current program is neither of kind END nor SQL. Success is marked by -2, which
            // cannot be confused with a level from the other number forms, since those are at
            // least 0.
            if (n != 1) {
                z_p->error_text = "bad number \"EXIT{" + target + "}\"";
                sw = sw_error;
            } else if (in_kind_s != "?") {
                z_p->error_text = "not use (" + in_kind_s + ") \"EXIT{+1}\"";
                sw = sw_error;
            } else if (program && (program->kind_s == "END" || program->kind_s == "SQL")) {
                z_p->error_text = "not use (" + program->kind_s + ") \"EXIT{+1};\"";
                sw = sw_error;
            } else {
                z_p->program_return = -2;
                sw = sw_end;
            }
        } else if (target.startsWith(QChar('-'))) {
            // With a count of 3, "-1" gives 2, and "-5" would give -2 but is held at 0.
            z_p->program_return = qMax(0, count + n);
            sw = sw_end;
        } else if (n > count) {
            // The number is shown as converted when it fits and as written when it does not, so
            // the user never sees the clamped value. A number equal to the count is allowed.
            z_p->error_text = "orver \"EXIT[" + (fits ? QString::number(n) : target) + "]\">" + QString::number(count);
            sw = sw_error;
        } else {
            z_p->program_return = n;
            sw = sw_end;
        }
    } else if (!program || !program->exit_b(target, command_s)) {
        sw = sw_error;
    } else {
        // Marks an exit by name. EXIT2 and EXIT3 put 2 and 3 in the same member, so the kind of
        // exit can be told apart later.
        z_mt_p->sw_exit = 1;
        sw = sw_end;
    }
}

// Unlike EXIT, this needs a current program, because the target is an item of its current list. An
// empty operand means the item after the present one; otherwise exit_b resolves the name. Either
// way the item at exit_index_i is then checked before the exit is allowed.
void kk_section_l::exit23_v(run_l& run) {
    kk_program_l* program = program_n();
    if (program)
        program->sw_keep_operands = false;
    if (skipped_b(run))
        return;
    const QString target = z_p->upper_s(z_p->trim_s(operand1_s));
    if (!program) {
        z_p->error_text = "bad (last data) (" + command_s + "{})";
        sw = sw_error;
        return;
    }
    if (!target.isEmpty()) {
        if (!program->exit_b(target, command_s)) {
            sw = sw_error;
            return;
        }
    } else {
        const bool input_phase = program->kind_s == "DATA" || program->kind_s == "SET";
        // Going on to the next item works only in a program of kind DATA or SET that has one left.
        // In a list of 5, index 3 leads to 4, but index 4 is the last and ends in the error.
        if (!input_phase || program->data_index_i + 1 >= z_p->count_da_i(program->current_list_n)) {
            z_p->error_text = "bad (last data) (" + command_s + "{})";
            sw = sw_error;
            return;
        }
        program->exit_index_i = program->data_index_i + 1;
    }
    kk_data_l* field = z_p->at_da(program->current_list_n, program->exit_index_i);
    // An item marked "O" or "N" is refused as a target, even when it was reached by the empty
    // operand. An index for which at_da gives no item passes this check.
    if (field && (field->mark2_c == QChar('O') || field->mark2_c == QChar('N'))) {
        z_p->error_text = "bad (mark2 in('O','N')[" + field->name_s + "]";
        sw = sw_error;
        return;
    }
    z_mt_p->sw_exit = command_s == "EXIT2" ? 2 : 3;
    sw = sw_end;
}

void kk_section_l::error_v(run_l& run) {
    keep_no_operands_v();
    if (skipped_b(run))
        return;
    // The message is put together before the rollback and stored after it, so whatever the SQL
    // close writes to error_text cannot replace it. With no operand it is the present error text
    // followed by the command text.
    const QString message = operand1_s.isEmpty() ? z_p->error_text + " " + z_p->command_text : operand1_s;
    if (z_mt_p && z_mt_p->sql_n)
        z_mt_p->sql_n->sql_close_v(z_p->rollback_code, 1);
    z_p->error_text = message;
    if (z_mt_p)
        z_mt_p->status_code = z_p->result_codes[3];
    sw = sw_fail;
}

// Looks for a value among the numbered elements of a list, whose size is read from the name with
// "_COUNT" added, and stores the position in _FIND_REPEAT. The list and the value name come from
// two operands or from the parameters of a single one.
void kk_section_l::find_repeat_v(run_l& run) {
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    QString list;
    QString value_name;
    const bool operand_form = run.operands >= 2;
    if (operand_form) {
        list = z_p->trim_s(operand1_s);
        value_name = z_p->trim_s(operand2_s);
    } else {
        // The count must be checked first, since the list name is read from parameter_sx[0] below.
        if (parameter_sx.size() < 2) {
            z_p->error_text = "not e (parameter count)<2";
            result_i = z_p->result_codes[3];
            sw = sw_done_command;
            return;
        }
        list = parameter_sx[0];
        value_name = shift_comma_s(operand1_s, 1);
    }
    // The failure result is set in advance, so every early return below reports an error without
    // setting it again. Only reaching the end turns it into 0. On those returns _FIND_REPEAT keeps
    // its former value.
    result_i = z_p->result_codes[3];
    sw = sw_done_command;
    kk_zz_l value;
    kk_zz_l kind;
    if (!get_data_b(&value, &kind, list + "_COUNT"))
        return;
    // conversion_ok is a shared flag of the last conversion, so it has to be read before another
    // one is made.
    const int n = z_p->to_int_check(value.word_s, '+', 0, 0);
    if (!z_p->conversion_ok) {
        z_p->error_text = "not numeric " + list + "_COUNT(" + value.word_s + ")";
        return;
    }
    kk_zz_l wanted;
    if (!get_data_b(&wanted, &kind, value_name))
        return;
    int found = 0;
    kk_zz_l outcome;
    // Runs from the last element to the first, so the highest position wins among duplicates: for
    // ITEM1 to ITEM3 holding a, b, b, a search for b stores 3. A count of 0 skips the loop. An
    // element that cannot be read stops the whole search with an error.
    for (int i = n; i >= 1; --i) {
        kk_zz_l element;
        kk_zz_l element_kind;
        if (!get_data_b(&element, &element_kind, list + QString::number(i)))
            return;
        // Only the equal flag is set, so the test is for equality, judged by the kind of the
        // element and not of the wanted value.
        if (z_p->compare(&outcome, element.word_s, element_kind.char_c, 0, 1, 0, wanted.word_s) == 0) {
            found = i;
            break;
        }
    }
    if (program)
        program->system_value_s["_FIND_REPEAT"] = QString::number(found);
    // Finding nothing is also a success; the program tells it by the 0 in _FIND_REPEAT.
    result_i = 0;
}
