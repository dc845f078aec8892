// The update step of an INPUT form: the operation code of a record (0 nothing, 1
// cancel, 2 add, 3 change) carried out on the main table in one transaction with the
// STOP_BEFORE and STOP_AFTER sections, the record re-read under a row lock first.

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

int kk_program_l::program_cancel() {
    const int result = z_mt_p->sql_n->sql_usr2(update_s("CANCEL"), z_p->default_owner);
    record_message_i = result == 0 ? z_mt_p->ok_1_index : z_mt_p->ng_xxxx_index;
    return result;
}

int kk_program_l::program_add_v() {
    QString statement;
    if (z_p->sql_counts[0] == 0) {
        statement = "INSERT INTO " + main_table_sql_s + "(" + key_columns_s + data_separator_s + data_columns_s + "," +
                    z_mt_p->z_insert_name_s() + ")VALUES(" + sql_data_all_s(",", QChar('K'), 0, QString()) +
                    data_separator_s + sql_data_all_s(",", QChar(' '), 0, QString()) + "," +
                    z_mt_p->z_insert_value_s() + ")";
    } else {
        // A cancelled record (or any in lenient mode) comes back to life.
        statement = update_s("ADD");
    }
    const int result = z_mt_p->sql_n->sql_usr2(statement, z_p->default_owner);
    record_message_i = result == 0 ? z_mt_p->ok_2_index : z_mt_p->ng_xxxx_index;
    return result;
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
    if (record_message_i == -1) {
        const int result = z_mt_p->sql_n->sql_usr2(statement, z_p->default_owner);
        record_message_i = result == 0 ? z_mt_p->ok_3_index : z_mt_p->ng_xxxx_index;
        return result;
    }
    if (lenient == 0)
        return 1;
    record_message_i = z_mt_p->ok_3_index;
    return 0;
}

