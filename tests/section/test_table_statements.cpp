// The table, index, object, login and grant statements of a section: their refusals
// without a server, then what they make and drop on both test servers.
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

#include "kk_db_l.h"
#include "kk_recording_driver.h"
#include "kk_section_window.h"
#include "kk_test_login.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

struct at_end {
    std::function<void()> run;
    ~at_end() { run(); }
};

// A section window on one test server, with the program's own login the administrator.
struct ddl_window : kk_section_window {
    explicit ddl_window(kk_test_db::product p) : kk_section_window(1, kk_test_db::product_text_s(p)), product(p) {
        top()->login_password_s = kk_test_db::admin_password_s();
    }
    bool postgresql() const { return product == kk_test_db::postgresql; }
    QString prefix(QString permission = "ZZZZ") const {
        return postgresql() ? "K_TST_R_M_" + permission + "." : "k_tst_r_m_" + permission.toLower() + ".";
    }
    int sql(QString text, QString user_class = "DBO") { return mt.sql_n->sql_usr2(text, user_class); }
    QString rows(QString query, QString user_class = "DBO") {
        s_l out;
        if (mt.sql_n->sql_usr3(&out, query, user_class) != 0)
            return "(failed: " + z->error_text + ")";
        return QStringList(out.v.toList()).join("|");
    }
    void drop_table(QString table) { sql("DROP TABLE IF EXISTS " + table); }
    // What a login may do on a connection of its own: 0 done, 5 refused or not in.
    int as_login(QString login, QString statement) {
        const QString name = "s23b_" + login;
        bool done = false;
        {
            QSqlDatabase db = kk_test_db::open(product, name, login, kk_test_db::password_s("REAL"));
            if (db.isOpen()) {
                QSqlQuery query(db);
                done = query.exec(statement);
            }
        }
        QSqlDatabase::removeDatabase(name);
        return done ? 0 : 5;
    }
    // Makes the login by the statement, with REAL's stored password, as the program's own
    // login (kk_test_login).
    void add_login(QString login) {
        const auto make = [&](const QString& extra) {
            return run("LOGIN_ZZ_ADDLOGIN{REAL}{" + login + "}{" + extra + "}");
        };
        ASSERT_EQ(kk_test_login::add(product, login, make), 0) << s(z->error_text);
    }
    void drop_logins(QStringList logins) { kk_test_login::drop(product, logins); }
    // A login as the grants name it: on MariaDB at both hosts.
    QString accounts(QString login) const {
        return postgresql() ? login : login + "@'%'," + login + "@'" + z->server_name + "'";
    }
    // The logins DBO, INP, OUT and LNK of a permission of REAL.
    QStringList logins_of(QString permission) {
        QStringList logins;
        for (const char* user_class : {"DBO", "INP", "OUT", "LNK"})
            logins << mt.sql_n->get_login_id_s("REAL", user_class, permission);
        return logins;
    }
    // A permission of a test's own: the master schema (PostgreSQL) or database (MariaDB)
    // of REAL, owned by the DBO login of ZZZZ, without default privileges, and the four
    // logins of the permission, so that no right in it is another test's.
    void make_permission(QString permission) {
        drop_permission(permission);
        const QString schema = "k_tst_r_m_" + permission.toLower();
        const QString dbo_zzzz = mt.sql_n->get_login_id_s("REAL", "DBO", "ZZZZ");
        if (postgresql()) {
            ASSERT_EQ(sql("CREATE SCHEMA " + schema + " AUTHORIZATION " + dbo_zzzz, "LOGIN"), 0) << s(z->error_text);
            ASSERT_EQ(sql("GRANT USAGE ON SCHEMA " + schema + " TO PUBLIC", "LOGIN"), 0) << s(z->error_text);
        } else {
            ASSERT_EQ(sql("CREATE DATABASE " + schema, "LOGIN"), 0) << s(z->error_text);
            ASSERT_EQ(sql("GRANT ALL PRIVILEGES ON " + schema + ".* TO " + accounts(dbo_zzzz) + " WITH GRANT OPTION",
                          "LOGIN"),
                      0)
                << s(z->error_text);
        }
        for (const QString& login : logins_of(permission))
            ASSERT_NO_FATAL_FAILURE(add_login(login));
    }
    void drop_permission(QString permission) {
        const QString schema = "k_tst_r_m_" + permission.toLower();
        if (postgresql()) {
            sql("DROP SCHEMA IF EXISTS " + schema + " CASCADE", "LOGIN");
        } else {
            sql("DROP DATABASE IF EXISTS " + schema, "LOGIN");
            sql("REVOKE ALL PRIVILEGES, GRANT OPTION ON " + schema + ".* FROM " +
                    accounts(mt.sql_n->get_login_id_s("REAL", "DBO", "ZZZZ")),
                "LOGIN");
            // A dropped table's rights stay with the system's own logins, which outlive the
            // test, and would be held on a table of the same name made again.
            sql("DELETE FROM mysql.tables_priv WHERE Db='" + schema + "'", "LOGIN");
            sql("FLUSH PRIVILEGES", "LOGIN");
        }
        drop_logins(logins_of(permission));
    }
    kk_test_db::product product;
};

