// Functions, procedures, triggers and views: the kinds, the tables of triggers, the
// statements of each product, and routines made, used and dropped on the real engines.
#include <gtest/gtest.h>

#include "kk_engine_window.h"

namespace {

TEST(objects_text, kind_words_become_object_kinds) {
    struct kind_case {
        char kind;
        const char* word;
        const char* object_kind;
    };
    // Short words are spelled out, and P turns both procedure words into FUNCTION, since
    // procedures are made as functions there. Other words pass through unchanged. The match is
    // case-sensitive, so "func" stays "func".
    const kind_case cases[] = {
        {'M', "FUNC", "FUNCTION"},  {'M', "PROC", "PROCEDURE"},  {'M', "PROCEDURE", "PROCEDURE"},
        {'P', "PROC", "FUNCTION"},  {'P', "PROCEDURE", "FUNCTION"}, {'L', "TRIG", "TRIGGER"},
        {'L', "VIEW", "VIEW"},      {'L', "TABLE", "TABLE"},        {'L', "func", "func"},
    };
    for (const kind_case& c : cases) {
        kk_record_window w(QChar(c.kind));
        EXPECT_EQ(kk_s(w.sql->kind_s(c.word)), c.object_kind) << c.kind << " " << c.word;
    }
}

TEST(objects_text, a_trigger_belongs_to_the_table_its_name_ends_in) {
    // The words are built from code points, which keeps the source in plain ASCII. They form a
    // second pair of endings that is handled like TRIG and TABLE.
    const QString table_word = QString(QChar(0x5B9F)) + QChar(0x8868);
    const QString trigger_word = QString(QChar(0x5F15)) + QChar(0x91D1);
    const struct {
        QString trigger;
        QString table;
    } cases[] = {
        {"ZZZZ_X_TRIG", "ZZZZ_X_TABLE"},
        {"S.ZZZZ_X_TRIGU", "S.ZZZZ_X_TABLE"},
        {"ZZZZ_X_TRIGI", "ZZZZ_X_TABLE"},
        {"ZZZZ_X_TRIGD", "ZZZZ_X_TABLE"},
        {"ABC", "ABC_TABLE"},
        {"ZZZZ_X_TRIGX", "ZZZZ_X_TRIGX_TABLE"},
        {"ZZZZ_" + trigger_word, "ZZZZ_" + table_word},
        {"ZZZZ_" + trigger_word + "U", "ZZZZ_" + table_word},
        {"ZZZZ_" + trigger_word + "D", "ZZZZ_" + table_word},
    };
    kk_record_window w('M');
    for (const auto& c : cases)
        EXPECT_EQ(kk_s(w.sql->trig_table_s(c.trigger)), kk_s(c.table)) << kk_s(c.trigger);
}

TEST(objects_text, the_create_statements_of_each_product) {
    struct create_case {
        char kind;
        const char* name;
        const char* word;
        // The statements expected, in the order sent, with a line break between two of them.
        const char* sent;
    };
    const create_case cases[] = {
        // The last letter narrows the events; DB2 drops the row that the event has none of.
        {'I', "K_TST_R_M_ZZZZ.ZZZZ_X_TRIGI", "TRIG",
         "CREATE TRIGGER K_TST_R_M_ZZZZ.ZZZZ_X_TRIGI  AFTER INSERT ON K_TST_R_M_ZZZZ.ZZZZ_X_TABLE "
         "REFERENCING NEW ROW AS XNEW FOR EACH ROW MODE DB2SQL  B"},
        {'I', "K_TST_R_M_ZZZZ.ZZZZ_X_TRIGD", "TRIGGER",
         "CREATE TRIGGER K_TST_R_M_ZZZZ.ZZZZ_X_TRIGD  AFTER DELETE ON K_TST_R_M_ZZZZ.ZZZZ_X_TABLE "
         "REFERENCING OLD ROW AS XOLD FOR EACH ROW MODE DB2SQL  B"},
        {'H', "ABC", "TRIGGER",
         "CREATE TRIGGER ABC  AFTER UPDATE OR INSERT OR DELETE ON ABC_TABLE "
         "REFERENCING NEW ROW AS XNEW OLD ROW AS XOLD FOR EACH ROW  B"},
        {'O', "K_TST_R_D_ZZZZ.ZZZZ_X_TRIGU", "TRIG",
         "CREATE TRIGGER K_TST_R_D_ZZZZ.ZZZZ_X_TRIGU  AFTER UPDATE ON K_TST_R_D_ZZZZ.ZZZZ_X_TABLE FOR EACH ROW  B"},
        {'D', "RDZZZZ_X_TRIG", "TRIG",
         "CREATE TRIGGER RDZZZZ_X_TRIG  FOR RDZZZZ_X_TABLE AFTER UPDATE OR INSERT OR DELETE AS  B"},
        {'F', "KTSTRMZZZZ.ZZZZ_X_TRIGU", "TRIGGER",
         "CREATE TRIGGER KTSTRMZZZZ.ZZZZ_X_TRIGU  AFTER UPDATE ON KTSTRMZZZZ.ZZZZ_X_TABLE B"},
        // SQL Server switches to the object's database and names the object bare.
        {'M', "K_S_R_M_ZZZZ.DBO.ZZZZ_X_TRIGU", "TRIG",
         "USE K_S_R_M_ZZZZ\nCREATE TRIGGER ZZZZ_X_TRIGU  ON K_S_R_M_ZZZZ.DBO.ZZZZ_X_TABLE AFTER UPDATE AS  B\n"
         " USE K_S_R_M_ZZZZ"},
        {'M', "K_S_R_M_ZZZZ.DBO.ZZZZ_F", "FUNC", "USE K_S_R_M_ZZZZ\nCREATE FUNCTION ZZZZ_F  B\n USE K_S_R_M_ZZZZ"},
        {'L', "k_tst_r_m_zzzz.ZZZZ_V", "VIEW", "CREATE VIEW k_tst_r_m_zzzz.ZZZZ_V  B"},
        // PostgreSQL: the trigger function, then the trigger of the bare name.
        {'P', "K_TST_R_M_ZZZZ.ZZZZ_X_TRIGD", "TRIG",
         "CREATE FUNCTION K_TST_R_M_ZZZZ.ZZZZ_X_TRIGD() RETURNS TRIGGER B\n"
         "CREATE TRIGGER ZZZZ_X_TRIGD  AFTER DELETE ON K_TST_R_M_ZZZZ.ZZZZ_X_TABLE FOR EACH ROW EXECUTE PROCEDURE "
         "K_TST_R_M_ZZZZ.ZZZZ_X_TRIGD()"},
        {'P', "K_TST_R_M_ZZZZ.ZZZZ_P", "PROC", "CREATE FUNCTION K_TST_R_M_ZZZZ.ZZZZ_P  B"},
    };
    for (const create_case& c : cases) {
        // SQL Server runs with the system S, which makes the window's own database K_S_R_M_ZZZZ.
        // That is also the object's database, so the USE before and the USE after the statement
        // name the same one.
        kk_record_window w(QChar(c.kind), c.kind == 'M' ? "S" : "TST");
        EXPECT_EQ(w.sql->create_object(c.name, c.word, "B", "", "DBO"), 0) << c.kind << " " << c.name;
        EXPECT_EQ(w.sent_s(), c.sent) << c.kind << " " << c.name;
    }
}

TEST(objects_text, a_failing_statement_or_use_gives_its_code) {
    // SQL Server: without its database nothing is made, and the failure is reported.
    kk_record_window m('M', "S");
    // The single refusal meets the first statement sent, which is the USE.
    m.driver.exec_answers = {kk_recording_driver::refusal("911", "Database 'K_S_R_M_ZZZZ' does not exist")};
    EXPECT_EQ(m.sql->create_object("K_S_R_M_ZZZZ.DBO.ZZZZ_F", "FUNC", "B", "", "DBO"), 5);
    // Only the USE went out: no CREATE that could land in another database, and no USE to go back.
    EXPECT_EQ(m.sent().size(), 1);
    // PostgreSQL: a failing trigger function makes no trigger.
    kk_record_window p('P');
    // Here the first statement is the CREATE FUNCTION, on which the trigger depends.
    p.driver.exec_answers = {kk_recording_driver::refusal("42P13", "bad function")};
    EXPECT_EQ(p.sql->create_object("ZZZZ_X_TRIGU", "TRIG", "B", "", "DBO"), 5);
    // A count of 1 means that the CREATE TRIGGER was not tried after the failure.
    EXPECT_EQ(p.sent().size(), 1);
}

TEST(objects_text, the_drop_statements_of_each_product) {
    struct drop_case {
        char kind;
        const char* name;
        const char* word;
        // The answers are used up in order, one per statement, and statements beyond the list
        // succeed. An empty list therefore means that each statement works.
        QList<kk_recording_driver::answer> answers;
        int result;
        const char* sent;
    };
    // A name that already carries its types, F1(INT), skips the lookup. If the view has no row or
    // cannot be read, the function is dropped with "()". The view's name takes its permission from
    // the schema, or for a bare name from its start: ABCD_P leads to ZZZZZZ_M_ABCD_OBJECT_VIEW.
    // For a trigger only code 42704, an object that does not exist, lets the function be dropped
    // next; 42501 ends with 5 and leaves the function in place.
    const drop_case cases[] = {
        // PostgreSQL drops a function by its argument types from the object view.
        {'P', "K_TST_R_M_ZZZZ.F1", "FUNC", {kk_recording_driver::rows({"SYSTEM_TYPES"}, {{"(INT,INT)"}})}, 0,
         "SELECT SYSTEM_TYPES FROM K_TST_R_M_ZZZZ.ZZZZZZ_M_ZZZZ_OBJECT_VIEW WHERE SYSTEM_NAME='F1'\n"
         "DROP FUNCTION K_TST_R_M_ZZZZ.F1(INT,INT)"},
        {'P', "K_TST_R_M_ZZZZ.F1(INT)", "FUNC", {}, 0, "DROP FUNCTION K_TST_R_M_ZZZZ.F1(INT)"},
        {'P', "ABCD_P", "PROC", {kk_recording_driver::rows({"SYSTEM_TYPES"}, {})}, 0,
         "SELECT SYSTEM_TYPES FROM ZZZZZZ_M_ABCD_OBJECT_VIEW WHERE SYSTEM_NAME='ABCD_P'\nDROP FUNCTION ABCD_P()"},
        {'H', "KTSTRDZZZZ.ZZZZ_F", "FUNCTION", {kk_recording_driver::refusal("-204", "no view")}, 0,
         "SELECT SYSTEM_TYPES FROM KTSTRDZZZZ.ZZZZZZ_M_ZZZZ_OBJECT_VIEW WHERE SYSTEM_NAME='ZZZZ_F'\n"
         "DROP FUNCTION KTSTRDZZZZ.ZZZZ_F()"},
        {'P', "K_TST_R_M_ZZZZ.ZZZZ_X_TRIGU", "TRIG", {}, 0,
         "DROP TRIGGER ZZZZ_X_TRIGU ON K_TST_R_M_ZZZZ.ZZZZ_X_TABLE\nDROP FUNCTION K_TST_R_M_ZZZZ.ZZZZ_X_TRIGU()"},
        // A trigger already gone still takes its function along; another failure stops.
        {'P', "K_TST_R_M_ZZZZ.ZZZZ_X_TRIGU", "TRIG", {kk_recording_driver::refusal("42704", "does not exist")}, 0,
         "DROP TRIGGER ZZZZ_X_TRIGU ON K_TST_R_M_ZZZZ.ZZZZ_X_TABLE\nDROP FUNCTION K_TST_R_M_ZZZZ.ZZZZ_X_TRIGU()"},
        {'P', "K_TST_R_M_ZZZZ.ZZZZ_X_TRIGU", "TRIG", {kk_recording_driver::refusal("42501", "must be owner")}, 5,
         "DROP TRIGGER ZZZZ_X_TRIGU ON K_TST_R_M_ZZZZ.ZZZZ_X_TABLE"},
        {'F', "KTSTRMZZZZ.ZZZZ_V", "VIEW", {}, 0, "DROP VIEW KTSTRMZZZZ.ZZZZ_V CASCADE"},
        {'M', "K_S_R_M_ZZZZ.DBO.ZZZZ_P", "PROC", {}, 0,
         "USE K_S_R_M_ZZZZ\nDROP PROCEDURE ZZZZ_P\n USE K_S_R_M_ZZZZ"},
        {'M', "K_S_R_M_ZZZZ.DBO.ZZZZ_P", "PROC", {kk_recording_driver::refusal("911", "no database")}, 5,
         "USE K_S_R_M_ZZZZ"},
        {'L', "k_tst_r_m_zzzz.ZZZZ_X_TRIG", "TRIG", {}, 0, "DROP TRIGGER k_tst_r_m_zzzz.ZZZZ_X_TRIG"},
        {'D', "RDZZZZ_F", "FUNC", {}, 0, "DROP FUNCTION RDZZZZ_F"},
        {'I', "K_TST_R_M_ZZZZ.ZZZZ_P", "PROC", {}, 0, "DROP PROCEDURE K_TST_R_M_ZZZZ.ZZZZ_P"},
    };
    for (const drop_case& c : cases) {
        kk_record_window w(QChar(c.kind), c.kind == 'M' ? "S" : "TST");
        // The answers have to be in place before the call, since drop_object sends its lookup and
        // its drop in one go.
        w.driver.exec_answers = c.answers;
        EXPECT_EQ(w.sql->drop_object(c.name, c.word, "DBO"), c.result) << c.kind << " " << c.name;
        EXPECT_EQ(w.sent_s(), c.sent) << c.kind << " " << c.name;
    }
}

TEST(objects_text, the_object_view_lookup_quotes_the_name) {
    kk_record_window w('P');
    EXPECT_EQ(w.sql->drop_object("K_TST_R_M_ZZZZ.F'1", "FUNC", "DBO"), 0);
    // The quote in F'1 is doubled inside the literal. Left single, it would end the literal early
    // and break the lookup. Entry 0 is that lookup, sent before the drop.
    EXPECT_TRUE(w.sent().value(0).endsWith("WHERE SYSTEM_NAME='F''1'")) << w.sent_s();
}

// ---- the real engines ----

class objects_engine : public ::testing::TestWithParam<kk_engine> {};

// A table with a code and a name, and one that a trigger writes into.
struct object_tables {
    // Only a reference is held and the destructor still runs statements, so the window has to be
    // declared before this object and outlive it.
    kk_engine_window& w;
    QString table;
    QString log;
    object_tables(kk_engine_window& window, const QString& stem) : w(window) {
        table = w.prefix() + stem + "_TABLE";
        log = w.prefix() + stem + "L_TABLE";
        // Dropping at the start clears tables that an interrupted run left behind, so that make
        // can create them.
        drop();
    }
    ~object_tables() { drop(); }
    void drop() {
        // Firebird gets the plain DROP, which fails when the table is missing. The results of both
        // runs are ignored for that reason.
        const QString if_exists = w.engine == kk_engine::firebird ? "" : "IF EXISTS ";
        w.run("DROP TABLE " + if_exists + table);
        w.run("DROP TABLE " + if_exists + log);
    }
    bool make() {
        // The chain stops at the first statement that fails, so error_text still describes that
        // one when the test prints it. The row A with the name a is what the view and trigger
        // tests read and update.
        return w.run("CREATE TABLE " + table + " (CODE CHAR(4) NOT NULL, NAME CHAR(8))") == 0 &&
               w.run("CREATE TABLE " + log + " (CODE CHAR(4))") == 0 &&
               w.run("INSERT INTO " + table + " (CODE,NAME) VALUES ('A','a')") == 0;
    }
};

// The argument list, the result and the body of a routine, in the dialect's words.
QString routine_body(kk_db_l* db, const QString& arguments, const QString& statements) {
    // The order of the parts is fixed by the grammar of a routine: arguments, the word that opens
    // the definition, declarations, then statements. The trigger test builds its body without the
    // first two.
    return arguments + db->object_as_s + db->object_begin_s + db->object_main_s + statements + db->object_end_s;
}

TEST_P(objects_engine, a_function_and_a_procedure_are_made_called_and_dropped) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    kk_db_l* db = w.mt.db_n;
    // Locals are destroyed in reverse order, so the routines declared for cleanup below go first,
    // then these tables, and the window with its connection last.
    object_tables tables(w, "ZZZZ_KK16F");
    ASSERT_TRUE(tables.make()) << kk_s(w.z->error_text);
    const QString function = w.prefix() + "ZZZZ_KK16F_F";
    const QString procedure = w.prefix() + "ZZZZ_KK16F_P";
    const bool postgresql = w.engine == kk_engine::postgresql;

