// The REPLACE family: the statements each word sends per database kind (recording
// stand-in) with the output alias that _O gives, the operand checks, a failing step that
// ends the statement, and on both servers what each word cancels, revives, changes and
// inserts on a small output and input table.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "kk_recording_driver.h"
#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// Cuts the five characters of the "exec " mark from each logged line, so that the list holds bare
// statement text, in the order lines() gives it, and can be compared whole with an expected list.
QStringList sent(const kk_recording_driver& driver) {
    QStringList out;
    for (const QString& line : driver.lines("exec "))
        out << line.mid(5);
    return out;
}

// Holds no state of its own: the parameter picks the server, and the instantiation at the end of
// the file runs the test once for each product listed there.
class section_replace_db : public ::testing::TestWithParam<kk_test_db::product> {};

}  // namespace

// Crosses the eight database kinds with the nine words. A kind gives the three statement
// templates, a word gives the pieces that go into them and the steps it takes, and the filled
// templates must equal the sent text character by character, doubled blanks included.
TEST(section_replace_text, statements_per_word_and_kind) {
    // {A} is the output alias; {Zc}, {Za}, {Zn}, {Zv}, {Zin} and {Ziv} the audit texts;
    // the word's own pieces are {NOT}, {ICANCEL}, {ILIVE}, {WORD} and {INSLIVE}.
    const QString K = "{A}K1=I.K1 AND {A}K2=I.K2";
    // Conditions as they arrive in the statement: each operand is wrapped in parentheses behind
    // AND, so an OR inside it could not loosen the key match. In CO the operand's *O*. has become
    // the alias.
    const QString CI = " AND (I.C2<9)";
    const QString CO = " AND ({A}C1>0)";
    // A plain <> is unknown when either side is NULL, so the two IS NULL branches catch a value
    // that appears or disappears. The last term lets a cancelled output row pass although its
    // values are equal: with C1=5 on both sides the row is still updated, which is how it is
    // revived.
    const QString test = " AND({A}C1<>I.C1 OR {A}C1 IS NULL AND I.C1 IS NOT NULL OR {A}C1 IS NOT NULL AND I.C1 IS "
                         "NULL OR {A}Z_CANCEL<>' ')";
    // With NOT this cancels output rows that have no matching input row; without it, rows whose
    // match meets {ICANCEL}. The test for a blank Z_CANCEL leaves out rows that are already
    // cancelled, so their first stamp stays.
    const QString cancel_tail =
        " WHERE{NOT} EXISTS(SELECT K1 FROM IN I WHERE " + K + "{ICANCEL}" + CI + ")AND {A}Z_CANCEL=' '" + CO;
    // Starts with a blank because it follows either a table list or "SELECT 'X' "; the latter
    // gives the two blanks before FROM that the sent text has as well.
    const QString change_where = " FROM IN I WHERE " + K + test + "{ILIVE}" + CI;
    // For kinds whose UPDATE takes no joined input table: the value comes from a subquery that
    // repeats the key match and the input condition, so a row the condition shuts out does not
    // supply the value.
    const QString column_query = ",C1=(SELECT I.C1 FROM IN I WHERE " + K + CI + ")";
    // The output row is looked up by its keys alone, without a test of Z_CANCEL: a cancelled
    // output row also blocks the insert, and bringing it back is left to the change step.
    const QString insert_head = "INSERT INTO S.OUT({Zin},K1,K2,C1)SELECT {Ziv},K1,K2,C1 FROM IN I WHERE NOT "
                                "EXISTS(SELECT K1 FROM S.OUT";
    // The change step has three shapes: a joined UPDATE ... FROM, one subquery per column, and one
    // subquery for a whole list of columns. Kinds also differ in where the output condition and
    // {WORD} stand: inside the EXISTS parentheses for SYMF12 and MRDB10, behind them for the other
    // kinds that use EXISTS.
    const struct {
        const char* product;
        const char* alias;
        QString cancel;
        QString change;
        QString insert;
    } kinds[] = {
        {"M2019", "O.", "UPDATE O  SET {Zc} FROM S.OUT O" + cancel_tail,
         "UPDATE  O SET {Za},C1=I.C1 FROM S.OUT O,IN I WHERE " + K + test + "{ILIVE}" + CI + CO + "{WORD}",
         insert_head + " O WHERE " + K + "){INSLIVE}" + CI},
        {"P15", "S.OUT.", "UPDATE S.OUT  SET {Zc}" + cancel_tail,
         "UPDATE S.OUT SET {Za},C1=I.C1" + change_where + CO + "{WORD}",
         insert_head + " WHERE " + K + "){INSLIVE}" + CI},
        {"SYMF12", "OUT.", "UPDATE S.OUT  SET {Zc}" + cancel_tail,
         "UPDATE S.OUT SET {Za}" + column_query + " WHERE EXISTS(SELECT 'X' " + change_where + CO + "{WORD})",
         insert_head + " WHERE " + K + "){INSLIVE}" + CI},
        {"MRDB10", "O.", "UPDATE S.OUT O  SET {Zc}" + cancel_tail,
         "UPDATE S.OUT O SET {Za}" + column_query + " WHERE EXISTS(SELECT 'X' " + change_where + CO + "{WORD})",
         insert_head + " O WHERE " + K + "){INSLIVE}" + CI},
        {"O112EX", "O.", "UPDATE S.OUT O  SET {Zc}" + cancel_tail,
         "UPDATE S.OUT O SET ({Zn},C1)=(SELECT {Zv},I.C1 FROM IN I WHERE " + K + CI + ") WHERE EXISTS(SELECT 'X' " +
             change_where + ")" + CO + "{WORD}",
         insert_head + " O WHERE " + K + "){INSLIVE}" + CI},
        {"I11", "O.", "UPDATE S.OUT O  SET {Zc}" + cancel_tail,
         "UPDATE S.OUT O SET ({Zn},C1)=(SELECT {Zv},I.C1 FROM IN I WHERE " + K + CI + ") WHERE EXISTS(SELECT 'X' " +
             change_where + ")" + CO + "{WORD}",
         insert_head + " O WHERE " + K + "){INSLIVE}" + CI},
        {"D3", "O.", "UPDATE S.OUT O  SET {Zc}" + cancel_tail,
         "UPDATE S.OUT O SET {Za}" + column_query + " WHERE EXISTS(SELECT 'X' " + change_where + ")" + CO + "{WORD}",
         insert_head + " O WHERE " + K + "){INSLIVE}" + CI},
        {"H1", "O.", "UPDATE S.OUT O  SET {Zc}" + cancel_tail,
         "UPDATE S.OUT O SET {Za}" + column_query + " WHERE EXISTS(SELECT 'X' " + change_where + ")" + CO + "{WORD}",
         insert_head + " O WHERE " + K + "){INSLIVE}" + CI},
    };
    // The insert's piece in the table below is spelled without the leading blank, since it
    // directly follows a closing parenthesis there.
    const char* live = " AND I.Z_CANCEL=' '";
    // The words ending in 2 have empty pieces wherever their counterparts test I.Z_CANCEL, so
    // their statements never name that input column. The ADD words narrow the change to cancelled
    // output rows, the CHANGE words to live ones.
    const struct {
        const char* word;
        const char* steps;  // C cancel, U change, I insert
        const char* not_exists;
        const char* input_cancel;
        const char* input_live;
        const char* word_filter;
        const char* insert_live;
    } words[] = {
        {"REPLACE_ALL", "CUI", " NOT", live, live, "", "AND I.Z_CANCEL=' '"},
        {"REPLACE_ALL2", "CUI", " NOT", "", "", "", ""},
        {"REPLACE_PART", "CUI", "", " AND I.Z_CANCEL<>' '", live, "", "AND I.Z_CANCEL=' '"},
        {"REPLACE_PART2", "UI", "", "", "", "", ""},
        {"REPLACE_PART_ADD", "UI", "", "", live, " AND {A}Z_CANCEL<>' '", "AND I.Z_CANCEL=' '"},
        {"REPLACE_PART_ADD2", "UI", "", "", "", " AND {A}Z_CANCEL<>' '", ""},
        {"REPLACE_PART_CHANGE", "U", "", "", live, " AND {A}Z_CANCEL=' '", ""},
        {"REPLACE_PART_CHANGE2", "U", "", "", "", " AND {A}Z_CANCEL=' '", ""},
        {"REPLACE_PART_CANCEL", "C", "", " AND I.Z_CANCEL<>' '", "", "", ""},
    };
    for (const auto& k : kinds) {
        for (const auto& wd : words) {
            SCOPED_TRACE(std::string(k.product) + " " + wd.word);
            kk_section_window w(1, k.product);
            kk_recording_driver driver(w.z);
            const QString alias = k.alias;
            const auto fill = [&](QString text) {
                // The word's pieces go in before {A}, because {WORD} itself contains {A}; the
                // other way round, the alias mark would be left standing in the expected text.
                text.replace("{NOT}", wd.not_exists)
                    .replace("{ICANCEL}", wd.input_cancel)
                    .replace("{ILIVE}", wd.input_live)
                    .replace("{WORD}", wd.word_filter)
                    .replace("{INSLIVE}", wd.insert_live)
                    .replace("{A}", alias);
                // The audit texts are asked of the same window that runs the word, so the
                // templates need not know their wording. The cancel text is made without an alias,
                // the change texts with one.
                return text.replace("{Zc}", w.mt.z_update_s("CANCEL", "", ""))
                    .replace("{Za}", w.mt.z_update_s("ADD_CHANGE", alias, ""))
                    .replace("{Zn}", w.mt.z_update_s("ADD_CHANGE1", alias, ""))
                    .replace("{Zv}", w.mt.z_update_s("ADD_CHANGE2", alias, ""))
                    .replace("{Zin}", w.mt.z_insert_name_s())
                    .replace("{Ziv}", w.mt.z_insert_value_s());
            };
            QStringList expected;
            const QString steps = wd.steps;
            // The letters are only looked up, so the order cancel, change, insert comes from these
            // three tests and not from the order in the string.
            if (steps.contains('C'))
                expected << fill(k.cancel);
            if (steps.contains('U'))
                expected << fill(k.change);
            if (steps.contains('I'))
                expected << fill(k.insert);
            const QString word = wd.word;
            // The short form packs output, input and columns into the first operand, followed by
            // keys, output condition and input condition. The expected text also shows that the X.
            // before a name and the blank before K2 are dropped.
            ASSERT_EQ(w.run(word + "{S.OUT,IN,X.C1}{X.K1, K2}{*O*.C1>0}{I.C2<9}"), 0) << s(w.z->error_text);
            EXPECT_EQ(sent(driver), expected);
            EXPECT_EQ(s(w.value("_O")), s(alias));
            // The six-operand form sends the same.
            driver.log.clear();
            // Here the keys come before the columns, the reverse of the short form. The log was
            // emptied first, as otherwise the statements of both runs would be compared with one
            // expected list.
            ASSERT_EQ(w.run(word + "{S.OUT}{IN}{X.K1, K2}{X.C1}{*O*.C1>0}{I.C2<9}"), 0) << s(w.z->error_text);
            EXPECT_EQ(sent(driver), expected);
        }
    }
}

