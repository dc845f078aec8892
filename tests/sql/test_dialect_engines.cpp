// The texts of the dialect record run on their own engines: PostgreSQL's on PostgreSQL,
// MariaDB's on MariaDB, Firebird's on the embedded Firebird. Dates and stamps, text
// and number functions, the function map, lock clauses, column types and the cursor
// loop of the CURSOR statements must be taken and give the right values.
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

#include "kk_engine_window.h"
#include "kk_zz_l.h"

namespace {

class dialect_engine : public ::testing::TestWithParam<kk_engine> {};

// Three rows of one column X: 1, 2 and 3.
QString three_rows(const kk_engine_window& w) {
    return "(SELECT 1 X" + w.dual_s() + " UNION ALL SELECT 2 X" + w.dual_s() + " UNION ALL SELECT 3 X" + w.dual_s() +
           ") T";
}

// The date expression of an 8-digit literal.
QString to_date(kk_db_l* db, const QString& digits) {
    const QString t = "'" + digits + "'";
    return db->to_date_l_s + t + (db->to_date1_s.isEmpty() ? QString() : db->to_date1_s + t) +
           (db->to_date2_s.isEmpty() ? QString() : db->to_date2_s + t) + db->to_date_r_s;
}

// A date plus days; SQL Server and Firebird take the days first.
QString day_add(kk_db_l* db, QChar kind, const QString& date, const QString& days) {
    const bool days_first = kind == QChar('M') || kind == QChar('D');
    return db->day_add_l_s + (days_first ? days : date) + db->day_add_s + (days_first ? date : days) + db->day_add_r_s;
}

TEST_P(dialect_engine, dates_texts_numbers_and_locks_give_their_values) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    kk_db_l* db = w.mt.db_n;
    const QChar kind = w.z->db_kind;
    const QString dual = " " + db->from_dual_s;
    const QString position = db->instr_s == " IN " ? db->instr_l_s + "'C'" + db->instr_s + "'ABCD'" + db->instr_r_s
                                                   : db->instr_l_s + "'ABCD'" + db->instr_s + "'C'" + db->instr_r_s;
    const QString repeat = db->repeat_s == "LPAD" ? db->repeat_s + "('',6,'ab')" : db->repeat_s + "('ab',3)";
    struct value_case {
        const char* label;
        QString expression;
        QString value;
    };
    const value_case cases[] = {
        {"text to date", to_date(db, "20240229"), "2024-02-29"},
        {"date plus a day", day_add(db, kind, to_date(db, "20240228"), "1"), "20240229"},
        {"date plus a day into a new year", day_add(db, kind, to_date(db, "20231231"), "1"), "20240101"},
        {"date minus days", day_add(db, kind, to_date(db, "20240301"), "-2"), "20240228"},
        {"day of the week (Sunday 1)", db->week_l_s + to_date(db, "20240229") + db->week_r_s, "5"},
        {"day of the week of a Sunday", db->week_l_s + to_date(db, "20240303") + db->week_r_s, "1"},
        {"substring", db->substr_s + "('ABCDEF'" + db->from_s + "2" + db->for_s + "3)", "BCD"},
        {"concatenation", db->concat_l_s + "'AB'" + db->concat_s + "'CD'" + db->concat_r_s, "ABCD"},
        {"length", db->sql_length_s + "('abc')", "3"},
        {"repeat", repeat, "ababab"},
        {"position", position, "3"},
        {"remainder", db->mod_l_s + "7" + db->mod_s + "3" + db->mod_r_s, "1"},
        {"whole division", db->div_l_s + "7/2" + db->div_r_s, "3"},
        {"national literal", db->n_s + "'x'", "x"},
    };
    for (const value_case& c : cases) {
        const QStringList got = w.rows("SELECT " + c.expression + dual);
        EXPECT_EQ(kk_s(got.value(0).left(c.value.size())), kk_s(c.value)) << c.label << ": " << kk_s(c.expression)
                                                                           << " " << kk_s(got.join("|"));
    }

