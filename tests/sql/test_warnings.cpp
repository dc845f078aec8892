// The server's warnings to a statement: a statement may warn once a row, and the
// connection keeps, of all it hears, only the first warning of each code asked for, so
// that what it holds does not grow with the rows and a warning that decides the
// statement's outcome is still there behind any number of others.
#include <QStringList>
#include <gtest/gtest.h>

#include "kk_sql_qt_driver_l.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"

namespace {

// A warning a row over this many rows: kept each, they would hold some megabytes.
const char* const many = "30000";

QString warn_rows_s(const QString& code) {
    return QString("FOR i IN 1..") + many + " LOOP RAISE WARNING 'row %', i USING ERRCODE = '" + code + "'; END LOOP;";
}

TEST(warnings_postgresql, a_statement_that_warns_once_a_row_keeps_the_first_warning_of_each_code_asked_for) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_sql_qt_driver_l d("QPSQL");
    ASSERT_TRUE(d.open_b(kk_test_db::host_s(), "k_" + QString(kk_test_db::system_code).toLower(),
                         kk_test_connection::login_s(kk_test_db::postgresql, "REAL", "DBO"),
                         kk_test_db::password_s("REAL"), 10))
        << d.error_n().text().toStdString();
    d.keep_warnings_v({"01007", "01006"});
    const struct {
        const char* label;
        QString body;
        // The warnings kept, in order: each one's code, then its text, the server's words
        // with the code after them.
        QStringList kept;
    } cases[] = {
        // The second case keeps nothing of the first one's.
        {"a warning of a code asked for on every row", warn_rows_s("01007"), {"01007 WARNING:  row 1\n(01007)"}},
        {"a warning of another code on every row", warn_rows_s("01000"), {}},
        {"warnings asked for behind very many others",
         warn_rows_s("01000") + "RAISE WARNING 'revoked' USING ERRCODE = '01006';" + warn_rows_s("01000") +
             "RAISE WARNING 'granted' USING ERRCODE = '01007';" + warn_rows_s("01006"),
         {"01006 WARNING:  revoked\n(01006)", "01007 WARNING:  granted\n(01007)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(d.exec_b("DO $$BEGIN " + c.body + " END$$")) << d.error_n().text().toStdString();
        const QVector<QSqlError> kept = d.warnings_n();
        ASSERT_EQ(kept.size(), c.kept.size());
        for (int i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept.at(i).nativeErrorCode() + " " + kept.at(i).databaseText(), c.kept.at(i));
    }
}

}  // namespace
