// Reading a table's columns and indexes: the statements per database kind and depth
// through the recording stand-in (views, linked servers, the Symfoware catalogue), the
// rows they leave, and the reads on the real servers over the view fixtures.
#include <gtest/gtest.h>

#include "kk_db_l.h"
#include "kk_dictionary_window.h"
#include "kk_scratch_tables.h"

namespace {

using answer = kk_recording_driver::answer;

// An answer of one row with n text fields.
answer one_row(int n) {
    QStringList fields;
    QVector<QVariant> row;
    // Fields are named F0, F1 and so on, with values V0, V1 and so on, so one_row(2) answers
    // F0=V0, F1=V1. The tests pass the width of the select list they expect: 2 at depth 0, 7 at
    // depth 1 and 23 at depth 2.
    for (int i = 0; i < n; ++i) {
        fields << "F" + QString::number(i);
        row << QVariant("V" + QString::number(i));
    }
    return kk_recording_driver::rows(fields, {row});
}

// The table TST_CAT_TABLE behind the REAL master prefix of the window's kind.
QString cat_table(kk_dictionary_window& w) { return w.sql->m_real_dbo_zzzzzz_s().chopped(6) + "TST_CAT_TABLE"; }

// The sixteen dictionary columns that depth 2 adds to the seven of depth 1, which gives the width
// of 23 used throughout. The title and message come from T here because these cases keep the
// default language; with another user language they are taken from T1 instead.
const QString depth2_columns =
    ",T.SYSTEM_TYPE1,T.SYSTEM_TYPE2,T.SYSTEM_LENGTH1,T.SYSTEM_LENGTH2,T.SYSTEM_TITLE,T.SYSTEM_MESSAGE,"
    "T.SYSTEM_CHECK,T.SYSTEM_CHECK61,T.SYSTEM_CHECK62,T.SYSTEM_CHECK63,T.SYSTEM_CHECK64,T.SYSTEM_CHECK65,"
    "T.SYSTEM_CHECK66,T.SYSTEM_DEFAULT_TYPE,T.SYSTEM_DEFAULT_LENGTH1,T.SYSTEM_DEFAULT_LENGTH2";

TEST(catalogue_reads, postgresql_reads_are_pinned_per_depth) {
    const QString views = "K_TST_R_M_ZZZZ.ZZZZZZ_M_ZZZZ_";
    // The language, permission and Z_CANCEL conditions stand in the ON clause, not in WHERE. A
    // column without a matching dictionary row therefore stays in the result, with nulls for the T
    // columns.
    const QString dictionary =
        " LEFT JOIN K_TST_R_M_ZZZZ.ZZZZZZ_K_DICTIONARY_TABLE T ON T.SYSTEM_LANG='JA' AND "
        "T.SYSTEM_DATA_NAME=C.SYSTEM_DATA_NAME AND T.SYSTEM_PERMISSION='ZZZZ' AND T.Z_CANCEL=' '";
    // Both CASE expressions test SYSTEM_DEFAULT_LENGTH1, so length and scale come from the same
    // source. A view row of 0 and 0 with a dictionary row of 9 and 2 gives 9 and 2; a view row of
    // 10 and 0 stays 10 and 0, whatever the dictionary holds.
    const QString lengths =
        ",CASE WHEN C.SYSTEM_DEFAULT_LENGTH1>0 THEN C.SYSTEM_DEFAULT_LENGTH1 ELSE COALESCE(T.SYSTEM_DEFAULT_LENGTH1,0) "
        "END,CASE WHEN C.SYSTEM_DEFAULT_LENGTH1>0 THEN C.SYSTEM_DEFAULT_LENGTH2 ELSE "
        "COALESCE(T.SYSTEM_DEFAULT_LENGTH2,0) END,C.SYSTEM_DEFAULT,C.SYSTEM_NULL,I.SYSTEM_NO";
    // The join is limited to index '0' inside its ON clause, so a column that also belongs to
    // other indexes is not repeated for them. A column outside index '0' keeps its row and gets a
    // null I.SYSTEM_NO.
    const QString key = " LEFT JOIN " + views +
                        "INDEX_VIEW I ON C.SYSTEM_NAME=I.SYSTEM_NAME AND C.SYSTEM_USER_X=I.SYSTEM_USER_X AND "
                        "I.SYSTEM_IX='0' AND C.SYSTEM_DATA_NAME=I.SYSTEM_DATA_NAME";
    const QString tail = " WHERE C.SYSTEM_NAME='TST_CAT_TABLE' ORDER BY C.SYSTEM_SEQ";
    const QString head = "SELECT C.SYSTEM_DATA_NAME,C.SYSTEM_DEFAULT_TYPE";
    const QString from = " FROM " + views + "COLUMN_VIEW  C";
    const QString index_read = "SELECT SYSTEM_IX,SYSTEM_NO,SYSTEM_DATA_NAME FROM " + views +
                               "INDEX_VIEW XX WHERE SYSTEM_NAME='TST_CAT_TABLE' ORDER BY SYSTEM_IX,SYSTEM_NO";
    // The widths follow from the pieces: head selects 2 columns, lengths adds 5 to make 7, and
    // depth2_columns adds 16 to make 23. Depth 0 reads neither key nor indexes, so it expects a
    // single statement.
    const struct {
        int depth;
        int values;
        QStringList statements;
    } cases[] = {
        {0, 2, {head + from + dictionary + tail}},
        {1, 7, {head + lengths + from + key + dictionary + tail, index_read}},
        {2, 23, {head + lengths + depth2_columns + from + key + dictionary + tail, index_read}},
    };
    for (const auto& c : cases) {
        kk_dictionary_recorded w("P15");
        // Just the column read is given an answer. The index read that follows at depths 1 and 2
        // gets no rows, and get_table must still return 0.
        w.driver.exec_answers = {one_row(c.values)};
        EXPECT_EQ(w.sql->get_table(cat_table(w), c.depth, "INP"), 0) << c.depth << " " << kk_std(w.z->error_text);
        EXPECT_EQ(w.statements(), c.statements) << c.depth;
        // The rows are kept as one flat list of values, so a single answered row leaves as many
        // entries as it has fields. Readers of the list have to know the width of the depth they
        // asked for.
        EXPECT_EQ(w.rows().size(), c.values);
        // The reads log in as the user class of REAL.
        EXPECT_TRUE(w.driver.lines("open ").value(0).contains("|" + w.sql->get_login_id_s("REAL", "INP", "ZZZZ") + "|"))
            << kk_std(w.driver.log.join('\n'));
    }
}

TEST(catalogue_reads, each_kind_names_its_views_and_joins_as_its_dialect_needs) {
    // What differs between the database kinds in the two statements. The views prefix is followed
    // directly by COLUMN_VIEW or INDEX_VIEW, so it carries its own separators, and an empty user
    // means that neither statement has an owner condition.
    struct kind_case {
        const char* product;
        const char* views;      // prefix of the view names
        bool lengths_fallback;  // the dictionary's lengths where the view has none
        bool dictionary_at_1;   // the dictionary join at depth 1
        const char* user;       // the owner-letter condition
    };
    const kind_case cases[] = {
        {"M2019", "K_TST_R_M_ZZZZ.DBO.ZZZZZZ_M_ZZZZ_", false, false, ""},
        {"O112EX", "K_TST_R_D_ZZZZ.ZZZZZZ_M_TST__", false, false, " AND C.SYSTEM_USER_X='D'"},
        {"I11", "K_TST_R_M_ZZZZ.ZZZZZZ_M_ZZZZ_", false, false, ""},
        {"P15", "K_TST_R_M_ZZZZ.ZZZZZZ_M_ZZZZ_", true, true, ""},
        {"MRDB10", "k_tst_r_m_zzzz.ZZZZZZ_M_ZZZZ_", false, false, ""},
        {"D3", "RDZZZZZZ_M_TST__", false, false, ""},
        {"H1", "KTSTRDZZZZ.ZZZZZZ_M_TST__", false, false, " AND C.SYSTEM_USER_X='D'"},
    };
    for (const kind_case& c : cases) {
        for (int depth : {1, 2}) {
            SCOPED_TRACE(std::string(c.product) + " depth " + std::to_string(depth));
            kk_dictionary_recorded w(c.product);
            // A user language other than the dictionary's JA brings in the second dictionary join
            // T1. The T join must stay on JA, since the types, lengths and checks are still read
            // from there.
            w.z->language = "EN";
            w.driver.exec_answers = {one_row(depth == 1 ? 7 : 23)};
            ASSERT_EQ(w.sql->get_table(cat_table(w), depth, "INP"), 0) << kk_std(w.z->error_text);
            const QStringList sent = w.statements();
            ASSERT_EQ(sent.size(), 2);
            const QString& text = sent.at(0);
            EXPECT_TRUE(text.contains(QString(" FROM ") + c.views + "COLUMN_VIEW  C LEFT JOIN " + c.views +
                                      "INDEX_VIEW I ON "))
                << kk_std(text);
            EXPECT_EQ(text.contains("COALESCE(T.SYSTEM_DEFAULT_LENGTH1,0)"), c.lengths_fallback) << kk_std(text);
            // Depth 2 needs the dictionary for every kind because it selects the dictionary's
            // columns. At depth 1 it is joined just for P15, whose length expressions refer to T
            // and would not resolve without it.
            const bool dictionary = depth == 2 || c.dictionary_at_1;
            EXPECT_EQ(text.contains("_K_DICTIONARY_TABLE T ON T.SYSTEM_LANG='JA'"), dictionary) << kk_std(text);
            // Title and message of the user's language.
            EXPECT_EQ(text.contains("_K_DICTIONARY_TABLE T1 ON T1.SYSTEM_LANG='EN'"), dictionary) << kk_std(text);
            // For P15 the T1 join is already present at depth 1, but its title and message are
            // selected at depth 2 alone. Checking the join and the columns separately keeps the
            // depth 1 row at seven values.
            EXPECT_EQ(text.contains(",T1.SYSTEM_TITLE,T1.SYSTEM_MESSAGE,"), depth == 2) << kk_std(text);
            EXPECT_TRUE(text.endsWith(QString("WHERE C.SYSTEM_NAME='TST_CAT_TABLE'") + c.user +
                                      " ORDER BY C.SYSTEM_SEQ"))
                << kk_std(text);
            // The owner condition must appear in both reads, or the index rows could belong to
            // another owner's table of the same name. It carries the C prefix in the column read
            // and stands bare here, where a single view is read.
            EXPECT_EQ(kk_std(sent.at(1)), std::string("SELECT SYSTEM_IX,SYSTEM_NO,SYSTEM_DATA_NAME FROM ") + c.views +
                                              "INDEX_VIEW XX WHERE SYSTEM_NAME='TST_CAT_TABLE'" +
                                              (std::string(c.user).empty() ? "" : " AND SYSTEM_USER_X='D'") +
                                              " ORDER BY SYSTEM_IX,SYSTEM_NO");
        }
    }
}

// Checks which login the catalogue reads use. For O112EX and H1 the user class passed in counts
// only when both the run's environment and the table are REAL; otherwise the login is that of DBO.
// P15 keeps the user class even with a TEST run on a TEST table.
TEST(catalogue_reads, oracle_and_h_read_as_the_real_dbo_unless_run_and_table_are_real) {
    struct route_case {
        const char* product;
        const char* environment;
        bool test_table;
        bool as_dbo;
    };
    const route_case cases[] = {
        {"O112EX", "REAL", false, false}, {"O112EX", "TEST", false, true}, {"O112EX", "REAL", true, true},
        {"H1", "TEST", false, true},      {"H1", "REAL", false, false},    {"P15", "TEST", true, false},
    };
    for (const route_case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.environment + (c.test_table ? " TEST table" : ""));
        kk_dictionary_recorded w(c.product);
        w.z->environment = c.environment;
        // Dropping the last six characters of the prefix lets the table name take their place. The
        // side of the table is thus chosen by the prefix alone, independently of the environment
        // set on the window.
        const QString table = (c.test_table ? w.sql->m_test_dbo_zzzzzz_s() : w.sql->m_real_dbo_zzzzzz_s()).chopped(6) +
                              "TST_CAT_TABLE";
        w.driver.exec_answers = {one_row(7)};
        ASSERT_EQ(w.sql->get_table(table, 1, "OUT"), 0) << kk_std(w.z->error_text);
        ASSERT_EQ(w.statements().size(), 2);
        // Both branches ask for a login of REAL, also in a TEST run. What changes is the user
        // class, DBO or the OUT that was passed to get_table.
        const QString login = c.as_dbo ? w.sql->get_login_id_s("REAL", "DBO", "ZZZZ")
                                       : w.sql->get_login_id_s("REAL", "OUT", "ZZZZ");
        // Both reads use the same login, so one connection serves them.
        EXPECT_TRUE(w.opened_as(login)) << kk_std(w.driver.log.join('\n'));
        EXPECT_EQ(w.driver.lines("open ").size(), 1) << kk_std(w.driver.log.join('\n'));
    }
}

