// The table and index statements: DROP_TABLE, CREATE_TABLE, CREATE_TABLE0,
// CREATE_TABLE2, COPY_TABLE, CREATE_INDEX, DROP_INDEX, and SET_TABLE and SET_DICTIONARY,
// which rebuild the running program's table items.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

const QString not_exist = "NOT_EXIST";
const int highest_index = 9;

}  // namespace

// Statements that change the database are not for the menu window; the refusal comes
// before the mode, so that a skipped statement is refused as well.
bool kk_section_l::ddl_refused_b(run_l& run) {
    Q_UNUSED(run);
    if (z_mt_p && z_mt_p->run_mode == QChar('M')) {
        sw = sw_menu_not_use;
        return true;
    }
    return false;
}

// One more operand read into operand n, as the reader of the third chain reads them:
// for words matched at fewer operands than they may take.
bool kk_section_l::read_operand_b(run_l& run, int n) {
    if (!operand_read_b(run, n)) {
        sw = sw_error;
        return false;
    }
    run.operands = n;
    return true;
}

// Operand n read and noted in the statement's detail and trace; false when it could not
// be read while running.
bool kk_section_l::operand_read_b(run_l& run, int n) {
    kk_program_l* program = program_n();
    const bool read = prog_edit2_b(evaluated_operand_b(command_s, n));
    set_operand_v(n, operand_s);
    if (program && n < program->raw_operands_sx.size())
        program->raw_operands_sx[n] = operand_raw_n->word_s;
    if (!operand_raw_n->word_s.isEmpty() && read) {
        run.detail += "{" + operand_raw_n->word_s + "}";
        z_p->error_detail = mask_s(run.detail);
    }
    run.trace += "{" + operand_s + "}";
    return read || run.mode != mode_run;
}

// The table of a simple or operand form: operand 1 trimmed and stored back; an empty
// name or one with a blank is the interpreter's name-space failure.
bool kk_section_l::table_operand_b(QString& table) {
    table = z_p->trim_s(operand1_s);
    operand1_s = table;
    if (table.isEmpty() || table.contains(QChar(' '))) {
        sw = sw_table_space;
        return false;
    }
    return true;
}

// A refused operand: the message, the run-time failure 5, and the statement is done.
void kk_section_l::check_failed_v(const QString& message) {
    z_p->error_text = message;
    result_i = z_p->result_codes[3];
    sw = sw_done_command;
}

bool kk_section_l::fail_check_b(QString message) {
    check_failed_v(message);
    return false;
}

// Parameter 1 of the parameter form names a table or object: no blank, not empty.
bool kk_section_l::parameter1_name_b(const QString& name) {
    if (name.contains(QChar(' ')))
        return fail_check_b("find (parameter1) (' ')");
    if (name.isEmpty())
        return fail_check_b("(parameter1) is null");
    return true;
}

// An index number 0 to 9; the conversion's own text when it is no whole number.
bool kk_section_l::index_number_b(QString text, int& number) {
    number = z_p->to_int_check(text, '+', 0, 1);
    if (!z_p->conversion_ok) {
        result_i = z_p->result_codes[3];
        sw = sw_done_command;
        return false;
    }
    if (number > highest_index)
        return fail_check_b("index[" + text + "] error");
    return true;
}

void kk_section_l::drop_table_v(run_l& run) {
    if (ddl_refused_b(run) || skipped_b(run))
        return;
    QString table;
    if (!table_operand_b(table))
        return;
    QString text = "DROP TABLE " + table;
    const QChar kind = z_p->db_kind;
    if (kind == QChar('P') || kind == QChar('F'))
        text += " CASCADE";
    else if (kind == QChar('H'))
        text += " WITH PROGRAM";
    result_i = z_mt_p->sql_n->sql_usr2(text, owner_s);
    if (z_p->status_word == not_exist) {
        z_p->db_error_code = "";
        result_i = 0;
    }
    run.db_trace = true;
    sw = sw_done_command;
}