    // PostgreSQL drops a function by its argument types, which the object view gives;
    // without the view of the fixtures a table of the same name stands in for it.
    const QString view = w.prefix() + "ZZZZZZ_M_ZZZZ_OBJECT_VIEW";
    bool own_view = false;
    // The query only probes whether the view can be read. own_view is set just when it cannot, so
    // the cleanup never drops a view that the test did not make itself.
    if (postgresql && w.run("SELECT SYSTEM_TYPES FROM " + view) != 0) {
        own_view = true;
        ASSERT_EQ(w.run("CREATE TABLE " + view + " (SYSTEM_NAME VARCHAR(40), SYSTEM_TYPES VARCHAR(200))"), 0);
        // These rows are what drop_object finds later: the types (INT,INT) for the function and
        // (INT) for the procedure.
        ASSERT_EQ(w.run("INSERT INTO " + view + " VALUES ('ZZZZ_KK16F_F','(INT,INT)'),('ZZZZ_KK16F_P','(INT)')"), 0);
    }
    // The cleanup also runs when a failing ASSERT leaves the test early. After a full run the
    // routines are already gone and these drops fail, which is why their results are not looked
    // at.
    kk_finally drop{[&] {
        w.run("DROP FUNCTION " + function + (postgresql ? "(INT,INT)" : ""));
        w.run("DROP " + QString(postgresql ? "FUNCTION " : "PROCEDURE ") + procedure + (postgresql ? "(INT)" : ""));
        if (own_view)
            w.run("DROP TABLE " + view);
    }};
    if (!postgresql) {
        // Firebird again gets no IF EXISTS, so on a clean database both drops simply fail and the
        // test goes on.
        w.run("DROP FUNCTION " + QString(w.engine == kk_engine::mariadb ? "IF EXISTS " : "") + function);
        w.run("DROP PROCEDURE " + QString(w.engine == kk_engine::mariadb ? "IF EXISTS " : "") + procedure);
    }