    // The clock, in one statement so that no midnight falls between the values.
    const QStringList now = w.rows("SELECT " + db->now8_s + "," + db->now17_s + "," + db->now6_s + "," +
                                   db->now_date_s + "," + db->now0_s + dual);
    ASSERT_EQ(now.size(), 5) << kk_s(now.join("|"));
    EXPECT_TRUE(QRegularExpression("^20\\d{6}$").match(now[0]).hasMatch()) << kk_s(now[0]);
    EXPECT_TRUE(QRegularExpression("^20\\d{15}$").match(now[1]).hasMatch()) << kk_s(now[1]);
    EXPECT_EQ(kk_s(now[1].left(8)), kk_s(now[0]));
    EXPECT_EQ(kk_s(now[2]), kk_s(now[0].left(6)));
    EXPECT_EQ(kk_s(now[3].left(10).remove('-')), kk_s(now[0])) << kk_s(now[3]);
    EXPECT_EQ(kk_s(now[4].left(10).remove('-')), kk_s(now[0])) << kk_s(now[4]);

    const QString random = w.rows("SELECT " + db->number_l_s + db->rand_s + db->number_r_s + dual).value(0);
    bool number = false;
    const double r = random.toDouble(&number);
    EXPECT_TRUE(number && r >= 0 && r < 1) << kk_s(random);

    // A row read for update: the hint after the table, the clause at the end. Qt's
    // QIBASE driver delivers no rows of such a select, so Firebird only takes it.
    const QString locked = "SELECT SYSTEM_KEY2 FROM " + w.sql->m_real_dbo_zzzzzz_s() + "_ETC_TABLE" + db->lock1_s +
                           " WHERE SYSTEM_KEY1='ZZZZZZ_RESERVED' AND SYSTEM_KEY2='USER'" + db->lock2_s;
    if (w.engine == kk_engine::firebird) {
        EXPECT_EQ(w.run(locked), 0) << kk_s(w.z->error_text);
    } else {
        EXPECT_EQ(kk_s(w.rows(locked).join("|")), "USER");
    }
}

TEST_P(dialect_engine, every_entry_of_the_function_map_is_a_function_of_the_engine) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    kk_db_l* db = w.mt.db_n;
    // Arguments and value of each language function; X runs over 1, 2 and 3.
    struct map_case {
        const char* name;
        const char* arguments;
        double value;
    };
    const map_case cases[] = {
        {"ACOS", "1", 0},          {"ASIN", "0", 0},        {"ATAN", "1", 0.785398},   {"ATAN2", "1,1", 0.785398},
        {"AVG", "X", 2},           {"CEIL", "1.2", 2},      {"COS", "0", 1},           {"COT", "1", 0.642093},
        {"DEGREES", "1", 57.29578}, {"EXP", "1", 2.718282}, {"LEN", "'abc'", 3},       {"LOG", "10", 2.302585},
        {"LOG10", "100", 2},       {"RADIANS", "180", 3.141593}, {"SIN", "0", 0},      {"SQRT", "4", 2},
        {"STDEVS", "X", 1},        {"STDEVP", "X", 0.816497}, {"TAN", "0", 0},         {"TRUNC", "2.567,1", 2.5},
        {"VARS", "X", 1},          {"VARP", "X", 0.666667},
    };
    int checked = 0;
    for (int i = 0; i < db->s_function_n->v.size(); ++i) {
        const QString name = db->s_function_n->v.at(i);
        const map_case* c = nullptr;
        for (const map_case& m : cases)
            if (name == m.name)
                c = &m;
        if (!c)
            continue;  // the grouping words and the byte length stand apart below
        ++checked;
        const QString sql_name = db->s_function_sql_n->v.at(i).isEmpty() ? name : db->s_function_sql_n->v.at(i);
        const QString end = db->s_function_end_n->v.at(i);
        const bool open = !end.isEmpty() && (sql_name.endsWith('(') || sql_name.endsWith(','));
        QString call = sql_name + (open ? "" : "(") + c->arguments + (end.isEmpty() ? ")" : end);
        if (db->i_function_cast_n->v.at(i) == 1)
            call = db->number_l_s + call + db->number_r_s;
        const QString got = w.rows("SELECT " + call + " FROM " + three_rows(w)).value(0);
        bool ok = false;
        const double value = got.toDouble(&ok);
        EXPECT_TRUE(ok && std::fabs(value - c->value) < 1e-4) << name.toStdString() << ": " << kk_s(call) << " gave "
                                                              << kk_s(got);
    }
    EXPECT_EQ(checked, int(sizeof(cases) / sizeof(cases[0])));

    // The byte length of a text of one two-byte character and one one-byte.
    const int lenb = db->s_function_n->v.indexOf("LENB");
    ASSERT_GE(lenb, 0);
    const QString lenb_call = db->s_function_sql_n->v.at(lenb) +
                              (db->s_function_end_n->v.at(lenb).isEmpty() ? "(" : "") +
                              QString::fromUtf8("'\xC3\xA9" "a'") +
                              (db->s_function_end_n->v.at(lenb).isEmpty() ? ")" : db->s_function_end_n->v.at(lenb));
    EXPECT_EQ(kk_s(w.rows("SELECT " + lenb_call + " " + db->from_dual_s).join("|")), "3") << kk_s(lenb_call);
}