class sectab_server : public ::testing::TestWithParam<kk_test_db::product> {};

}  // namespace

TEST(sectab_checks, refusals_and_their_messages) {
    struct check_case {
        const char* text;
        const char* message;
    };
    const check_case cases[] = {
        {"CREATE_TABLE{A B,K,C,2}{N,C,2}", "find space table"},
        {"CREATE_TABLE{A B}{K,C,2}{N,C,2}", "table name space found [CREATE_TABLE{A B}]"},
        {"DROP_TABLE{ }", "table name space found [DROP_TABLE{}]"},
        {"COPY_TABLE{A}", "not e (parameter count)<2"},
        {"COPY_TABLE{A B,C}", "find (parameter1) (' ')"},
        {"COPY_TABLE{,C}", "(parameter1) is null"},
        {"COPY_TABLE{A,C D}", "find (parameter2) (' ')"},
        {"COPY_TABLE{A,}", "(parameter2) is null"},
        {"COPY_TABLE{A,A}", "e (paramater1=parameter2)"},
        {"CREATE_INDEX{T,1,K}", "under (parameter count)<4"},
        {"CREATE_INDEX{T,10,,K}", "index[10] error"},
        {"CREATE_INDEX{T,1,X,K}", "(parameter3) \"X\" not in('','UNIQUE')"},
        {"DROP_INDEX{,1}", "(parameter1) is null"},
        {"DROP_INDEX{T,12}", "index[12] error"},
        {"SET_TABLE{X}", "not e (parameter count)!=2"},
        {"CREATE_OBJECT{P1,PROC}", "under (parameter count)<3"},
        {"CREATE_OBJECT{P1,proc,text, with commas}",
         "\"proc\" not in('VIEW','FUNC','PROC','TRIG','FUNCTION','PROCEDURE','TRIGGER')"},
        {"DROP_OBJECT{MY F,FUNCTION}", "find (parameter1) (' ')"},
        {"DROP_OBJECT{F}", "under (parameter count)<2"},
        {"DROP_OBJECT{}{FUNCTION}", " operand1 is null"},
        {"DROP_OBJECT{MY F(INT)}{FUNCTION}", "object name space found [DROP_OBJECT{MY F(INT)}]"},
        {"GRANT{T,ALL}", "\"ALL\" not in('TABLE','VIEW','FUNC','FUNCTION','PROC','PROCEDURE','SELECT')"},
        {"GRANT{T}{TABLE}{ALL}", "\"ALL\" not in('PUBLIC','','LINK')"},
        {"GRANT_PERMISSION{T,ZZZ,SELECT}", "not e (parameter2 length)!=4"},
        {"REVOKE_PERMISSION{T,ABCD,TABLE,X}",
         "\"X\" not in('TABLE','VIEW','FUNC','FUNCTION','PROC','PROCEDURE','SELECT')"},
        {"GRANT_PERMISSION{T}{TABLE}{ABCD}{Q}", "\"Q\" not in('','L','LNK')"},
        {"GRANT_PERMISSION{T}{TABLE}{}{L}", " operand3 is null"},
        {"ZZ_ADDLOGIN{real}{K_X}{}", "BAD OPT1 [LINK,TEST,REAL]"},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w;
        EXPECT_EQ(w.run(c.text), 1);
        EXPECT_EQ(s(w.z->error_text), c.message);
    }
    // A conversion failure leaves the conversion's own text.
    kk_section_window w;
    EXPECT_EQ(w.run("CREATE_INDEX{T,-1,,K}"), 1);
    EXPECT_FALSE(w.z->error_text.isEmpty());
    EXPECT_FALSE(w.z->error_text.startsWith("index[")) << s(w.z->error_text);
}

TEST(sectab_checks, which_failures_an_error_handler_catches) {
    struct catch_case {
        const char* text;
        int result;  // of the section with a handler after the statement
    };
    const catch_case cases[] = {
        {"IF_ERROR_CREATE_TABLE{A B,K,C,2}{N,C,2}NOP{};", 0},
        {"IF_ERROR_CREATE_TABLE{A B}{K,C,2}{N,C,2}NOP{};", 1},
        {"IF_ERROR_GRANT{T,ALL}NOP{};", 0},
        {"IF_ERROR_DROP_OBJECT{MY F}{FUNC}NOP{};", 1},
        // LINK_SET into a name that cannot be resolved ends the section at once with 9.
        {"IF_ERROR_LINK_SET{Q_NONE}{SELECT * FROM}{T}{I}{}NOP{};", 9},
    };
    for (const catch_case& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w;
        EXPECT_EQ(w.run(c.text), c.result) << s(w.z->error_text);
    }
}