// Sorts the outcomes of a read by status: 1 when the column read gives no rows, 5 when the
// statement is refused, and 0 for an index read without rows. The old values planted beforehand
// show which list each outcome clears and which it leaves alone.
TEST(catalogue_reads, a_table_without_columns_is_not_found_and_reads_no_index) {
    for (const char* product : {"M2019", "P15"}) {
        kk_dictionary_recorded w(product);
        w.sql->rows_n->v = {"OLD"};
        w.sql->index_rows->v = {"0", "1", "OLD"};
        // No answer is queued, so the column read comes back empty. That ends the call before the
        // index read: rows_n is emptied, but index_rows still holds its three old values. After a
        // status of 1 the index rows therefore say nothing about the table asked for.
        EXPECT_EQ(w.sql->get_table(cat_table(w), 1, "INP"), 1) << product;
        EXPECT_EQ(kk_std(w.z->error_text), "not found table (TST_CAT_TABLE)");
        // Both kinds give the same error text, but M2019 also sets an error code for the missing
        // table, while P15 leaves the code empty.
        EXPECT_EQ(kk_std(w.z->db_error_code), QString(product) == "M2019" ? "M208" : "");
        EXPECT_TRUE(w.rows().isEmpty());
        EXPECT_EQ(w.statements().size(), 1) << product;
        EXPECT_EQ(w.sql->index_rows->v.size(), 3);
    }
    // A refused statement: its status, and the rows it left (none).
    kk_dictionary_recorded r("P15");
    // A refusal differs from an empty result: the status is 5 and the error text is the driver's
    // own message, not the "not found table" text. The old column rows must still be gone, and no
    // index read may follow.
    r.driver.exec_answers = {kk_recording_driver::refusal("42P01", "relation does not exist")};
    r.sql->rows_n->v = {"OLD"};
    EXPECT_EQ(r.sql->get_table(cat_table(r), 2, "INP"), 5);
    EXPECT_EQ(kk_std(r.z->error_text), "relation does not exist");
    EXPECT_TRUE(r.rows().isEmpty());
    EXPECT_EQ(r.statements().size(), 1);

    // An index read without rows is no error.
    kk_dictionary_recorded i("P15");
    i.sql->index_rows->v = {"OLD"};
    // get_index takes no table name and works on the parts that define_table_b stored, so the
    // table has to be defined first. Here the old index rows must be replaced by an empty list,
    // because this time the index read did run.
    i.sql->define_table_b(cat_table(i), "INP");
    EXPECT_EQ(i.sql->get_index("INP"), 0);
    EXPECT_TRUE(i.sql->index_rows->v.isEmpty());
}

