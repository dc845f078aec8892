// The update step of a record: the statements it sends per case on the recording
// stand-in, and commit, rollback, revival and a row changed by another connection on
// both test servers.
#include <gtest/gtest.h>

#include "kk_form_run_servers.h"
#include "kk_recording_driver.h"
#include "kk_runtime_window.h"
#include "kk_section_l.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"

namespace {

using answer = kk_recording_driver::answer;

// A window with one input record form on the test table, set up before any driver is put in place.
// The statement table name is made equal to the plain one, so the expected texts below can name
// TST_RT_ITEM without a prefix. The server tests overwrite both names together.
struct update_window : kk_runtime_window {
    explicit update_window(QString product = "P15") {
        kk_test_db::settings_v(z);
        mt.run_mode = QChar('J');
        mt.set_db_soft_v(product);
        record_form("INPUT");
        top()->main_table_sql_s = top()->main_table_s;
    }
    // Fills the record as if a user had typed it. The operation is "2" for add, "3" for change,
    // "1" for cancel and "0" for nothing. The key gets the same old and current value, so it never
    // looks changed; only NAME can differ, which is what decides between a real change and "No
    // change".
    void record(QString op, QString code_value, QString old_name, QString new_name) {
        z->at_da(top()->da_data_n, 0)->value_s = op;
        code->value_s = code_value;
        code->old_s = code_value;
        name->old_s = old_name;
        name->value_s = new_name;
    }
    // Turns the step's message number into the words shown to the user. A negative number means no
    // message was set and gives "-", so a step that forgets its message fails the comparison
    // instead of indexing the language texts with it.
    QString outcome() {
        return top()->record_message_i < 0 ? QString("-") : top()->language_text_s(top()->record_message_i);
    }
};

// Re-read rows of a live record and of a cancelled one: Z_CANCEL and NAME.
const QVector<QVariant> active{" ", "a"};
// A blank Z_CANCEL marks a live row, a filled one a cancelled row. NAME is "a" in both, the same
// as the old name in most change and cancel cases, so the check for a row changed meanwhile passes
// unless a case supplies another name.
const QVector<QVariant> cancelled{"20240101000000000", "a"};

// The column names have to match what the step selects: only a change reads NAME back, to compare
// it with the value shown earlier. Callers therefore pass true for operation "3" alone.
answer reread(QVector<QVector<QVariant>> rows, bool with_name) {
    return kk_recording_driver::rows(with_name ? QStringList{"Z_CANCEL", "NAME"} : QStringList{"Z_CANCEL"}, rows);
}

// The log as begin/commit/rollback and the first word of each statement.
QStringList steps(const kk_recording_driver& driver) {
    // Keeps the order of the log but drops the details, so a case can compare the whole course of
    // a step. "exec SELECT Z_CANCEL FROM ..." loses its first five characters and is cut at the
    // first space, giving "SELECT". Log lines of any other kind are left out.
    QStringList out;
    for (const QString& line : driver.log) {
        if (line == "begin" || line == "commit" || line == "rollback")
            out << line;
        else if (line.startsWith("exec "))
            out << line.mid(5).section(QChar(' '), 0, 0);
    }
    return out;
}

}  // namespace

