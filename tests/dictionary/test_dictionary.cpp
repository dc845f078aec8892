// The dictionary lookup of a data name: the built-in rows of the audit columns, the
// statement per database kind through the recording stand-in, the rows it leaves, and
// the lookup on the real servers against the dictionary fixture. Also the effective type
// of a row.
#include <gtest/gtest.h>

#include "kk_db_l.h"
#include "kk_dictionary_window.h"

namespace {

using answer = kk_recording_driver::answer;

// The statement of a lookup, with the REAL system-table prefix, the expressions of the
// kind and the parts that depend on the languages, the national prefix and the values.
QString lookup_text(const QString& prefix, const QString& timestamp, const QString& date, bool translated,
                    const QString& language, const QString& system_language, const QString& national,
                    const QString& name, const QString& permission) {
    // Only the title and the message come from this alias. In a language other than the system one
    // they are read from the joined row T1, while types, lengths and checks stay with T.
    const QString t = translated ? "T1" : "T";
    // The tests compare this text for equality, so its double blanks, such as the one after FROM,
    // count. It selects 23 columns, and their order gives the positions in a row: the default type
    // and its two lengths come at 1 to 3 and again at 20 to 22. The literal ''' ''' in the ELSE
    // branch is the three characters quote, blank, quote.
    QString text =
        "SELECT T.SYSTEM_DATA_NAME,T.SYSTEM_DEFAULT_TYPE,T.SYSTEM_DEFAULT_LENGTH1,T.SYSTEM_DEFAULT_LENGTH2"
        ",CASE WHEN T.SYSTEM_DEFAULT_TYPE IN('INT','DECIMAL','FLOAT') THEN '(0)'"
        " WHEN T.SYSTEM_DEFAULT_TYPE IN('DATETIME','TIMESTAMP') THEN '" + timestamp + "'"
        " WHEN T.SYSTEM_DEFAULT_TYPE IN('DATE') THEN '" + date + "' ELSE ''' ''' END,'0',' '"
        ",T.SYSTEM_TYPE1,T.SYSTEM_TYPE2,T.SYSTEM_LENGTH1,T.SYSTEM_LENGTH2," + t + ".SYSTEM_TITLE," + t +
        ".SYSTEM_MESSAGE,T.SYSTEM_CHECK,T.SYSTEM_CHECK61,T.SYSTEM_CHECK62,T.SYSTEM_CHECK63,T.SYSTEM_CHECK64,"
        "T.SYSTEM_CHECK65,T.SYSTEM_CHECK66,T.SYSTEM_DEFAULT_TYPE,T.SYSTEM_DEFAULT_LENGTH1,T.SYSTEM_DEFAULT_LENGTH2"
        " FROM  " + prefix + "_K_DICTIONARY_TABLE T";
    // The cancel check of T1 stands in the ON part, not in the WHERE. A missing or cancelled
    // translation therefore leaves title and message null, where a check in the WHERE would drop
    // the whole definition.
    if (translated)
        text += " LEFT JOIN " + prefix + "_K_DICTIONARY_TABLE T1 ON T1.SYSTEM_LANG='" + language +
                "' AND T1.SYSTEM_DATA_NAME=T.SYSTEM_DATA_NAME AND T1.SYSTEM_PERMISSION=T.SYSTEM_PERMISSION "
                " AND T1.Z_CANCEL=' '";
    // The values go in exactly as given, with no doubling of quotes, so this helper suits only
    // names and permissions without one. The national prefix stands before the opening quote, as
    // in N'TST_DICT_CODE'.
    return text + " WHERE T.SYSTEM_LANG='" + system_language + "' AND T.SYSTEM_DATA_NAME=" + national + "'" + name +
           "' AND T.Z_CANCEL=' '  AND T.SYSTEM_PERMISSION='" + permission + "'";
}

// A dictionary answer of the driver: 23 text fields per row.
answer dictionary_answer(QVector<QVector<QVariant>> rows) {
    QStringList fields;
    // The field names C0 to C22 are not the column names of the statement, so a test that uses
    // this answer depends on values being taken by position.
    for (int i = 0; i < 23; ++i)
        fields << "C" + QString::number(i);
    return kk_recording_driver::rows(fields, rows);
}

// The type is stored at 1 and at 20 because the statement selects the default type twice. A row
// filled at only one of them would have a table type that differs from its dictionary type.
QVector<QVariant> dictionary_row(const QString& name, const QString& type) {
    QVector<QVariant> row;
    // The empty texts at 0, 1 and 20 are filled in below. The single blanks at 6 and 8 are there
    // on purpose, to show what the lookup does with trailing blanks.
    for (const char* v : {"", "", "8", "0", "' '", "0", " ", "X", " ", "8", "0", "Title", "Message", "C0", "C61",
                          "C62", "C63", "C64", "C65", "C66", "", "8", "0"})
        row << QVariant(QString(v));
    row[0] = name;
    row[1] = type;
    row[20] = type;
    return row;
}

TEST(dictionary_lookup, the_layer_starts_with_the_audit_columns_and_no_flag_up) {
    kk_dictionary_window w;
    EXPECT_EQ(QVector<QString>(w.sql->system_columns).toList(),
              (QStringList{"Z_CANCEL", "Z_CANCEL_PERSON", "Z_CHANGE", "Z_CHANGE_PERSON", "Z_ADD", "Z_ADD_PERSON",
                           "Z_LAST_COMPUTER", "Z_LAST_JOB"}));
    // There is one flag for each name above, so a further audit column changes both expectations.
    EXPECT_EQ(w.sql->system_column_flags, QVector<QString>(8, "0"));
    EXPECT_TRUE(w.sql->rows_n->v.isEmpty());
}

TEST(dictionary_lookup, audit_columns_are_answered_without_a_statement) {
    struct column_case {
        const char* name;
        const char* length;
        const char* type1;
    };
    // The four names of length 17 have the type letter T, and the other four have a blank there.
    // Each length is expected twice in the row, as the table length and as the dictionary length.
    const column_case cases[] = {
        {"Z_CANCEL", "17", "T"},        {"Z_CANCEL_PERSON", "8", " "}, {"Z_CHANGE", "17", "T"},
        {"Z_CHANGE_PERSON", "8", " "},  {"Z_ADD", "17", "T"},          {"Z_ADD_PERSON", "8", " "},
        {"Z_LAST_COMPUTER", "15", " "}, {"Z_LAST_JOB", "10", " "},
    };
    // Not even a database kind is needed: without one every statement is refused.
    kk_dictionary_window w("M2019");
    w.z->db_kind = QChar(' ');
    kk_recording_driver driver(w.z);
    for (const column_case& c : cases) {
        // Two old values stand in the rows before each lookup. The size of 23 checked below shows
        // that the answer replaces them, since appending would give 25.
        w.sql->rows_n->v = {"OLD", "ROW"};
        ASSERT_EQ(w.sql->get_dictionary(c.name, "DBO", "ABCD"), 0) << c.name;
        const QStringList row = w.rows();
        ASSERT_EQ(row.size(), 23) << c.name;
        EXPECT_EQ(kk_std(row.at(w.sql->pos_name_i)), c.name);
        EXPECT_EQ(kk_std(row.at(w.sql->pos_table_length1_i)), c.length) << c.name;
        EXPECT_EQ(kk_std(row.at(w.sql->pos_dictionary_length1_i)), c.length) << c.name;
        EXPECT_EQ(kk_std(row.at(w.sql->pos_type1_i)), c.type1) << c.name;
        // An audit column has no title of its own in a table, so its name serves as the title.
        EXPECT_EQ(kk_std(row.at(w.sql->pos_title_i)), c.name);
    }
    EXPECT_TRUE(driver.log.isEmpty()) << kk_std(driver.log.join('\n'));

    ASSERT_EQ(w.sql->get_dictionary("Z_ADD_PERSON", "DBO", "ZZZZ"), 0);
    // Unlike a row read from the database, this one keeps its lone blanks: position 6 holds a
    // blank here, where a looked-up row has an empty text. The permission is a different one from
    // the loop above and is answered just the same.
    EXPECT_EQ(w.rows(), (QStringList{"Z_ADD_PERSON", "CHAR", "8", "0", " ", "0", " ", " ", " ", "0", "0",
                                     "Z_ADD_PERSON", " ", " ", " ", " ", " ", " ", " ", " ", "CHAR", "8", "0"}));
}

TEST(dictionary_lookup, names_that_only_resemble_an_audit_column_go_to_the_database) {
    // The comparison with the audit names is exact. Lower case, a further letter, a leading blank
    // or a trailing blank each make it an ordinary name.
    for (const char* name : {"z_add", "Z_ADDX", " Z_ADD", "Z_ADD "}) {
        kk_dictionary_recorded w("P15");
        EXPECT_EQ(w.sql->get_dictionary(name, "DBO", "ZZZZ"), 1) << name;
        EXPECT_EQ(w.statements().size(), 1) << name;
    }
}

TEST(dictionary_lookup, the_statement_per_kind_takes_its_national_prefix_and_clock_expressions) {
    struct kind_case {
        const char* product;
        const char* national;
        const char* timestamp;
        const char* date;
        // The error code expected when the statement runs but gives no row. Only M2019 sets one,
        // M208; the other kinds leave the code empty.
        const char* missing_code;
    };
    // The national prefix N appears for M2019 and O112EX only. The clock texts are not run by the
    // lookup: they stand inside quotes in the CASE and come back as the default text of a date or
    // time column.
    const kind_case cases[] = {
        {"M2019", "N", "GETDATE()", "GETDATE()", "M208"},
        {"O112EX", "N", "SYSDATE", "SYSDATE", ""},
        {"I11", "", "CURRENT TIMESTAMP", "CURRENT DATE", ""},
        {"P15", "", "CURRENT_TIMESTAMP", "CURRENT_DATE", ""},
        {"MRDB10", "", "NOW()", "CURRENT_DATE", ""},
        {"D3", "", "CURRENT_TIMESTAMP", "CURRENT_DATE", ""},
        {"SYMF12", "", "CURRENT_TIMESTAMP", "CURRENT_DATE", ""},
        {"H1", "", "CURRENT_TIMESTAMP", "CURRENT_DATE", ""},
    };
    for (const kind_case& c : cases) {
        // JA is the system language in this test, so it gives the plain statement and EN the one
        // with the join. Every kind is checked in both forms.
        for (const char* language : {"JA", "EN"}) {
            SCOPED_TRACE(std::string(c.product) + " " + language);
            kk_dictionary_recorded w(c.product);
            w.z->language = language;
            const bool translated = QString(language) != "JA";
            w.sql->rows_n->v = {"PREVIOUS"};
            // No row: not found, the kind's missing-object code, the rows as they were.
            EXPECT_EQ(w.sql->get_dictionary("TST_DICT_CODE", "DBO", "ABCD"), 1);
            EXPECT_EQ(kk_std(w.z->error_text), "not found dictionary (TST_DICT_CODE)");
            EXPECT_EQ(kk_std(w.z->db_error_code), c.missing_code);
            EXPECT_EQ(w.rows(), QStringList{"PREVIOUS"});
            // The whole list is compared, so this also proves that one lookup sends exactly one
            // statement. The prefix is asked from the window because it differs by kind.
            EXPECT_EQ(w.statements(),
                      QStringList{lookup_text(w.sql->m_real_dbo_zzzzzz_s(), c.timestamp, c.date, translated, language,
                                              "JA", c.national, "TST_DICT_CODE", "ABCD")});
        }
    }
}

// The text is written out here in full, without lookup_text and without asking the window for the
// prefix. A change that alters the helper and the lookup alike, or the prefix itself, still shows
// up.
TEST(dictionary_lookup, the_statement_is_pinned_for_postgresql_and_sql_server) {
    kk_dictionary_recorded p("P15");
    p.sql->get_dictionary("TST_DICT_CODE", "DBO", "ZZZZ");
    // With no statement recorded, value(0) gives an empty text, so the comparison fails with a
    // readable message where at(0) would stop the run.
    EXPECT_EQ(kk_std(p.statements().value(0)),
              "SELECT T.SYSTEM_DATA_NAME,T.SYSTEM_DEFAULT_TYPE,T.SYSTEM_DEFAULT_LENGTH1,T.SYSTEM_DEFAULT_LENGTH2,"
              "CASE WHEN T.SYSTEM_DEFAULT_TYPE IN('INT','DECIMAL','FLOAT') THEN '(0)' WHEN T.SYSTEM_DEFAULT_TYPE "
              "IN('DATETIME','TIMESTAMP') THEN 'CURRENT_TIMESTAMP' WHEN T.SYSTEM_DEFAULT_TYPE IN('DATE') THEN "
              "'CURRENT_DATE' ELSE ''' ''' END,'0',' ',T.SYSTEM_TYPE1,T.SYSTEM_TYPE2,T.SYSTEM_LENGTH1,"
              "T.SYSTEM_LENGTH2,T.SYSTEM_TITLE,T.SYSTEM_MESSAGE,T.SYSTEM_CHECK,T.SYSTEM_CHECK61,T.SYSTEM_CHECK62,"
              "T.SYSTEM_CHECK63,T.SYSTEM_CHECK64,T.SYSTEM_CHECK65,T.SYSTEM_CHECK66,T.SYSTEM_DEFAULT_TYPE,"
              "T.SYSTEM_DEFAULT_LENGTH1,T.SYSTEM_DEFAULT_LENGTH2 FROM  K_TST_R_M_ZZZZ.ZZZZZZ_K_DICTIONARY_TABLE T "
              "WHERE T.SYSTEM_LANG='JA' AND T.SYSTEM_DATA_NAME='TST_DICT_CODE' AND T.Z_CANCEL=' '  AND "
              "T.SYSTEM_PERMISSION='ZZZZ'");

    kk_dictionary_recorded m("M2019");
    m.z->language = "EN";
    m.sql->get_dictionary("TST_DICT_CODE", "DBO", "ZZZZ");
    const QString text = m.statements().value(0);
    // Title and message must come from T1 and the check right after them from T again, which pins
    // the point where the alias changes back.
    EXPECT_TRUE(text.contains(",T1.SYSTEM_TITLE,T1.SYSTEM_MESSAGE,T.SYSTEM_CHECK,")) << kk_std(text);
    // For this kind the prefix has the part DBO between the database name and the table name,
    // while the PostgreSQL text above has none. Both tables of the join carry it.
    EXPECT_TRUE(text.contains(" FROM  K_TST_R_M_ZZZZ.DBO.ZZZZZZ_K_DICTIONARY_TABLE T LEFT JOIN "
                              "K_TST_R_M_ZZZZ.DBO.ZZZZZZ_K_DICTIONARY_TABLE T1 ON T1.SYSTEM_LANG='EN' AND "
                              "T1.SYSTEM_DATA_NAME=T.SYSTEM_DATA_NAME AND T1.SYSTEM_PERMISSION=T.SYSTEM_PERMISSION  "
                              "AND T1.Z_CANCEL=' ' WHERE T.SYSTEM_LANG='JA' AND "
                              "T.SYSTEM_DATA_NAME=N'TST_DICT_CODE' AND"))
        << kk_std(text);
}

TEST(dictionary_lookup, names_languages_and_permission_enter_as_escaped_literals) {
    struct escape_case {
        const char* product;
        const char* name;
        const char* name_literal;
    };
    // A quote is doubled for every kind here, a backslash only for MRDB10. On a server that reads
    // a backslash as an escape, a single one would take the first of the two quotes with it, and
    // the second would end the literal too early. So A\' becomes A\\'' for MRDB10 and A\'' for
    // P15.
    const escape_case cases[] = {
        {"P15", "O'B", "'O''B'"},
        {"M2019", "O'B", "N'O''B'"},
        {"MRDB10", "A\\' OR 1=1 -- ", "'A\\\\'' OR 1=1 -- '"},
        {"P15", "A\\' OR 1=1 -- ", "'A\\'' OR 1=1 -- '"},
        // Not case-folded, not trimmed.
        {"P15", " tst_dict_code ", "' tst_dict_code '"},
    };
    for (const escape_case& c : cases) {
        kk_dictionary_recorded w(c.product);
        // The two languages differ, so the join is present and both language literals can be
        // checked in one statement. Each holds a quote, which makes E' appear as 'E'''.
        w.z->language = "E'";
        w.z->language_system = "J'";
        w.sql->get_dictionary(c.name, "DBO", "A'B");
        const QString text = w.statements().value(0);
        EXPECT_TRUE(text.contains(QString(" AND T.SYSTEM_DATA_NAME=") + c.name_literal + " AND ")) << kk_std(text);
        EXPECT_TRUE(text.contains("T1.SYSTEM_LANG='E''' AND")) << kk_std(text);
        EXPECT_TRUE(text.contains("WHERE T.SYSTEM_LANG='J''' AND")) << kk_std(text);
        // The permission is the last literal of the statement, so endsWith also shows that nothing
        // follows it.
        EXPECT_TRUE(text.endsWith("AND T.SYSTEM_PERMISSION='A''B'")) << kk_std(text);
        // The message names the data name as it was asked for.
        EXPECT_EQ(kk_std(w.z->error_text), std::string("not found dictionary (") + c.name + ")");
    }
}

TEST(dictionary_lookup, rows_found_replace_the_current_rows_and_failures_leave_them) {
    kk_dictionary_recorded w("P15");
    w.sql->rows_n->v = {"PREVIOUS"};
    // One answer holds both rows, since one lookup sends one statement. They differ only in the
    // type, which tells them apart afterwards.
    w.driver.exec_answers = {dictionary_answer({dictionary_row("TST_A", "CHAR"), dictionary_row("TST_A", "NCHAR")})};
    ASSERT_EQ(w.sql->get_dictionary("TST_A", "DBO", "ZZZZ"), 0) << kk_std(w.z->error_text);
    const QStringList rows = w.rows();
    // The rows lie one after another in a flat list of 23 values each, so two rows make 46 and the
    // second starts at 23.
    ASSERT_EQ(rows.size(), 46);
    EXPECT_EQ(kk_std(rows.at(w.sql->pos_name_i)), "TST_A");
    EXPECT_EQ(kk_std(rows.at(23 + w.sql->pos_table_type_i)), "NCHAR");
    // The entry cuts trailing blanks.
    EXPECT_EQ(kk_std(rows.at(w.sql->pos_no_i)), "");
    // The default keeps its inner blank because the text ends in a quote, not in a blank.
    EXPECT_EQ(kk_std(rows.at(w.sql->pos_default_i)), "' '");

    // A refused statement: its status and message, the rows as they were.
    w.driver.exec_answers = {kk_recording_driver::refusal("42P01", "relation does not exist")};
    // A refused statement returns 5 and a name without a row returns 1, so a caller can tell a
    // failure of the database from a missing entry.
    EXPECT_EQ(w.sql->get_dictionary("TST_B", "DBO", "ZZZZ"), 5);
    EXPECT_EQ(kk_std(w.z->error_text), "relation does not exist");
    EXPECT_EQ(w.rows(), rows);

    // Always on REAL, as the user class's login of REAL, whatever the run's environment.
    kk_dictionary_recorded t("P15");
    t.z->environment = "TEST";
    t.z->system_environment = "TEST";
    t.sql->get_dictionary("TST_A", "INP", "ZZZZ");
    // The expected login is asked for REAL explicitly, although the window is set to TEST. The
    // bars around it in the check below make sure that the whole field matches and not just a part
    // of a longer login.
    const QString login = t.sql->get_login_id_s("REAL", "INP", "ZZZZ");
    EXPECT_TRUE(t.driver.lines("open ").value(0).contains("|" + login + "|")) << kk_std(t.driver.log.join('\n'));
    EXPECT_TRUE(t.statements().value(0).contains(" FROM  " + t.sql->m_real_dbo_zzzzzz_s() + "_K_DICTIONARY_TABLE T"));
}

TEST(column_type, the_dictionary_national_type_wins_else_the_table_type) {
    struct type_case {
        const char* actual;
        const char* dictionary;
        const char* effective;
    };
    // The dictionary type wins in two pairs only: NCHAR over CHAR or MCHAR, and NVARCHAR over
    // VARCHAR or MVARCHAR. A mixed pair such as CHAR with NVARCHAR keeps the table type, and so
    // does a type in lower case.
    const type_case cases[] = {
        {"CHAR", "NCHAR", "NCHAR"},        {"MCHAR", "NCHAR", "NCHAR"},          {"VARCHAR", "NCHAR", "VARCHAR"},
        {"VARCHAR", "NVARCHAR", "NVARCHAR"}, {"MVARCHAR", "NVARCHAR", "NVARCHAR"}, {"CHAR", "NVARCHAR", "CHAR"},
        {"DECIMAL", "INT", "DECIMAL"},     {"NCHAR", "CHAR", "NCHAR"},           {"INT", "INT", "INT"},
        {"", "NCHAR", ""},                 {"CHAR", "", "CHAR"},                 {"char", "NCHAR", "char"},
    };
    kk_dictionary_window w;
    for (const type_case& c : cases) {
        // Two rows: the second one's columns decide for a start of 23.
        w.sql->rows_n->v = QVector<QString>(46, "X");
        w.sql->rows_n->v[23 + w.sql->pos_table_type_i] = c.actual;
        w.sql->rows_n->v[23 + w.sql->pos_dictionary_type_i] = c.dictionary;
        EXPECT_EQ(kk_std(w.sql->type_set_b(23)), c.effective) << c.actual << " / " << c.dictionary;
        // The first row holds X in every column, so this result shows that the start picks the row
        // and that the call for row two changed nothing in row one.
        EXPECT_EQ(kk_std(w.sql->type_set_b(0)), "X");
    }
    // A start past the rows reads empty texts.
    EXPECT_EQ(kk_std(w.sql->type_set_b(46)), "");
    // Rows of a lookup hold the same type twice.
    ASSERT_EQ(w.sql->get_dictionary("Z_ADD", "DBO", "ZZZZ"), 0);
    EXPECT_EQ(kk_std(w.sql->type_set_b(0)), "CHAR");
}

// On the real servers, against the dictionary rows of tests/fixtures/system_tables_*.sql.
class dictionary_server : public ::testing::TestWithParam<kk_test_db::product> {};

TEST_P(dictionary_server, a_live_row_of_the_system_language_gives_the_definition) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_dictionary_window w(GetParam());
    ASSERT_EQ(w.sql->get_dictionary("TST_DICT_CODE", "DBO", "ZZZZ"), 0) << kk_std(w.z->error_text);
    // The values stand in the order of the select list. The constant blank at position 6 arrives
    // as an empty text because trailing blanks are cut, while the quoted blank at position 4 stays
    // whole.
    EXPECT_EQ(w.rows(), (QStringList{"TST_DICT_CODE", "CHAR", "8", "0", "' '", "0", "", "X", "K", "8", "0",
                                     QString::fromUtf8("コード"), QString::fromUtf8("コード (REAL)"), "C0", "C61", "C62",
                                     "C63", "C64", "C65", "C66", "CHAR", "8", "0"}));