    // What stands between the dialect's texts of a function: PostgreSQL's is an SQL
    // function, and Firebird's texts leave the whole body to the program.
    const QString result = postgresql ? "SELECT A+B"
                           : w.engine == kk_engine::mariadb ? "A+B"
                                                             : " AS BEGIN RETURN A+B; END";
    // The dialect's texts go around the argument list, the return type and the result. On MariaDB
    // the result is the bare expression A+B, because the words that return it come from those
    // texts.
    const QString function_body =
        "(A INT,B INT)" + db->func_returns_s + "INT" + db->func_begin_s + result + db->func_end_s;
    ASSERT_EQ(w.sql->create_object(function, "FUNC", function_body, "", "DBO"), 0) << kk_s(w.z->error_text);
    // The call with 2 and 3 proves that the function really computes: the answer has to be 5.
    // dual_s adds what the engine wants after a SELECT without a table.
    EXPECT_EQ(kk_s(w.rows("SELECT " + function + "(2,3)" + w.dual_s()).join("|")), "5");

    // A procedure that writes its argument; on PostgreSQL a function that returns 0.
    const QString insert = "INSERT INTO " + tables.log + " (CODE) VALUES (" +
                           QString(w.engine == kk_engine::firebird ? ":" : "") + "A);";
    // The dialects place the direction, the name and the type of a parameter in different ways, so
    // the name A stands between two texts from the dialect.
    const QString arguments = "(" + db->o_in1_s + "A" + db->o_in2_s + "INT)";
    // The procedure is a function on PostgreSQL and has to return something, hence the added
    // RETURN 0.
    const QString procedure_body = routine_body(db, arguments, insert + (postgresql ? " RETURN 0;" : ""));
    ASSERT_EQ(w.sql->create_object(procedure, "PROC", procedure_body, "", "DBO"), 0) << kk_s(w.z->error_text);
    ASSERT_EQ(w.run(db->proc_s + " " + procedure + db->proc_l_s + "7" + db->proc_r_s), 0) << kk_s(w.z->error_text);
    // The number 7 went through an INT argument into a CHAR(4) column, and it is compared without
    // the padding of that column.
    EXPECT_EQ(kk_s(w.rows("SELECT CODE FROM " + tables.log).join("|")), "7");