int kk_program_l::program_i(int lenient, QString environment) {
    kk_sql_l* sql = z_mt_p->sql_n;
    const QString owner = z_p->default_owner;
    const QString op = get_data_s("_START");
    z_p->error_text.clear();
    z_p->environment = environment;
    // Opens the step's transaction unless one is open; false when BEGIN failed.
    const auto begin_b = [&]() {
        if (transaction_open_i != 0)
            return true;
        if (sql->sql_usr2("BEGIN TRANSACTION", owner) != 0)
            return false;
        transaction_open_i = 1;
        return true;
    };

    enum stage_t { stage_before, stage_work, stage_success, stage_after };
    stage_t stage = stage_before;
    int level = 0;
    bool resumed_after = false;
    if (resume_position_i > 0) {
        stage = resume_kind_s.startsWith("STOP_BEFORE") ? stage_before : stage_after;
        if (stage == stage_after) {
            level = suspended_level_i;
            resumed_after = true;
        }
    } else if (section_text_b(section_stop_before_i)) {
        if (begin_b()) {
            stage = stage_before;
        } else {
            level = level_failed;
            stage = stage_after;
        }
    } else {
        level = 2;
        stage = stage_work;
    }

    if (stage == stage_before) {
        if (section("STOP_BEFORE", section_stop_before_i) == 0) {
            // A called level runs first; the step goes on when it returns.
            if (z_p->program_return == -2)
                return 0;
            z_p->environment = environment;
            stage = stage_work;
        } else {
            record_message_i = z_mt_p->ng_xxxx_index;
            level = level_failed;
            stage = stage_after;
        }
    }

    if (stage == stage_work) {
        stage = stage_success;
        const bool work = !main_table_s.isEmpty() && !key_columns_s.isEmpty() && option_value_i("PROGRAM") == 0 &&
                          !((op == "1" && option_value_i("1_PROGRAM") != 0) ||
                            (op == "2" && option_value_i("2_PROGRAM") != 0) ||
                            (op == "3" && option_value_i("3_PROGRAM") != 0));
        if (work) {
            if (op == "1" || op == "2" || op == "3")
                z_mt_p->trace_v(0, "*==(PROGRAM(" + op + ")[" + environment + "])==*");
            if (!begin_b()) {
                level = level_failed;
                stage = stage_after;
            }
        }
        if (work && stage == stage_success) {
            const QString extra = op == "3" && !data_columns_s.isEmpty() ? "," + data_columns_s : QString();
            const int read = sql->sql_usr2(get_sql_select_s("Z_CANCEL" + extra, 1), owner);
            if (lenient == 0 && read != 0) {
                level = level_failed;
                stage = stage_after;
            }
        }
        if (work && stage == stage_success) {
            const int rows = z_p->sql_counts[0];
            const bool found = rows != 0 && z_p->count_s_i(sql->s_result_n) > 0;
            const bool cancelled = found && !z_p->at_s(sql->s_result_n, 0).trimmed().isEmpty();
            QString perform = op;
            bool refused = false;
            if (op == "2") {
                if (found && !cancelled && lenient == 0) {
                    record_message_i = z_mt_p->ng_find_index;
                    refused = true;
                }
            } else if (!found || cancelled) {
                if (lenient == 0) {
                    record_message_i = found ? z_mt_p->ng_1_index : z_mt_p->ng_none_index;
                    refused = true;
                } else {
                    perform = op == "3" ? QString("2") : QString();
                }
            }
            if (refused) {
                level = level_refused;
                stage = stage_after;
            } else {
                int result = 0;
                if (perform == "3")
                    result = program_change(lenient);
                else if (perform == "1")
                    result = program_cancel();
                else if (perform == "2")
                    result = program_add_v();
                if (result != 0) {
                    level = level_refused;
                    stage = stage_after;
                }
            }
        }
    }

    if (stage == stage_success) {
        if (op == "0")
            record_message_i = z_mt_p->ok_0_index;
        else if (op == "1")
            record_message_i = z_mt_p->ok_1_index;
        else if (op == "2")
            record_message_i = z_mt_p->ok_2_index;
        else if (op == "3")
            record_message_i = z_mt_p->ok_3_index;
        if (section_text_b(section_stop_after_i)) {
            if (!begin_b())
                level = level_failed;
        } else {
            level = level_commit;
        }
        stage = stage_after;
    }

    // STOP_AFTER runs in every case, after a failure too. A section that succeeds
    // clears the context's error texts, so the failure's own words are kept around it
    // (and around a call it makes) for the message line; a failing one's words win.
    if (!resumed_after) {
        failure_text_s = z_p->error_text;
        failure_code_s = z_p->db_error_code;
        failure_word_s = z_p->status_word;
    }
    if (section("STOP_AFTER", section_stop_after_i) != 0) {
        record_message_i = z_mt_p->ng_xxxx_index;
        level = level_failed;
    } else {
        if (z_p->program_return == -2) {
            suspended_level_i = level;
            return 0;
        }
        z_p->environment = environment;
        if (level > level_commit) {
            z_p->error_text = failure_text_s;
            z_p->db_error_code = failure_code_s;
            z_p->status_word = failure_word_s;
        }
    }
    failure_text_s.clear();
    failure_code_s.clear();
    failure_word_s.clear();

    // The result rows follow what the table holds: the values of a stored record, what
    // was read for one that is not. A test run before the real one stores elsewhere.
    const bool shown_table = environment == z_p->system_environment;
    if (level <= level_commit) {
        if (transaction_open_i == 1) {
            transaction_open_i = 0;
            if (sql->sql_usr2("COMMIT TRANSACTION", owner) != 0) {
                // The work is not stored: the record must not show as done.
                record_message_i = z_mt_p->ng_xxxx_index;
                data_show_sql0_v();
                return 1;
            }
        }
        if (shown_table)
            data_to_sql0_v();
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
                data_to_sql0_v();
            return 1;
        }
        z_p->db_error_code = code;
        z_p->status_word = word;
    }
    data_show_sql0_v();
    return 1;
}