    // The permission picks its own row.
    ASSERT_EQ(w.sql->get_dictionary("TST_DICT_CODE", "DBO", "ABCD"), 0) << kk_std(w.z->error_text);
    // This entry has another type and length than the ZZZZ one, so the result cannot come from a
    // lookup that ignores the permission.
    EXPECT_EQ(kk_std(w.rows().mid(0, 4).join('|')), "TST_DICT_CODE|NCHAR|4|0");
    EXPECT_EQ(w.rows().at(w.sql->pos_title_i), QString::fromUtf8("コードABCD"));

    // The default-value text by type; a quote in the name is only a character of it.
    struct default_case {
        const char* name;
        const char* type;
        const char* default_text;
    };
    // The cases keep to default texts that are the same on both servers. A timestamp column would
    // need an expectation per server, because the clock expression differs between the kinds.
    const default_case defaults[] = {
        {"TST_DICT_QTY", "DECIMAL", "(0)"},
        {"TST_DICT_DAY", "DATE", "CURRENT_DATE"},
        {"TST_DICT_O'NAME", "CHAR", "' '"},
    };
    for (const default_case& d : defaults) {
        ASSERT_EQ(w.sql->get_dictionary(d.name, "DBO", "ZZZZ"), 0) << d.name << " " << kk_std(w.z->error_text);
        ASSERT_EQ(w.rows().size(), 23) << d.name;
        EXPECT_EQ(kk_std(w.rows().at(w.sql->pos_name_i)), d.name);
        EXPECT_EQ(kk_std(w.rows().at(w.sql->pos_dictionary_type_i)), d.type) << d.name;
        EXPECT_EQ(kk_std(w.rows().at(w.sql->pos_default_i)), d.default_text) << d.name;
    }
}