TEST_P(dialect_engine, rolled_up_groups_where_the_engine_has_them) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    kk_db_l* db = w.mt.db_n;
    const QString group = "SELECT X,COUNT(*) FROM " + three_rows(w) + " GROUP BY ";
    const QStringList rollup = w.rows(group + db->rollup_s + "(X)" + db->rollup_end_s);
    const QStringList cube = w.rows(group + db->cube_s + "(X)" + db->cube_end_s);
    // Firebird has neither; MariaDB has no CUBE. No text could give them one.
    if (w.engine == kk_engine::firebird) {
        EXPECT_TRUE(rollup.value(0).startsWith("(failed")) << kk_s(rollup.join("|"));
        EXPECT_TRUE(cube.value(0).startsWith("(failed")) << kk_s(cube.join("|"));
        return;
    }
    // Three groups of one row and the total row, whose X is empty.
    ASSERT_EQ(rollup.size(), 8) << kk_s(rollup.join("|"));
    QStringList pairs;
    for (int i = 0; i + 1 < rollup.size(); i += 2)
        pairs << rollup[i] + "=" + rollup[i + 1];
    pairs.sort();
    EXPECT_EQ(kk_s(pairs.join(",")), "1=1,2=1,3=1,=3");
    if (w.engine == kk_engine::mariadb) {
        EXPECT_TRUE(cube.value(0).startsWith("(failed")) << kk_s(cube.join("|"));
        return;
    }
    EXPECT_EQ(cube.size(), 8) << kk_s(cube.join("|"));
}

TEST_P(dialect_engine, column_definitions_of_every_type_take_their_defaults_and_nulls) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    const QString table = w.prefix() + "ZZZZ_KK16Y_TABLE";
    const auto drop = [&] {
        w.run(w.engine == kk_engine::firebird ? "DROP TABLE " + table : "DROP TABLE IF EXISTS " + table);
    };
    drop();
    kk_finally cleanup{drop};
    struct column {
        const char* name;
        const char* type;
        const char* length;
        const char* decimals;
        const char* nullable;
    };
    const column columns[] = {
        {"C1", "C", "4", "", "0"},  {"N1", "N", "4", "", "0"}, {"NV1", "NV", "6", "", "1"}, {"V1", "V", "6", "", "0"},
        {"D1", "D", "7", "2", "0"}, {"I1", "I", "", "", "1"},   {"F1", "F", "", "", "0"},    {"T1", "T", "", "", "0"},
        {"E1", "E", "", "", "1"},   {"DA", "DATE", "", "", "0"},
    };
    QStringList definitions;
    for (const column& c : columns)
        definitions.append(w.sql->define_s(c.name, c.type, c.length, c.decimals, "*", c.nullable, ""));
    ASSERT_EQ(w.run("CREATE TABLE " + table + " (K INT NOT NULL," + definitions.join(",") + ")"), 0)
        << kk_s(w.z->error_text);
    ASSERT_EQ(w.run("INSERT INTO " + table + " (K,NV1,I1,E1) VALUES (1,NULL,NULL,NULL)"), 0) << kk_s(w.z->error_text);
    const QStringList row = w.rows("SELECT C1,N1,NV1,V1,D1,I1,F1,T1,E1,DA FROM " + table);
    ASSERT_EQ(row.size(), 10) << kk_s(row.join("|"));
    // Texts default to a blank, numbers to 0, dates to the clock (MariaDB: the first day).
    EXPECT_EQ(kk_s(row.mid(0, 4).join("|")), "|||");
    EXPECT_EQ(row[4].toDouble(), 0.0);
    EXPECT_EQ(kk_s(row[5]), "");
    EXPECT_EQ(row[6].toDouble(), 0.0);
    EXPECT_EQ(kk_s(row[8]), "");
    const QString first_day = w.engine == kk_engine::mariadb ? "0001" : "20";
    EXPECT_TRUE(row[7].startsWith(first_day)) << kk_s(row[7]);
    EXPECT_TRUE(row[9].startsWith(first_day)) << kk_s(row[9]);
    // NOT NULL where the null mark is not 1.
    EXPECT_EQ(w.run("INSERT INTO " + table + " (K,C1) VALUES (2,NULL)"), 5);
    // The national columns keep characters, not bytes.
    EXPECT_EQ(
        w.run("INSERT INTO " + table + " (K,N1,NV1) VALUES (3,'" +
              QString::fromUtf8("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88") + "','" +
              QString::fromUtf8("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A\xE3\x81\x8B") + "')"),
        0)
        << kk_s(w.z->error_text);
}