TEST(update_step_statements, each_case_sends_its_statements_and_ends_its_way) {
    // Result 0 goes with a commit and 1 with a rollback in every case. Lenient mode turns some
    // refusals into successes: with equal names "a" and "a" a strict change is refused, while a
    // lenient one commits without an UPDATE. A lenient change that finds no row inserts it and
    // still reports "Change OK". In changed_meanwhile the reread gives "x" where "a" was shown, so
    // the step stops before any write.
    const struct {
        const char* label;
        const char* op;
        int lenient;
        const char* old_name;
        const char* new_name;
        QVector<QVector<QVariant>> rows;
        int result;
        const char* outcome;
        QStringList steps;
    } cases[] = {
        {"add", "2", 0, "", "a", {}, 0, "Add OK", {"begin", "SELECT", "INSERT", "commit"}},
        {"add_existing", "2", 0, "", "a", {active}, 1, "Exists", {"begin", "SELECT", "rollback"}},
        {"add_revives", "2", 0, "", "a", {cancelled}, 0, "Add OK", {"begin", "SELECT", "UPDATE", "commit"}},
        {"change", "3", 0, "a", "b", {active}, 0, "Change OK", {"begin", "SELECT", "UPDATE", "commit"}},
        {"change_same_strict", "3", 0, "a", "a", {active}, 1, "No change", {"begin", "SELECT", "rollback"}},
        {"change_same_lenient", "3", 1, "a", "a", {active}, 0, "Change OK", {"begin", "SELECT", "commit"}},
        {"changed_meanwhile", "3", 0, "a", "b", {{" ", "x"}}, 1, "Changed", {"begin", "SELECT", "rollback"}},
        {"change_missing_lenient", "3", 1, "", "b", {}, 0, "Change OK", {"begin", "SELECT", "INSERT", "commit"}},
        {"change_missing_strict", "3", 0, "", "b", {}, 1, "No record", {"begin", "SELECT", "rollback"}},
        {"cancel", "1", 0, "a", "a", {active}, 0, "Cancel OK", {"begin", "SELECT", "UPDATE", "commit"}},
        {"cancel_missing_lenient", "1", 1, "a", "a", {}, 0, "Cancel OK", {"begin", "SELECT", "commit"}},
        {"cancel_cancelled_strict", "1", 0, "a", "a", {cancelled}, 1, "Cancelled", {"begin", "SELECT", "rollback"}},
        {"nothing", "0", 0, "a", "a", {active}, 0, "OK 0", {"begin", "SELECT", "commit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        update_window w;
        kk_recording_driver driver(w.z);
        // Only the SELECT gets a prepared answer. The write that may follow runs on the driver's
        // default answer, which has to count as success for the committing cases to hold.
        driver.exec_answers = {reread(c.rows, QString(c.op) == "3")};
        w.record(c.op, "7", c.old_name, c.new_name);
        EXPECT_EQ(w.top()->program_i(c.lenient, "REAL"), c.result);
        EXPECT_EQ(w.outcome(), c.outcome);
        EXPECT_EQ(steps(driver), c.steps);
        // Whichever way the step ends, it must not leave its transaction open, or the next record
        // would be handled inside it.
        EXPECT_EQ(w.top()->transaction_open_i, 0);
        // A refusal tells why in the error text.
        if (c.result != 0) {
            EXPECT_EQ(w.z->error_text, c.outcome);
        }
        // STOP_AFTER is entered exactly once, for refused records too. Without the star it ran
        // with no text of its own. STOP_BEFORE has no text here and is not entered at all.
        EXPECT_EQ(w.sections, QStringList{"STOP_AFTER"});
    }
}

// The record was read under its lock just before: a write that touches no row is one
// the server set aside, refused and rolled back; a count the driver cannot give is no
// such sign. The message line says the table took nothing, in the language file's
// words, or in its "not done" where an older file lacks them.
TEST(update_step_statements, a_write_that_touches_no_row_is_refused) {
    // The touched value is the row count the driver reports for the write. Zero is refused
    // whatever the operation, 1 is the normal case, and -1 means the count is unknown and must be
    // let through, or a driver without counts could never store anything.
    const struct {
        const char* label;
        const char* op;
        QVector<QVector<QVariant>> rows;
        int touched;
        bool message_in_file;
        int result;
        const char* outcome;
        const char* error_text;
        const char* end;
    } cases[] = {
        {"add", "2", {}, 0, true, 1, "Error", "Nothing taken (TST_RT_ITEM)", "rollback"},
        {"revival", "2", {cancelled}, 0, true, 1, "Error", "Nothing taken (TST_RT_ITEM)", "rollback"},
        {"change", "3", {active}, 0, true, 1, "Error", "Nothing taken (TST_RT_ITEM)", "rollback"},
        {"cancel_older_file", "1", {active}, 0, false, 1, "Error", "Error (TST_RT_ITEM)", "rollback"},
        {"count_not_told", "3", {active}, -1, true, 0, "Change OK", "", "commit"},
        {"one_row", "1", {active}, 1, true, 0, "Cancel OK", "", "commit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        update_window w;
        if (c.message_in_file) {
            // Keys and values of the language file are matched by position. The keys are filled up
            // with empty entries to the length of the values first, so that the new key and the
            // new text land at the same index. The leading 0 of the text is not part of what the
            // user is expected to see.
            while (w.z->count_s_i(w.z->lang_keys) < w.z->count_s_i(w.z->lang_values))
                w.z->add_s(w.z->lang_keys, "");
            w.z->add_s(w.z->lang_keys, "MSG_NOTHING_TAKEN");
            w.z->add_s(w.z->lang_values, "0Nothing taken");
        }
        kk_recording_driver driver(w.z);
        answer written;
        written.affected = c.touched;
        // Answers are used up in the order of the statements: the first goes to the SELECT, the
        // second to the write. Swapping them would put the row count on the reread and test
        // nothing about the write.
        driver.exec_answers = {reread(c.rows, QString(c.op) == "3"), written};
        w.record(c.op, "7", "a", "b");
        EXPECT_EQ(w.top()->program_i(0, "REAL"), c.result);
        EXPECT_EQ(w.outcome(), c.outcome);
        EXPECT_EQ(w.z->error_text.toStdString(), c.error_text);
        // The steps are begin, SELECT, the write and then the end, so index 3 is the commit or
        // rollback. If the log is shorter, value() gives an empty string and the comparison fails
        // without reading past the list.
        EXPECT_EQ(steps(driver).value(3).toStdString(), c.end);
    }
}

// A step that fails before any outcome of its own still leaves the record not done.
TEST(update_step_statements, a_failed_begin_or_reread_leaves_the_record_not_done) {
    // After a failed begin there is no transaction to take back, so no rollback may follow. After
    // a failed reread the transaction is open and has to be rolled back, and no write may be sent,
    // since the state of the row is unknown.
    const struct {
        const char* label;
        bool begin_fails;
        QStringList steps;
    } cases[] = {
        {"begin", true, {"begin"}},
        {"reread", false, {"begin", "SELECT", "rollback"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        update_window w;
        kk_recording_driver driver(w.z);
        if (c.begin_fails)
            driver.transaction_answers = {kk_recording_driver::native_error("53300", "too many")};
        else
            driver.exec_answers = {kk_recording_driver::refusal("55P03", "lock not available")};
        w.record("3", "7", "a", "b");
        EXPECT_EQ(w.top()->program_i(0, "REAL"), 1);
        EXPECT_EQ(w.outcome(), "Error");
        EXPECT_EQ(steps(driver), c.steps);
    }
}

TEST(update_step_statements, the_texts_of_reread_insert_change_cancel_and_revival) {
    // The read text is compared in full, including FOR UPDATE, because that lock keeps the row
    // unchanged between the check and the write. The write is compared only by its start and its
    // key part, since further columns follow. A revival sends the same start as a change, so the
    // new NAME is stored, while a cancel begins with a Z_ column and not with NAME.
    const struct {
        const char* op;
        QVector<QVector<QVariant>> rows;
        const char* read;
        const char* write;
    } cases[] = {
        {"2", {}, "SELECT Z_CANCEL FROM TST_RT_ITEM WHERE CODE=7 FOR UPDATE", "INSERT INTO TST_RT_ITEM(CODE,NAME,"},
        {"3", {{" ", "a"}}, "SELECT Z_CANCEL,NAME FROM TST_RT_ITEM WHERE CODE=7 FOR UPDATE",
         "UPDATE TST_RT_ITEM SET  NAME='b',"},
        {"1", {{" "}}, "SELECT Z_CANCEL FROM TST_RT_ITEM WHERE CODE=7 FOR UPDATE", "UPDATE TST_RT_ITEM SET Z_"},
        {"2", {{"20240101000000000"}}, "SELECT Z_CANCEL FROM TST_RT_ITEM WHERE CODE=7 FOR UPDATE",
         "UPDATE TST_RT_ITEM SET  NAME='b',"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        update_window w;
        kk_recording_driver driver(w.z);
        driver.exec_answers = {reread(c.rows, QString(c.op) == "3")};
        w.record(c.op, "7", "a", "b");
        EXPECT_EQ(w.top()->program_i(0, "REAL"), 0) << w.z->error_text.toStdString();
        const QStringList sent = driver.lines("exec ");
        // This has to stop the test when the count is wrong, because both entries are read by
        // index below.
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent.at(0).mid(5).toStdString(), c.read);
        EXPECT_TRUE(sent.at(1).mid(5).startsWith(c.write)) << sent.at(1).toStdString();
        // Only an add that found no row sends an INSERT, and it must carry 7 and 'b' in column
        // order. The other three cases must be limited to the key, or the UPDATE would hit the
        // whole table.
        EXPECT_TRUE(
            sent.at(1).contains(QString(c.op) == "2" && c.rows.isEmpty() ? ")VALUES( 7, 'b'," : " WHERE CODE=7"))
            << sent.at(1).toStdString();
    }
}

TEST(update_step_statements, an_empty_date_time_is_null_in_every_fragment) {
    update_window w;
    // Both fields become type E, for which empty input means no value. The key then needs "IS
    // NULL" in a condition, because "= NULL" is true for no row in SQL, while the SET list does
    // need "=NULL". The INSERT puts a bare NULL for each.
    w.code->type1_s = "E";
    w.name->type1_s = "E";
    w.record("2", "", "x", "");
    // The fragments are built directly, without running the step. With 0 as second argument the
    // text ends at the condition and has no FOR UPDATE.
    EXPECT_EQ(w.top()->get_sql_select_s("Z_CANCEL", 0), "SELECT Z_CANCEL FROM TST_RT_ITEM WHERE CODE IS NULL");
    EXPECT_TRUE(w.top()->update_s("ADD").startsWith("UPDATE TST_RT_ITEM SET  NAME=NULL,"));
    EXPECT_TRUE(w.top()->update_s("ADD").endsWith(" WHERE CODE IS NULL"));
    kk_recording_driver driver(w.z);
    driver.exec_answers = {reread({}, false)};
    EXPECT_EQ(w.top()->program_i(0, "REAL"), 0);
    EXPECT_TRUE(driver.lines("exec INSERT").value(0).contains(")VALUES( NULL, NULL,"))
        << driver.lines("exec INSERT").value(0).toStdString();
}

TEST(update_step_sections, sections_frame_the_work_and_failures_roll_back) {
    // A star in the expected sections marks one that ran with a text. A failing STOP_BEFORE
    // prevents even the SELECT, yet STOP_AFTER is still entered before the rollback. A failing
    // STOP_AFTER comes after the UPDATE and takes it back. When the commit itself fails, the log
    // ends with it: no rollback is sent, but the record is reported as "Error".
    const struct {
        const char* label;
        bool before_text;
        bool after_text;
        int before_result;
        int after_result;
        bool refuse_write;
        bool fail_commit;
        int result;
        const char* outcome;
        QStringList sections;
        QStringList steps;
    } cases[] = {
        {"both_pass", true, true, 0, 0, false, false, 0, "Change OK", {"STOP_BEFORE*", "STOP_AFTER*"},
         {"begin", "SELECT", "UPDATE", "commit"}},
        {"before_fails", true, false, 5, 0, false, false, 1, "Error", {"STOP_BEFORE*", "STOP_AFTER"},
         {"begin", "rollback"}},
        {"after_fails", false, true, 0, 5, false, false, 1, "Error", {"STOP_AFTER*"},
         {"begin", "SELECT", "UPDATE", "rollback"}},
        {"write_refused", false, false, 0, 0, true, false, 1, "Error", {"STOP_AFTER"},
         {"begin", "SELECT", "UPDATE", "rollback"}},
        {"commit_fails", false, false, 0, 0, false, true, 1, "Error", {"STOP_AFTER"},
         {"begin", "SELECT", "UPDATE", "commit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        update_window w;
        if (c.before_text)
            w.section_text(w.top()->section_stop_before_i, "CHECK");
        if (c.after_text)
            w.section_text(w.top()->section_stop_after_i, "CHECK");
        w.results["STOP_BEFORE"] = c.before_result;
        w.results["STOP_AFTER"] = c.after_result;
        kk_recording_driver driver(w.z);
        driver.exec_answers = {reread({{" ", "a"}}, true)};
        if (c.refuse_write)
            driver.exec_answers << kk_recording_driver::refusal("23505", "refused write");
        // The answers are for begin and commit in that order. The empty QSqlError lets begin
        // succeed, so the error reaches the commit.
        if (c.fail_commit)
            driver.transaction_answers = {QSqlError(), kk_recording_driver::native_error("40001", "commit refused")};
        w.record("3", "7", "a", "b");
        EXPECT_EQ(w.top()->program_i(0, "REAL"), c.result);
        EXPECT_EQ(w.outcome(), c.outcome);
        EXPECT_EQ(w.sections, c.sections);
        EXPECT_EQ(steps(driver), c.steps);
        // The server's own words must still be in the error text after STOP_AFTER has run, as they
        // alone say why the write failed.
        if (c.refuse_write) {
            EXPECT_TRUE(w.z->error_text.contains("refused write")) << w.z->error_text.toStdString();
        }
        if (c.fail_commit) {
            EXPECT_TRUE(w.z->error_text.contains("commit refused")) << w.z->error_text.toStdString();
        }
    }
}

// The interpreter clears the error texts at the end of a section that succeeds and
// leaves its own when one fails; the record's row in the result rows holds CODE, NAME
// and Z_CANCEL. A refused record, in a test run too, keeps what was typed; a stored
// one holds what the table now holds, which a test run does not touch.
TEST(update_step_sections, a_refusal_keeps_its_words_past_stop_after_and_the_rows_what_was_typed) {
    const QVector<QString> read{"7", "a", " "};
    const QVector<QString> typed{"7", "b", " "};
    const struct {
        const char* label;
        const char* environment;
        bool refuse_write;
        int after_result;
        const char* after_text;
        int result;
        const char* error_text;
        const char* db_error_code;
        // A reference to one of the two vectors above, which therefore have to be declared before
        // the cases and live as long as they do.
        const QVector<QString>& rows;
    } cases[] = {
        {"refused_after_passes", "REAL", true, 0, "", 1, "refused write", "P23505", typed},
        {"refused_after_fails", "REAL", true, 5, "after failed", 1, "after failed", "", typed},
        {"refused_in_a_test_run", "TEST", true, 0, "", 1, "refused write", "P23505", typed},
        {"stored", "REAL", false, 0, "", 0, "", "", typed},
        {"stored_by_a_test_run", "TEST", false, 0, "", 0, "", "", read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        update_window w;
        kk_program_l* p = w.top();
        // The result rows are one flat list. With three columns, record 1 takes the indexes 0 to
        // 2, which is the whole list here.
        p->column_count_i[0] = 3;
        p->record_no_i = 1;
        p->s_rows_n->v = read;
        w.results["STOP_AFTER"] = c.after_result;
        // Stands in for the interpreter's handling of the error fields at the end of a section. On
        // success it writes an empty text, so "refused write" survives only if the step saves it
        // before STOP_AFTER and puts it back. When the section fails, its own text "after failed"
        // must win and the server's code must stay cleared.
        w.on_section = [&](QString) {
            w.z->error_text = c.after_text;
            w.z->db_error_code.clear();
            w.z->status_word.clear();
        };
        kk_recording_driver driver(w.z);
        driver.exec_answers = {reread({{" ", "a"}}, true)};
        if (c.refuse_write)
            driver.exec_answers << kk_recording_driver::refusal("23505", "refused write");
        w.record("3", "7", "a", "b");
        EXPECT_EQ(p->program_i(0, c.environment), c.result);
        EXPECT_TRUE(w.z->error_text.contains(c.error_text)) << w.z->error_text.toStdString();
        // The refusal was given as 23505 and is expected with a P in front. It has to come back
        // together with the text, so that code and words describe the same error.
        EXPECT_EQ(w.z->db_error_code.toStdString(), c.db_error_code);
        EXPECT_EQ(p->s_rows_n->v, c.rows);
        // The typed value stays in the field whatever happens, even where the result row goes back
        // to what was read.
        EXPECT_EQ(w.name->value_s.toStdString(), "b");
    }
}

TEST(update_step_sections, no_table_work_only_runs_the_sections) {
    for (bool with_text : {false, true}) {
        SCOPED_TRACE(with_text);
        update_window w;
        // Without key columns the step has no row to look for and sends no statement. It then
        // opens a transaction only if a section has text that could do work in it: with a
        // STOP_AFTER text the log is begin and commit, without one it is empty. The record counts
        // as done both times.
        w.top()->key_columns_s.clear();
        if (with_text)
            w.section_text(w.top()->section_stop_after_i, "CHECK");
        kk_recording_driver driver(w.z);
        w.record("3", "7", "a", "b");
        EXPECT_EQ(w.top()->program_i(0, "REAL"), 0);
        EXPECT_EQ(w.outcome(), "Change OK");
        const QStringList expected = with_text ? QStringList{"begin", "commit"} : QStringList{};
        EXPECT_EQ(steps(driver), expected);
    }
}

TEST(update_step_sections, a_call_from_stop_before_suspends_and_resumes) {
    update_window w;
    w.section_text(w.top()->section_stop_before_i, "CALL");
    int calls = 0;
    w.on_section = [&](QString kind) {
        // The counter is raised only for STOP_BEFORE, since && stops at the first false part. The
        // first entry asks for a call with -2 and leaves its position; the second runs through.
        // Without the counter the step would suspend again on every resume.
        if (kind == "STOP_BEFORE" && calls++ == 0) {
            w.z->program_return = -2;
            w.top()->section_n->stop_position_i = 42;
        }
    };
    kk_recording_driver driver(w.z);
    driver.exec_answers = {reread({{" ", "a"}}, true)};
    w.record("3", "7", "a", "b");
    // A suspended step also returns 0, so the return value alone does not say that the record is
    // done. The open transaction and the stored resume kind and position tell the difference. The
    // row has not been read yet, as only begin is in the log.
    EXPECT_EQ(w.top()->program_i(0, "REAL"), 0);
    EXPECT_EQ(w.top()->transaction_open_i, 1);
    EXPECT_EQ(w.top()->resume_position_i, 42);
    EXPECT_EQ(w.top()->resume_kind_s, "STOP_BEFORE");
    EXPECT_EQ(steps(driver), QStringList{"begin"});
    // The called level has returned.
    w.z->program_return = 1;
    // The same method continues the step. STOP_BEFORE is entered again at position 42 and not from
    // its start, and the log still shows a single begin, so the work before and after the call
    // belongs to one transaction.
    EXPECT_EQ(w.top()->program_i(0, "REAL"), 0);
    EXPECT_EQ(w.sections, (QStringList{"STOP_BEFORE*", "STOP_BEFORE*@42", "STOP_AFTER"}));
    EXPECT_EQ(steps(driver), (QStringList{"begin", "SELECT", "UPDATE", "commit"}));
    EXPECT_EQ(w.top()->transaction_open_i, 0);
}

TEST(update_step_sections, a_call_from_stop_after_resumes_to_the_end_the_step_had) {
    // When STOP_AFTER suspends, the write has already succeeded or failed, but nothing is
    // committed or rolled back. The step has to remember that result across the call: a refused
    // write must end in a rollback on resume, even though the section itself then passes.
    const struct {
        bool refuse_write;
        int result;
        const char* outcome;
        const char* end;
        const char* error_text;
    } cases[] = {
        {false, 0, "Change OK", "commit", ""},
        {true, 1, "Error", "rollback", "refused write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        update_window w;
        w.section_text(w.top()->section_stop_after_i, "CALL");
        int calls = 0;
        w.on_section = [&](QString kind) {
            if (kind == "STOP_AFTER" && calls++ == 0) {
                w.z->program_return = -2;
                w.top()->section_n->stop_position_i = 42;
            }
        };
        kk_recording_driver driver(w.z);
        driver.exec_answers = {reread({{" ", "a"}}, true)};
        if (c.refuse_write)
            driver.exec_answers << kk_recording_driver::refusal("23505", "refused write");
        w.record("3", "7", "a", "b");
        // The refused case returns 0 here as well, because the step is only suspended. Its result
        // of 1 comes with the second call.
        EXPECT_EQ(w.top()->program_i(0, "REAL"), 0);
        EXPECT_EQ(w.top()->resume_kind_s, "STOP_AFTER");
        EXPECT_EQ(w.top()->transaction_open_i, 1);
        // The called level has returned, its own run having used the error text.
        w.z->program_return = 1;
        // Overwrites the shared error text to prove that the step kept its own copy. Had it relied
        // on this field, the refusal would be reported with the words of the called level.
        w.z->error_text = "the called level's";
        EXPECT_EQ(w.top()->program_i(0, "REAL"), c.result);
        EXPECT_EQ(w.outcome(), c.outcome);
        if (c.result != 0) {
            EXPECT_TRUE(w.z->error_text.contains(c.error_text)) << w.z->error_text.toStdString();
        }
        EXPECT_EQ(steps(driver), (QStringList{"begin", "SELECT", "UPDATE", c.end}));
        EXPECT_EQ(w.top()->transaction_open_i, 0);
    }
}

TEST(update_step_phases, stored_values_go_back_into_the_rows_only_where_they_are_held) {
    update_window w;
    kk_program_l* p = w.top();
    p->column_count_i[0] = 3;
    // Two records of three columns. Record n starts at (n - 1) * 3, so record 2 starts at index 3:
    // CODE replaces v3, NAME replaces v4, and the third column keeps v5.
    for (int i = 0; i < 6; ++i)
        w.z->add_s(p->s_rows_n, "v" + QString::number(i));
    w.code->value_s = "9";
    w.name->value_s = "nine";
    p->record_no_i = 2;
    p->data_to_sql0_v();
    EXPECT_EQ(p->s_rows_n->v, (QVector<QString>{"v0", "v1", "v2", "9", "nine", "v5"}));
    // Record 3 would start at index 6, just past the end. The call must leave the list as it is
    // and not append to it, or the rows would no longer match the records that were read.
    p->record_no_i = 3;
    p->data_to_sql0_v();
    EXPECT_EQ(p->s_rows_n->v.size(), 6);
    // The record states grow with -1 up to the record number.
    p->record_state_set_v(4, 7);
    // The state is stored at the record number itself, not one below it. Setting record 4
    // therefore makes five entries, with index 0 unused by record 1 and the skipped ones at -1.
    EXPECT_EQ(p->record_state_n->v, (QVector<int>{-1, -1, -1, -1, 7}));
}

namespace {

class update_servers : public ::testing::TestWithParam<kk_test_db::product> {};

std::string product_label(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    // The label becomes part of the test name, where only letters, digits and underscores are
    // allowed.
    return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

// Runs a statement as the DBO of REAL on the window's own connection.
int dbo(kk_runtime_window& w, QString text) {
    // Gives 0 on success. Rows that are read go to the window's shared result list and replace
    // what was there, so callers have to take them before the next statement.
    return w.mt.sql_n->sql(w.mt.sql_n->s_result_n, "SQL", "REAL", "DBO", "ZZZZ", text, "", "", "", "");
}

}  // namespace

TEST_P(update_servers, add_change_cancel_revive_and_a_row_changed_meanwhile) {
    KK_REQUIRE_TEST_DB(GetParam());
    const QString product = kk_test_db::product_text_s(GetParam());
    update_window w(product);
    // A second window means a second connection. It sees only what the step has committed, which
    // makes it the witness for every check of the row below.
    update_window other(product);
    const QString table = w.mt.sql_n->m_real_dbo_zzzzzz_s().chopped(6) + "TST_RT19_ITEM";
    ASSERT_EQ(dbo(other, "DROP TABLE IF EXISTS " + table), 0) << other.z->error_text.toStdString();
    ASSERT_EQ(dbo(other, "CREATE TABLE " + table + " (CODE CHAR(8) NOT NULL, NAME VARCHAR(20) DEFAULT ' ' NOT NULL," +
                             other.mt.z_create_s() + ", PRIMARY KEY (CODE))"),
              0)
        << other.z->error_text.toStdString();
    // Drops the table on every way out, including a failed ASSERT, which returns from the
    // function. It is declared after both windows and so destroyed before them, while the
    // connection it uses still exists.
    struct dropper {
        update_window& w;
        QString table;
        ~dropper() { dbo(w, "DROP TABLE IF EXISTS " + table); }
    } drop{other, table};
    w.top()->main_table_s = table;
    w.top()->main_table_sql_s = table;
    // The key column is CHAR here and holds A1, so its field needs type X. In the tests with the
    // recording driver the key 7 is written without quotes, which would not work for this value.
    w.code->type1_s = "X";
    // What the other connection reads: NAME and whether the row is cancelled.
    const auto row = [&]() {
        // A failed read returns its error as the row's text, so the comparison shows the reason.
        // The result is NAME followed by Z_CANCEL. The latter is trimmed before the test for
        // empty, because a live row holds blanks there.
        if (dbo(other, "SELECT NAME,Z_CANCEL FROM " + table + " WHERE CODE='A1'") != 0)
            return QString("error ") + other.z->error_text;
        const QStringList v = QStringList::fromVector(other.mt.sql_n->s_result_n->v);
        if (v.isEmpty())
            return QString("none");
        return v.value(0) + (v.value(1).trimmed().isEmpty() ? "" : " cancelled");
    };

    w.record("2", "A1", "", "first");
    ASSERT_EQ(w.top()->program_i(0, "REAL"), 0) << w.z->error_text.toStdString();
    EXPECT_EQ(row(), "first");

    // A failing STOP_AFTER check takes the change back.
    w.section_text(w.top()->section_stop_after_i, "CHECK");
    w.results["STOP_AFTER"] = 5;
    w.record("3", "A1", "first", "second");
    EXPECT_EQ(w.top()->program_i(0, "REAL"), 1);
    EXPECT_EQ(row(), "first");
    // The section keeps its text, so it still runs in the later steps; from here on it passes.
    w.results["STOP_AFTER"] = 0;

    // Cancelling keeps the row and its NAME and only fills Z_CANCEL. That is why the later add of
    // the same key finds a row and has to revive it.
    w.record("1", "A1", "first", "first");
    ASSERT_EQ(w.top()->program_i(0, "REAL"), 0) << w.z->error_text.toStdString();
    EXPECT_EQ(row(), "first cancelled");

    // Adding the cancelled key brings the row back with the new values.
    w.record("2", "A1", "", "again");
    ASSERT_EQ(w.top()->program_i(0, "REAL"), 0) << w.z->error_text.toStdString();
    EXPECT_EQ(w.outcome(), "Add OK");
    EXPECT_EQ(row(), "again");

    // Someone else changes the row after it was shown.
    ASSERT_EQ(dbo(other, "UPDATE " + table + " SET NAME='other' WHERE CODE='A1'"), 0);
    // The other connection's update has to be finished before the step runs. Left open, it would
    // hold the row's lock, and the step's SELECT FOR UPDATE would wait for it.
    other.mt.sql_n->sql_close_v(other.z->commit_code, 1);
    // The record still carries "again" as the value that was shown, but the reread gives "other".
    // The step refuses and leaves the other user's value, where a plain UPDATE would have
    // overwritten it.
    w.record("3", "A1", "again", "mine");
    EXPECT_EQ(w.top()->program_i(0, "REAL"), 1);
    EXPECT_EQ(w.outcome(), "Changed");
    EXPECT_EQ(row(), "other");
}

// What a server does with a write it takes no row of, and with one it finds but leaves
// as it was. On PostgreSQL a rule that does nothing instead, or a trigger that drops
// the row, makes the add, change or cancel touch no row without an error: the record
// is not done and nothing of it is stored. A trigger that keeps the row's values
// leaves a change that the row was found for: it stands on both servers (MariaDB
// counts the rows it found, not only those it changed).
TEST_P(update_servers, a_write_the_server_sets_aside_is_refused_and_one_it_finds_stands) {
    KK_REQUIRE_TEST_DB(GetParam());
    const kk_test_db::product p = GetParam();
    const bool postgresql = p == kk_test_db::postgresql;
    update_window w(kk_test_db::product_text_s(p));
    const QString schema = w.mt.sql_n->m_real_dbo_zzzzzz_s().chopped(6);
    const QString table = schema + "TST_RT45_ITEM";
    const QString function = schema + "tst_rt45_trigger";
    w.top()->main_table_s = table;
    w.top()->main_table_sql_s = table;
    w.code->type1_s = "X";
    // A statement of a connection apart; "" or why it failed.
    const auto apart = [p](QString text) {
        // Only a first value starting with "error " is handed back; any rows are dropped. value()
        // copes with statements that return no rows.
        const QString first = kk_rows_apart(p, text).value(0).value(0);
        return (first.startsWith("error ") ? first : QString()).toStdString();
    };
    // MariaDB needs no trigger function here, so a statement without effect takes its place and
    // the cleanup can run the same way on both servers.
    const QString drop_function = postgresql ? "DROP FUNCTION IF EXISTS " + function + "()" : QString("SELECT 1");
    // In PostgreSQL a BEFORE row trigger that returns NULL makes the server skip the row without
    // an error, so only the row count of 0 gives it away.
    const QString none = "CREATE FUNCTION @F() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NULL; END$$";
    const QString none_trigger = "CREATE TRIGGER tst_rt45_none BEFORE INSERT OR UPDATE ON @T FOR EACH ROW EXECUTE "
                                 "FUNCTION @F()";
    // The row's own columns set back to what they were, the audit columns included.
    QStringList keep{"NEW.NAME = OLD.NAME"};
    for (const QString& column : w.mt.z_all_name_s("").split(','))
        keep << "NEW." + column + " = OLD." + column;
    // PostgreSQL can return the whole old row from the trigger. A MariaDB trigger has no such
    // return, so each column is set back by itself; leaving out an audit column would make the row
    // really change and miss the case of a found but unchanged row.
    const QStringList kept =
        postgresql ? QStringList{"CREATE FUNCTION @F() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN OLD; END$$",
                                 "CREATE TRIGGER tst_rt45_keep BEFORE UPDATE ON @T FOR EACH ROW EXECUTE FUNCTION @F()"}
                   : QStringList{"CREATE TRIGGER @Stst_rt45_keep BEFORE UPDATE ON @T FOR EACH ROW SET " +
                                 keep.join(", ")};
    const struct {
        const char* label;
        bool postgresql_only;
        QStringList objects;  // @T the table, @F the trigger function, @S the schema and a dot
        const char* op;
        int result;
        const char* outcome;
        const char* after;  // the row as a connection apart reads it
    } cases[] = {
        {"rule_add", true, {"CREATE RULE tst_rt45_rule AS ON INSERT TO @T DO INSTEAD NOTHING"}, "2", 1, "Error", ""},
        {"rule_change", true, {"CREATE RULE tst_rt45_rule AS ON UPDATE TO @T DO INSTEAD NOTHING"}, "3", 1, "Error",
         "first"},
        {"rule_cancel", true, {"CREATE RULE tst_rt45_rule AS ON UPDATE TO @T DO INSTEAD NOTHING"}, "1", 1, "Error",
         "first"},
        {"trigger_add", true, {none, none_trigger}, "2", 1, "Error", ""},
        {"trigger_change", true, {none, none_trigger}, "3", 1, "Error", "first"},
        {"trigger_cancel", true, {none, none_trigger}, "1", 1, "Error", "first"},
        {"kept_as_it_was", false, kept, "3", 0, "Change OK", "first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.postgresql_only && !postgresql)
            continue;
        // The table goes first, since PostgreSQL refuses to drop a function while a trigger still
        // depends on it. Dropping the table removes its triggers and rules as well.
        ASSERT_EQ(apart("DROP TABLE IF EXISTS " + table), "");
        ASSERT_EQ(apart(drop_function), "");
        ASSERT_EQ(apart("CREATE TABLE " + table + " (CODE CHAR(8) NOT NULL, NAME VARCHAR(20) DEFAULT ' ' NOT NULL," +
                        w.mt.z_create_s() + ", PRIMARY KEY (CODE))"),
                  "");
        // Cleans up at the end of each case and when an ASSERT leaves the test. The member named
        // function holds the complete drop statement, not the function's name, and runs after the
        // table is gone for the same reason as above.
        struct dropper {
            std::function<std::string(QString)> apart;
            QString table, function;
            ~dropper() {
                apart("DROP TABLE IF EXISTS " + table);
                apart(function);
            }
        } drop{apart, table, drop_function};
        // The row to change or cancel is stored before the rule or trigger exists. Afterwards the
        // trigger that returns NULL would swallow this insert too.
        if (QString(c.op) != "2") {
            w.record("2", "A1", "", "first");
            ASSERT_EQ(w.top()->program_i(0, "REAL"), 0) << w.z->error_text.toStdString();
        }
        // Each text is taken as a copy because replace() edits it in place. The order in the list
        // matters: the function has to exist before the trigger that names it.
        for (QString object : c.objects)
            ASSERT_EQ(apart(object.replace("@T", table).replace("@F", function).replace("@S", schema)), "");

        // An add goes from "" to "first", a change from "first" to "second", and a cancel keeps
        // "first" on both sides.
        w.record(c.op, "A1", QString(c.op) == "2" ? "" : "first", QString(c.op) == "3" ? "second" : "first");
        EXPECT_EQ(w.top()->program_i(0, "REAL"), c.result) << w.z->error_text.toStdString();
        EXPECT_EQ(w.outcome(), c.outcome);
        if (c.result != 0) {
            EXPECT_EQ(w.z->error_text, "Error (" + table + ")");
        }
        EXPECT_EQ(w.top()->transaction_open_i, 0);
        const QStringList row = kk_rows_apart(p, "SELECT NAME,Z_CANCEL FROM " + table + " WHERE CODE='A1'").value(0);
        // A live row reads as "first|" with nothing after the bar, so a cancel time that had been
        // stored would fail the check. For a refused add there is no row, the join gives an empty
        // string, and no bar is expected.
        EXPECT_EQ(row.join("|").toStdString(), c.after + std::string(*c.after ? "|" : ""));
    }
}

INSTANTIATE_TEST_SUITE_P(servers, update_servers, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         product_label);