TEST(section_replace_text, blank_columns_and_operand_checks) {
    // A column list of blanks is no column list: the change only revives, the insert
    // copies keys alone.
    {
        kk_section_window w(1, "MRDB10");
        kk_recording_driver driver(w.z);
        ASSERT_EQ(w.run("REPLACE_PART2{OUT}{IN}{K}{ }{}{}"), 0) << s(w.z->error_text);
        // With no columns the difference test shrinks to its Z_CANCEL term, and the empty
        // conditions leave no "AND ()" behind. REPLACE_PART2 has no cancel step, hence two
        // statements.
        EXPECT_EQ(sent(driver),
                  (QStringList{"UPDATE OUT O SET " + w.mt.z_update_s("ADD_CHANGE", "O.", "") +
                                   " WHERE EXISTS(SELECT 'X'  FROM IN I WHERE O.K=I.K AND O.Z_CANCEL<>' ')",
                               "INSERT INTO OUT(" + w.mt.z_insert_name_s() + ",K)SELECT " + w.mt.z_insert_value_s() +
                                   ",K FROM IN I WHERE NOT EXISTS(SELECT K FROM OUT O WHERE O.K=I.K)"}));
    }
    // The short form needs three parts in its first operand, but REPLACE_PART_CANCEL is content
    // with two, since a cancel copies no column. An empty part between commas is counted and then
    // refused by name.
    const struct {
        const char* text;
        char mode;
        int statements;
        const char* message;  // "" the statement ran
    } cases[] = {
        {"REPLACE_ALL{OUT,IN}{K}{}{}", 'J', 0, "under (parameter count)<3"},
        {"REPLACE_PART_CANCEL{OUT}{K}{}{}", 'J', 0, "under (parameter count)<2"},
        {"REPLACE_PART_CANCEL{OUT,IN}{K}{}{}", 'J', 1, ""},
        {"REPLACE_ALL{}{IN}{K}{C}{}{}", 'J', 0, "output table name is null"},
        {"REPLACE_ALL{OUT}{}{K}{C}{}{}", 'J', 0, "input table name is null"},
        {"REPLACE_ALL{OUT}{IN}{}{C}{}{}", 'J', 0, "keys name is null"},
        {"REPLACE_ALL{OUT,,C}{K}{}{}", 'J', 0, "input table name is null"},
        // The replace words run while the menu runs.
        {"REPLACE_PART_CHANGE{OUT,IN,C}{K}{}{}", 'M', 1, ""},
        // A skipped statement of either form reads all its operands and sends nothing.
        {"IF{A=2}REPLACE_ALL{OUT}{IN}{K}{C}{}{};NOP{}", 'J', 0, ""},
        {"IF{A=2}REPLACE_ALL{OUT,IN,C}{K}{}{};NOP{}", 'J', 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w(1, "P15");
        kk_recording_driver driver(w.z);
        w.mt.run_mode = QChar(c.mode);
        w.top()->option_values[5] = 1;  // a run-time failure ends with status 5
        const bool ran = QString(c.message).isEmpty();
        EXPECT_EQ(w.run(c.text), ran ? 0 : 1);
        if (!ran) {
            EXPECT_EQ(w.mt.status_code, 5);
            EXPECT_EQ(s(w.z->error_text), c.message);
        }
        // Checked for refused statements too: the operands are tested before the first step, so a
        // refusal must leave nothing sent.
        EXPECT_EQ(sent(driver).size(), c.statements);
    }
    // The alias is set before the operands are tested.
    kk_section_window w(1, "P15");
    kk_recording_driver driver(w.z);
    EXPECT_EQ(w.run("REPLACE_ALL{X.OUT}{IN}{}{C}{}{}"), 1);
    EXPECT_EQ(s(w.value("_O")), "X.OUT.");
}

TEST(section_replace_text, a_failing_step_runs_nothing_after_it) {
    const struct {
        const char* word;
        // Counts within the word's own steps. For REPLACE_PART, 1 lets the cancel pass and refuses
        // the change, so the insert must not follow; for REPLACE_PART_ADD, 0 is already the
        // change.
        int refused;  // the statement that the server refuses, from 0
    } cases[] = {
        {"REPLACE_ALL", 0},
        {"REPLACE_PART", 1},
        {"REPLACE_PART_ADD", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        kk_section_window w(1, "P15");
        kk_recording_driver driver(w.z);
        // Answers are used up in the order of the statements, so each statement before the refused
        // one needs a plain answer queued ahead of the refusal.
        for (int i = 0; i < c.refused; ++i)
            driver.exec_answers << kk_recording_driver::answer();
        driver.exec_answers << kk_recording_driver::refusal("42703", "column i.z_cancel does not exist");
        w.top()->option_values[5] = 1;
        EXPECT_EQ(w.run(QString(c.word) + "{OUT,IN,C}{K}{}{}"), 1);
        EXPECT_EQ(w.mt.status_code, 5);
        // The refused statement is logged as well, hence the one more: refused 1 gives two lines.
        EXPECT_EQ(sent(driver).size(), c.refused + 1);
    }
}

// Each word starts from the same filled tables, and the output is then read back as one line of
// text, so a row that should have stayed untouched is checked along with the changed ones.
TEST_P(section_replace_db, what_each_word_cancels_revives_changes_and_inserts) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_section_window w(1, kk_test_db::product_text_s(GetParam()));
    // Test processes run side by side on the shared servers: each keeps its tables apart.
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QString prefix = w.mt.sql_n->m_real_dbo_zzzzzz_s();
    const QString output = prefix + "_I20_ROUT_" + own;
    const QString input = prefix + "_I20_RIN_" + own;
    const QString plain = prefix + "_I20_RPLAIN_" + own;
    // Runs one statement and returns 0 on success. The rows of a SELECT land in the window's
    // s_result_n, where rows() picks them up.
    const auto dbo = [&](const QString& text) {
        return w.mt.sql_n->sql(w.mt.sql_n->s_result_n, "SQL", "REAL", "DBO", "ZZZZ", text, "", "", "", "");
    };
    const auto drop = [&]() {
        for (const QString& t : {output, input, plain})
            dbo("DROP TABLE IF EXISTS " + t);
    };
    // Process ids are reused, so tables of the same name may be left from an earlier run and would
    // make the CREATE fail.
    drop();
    for (const QString& t : {output, input})
        ASSERT_EQ(dbo("CREATE TABLE " + t + " (K VARCHAR(5) NOT NULL, V VARCHAR(10)," + w.mt.z_create_s() + ")"), 0)
            << s(w.z->error_text);
    ASSERT_EQ(dbo("CREATE TABLE " + plain + " (K VARCHAR(5) NOT NULL, V VARCHAR(10))"), 0) << s(w.z->error_text);
    // The words only compare Z_CANCEL with a blank, so any text that is not blank marks a row as
    // cancelled.
    const QString stamp = "'20260101000000000'";
    // Output: 1 and 2 live, 3 cancelled, 4 live without input, 7 live whose input row
    // is cancelled. Input: 1 the same, 2 and 7 differ, 3 live, 5 new, 6 new but cancelled.
    // The values differ by more than letter case, which a server's collation may ignore.
    const auto fill = [&]() {
        dbo("DELETE FROM " + output);
        dbo("DELETE FROM " + input);
        // Names only K and V, so the audit columns take their defaults and the new rows show no
        // mark in rows().
        dbo("INSERT INTO " + output + " (K,V) VALUES ('1','a'),('2','b'),('3','c'),('4','d'),('7','g')");
        dbo("UPDATE " + output + " SET Z_CANCEL=" + stamp + " WHERE K='3'");
        dbo("INSERT INTO " + input + " (K,V) VALUES ('1','a'),('2','x'),('3','c'),('5','e'),('6','f'),('7','y')");
        dbo("UPDATE " + input + " SET Z_CANCEL=" + stamp + " WHERE K IN ('6','7')");
    };
    // The output rows as K:V with the marks of the audit columns that are set.
    const auto rows = [&]() {
        dbo("SELECT K,V,Z_CANCEL,Z_ADD,Z_CHANGE FROM " + output + " ORDER BY K");
        const QVector<QString>& v = w.mt.sql_n->s_result_n->v;
        QStringList out;
        // The result is one flat list with five values to a row; the bound i + 4 keeps the last
        // step from reading past an incomplete row.
        for (int i = 0; i + 4 < v.size(); i += 5) {
            QString row = v[i].trimmed() + ":" + v[i + 1].trimmed();
            // An unset audit column may hold a blank, so it is trimmed before the test for empty.
            if (!v[i + 2].trimmed().isEmpty())
                row += ":cancelled";
            if (!v[i + 3].trimmed().isEmpty())
                row += ":added";
            if (!v[i + 4].trimmed().isEmpty())
                row += ":changed";
            out << row;
        }
        return out.join("|");
    };
    // Row 3 shows the revival: its values equal the input's, yet it comes back marked added, not
    // changed. Row 7 tells the words apart: REPLACE_ALL ignores its cancelled input row and
    // cancels it, REPLACE_ALL2 takes that row as a match and changes g to y.
    const struct {
        const char* word;
        const char* after;
    } cases[] = {
        {"REPLACE_ALL", "1:a|2:x:changed|3:c:added|4:d:cancelled|5:e:added|7:g:cancelled"},
        {"REPLACE_ALL2", "1:a|2:x:changed|3:c:added|4:d:cancelled|5:e:added|6:f:added|7:y:changed"},
        {"REPLACE_PART", "1:a|2:x:changed|3:c:added|4:d|5:e:added|7:g:cancelled"},
        {"REPLACE_PART2", "1:a|2:x:changed|3:c:added|4:d|5:e:added|6:f:added|7:y:changed"},
        {"REPLACE_PART_ADD", "1:a|2:b|3:c:added|4:d|5:e:added|7:g"},
        {"REPLACE_PART_ADD2", "1:a|2:b|3:c:added|4:d|5:e:added|6:f:added|7:g"},
        {"REPLACE_PART_CHANGE", "1:a|2:x:changed|3:c:cancelled|4:d|7:g"},
        {"REPLACE_PART_CHANGE2", "1:a|2:x:changed|3:c:cancelled|4:d|7:y:changed"},
        {"REPLACE_PART_CANCEL", "1:a|2:b|3:c:cancelled|4:d|7:g:cancelled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        fill();
        ASSERT_EQ(w.run(QString("DBO_") + c.word + "{" + output + "," + input + ",V}{K}{}{}"), 0)
            << s(w.z->error_text);
        EXPECT_EQ(s(rows()), c.after);
    }

    // The output condition keeps row 4 from the cancel, the input condition keeps row 5
    // out of the insert.
    fill();
    // Without the conditions this would end like the first case above, with 4:d:cancelled and
    // 5:e:added.
    ASSERT_EQ(w.run("DBO_REPLACE_ALL{" + output + "}{" + input + "}{K}{V}{*O*.K<>'4'}{I.K<>'5'}"), 0)
        << s(w.z->error_text);
    EXPECT_EQ(s(rows()), "1:a|2:x:changed|3:c:added|4:d|7:g:cancelled");

    // The input table has no audit columns: a word that reads them fails at its cancel
    // step and changes nothing; one ending in 2 never reads them.
    fill();
    // Key 1 is in the output with another value and key 8 is new, so the word ending in 2 has one
    // row to change and one to insert.
    dbo("INSERT INTO " + plain + " (K,V) VALUES ('1','z'),('8','h')");
    w.top()->option_values[5] = 1;
    EXPECT_EQ(w.run("DBO_REPLACE_ALL{" + output + "," + plain + ",V}{K}{}{}"), 1);
    EXPECT_EQ(w.mt.status_code, 5);
    // Exactly the state that fill() leaves, which is why the next run needs no new fill.
    EXPECT_EQ(s(rows()), "1:a|2:b|3:c:cancelled|4:d|7:g");
    ASSERT_EQ(w.run("DBO_REPLACE_ALL2{" + output + "," + plain + ",V}{K}{}{}"), 0) << s(w.z->error_text);
    // Rows 2, 4 and 7 have no input row here and are cancelled; row 3 has none either but was
    // cancelled before.
    EXPECT_EQ(s(rows()), "1:z:changed|2:b:cancelled|3:c:cancelled|4:d:cancelled|7:g:cancelled|8:h:added");

    drop();
}

INSTANTIATE_TEST_SUITE_P(servers, section_replace_db, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             // The product's name becomes the end of the test's name, which
                             // GoogleTest requires to be unique and made of letters, digits and
                             // underscores.
                             return kk_test_db::product_name_s(info.param).toStdString();
                         });
