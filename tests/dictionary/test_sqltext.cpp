// SQL literals of texts and of item values, the audit-column texts, bare column names and
// the type codes, per database kind; the literals and audit texts also on the real servers.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_password_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// A window context whose product text (and with it the kind letter) is set as the
// settings file would set it.
struct text_window {
    // The home must stay the first member: mt and z are initialised from home.z, and members are
    // built in the order of declaration.
    kk_test_home home;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_z_l* z = home.z;

    // P15 is the default for tests whose result does not depend on the product; the others pass
    // the product text they need.
    explicit text_window(QString product = "P15") {
        z->system_code = "TST";
        mt.set_db_soft_v(product);
    }
    // The window as the fixtures of the test servers expect it.
    void serve(kk_test_db::product p) {
        // Replaces the product the constructor has set, so a server test can build the window
        // plainly and then point it at the server under test.
        kk_test_db::settings_v(z);
        mt.set_db_soft_v(kk_test_db::product_text_s(p));
    }
};

// Comparing as std::string lets a failed expectation print readable text; toStdString gives UTF-8,
// which matches the literals of this source.
std::string s(const QString& text) { return text.toStdString(); }

// One product text per kind letter.
struct product_case {
    const char* product;
    char kind;
};
// The order counts: the prefixes of the national literal test are paired with these rows by
// position, so a product added or moved here needs the same change there.
const product_case products[] = {
    {"M2019", 'M'}, {"O112EX", 'O'}, {"I11", 'I'}, {"P15", 'P'},
    {"MRDB10", 'L'}, {"D3", 'D'}, {"SYMF12", 'F'}, {"H1", 'H'},
};

// The later tables expect results per product, so a wrong kind letter would make them fail in
// confusing ways; this test names the real cause.
TEST(sql_text, products_set_the_kind_letter_the_tables_below_assume) {
    for (const product_case& c : products) {
        text_window w(c.product);
        EXPECT_EQ(w.z->db_kind, QChar(c.kind)) << c.product;
    }
}

TEST(sql_text, literals_double_quotes_everywhere_and_backslashes_where_the_product_escapes) {
    struct literal_case {
        const char* product;
        const char* text;
        const char* literal;
    };
    // The P rows pin the border between versions: P90, P84 and P8 double a backslash, while P91,
    // P9, P10 and P15 leave it alone. In the MYSQL8 row the three characters a\' become a, two
    // backslashes and two quotes, and the outer quotes make seven. Only the empty text is changed
    // to one blank; three blanks stay three.
    const literal_case cases[] = {
        {"M2019", "It's", "'It''s'"},
        {"P15", "It's", "'It''s'"},
        {"MRDB10", "It's", "'It''s'"},
        {"M2019", "a\\b", "'a\\b'"},
        {"O112EX", "a\\b", "'a\\b'"},
        {"P91", "a\\b", "'a\\b'"},
        {"P9", "a\\b", "'a\\b'"},
        {"P10", "a\\b", "'a\\b'"},
        {"P15", "a\\b", "'a\\b'"},
        {"P90", "a\\b", "'a\\\\b'"},
        {"P84", "a\\b", "'a\\\\b'"},
        {"P8", "a\\b", "'a\\\\b'"},
        {"MRDB10", "a\\b", "'a\\\\b'"},
        {"MYSQL8", "a\\'", "'a\\\\'''"},
        {"M2019", "", "' '"},
        {"M2019", " ", "' '"},
        {"P15", "   ", "'   '"},
        {"P15", "O''B", "'O''''B'"},
    };
    for (const literal_case& c : cases) {
        text_window w(c.product);
        EXPECT_EQ(s(w.mt.sql_char_s(c.text)), c.literal) << c.product << " " << c.text;
        // The inside alone has no quotes around it and no blank for the empty text.
        const QString inside = w.mt.sql_string_s(c.text);
        // The empty text is the one case where the literal is not simply the inside between
        // quotes: the inside is empty, but the literal holds a blank.
        if (QString(c.text).isEmpty())
            EXPECT_EQ(s(inside), "");
        else
            EXPECT_EQ("'" + s(inside) + "'", c.literal);
    }
}