TEST(catalogue_reads, a_name_the_parser_refuses_is_not_read) {
    kk_dictionary_recorded w("P15");
    const QString name = "K_TST_R_M_ZZZZ.TST_A_NAME_FAR_LONGER_THAN_THIRTY_CELLS";
    // A valid table is defined first, so the window already holds usable parts when the bad name
    // arrives. The name after the dot has 39 characters against a limit of 30, and get_table must
    // return 9 without sending a read for the earlier table.
    w.sql->define_table_b(cat_table(w), "INP");
    EXPECT_EQ(w.sql->get_table(name, 1, "INP"), 9);
    EXPECT_EQ(kk_std(w.z->error_text), "length(form) > 30 (TST_A_NAME_FAR_LONGER_THAN_THIRTY_CELLS)");
    EXPECT_TRUE(w.statements().isEmpty());
}

TEST(catalogue_reads, values_between_quotes_are_escaped_and_prefixes_kept) {
    struct escape_case {
        const char* product;
        const char* base;
        const char* literal;
    };
    // In P15 the quote is doubled, so O'B becomes 'O''B'. In MRDB10 the backslash is doubled as
    // well, since it is an escape character there: A\' turns into A\\'' and the text cannot end
    // early. The trailing blank of the second name is trimmed before the read.
    const escape_case cases[] = {
        {"P15", "O'B", "'O''B'"},
        {"MRDB10", "A\\' OR 1=1 -- ", "'A\\\\'' OR 1=1 --'"},
    };
    for (const escape_case& c : cases) {
        kk_dictionary_recorded w(c.product);
        w.z->language = "E'N";
        w.z->language_system = "J'A";
        w.driver.exec_answers = {one_row(23)};
        // define_table_b runs first to fill in the remaining parts, and the name, permission and
        // user are then overwritten directly. This puts quotes into the parts without having to
        // pass them through the parser.
        w.sql->define_table_b(w.sql->m_real_dbo_zzzzzz_s().chopped(6) + "X", "INP");
        // Parts as a hostile name would leave them.
        w.sql->table_name_s = QString(c.base).trimmed();
        w.sql->table_permission_s = "A'BC";
        w.sql->table_user_s = "D'";
        // This overload takes no name and reads with the parts as they stand; calling the one with
        // a name would replace them. It sends the column read alone, so the index read is
        // requested separately and the total is two statements.
        ASSERT_EQ(w.sql->get_table(2, "INP"), 0);
        ASSERT_EQ(w.sql->get_index("INP"), 0);
        const QStringList sent = w.statements();
        ASSERT_EQ(sent.size(), 2);
        EXPECT_TRUE(sent.at(0).contains(QString("WHERE C.SYSTEM_NAME=") + c.literal + " AND C.SYSTEM_USER_X='D'''"))
            << kk_std(sent.at(0));
        // The two languages are escaped independently: the T join uses language_system and the T1
        // join uses language. Giving them different values also shows that they are not swapped.
        EXPECT_TRUE(sent.at(0).contains("T.SYSTEM_LANG='J''A'") && sent.at(0).contains("T1.SYSTEM_LANG='E''N'"))
            << kk_std(sent.at(0));
        EXPECT_TRUE(sent.at(0).contains("T.SYSTEM_PERMISSION='A''BC'")) << kk_std(sent.at(0));
        EXPECT_TRUE(sent.at(0).contains("ZZZZZZ_M_A'BC_COLUMN_VIEW")) << kk_std(sent.at(0));
        EXPECT_TRUE(sent.at(1).contains(QString("WHERE SYSTEM_NAME=") + c.literal + " AND SYSTEM_USER_X='D'''"))
            << kk_std(sent.at(1));
    }
}

