// The compiler's source lines: comments, comment blocks, switch prefixes and their
// alternatives, statement lines, section headers, REPEAT blocks, named blocks and COPY,
// the choice of the PROGRAM= block by stack depth, and whether a text has a PROGRAM= line
// that starts it at all.
#include <gtest/gtest.h>

#include "kk_compile_window.h"
#include "kk_data_l.h"

namespace {

QString lf(QStringList lines) { return lines.join("\n") + (lines.isEmpty() ? "" : "\n"); }

}  // namespace

TEST(compile_lines, each_line_is_appended_to_the_open_section_or_skipped) {
    // Each case is one source line in a NOT program whose BEGIN section is open, and
    // what the BEGIN section holds after it.
    const struct {
        const char* label;
        QStringList lines;
        QString begin;
    } cases[] = {
        {"statement", {"=SET{A=1}"}, lf({"SET{A=1}"})},
        {"statement keeps its blanks", {"=  X  "}, lf({"  X"})},
        {"comment", {"   * a note", "*=X"}, ""},
        {"comment block", {"COMMENT_BEGIN", "=X", "COMMENT_END", "=Y"}, lf({"Y"})},
        {"COMMENT_END ends a COMMENT2 block", {"COMMENT2_BEGIN", "=X", "COMMENT_END", "=Y"}, lf({"Y"})},
        {"COMMENT2_END leaves a COMMENT block open", {"COMMENT_BEGIN", "COMMENT2_END", "=X"}, ""},
        {"language holds", {"JA+ =SET{A=1}"}, lf({"SET{A=1}"})},
        {"language fails", {"EN+ =SET{A=1}"}, ""},
        {"language is not", {"EN- =X"}, lf({"X"})},
        {"either of two", {"EN+|JA+ =X", "JA+|EN+ =Y", "EN+|DE+ =Z"}, lf({"X", "Y"})},
        {"both of two", {"JA+ EN+ =X", "JA+ U+ =Y"}, lf({"Y"})},
        {"platform and kind", {"U+ =A", "W+ =B", "P+ =C", "M- =D"}, lf({"A", "C", "D"})},
        {"program kind", {"NOT+ =A", "INPUT+ =B", "OUTPUT- =C"}, lf({"A", "C"})},
        {"environment", {"REAL+ =A", "TEST+ =B", "REAL- =C"}, lf({"A"})},
        {"menu kind", {"MENU_INPUT+ =A", "MENU_OUTPUT+ =B"}, lf({"A"})},
        {"switch missing counts as plus", {"%DEBUG+ =A", "%DEBUG- =B"}, lf({"A"})},
        {"switch set to minus", {"MINUS=%DEBUG", "%DEBUG+ =A", "%DEBUG- =B", "PLUS=%DEBUG", "%DEBUG+ =C"},
         lf({"B", "C"})},
        {"switch names in any case", {"MINUS=%debug", "%Debug- =A", "%DEBUG+ =B"}, lf({"A"})},
        {"switch then statement after blanks", {"%X+    =A"}, lf({"A"})},
        {"line outside a switch column", {"JAPAN=1"}, "(error)"},
        {"empty line", {""}, ""},
        {"blanks and tabs alone", {" \t ", "\t"}, ""},
        // Only blanks and tabs make a blank line: other control characters are a command.
        {"U+0001 alone", {QString(QChar(0x01))}, "(error)"},
        {"U+001F alone", {QString(QChar(0x1f))}, "(error)"},
        {"U+0001 between blanks", {" " + QString(QChar(0x01)) + "\t"}, "(error)"},
        {"control characters before a comment", {QString(QChar(0x01)) + QChar(0x1f) + " * a note"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kk_compile_window w;
        QStringList lines = {"PROGRAM=NOT", "FORM=@", "DATA=A{1}", "BEGIN"};
        lines << c.lines;
        w.load_lines(lines);
        const bool ok = w.fetch();
        if (c.begin == "(error)") {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(w.z->error_text.startsWith("bad (command) (")) << kk_q(w.z->error_text);
            continue;
        }
        ASSERT_TRUE(ok) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
        EXPECT_EQ(kk_q(w.section(0)->section2_s), kk_q(c.begin));
    }
}

TEST(compile_lines, section_headers_choose_the_item_of_the_statement_lines) {
    kk_compile_window w;
    w.load_lines({"PROGRAM=NOT", "START", "=S", "STOP_BEFORE", "=SB", "STOP_AFTER x", "=SA", "STOP_X", "=ST",
                  "BEGIN_END", "=BE", "BEGIN", "=B", "END", "=E", "COLOR", "=C", "SQL=SELECT 1", "=Q",
                  "DATA=A{1}", "=D", "FORM=@"});
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
    EXPECT_EQ(kk_q(w.data(0)->section2_s), kk_q(lf({"S"})));
    EXPECT_EQ(kk_q(w.section(1)->section2_s), kk_q(lf({"SB"})));
    EXPECT_EQ(kk_q(w.section(2)->section2_s), kk_q(lf({"SA", "ST"})));
    EXPECT_EQ(kk_q(w.section(0)->section2_s), kk_q(lf({"BE", "B"})));
    EXPECT_EQ(kk_q(w.section(3)->section2_s), kk_q(lf({"BE", "E"})));
    EXPECT_EQ(kk_q(w.section(5)->section2_s), kk_q(lf({"C"})));
    EXPECT_EQ(kk_q(w.section(4)->section2_s), kk_q(lf({"Q"})));
    EXPECT_EQ(kk_q(w.top()->sql_text_s), kk_q(lf({"SELECT 1"})));
    EXPECT_EQ(kk_q(w.data(1)->section2_s), kk_q(lf({"D"})));
}

TEST(compile_lines, repeat_blocks_read_their_lines_once_per_counter) {
    kk_compile_window w;
    ASSERT_TRUE(w.load("repeat.txt"));
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
    EXPECT_EQ(kk_q(w.section(0)->section2_s),
              kk_q(lf({"X1", "FIRST1", "X2", "X3", "R2", "R3", "R4", "R5", "Y", "P1.1.0", "P1.2.1", "P2.1.0", "P2.2.1",
                       "Q1.2", "Q2.3"})));
}

TEST(compile_lines, named_blocks_compile_where_they_stand_and_where_copy_includes_them) {
    kk_compile_window w;
    ASSERT_TRUE(w.load("name_copy.txt"));
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text) << " " << kk_q(w.z->error_location);
    EXPECT_EQ(kk_q(w.section(0)->section2_s), kk_q(lf({"O1", "I1", "O2", "MAIN", "I1", "O1", "I1", "O2"})));
    EXPECT_EQ(kk_q(QVector<QString>(w.top()->block_names_n->v).toList().join(",")), "INNER,OUTER");
    EXPECT_EQ(w.z->count_i_i(w.top()->include_ends_n), 0);
}

TEST(compile_lines, each_level_compiles_its_own_program_block) {
    kk_compile_window w;
    ASSERT_TRUE(w.load("two_blocks.txt"));
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
    kk_program_l* first = w.top();
    EXPECT_EQ(kk_q(first->program_kind_s), "NOT");
    EXPECT_EQ(kk_q(w.section(0)->section2_s), kk_q(lf({"*FIRST*"})));
    EXPECT_EQ(first->program_block_i, 1);
    EXPECT_EQ(kk_q(w.data(1)->name_s), "A");

    ASSERT_TRUE(w.fetch_next()) << kk_q(w.z->error_text);
    EXPECT_NE(w.top(), first);
    EXPECT_EQ(kk_q(w.top()->program_kind_s), "OUTPUT");
    EXPECT_EQ(kk_q(w.section(0)->section2_s), kk_q(lf({"*SECOND*"})));
    EXPECT_EQ(w.top()->program_block_i, 0);
    EXPECT_EQ(kk_q(w.data(1)->name_s), "B");
    EXPECT_EQ(w.z->program_return, -1);

    // A third level finds no block of its own and ends at once.
    ASSERT_TRUE(w.fetch_next());
    EXPECT_EQ(w.z->program_return, 2);
    EXPECT_EQ(w.mt.status_code, 0) << kk_q(w.z->error_text);
}

TEST(compile_lines, the_program_line_sets_codes_kind_and_clause_switches) {
    kk_compile_window w;
    w.z->menu_permission = "ABCD";
    w.z->menu_part = "XY";
    w.z->default_owner = "OUT";
    w.load_lines({"PROGRAM= output ", "FORM=@", "DATA=A{1}"});
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
    kk_program_l* p = w.top();
    EXPECT_EQ(kk_q(p->program_kind_s), "OUTPUT");
    EXPECT_EQ(kk_q(p->permission_code_s), "ABCD");
    EXPECT_EQ(kk_q(p->menu_permission_s), "ABCD");
    EXPECT_EQ(kk_q(p->part_code_s), "XY");
    EXPECT_EQ(kk_q(p->form_user_class_s), "OUT");
    EXPECT_EQ(p->program_index_i, 1);
    const struct {
        const char* name;
        const char* value;
    } switches[] = {{"Z_CANCEL_SELECT", "-"}, {"Z_CANCEL_WHERE", "+"}, {"ZZZZZZ_SQL_FROM", "+"},
                    {"ZZZZZZ_SQL_ORDER", "+"}};
    for (const auto& s : switches) {
        ASSERT_TRUE(w.mt.get_name_b(w.z->switches, s.name)) << s.name;
        EXPECT_EQ(kk_q(w.mt.found_data_n->value_s), s.value) << s.name;
    }

    kk_compile_window input;
    input.load_lines({"PROGRAM=", "FORM=@", "DATA=A{1}"});
    ASSERT_TRUE(input.fetch()) << kk_q(input.z->error_text);
    // The menu kind stands in for an empty kind; an INPUT form's record code takes input.
    EXPECT_EQ(kk_q(input.top()->program_kind_s), "INPUT");
    EXPECT_EQ(input.top()->program_index_i, 0);
    ASSERT_TRUE(input.mt.get_name_b(input.z->switches, "Z_CANCEL_WHERE"));
    EXPECT_EQ(kk_q(input.mt.found_data_n->value_s), "-");
}

TEST(compile_lines, permission_lines_set_the_level_and_its_kept_permission) {
    kk_compile_window w;
    w.z->menu_permission = "ZZZZ";
    w.z->menu_security = "A";
    w.z->person_permission = "ZZZZ";
    w.load_lines({"PROGRAM=NOT", "JOB_PART=AB", "PERMISSION=ABCD", "FORM=@", "DATA=A{1}"});
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
    EXPECT_EQ(kk_q(w.top()->part_code_s), "AB");
    EXPECT_EQ(kk_q(w.top()->permission_code_s), "ABCD");
    EXPECT_EQ(kk_q(w.top()->menu_permission_s), "ABCD");

    kk_compile_window refused;
    refused.z->menu_permission = "ABCD";
    refused.load_lines({"PROGRAM=NOT", "JOB_PERMISSION=WXYZ", "FORM=@"});
    EXPECT_FALSE(refused.fetch());
    EXPECT_EQ(kk_q(refused.z->error_text), "(JOB_PERMISSION=) _MENU_PERMISSION!='ZZZZ'");
}

TEST(compile_lines, lines_before_the_first_program_line_are_read_by_structure_only) {
    // A statement line before the PROGRAM= line belongs to no block and is skipped; so
    // are declarations, while NAME= and REPEAT= still work there.
    kk_compile_window w;
    w.load_lines({"=X", "DATA=OUTSIDE{1}", "NAME=PRE", "=P", "NAME=", "PROGRAM=NOT", "COPY=PRE", "FORM=@",
                  "DATA=A{1}"});
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
    EXPECT_EQ(kk_q(w.section(0)->section2_s), kk_q(lf({"P"})));
    EXPECT_EQ(w.z->count_da_i(w.top()->da_data_n), 2);
}

TEST(compile_lines, the_program_line_check_answers_whether_the_first_level_starts) {
    // The check of a text before it is stored (program_line_b) against the compiler
    // itself: a text the check refuses ends with "program is null"; one it takes does
    // not, unless a switch prefix before its PROGRAM= fails in this window, which only
    // the window knows.
    const QStringList rest = {"FORM=@", "DATA=A{1}"};
    const struct {
        const char* label;
        QStringList lines;
        bool starts;
        const char* error;  // of the compilation, "" when it passes
    } cases[] = {
        {"program line", {"PROGRAM=NOT"}, true, ""},
        {"in any case, with blanks", {"  program = not"}, true, ""},
        {"after a closed comment block", {"COMMENT_BEGIN", "PROGRAM=OUTPUT", "COMMENT_END", "PROGRAM=NOT"}, true, ""},
        {"COMMENT_END ends a COMMENT2 block", {"COMMENT2_BEGIN", "COMMENT_END", "PROGRAM=NOT"}, true, ""},
        {"after a held switch", {"JA+ PROGRAM=NOT"}, true, ""},
        {"after alternatives", {"EN+|JA+PROGRAM=NOT"}, true, ""},
        {"after a failing switch", {"EN+ PROGRAM=NOT"}, true, "program is null"},
        {"only in a comment block", {"COMMENT_BEGIN", "PROGRAM=NOT", "COMMENT_END"}, false, "program is null"},
        {"only in a comment block of any case",
         {"comment_begin", "PROGRAM=NOT", "comment_end"},
         false,
         "program is null"},
        {"only in a COMMENT2 block", {"COMMENT2_BEGIN", "PROGRAM=NOT", "COMMENT2_END"}, false, "program is null"},
        {"COMMENT2_END leaves a COMMENT block open",
         {"COMMENT_BEGIN", "COMMENT2_END", "PROGRAM=NOT"},
         false,
         "program is null"},
        {"a block never closed", {"COMMENT2_BEGIN", "PROGRAM=NOT"}, false, "program is null"},
        {"a word alone", {"hello"}, false, "program is null"},
        {"a comment", {"* PROGRAM=NOT"}, false, "program is null"},
        {"a statement line", {"=PROGRAM=NOT"}, false, "program is null"},
        {"another word", {"XPROGRAM=NOT", "PROGRAMS=NOT"}, false, "program is null"},
        {"a control character", {QString(QChar(0x01))}, false, "program is null"},
        {"control characters after a held switch",
         {"JA+" + QString(QChar(0x01)) + QChar(0x1f) + "PROGRAM=NOT"},
         true,
         ""},
        // The command word is read past every character of code 32 or less, as the
        // keyword test reads one: at the start of the line, after a held switch, and
        // after a last alternative that fails behind one that held.
        {"control characters before the word alone", {QString(QChar(0x01)) + QChar(0x1f) + "PROGRAM=NOT"}, true, ""},
        {"control characters after a failing last alternative",
         {"JA+|EN+" + QString(QChar(0x01)) + "PROGRAM=NOT"},
         true,
         ""},
        {"nothing", {}, false, "program is null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(kk_program_l::program_line_b(c.lines), c.starts);
        kk_compile_window w;
        w.load_lines(QStringList(c.lines) << rest);
        const bool ok = w.fetch();
        EXPECT_EQ(ok, !*c.error);
        EXPECT_EQ(kk_q(w.z->error_text), c.error);
    }
    // A source that the database holds may bring the program line.
    EXPECT_TRUE(kk_program_l::program_line_b({"COPY=@LIB"}));
    EXPECT_TRUE(kk_program_l::program_line_b({"JA+ copy = @LIB"}));
    EXPECT_FALSE(kk_program_l::program_line_b({"COPY=LIB"}));
    EXPECT_FALSE(kk_program_l::program_line_b({"COMMENT_BEGIN", "COPY=@LIB"}));
}
