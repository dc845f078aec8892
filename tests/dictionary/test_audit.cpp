// The audit part of an UPDATE by audit mode and the audit name lists, per database kind,
// and what the modes do to live and cancelled rows on the real servers.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "kk_db_l.h"
#include "kk_dictionary_window.h"

namespace {

const char* const blank17 = "CAST(' ' AS CHAR(17))";

// Every product the tables below are written for, SQL Server first.
const char* const audit_products[] = {"M2019", "O112EX", "I11", "P15", "MRDB10", "D3", "SYMF12", "H1"};

struct audit_window : kk_dictionary_window {
    explicit audit_window(QString product = "P15") : kk_dictionary_window(product) {
        z->person = "A1";
        z->machine_code = "PC_01";
        z->job_code = "ABCD010101";
    }
    explicit audit_window(kk_test_db::product p) : audit_window(kk_test_db::product_text_s(p)) {}
    // The texts below write the server's clock as NOW.
    std::string now(QString text) { return kk_std(text.replace(mt.db_n->now17_s, "NOW")); }
};

TEST(audit_text, name_lists_give_the_eight_columns_in_create_order) {
    audit_window w;
    EXPECT_EQ(kk_std(w.mt.z_all_name_s("")),
              "Z_CANCEL,Z_CANCEL_PERSON,Z_CHANGE,Z_CHANGE_PERSON,Z_ADD,Z_ADD_PERSON,Z_LAST_COMPUTER,Z_LAST_JOB");
    EXPECT_EQ(kk_std(w.mt.z_all_name_s("'")),
              "'Z_CANCEL','Z_CANCEL_PERSON','Z_CHANGE','Z_CHANGE_PERSON','Z_ADD','Z_ADD_PERSON',"
              "'Z_LAST_COMPUTER','Z_LAST_JOB'");
    // The layer's own list of system columns is the same list.
    EXPECT_EQ(w.mt.z_all_name_s("").split(','), QVector<QString>(w.sql->system_columns).toList());
}

TEST(audit_text, single_modes_stamp_their_pair_and_the_last_write) {
    struct mode_case {
        const char* mode;
        const char* text;
    };
    const mode_case cases[] = {
        {"CANCEL", "Z_CANCEL=NOW,Z_CANCEL_PERSON='A1',Z_LAST_COMPUTER='PC_01',Z_LAST_JOB='ABCD010101'"},
        {"CHANGE", "Z_CHANGE=NOW,Z_CHANGE_PERSON='A1',Z_LAST_COMPUTER='PC_01',Z_LAST_JOB='ABCD010101'"},
        {"ADD",
         "Z_ADD=NOW,Z_ADD_PERSON='A1',Z_CHANGE=CAST(' ' AS CHAR(17)),Z_CANCEL=CAST(' ' AS CHAR(17)),"
         "Z_LAST_COMPUTER='PC_01',Z_LAST_JOB='ABCD010101'"},
        // Compared exactly: a lower-case word is a word of its own.
        {"add", "Z_add=NOW,Z_add_PERSON='A1',Z_LAST_COMPUTER='PC_01',Z_LAST_JOB='ABCD010101'"},
        {"ADD_CHANG", "Z_ADD_CHANG=NOW,Z_ADD_CHANG_PERSON='A1',Z_LAST_COMPUTER='PC_01',Z_LAST_JOB='ABCD010101'"},
    };
    for (const char* product : audit_products) {
        audit_window w(product);
        ASSERT_FALSE(w.mt.db_n->now17_s.isEmpty()) << product;
        for (const mode_case& c : cases)
            EXPECT_EQ(w.now(w.mt.z_update_s(c.mode, "", "")), c.text) << product << " " << c.mode;
        // The prefix goes before every assigned column; the qualifier plays no part.
        EXPECT_EQ(w.now(w.mt.z_update_s("CHANGE", "O.", "P.")),
                  "P.Z_CHANGE=NOW,P.Z_CHANGE_PERSON='A1',P.Z_LAST_COMPUTER='PC_01',P.Z_LAST_JOB='ABCD010101'")
            << product;
    }
}

TEST(audit_text, add_change_revives_a_cancelled_row_and_stamps_a_live_one) {
    audit_window w("O112EX");
    const std::string text =
        "Z_ADD=CASE WHEN Z_CANCEL=' ' THEN Z_ADD ELSE TO_CHAR(SYSDATE,'YYYYMMDDHH24MISS')||'000' END,"
        "Z_ADD_PERSON=CASE WHEN Z_CANCEL=' ' THEN Z_ADD_PERSON ELSE 'A1' END,"
        "Z_CHANGE=CASE WHEN Z_CANCEL=' ' THEN TO_CHAR(SYSDATE,'YYYYMMDDHH24MISS')||'000' ELSE Z_CHANGE END,"
        "Z_CHANGE_PERSON=CASE WHEN Z_CANCEL=' ' THEN 'A1' ELSE Z_CHANGE_PERSON END,"
        "Z_CANCEL=CAST(' ' AS CHAR(17)),Z_LAST_COMPUTER='PC_01',Z_LAST_JOB='ABCD010101'";
    EXPECT_EQ(kk_std(w.mt.z_update_s("ADD_CHANGE", "", "")), text);
    EXPECT_EQ(kk_std(w.mt.z_update_s("ADD_CHANGE_PROGRAM", "", "")), text);
    EXPECT_EQ(kk_std(w.mt.z_update_s("ADD_CHANGEX", "", "")), text);
}

TEST(audit_text, the_two_halves_of_a_row_assignment_pair_up_with_the_assignments) {
    for (const char* product : audit_products) {
        audit_window w(product);
        // With the clock written as NOW no value holds a comma.
        const QStringList names = QString::fromStdString(w.now(w.mt.z_update_s("ADD_CHANGE1", "O.", "P."))).split(',');
        const QStringList values = QString::fromStdString(w.now(w.mt.z_update_s("ADD_CHANGE2", "O.", "P."))).split(',');
        const QStringList assignments =
            QString::fromStdString(w.now(w.mt.z_update_s("ADD_CHANGE", "O.", "P."))).split(',');
        EXPECT_EQ(names, (QStringList{"P.Z_ADD", "P.Z_ADD_PERSON", "P.Z_CHANGE", "P.Z_CHANGE_PERSON", "P.Z_CANCEL",
                                      "P.Z_LAST_COMPUTER", "P.Z_LAST_JOB"}))
            << product;
        ASSERT_EQ(values.size(), 7) << product;
        ASSERT_EQ(assignments.size(), 7) << product;
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(kk_std(assignments.at(i)), kk_std(names.at(i) + "=" + values.at(i))) << product;
        EXPECT_EQ(kk_std(values.at(0)), "CASE WHEN O.Z_CANCEL=' ' THEN O.Z_ADD ELSE NOW END") << product;
        EXPECT_EQ(kk_std(values.at(4)), blank17) << product;
    }
}

TEST(audit_text, the_qualifier_reaches_the_case_tests_and_the_prefix_the_assigned_names) {
    audit_window w("P15");
    const std::string text = w.now(w.mt.z_update_s("ADD_CHANGE", "O.", ""));
    EXPECT_EQ(text,
              "Z_ADD=CASE WHEN O.Z_CANCEL=' ' THEN O.Z_ADD ELSE NOW END,"
              "Z_ADD_PERSON=CASE WHEN O.Z_CANCEL=' ' THEN O.Z_ADD_PERSON ELSE 'A1' END,"
              "Z_CHANGE=CASE WHEN O.Z_CANCEL=' ' THEN NOW ELSE O.Z_CHANGE END,"
              "Z_CHANGE_PERSON=CASE WHEN O.Z_CANCEL=' ' THEN 'A1' ELSE O.Z_CHANGE_PERSON END,"
              "Z_CANCEL=CAST(' ' AS CHAR(17)),Z_LAST_COMPUTER='PC_01',Z_LAST_JOB='ABCD010101'");
    EXPECT_EQ(w.now(w.mt.z_update_s("ADD_CHANGE1", "O.", "")),
              "Z_ADD,Z_ADD_PERSON,Z_CHANGE,Z_CHANGE_PERSON,Z_CANCEL,Z_LAST_COMPUTER,Z_LAST_JOB");
    // With a prefix and no qualifier the assigned names are qualified, the CASE tests not.
    EXPECT_EQ(w.now(w.mt.z_update_s("ADD_CHANGE", "", "T.")),
              "T.Z_ADD=CASE WHEN Z_CANCEL=' ' THEN Z_ADD ELSE NOW END,"
              "T.Z_ADD_PERSON=CASE WHEN Z_CANCEL=' ' THEN Z_ADD_PERSON ELSE 'A1' END,"
              "T.Z_CHANGE=CASE WHEN Z_CANCEL=' ' THEN NOW ELSE Z_CHANGE END,"
              "T.Z_CHANGE_PERSON=CASE WHEN Z_CANCEL=' ' THEN 'A1' ELSE Z_CHANGE_PERSON END,"
              "T.Z_CANCEL=CAST(' ' AS CHAR(17)),T.Z_LAST_COMPUTER='PC_01',T.Z_LAST_JOB='ABCD010101'");
}

TEST(audit_text, person_computer_and_job_are_plain_escaped_literals) {
    struct value_case {
        const char* product;
        const char* person;
        const char* computer;
        const char* tail;
    };
    const value_case cases[] = {
        {"M2019", " ", "PC", ",Z_CANCEL_PERSON=' ',Z_LAST_COMPUTER='PC',Z_LAST_JOB='J'"},
        {"M2019", "", "", ",Z_CANCEL_PERSON=' ',Z_LAST_COMPUTER=' ',Z_LAST_JOB='J'"},
        {"M2019", "O'B", "PC", ",Z_CANCEL_PERSON='O''B',Z_LAST_COMPUTER='PC',Z_LAST_JOB='J'"},
        {"MRDB10", "a\\b", "PC", ",Z_CANCEL_PERSON='a\\\\b',Z_LAST_COMPUTER='PC',Z_LAST_JOB='J'"},
        {"P15", "a\\b", "PC", ",Z_CANCEL_PERSON='a\\b',Z_LAST_COMPUTER='PC',Z_LAST_JOB='J'"},
        // Never national, and never cut to the column widths.
        {"M2019", "東京", "A_VERY_LONG_COMPUTER_NAME",
         ",Z_CANCEL_PERSON='東京',Z_LAST_COMPUTER='A_VERY_LONG_COMPUTER_NAME',Z_LAST_JOB='J'"},
    };
    for (const value_case& c : cases) {
        audit_window w(c.product);
        w.z->person = QString::fromUtf8(c.person);
        w.z->machine_code = c.computer;
        w.z->job_code = "J";
        EXPECT_EQ(w.now(w.mt.z_update_s("CANCEL", "", "")), std::string("Z_CANCEL=NOW") + c.tail) << c.person;
    }
}

// On the real servers: the modes applied to rows of a table made with the audit
// definitions, read back column by column.
class audit_server : public ::testing::TestWithParam<kk_test_db::product> {};

// A table of this test on the REAL system side, dropped again whatever the test's outcome.
struct audit_table {
    explicit audit_table(audit_window& window) : w(window) {
        name = w.sql->m_real_dbo_zzzzzz_s() + "_ZUPDATE_TABLE";
        w.sql->sql_dbo_zzzz1("DROP TABLE " + name);
    }
    ~audit_table() { w.sql->sql_dbo_zzzz1("DROP TABLE " + name); }
    // The audit columns and K of row k, blank columns read as empty texts.
    QStringList row(const QString& k) {
        if (w.sql->sql_dbo_zzzz1("SELECT " + w.mt.z_all_name_s("") + " FROM " + name + " WHERE K='" + k + "'") != 0)
            return {"failed: " + w.z->error_text};
        return QVector<QString>(w.sql->s_result_n->v).toList();
    }
    int update(const QString& mode, const QString& k) {
        return w.sql->sql_dbo_zzzz1("UPDATE " + name + " SET " + w.mt.z_update_s(mode, "", "") + " WHERE K='" + k +
                                    "'");
    }
    audit_window& w;
    QString name;
};

enum column { cancel, cancel_person, change, change_person, add, add_person, computer, job };

bool stamp_b(const QString& value) { return QRegularExpression("^\\d{17}$").match(value).hasMatch(); }

TEST_P(audit_server, modes_keep_revive_and_cancel_rows_as_the_server_applies_them) {
    KK_REQUIRE_TEST_DB(GetParam());
    audit_window w(GetParam());
    w.z->person = "NEW";
    audit_table t(w);
    kk_sql_l* sql = w.sql;
    ASSERT_EQ(sql->sql_dbo_zzzz1("CREATE TABLE " + t.name + " (" + w.mt.z_create_s() + ",K CHAR(4) NOT NULL)"), 0)
        << kk_std(w.z->error_text);
    const QString old_add = "20000101000000000", old_change = "20000202000000000", old_cancel = "20010101000000000";
    ASSERT_EQ(sql->sql_dbo_zzzz1("INSERT INTO " + t.name + " (" + w.mt.z_all_name_s("") + ",K) VALUES " +
                                 "(' ',' ',' ',' ','" + old_add + "','OLD','PC0','JOB0','LIVE')," +
                                 "('" + old_cancel + "','CAN','" + old_change + "','CHG','" + old_add +
                                 "','OLD','PC0','JOB0','GONE')"),
              0)
        << kk_std(w.z->error_text);

    // A live row keeps its add stamp and is stamped as changed.
    ASSERT_EQ(t.update("ADD_CHANGE", "LIVE"), 0) << kk_std(w.z->error_text);
    QStringList row = t.row("LIVE");
    ASSERT_EQ(row.size(), 8) << kk_std(row.join('|'));
    EXPECT_EQ(row.at(add), old_add);
    EXPECT_EQ(row.at(add_person), "OLD");
    EXPECT_TRUE(stamp_b(row.at(change))) << kk_std(row.at(change));
    EXPECT_EQ(row.at(change_person), "NEW");
    EXPECT_EQ(row.at(cancel), "");
    EXPECT_EQ(kk_std(row.at(computer) + "|" + row.at(job)), "PC_01|ABCD010101");

    // A cancelled row is added anew and keeps its old change stamp; it is live again.
    ASSERT_EQ(t.update("ADD_CHANGE", "GONE"), 0) << kk_std(w.z->error_text);
    row = t.row("GONE");
    ASSERT_EQ(row.size(), 8) << kk_std(row.join('|'));
    EXPECT_TRUE(stamp_b(row.at(add)) && row.at(add) != old_add) << kk_std(row.at(add));
    EXPECT_EQ(row.at(add_person), "NEW");
    EXPECT_EQ(row.at(change), old_change);
    EXPECT_EQ(row.at(change_person), "CHG");
    EXPECT_EQ(row.at(cancel), "");
    EXPECT_EQ(row.at(cancel_person), "CAN");

    // CANCEL, then ADD revives the row as newly added.
    ASSERT_EQ(t.update("CANCEL", "LIVE"), 0) << kk_std(w.z->error_text);
    row = t.row("LIVE");
    ASSERT_EQ(row.size(), 8) << kk_std(row.join('|'));
    EXPECT_TRUE(stamp_b(row.at(cancel))) << kk_std(row.at(cancel));
    EXPECT_EQ(row.at(cancel_person), "NEW");
    w.z->person = "REV";
    ASSERT_EQ(t.update("ADD", "LIVE"), 0) << kk_std(w.z->error_text);
    row = t.row("LIVE");
    ASSERT_EQ(row.size(), 8) << kk_std(row.join('|'));
    EXPECT_EQ(row.at(cancel), "");
    EXPECT_EQ(row.at(change), "");
    EXPECT_TRUE(stamp_b(row.at(add)) && row.at(add) != old_add) << kk_std(row.at(add));
    EXPECT_EQ(row.at(add_person), "REV");
    // The persons of the change and the cancel stay as they were.
    EXPECT_EQ(row.at(change_person), "NEW");
    EXPECT_EQ(row.at(cancel_person), "NEW");
}

INSTANTIATE_TEST_SUITE_P(servers, audit_server, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         kk_server_name);

}  // namespace
