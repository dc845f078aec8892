// Markers in statement texts: values of the current program's data names, escaped
// inside quoted literals, failed markers kept as written with the first message.
#include <gtest/gtest.h>

#include "../program/kk_program_window.h"

namespace {

// One row gives both the text and the error state wanted after one expansion; out is filled in for
// failing rows as well, because a failed expansion still yields a text.
struct expand_case {
    QString text;
    bool ok;
    QString out;
    QString error;  // the error text afterwards; "(kept)" when it stays as it was
};

// E, N and F all hold an empty value and differ only in type, so they show how the type decides
// what an empty value becomes.
struct marker_window : kk_program_window {
    marker_window() {
        kk_program_l* p = top();
        add(p->da_data_n, "X", "O'Brien");
        add(p->da_data_n, "E", "");
        add(p->da_data_n, "N", "", "+");
        add(p->da_data_n, "F", "", "F");
        add(p->da_data_n, "B", "a\\b");
    }
};

TEST(marker_expansion, values_quotes_and_failures) {
    const QString kept = "(kept)";
    const QString missing = "not found (data name) (NOPE) ";
    // An empty value that would leave a quoted literal empty becomes one blank, as in A='?E?', but
    // adds nothing after other text, as in 'x?E?'. The "+" item gives 0 in both places. In "A=?X?
    // B=?" the first pair is replaced and the unpaired mark stays.
    const std::vector<expand_case> cases = {
        {"SELECT 1", true, "SELECT 1", kept},
        {"", true, "", kept},
        {"A='?X?'", true, "A='O''Brien'", kept},
        {"A=?X?", true, "A=O'Brien", kept},
        {"A='?E?'", true, "A=' '", kept},
        {"A=?E?", true, "A=", kept},
        {"A='x?E?'", true, "A='x'", kept},
        {"A='?N?'", true, "A='0'", kept},
        {"B=?N?", true, "B=0", kept},
        {"B=?F?", true, "B=", kept},
        // A doubled quote flips twice: the marker after it is still inside the literal.
        {"A='It''s ?X?'", true, "A='It''s O''Brien'", kept},
        {"A=?'It''s'?", true, "A=It's", kept},
        {"A='?'It''s'?'", true, "A='It''s'", kept},
        {"A=?X? AND B='?X?'", true, "A=O'Brien AND B='O''Brien'", kept},
        {"A=?X? B=?", false, "A=O'Brien B=?", "? not Even"},
        {"X=??", false, "X=??", "data name is space"},
        {"A=?NOPE? B=?X? C=?NOPE2?", false, "A=?NOPE? B=O'Brien C=?NOPE2?", missing},
        {"A=?NOPE? ?", false, "A=?NOPE? ?", missing},
    };
    marker_window w;
    for (const expand_case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Both start values are deliberately wrong: "before" reveals an error text touched on
        // success, and "stale" an output that was not overwritten.
        w.z->error_text = "before";
        kk_zz_l out;
        out.word_s = "stale";
        EXPECT_EQ(w.mt.edit_b(&out, c.text), c.ok);
        EXPECT_EQ(out.word_s, c.out);
        EXPECT_EQ(w.z->error_text, c.error == kept ? QString("before") : c.error);
        EXPECT_EQ(w.mt.edit_s(c.text), c.out);
    }
}

TEST(marker_expansion, inside_quotes_the_product_decides_about_backslashes) {
    marker_window w;
    // The kind is changed on the same window between calls, so it has to be looked up at each
    // expansion.
    w.z->db_kind = QChar('M');
    EXPECT_EQ(w.mt.edit_s("A='?B?'"), "A='a\\b'");
    w.z->db_kind = QChar('L');
    EXPECT_EQ(w.mt.edit_s("A='?B?'"), "A='a\\\\b'");
    EXPECT_EQ(w.mt.edit_s("A=?B?"), "A=a\\b");
}

TEST(marker_expansion, without_a_program_a_marker_cannot_be_valued) {
    kk_test_home home;
    kk_z_mt_l mt(nullptr, nullptr, home.z);
    kk_zz_l out;
    EXPECT_FALSE(mt.edit_b(&out, "A=?X?"));
    EXPECT_EQ(out.word_s, "A=?X?");
    EXPECT_EQ(home.z->error_text, "not found (data name) (X) ");
    EXPECT_TRUE(mt.edit_b(&out, "A=1"));
}

}  // namespace