TEST(sql_text, national_literals_carry_the_prefix_only_on_sql_server_and_oracle) {
    // One entry per row of products, in the same order; only the first two, M and O, carry N.
    const char* const prefixes[] = {"N", "N", "", "", "", "", "", ""};
    for (size_t i = 0; i < sizeof(products) / sizeof(products[0]); ++i) {
        text_window w(products[i].product);
        const std::string prefix = prefixes[i];
        EXPECT_EQ(s(w.mt.sql_nchar_s("A")), prefix + "'A'") << products[i].product;
        EXPECT_EQ(s(w.mt.sql_nchar_s("It's")), prefix + "'It''s'") << products[i].product;
        // The rule of the blank for an empty text holds for national literals too, and the prefix
        // stays in front of it.
        EXPECT_EQ(s(w.mt.sql_nchar_s("")), prefix + "' '") << products[i].product;
    }
}

// The literal of an item's value by its type, in the plain and the LIKE modes.
struct item_case {
    const char* type1;
    char type2;
    const char* value;
    const char* mode;
    const char* literal;  // on PostgreSQL; SQL Server adds N before a national literal
    bool national;
};
const item_case item_cases[] = {
    // Numbers: unquoted, nothing but zeros, signs and points gives 0.
    {"+", ' ', "", "", "0", false},
    {"+", ' ', "000", "", "0", false},
    {"+", ' ', "0.00", "", "0", false},
    {"-", ' ', "-0.00", "", "0", false},
    {"F", ' ', ".", "", "0", false},
    {"+", ' ', "12.50", "", "12.50", false},
    {"-", ' ', "-5", "", "-5", false},
    {"F", ' ', " 7 ", "", "7", false},
    {"+", ' ', ".5", "", ".5", false},
    // In a LIKE mode a number is text.
    {"+", ' ', "12.50", "L", "'12.50%'", false},
    {"+", ' ', "", "I", "'%%'", false},
    // A numeric item holding anything but a plain number reaches SQL only as a literal.
    {"+", ' ', "1 OR 1=1", "", "'1 OR 1=1'", false},
    {"-", ' ', "--5", "", "'--5'", false},
    {"+", ' ', "1e5", "", "'1e5'", false},
    {"F", ' ', "1.2.3", "", "'1.2.3'", false},
    {"+", ' ', "1';DROP TABLE T;--", "", "'1'';DROP TABLE T;--'", false},
    {"+", 'K', "x", "", "'x'", true},
    // Texts: one blank for an empty value in the plain mode only.
    {"X", ' ', "", "", "' '", false},
    {" ", ' ', "", "", "' '", false},
    {"", ' ', "AB", "", "'AB'", false},
    {"X", ' ', "", "I", "'%%'", false},
    {"X", ' ', "", "L", "'%'", false},
    {"X", ' ', "AB", "L", "'AB%'", false},
    {"X", ' ', "AB", "I", "'%AB%'", false},
    {"X", ' ', "AB", "E", "'%AB'", false},
    {"X", ' ', "O'Brien", "", "'O''Brien'", false},
    {"X", ' ', "O'B", "L", "'O''B%'", false},
    // An unknown mode gives no "%", and an empty value then an empty literal.
    {"X", ' ', "AB", "Q", "'AB'", false},
    {"X", ' ', "", "Q", "''", false},
    // Date-times: the stored digits in the SQL form, escaped.
    {"E", ' ', "20240305143015123", "", "'2024-03-05 14:30:15.123'", false},
    {"E", ' ', "20240305", "", "'2024-03-05'", false},
    {"E", ' ', "2024", "", "'2024'", false},
    {"E", ' ', "", "", "''", false},
    {"E", ' ', "20240305", "L", "'2024-03-05%'", false},
    {"E", ' ', "1' OR '1'='1", "", "'1'' O-R -''1 ''=:''1'", false},
    // National types and modifiers.
    {"N", ' ', "A", "", "'A'", true},
    {"NV", ' ', "A", "L", "'A%'", true},
    {"X", 'K', "", "", "' '", true},
    {"J", ' ', "A", "", "'A'", true},
};