void kk_section_l::create_table_v(run_l& run) {
    // Matched at two operands; a third makes it the three-operand form.
    const bool three = next_operand_b();
    if (three && !read_operand_b(run, 3))
        return;
    if (ddl_refused_b(run) || skipped_b(run))
        return;
    QString table;
    QString keys;
    QString columns;
    if (three) {
        if (!table_operand_b(table))
            return;
        keys = operand2_s;
        columns = operand3_s;
    } else {
        opt1_sx_v();
        table = parameter_sx.value(0);
        if (table.isEmpty() || table.contains(QChar(' '))) {
            fail_check_b("find space table");
            return;
        }
        keys = shift_comma_s(operand1_s, 1);
        columns = operand2_s;
    }
    QString key_names;
    result_i = z_mt_p->sql_n->create_table(table, keys, columns, "", owner_s, command_s, &key_names);
    // The condition that finds a row of the table by the work variables named after its
    // key columns, for the texts of the procedures the program writes over the table
    // (_O_WHERE, _O_WHERE2); it is the last such statement's, made or not.
    if (kk_program_l* program = program_n()) {
        program->o_where_s = "";
        const QString variable = z_mt_p->db_n->o_ws_s;
        for (const QString& column : key_names.split(QChar(','), Qt::SkipEmptyParts))
            program->o_where_s +=
                (program->o_where_s.isEmpty() ? " WHERE " : " AND ") + column + "=" + variable + column;
    }
    run.db_trace = true;
    sw = sw_done_command;
}

void kk_section_l::copy_table_v(run_l& run) {
    if (ddl_refused_b(run) || skipped_b(run))
        return;
    QString table;
    QString source;
    QString link;
    bool structure_only = false;
    if (run.operands == 1) {
        if (parameter_sx.size() < 2) {
            fail_check_b("not e (parameter count)<2");
            return;
        }
        table = parameter_sx[0];
        source = parameter_sx[1];
        if (!parameter1_name_b(table))
            return;
        if (source.contains(QChar(' '))) {
            fail_check_b("find (parameter2) (' ')");
            return;
        }
        if (source.isEmpty()) {
            fail_check_b("(parameter2) is null");
            return;
        }
        if (table == source) {
            fail_check_b("e (paramater1=parameter2)");
            return;
        }
        link = shift_comma_s(operand1_s, 2);
        structure_only = parameter_sx.size() >= 3 && parameter_sx[2] == "NOT";
    } else {
        if (!table_operand_b(table))
            return;
        source = operand2_s;
        link = operand3_s;
        structure_only = link == "NOT";
    }
    kk_sql_l* sql = z_mt_p->sql_n;
    run.db_trace = true;
    sw = sw_done_command;
    result_i = sql->get_table(source, 1, owner_s);
    if (result_i != 0)
        return;
    result_i = sql->create_table(table, "", owner_s);
    if (result_i != 0 || structure_only)
        return;
    const QString alias = link.isEmpty() || link == " " ? QString() : QString("I");
    result_i = sql->sql_usr2("INSERT INTO " + table + " " + sql->link_set_b("SELECT * FROM", source, alias, link),
                             owner_s);
}

void kk_section_l::create_index_v(run_l& run) {
    if (ddl_refused_b(run) || skipped_b(run))
        return;
    QString table;
    QString number;
    QString keys;
    QString unique;
    int skip = 0;
    if (run.operands == 1) {
        if (parameter_sx.size() < 4) {
            fail_check_b("under (parameter count)<4");
            return;
        }
        table = parameter_sx[0];
        if (!parameter1_name_b(table))
            return;
        int n = 0;
        if (!index_number_b(parameter_sx[1], n))
            return;
        if (!z_p->e3s_b(parameter_sx[2], "", "UNIQUE")) {
            fail_check_b("(parameter3) " + z_p->mismatch_text);
            return;
        }
        number = parameter_sx[1];
        unique = parameter_sx[2];
        keys = operand1_s;
        skip = 3;
    } else {
        if (!table_operand_b(table))
            return;
        number = operand2_s;
        keys = operand3_s;
        unique = operand4_s;
    }
    kk_sql_l* sql = z_mt_p->sql_n;
    sql->define_table_b(table, owner_s);
    result_i = sql->create_index(table, number, keys, unique, owner_s, skip);
    run.db_trace = true;
    sw = sw_done_command;
}

