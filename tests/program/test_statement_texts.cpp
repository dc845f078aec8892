// Trigger and statement texts: the neutral marks written for each kind, the IF, SET,
// SQL, INTO, INSERT and UPDATE forms, the texts other statements left behind, and one
// trigger built from the names and run on PostgreSQL.
#include <gtest/gtest.h>

#include "kk_name_cases.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"

namespace {

// The tests check how neutral names such as _O_IF( or _O_INSERT2( become statement text for each
// database kind. text_window sets one kind and fixed user data; expect_per_kind runs a table of
// names once for every kind, and kk_expect_names compares each result. The forms leave texts and
// columns behind in the level, which the plain names read later, so the order of the rows in a
// table is part of the test. The last test sends such a text to a PostgreSQL server and lets the
// trigger fire.
const QChar blank(' ');

struct text_window : kk_program_window {
    explicit text_window(QChar kind) {
        z->system_code = "TST";
        // Person, machine and job are fixed because the audit part of an insert quotes them:
        // 'A1','PC_01','ABCD010101'.
        z->person = "A1";
        z->machine_code = "PC_01";
        z->job_code = "ABCD010101";
        kk_use_kind(*this, kind);
    }
};

// One name per kind: columns M, O, I, P, L, D, F, H.
struct per_kind_row {
    const char* name;
    // Matched to the kinds by position alone: the value at k belongs to kk_name_kinds.at(k).
    QVector<QString> values;
};

void expect_per_kind(const QVector<per_kind_row>& rows) {
    for (int k = 0; k < kk_name_kinds.size(); ++k) {
        SCOPED_TRACE(std::string("kind ") + kk_name_kinds.at(k).toLatin1());
        // One window per kind serves all rows in their order. A plain name such as _O_SQL can
        // therefore follow the form whose text it repeats, and nothing leaks into the next kind.
        text_window w(kk_name_kinds.at(k));
        for (const per_kind_row& row : rows) {
            // Checked before values.at(k) is read, since a row with too few texts would otherwise
            // be read past its end.
            ASSERT_EQ(row.values.size(), 8) << row.name;
            kk_expect_names(w.top(), {{row.name, true, row.values.at(k), blank, ""}});
        }
    }
}

}  // namespace

TEST(statement_texts_dialect, the_plain_pieces_of_every_kind) {
    // Shorthand for texts that several kinds share. The blanks inside them count, because the
    // pieces are joined without adding any: _O_IF_END is _O_END, a blank and _O_END_IF, so the
    // first kind gives " END;", " " and " ", that is " END;  ".
    const QString i = " IF ", t = " THEN ", e = " END;", ei = " END IF;", d = " D_", ds = " DEFAULT ";
    expect_per_kind({
        {"_O_FD", {"@F_", "F.", "F_", "F_", "F_", "F_", "F_", "F_"}},
        {"_O_FS", {"@F_", "F.", "F_", "F_", "F_", ":F_", "F_", "F_"}},
        {"_O_WD", {"@W_", "W_", "W_", "W_", "W_", "W_", "W_", "W_"}},
        {"_O_WS", {"@W_", "W_", "W_", "W_", "W_", ":W_", "W_", "W_"}},
        {"_O_DATA", {" @_", d, d, d, d, d, d, d}},
        {"_O_DATA_SQL", {" @_", d, d, d, d, " :D_", d, d}},
        {"_O_DECLARE", {"DECLARE ", "", "DECLARE ", "", "DECLARE ", "DECLARE ", "DECLARE ", "DECLARE "}},
        {"_O_DEFAULT", {"=", ds, ds, ":=", ds, ds, ds, ds}},
        {"_O_SET", {"SET ", "", "SET ", "", "SET ", "", "SET ", "SET "}},
        {"_O_EQUAL", {"=", ":=", "=", ":=", "=", "=", "=", "="}},
        {"_O_FROM", {"=", ":=", "=", ":=", "=", "=", "=", "="}},
        {"_O_IF", {i, i, i, i, i, " IF (", i, i}},
        {"_O_THEN", {" ", t, t, t, t, ") THEN ", t, t}},
        {"_O_END", {e, e, e, e, e, " END ", e, e}},
        {"_O_END_IF", {" ", ei, ei, ei, ei, "", ei, ei}},
        {"_O_NEW", {" @_NEW_", " :NEW.", " XNEW.", " NEW.", " NEW.", " NEW.", " NEW.", " XNEW."}},
        {"_O_OLD", {" @_OLD_", " :OLD.", " XOLD.", " OLD.", " OLD.", " OLD.", " OLD.", " XOLD."}},
        {"_O_IN1", {" ", " ", " ", " ", " ", " ", " ", " IN "}},
        {"_O_IN2", {" ", " IN ", " ", " ", " ", " ", " ", " "}},
        {"_O_IF_END", {" END;  ", e + " " + ei, e + " " + ei, e + " " + ei, e + " " + ei, " END  ", e + " " + ei,
                       e + " " + ei}},
        {"_O_ELSE", {" END;  ELSE BEGIN ", " END;  ELSE BEGIN ", " END;  ELSE BEGIN ", " END;  ELSE BEGIN ",
                     " END;  ELSE BEGIN ", " END   ELSE BEGIN ", " END;  ELSE BEGIN ", " END;  ELSE BEGIN "}},
    });
}