    EXPECT_EQ(w.sql->drop_object(function, "FUNC", "DBO"), 0) << kk_s(w.z->error_text);
    EXPECT_EQ(w.sql->drop_object(procedure, "PROC", "DBO"), 0) << kk_s(w.z->error_text);
    // The drop returning 0 is not proof enough, so the function is called once more and has to
    // fail.
    EXPECT_NE(w.run("SELECT " + function + "(2,3)" + w.dual_s()), 0) << "the function is gone";
}

TEST_P(objects_engine, a_view_is_made_read_and_dropped) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    object_tables tables(w, "ZZZZ_KK16V");
    ASSERT_TRUE(tables.make()) << kk_s(w.z->error_text);
    const QString view = w.prefix() + "ZZZZ_KK16V_V";
    // Declared after the tables, this runs before they are dropped. PostgreSQL refuses to drop a
    // table while a view still depends on it.
    kk_finally drop{[&] { w.run("DROP VIEW " + view); }};
    // This removes a view from an earlier run. It fails when there is none, and the result is
    // ignored.
    w.run("DROP VIEW " + view);

    // create_object puts only CREATE VIEW and the name in front, so the body has to bring its own
    // AS.
    ASSERT_EQ(w.sql->create_object(view, "VIEW", "AS SELECT CODE,NAME FROM " + tables.table, "", "DBO"), 0)
        << kk_s(w.z->error_text);
    EXPECT_EQ(kk_s(w.rows("SELECT CODE,NAME FROM " + view).join("|")), "A|a");
    EXPECT_EQ(w.sql->drop_object(view, "VIEW", "DBO"), 0) << kk_s(w.z->error_text);
    // Reading the view has to fail now, which shows that the drop reached the server.
    EXPECT_NE(w.run("SELECT CODE FROM " + view), 0);
}