TEST(sql_text, item_literals_follow_the_type_and_the_like_mode) {
    // Two products are enough here: neither doubles backslashes, and they differ in the national
    // prefix, which is what the flag of each row describes.
    for (const char* product : {"P15", "M2019"}) {
        text_window w(product);
        const bool sql_server = w.z->db_kind == QChar('M');
        for (const item_case& c : item_cases) {
            kk_data_l item("ITEM", QString::fromUtf8(c.value), c.type1, w.z);
            // The constructor takes no modifier, so the second type letter has to be set before
            // the literal is built.
            item.type2_c = QChar(c.type2);
            // The expected prefix needs both conditions: a national row on P15 and a plain row on
            // M2019 must come out without N.
            const std::string expected = std::string(c.national && sql_server ? "N" : "") + c.literal;
            EXPECT_EQ(s(w.mt.sql_data_s(&item, c.mode)), expected)
                << product << " [" << c.type1 << "] [" << c.value << "] mode [" << c.mode << "]";
        }
    }
}

TEST(sql_text, item_literals_escape_backslashes_where_the_product_reads_them) {
    for (const char* product : {"MRDB10", "P90", "P15"}) {
        text_window w(product);
        kk_data_l text("ITEM", "a\\b", "X", w.z);
        // A value with a letter and a backslash is no plain number, so the "+" item takes the
        // quoted path and needs the same escaping as a text.
        kk_data_l number("ITEM", "a\\b", "+", w.z);
        // The kind letter alone cannot decide: P90 and P15 share the kind P, yet only P90 doubles
        // the backslash, so the product text is compared as well.
        const std::string inside = w.z->db_kind == QChar('L') || QString(product) == "P90" ? "a\\\\b" : "a\\b";
        EXPECT_EQ(s(w.mt.sql_data_s(&text, "")), "'" + inside + "'") << product;
        EXPECT_EQ(s(w.mt.sql_data_s(&text, "I")), "'%" + inside + "%'") << product;
        EXPECT_EQ(s(w.mt.sql_data_s(&number, "")), "'" + inside + "'") << product;
    }
}

// The letters are compared exactly: lower-case k and n do not count, and neither does XN, whose N
// is not the first letter. NV is national, and the modifier K makes even a "+" item national.
TEST(sql_text, national_prefix_of_an_item_by_type_letter_or_modifier) {
    struct prefix_case {
        const char* type1;
        char type2;
        bool national;
    };
    const prefix_case cases[] = {
        {"N", ' ', true},  {"NV", ' ', true}, {"/", ' ', true}, {"*", ' ', true}, {"!", ' ', true},
        {":", ' ', true},  {"J", ' ', true},  {"X", 'K', true}, {"+", 'K', true}, {"X", ' ', false},
        {"", ' ', false},  {" ", ' ', false}, {"+", ' ', false}, {"E", ' ', false}, {"X", 'k', false},
        {"n", ' ', false}, {"XN", ' ', false},
    };
    for (const product_case& p : products) {
        text_window w(p.product);
        // Taking the prefix from the window keeps this test to the question of which items get
        // one; which products have one is checked with the national literals above.
        const QString prefix = w.mt.db_n->n_s;
        for (const prefix_case& c : cases) {
            kk_data_l item("ITEM", "", c.type1, w.z);
            // Set again after construction so that the item holds exactly the code of the row,
            // including the empty and the blank one.
            item.type1_s = c.type1;
            item.type2_c = QChar(c.type2);
            // Given an item instead of a text, sql_nchar_s returns only the prefix, without a
            // literal behind it.
            EXPECT_EQ(s(w.mt.sql_nchar_s(&item)), c.national ? s(prefix) : std::string())
                << p.product << " [" << c.type1 << "][" << c.type2 << "]";
        }
    }
}

