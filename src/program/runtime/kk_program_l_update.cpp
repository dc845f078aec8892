// The update step of an INPUT form: the operation code of a record (0 nothing, 1
// cancel, 2 add, 3 change) carried out on the main table in one transaction with the
// STOP_BEFORE and STOP_AFTER sections, the record re-read under a row lock first;
// and what the list remembers of a record that a try left not done.

#include <algorithm>
#include <iterator>

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The end of the step: up to this level it commits.
const int level_commit = 5;
const int level_refused = 6;
const int level_failed = 7;

// The stages of the step.
const int stage_before = 1;
const int stage_work = 2;
const int stage_success = 3;
const int stage_after = 4;
const int stage_suspended = 5;

}  // namespace

QString kk_program_l::update_s(QString mode) {
    const QString assignments =
        mode == "CANCEL" ? QString() : sql_data_all_s(",", QChar(' '), 1, mode);
    if (mode == "CHANGE" && assignments.isEmpty()) {
        record_message_i = z_mt_p->ng_same_index;
        return QString();
    }
    const QString p = mode == "CANCEL" ? QString() : assignments + data_separator_s;
    return "UPDATE " + main_table_sql_s + " SET " + p + z_mt_p->z_update_s(mode, QString(), QString()) + " WHERE" +
           sql_data_all_s(" AND ", QChar('K'), 1, QString());
}

int kk_program_l::program_write_i(QString statement, int done_index) {
    int result = z_mt_p->sql_n->sql_usr2(statement, z_p->default_owner);
    // The record was read under its lock just before: a write that touches no row
    // was set aside by the server (a rule, a trigger, a row policy). A count the
    // driver cannot give is no such sign.
    if (result == 0 && z_p->sql_counts[kk_z_l::rows_affected] == 0) {
        // An older language file has no text for it: its own "not done" stands in.
        QString text = z_p->lang_find_s("MSG_NOTHING_TAKEN");
        if (text.isEmpty())
            text = language_text_s(z_mt_p->ng_xxxx_index);
        z_p->error_text = text + " (" + main_table_sql_s + ")";
        result = z_p->result_codes[3];
    }
    record_message_i = result == 0 ? done_index : z_mt_p->ng_xxxx_index;
    return result;
}

int kk_program_l::program_cancel() {
    return program_write_i(update_s("CANCEL"), z_mt_p->ok_1_index);
}

int kk_program_l::program_add_v() {
    QString statement;
    if (z_p->sql_counts[kk_z_l::rows_fetched] == 0) {
        statement = "INSERT INTO " + main_table_sql_s + "(" + key_columns_s + data_separator_s + data_columns_s + "," +
                    z_mt_p->z_insert_name_s() + ")VALUES(" + sql_data_all_s(",", QChar('K'), 0, QString()) +
                    data_separator_s + sql_data_all_s(",", QChar(' '), 0, QString()) + "," +
                    z_mt_p->z_insert_value_s() + ")";
    } else {
        // A cancelled record (or any in lenient mode) comes back to life.
        statement = update_s("ADD");
    }
    return program_write_i(statement, z_mt_p->ok_2_index);
}

int kk_program_l::program_change(int lenient) {
    if (lenient == 0 && program_kind_s == "INPUT") {
        // The re-read row against the values the form showed: someone else changed it.
        int k = 1;
        for (int i = 1; i < z_p->count_da_i(da_data_n); ++i) {
            kk_data_l* item = z_p->at_da(da_data_n, i);
            if (item->mark1_c != QChar(' '))
                continue;
            if (!item->compare_save_b(z_p->at_s(z_mt_p->sql_n->s_result_n, k++))) {
                record_message_i = z_mt_p->ng_data_index;
                return 1;
            }
        }
    }
    record_message_i = -1;
    const QString statement = update_s("CHANGE");
    if (record_message_i == -1)
        return program_write_i(statement, z_mt_p->ok_3_index);
    if (lenient == 0)
        return 1;
    record_message_i = z_mt_p->ok_3_index;
    return 0;
}

int kk_program_l::program_i(int lenient, QString environment) {
    const QString op = get_data_s("_START");
    z_p->error_text.clear();
    z_p->environment = environment;
    const bool resumed_after = resume_position_i > 0 && !resume_kind_s.startsWith("STOP_BEFORE");
    int level = 0;
    int stage = program_start_i(&level);
    if (stage == stage_before)
        stage = program_before_i(environment, &level);
    if (stage == stage_suspended)
        return 0;
    if (stage == stage_work)
        stage = program_work_i(op, lenient, environment, &level);
    if (stage == stage_success)
        program_success_v(op, &level);
    if (program_after_b(environment, resumed_after, &level))
        return 0;
    return program_end_i(op, environment, level);
}

bool kk_program_l::program_begin_b() {
    if (transaction_open_i != 0)
        return true;
    if (z_mt_p->sql_n->sql_usr2("BEGIN TRANSACTION", z_p->default_owner) != 0)
        return false;
    transaction_open_i = 1;
    return true;
}