TEST(catalogue_reads, a_linked_server_prefix_sends_sql_server_reads_through_openquery) {
    // The first of the four parts names the linked server. It moves into the OPENQUERY call, and
    // the views inside the remote text are named with the remaining K_SYS_R_M_ZZZZ.DBO prefix.
    const QString table = "LNK.K_SYS_R_M_ZZZZ.DBO.CUSTOMER_TABLE";
    kk_dictionary_recorded m("M2019");
    m.driver.exec_answers = {one_row(7)};
    ASSERT_EQ(m.sql->get_table(table, 1, "INP"), 0) << kk_std(m.z->error_text);
    ASSERT_EQ(m.statements().size(), 2);
    // The remote statement is itself a string literal, so each quote in it is doubled:
    // SYSTEM_IX='0' is sent as SYSTEM_IX=''0''. The column read carries its ORDER BY inside the
    // remote text.
    EXPECT_EQ(kk_std(m.statements().at(0)),
              "SELECT * FROM OPENQUERY(LNK,'SELECT C.SYSTEM_DATA_NAME,C.SYSTEM_DEFAULT_TYPE,C.SYSTEM_DEFAULT_LENGTH1,"
              "C.SYSTEM_DEFAULT_LENGTH2,C.SYSTEM_DEFAULT,C.SYSTEM_NULL,I.SYSTEM_NO FROM "
              "K_SYS_R_M_ZZZZ.DBO.ZZZZZZ_M_ZZZZ_COLUMN_VIEW  C LEFT JOIN K_SYS_R_M_ZZZZ.DBO.ZZZZZZ_M_ZZZZ_INDEX_VIEW I "
              "ON C.SYSTEM_NAME=I.SYSTEM_NAME AND C.SYSTEM_USER_X=I.SYSTEM_USER_X AND I.SYSTEM_IX=''0'' AND "
              "C.SYSTEM_DATA_NAME=I.SYSTEM_DATA_NAME WHERE C.SYSTEM_NAME=''CUSTOMER_TABLE'' ORDER BY C.SYSTEM_SEQ')");
    // In the index read the ORDER BY stands outside the OPENQUERY call, so the result is sorted
    // locally. It can name the columns directly because the outer SELECT * passes them on under
    // the alias XX.
    EXPECT_EQ(kk_std(m.statements().at(1)),
              "SELECT * FROM OPENQUERY(LNK,'SELECT SYSTEM_IX,SYSTEM_NO,SYSTEM_DATA_NAME FROM "
              "K_SYS_R_M_ZZZZ.DBO.ZZZZZZ_M_ZZZZ_INDEX_VIEW XX WHERE SYSTEM_NAME=''CUSTOMER_TABLE''') AS XX ORDER BY "
              "SYSTEM_IX,SYSTEM_NO");

    // Any other kind uses the same prefix plainly.
    kk_dictionary_recorded p("P15");
    p.driver.exec_answers = {one_row(2)};
    ASSERT_EQ(p.sql->get_table(table, 0, "INP"), 0);
    EXPECT_TRUE(p.statements().value(0).startsWith("SELECT C.SYSTEM_DATA_NAME,C.SYSTEM_DEFAULT_TYPE FROM "
                                                    "LNK.K_SYS_R_M_ZZZZ.DBO.ZZZZZZ_M_ZZZZ_COLUMN_VIEW  C LEFT JOIN"))
        << kk_std(p.statements().value(0));
}