TEST(sql_text, create_text_defines_the_eight_audit_columns_in_order) {
    text_window w;
    // Called without a group name, the text covers all four pairs of columns; the same call with
    // "ADD" below gives just that pair.
    const QString text = w.mt.z_create_s();
    EXPECT_EQ(s(text),
              "Z_CANCEL  CHAR(17) DEFAULT ' ' NOT NULL,Z_CANCEL_PERSON CHAR(8) DEFAULT ' ' NOT NULL,"
              "Z_CHANGE  CHAR(17) DEFAULT ' ' NOT NULL,Z_CHANGE_PERSON CHAR(8) DEFAULT ' ' NOT NULL,"
              "Z_ADD  CHAR(17) DEFAULT ' ' NOT NULL,Z_ADD_PERSON CHAR(8) DEFAULT ' ' NOT NULL,"
              "Z_LAST_COMPUTER CHAR(15) DEFAULT ' ' NOT NULL,Z_LAST_JOB CHAR(10) DEFAULT ' ' NOT NULL");
    // The time columns have two blanks before CHAR and the other columns one, so the count of 3
    // finds cancel, change and add. It pins the spacing of the generated text.
    EXPECT_EQ(text.count("  CHAR"), 3);
    EXPECT_EQ(s(w.mt.z_create_s("ADD")),
              "Z_ADD  CHAR(17) DEFAULT ' ' NOT NULL,Z_ADD_PERSON CHAR(8) DEFAULT ' ' NOT NULL");
    // The second argument is put on both sides of each name: a quote gives a list of SQL literals,
    // an empty text a plain list of columns.
    EXPECT_EQ(s(w.mt.z_z_s("CANCEL", "'")), "'Z_CANCEL','Z_CANCEL_PERSON'");
    EXPECT_EQ(s(w.mt.z_last_s("")), "Z_LAST_COMPUTER,Z_LAST_JOB");
}

// Names and values are made by two separate calls that must agree in number and order. The cancel
// and change columns are not in the list and so take the default blank of the table definition.
TEST(sql_text, insert_names_and_values_pair_up_with_the_server_clock_first) {
    for (const product_case& c : products) {
        text_window w(c.product);
        w.z->person = "A1";
        w.z->machine_code = "PC_01";
        w.z->job_code = "ABCD010101";
        EXPECT_EQ(s(w.mt.z_insert_name_s()), "Z_ADD,Z_ADD_PERSON,Z_LAST_COMPUTER,Z_LAST_JOB");
        // The expected text below is built from the same clock expression, so an empty one would
        // pass unnoticed without this check.
        ASSERT_FALSE(w.mt.db_n->now17_s.isEmpty()) << c.product;
        // The clock expression stands without quotes, because the server must evaluate it; the
        // three values after it are quoted literals.
        EXPECT_EQ(s(w.mt.z_insert_value_s()), s(w.mt.db_n->now17_s) + ",'A1','PC_01','ABCD010101'") << c.product;
    }
}

TEST(sql_text, insert_values_are_plain_escaped_literals_and_a_blank_before_login) {
    struct value_case {
        const char* product;
        const char* person;
        const char* job;
        const char* tail;
    };
    // An empty person or job becomes one blank, as for other literals. The last two rows show that
    // these values follow the quote and backslash rules of the product too.
    const value_case cases[] = {
        {"M2019", " ", "ZZZZ000000", ",' ','PC','ZZZZ000000'"},
        {"M2019", "", "", ",' ','PC',' '"},
        {"M2019", "O'B", "J", ",'O''B','PC','J'"},
        {"MRDB10", "a\\b", "J", ",'a\\\\b','PC','J'"},
    };
    for (const value_case& c : cases) {
        text_window w(c.product);
        w.z->person = c.person;
        w.z->machine_code = "PC";
        w.z->job_code = c.job;
        EXPECT_EQ(s(w.mt.z_insert_value_s()), s(w.mt.db_n->now17_s) + c.tail) << c.person;
    }
}