int kk_program_l::program_start_i(int* level) {
    if (resume_position_i > 0) {
        if (resume_kind_s.startsWith("STOP_BEFORE"))
            return stage_before;
        *level = suspended_level_i;
        return stage_after;
    }
    reread_found_i = -1;
    if (!section_text_b(section_stop_before_i)) {
        *level = 2;
        return stage_work;
    }
    if (program_begin_b())
        return stage_before;
    *level = level_failed;
    return stage_after;
}

int kk_program_l::program_before_i(QString environment, int* level) {
    if (section("STOP_BEFORE", section_stop_before_i) != 0) {
        record_message_i = z_mt_p->ng_xxxx_index;
        *level = level_failed;
        return stage_after;
    }
    // A called level runs first; the step goes on when it returns.
    if (z_p->program_return == -2)
        return stage_suspended;
    z_p->environment = environment;
    return stage_work;
}

int kk_program_l::program_work_i(QString op, int lenient, QString environment, int* level) {
    kk_sql_l* sql = z_mt_p->sql_n;
    const bool work = !main_table_s.isEmpty() && !key_columns_s.isEmpty() && option_value_i("PROGRAM") == 0 &&
                      !((op == "1" && option_value_i("1_PROGRAM") != 0) ||
                        (op == "2" && option_value_i("2_PROGRAM") != 0) ||
                        (op == "3" && option_value_i("3_PROGRAM") != 0));
    if (!work)
        return stage_success;
    if (op == "1" || op == "2" || op == "3")
        z_mt_p->trace_v(0, "*==(PROGRAM(" + op + ")[" + environment + "])==*");
    if (!program_begin_b()) {
        *level = level_failed;
        return stage_after;
    }
    const QString extra = op == "3" && !data_columns_s.isEmpty() ? "," + data_columns_s : QString();
    const int read = sql->sql_usr2(get_sql_select_s("Z_CANCEL" + extra, 1), z_p->default_owner);
    if (lenient == 0 && read != 0) {
        *level = level_failed;
        return stage_after;
    }

    const int rows = z_p->sql_counts[kk_z_l::rows_fetched];
    const bool found = rows != 0 && z_p->count_s_i(sql->s_result_n) > 0;
    const bool cancelled = found && !z_p->at_s(sql->s_result_n, 0).trimmed().isEmpty();
    // A test run reads the test table: what it finds says nothing of the list's.
    if (read == 0 && environment == z_p->system_environment)
        reread_found_i = found && !cancelled ? 1 : 0;
    QString perform = op;
    if (op == "2") {
        if (found && !cancelled && lenient == 0) {
            record_message_i = z_mt_p->ng_find_index;
            *level = level_refused;
            return stage_after;
        }
    } else if (!found || cancelled) {
        if (lenient == 0) {
            record_message_i = found ? z_mt_p->ng_1_index : z_mt_p->ng_none_index;
            *level = level_refused;
            return stage_after;
        }
        perform = op == "3" ? QString("2") : QString();
    }
    int result = 0;
    if (perform == "3")
        result = program_change(lenient);
    else if (perform == "1")
        result = program_cancel();
    else if (perform == "2")
        result = program_add_v();
    if (result != 0) {
        *level = level_refused;
        return stage_after;
    }
    return stage_success;
}

void kk_program_l::program_success_v(QString op, int* level) {
    const struct {
        const char* op;
        int kk_z_mt_l::*index;
    } outcomes[] = {{"0", &kk_z_mt_l::ok_0_index},
                    {"1", &kk_z_mt_l::ok_1_index},
                    {"2", &kk_z_mt_l::ok_2_index},
                    {"3", &kk_z_mt_l::ok_3_index}};
    for (const auto& outcome : outcomes)
        if (op == outcome.op)
            record_message_i = z_mt_p->*(outcome.index);
    if (!section_text_b(section_stop_after_i))
        *level = level_commit;
    else if (!program_begin_b())
        *level = level_failed;
}

bool kk_program_l::program_after_b(QString environment, bool resumed, int* level) {
    // STOP_AFTER runs in every case, after a failure too. A section that succeeds
    // clears the context's error texts, so the failure's own words are kept around it
    // (and around a call it makes) for the message line; a failing one's words win.
    if (!resumed) {
        failure_text_s = z_p->error_text;
        failure_code_s = z_p->db_error_code;
        failure_word_s = z_p->status_word;
    }
    if (section("STOP_AFTER", section_stop_after_i) != 0) {
        record_message_i = z_mt_p->ng_xxxx_index;
        *level = level_failed;
    } else {
        if (z_p->program_return == -2) {
            suspended_level_i = *level;
            return true;
        }
        z_p->environment = environment;
        if (*level > level_commit) {
            z_p->error_text = failure_text_s;
            z_p->db_error_code = failure_code_s;
            z_p->status_word = failure_word_s;
        }
    }
    failure_text_s.clear();
    failure_code_s.clear();
    failure_word_s.clear();
    return false;
}

