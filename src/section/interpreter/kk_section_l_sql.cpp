// The SQL statements: SQL, SQL1, SQL2, their FIRST and NEXT statements, SQL_SET,
// SQL_REPEAT, SQL_REAL_TEST and the row loop that hands result rows to data items.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// Gives the index into the program's slot arrays: a word that begins with SQL2 gets 2, every other
// word gets 1.
int slot_of(const QString& word) {
    return word.startsWith("SQL2") ? 2 : 1;
}

}  // namespace

// Run mode 'M' refuses the statement. The state is set here, so a caller only has to return.
// Callers ask this before skipped_b, so a refused statement never gets as far as the skip test.
bool kk_section_l::sql_refused_b(run_l& run) {
    Q_UNUSED(run);
    if (z_mt_p && z_mt_p->run_mode == QChar('M')) {
        sw = sw_menu_not_use;
        return true;
    }
    return false;
}

void kk_section_l::sql_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    result_i = z_mt_p->sql_n->sql_usr2(operand1_s, owner_s);
    // Taken whatever result_i says, unlike in sql_real_test_v, which leaves sql_count alone when
    // the statement fails.
    z_p->sql_count = z_p->sql_counts[kk_z_l::rows_affected];
    run.db_trace = true;
    sw = sw_done_command;
}

void kk_section_l::sql12_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    const int slot = slot_of(command_s);
    // Set before the query runs, so slot_ready_b lets a later FIRST or NEXT through whatever
    // result_i becomes.
    program->slot_state_i[slot] = 1;
    z_p->sql_row_limit = program->sql_limit_i;
    // The limit counts for one query only: it has just been handed to z_p, and the next SQL1 or
    // SQL2 starts from 0 unless it is set again.
    program->sql_limit_i = 0;
    program->row_index_i[slot] = 0;
    result_i = z_mt_p->sql_n->sql_usr3(slot == 1 ? program->s_sql1_rows_n : program->s_sql2_rows_n, operand1_s,
                                       owner_s);
    program->column_count_i[slot] = z_p->sql_counts[kk_z_l::columns];
    program->row_count_i[slot] = z_p->sql_counts[kk_z_l::rows_fetched];
    sw = sw_done_command;
}

// FIRST and NEXT read the rows of an SQL1 or SQL2 that ran before them.
bool kk_section_l::slot_ready_b(kk_program_l* program, int slot) {
    // A null program counts as not ready. FIRST and NEXT use the program's slots only after this
    // has returned true.
    if (program && program->slot_state_i[slot] == 1)
        return true;
    z_p->error_text = "not after (SQL" + QString::number(slot) + ")";
    sw = sw_error;
    return false;
}

void kk_section_l::sql_first_v(run_l& run) {
    kk_program_l* program = program_n();
    if (program)
        program->sw_keep_operands = false;
    if (skipped_b(run))
        return;
    const int slot = slot_of(command_s);
    if (!slot_ready_b(program, slot))
        return;
    // Rewinds to the first row without running the query again; no value is assigned until a NEXT.
    program->row_index_i[slot] = 0;
    result_i = 0;
    sw = sw_done_command;
}

void kk_section_l::sql_next_v(run_l& run) {
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    const int slot = slot_of(command_s);
    if (!slot_ready_b(program, slot))
        return;
    // Nothing is read here. The slot, the rows and a rewound name list are left for rows_v, which
    // does the work under sw_rows.
    run.slot = slot;
    run.rows = slot == 1 ? program->s_sql1_rows_n : program->s_sql2_rows_n;
    operand_s = operand1_s;
    operand_cursor_i = 0;
    sw = sw_rows;
}

void kk_section_l::sql_set_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    result_i = z_mt_p->sql_n->sql_usr3(program->s_set_rows_n, operand2_s, owner_s);
    // A failed query ends the statement before the slot's counters change, and only this case asks
    // for the database trace line.
    if (result_i != 0) {
        run.db_trace = true;
        sw = sw_done_command;
        return;
    }
    const int slot = command_s == "SQL_REPEAT" ? 5 : 4;
    program->row_count_i[slot] = z_p->sql_counts[kk_z_l::rows_fetched];
    program->row_index_i[slot] = 0;
    program->column_count_i[slot] = z_p->sql_counts[kk_z_l::columns];
    operand_s = operand1_s;
    operand_cursor_i = 0;
    run.slot = slot;
    run.rows = program->s_set_rows_n;
    // SQL_REPEAT numbers its names from 1, so the first row goes to A1 and B1, the second to A2
    // and B2.
    run.repeat = 1;
    sw = sw_rows;
}