TEST_P(objects_engine, an_update_trigger_fires_on_update_only_and_is_dropped_with_its_function) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    kk_db_l* db = w.mt.db_n;
    object_tables tables(w, "ZZZZ_KK16G");
    ASSERT_TRUE(tables.make()) << kk_s(w.z->error_text);
    const QString trigger = w.prefix() + "ZZZZ_KK16G_TRIGU";
    // The test is worthless if the trigger sits on another table, so the table derived from the
    // name, ZZZZ_KK16G_TRIGU to ZZZZ_KK16G_TABLE, is checked before anything is made.
    ASSERT_EQ(kk_s(w.sql->trig_table_s(trigger)), kk_s(tables.table));
    const bool postgresql = w.engine == kk_engine::postgresql;
    kk_finally drop{[&] {
        if (postgresql) {
            // On PostgreSQL a trigger has no schema of its own and is named bare with its table,
            // while its function keeps the full name. The trigger goes first, because the function
            // cannot be dropped while the trigger uses it.
            w.run("DROP TRIGGER IF EXISTS ZZZZ_KK16G_TRIGU ON " + tables.table);
            w.run("DROP FUNCTION IF EXISTS " + trigger + "()");
        } else {
            w.run("DROP TRIGGER " + trigger);
        }
    }};

    const QString insert = "INSERT INTO " + tables.log + " (CODE) VALUES (" + db->o_new_s + "CODE);";
    // A PostgreSQL trigger function must end with a RETURN. NULL is enough here, since the result
    // of a row trigger that fires AFTER the event is ignored.
    const QString body = db->object_begin_s + db->object_main_s + insert + (postgresql ? " RETURN NULL;" : "") +
                         db->object_end_s;
    ASSERT_EQ(w.sql->create_object(trigger, "TRIG", body, "", "DBO"), 0) << kk_s(w.z->error_text);
    ASSERT_EQ(w.run("INSERT INTO " + tables.table + " (CODE,NAME) VALUES ('B','b')"), 0);
    // The log table is still empty after the insert of B, so the U in the name did limit the
    // trigger to updates.
    EXPECT_EQ(kk_s(w.rows("SELECT CODE FROM " + tables.log).join("|")), "") << "an insert does not fire it";
    ASSERT_EQ(w.run("UPDATE " + tables.table + " SET NAME='x' WHERE CODE='A'"), 0) << kk_s(w.z->error_text);
    // The log holds A, the code of the updated row, and not B, which was only inserted.
    EXPECT_EQ(kk_s(w.rows("SELECT CODE FROM " + tables.log).join("|")), "A");

    ASSERT_EQ(w.sql->drop_object(trigger, "TRIG", "DBO"), 0) << kk_s(w.z->error_text);
    ASSERT_EQ(w.run("UPDATE " + tables.table + " SET NAME='y' WHERE CODE='A'"), 0);
    // The second update adds nothing. Had the trigger still fired, the log would read A|A.
    EXPECT_EQ(kk_s(w.rows("SELECT CODE FROM " + tables.log).join("|")), "A") << "the trigger is gone";
    if (postgresql) {
        // The name is searched in lower case because PostgreSQL folds unquoted names that way when
        // it stores them.
        EXPECT_EQ(kk_s(w.rows("SELECT COUNT(*) FROM pg_proc WHERE proname='zzzz_kk16g_trigu'").join("|")), "0")
            << "its function went with it";
    }
}