int kk_program_l::program_end_i(QString op, QString environment, int level) {
    kk_sql_l* sql = z_mt_p->sql_n;
    const QString owner = z_p->default_owner;
    // A test run before the real one stores elsewhere: the list follows the real table.
    const bool shown_table = environment == z_p->system_environment;
    // What the step read of the record, or else what the list knew of it.
    const bool present = reread_found_i < 0 ? record_present_b(record_no_i) : reread_found_i == 1;
    if (level <= level_commit) {
        if (transaction_open_i == 1) {
            transaction_open_i = 0;
            if (sql->sql_usr2("COMMIT TRANSACTION", owner) != 0) {
                // The work is not stored: the record must not show as done.
                record_message_i = z_mt_p->ng_xxxx_index;
                record_refused_v(present);
                return 1;
            }
        }
        if (shown_table)
            record_stored_v(op);
        return 0;
    }
    if (level == level_refused && z_p->error_text.isEmpty())
        z_p->error_text = language_text_s(record_message_i);
    if (transaction_open_i == 1) {
        transaction_open_i = 0;
        // Every statement starts with these cleared; a ROLLBACK that goes through keeps
        // the failure's.
        const QString code = z_p->db_error_code, word = z_p->status_word;
        // A ROLLBACK that fails could not take the work back (a change of login
        // committed it): the record holds the values.
        if (sql->sql_usr2("ROLLBACK TRANSACTION", owner) != 0) {
            if (shown_table)
                record_stored_v(op);
            return 1;
        }
        z_p->db_error_code = code;
        z_p->status_word = word;
    }
    // A failed BEGIN or re-read gives no outcome, and a STOP_AFTER that could not
    // start leaves that of the work: the record shows as not done all the same.
    const int done[] = {-1, z_mt_p->ok_0_index, z_mt_p->ok_1_index, z_mt_p->ok_2_index, z_mt_p->ok_3_index};
    if (std::find(std::begin(done), std::end(done), record_message_i) != std::end(done))
        record_message_i = z_mt_p->ng_xxxx_index;
    record_refused_v(present);
    return 1;
}

void kk_program_l::record_refused_v(bool present) {
    if (program_kind_s != "INPUT")
        return;
    refused_records_n.keep_v(z_p, da_data_n, record_no_i, present);
    // The one wrong value is corrected and the step tried again: the rows, and so the
    // record's row on every page, keep what was typed.
    data_to_sql0_v();
    data_show_sql0_v();
}

void kk_program_l::record_stored_v(QString op) {
    if (program_kind_s != "INPUT")
        return;
    const bool restored = refused_records_n.forget_b(z_p, da_data_n, record_no_i, op == "1");
    data_to_sql0_v();
    if (restored)
        data_show_sql0_v();
}

bool kk_program_l::record_present_b(int record) {
    const int kept = refused_records_n.present_i(record);
    if (kept >= 0)
        return kept == 1;
    if (record < 0 || record >= z_p->count_i_i(record_state_n))
        return false;
    const int state = z_p->at_i(record_state_n, record);
    return state == -2 || (state >= 0 && z_p->at_s(z_p->lang_values, state).startsWith(QChar('2')));
}

void kk_program_l::refused_records_l::keep_v(kk_z_l* z, da_l* items, int record, bool present) {
    // The first try started from what the table holds; a later one from that again.
    if (!values_h.contains(record)) {
        QStringList values;
        for (int i = 1; i < z->count_da_i(items); ++i)
            values << z->at_da(items, i)->old_s;
        values_h.insert(record, values);
    }
    present_h.insert(record, present);
}

void kk_program_l::refused_records_l::restore_v(kk_z_l* z, da_l* items, int record) const {
    // The record shows what was typed; what the next try is compared with, and which
    // columns a change writes, stay what the table holds.
    const auto kept = values_h.constFind(record);
    if (kept == values_h.constEnd())
        return;
    for (int i = 1; i < z->count_da_i(items); ++i)
        z->at_da(items, i)->old_s = kept->value(i - 1);
}

bool kk_program_l::refused_records_l::forget_b(kk_z_l* z, da_l* items, int record, bool cancelled) {
    const bool kept = values_h.remove(record) > 0;
    present_h.remove(record);
    // A cancel writes no value: the table keeps those the try started from (the items'
    // old values), not what an earlier try typed.
    if (!cancelled || !kept)
        return false;
    for (int i = 1; i < z->count_da_i(items); ++i) {
        kk_data_l* item = z->at_da(items, i);
        item->value_s = item->old_s;
    }
    return true;
}

void kk_program_l::refused_records_l::forget_v() {
    values_h.clear();
    present_h.clear();
}

int kk_program_l::refused_records_l::present_i(int record) const {
    const auto found = present_h.constFind(record);
    if (found == present_h.constEnd())
        return -1;
    return *found ? 1 : 0;
}