TEST(statement_texts_forms, if_set_and_sql_write_the_marks_per_kind) {
    // The form is put together from the pieces above: _O_IF, the condition, _O_THEN and " BEGIN".
    // For the first kind _O_THEN is one blank, which leaves two before BEGIN; for the sixth the
    // pieces bring their own brackets.
    const QString plain_if = " IF W_QTY>F_QTY THEN  BEGIN";
    // The bracketed (=) becomes the assignment of the kind, "=" or ":=", and the form adds the
    // closing semicolon. Kinds without a SET word begin with the variable.
    const QString plain_set = "SET W_QTY=W_QTY+F_QTY;";
    // Inside SQL the sixth kind writes a colon before its variables, which it does not do in IF
    // and SET. This is the difference between _O_WS and _O_WD.
    const QString plain_sql = "UPDATE T SET QTY=W_QTY WHERE CODE=F_CODE";
    expect_per_kind({
        {"_O_IF(W.QTY>F.QTY)",
         {" IF @W_QTY>@F_QTY  BEGIN", " IF W_QTY>F.QTY THEN  BEGIN", plain_if, plain_if, plain_if,
          " IF (W_QTY>F_QTY) THEN  BEGIN", plain_if, plain_if}},
        {"_O_SET(W.QTY(=)W.QTY+F.QTY)",
         {"SET @W_QTY=@W_QTY+@F_QTY;", "W_QTY:=W_QTY+F.QTY;", plain_set, "W_QTY:=W_QTY+F_QTY;", plain_set,
          "W_QTY=W_QTY+F_QTY;", plain_set, plain_set}},
        {"_O_SQL(UPDATE T SET QTY=W.QTY WHERE CODE=F.CODE)",
         {"UPDATE T SET QTY=@W_QTY WHERE CODE=@F_CODE", "UPDATE T SET QTY=W_QTY WHERE CODE=F.CODE", plain_sql,
          plain_sql, plain_sql, "UPDATE T SET QTY=:W_QTY WHERE CODE=:F_CODE", plain_sql, plain_sql}},
        // The text of the last _O_SQL( stays, with a blank in front.
        {"_O_SQL",
         {" UPDATE T SET QTY=@W_QTY WHERE CODE=@F_CODE", " UPDATE T SET QTY=W_QTY WHERE CODE=F.CODE", " " + plain_sql,
          " " + plain_sql, " " + plain_sql, " UPDATE T SET QTY=:W_QTY WHERE CODE=:F_CODE", " " + plain_sql,
          " " + plain_sql}},
    });
}