TEST(sql_text, column_names_are_reduced_from_the_start_element_on) {
    struct names_case {
        const char* list;
        int start;
        const char* names;
    };
    // The start counts comma-separated elements from 0. From 1, "A.X, B.Y ,Z" loses A.X, and the
    // rest is cut to the part after the last point and trimmed, giving Y,Z. A start at or past the
    // end gives an empty text, and an empty element keeps its place, as in "A,,B". The last row
    // skips three leading values that are not columns.
    const names_case cases[] = {
        {"A.X, B.Y ,Z", 0, "X,Y,Z"},
        {"A.X, B.Y ,Z", 1, "Y,Z"},
        {"A.X, B.Y ,Z", 3, ""},
        {"A.X, B.Y ,Z", 7, ""},
        {"", 0, ""},
        {"   ", 0, ""},
        {"DB.T.CODE", 0, "CODE"},
        {"A.", 0, ""},
        {"A,,B", 0, "A,,B"},
        {"0,1,UNIQUE,X1.K1,X1.K2", 3, "K1,K2"},
    };
    text_window w;
    for (const names_case& c : cases)
        EXPECT_EQ(s(w.mt.set_column_names_s(c.list, c.start)), c.names) << c.list << " from " << c.start;
}

TEST(sql_text, permission_is_the_current_programs_job_permission) {
    text_window w;
    // No program is set yet, so this is the fallback; a program whose permission has not been
    // filled in gives the same ZZZZ below.
    EXPECT_EQ(s(w.mt.sql_permission_s()), "ZZZZ");
    kk_program_l program(w.z, &w.mt);
    w.mt.kk_program_n = &program;
    EXPECT_EQ(s(w.mt.sql_permission_s()), "ZZZZ");
    // Both permissions are set to different values, so the result shows which of the two is used.
    program.permission_code_s = "ABCD";
    program.sql_permission_s = "WXYZ";
    EXPECT_EQ(s(w.mt.sql_permission_s()), "ABCD");
    // The program is declared after the window and so destroyed before it; clearing the pointer
    // keeps the window from holding a dead program while it is torn down itself.
    w.mt.kk_program_n = nullptr;
}

TEST(type_codes, long_names_follow_the_kind) {
    // Per kind: "V", then "T" and "E".
    struct kind_types {
        const char* product;
        const char* varchar;
        const char* datetime;
    };
    // Date-times are DATETIME on the M and L kinds and TIMESTAMP on the other six; only the O kind
    // has its own name for V.
    const kind_types kinds[] = {
        {"M2019", "VARCHAR", "DATETIME"}, {"O112EX", "VARCHAR2", "TIMESTAMP"}, {"I11", "VARCHAR", "TIMESTAMP"},
        {"P15", "VARCHAR", "TIMESTAMP"},  {"MRDB10", "VARCHAR", "DATETIME"},   {"D3", "VARCHAR", "TIMESTAMP"},
        {"SYMF12", "VARCHAR", "TIMESTAMP"}, {"H1", "VARCHAR", "TIMESTAMP"},
    };
    struct fixed_case {
        const char* code;
        const char* name;
    };
    // A text that is not a known code is returned in upper case, so nvarchar2 becomes NVARCHAR2.
    // Blanks are not trimmed: " C" is not the code C and comes back as it was.
    const fixed_case fixed[] = {
        {"", "CHAR"},       {"C", "CHAR"},       {"c", "CHAR"},           {"D", "DECIMAL"},  {"I", "INT"},
        {"N", "NCHAR"},     {"NV", "NVARCHAR"},  {"nv", "NVARCHAR"},      {"F", "FLOAT"},    {"DATE", "DATE"},
        {"NUMERIC", "NUMERIC"}, {"nvarchar2", "NVARCHAR2"}, {"varchar2", "VARCHAR2"}, {" C", " C"},
    };
    for (const kind_types& k : kinds) {
        text_window w(k.product);
        for (const fixed_case& f : fixed)
            EXPECT_EQ(s(w.mt.sql_n->get_type_long_s(f.code)), f.name) << k.product << " " << f.code;
        // The codes are read without regard to case, unlike the type names in the opposite
        // direction.
        for (const char* v : {"V", "v"})
            EXPECT_EQ(s(w.mt.sql_n->get_type_long_s(v)), k.varchar) << k.product;
        for (const char* t : {"T", "t", "E", "e"})
            EXPECT_EQ(s(w.mt.sql_n->get_type_long_s(t)), k.datetime) << k.product;
    }
}