TEST_P(dictionary_server, another_language_gives_its_title_or_none_and_keeps_the_definition) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_dictionary_window w(GetParam());
    w.z->language = "EN";
    ASSERT_EQ(w.sql->get_dictionary("TST_DICT_CODE", "DBO", "ZZZZ"), 0) << kk_std(w.z->error_text);
    QStringList row = w.rows();
    ASSERT_EQ(row.size(), 23);
    EXPECT_EQ(kk_std(row.at(w.sql->pos_title_i) + "|" + row.at(w.sql->pos_message_i)), "Code|Code (REAL)");
    // Type, lengths and checks are the system language's, not those of the EN row.
    EXPECT_EQ(kk_std(row.mid(0, 4).join('|')), "TST_DICT_CODE|CHAR|8|0");
    EXPECT_EQ(kk_std(row.at(w.sql->pos_check_i) + "|" + row.at(w.sql->pos_type1_i)), "C0|X");
    EXPECT_EQ(kk_std(row.at(w.sql->pos_dictionary_length1_i)), "8");

    // This name has no title in EN. The left join still delivers the definition, so the status is
    // 0, and title and message stay empty.
    ASSERT_EQ(w.sql->get_dictionary("TST_DICT_QTY", "DBO", "ZZZZ"), 0) << kk_std(w.z->error_text);
    row = w.rows();
    ASSERT_EQ(row.size(), 23);
    EXPECT_EQ(kk_std(row.at(w.sql->pos_title_i) + "|" + row.at(w.sql->pos_message_i)), "|");
    EXPECT_EQ(kk_std(row.mid(0, 4).join('|')), "TST_DICT_QTY|DECIMAL|9|2");
}

