// A value that a '?name?' marker brings into an operand the runtime evaluates itself
// (SET, IF, the name=value lists of INSERT and PROGRAM) keeps its backslashes on every
// product, and its case in the texts of _O_SQL(, _O_IF( and _O_SET(; texts for the
// server still get the product's escapes. On both servers the stored rows are read back
// through a connection of their own.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "kk_recording_driver.h"
#include "kk_section_window.h"
#include "kk_test_connection.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

const QString backslash = QStringLiteral("a\\b");

}  // namespace

TEST(marker_values, evaluated_operands_keep_backslashes_and_server_texts_escape_them) {
    const struct {
        const char* product;
        const char* select;  // the literal that SQL{SELECT '?T?'} sends
    } cases[] = {
        {"MRDB10", "'a\\\\b'"},
        {"P90", "'a\\\\b'"},
        {"P84", "'a\\\\b'"},
        {"P15", "'a\\b'"},
        {"M2019", "'a\\b'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        kk_section_window w(1, c.product);
        kk_recording_driver driver(w.z);
        w.set("T", backslash);
        w.set("Q", "it's");
        ASSERT_EQ(w.run("SET{A='?T?',B='?Q?'}"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.value("A")), s(backslash));
        EXPECT_EQ(s(w.value("B")), "it's");
        ASSERT_EQ(w.run("SET{C='no'}IF{'?T?'=T}SET{C='same'};IF{'?Q?'=Q}SET{B='same'};"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.value("C")), "same");
        EXPECT_EQ(s(w.value("B")), "same");
        // The prefixed word reads its operand the same way.
        ASSERT_EQ(w.run("CONTINUE_SET{A='?Q?'}"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.value("A")), "it's");

        ASSERT_EQ(w.run("SQL{SELECT ?T?,'?T?'}"), 0) << s(w.z->error_text);
        EXPECT_EQ(driver.lines("exec SELECT"), QStringList{"exec SELECT " + backslash + "," + c.select});
        // The condition of PROGRAM goes to the server.
        driver.log.clear();
        w.run("PROGRAM2{1,TB,}{A='x'}{N='?T?'}");
        const QStringList selects = driver.lines("exec SELECT");
        ASSERT_FALSE(selects.isEmpty()) << s(driver.log.join('\n'));
        EXPECT_TRUE(selects.at(0).contains(QString("(N=") + c.select + ")")) << s(selects.at(0));
    }
}

// The texts of _O_SQL(, _O_IF( and _O_SET( are written in capitals, but what a marker
// gave keeps its case: a database name that MariaDB keeps in small letters, a literal's
// value. Only the characters that came from the marker keep theirs.
TEST(marker_values, the_text_forms_keep_the_case_of_what_a_marker_gave) {
    const struct {
        const char* text;
        const char* w;
    } cases[] = {
        {"SET{W=_O_SQL(update ?X?stock set c.qty=w.qty)}", "UPDATE k_aut_r_m_zzzz.STOCK SET QTY=W_QTY"},
        {"SET{W=_O_SQL(?X?T)[1;5]}", "k_aut"},
        {"SET{W=_O_SET(W.CITY(=)'?Q?')}", "SET W_CITY='Leeds';"},
        {"SET{W=_O_SET(W.CITY(=)'Leeds')}", "SET W_CITY='LEEDS';"},
        {"SET{W=_O_IF(F.CITY='?Q?')}", " IF F_CITY='Leeds' THEN  BEGIN"},
        // The same word twice, once from a marker and once as written.
        {"SET{A=_O_SQL(?L?),B=_O_SQL(k),W=A+B}", "kK"},
        {"SET{W=''}IF{_O_SQL(?L?)='k'}SET{W='kept'};", "kept"},
        // The text parked for the next function keeps it as well.
        {"SET{W=_CONTINUE(DELETE FROM ?X?)+_O_SQL(stock)}", "DELETE FROM k_aut_r_m_zzzz.STOCK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w(1, "MRDB10");
        w.set("X", "k_aut_r_m_zzzz.");
        w.set("Q", "Leeds");
        w.set("L", "k");
        w.set("W", "");
        ASSERT_EQ(w.run(c.text), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.value("W")), c.w);
    }
    // What _O_SQL keeps is the text it gave.
    kk_section_window w(1, "MRDB10");
    w.set("X", "k_aut_r_m_zzzz.");
    ASSERT_EQ(w.run("SET{A=_O_SQL(DELETE FROM ?X?STOCK)}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("_O_SQL")), " DELETE FROM k_aut_r_m_zzzz.STOCK");
}

namespace {

class marker_values_db : public ::testing::TestWithParam<kk_test_db::product> {};

// The first column of a statement's rows, on a connection of its own.
QStringList other_connection_rows(kk_test_db::product p, const QString& statement) {
    const QString name = "marker_values_other";
    QStringList rows;
    {
        QSqlDatabase db = kk_test_db::open(p, name, kk_test_connection::login_s(p, "REAL", "DBO"),
                                           kk_test_db::password_s("REAL"));
        QSqlQuery q(db);
        if (!q.exec(statement))
            rows << "(failed)";
        while (q.next())
            rows << q.value(0).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

}  // namespace

TEST_P(marker_values_db, insert_and_program_store_the_value_as_it_is) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_section_window w(1, kk_test_db::product_text_s(GetParam()));
    const QString table = w.mt.sql_n->m_real_dbo_zzzzzz_s().chopped(6) + "TST_MARKER_VALUES";
    w.dbo("DROP TABLE IF EXISTS " + table);
    ASSERT_EQ(w.dbo("CREATE TABLE " + table + " (N VARCHAR(5) NOT NULL PRIMARY KEY, V VARCHAR(20) NOT NULL," +
                  w.mt.z_create_s() + ")"),
              0)
        << s(w.z->error_text);
    w.set("T", backslash);
    w.set("N", "");
    w.set("V", "");
    const QString text = "DBO_INSERT{" + table + ",N='1',V='?T?'}" +
                         "DBO_PROGRAM2{2," + table + ",V='?T?'}{N='2'}{}" +
                         "DBO_PROGRAM2{2}{V='?T?'}{" + table + "}{N='3'}{}" +
                         "DBO_INSERT{" + table + "}{N='4',V='?T?'}";
    ASSERT_EQ(w.run(text), 0) << s(w.z->error_text);
    EXPECT_EQ(other_connection_rows(GetParam(), "SELECT V FROM " + table + " ORDER BY N"),
              (QStringList{backslash, backslash, backslash, backslash}));
    w.dbo("DROP TABLE IF EXISTS " + table);
}

INSTANTIATE_TEST_SUITE_P(servers, marker_values_db, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return kk_test_db::product_name_s(info.param).toStdString();
                         });