TEST(type_codes, short_codes_compare_exactly) {
    struct short_case {
        const char* name;
        const char* code;
    };
    // Names outside the table fall back to N. Lower-case char, an empty name and "CHAR " with a
    // trailing blank all end there, so a caller has to pass the name trimmed and in upper case.
    const short_case cases[] = {
        {"CHAR", "C"},      {"NCHAR", "N"},      {"MCHAR", "N"},     {"DECIMAL", "D"},   {"INT", "I"},
        {"FLOAT", "F"},     {"VARCHAR", "V"},    {"VARCHAR2", "V"},  {"NVARCHAR", "NV"}, {"NVARCHAR2", "NV"},
        {"MVARCHAR", "NV"}, {"DATE", "DATE"},    {"DATETIME", "E"},  {"TIMESTAMP", "E"}, {"char", "N"},
        {"BIGINT", "N"},    {"", "N"},           {"CHAR ", "N"},
    };
    text_window w;
    for (const short_case& c : cases)
        EXPECT_EQ(s(w.mt.sql_n->get_type_short_s(c.name)), c.code) << "[" << c.name << "]";
    // A round trip does not always come home.
    EXPECT_EQ(s(w.mt.sql_n->get_type_short_s(w.mt.sql_n->get_type_long_s("T"))), "E");
    // MCHAR and NCHAR share the short code N, and the way back knows only one name for it; in the
    // same way T returns as E above.
    EXPECT_EQ(s(w.mt.sql_n->get_type_long_s(w.mt.sql_n->get_type_short_s("MCHAR"))), "NCHAR");
}

// On the real servers: a literal comes back as the text it was made of, and a table made
// with the audit definitions takes an insert of the audit names and values.
class sql_text_server : public ::testing::TestWithParam<kk_test_db::product> {};

// The tests above compare text with text; here the server parses the literal, which shows that the
// escaping fits the way that server reads strings.
TEST_P(sql_text_server, literals_read_back_as_their_text) {
    KK_REQUIRE_TEST_DB(GetParam());
    text_window w;
    w.serve(GetParam());
    // Each text strains one rule: a quote, a backslash, a backslash right before the closing
    // quote, both together, characters outside ASCII, and the LIKE signs, which must stay ordinary
    // characters in a plain literal.
    const char* const texts[] = {"It's", "a\\b", "\\", "\\'", "''", "a\\'; SELECT 1; --", "Grüße 東京", "%_"};
    for (const char* text : texts) {
        const QString value = QString::fromUtf8(text);
        // A result of 0 means the statement went through; the assertion stops here because the
        // result read below would otherwise be that of no valid statement.
        ASSERT_EQ(w.mt.sql_n->sql_dbo_zzzz1("SELECT " + w.mt.sql_char_s(value)), 0) << s(w.z->error_text);
        // A count of one value shows that the text did not break out of its literal into further
        // columns.
        ASSERT_EQ(w.z->count_s_i(w.mt.sql_n->s_result_n), 1) << text;
        EXPECT_EQ(s(w.z->at_s(w.mt.sql_n->s_result_n, 0)), text);
    }
}

// The values contain pieces of SQL. If one of them ended its literal early, the statement would
// fail or return something other than the expected text.
TEST_P(sql_text_server, hostile_item_values_read_back_as_text) {
    KK_REQUIRE_TEST_DB(GetParam());
    text_window w;
    w.serve(GetParam());
    struct hostile_case {
        const char* type1;
        const char* value;
        const char* mode;
        const char* read_back;
    };
    const hostile_case cases[] = {
        {"+", "1 OR 1=1", "", "1 OR 1=1"},
        {"-", "--5", "", "--5"},
        {"+", "1';SELECT 2;--", "", "1';SELECT 2;--"},
        {"E", "1' OR '1'='1", "", "1' O-R -'1 '=:'1"},
        {"X", "a\\'; SELECT 1; --", "", "a\\'; SELECT 1; --"},
        {"X", "a\\'", "I", "%a\\'%"},
        {"+", "12.50", "", "12.50"},
    };
    for (const hostile_case& c : cases) {
        kk_data_l item("ITEM", c.value, c.type1, w.z);
        const QString literal = w.mt.sql_data_s(&item, c.mode);
        ASSERT_EQ(w.mt.sql_n->sql_dbo_zzzz1("SELECT " + literal), 0) << s(literal) << " " << s(w.z->error_text);
        ASSERT_EQ(w.z->count_s_i(w.mt.sql_n->s_result_n), 1) << s(literal);
        EXPECT_EQ(s(w.z->at_s(w.mt.sql_n->s_result_n, 0)), c.read_back) << s(literal);
    }
}