void kk_section_l::sql_real_test_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    kk_sql_l* sql = z_mt_p->sql_n;
    run.db_trace = true;
    sw = sw_done_command;
    result_i = sql->sql_usr2(operand1_s, owner_s);
    if (result_i != 0)
        return;
    z_p->sql_count = z_p->sql_counts[kk_z_l::rows_affected];
    if (z_p->system_environment != "REAL" || z_p->environment != "REAL")
        return;
    // The statement's own operand, expanded anew for the TEST side.
    kk_program_l* program = program_n();
    // Switched before the expansion, so that edit_b works under TEST. Both ways out below must put
    // REAL back.
    z_p->environment = "TEST";
    kk_zz_l expanded;
    // operand1_s already holds the expanded text that ran for REAL, so the expansion starts again
    // from the raw operand.
    if (!z_mt_p->edit_b(&expanded, program ? program->raw_operands_sx.value(1) : operand_raw_n->word_s)) {
        z_p->environment = "REAL";
        sw = sw_error;
        return;
    }
    operand1_s = expanded.word_s;
    // This outcome replaces the one of the REAL run, while sql_count is not taken again.
    result_i = sql->sql_usr2(operand1_s, owner_s);
    z_p->environment = "REAL";
}

void kk_section_l::rows_v(run_l& run) {
    kk_program_l* program = program_n();
    const int slot = run.slot;
    const bool next_statement = slot == 1 || slot == 2;
    const int values = z_p->count_s_i(run.rows);
    // A reference into the program, so the position outlasts this call and the next NEXT goes on
    // from it. It counts values, not rows: with 3 columns the second row starts at 3.
    int& index = program->row_index_i[slot];
    const int width = program->column_count_i[slot];
    int k = 0;
    for (;;) {
        if (index >= values) {
            end_of_rows_v(run);
            return;
        }
        if (!edit_word_b(row_work_n, QStringLiteral(",}"))) {
            sw = sw_error;
            return;
        }
        QString name = z_p->upper_s(z_p->trim_s(row_work_n->word_s));
        // An empty name still uses up its column: A,,C takes three values and drops the second.
        if (!name.isEmpty()) {
            if (slot == 5)
                name += QString::number(run.repeat);
            if (!w_set_name_b(name)) {
                sw = sw_error;
                return;
            }
        }
        ++k;
        QString value;
        // The width test keeps a name beyond the last column from taking the first value of the
        // next row.
        if (index < values && k <= width)
            value = z_p->at_s(run.rows, index++);
        if (!name.isEmpty() && w_set_data(value) != 0) {
            if (next_statement) {
                sw = sw_error;
            } else {
                result_i = 1;
                sw = sw_done_command;
            }
            return;
        }
        if (delimiter_c != QChar(','))
            break;
    }
    // Steps over the columns that had no name: with 5 columns and 2 names the index goes from 2 to
    // 5, the start of the next row.
    if (width > k)
        index += width - k;
    // SQL_REPEAT reads the same name list again for each row and ends only when the index reaches
    // the end of the values or an assignment fails.
    if (slot == 5) {
        operand_cursor_i = 0;
        ++run.repeat;
        sw = sw_rows;
    } else {
        sw = next_statement ? sw_skip_next : sw_done_command;
    }
}

// result_i is left as it was, so an SQL_SET that finds no row still ends with 0 and only the
// message tells. A completed SQL_REPEAT comes through here too and leaves the same message.
void kk_section_l::end_of_rows_v(run_l& run) {
    if (z_mt_p)
        z_p->error_text = z_p->at_s(z_p->lang_values, z_mt_p->not_found_index);
    kk_program_l* program = program_n();
    if (program && program->option_value_i(QStringLiteral("IF_ERROR")) != 0)
        sw = sw_next;
    else
        sw = run.slot == 1 || run.slot == 2 ? sw_next : sw_done_command;
}