TEST(statement_texts_forms, marks_names_and_dots_that_are_no_marks) {
    text_window w('I');
    // In the first row F. has no name of its own and takes QTY from the mark before it; in the
    // second no name came earlier, so the bare marks remain. C. is dropped and leaves the column,
    // while X1., OLD. and NEW. pass through. Names in small letters are raised to capitals, and
    // [2;2] cuts the finished text, whose first character is a blank.
    kk_expect_names(w.top(), {
                                 // A mark without a name repeats the last name.
                                 {"_O_SET(W.QTY(=)F.)", true, "SET W_QTY=F_QTY;", blank, ""},
                                 {"_O_SET(F.(=)W.)", true, "SET F_=W_;", blank, ""},
                                 {"_O_SQL(SELECT X1.CODE,OLD.QTY,NEW.QTY FROM T WHERE C.QTY>0)", true,
                                  "SELECT X1.CODE,OLD.QTY,NEW.QTY FROM T WHERE QTY>0", blank, ""},
                                 {"_o_if(w.a=c.b)", true, " IF W_A=B THEN  BEGIN", blank, ""},
                                 {"_O_IF(W.A)[2;2]", true, "IF", blank, ""},
                                 {"_O_IF()", true, " IF  THEN  BEGIN", blank, ""},
                             });
}

TEST(statement_texts_forms, into_puts_the_variables_where_the_kind_wants_them) {
    // The parameters come in pairs of variable and expression. Most kinds list the expressions and
    // then INTO with the variables. The first kind assigns each variable in the list itself, and
    // the sixth keeps the variables back until the plain _O_INTO asks for them, which is why that
    // row must follow.
    const QString into = "SUM(QTY),COUNT(*) INTO W_TOTAL,W_CNT";
    expect_per_kind({
        {"_O_INTO(W.TOTAL;SUM(QTY);W.CNT;COUNT(*))",
         {"@W_TOTAL=SUM(QTY),@W_CNT=COUNT(*)", into, into, into, into, "SUM(QTY),COUNT(*)", into, into}},
        {"_O_INTO", {"", "", "", "", "", "INTO :W_TOTAL,:W_CNT", "", ""}},
    });
    text_window w('L');
    // An empty or absent expression falls back to the variable's own column, so W.A;;F.B selects A
    // and B. An expression that begins with a dot gets the current alias X1 in front. A single
    // parameter makes no pair and fails with the count 1<2.
    kk_expect_names(w.top(), {
                                 {"_O_INTO(W.A;;F.B)", true, "A,B INTO W_A,F_B", blank, ""},
                                 {"_O_INTO(W.A;.X)", true, "X1.X INTO W_A", blank, ""},
                                 {"_O_INTO(W.A)", false, "", blank, "under (parameter count) (1<2)(_O_INTO(W.A))"},
                             });
}