TEST_P(dictionary_server, no_live_row_gives_1_and_leaves_the_rows) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_dictionary_window w(GetParam());
    ASSERT_EQ(w.sql->get_dictionary("TST_DICT_CODE", "DBO", "ZZZZ"), 0) << kk_std(w.z->error_text);
    // Kept to compare after each failed lookup. The rows are never reset in the loop, so a lookup
    // that cleared or changed them would show at once.
    const QStringList found = w.rows();
    // Missing, cancelled, of another permission, and a name that would match every row
    // if it were not a literal.
    const struct {
        const char* name;
        const char* permission;
    } missing[] = {
        {"TST_DICT_NONE", "ZZZZ"},
        {"TST_DICT_GONE", "ZZZZ"},
        {"TST_DICT_QTY", "ABCD"},
        {"X' OR 'A'='A", "ZZZZ"},
        {"TST_DICT_CODE' OR '1'='1", "ZZZZ"},
    };
    for (const auto& m : missing) {
        // A value set beforehand proves that the lookup itself empties the code. Without it, an
        // empty code could simply be left over from the start.
        w.z->db_error_code = "before";
        EXPECT_EQ(w.sql->get_dictionary(m.name, "DBO", m.permission), 1) << m.name << " " << kk_std(w.z->error_text);
        EXPECT_EQ(kk_std(w.z->error_text), std::string("not found dictionary (") + m.name + ")");
        EXPECT_EQ(kk_std(w.z->db_error_code), "") << m.name;
        EXPECT_EQ(w.rows(), found) << m.name;
    }
}

TEST_P(dictionary_server, a_test_run_reads_the_real_dictionary) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_dictionary_window w(GetParam());
    w.z->environment = "TEST";
    w.z->system_environment = "TEST";
    // The user class decides the login, not the dictionary that is read, so all three must find
    // the same entry.
    for (const char* user_class : {"DBO", "INP", "OUT"}) {
        ASSERT_EQ(w.sql->get_dictionary("TST_DICT_CODE", user_class, "ZZZZ"), 0)
            << user_class << " " << kk_std(w.z->error_text);
        // The message text contains REAL, which marks the row as one of the REAL dictionary and
        // not of the TEST tables the window is set to.
        EXPECT_EQ(w.rows().value(w.sql->pos_message_i), QString::fromUtf8("コード (REAL)")) << user_class;
    }
}

INSTANTIATE_TEST_SUITE_P(servers, dictionary_server, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         kk_server_name);

}  // namespace