// The wrapping depends on the kind and on the number of parts in the object name. On M2019 exactly
// four parts are wrapped, while three or five are joined plainly; P15 is joined plainly even with
// four.
TEST(catalogue_reads, link_set_b_wraps_only_four_part_objects_on_sql_server) {
    struct link_case {
        const char* product;
        const char* head;
        const char* object;
        const char* alias;
        const char* tail;
        const char* result;
    };
    // An empty part drops out together with its dot, so LNK..DBO.X is sent as DBO.X. An empty
    // alias still leaves its blank, giving two spaces before WHERE, and adds no AS after the call.
    // Quotes in the tail are doubled only when the text is wrapped.
    const link_case cases[] = {
        {"M2019", "SELECT A FROM", "LNK..DBO.X", "", "WHERE B=1",
         "SELECT * FROM OPENQUERY(LNK,'SELECT A FROM DBO.X  WHERE B=1') "},
        {"M2019", "SELECT A FROM", "LNK.DBO.X", "", "WHERE B=1", "SELECT A FROM LNK.DBO.X  WHERE B=1"},
        {"M2019", "SELECT A FROM", "LNK.DB..X", "Q", "WHERE B='1'",
         "SELECT * FROM OPENQUERY(LNK,'SELECT A FROM DB.X Q WHERE B=''1''') AS Q"},
        {"M2019", "SELECT A FROM", "L.D.S.X.Y", "Q", "", "SELECT A FROM L.D.S.X.Y Q "},
        {"P15", "SELECT A FROM", "LNK.DB.DBO.X", "Q", "WHERE B=1", "SELECT A FROM LNK.DB.DBO.X Q WHERE B=1"},
    };
    for (const link_case& c : cases) {
        kk_dictionary_window w(c.product);
        EXPECT_EQ(kk_std(w.sql->link_set_b(c.head, c.object, c.alias, c.tail)), c.result)
            << c.product << " " << c.object;
    }
}