TEST(statement_texts_forms, insert_and_update_lists_with_their_audit_parts) {
    {
        text_window w('M');
        kk_expect_names(w.top(),
                        {{"_O_INSERT2(W.CODE;F.NAME)", true, "(CODE,NAME) VALUES(@W_CODE,@F_NAME)", blank, ""}});
    }
    {
        text_window w('D');
        // The expected text uses the stamp the window already holds, not the clock, so the
        // comparison does not depend on when the test runs.
        const QString now = w.mt.db_n->now17_s;
        kk_expect_names(w.top(),
                        {{"_O_INSERT2(W.CODE;F.NAME)", true, "(CODE,NAME) VALUES(:W_CODE,:F_NAME)", blank, ""},
                         {"_O_INSERT(W.CODE)", true,
                          "(CODE,Z_ADD,Z_ADD_PERSON,Z_LAST_COMPUTER,Z_LAST_JOB) VALUES(:W_CODE," + now +
                              ",'A1','PC_01','ABCD010101')",
                          blank, ""}});
    }
    {
        text_window w('O');
        // The column names lose their marks, while each value keeps the form of its kind: W_QTY
        // with an underscore, F.PRICE with the dot.
        kk_expect_names(w.top(),
                        {{"_O_UPDATE_CHANGE2(W.QTY;F.PRICE)", true, "SET QTY=W_QTY,PRICE=F.PRICE", blank, ""}});
    }
    text_window w('L');
    kk_program_l* p = w.top();
    // Taken from the function that builds the audit text. The cases below therefore check that
    // this text is joined on after a comma, not what it says.
    const QString add = w.mt.z_update_s("ADD", "", "");
    const QString change = w.mt.z_update_s("CHANGE", "", "");
    // The order of these rows must be kept. Before any form, the plain insert has no columns and
    // gives just "))". After _O_INSERT2(F.NAME) the stored column is NAME without its mark, so the
    // plain names write W_NAME, not F_NAME. Insert and update share this store: _O_UPDATE_CHANGE
    // picks up the column the insert left.
    kk_expect_names(p, {
                           // Before any form the lists are empty.
                           {"_O_UPDATE_CHANGE2", true, "", blank, ""},
                           {"_O_INSERT2", true, "))", blank, ""},
                           {"_O_UPD_CHA(W.QTY)", true, "SET QTY=W_QTY", blank, ""},
                           {"_O_UPDATE_CHANGE2(W.QTY)", true, "SET QTY=W_QTY", blank, ""},
                           {"_O_UPD_CHA2(W.QTY)", true, "SET QTY=W_QTY", blank, ""},
                           {"_O_UPDATE_ADD2(W.A;F.B)", true, "SET A=W_A,B=F_B", blank, ""},
                           {"_O_UPDATE_ADD(W.A;F.B)", true, "SET A=W_A,B=F_B," + add, blank, ""},
                           {"_O_UPDATE_CHANGE(W.A;F.B)", true, "SET A=W_A,B=F_B," + change, blank, ""},
                           {"_O_INSERT2(F.NAME)", true, "(NAME) VALUES(F_NAME)", blank, ""},
                           // The plain names reuse the last columns, their marks taken off.
                           {"_O_INSERT2", true, "(NAME) VALUES(W_NAME)", blank, ""},
                           {"_O_UPDATE_CHANGE", true, "SET NAME=W_NAME," + change, blank, ""},
                           {"_O_UPD_CHA2", true, "SET NAME=W_NAME", blank, ""},
                           // An empty column is copied like any other; the database judges it.
                           {"_O_INSERT2()", true, "() VALUES(W_)", blank, ""},
                       });
}

TEST(statement_texts_forms, a_failing_form_leaves_the_columns_as_they_were) {
    text_window w('P');
    kk_program_l* p = w.top();
    // The first row stores column A. The third fails at its second parameter, after W.B was
    // already accepted, and the last row shows that B did not replace A: the columns are taken
    // over when the whole form has succeeded.
    kk_expect_names(p, {{"_O_INSERT2(W.A)", true, "(A) VALUES(W_A)", blank, ""},
                        {"_O_INSERT2((NONE))", false, "", blank, "not found (data name) (NONE) (_O_INSERT2((NONE)))"},
                        {"_O_INSERT2(W.B;(NONE))", false, "", blank,
                         "not found (data name) (NONE) (_O_INSERT2(W.B;(NONE)))"},
                        {"_O_INSERT2", true, "(A) VALUES(W_A)", blank, ""}});
}