TEST_P(sql_text_server, audit_columns_take_an_insert_stamped_by_the_server) {
    KK_REQUIRE_TEST_DB(GetParam());
    text_window w;
    w.serve(GetParam());
    // The quote in the person shows that the value passes through the insert on the server and not
    // just through the text comparison.
    w.z->person = "O'B";
    w.z->machine_code = "PC_01";
    w.z->job_code = "ABCD010101";
    kk_sql_l* sql = w.mt.sql_n;
    const QString table = sql->m_real_dbo_zzzzzz_s() + "_SQLTEXT_TABLE";
    // The result is ignored on purpose: the table exists only if an earlier run stopped before its
    // own DROP, and otherwise this statement fails.
    sql->sql_dbo_zzzz1("DROP TABLE " + table);
    // The generated definitions are placed in a complete CREATE TABLE, with K as an ordinary
    // column behind them that shows where the audit part ends.
    ASSERT_EQ(sql->sql_dbo_zzzz1("CREATE TABLE " + table + " (" + w.mt.z_create_s() + ",K CHAR(4) NOT NULL)"), 0)
        << s(w.z->error_text);
    EXPECT_EQ(sql->sql_dbo_zzzz1("INSERT INTO " + table + " (" + w.mt.z_insert_name_s() + ",K) VALUES (" +
                                 w.mt.z_insert_value_s() + ",'A')"),
              0)
        << s(w.z->error_text);
    // The select lists the groups in the order of the definition, so positions 0 to 3 are cancel
    // and change, 4 and 5 add, 6 and 7 the computer and job, and 8 is K.
    ASSERT_EQ(sql->sql_dbo_zzzz1("SELECT " + w.mt.z_z_s("CANCEL", "") + "," + w.mt.z_z_s("CHANGE", "") + "," +
                                 w.mt.z_z_s("ADD", "") + "," + w.mt.z_last_s("") + ",K FROM " + table),
              0)
        << s(w.z->error_text);
    const QStringList row = QVector<QString>(sql->s_result_n->v).toList();
    // Stops the test before the fixed positions below are read from a row that is too short.
    ASSERT_EQ(row.size(), 9);
    // Blank columns arrive empty: the entry cuts trailing blanks.
    EXPECT_EQ(s(row.mid(0, 4).join("|")), "|||");
    // The time comes from the clock of the server and cannot be predicted, so only its form of 17
    // digits is checked.
    EXPECT_TRUE(QRegularExpression("^\\d{17}$").match(row.at(4)).hasMatch()) << s(row.at(4));
    // K is CHAR(4) and PC_01 sits in CHAR(15); both are compared without padding, as the trailing
    // blanks are cut on reading.
    EXPECT_EQ(s(row.mid(5).join("|")), "O'B|PC_01|ABCD010101|A");
    // Checked here, unlike the DROP at the start, because the table must exist at this point.
    EXPECT_EQ(sql->sql_dbo_zzzz1("DROP TABLE " + table), 0) << s(w.z->error_text);
}

// Each server test runs once per product listed here, and the last argument turns the product into
// a readable part of the test name.
INSTANTIATE_TEST_SUITE_P(servers, sql_text_server,
                         ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return info.param == kk_test_db::postgresql ? std::string("postgresql")
                                                                         : std::string("mariadb");
                         });

}  // namespace