TEST(catalogue_reads, symfoware_reads_its_own_catalogue) {
    kk_dictionary_recorded w("SYMF12");
    w.sql->define_table_b("KTSTRMZZZZ.TST_CAT_TABLE", "INP");
    const QString where = " AND D.DB_NAME='K_TST' AND S.SCHEMA_NAME='KTSTRMZZZZ'";
    EXPECT_EQ(kk_std(w.sql->f_where_db_schema_s()), kk_std(where));
    // The database and schema condition is part of the schema join here and is repeated in the
    // WHERE clause further down. In a left join's ON clause it cannot remove database rows, so the
    // filter on the result needs it again.
    const QString columns =
        " FROM RDBII_SYSTEM.RDBII_DATABASE D LEFT JOIN RDBII_SYSTEM.RDBII_SCHEMA S ON S.DB_CODE=D.DB_CODE" + where +
        " LEFT JOIN RDBII_SYSTEM.RDBII_COLUMN C ON C.DB_CODE=D.DB_CODE AND C.SCHEMA_CODE=S.SCHEMA_CODE LEFT JOIN "
        "RDBII_SYSTEM.RDBII_TABLE T ON T.DB_CODE=C.DB_CODE AND T.SCHEMA_CODE=C.SCHEMA_CODE AND "
        "T.TABLE_CODE=C.TABLE_CODE";
    EXPECT_EQ(kk_std(w.sql->f_column_view_s()), kk_std(columns));
    // The way from a column to its index goes through the column usage: U finds the uses of the
    // column, and its OBJECT_CODE selects the index. Both are left joins, so a column without an
    // index keeps its row.
    const QString indexes =
        " LEFT JOIN RDBII_SYSTEM.RDBII_COLUMN_USAGE U ON U.DB_CODE=C.DB_CODE AND U.SCHEMA_CODE=C.SCHEMA_CODE AND "
        "U.TABLE_CODE=C.TABLE_CODE AND U.COLUMN_CODE=C.COLUMN_CODE LEFT JOIN RDBII_SYSTEM.RDBII_INDEX I ON "
        "I.DB_CODE=C.DB_CODE AND I.SCHEMA_CODE=C.SCHEMA_CODE AND I.TABLE_CODE=C.TABLE_CODE AND "
        "I.INDEX_DSO_CODE=U.OBJECT_CODE";
    EXPECT_EQ(kk_std(w.sql->f_index_view_s()), kk_std(indexes));

    const QString head =
        "SELECT C.SYSTEM_COLUMN_NAME,CASE C.SYSTEM_DATA_TYPE WHEN 'CH' THEN 'CHAR' WHEN 'CV' THEN 'VARCHAR' WHEN 'DE' "
        "THEN 'DECIMAL' WHEN 'IN' THEN 'INT' WHEN 'FL' THEN 'FLOAT' WHEN 'DT' THEN 'DATE' WHEN 'TM' THEN 'TIMESTAMP' "
        "ELSE C.DATA_TYPE END";
    // Five values again, so the row has the same layout as for the other kinds. Decimals take
    // precision and scale, dates a fixed 8, timestamps 17, and IN and FL 9; other types use the
    // character length. The scale is 0 for everything but decimals.
    const QString lengths =
        ",CASE C.SYSTEM_DATA_TYPE WHEN 'DE' THEN C.SYSTEM_NUMERIC_PRECISION WHEN 'DT' THEN 8 WHEN 'TM' THEN 17 ELSE "
        "CASE WHEN C.DATA_TYPE IN('IN','FL') THEN 9 ELSE C.SYSTEM_CHAR_MAX_LENGTH END END,CASE C.SYSTEM_DATA_TYPE WHEN "
        "'DE' THEN C.SYSTEM_NUMERIC_SCALE ELSE 0 END,C.SYSTEM_DEFAULT_VALUE,CASE C.SYSTEM_NULLABLE WHEN 'YES' THEN '1' "
        "ELSE '0' END,U.SYSTEM_ORDINAL_POSITION";
    const QString dictionary =
        " LEFT JOIN KTSTRMZZZZ.ZZZZZZ_K_DICTIONARY_TABLE T ON T.SYSTEM_LANG='JA' AND "
        "T.SYSTEM_DATA_NAME=C.SYSTEM_COLUMN_NAME AND T.SYSTEM_PERMISSION='ZZZZ' AND T.Z_CANCEL=' '";
    const QString filter = " WHERE T.SYSTEM_TABLE_NAME='TST_CAT_TABLE'" + where;
    // The index number is the last character of the index name, found by trimming, reversing and
    // taking the first character: a name ending in TABLE0 gives '0'. The IS NULL branch keeps the
    // columns that belong to no index.
    const QString index0 =
        " AND(SUBSTRING(REVERSE(TRIM(I.INDEX_DSO_NAME)) FROM 1 FOR 1)='0' OR I.INDEX_DSO_NAME IS NULL)";
    const QString order = " ORDER BY C.ORDINAL_POSITION";
    // The first column is an expression, so the order is given by position: index number, then
    // place in the index. The test for a null ordinal position drops the columns that the left
    // joins bring in without any index.
    const QString index_read =
        "SELECT SUBSTRING(REVERSE(TRIM(I.INDEX_DSO_NAME)) FROM 1 FOR 1),U.ORDINAL_POSITION,C.COLUMN_NAME" + columns +
        indexes + " WHERE T.TABLE_NAME='TST_CAT_TABLE'" + where + " AND U.ORDINAL_POSITION IS NOT NULL ORDER BY 1,2";
    const struct {
        int depth;
        int values;
        QStringList statements;
    } cases[] = {
        {0, 2, {head + columns + filter + order}},
        {1, 7, {head + lengths + columns + indexes + filter + index0 + order, index_read}},
        {2, 23,
         {head + lengths + depth2_columns + columns + indexes + dictionary + filter + index0 + order, index_read}},
    };
    for (const auto& c : cases) {
        kk_dictionary_recorded r("SYMF12");
        r.driver.exec_answers = {one_row(c.values)};
        ASSERT_EQ(r.sql->get_table("KTSTRMZZZZ.TST_CAT_TABLE", c.depth, "INP"), 0) << kk_std(r.z->error_text);
        EXPECT_EQ(r.statements(), c.statements) << c.depth;
    }
}