void kk_section_l::drop_index_v(run_l& run) {
    if (ddl_refused_b(run) || skipped_b(run))
        return;
    QString table;
    QString number;
    if (run.operands == 1) {
        table = parameter_sx.value(0);
        if (!parameter1_name_b(table))
            return;
        number = parameter_sx.value(1);
    } else {
        if (!table_operand_b(table))
            return;
        number = z_p->trim_s(operand2_s);
    }
    kk_sql_l* sql = z_mt_p->sql_n;
    run.db_trace = true;
    if (number.isEmpty()) {
        // All ten, one by one: only drops that found nothing to drop are forgiven, so a
        // refused drop of an index that is there is not hidden by a later missing one.
        sql->define_table_b(table, owner_s);
        int failure = 0;
        for (int n = 0; n <= highest_index; ++n) {
            const int result = sql->drop_index(table, n, 0, owner_s);
            if (result != 0 && z_p->status_word != not_exist && failure == 0)
                failure = result;
        }
        result_i = failure;
        if (failure == 0) {
            z_p->db_error_code = "";
            z_p->error_text = "";
        }
        sw = sw_done_command;
        return;
    }
    int n = 0;
    if (!index_number_b(number, n))
        return;
    result_i = sql->drop_index(table, n, 1, owner_s);
    sw = sw_done_command;
}

void kk_section_l::set_table_v(run_l& run) {
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    QString alias_text;
    QString table_text;
    if (run.operands == 1) {
        if (parameter_sx.size() != 2) {
            fail_check_b("not e (parameter count)!=2");
            return;
        }
        alias_text = parameter_sx[0];
        table_text = parameter_sx[1];
    } else {
        alias_text = operand1_s;
        table_text = operand2_s;
    }
    const QString alias = z_mt_p->alias_s(z_p->trim_s(alias_text));
    kk_zz_l expanded;
    if (!z_mt_p->edit_b(&expanded, table_text)) {
        result_i = z_p->result_codes[3];
        sw = sw_done_command;
        return;
    }
    const QString table = expanded.word_s;
    sw = sw_done_command;
    if (!program) {
        result_i = z_p->result_codes[3];
        return;
    }
    const QString upper = z_p->upper_s(alias);
    for (int i = 0; i < z_p->count_s_i(program->table_alias_n); ++i) {
        if (z_p->upper_s(z_p->at_s(program->table_alias_n, i)) == upper) {
            fail_check_b("find (same alias name) \"&" + alias + "\"");
            return;
        }
    }
    const QString head = "&" + upper + ".";
    for (int i = 0; i < z_p->count_da_i(program->da_table_n);) {
        kk_data_l* item = z_p->at_da(program->da_table_n, i);
        if (item && z_p->upper_s(item->name_s).startsWith(head))
            z_p->remove_da_v(program->da_table_n, i);
        else
            ++i;
    }
    result_i = z_mt_p->sql_n->set_table_da_i(program->da_table_n, "&" + alias, table, owner_s, 0);
}

void kk_section_l::set_dictionary_v(run_l& run) {
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    sw = sw_done_command;
    if (!program) {
        result_i = z_p->result_codes[3];
        return;
    }
    result_i = z_mt_p->sql_n->set_dictionary_da_i(program->da_table_n, operand1_s, owner_s,
                                                  program->permission_code_s);
}