TEST(sectab_checks, the_menu_refuses_all_but_set_table_set_dictionary_and_link_set) {
    const char* refused[] = {"DROP_TABLE{T}",          "CREATE_TABLE{T,K,C,2}{N,C,2}", "COPY_TABLE{A,B}",
                             "CREATE_INDEX{T,1,,K}",   "DROP_INDEX{T}",               "CREATE_OBJECT{V,VIEW,x}",
                             "DROP_OBJECT{V,VIEW}",    "GRANT{T,TABLE}",              "GRANT_PERMISSION{T,ABCD}",
                             "REVOKE_PERMISSION{T,ABCD}", "ZZ_ADDLOGIN{REAL}{K_X}{}"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        kk_section_window w;
        w.mt.run_mode = QChar('M');
        EXPECT_EQ(w.run(text), 1);
        const QString word = QString(text).left(QString(text).indexOf('{'));
        EXPECT_EQ(s(w.z->error_text), s("menu not use(" + word + "{})"));
    }
    kk_section_window w;
    w.mt.run_mode = QChar('M');
    EXPECT_EQ(w.run("LINK_SET{A}{SELECT * FROM}{T}{I}{}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("A")), s(w.mt.sql_n->link_set_b("SELECT * FROM", "T", "I", "")));
    // Not refused: it goes on to its own check.
    EXPECT_EQ(w.run("SET_TABLE{X}"), 1);
    EXPECT_EQ(s(w.z->error_text), "not e (parameter count)!=2");
}

TEST(sectab_texts, what_the_statements_send_per_kind) {
    struct text_case {
        const char* product;
        QChar kind;  // over the product's, when not blank
        const char* text;
        const char* sent;  // the first statement sent
    };
    const text_case cases[] = {
        {"P15", QChar(' '), "DROP_TABLE{ T }", "exec DROP TABLE T CASCADE"},
        {"MRDB10", QChar(' '), "DROP_TABLE{T}", "exec DROP TABLE T"},
        {"M2019", QChar(' '), "DROP_TABLE{T}", "exec DROP TABLE T"},
        {"P15", QChar('H'), "DROP_TABLE{T}", "exec DROP TABLE T WITH PROGRAM"},
        // Quotes of the login and the extra text are doubled; the password is the
        // stored one, put in only when the statement runs.
        {"MRDB10", QChar(' '), "ZZ_ADDLOGIN{REAL}{K_'O'}{h'o'st}",
         "exec CREATE USER K_''O''@'h''o''st' IDENTIFIED WITH mysql_native_password AS '"},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w(1, c.product);
        kk_recording_driver driver(w.z);
        if (c.kind != QChar(' '))
            w.z->db_kind = c.kind;
        EXPECT_EQ(w.run(c.text), 0) << s(w.z->error_text);
        const QString sent = driver.lines("exec ").value(0);
        EXPECT_TRUE(sent.startsWith(c.sent)) << s(sent);
        EXPECT_FALSE(sent.contains("???")) << s(sent);
    }
    // A missing table: the drop succeeds, so the handler after it is skipped.
    kk_section_window w;
    kk_recording_driver driver(w.z);
    driver.exec_answers = {kk_recording_driver::refusal("42P01", "table \"t\" does not exist")};
    EXPECT_EQ(w.run("IF_ERROR_DROP_TABLE{T}SET{C='handler'};"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("C")), "");
    EXPECT_EQ(s(w.z->db_error_code), "");
}

TEST_P(sectab_server, tables_copies_and_indexes) {
    KK_REQUIRE_TEST_DB(GetParam());
    ddl_window w(GetParam());
    const QString t = w.prefix() + "ZZZZ_S23B_A_TABLE";
    const QString t2 = w.prefix() + "ZZZZ_S23B_B_TABLE";
    const QString empty = w.prefix() + "ZZZZ_S23B_C_TABLE";
    const QString full = w.prefix() + "ZZZZ_S23B_D_TABLE";
    const auto clean = [&] {
        for (const QString& table : {t, t2, empty, full})
            w.drop_table(table);
    };
    clean();
    at_end drop{clean};

    // A missing table is dropped without a failure and leaves no database error.
    ASSERT_EQ(w.run("DBO_DROP_TABLE{" + t + "}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.z->db_error_code), "");

    ASSERT_EQ(w.run("DBO_CREATE_TABLE{" + t + ",CODE,C,4}{NAME,C,10}"), 0) << s(w.z->error_text);
    ASSERT_EQ(w.run("DBO_CREATE_TABLE2{" + t2 + "}{CODE,C,4}{NAME,C,10}"), 0) << s(w.z->error_text);
    EXPECT_EQ(w.sql("INSERT INTO " + t + " (CODE,NAME) VALUES ('A1','x')"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.rows("SELECT CODE,NAME,Z_CANCEL FROM " + t)), "A1|x|") << "audit columns";
    EXPECT_NE(w.sql("SELECT Z_CANCEL FROM " + t2), 0) << "no audit columns";
    EXPECT_NE(w.sql("INSERT INTO " + t + " (CODE,NAME) VALUES ('A1','y')"), 0) << "index 0 on the key";

    ASSERT_EQ(w.run("DBO_COPY_TABLE{" + empty + "," + t + ",NOT}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.rows("SELECT COUNT(*) FROM " + empty)), "0");
    ASSERT_EQ(w.run("DBO_COPY_TABLE{" + full + "," + t + "}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.rows("SELECT CODE,NAME FROM " + full)), "A1|x");

    ASSERT_EQ(w.run("DBO_CREATE_INDEX{" + t + ",1,UNIQUE,NAME}"), 0) << s(w.z->error_text);
    EXPECT_NE(w.sql("INSERT INTO " + t + " (CODE,NAME) VALUES ('A2','x')"), 0) << "unique index 1";
    EXPECT_EQ(s(w.z->status_word), "DUPLICATE_KEY");
    // A missing index, named by its number, is a failure.
    EXPECT_EQ(w.run("DBO_DROP_INDEX{" + t + ",3}"), 1);
    // Without a number all ten go; the missing ones are forgiven.
    ASSERT_EQ(w.run("DBO_DROP_INDEX{" + t + "}"), 0) << s(w.z->error_text);
    EXPECT_EQ(w.sql("INSERT INTO " + t + " (CODE,NAME) VALUES ('A1','x')"), 0) << "neither key nor index left";

    ASSERT_EQ(w.run("DBO_DROP_TABLE{" + t2 + "}"), 0) << s(w.z->error_text);
    EXPECT_NE(w.sql("SELECT COUNT(*) FROM " + t2), 0) << "dropped";
}

// Each CREATE_TABLE statement leaves the condition on its key columns that the program's
// procedure texts take as _O_WHERE2, and as _O_WHERE with the live-row test; one whose
// key list does not compile leaves none, one the server refuses leaves its own.
TEST_P(sectab_server, create_table_leaves_the_condition_on_its_key_columns) {
    KK_REQUIRE_TEST_DB(GetParam());
    ddl_window w(GetParam());
    const QString t = w.prefix() + "ZZZZ_S23B_W_TABLE";
    const auto clean = [&] {
        for (const char* n : {"1", "2", "3"})
            w.drop_table(t + n);
    };
    clean();
    at_end drop{clean};
    struct where_case {
        const char* text;  // %T the table's name
        int result;
        const char* where;
    };
    const where_case cases[] = {
        {"DBO_CREATE_TABLE{%T1,CODE,C,4,SEQ,I}{NAME,C,10}", 0, " WHERE CODE=W_CODE AND SEQ=W_SEQ"},
        {"DBO_CREATE_TABLE2{%T2}{X.KEY1,D,5,1}{NAME,C,10}", 0, " WHERE KEY1=W_KEY1"},
        {"DBO_CREATE_TABLE0{%T3}{}{NAME,C,10}", 0, ""},
        {"DBO_CREATE_TABLE{%T1}{CODE,C,4}{}", 1, " WHERE CODE=W_CODE"},  // the table is there
        {"DBO_CREATE_TABLE{%T9}{CODE}{}", 1, ""},                       // no type: nothing made
    };
    EXPECT_EQ(s(w.value("_O_WHERE")), " AND Z_CANCEL=' '");
    EXPECT_EQ(s(w.value("_O_WHERE2")), "");
    for (const where_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(w.run(QString(c.text).replace("%T", t)), c.result) << s(w.z->error_text);
        EXPECT_EQ(s(w.value("_O_WHERE2")), c.where);
        EXPECT_EQ(s(w.value("_O_WHERE")), std::string(c.where) + " AND Z_CANCEL=' '");
    }
}

TEST_P(sectab_server, set_table_twice_leaves_one_set_of_items) {
    KK_REQUIRE_TEST_DB(GetParam());
    ddl_window w(GetParam());
    const QString t = w.prefix() + "ZZZZ_S23B_S_TABLE";
    w.drop_table(t);
    at_end drop{[&] { w.drop_table(t); }};
    ASSERT_EQ(w.sql("CREATE TABLE " + t + " (CODE CHAR(4) NOT NULL, NAME VARCHAR(10))"), 0) << s(w.z->error_text);

    const auto items = [&] {
        QStringList names;
        for (int i = 0; i < w.z->count_da_i(w.top()->da_table_n); ++i)
            if (kk_data_l* item = w.z->at_da(w.top()->da_table_n, i))
                if (item->name_s.startsWith("&X.", Qt::CaseInsensitive))
                    names << item->name_s;
        return names;
    };
    ASSERT_EQ(w.run("DBO_SET_TABLE{&X.," + t + "}"), 0) << s(w.z->error_text);
    const QStringList first = items();
    EXPECT_FALSE(first.isEmpty());
    ASSERT_EQ(w.run("DBO_SET_TABLE{X}{" + t + "}"), 0) << s(w.z->error_text);
    EXPECT_EQ(items(), first);
    // The alias of a table that the program text declares is not given away.
    w.z->add_s(w.top()->table_alias_n, "Y");
    EXPECT_EQ(w.run("SET_TABLE{Y," + t + "}"), 1);
    EXPECT_EQ(s(w.z->error_text), "find (same alias name) \"&Y\"");
}

TEST_P(sectab_server, objects_dropped_by_name_or_signature) {
    KK_REQUIRE_TEST_DB(GetParam());
    ddl_window w(GetParam());
    const QString f = w.prefix() + "ZZZZ_S23B_F";
    const QString v = w.prefix() + "ZZZZ_S23B_V";
    const QString signature = w.postgresql() ? "(INTEGER, CHAR)" : "";
    at_end drop{[&] {
        w.sql("DROP FUNCTION IF EXISTS " + f + signature);
        w.sql("DROP VIEW IF EXISTS " + v);
    }};
    w.sql("DROP FUNCTION IF EXISTS " + f + signature);
    w.sql("DROP VIEW IF EXISTS " + v);
    const QString create =
        w.postgresql() ? "CREATE FUNCTION " + f + "(A INTEGER, B CHAR) RETURNS INTEGER AS 'SELECT A+1' LANGUAGE SQL"
                       : "CREATE FUNCTION " + f + "(A INT) RETURNS INT RETURN A+1";
    ASSERT_EQ(w.sql(create), 0) << s(w.z->error_text);
    ASSERT_EQ(s(w.rows("SELECT " + f + (w.postgresql() ? "(1,'x')" : "(1)"))), "2");

    // A blank outside the parentheses drops nothing.
    EXPECT_EQ(w.run("DBO_DROP_OBJECT{MY " + f + signature + ",FUNCTION}"), 1);
    ASSERT_EQ(w.run("DBO_DROP_OBJECT{" + f + signature + ",FUNCTION}"), 0) << s(w.z->error_text);
    EXPECT_NE(w.sql("SELECT " + f + (w.postgresql() ? "(1,'x')" : "(1)")), 0) << "dropped";
    // Dropping what is not there succeeds.
    EXPECT_EQ(w.run("DBO_DROP_OBJECT{" + w.prefix() + "ZZZZ_S23B_P}{PROC}"), 0) << s(w.z->error_text);

    ASSERT_EQ(w.run("DBO_CREATE_OBJECT{" + v + ",VIEW,AS SELECT 'a,b' AS T}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.rows("SELECT T FROM " + v)), "a,b") << "the text after the second comma, commas and all";
    ASSERT_EQ(w.run("DBO_DROP_OBJECT{" + v + "}{VIEW}"), 0) << s(w.z->error_text);
    EXPECT_NE(w.sql("SELECT T FROM " + v), 0);
}

TEST_P(sectab_server, logins_made_by_the_statement_log_in_and_see_what_is_granted) {
    KK_REQUIRE_TEST_DB(GetParam());
    ddl_window w(GetParam());
    const QString permission = "S23B";
    QStringList logins;
    for (const char* user_class : {"DBO", "INP", "OUT"})
        logins << w.mt.sql_n->get_login_id_s("REAL", user_class, permission);
    const QString out = logins[2];
    const QString table = w.prefix("ABCD") + "ABCD_S23B_TABLE";
    const auto clean = [&] {
        w.drop_table(table);
        w.drop_logins(logins);
    };
    clean();
    at_end drop{clean};

    // The password is the stored one of REAL; operand 3 is the product's extra text.
    for (const QString& login : logins)
        ASSERT_NO_FATAL_FAILURE(w.add_login(login));
    ASSERT_EQ(w.as_login(out, "SELECT 1"), 0) << "logs in with the stored password";

    ASSERT_EQ(w.run("DBO_CREATE_TABLE2{" + table + "}{CODE,C,4}{}"), 0) << s(w.z->error_text);
    ASSERT_EQ(w.sql("INSERT INTO " + table + " (CODE) VALUES ('A')"), 0) << s(w.z->error_text);
    const QString select = "SELECT CODE FROM " + table;
    EXPECT_EQ(w.as_login(out, select), 5) << "nothing granted yet";
    ASSERT_EQ(w.run("DBO_GRANT_PERMISSION{" + table + "," + permission + ",TABLE}"), 0) << s(w.z->error_text);
    EXPECT_EQ(w.as_login(out, select), 0) << "granted";
    EXPECT_EQ(w.as_login(out, "DELETE FROM " + table), 5) << "SELECT only";
    ASSERT_EQ(w.run("DBO_REVOKE_PERMISSION{" + table + "}{TABLE}{" + permission + "}{}"), 0) << s(w.z->error_text);
    EXPECT_EQ(w.as_login(out, select), 5) << "revoked";
}

// GRANT in each mode, one after another on one table, with the rights read back as the
// logins: a revoke stage the server answers with a failure, or a mode that grants
// nothing or takes nothing back, shows in the result or in what a login may do.
TEST_P(sectab_server, grant_in_each_mode_gives_the_rights_of_its_mode) {
    KK_REQUIRE_TEST_DB(GetParam());
    ddl_window w(GetParam());
    const QString permission = "S62G";
    const QStringList logins = w.logins_of(permission);
    const QString inp = logins[1];
    const QString out = logins[2];
    const QString link = logins[3];
    at_end drop{[&] { w.drop_permission(permission); }};
    ASSERT_NO_FATAL_FAILURE(w.make_permission(permission));
    const QString table = w.prefix(permission) + "S62G_GRANT_TABLE";
    ASSERT_EQ(w.run("DBO_CREATE_TABLE2{" + table + "}{CODE,C,4}{}"), 0) << s(w.z->error_text);
    ASSERT_EQ(w.sql("INSERT INTO " + table + " (CODE) VALUES ('A')"), 0) << s(w.z->error_text);
    const QString select = "SELECT CODE FROM " + table;
    // The code is the table's key: each insert a code of its own.
    const auto insert = [&](int step) {
        return "INSERT INTO " + table + " (CODE) VALUES ('B" + QString::number(step) + "')";
    };
    ASSERT_EQ(w.as_login(out, select), 5) << "nothing granted yet";

    struct mode_case {
        const char* mode;
        int link_reads;  // the link login's SELECT: through PUBLIC or its own grant
    };
    const mode_case cases[] = {
        {"", 5}, {"PUBLIC", 0}, {"", 5}, {"LINK", 0}, {"PUBLIC", 0}, {"LINK", 0}, {"", 5},
    };
    int step = 0;
    for (const mode_case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(++step) + ", mode '" + c.mode + "'");
        EXPECT_EQ(w.run("DBO_GRANT{" + table + "}{TABLE}{" + c.mode + "}"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.z->error_text), "");
        EXPECT_EQ(w.as_login(inp, insert(step)), 0) << "INP may insert";
        EXPECT_EQ(w.as_login(inp, "DELETE FROM " + table), 5) << "but not delete";
        EXPECT_EQ(w.as_login(out, select), 0) << "OUT may read";
        EXPECT_EQ(w.as_login(out, insert(step + 10)), 5) << "but not insert";
        EXPECT_EQ(w.as_login(link, select), c.link_reads);
    }
}

// A revoke names the link logins of ZZZZ before those of the table's permission, and the
// DBO, INP and OUT logins of a permission in that order, each at two hosts: the rights
// are given to a login late in the list alone, so that the accounts before it hold
// nothing, and read back by logging in as it. Each case has a table of its own.
TEST_P(sectab_server, a_revoke_takes_back_the_rights_of_the_logins_late_in_its_list) {
    KK_REQUIRE_TEST_DB(GetParam());
    ddl_window w(GetParam());
    const QString permission = "A11G";
    const QStringList logins = w.logins_of(permission);
    at_end drop{[&] { w.drop_permission(permission); }};
    ASSERT_NO_FATAL_FAILURE(w.make_permission(permission));

    struct revoke_case {
        const char* statement;  // T stands for the table
        int given;              // the login of A11G given SELECT and INSERT: 2 OUT, 3 LNK
        int reads;              // what it may do afterwards: 0 done, 5 refused
        int inserts;
    };
    const revoke_case cases[] = {
        {"DBO_GRANT{T}{TABLE}{}", 3, 5, 5},
        // PUBLIC is given SELECT, and the link login reads through it.
        {"DBO_GRANT{T}{TABLE}{PUBLIC}", 3, 0, 5},
        // LINK takes nothing from the link logins: it revokes from PUBLIC alone.
        {"DBO_GRANT{T}{TABLE}{LINK}", 3, 0, 0},
        {"DBO_REVOKE_PERMISSION{T}{TABLE}{A11G}{}", 2, 5, 5},
        {"DBO_REVOKE_PERMISSION{T}{TABLE}{A11G}{L}", 3, 5, 5},
    };
    int number = 0;
    for (const revoke_case& c : cases) {
        const QString table = w.prefix(permission) + "A11G_REVOKE_" + QString::number(++number);
        const QString statement = QString(c.statement).replace("{T}", "{" + table + "}");
        SCOPED_TRACE(s(statement));
        const QString login = logins[c.given];
        ASSERT_EQ(w.run("DBO_CREATE_TABLE2{" + table + "}{CODE,C,4}{}"), 0) << s(w.z->error_text);
        ASSERT_EQ(w.sql("GRANT SELECT, INSERT ON " + table + " TO " + w.accounts(login)), 0) << s(w.z->error_text);
        const QString select = "SELECT CODE FROM " + table;
        const QString insert = "INSERT INTO " + table + " (CODE) VALUES ('A')";
        ASSERT_EQ(w.as_login(login, select), 0) << "given";

        EXPECT_EQ(w.run(statement), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.z->error_text), "");
        EXPECT_EQ(w.as_login(login, select), c.reads) << s(login) << " reads";
        EXPECT_EQ(w.as_login(login, insert), c.inserts) << s(login) << " inserts";
    }
}

// Sent by the job's own INP login, which holds SELECT on the object but may pass no right
// on, each grant statement fails with the server's words, which its error handler reads:
// PostgreSQL only warns that it granted or took back nothing, MariaDB refuses. With DBO_
// each does its work. The rights are read back as the link login of the table's
// permission, which GRANT with LINK and the L of the others name.
TEST_P(sectab_server, a_grant_sent_by_the_job_s_own_login_fails_with_the_server_s_words) {
    KK_REQUIRE_TEST_DB(GetParam());
    ddl_window w(GetParam());
    const QString permission = "S62W";
    const QString link = w.logins_of(permission)[3];
    at_end drop{[&] { w.drop_permission(permission); }};
    ASSERT_NO_FATAL_FAILURE(w.make_permission(permission));
    const QString name = "S62W_RIGHTS_TABLE";
    const QString table = w.prefix(permission) + name;
    ASSERT_EQ(w.run("DBO_CREATE_TABLE2{" + table + "}{CODE,C,4}{}"), 0) << s(w.z->error_text);
    const QString inp = w.mt.sql_n->get_login_id_s("REAL", "INP", "ZZZZ");
    ASSERT_EQ(w.sql("GRANT SELECT ON " + table + " TO " + w.accounts(inp)), 0) << s(w.z->error_text);
    const QString select = "SELECT CODE FROM " + table;
    ASSERT_EQ(w.as_login(inp, select), 0) << "the job's login reads";

    const QString denied = "command denied to user '" + inp + "'";
    const QString granted_none = w.postgresql() ? "no privileges were granted for \"" + name.toLower() + "\"" : denied;
    const QString revoked_none =
        w.postgresql() ? "no privileges could be revoked for \"" + name.toLower() + "\"" : denied;
    struct grant_case {
        const char* statement;  // T stands for the table
        QString words;          // what _ERROR holds; empty where it is done
        int link_reads;         // afterwards: 0 done, 5 refused
    };
    const grant_case cases[] = {
        {"GRANT{T}{TABLE}{LINK}", granted_none, 5},          {"GRANT_PERMISSION{T}{TABLE}{S62W}{L}", granted_none, 5},
        {"DBO_GRANT_PERMISSION{T}{TABLE}{S62W}{L}", "", 0},  {"REVOKE_PERMISSION{T}{TABLE}{S62W}{L}", revoked_none, 0},
        {"DBO_REVOKE_PERMISSION{T}{TABLE}{S62W}{L}", "", 5}, {"DBO_GRANT{T}{TABLE}{LINK}", "", 0},
    };
    for (const grant_case& c : cases) {
        const QString statement = QString(c.statement).replace("{T}", "{" + table + "}");
        SCOPED_TRACE(s(statement));
        w.set("A", "");
        ASSERT_EQ(w.run("IF_ERROR_" + statement + "SET{A=_ERROR};"), 0) << s(w.z->error_text);
        if (c.words.isEmpty()) {
            EXPECT_EQ(s(w.value("A")), "") << "no handler";
        } else {
            EXPECT_TRUE(w.value("A").contains(c.words)) << s(w.value("A"));
        }
        EXPECT_EQ(w.as_login(link, select), c.link_reads) << s(link) << " reads";
    }
}

// The servers answer with the extra text in their own form: PostgreSQL folds an option
// to lower case and names only the first word it cannot take, MariaDB folds the host of
// an account to lower case. Whatever of it the answer holds is shown as "???".
TEST_P(sectab_server, the_extra_text_of_a_login_is_hidden_in_any_letter_case_and_word_by_word) {
    KK_REQUIRE_TEST_DB(GetParam());
    ddl_window w(GetParam());
    struct echo_case {
        const char* extra;
        QStringList hidden;  // what no text may hold, in any letter case
        const char* answer;  // what the error text still says
    };
    const QList<echo_case> cases =
        w.postgresql()
            ? QList<echo_case>{{"Clear_PW_4711x", {"clear_pw", "4711"}, "unrecognized role option"},
                               {"My Secret 4711", {"\"my\"", "secret", "4711"}, "unrecognized role option"},
                               {"LOGIN 'Its' Mine_B", {"its", "mine_b"}, "syntax error"},
                               {"\"Quoted Opt\"", {"quoted", "opt\""}, "unrecognized role option"}}
            : QList<echo_case>{{"Sec Host 4711", {"sec host", "4711"}, "Operation CREATE USER failed"},
                               // The answer escapes the quotes with a backslash.
                               {"Its'Host'B", {"its", "host", "\\'b"}, "Operation CREATE USER failed"},
                               {"UPPER.Example", {"upper", "example"}, "Operation CREATE USER failed"}};
    const QString login = w.mt.sql_n->get_login_id_s("REAL", "DBO", "S23M");
    for (const echo_case& c : cases) {
        SCOPED_TRACE(c.extra);
        const auto drop = [&] {
            if (w.postgresql())
                w.drop_logins({login});
            else
                w.sql("DROP USER IF EXISTS " + login + "@'" + QString(c.extra).replace("'", "''") + "'", "LOGIN");
        };
        drop();
        at_end dropped{drop};
        QFile::remove(w.home.path("K/TMP") + "/" + w.z->trace_file);
        const QString statement = "LOGIN_ZZ_ADDLOGIN{REAL}{" + login + "}{" + c.extra + "}";
        // MariaDB takes any host: the second account of that host is refused.
        if (!w.postgresql()) {
            ASSERT_EQ(w.run(statement), 0) << s(w.z->error_text);
        }
        EXPECT_EQ(w.run(statement), 1);
        EXPECT_TRUE(w.z->error_text.contains(c.answer)) << s(w.z->error_text);
        EXPECT_TRUE(w.z->error_text.contains("???")) << s(w.z->error_text);
        for (const QString& text : {w.z->error_text, w.z->error_source, w.z->sql_text, w.z->error_detail,
                                    w.z->command_text, w.trace()})
            for (const QString& part : c.hidden)
                EXPECT_FALSE(text.contains(part, Qt::CaseInsensitive)) << s(part) << " in " << s(text);
    }
}

// A login whose name holds its extra text (PostgreSQL's documented LOGIN, a MariaDB
// host) stays readable wherever the statement is shown: the extra text is hidden only
// where it stands as a word of its own.
TEST_P(sectab_server, a_login_named_after_its_extra_text_stays_readable) {
    KK_REQUIRE_TEST_DB(GetParam());
    ddl_window w(GetParam());
    const QString login = "K_TST_S23L_LOGIN_ROLE";
    const QString extra = w.postgresql() ? "LOGIN" : "role";
    const auto drop = [&] {
        if (w.postgresql())
            w.drop_logins({login});
        else
            w.sql("DROP USER IF EXISTS " + login + "@'" + extra + "'", "LOGIN");
    };
    drop();
    at_end dropped{drop};
    const QString statement = "LOGIN_ZZ_ADDLOGIN{REAL}{" + login + "}{" + extra + "}";
    ASSERT_EQ(w.run(statement), 0) << s(w.z->error_text);
    QFile::remove(w.home.path("K/TMP") + "/" + w.z->trace_file);
    EXPECT_EQ(w.run(statement), 1);
    const QString refusal = w.postgresql() ? "role \"" + login.toLower() + "\" already exists"
                                           : "Operation CREATE USER failed for '" + login + "'@'???" "'";
    EXPECT_TRUE(w.z->error_text.contains(refusal)) << s(w.z->error_text);
    const QString sent = w.postgresql() ? "CREATE USER " + login.toLower() + " WITH ??? PASSWORD '"
                                        : "CREATE USER " + login + "@'???" "' IDENTIFIED WITH";
    for (const QString& text : {w.z->sql_text, w.trace()})
        EXPECT_TRUE(text.contains(sent)) << s(text);
}

INSTANTIATE_TEST_SUITE_P(servers, sectab_server, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return info.param == kk_test_db::postgresql ? std::string("postgresql")
                                                                         : std::string("mariadb");
                         });