// On the real servers, over share/views_*.sql: a table of plain DDL with a
// two-column primary key, a unique index and a plain index, one column with a
// dictionary row of a character type and one with a dictionary row of DECIMAL(9,2).
class catalogue_server : public ::testing::TestWithParam<kk_test_db::product> {};

// The order of the columns is the order in which the reads must return them. TST_DICT_QTY is the
// one column that allows nulls, so it alone is expected with a null flag of 1.
const QString cat_columns =
    "CODE CHAR(10) NOT NULL, TST_DICT_CODE CHAR(8) NOT NULL, NAME VARCHAR(40) DEFAULT ' ' NOT NULL, "
    "PRICE DECIMAL(9,2) DEFAULT 0 NOT NULL, TST_DICT_QTY INT, Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL, "
    "Z_ADD CHAR(17) DEFAULT ' ' NOT NULL, PRIMARY KEY (CODE, TST_DICT_CODE)";

// The rows as "|"-joined values, one text per column.
QStringList rows_of(const QVector<QString>& values, int width) {
    QStringList rows;
    // Cuts the flat value list into rows of the given width. Values left over at the end are
    // dropped, so five values at width 2 give two rows; checks on the number of rows are what
    // reveals a wrong width. The width must be positive, or the loop never advances.
    for (int i = 0; i + width <= values.size(); i += width)
        rows << QStringList(values.mid(i, width).toList()).join('|');
    return rows;
}

TEST_P(catalogue_server, columns_keys_and_indexes_of_a_table_per_depth) {
    KK_REQUIRE_TEST_DB(GetParam());
    const bool pg = GetParam() == kk_test_db::postgresql;
    kk_dictionary_window w(GetParam());
    for (const char* env : {"REAL", "TEST"}) {
        SCOPED_TRACE(env);
        kk_scratch_tables t(w, env);
        ASSERT_EQ(t.create("TST_CAT1_TABLE", cat_columns), 0) << kk_std(w.z->error_text);
        // The trailing 1 and 2 of the index names are the numbers under which the two indexes are
        // expected in the index rows. The primary key is expected under 0.
        ASSERT_EQ(t.run("CREATE UNIQUE INDEX TST_CAT1_TABLE1 ON " + t.name("TST_CAT1_TABLE") + " (NAME)"), 0)
            << kk_std(w.z->error_text);
        ASSERT_EQ(t.run("CREATE INDEX TST_CAT1_TABLE2 ON " + t.name("TST_CAT1_TABLE") + " (TST_DICT_QTY, PRICE)"), 0)
            << kk_std(w.z->error_text);
        const QString table = t.name("TST_CAT1_TABLE");

        ASSERT_EQ(w.sql->get_table(table, 0, "INP"), 0) << kk_std(w.z->error_text);
        EXPECT_EQ(rows_of(w.sql->rows_n->v, 2),
                  (QStringList{"CODE|CHAR", "TST_DICT_CODE|CHAR", "NAME|VARCHAR", "PRICE|DECIMAL", "TST_DICT_QTY|INT",
                               "Z_CANCEL|CHAR", "Z_ADD|CHAR"}));

        // A leftover value that must be gone after the depth 1 read, because the full list is
        // compared below.
        w.sql->index_rows->v = {"OLD"};
        ASSERT_EQ(w.sql->get_table(table, 1, "INP"), 0) << kk_std(w.z->error_text);
        // PostgreSQL takes the dictionary's lengths where the view reports none.
        const QString qty = pg ? "TST_DICT_QTY|INT|9|2||1|" : "TST_DICT_QTY|INT|0|0||1|";
        // The same DEFAULT 0 is reported as 0 by PostgreSQL and as 0.00 by MariaDB, so the
        // expected text depends on the server.
        const QString price = pg ? "PRICE|DECIMAL|9|2|0|0|" : "PRICE|DECIMAL|9|2|0.00|0|";
        // The seven values are name, type, length, scale, default, null flag and position in the
        // primary key. The position counts from 0 and is empty for columns outside the key, which
        // is why NAME shows none although it has a unique index.
        EXPECT_EQ(rows_of(w.sql->rows_n->v, 7),
                  (QStringList{"CODE|CHAR|10|0||0|0", "TST_DICT_CODE|CHAR|8|0||0|1", "NAME|VARCHAR|40|0|' '|0|", price,
                               qty, "Z_CANCEL|CHAR|17|0|' '|0|", "Z_ADD|CHAR|17|0|' '|0|"}));
        // Positions count from 0 in the primary key and in the unique index, but from 1 in the
        // plain index: TST_DICT_QTY and PRICE are expected at 1 and 2. Code that uses these
        // positions must not assume a common start.
        EXPECT_EQ(rows_of(w.sql->index_rows->v, 3),
                  (QStringList{"0|0|CODE", "0|1|TST_DICT_CODE", "1|0|NAME", "2|1|TST_DICT_QTY", "2|2|PRICE"}));

        ASSERT_EQ(w.sql->get_table(table, 2, "OUT"), 0) << kk_std(w.z->error_text);
        const QStringList rows = rows_of(w.sql->rows_n->v, 23);
        ASSERT_EQ(rows.size(), 7);
        // CODE has no dictionary row, so its seven own values are followed by sixteen empty ones.
        // The row keeps its full width of 23, which the flat list depends on.
        EXPECT_EQ(kk_std(rows.at(0)), "CODE|CHAR|10|0||0|0||||||||||||||||");
        // The dictionary of REAL, whatever the table's side.
        EXPECT_EQ(rows.at(1), QString::fromUtf8("TST_DICT_CODE|CHAR|8|0||0|1|X|K|8|0|コード|コード (REAL)|C0|C61|C62|"
                                                "C63|C64|C65|C66|CHAR|8|0"));
        // The row starts with the server's own view of the column, where the two servers differ,
        // and ends with the dictionary's DECIMAL, 9 and 2, which are the same on both. The column
        // type stays INT; the dictionary does not replace it.
        EXPECT_EQ(rows.at(4), qty + QString::fromUtf8("|+||9|2|数量|数量 (REAL)||||||||DECIMAL|9|2"));
    }
}

