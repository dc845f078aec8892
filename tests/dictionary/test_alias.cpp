// Aliases of column references and of items, the search condition of a form item, bare
// column names and the first word of a declaration field.
#include <gtest/gtest.h>

#include "../sql/kk_engine_window.h"
#include "kk_data_l.h"
#include "kk_dictionary_window.h"
#include "kk_zz_l.h"

namespace {

// The last part of a reference is the column and the part before it the alias: A.B.CODE gives B.
// With exactly two parts, a three-character alias beginning with a capital S, E or T loses that
// letter, so SX1.CODE gives X1 while TABL.CODE keeps TABL. Blanks around the parts are dropped.
TEST(alias_text, references_name_their_alias_or_take_the_current_one) {
    struct reference_case {
        const char* reference;
        const char* alias;
        const char* qualified;
    };
    // An empty alias part, as in .CODE, counts as no alias. SAB has no point, so it is a column
    // name and keeps its S.
    const reference_case cases[] = {
        {"CODE", "X1", "X1.CODE"},
        {".CODE", "X1", "X1.CODE"},
        {"A.CODE", "A", "A.CODE"},
        {"A . CODE", "A", "A.CODE"},
        {"A.B.CODE", "B", "B.CODE"},
        {"DB.T.CODE", "T", "T.CODE"},
        {"SX1.CODE", "X1", "X1.CODE"},
        {"EX2.CODE", "X2", "X2.CODE"},
        {"TAB.CODE", "AB", "AB.CODE"},
        {" TAB .CODE", "AB", "AB.CODE"},
        {"TABL.CODE", "TABL", "TABL.CODE"},
        {"SAB", "X1", "X1.SAB"},
        // Three letters beginning S, E or T are read so only with exactly two parts.
        {"DB.SX1.CODE", "SX1", "SX1.CODE"},
        {"AX1.CODE", "AX1", "AX1.CODE"},
        {"sx1.CODE", "sx1", "sx1.CODE"},
        {"A.", "A", "A."},
        {"", "X1", "X1."},
    };
    // The cases that expect X1 rely on the alias the window starts with, so the loop has to run
    // before current_alias_s is changed below.
    kk_dictionary_window w;
    for (const reference_case& c : cases) {
        EXPECT_EQ(kk_std(w.mt.set_alias_s(c.reference)), c.alias) << "[" << c.reference << "]";
        EXPECT_EQ(kk_std(w.mt.set_alias_column_name_s(c.reference)), c.qualified) << "[" << c.reference << "]";
    }
    // The current alias is the running program's.
    w.program.current_alias_s = "A9";
    EXPECT_EQ(kk_std(w.mt.set_alias_column_name_s("CODE")), "A9.CODE");
    // An alias written in the reference wins over the current one, here A9.
    EXPECT_EQ(kk_std(w.mt.set_alias_column_name_s("SX1.CODE")), "X1.CODE");
    w.program.current_alias_s = "";
    EXPECT_EQ(kk_std(w.mt.set_alias_s("CODE")), "");
    // With an empty current alias the point is left out too: CODE, not .CODE.
    EXPECT_EQ(kk_std(w.mt.set_alias_column_name_s("CODE")), "CODE");
    // Without a program the initial alias stands in.
    w.mt.kk_program_n = nullptr;
    // The program's alias was emptied above, so X1 cannot come from it here.
    EXPECT_EQ(kk_std(w.mt.set_alias_column_name_s("CODE")), "X1.CODE");
}

// At most one mark is taken from each end, so &&X1 keeps an ampersand and X1.. keeps a point.
// Nothing is trimmed: in " &X1. " the outer characters are blanks, and the text comes back
// unchanged.
TEST(alias_text, bare_alias_loses_one_leading_ampersand_and_one_trailing_point) {
    struct bare_case {
        const char* text;
        const char* alias;
    };
    const bare_case cases[] = {
        {"&X1.", "X1"}, {"&&X1", "&X1"}, {"X1..", "X1."}, {"X1", "X1"}, {"&", ""},
        {".", ""},      {"", ""},        {" &X1. ", " &X1. "}, {"&.", ""},
    };
    kk_dictionary_window w;
    for (const bare_case& c : cases)
        EXPECT_EQ(kk_std(w.mt.alias_s(QString(c.text))), c.alias) << "[" << c.text << "]";
}

// The leading run of #, @, * and & is counted by kind, and the text after it, without its trailing
// points, is the alias. #@*&#X3 gives two hashes, one of each other mark and X3. When nothing is
// left, the alias comes from the item's name as in set_alias_s: && with B.CODE gives B.
TEST(alias_text, item_alias_counts_its_leading_marks) {
    struct item_case {
        const char* marks;
        const char* name;
        const char* alias;
        int hash, at, star, amp;
    };
    const item_case cases[] = {
        {"&*X2.", "CODE", "X2", 0, 0, 1, 1},
        {"&&", "CODE", "X1", 0, 0, 0, 2},
        {"&&", "B.CODE", "B", 0, 0, 0, 2},
        {"#@*&#X3", "CODE", "X3", 2, 1, 1, 1},
        {"X4.", "CODE", "X4", 0, 0, 0, 0},
        {"X4..", "CODE", "X4", 0, 0, 0, 0},
        {"&A.CUST_NO", "CUST_NO", "A", 0, 0, 0, 1},
        {"", "SX5.CODE", "X5", 0, 0, 0, 0},
        // The first other character ends the marks.
        {"&X#6", "CODE", "X#6", 0, 0, 0, 1},
        {" &X7", "CODE", " &X7", 0, 0, 0, 0},
        {"*.", "CODE", "X1", 0, 0, 1, 0},
    };
    kk_dictionary_window w;
    for (const item_case& c : cases) {
        kk_data_l item(c.name, w.z);
        item.alias_mark_s = c.marks;
        kk_zz_l hash, at, star, amp;
        // Starting from 9 shows that each counter is set, not added to: a mark that does not occur
        // must come back as 0.
        hash.position_i = at.position_i = star.position_i = amp.position_i = 9;
        EXPECT_EQ(kk_std(w.mt.alias_s(&hash, &at, &star, &amp, &item)), c.alias) << c.marks;
        EXPECT_EQ(hash.position_i, c.hash) << c.marks;
        EXPECT_EQ(at.position_i, c.at) << c.marks;
        EXPECT_EQ(star.position_i, c.star) << c.marks;
        EXPECT_EQ(amp.position_i, c.amp) << c.marks;
    }
    // The alias text is copied with the item.
    kk_data_l item("CODE", w.z);
    item.alias_mark_s = "&X2.";
    kk_data_l copy(&item);
    EXPECT_EQ(kk_std(copy.alias_mark_s), "&X2.");
    EXPECT_EQ(kk_std(kk_data_l(w.z).alias_mark_s), "");
}

// The left side is select_s when filled, otherwise the qualified name. The operator comes from
// mark3_s first, then K in mark1_c or O in mark2_c gives equality, and last the type decides: LIKE
// with a trailing % for X or an empty type, >= for +, -, F and E.
TEST(alias_text, search_condition_of_an_item_by_type_and_marks) {
    struct where_case {
        const char* name;
        const char* type1;
        const char* value;
        char mark1, mark2;
        const char* mark3;
        const char* select;
        const char* condition;
    };
    // Values become literals by type. Under + the value 10 stays bare, but 1 OR 1=1 is no number
    // and is quoted whole. For E, eight digits become 2024-03-05, while 2024 is quoted as it
    // stands. A quote inside a text is doubled. The ends-with mark E trims a plain column, but a
    // select_s expression is used untrimmed.
    const where_case cases[] = {
        {"NAME", "X", "AB", ' ', ' ', "", "", "X1.NAME LIKE 'AB%'"},
        {"NAME", "X", "AB", 'K', ' ', "", "", "X1.NAME='AB'"},
        {"NAME", "X", "AB", ' ', 'O', "", "", "X1.NAME='AB'"},
        {"NAME", "X", "AB", ' ', ' ', "I", "", "X1.NAME LIKE '%AB%'"},
        {"NAME", "X", "AB", ' ', ' ', "L", "", "X1.NAME LIKE 'AB%'"},
        {"NAME", "X", "AB", ' ', ' ', "E", "", "RTRIM(X1.NAME) LIKE '%AB'"},
        {"NAME", "X", "AB", ' ', ' ', "<>", "", "X1.NAME<>'AB'"},
        // A mark beats the key and output marks, a LIKE letter beats them all.
        {"NAME", "X", "AB", 'K', 'O', "<", "", "X1.NAME<'AB'"},
        {"NAME", "X", "AB", 'K', ' ', "I", "", "X1.NAME LIKE '%AB%'"},
        // The order marks compare nothing: the operator of type and key stays.
        {"NAME", "X", "AB", ' ', ' ', "A", "", "X1.NAME LIKE 'AB%'"},
        {"NAME", "X", "AB", ' ', ' ', "D", "", "X1.NAME LIKE 'AB%'"},
        {"NAME", "X", "AB", ' ', ' ', "C", "", "X1.NAME LIKE 'AB%'"},
        {"NAME", "X", "AB", 'K', ' ', "D", "", "X1.NAME='AB'"},
        {"QTY", "+", "10", ' ', ' ', "A", "", "X1.QTY>=10"},
        {"QTY", "+", "10", ' ', ' ', "", "", "X1.QTY>=10"},
        {"QTY", "-", "-3", ' ', ' ', "", "", "X1.QTY>=-3"},
        {"QTY", "F", "1.5", ' ', ' ', "", "", "X1.QTY>=1.5"},
        {"QTY", "+", "10", ' ', 'O', "", "", "X1.QTY=10"},
        {"QTY", "+", "10", ' ', ' ', "<>", "", "X1.QTY<>10"},
        {"QTY", "+", "10", ' ', ' ', "L", "", "X1.QTY LIKE '10%'"},
        {"QTY", "+", "1 OR 1=1", ' ', ' ', "", "", "X1.QTY>='1 OR 1=1'"},
        {"DAY", "E", "20240305", ' ', ' ', "", "", "X1.DAY>='2024-03-05'"},
        {"DAY", "E", "2024", ' ', ' ', "", "", "X1.DAY>='2024'"},
        {"NAME", "X", "O'B", ' ', ' ', "", "", "X1.NAME LIKE 'O''B%'"},
        {"B.NAME", "X", "AB", ' ', ' ', "", "", "B.NAME LIKE 'AB%'"},
        {"SX2.NAME", "X", "AB", 'K', ' ', "", "", "X2.NAME='AB'"},
        {"NAME", "", "AB", ' ', ' ', "", "", "X1.NAME LIKE 'AB%'"},
        {"CODE", "X", "AB", ' ', ' ', "E", "A.CODE||A.SUB", "A.CODE||A.SUB LIKE '%AB'"},
        {"CODE", "X", "AB", 'K', ' ', "", "UPPER(A.CODE)", "UPPER(A.CODE)='AB'"},
    };
    // The whole table must give the same text on both products; only the national literal after it
    // depends on the database kind.
    for (const char* product : {"P15", "M2019"}) {
        kk_dictionary_window w(product);
        for (const where_case& c : cases) {
            kk_data_l item(c.name, c.value, c.type1, w.z);
            item.type1_s = c.type1;
            item.mark1_c = QChar(c.mark1);
            item.mark2_c = QChar(c.mark2);
            item.mark3_s = c.mark3;
            item.select_s = c.select;
            EXPECT_EQ(kk_std(w.mt.set_where_s(&item)), c.condition)
                << product << " " << c.name << " [" << c.type1 << "] " << c.value << " mark3 [" << c.mark3 << "]";
        }
        // A national text item on SQL Server.
        kk_data_l national("NAME", "AB", "N", w.z);
        // Type N searches by prefix like X; only the N before the literal differs.
        EXPECT_EQ(kk_std(w.mt.set_where_s(&national)),
                  w.z->db_kind == QChar('M') ? "X1.NAME LIKE N'AB%'" : "X1.NAME LIKE 'AB%'");
    }
}

// Firebird has no RTRIM: a value that ends the column is sought after the standard trim,
// and the engine takes it.
TEST(alias_text, an_ends_with_search_on_firebird_trims_the_standard_way) {
    kk_dictionary_window w("D3");
    kk_data_l item("NAME", "AB", "X", w.z);
    item.mark3_s = "E";
    // Only text is built here; the same condition is then run on the engine below.
    const QString condition = w.mt.set_where_s(&item);
    EXPECT_EQ(kk_std(condition), "TRIM(TRAILING FROM X1.NAME) LIKE '%AB'");

    kk_engine_window engine(kk_engine::firebird);
    KK_REQUIRE_ENGINE(engine);
    // The cast pads xAB with five blanks to eight characters, so without the trim LIKE '%AB' would
    // match nothing and the count would be 0. The derived table is called X1 because the condition
    // names that alias.
    const QString padded = "(SELECT CAST('xAB' AS CHAR(8)) NAME FROM RDB$DATABASE) X1";
    EXPECT_EQ(engine.rows("SELECT COUNT(*) FROM " + padded + " WHERE " + condition), QStringList{"1"});
}

// Each element between commas loses its alias and its surrounding blanks, so B.Y with blanks
// around it gives Y.
TEST(alias_text, column_names_from_an_element_and_the_first_word) {
    kk_dictionary_window w;
    EXPECT_EQ(kk_std(w.mt.set_column_names_s("A.X, B.Y ,Z")), "X,Y,Z");
    EXPECT_EQ(kk_std(w.mt.set_column_names_s("A.X, B.Y ,Z", 3)), "");
    EXPECT_EQ(kk_std(w.mt.set_column_names_s("  ")), "");

    struct word_case {
        const char* text;
        const char* word;
    };
    // The text is cut at the first space only: a tab stays inside the word, and a leading space
    // leaves an empty word because nothing stands before it.
    const word_case words[] = {
        {"CODE CHAR", "CODE"}, {"CODE", "CODE"}, {" CODE", ""}, {"", ""}, {"A\tB C", "A\tB"}, {"AB  ", "AB"},
    };
    for (const word_case& c : words)
        EXPECT_EQ(kk_std(w.mt.space_cut_s(c.text)), c.word) << "[" << c.text << "]";
}

}  // namespace