TEST(statement_texts_left_behind, tables_conditions_and_the_output_qualifier) {
    text_window w('M');
    kk_program_l* p = w.top();
    kk_expect_names(p, {
                           {"_O_TABLE1", true, "?????", blank, ""},
                           {"_O_WHERE", true, " AND Z_CANCEL=' '", blank, ""},
                           {"_O_WHERE2", true, "", blank, ""},
                           {"_O", true, "", blank, ""},
                       });
    p->o_table_sx = {"A", "B"};
    // _O_WHERE2 returns this text unchanged, 34 characters with the leading blank, and _O_WHERE
    // appends the Z_CANCEL test to it.
    p->o_where_s = " WHERE CODE=@W_CODE AND SEQ=@W_SEQ";
    p->o_qualifier_s = "O.";
    kk_expect_names(p, {
                           {"_O_TABLE1", true, "A", blank, ""},
                           {"_O_TABLE2", true, "B", blank, ""},
                           {"_O_TABLE0", true, "?????", blank, ""},
                           {"_O_TABLE3", true, "?????", blank, ""},
                           {"_O_TABLE-1", true, "?????", blank, ""},
                           {"_O_TABLEX", true, "?????", blank, "not numeric \"X\""},
                           {"_O_TABLE2@LOWER", true, "b", blank, ""},
                           {"_O_WHERE", true, " WHERE CODE=@W_CODE AND SEQ=@W_SEQ AND Z_CANCEL=' '", blank, ""},
                           {"_O_WHERE2", true, " WHERE CODE=@W_CODE AND SEQ=@W_SEQ", blank, ""},
                           {"_O_WHERE2@LENGTH", true, "34", '+', ""},
                           {"_O", true, "O.", blank, ""},
                       });
    // Another level keeps its own texts.
    w.stack.add_last_v();
    kk_expect_names(w.top(), {{"_O_TABLE1", true, "?????", blank, ""}, {"_O", true, "", blank, ""}});
}

TEST(statement_texts_left_behind, new_row_and_audit_texts) {
    text_window w('I');
    // The text of _O_NEW begins with a blank, so its length is 6 and [2;4] yields XNEW without the
    // dot. Most audit rows compare with the function that builds the text; the name lists written
    // out here check the content as well.
    kk_expect_names(w.top(), {
                                 {"_O_NEW", true, " XNEW.", blank, ""},
                                 {"_O_NEW@LENGTH", true, "6", '+', ""},
                                 {"_O_NEW[2;4]", true, "XNEW", blank, ""},
                                 {"_Z_ALL_NAME", true, w.mt.z_all_name_s(""), blank, ""},
                                 {"_Z_ALL_NAME_VALUE", true,
                                  "'Z_CANCEL','Z_CANCEL_PERSON','Z_CHANGE','Z_CHANGE_PERSON','Z_ADD','Z_ADD_PERSON',"
                                  "'Z_LAST_COMPUTER','Z_LAST_JOB'",
                                  blank, ""},
                                 {"_Z_CREATE", true, w.mt.z_create_s(), blank, ""},
                                 {"_Z_INSERT_NAME", true, "Z_ADD,Z_ADD_PERSON,Z_LAST_COMPUTER,Z_LAST_JOB", blank, ""},
                                 {"_Z_INSERT_VALUE", true, w.mt.z_insert_value_s(), blank, ""},
                                 {"_Z_UPDATE_ADD", true, w.mt.z_update_s("ADD", "", ""), blank, ""},
                                 {"_Z_UPDATE_CANCEL", true, w.mt.z_update_s("CANCEL", "", ""), blank, ""},
                                 {"_Z_UPDATE_CHANGE", true, w.mt.z_update_s("CHANGE", "", ""), blank, ""},
                             });
}