TEST_P(catalogue_server, a_work_table_is_read_through_the_work_views) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_dictionary_window w(GetParam());
    kk_scratch_tables t(w, "REAL", "W");
    ASSERT_EQ(t.create("TST_CAT1W_TABLE", "K CHAR(4) NOT NULL PRIMARY KEY, V INT"), 0) << kk_std(w.z->error_text);
    ASSERT_EQ(w.sql->get_table(t.name("TST_CAT1W_TABLE"), 1, "INP"), 0) << kk_std(w.z->error_text);
    // get_table derives the class from the table name it is given, and that class leads it to the
    // work views. The same bare name under the master prefix must come back as not found, with
    // status 1.
    EXPECT_EQ(kk_std(w.sql->table_class_s), "WORK");
    EXPECT_EQ(rows_of(w.sql->rows_n->v, 7), (QStringList{"K|CHAR|4|0||0|0", "V|INT|0|0||1|"}));
    EXPECT_EQ(rows_of(w.sql->index_rows->v, 3), QStringList{"0|0|K"});
    // A master table of that name does not exist.
    kk_scratch_tables m(w);
    EXPECT_EQ(w.sql->get_table(m.name("TST_CAT1W_TABLE"), 1, "INP"), 1);
}

TEST_P(catalogue_server, a_missing_table_is_not_found) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_dictionary_window w(GetParam());
    kk_scratch_tables t(w);
    w.sql->index_rows->v = {"OLD"};
    for (int depth : {0, 1, 2}) {
        EXPECT_EQ(w.sql->get_table(t.name("TST_NONE_TABLE"), depth, "INP"), 1) << depth;
        EXPECT_EQ(kk_std(w.z->error_text), "not found table (TST_NONE_TABLE)");
        EXPECT_TRUE(w.sql->rows_n->v.isEmpty());
        // The index rows survive at each depth: depth 0 does not read them, and at depths 1 and 2
        // the call ends before the index read.
        EXPECT_EQ(w.sql->index_rows->v, QVector<QString>{"OLD"});
    }
    // The system tables are there too.
    ASSERT_EQ(w.sql->get_table(t.name("ZZZZZZ_KEEP_TABLE"), 1, "INP"), 0) << kk_std(w.z->error_text);
    EXPECT_EQ(rows_of(w.sql->index_rows->v, 3), (QStringList{"0|0|SYSTEM_COMPUTER", "0|1|SYSTEM_NAME"}));
}

// Of the kinds covered above, these two are read on a real server; for the others the tests in
// this file compare the statement texts.
INSTANTIATE_TEST_SUITE_P(servers, catalogue_server, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         kk_server_name);

}  // namespace