// The cursor loop that the CURSOR statements write, put together as they put it:
// over the live rows of a table ordered by a key column, with a work variable for the
// key, one summing a column per group and a data variable counting every row; each
// group end writes its key, sum and count into a second table.
TEST_P(dialect_engine, the_cursor_loop_runs_over_the_live_rows_group_by_group) {
    kk_engine_window w(GetParam());
    KK_REQUIRE_ENGINE(w);
    kk_db_l* db = w.mt.db_n;
    const QString table = w.prefix() + "ZZZZ_KK16U_TABLE";
    const QString out = w.prefix() + "ZZZZ_KK16O_TABLE";
    const QString wt = w.prefix() + "ZZZZ_KK16W";
    const bool firebird = w.engine == kk_engine::firebird;
    const auto drop = [&] {
        const QString if_exists = firebird ? "" : "IF EXISTS ";
        w.run("DROP TABLE " + if_exists + table);
        w.run("DROP TABLE " + if_exists + out);
        if (w.engine == kk_engine::mariadb)
            w.run("DROP PROCEDURE IF EXISTS " + wt + "__");
        if (w.engine == kk_engine::postgresql)
            w.run("DROP FUNCTION IF EXISTS " + wt + "__()");
    };
    drop();
    kk_finally cleanup{drop};
    ASSERT_EQ(w.run("CREATE TABLE " + table +
                    " (CODE CHAR(4) NOT NULL, AMOUNT INT NOT NULL, Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL)"),
              0);
    ASSERT_EQ(w.run("CREATE TABLE " + out + " (CODE CHAR(4), TOTAL INT, N INT)"), 0);
    for (const char* row : {"'B',5,' '", "'A',1,' '", "'A',2,' '", "'A',40,'20240101000000000'"})
        ASSERT_EQ(w.run("INSERT INTO " + table + " (CODE,AMOUNT,Z_CANCEL) VALUES (" + row + ")"), 0);

    // The declarations, as the compiler writes them in declaration mode.
    const auto declare = [&](const QString& prefix, const QString& entries) {
        kk_zz_l text;
        kk_zz_l holder;
        kk_zz_l separator;
        holder.word_s = prefix;
        EXPECT_EQ(w.sql->create_table(&text, &holder, w.z->split_sx(entries, ','), "", "DBO", &separator, 1, ""), 0)
            << kk_s(w.z->error_text);
        return text.word_s;
    };
    const QString definitions = "CODE,C,4,AMOUNT,I";
    const QString declarations =
        declare(db->o_fd_s, definitions) + declare(db->o_wd_s, definitions + ",TOTAL,I") + declare(db->o_data_s, "N,I");
    const QString group_start = db->o_set_s + db->o_wd_s + "TOTAL" + db->o_from_s + "0" + db->statement_end_s;
    const QString each_row = db->o_if_s + db->o_fd_s + "AMOUNT>0" + db->o_then_s + db->o_set_s + db->o_wd_s + "TOTAL" +
                             db->o_equal_s + db->o_wd_s + "TOTAL+" + db->o_fd_s + "AMOUNT" + db->statement_end_s +
                             db->o_end_if_s + db->o_set_s + db->o_data_s + "N" + db->assign_s + db->o_data_s + "N+1" +
                             db->statement_end_s;
    const QString group_end = "INSERT INTO " + out + " (CODE,TOTAL,N) VALUES (" + db->o_ws_s + "CODE," + db->o_ws_s +
                              "TOTAL," + db->o_data_sql_s + "N)" + db->statement_end_s;
    const QString change = db->o_wd_s + "CODE<>" + db->o_fd_s + "CODE OR ";
    const QString save = db->o_set_s + db->o_wd_s + "CODE" + db->o_equal_s + db->o_fd_s + "CODE;";
    const QString nl = "\n";

    QString text = db->o_block1_s;
    if (!db->o_block2_s.isEmpty())
        text += wt + db->o_block2_s;
    if (!db->o_block3_s.isEmpty())
        text += wt + db->o_block3_s;
    text += db->object_begin_s + " DECLARE " + db->o_end_sw_s + " INT" + db->o_default_s + "0;" + declarations;
    text += db->o_cursor_s + "SELECT CODE,AMOUNT FROM " + table + " X1 " + " WHERE Z_CANCEL=' '" + " ORDER BY CODE";
    text += db->o_cursor_end_s + db->object_main_s + db->o_fetch_s + db->o_fs_s + "CODE," + db->o_fs_s + "AMOUNT;" +
            db->o_fetch_check_s;
    text += nl + db->o_if_s + " " + change + db->o_end_sw_s + "<>0 " + db->o_then_s + " BEGIN" + nl + group_end + nl +
            db->o_if_s + " " + db->o_end_sw_s + "=0 " + db->o_then_s + " BEGIN " + save + nl + group_start + nl +
            db->o_end_s + " " + db->o_end_if_s + nl + db->o_end_s + " " + db->o_end_if_s;
    text += nl + db->o_if_s + " " + db->o_end_sw_s + "=0 " + db->o_then_s + " BEGIN" + nl + each_row + nl +
            db->o_end_s + " " + db->o_end_if_s;
    text += db->o_loop_end_s + db->o_tail1_s + db->object_end_s + db->o_tail2_s;
    if (!db->o_tail3_s.isEmpty())
        text += wt + db->o_tail3_s;
    if (!db->o_tail4_s.isEmpty())
        text += wt + db->o_tail4_s;

    if (w.engine == kk_engine::mariadb || w.engine == kk_engine::postgresql) {
        // The wrapper's statements go one by one, as the CURSOR statement sends them, cut
        // where its texts put the semicolons: MariaDB's connection runs one statement per
        // text, and on PostgreSQL a text whose later statement gives rows (the call of the
        // function) fails.
        const int call = text.lastIndexOf(db->o_tail2_s);
        ASSERT_GT(call, 0) << kk_s(text);
        const QString routine = text.left(call);
        QStringList statements;
        if (w.engine == kk_engine::mariadb) {
            const int create = routine.indexOf(';');
            ASSERT_GT(create, 0) << kk_s(text);
            statements << routine.left(create) << routine.mid(create + 1);
        } else {
            statements << routine;
        }
        for (const QString& part : text.mid(call).split(';'))
            if (!part.trimmed().isEmpty())
                statements << part.trimmed();
        ASSERT_EQ(statements.size(), w.engine == kk_engine::mariadb ? 4 : 3) << kk_s(text);
        for (const QString& statement : statements)
            ASSERT_EQ(w.run(statement), 0) << kk_s(statement) << "\n" << kk_s(w.z->error_text);
    } else {
        ASSERT_EQ(w.run(text), 0) << kk_s(text) << "\n" << kk_s(w.z->error_text);
    }
    // The first group end comes before the first group: its key is still the blank.
    EXPECT_EQ(kk_s(w.rows("SELECT CODE,TOTAL,N FROM " + out + " ORDER BY CODE").join("|")), "|0|0|A|3|2|B|5|3")
        << kk_s(text);
}

INSTANTIATE_TEST_SUITE_P(engines, dialect_engine,
                         ::testing::Values(kk_engine::postgresql, kk_engine::mariadb, kk_engine::firebird),
                         [](const ::testing::TestParamInfo<kk_engine>& info) { return kk_engine_name(info.param); });

}  // namespace