TEST(objects_mariadb, a_trigger_on_all_events_is_refused_by_the_server) {
    kk_engine_window w(kk_engine::mariadb);
    KK_REQUIRE_ENGINE(w);
    object_tables tables(w, "ZZZZ_KK16E");
    ASSERT_TRUE(tables.make()) << kk_s(w.z->error_text);
    const QString trigger = w.prefix() + "ZZZZ_KK16E_TRIG";
    kk_finally drop{[&] { w.run("DROP TRIGGER IF EXISTS " + trigger); }};
    // The name ends in TRIG without a letter, so the statement asks for all three events at once.
    // The body itself is valid, which leaves the list of events as the cause of the refusal.
    EXPECT_EQ(w.sql->create_object(trigger, "TRIG", "SET @KK16=1", "", "DBO"), 5);
    // 1064 is the server's code for a syntax error, and the L in front is the kind letter that the
    // cases above use for this product.
    EXPECT_EQ(kk_s(w.z->db_error_code), "L1064") << kk_s(w.z->error_text);
    EXPECT_EQ(kk_s(w.z->status_word), "ERROR");
}

// Each TEST_P above runs once per engine listed here. The MariaDB test before this is a plain
// TEST, because its refusal and error code belong to that server alone.
INSTANTIATE_TEST_SUITE_P(engines, objects_engine,
                         ::testing::Values(kk_engine::postgresql, kk_engine::mariadb, kk_engine::firebird),
                         [](const ::testing::TestParamInfo<kk_engine>& info) { return kk_engine_name(info.param); });

}  // namespace