// A trigger whose body is written with the neutral names, created through the SQL entry
// and fired by an UPDATE.
TEST(statement_texts_server, a_trigger_written_with_the_names_runs_on_postgresql) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_program_window w;
    kk_test_db::settings_v(w.z);
    // The database has to be chosen before the trigger text is expanded below, because the marks
    // are written for the kind in force at that moment.
    w.mt.set_db_soft_v(kk_test_db::product_text_s(kk_test_db::postgresql));
    kk_sql_l* sql = w.mt.sql_n;
    const QString table = sql->m_real_dbo_zzzzzz_s() + "_T15_TRIGGER_TABLE";
    const QString function = sql->m_real_dbo_zzzzzz_s() + "_T15_TRIGGER_FUNCTION";
    struct cleanup {
        // The destructor also runs when an ASSERT leaves the test early, so a failed run does not
        // leave its objects on the server. The table goes first and takes its trigger with it;
        // PostgreSQL refuses to drop a function that a trigger still uses.
        ~cleanup() {
            sql->sql_dbo_zzzz1("DROP TABLE IF EXISTS " + table);
            sql->sql_dbo_zzzz1("DROP FUNCTION IF EXISTS " + function + "()");
        }
        kk_sql_l* sql;
        QString table, function;
    } drop{sql, table, function};
    // A run that was killed never reaches the destructor. Dropping here as well lets the CREATE
    // statements below start from nothing.
    sql->sql_dbo_zzzz1("DROP TABLE IF EXISTS " + table);
    sql->sql_dbo_zzzz1("DROP FUNCTION IF EXISTS " + function + "()");

    ASSERT_EQ(
        sql->sql_dbo_zzzz1("CREATE TABLE " + table + " (CODE VARCHAR(4) NOT NULL, QTY INT NOT NULL, FLAG CHAR(1))"), 0)
        << w.z->error_text.toStdString();
    kk_zz_l body;
    ASSERT_TRUE(w.mt.edit_b(&body, "CREATE FUNCTION " + function +
                                       "() RETURNS TRIGGER AS $$ DECLARE W_LIMIT INT?_O_DEFAULT?10; BEGIN"
                                       "?_O_IF(C.NEW.QTY>W.LIMIT)? ?_O_SET(C.NEW.FLAG(=)'Y')??_O_ELSE? "
                                       "?_O_SET(C.NEW.FLAG(=)'N')??_O_IF_END? RETURN NEW; END; $$ LANGUAGE plpgsql"))
        << w.z->error_text.toStdString();
    // The generated text is printed with the error, since a syntax fault reported by the server
    // can only be understood next to the text that was sent.
    ASSERT_EQ(sql->sql_dbo_zzzz1(body.word_s), 0) << w.z->error_text.toStdString() << "\n" << body.word_s.toStdString();
    ASSERT_EQ(sql->sql_dbo_zzzz1("CREATE TRIGGER T15_TRIGGER BEFORE UPDATE ON " + table +
                                 " FOR EACH ROW EXECUTE FUNCTION " + function + "()"),
              0)
        << w.z->error_text.toStdString();
    // The trigger is bound to UPDATE, so the insert keeps '-' in FLAG. A letter found there later
    // must come from the trigger.
    ASSERT_EQ(sql->sql_dbo_zzzz1("INSERT INTO " + table + " VALUES ('A', 1, '-'), ('B', 50, '-')"), 0)
        << w.z->error_text.toStdString();

    // The quantities become 1*20 = 20 and 50*20 = 1000. Both exceed the limit of 10, so both rows
    // take the IF branch and get Y.
    ASSERT_EQ(sql->sql_dbo_zzzz1("UPDATE " + table + " SET QTY=QTY*20"), 0) << w.z->error_text.toStdString();
    ASSERT_EQ(sql->sql_dbo_zzzz1("SELECT CODE, QTY, FLAG FROM " + table + " ORDER BY CODE"), 0)
        << w.z->error_text.toStdString();
    // The result is one flat list, row after row, with three values each. ORDER BY CODE fixes
    // which row comes first, without which the joined text could vary.
    EXPECT_EQ(QVector<QString>(sql->s_result_n->v).toList().join('|').toStdString(), "A|20|Y|B|1000|Y");

    // 5 is not above 10, so B goes through the ELSE branch and changes to N. A is not updated and
    // keeps its Y, which shows that the trigger works row by row.
    ASSERT_EQ(sql->sql_dbo_zzzz1("UPDATE " + table + " SET QTY=5 WHERE CODE='B'"), 0) << w.z->error_text.toStdString();
    ASSERT_EQ(sql->sql_dbo_zzzz1("SELECT CODE, QTY, FLAG FROM " + table + " ORDER BY CODE"), 0)
        << w.z->error_text.toStdString();
    EXPECT_EQ(QVector<QString>(sql->s_result_n->v).toList().join('|').toStdString(), "A|20|Y|B|5|N");
}
