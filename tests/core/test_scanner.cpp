/*
 * Checks the text scanners of kk_z_l on literal strings, from splitting at delimiters and matching
 * keywords to small lookups such as type letters and path checks. Positions travel in kk_zz_l
 * cursors: the caller sets position_i, and the scanner moves it and may leave a word in word_s or
 * a delimiter in char_c. The program-line forms take their line and cursors from the context
 * instead of from parameters. A failed delimiter search writes error_text, whereas the keyword
 * functions leave it alone, so many cases preset it to "earlier" to tell untouched from cleared.
 */
#include <gtest/gtest.h>

#include "kk_z_l.h"
#include "kk_zz_l.h"

namespace {

// GoogleTest messages are written to a standard stream, which does not accept a QString directly.
std::string s(const QString& text) {
    return text.toStdString();
}

}  // namespace

TEST(ParserCursor, StartsBlankAndZero) {
    kk_zz_l cursor;
    // A new cursor holds a blank here, not the NUL that a failed delimiter search leaves.
    EXPECT_EQ(cursor.char_c, QChar(' '));
    EXPECT_EQ(cursor.number1_i, 0);
    EXPECT_EQ(cursor.number2_i, 0);
    EXPECT_EQ(cursor.x_f, 0.0f);
    EXPECT_EQ(cursor.position_i, 0);
    EXPECT_TRUE(cursor.word_s.isEmpty());
}

// On success the word is trimmed and the cursor stands just past the delimiter: in the first case
// the semicolon at 5 to 9 is quoted, the one at 11 counts, and the position becomes 12. On failure
// the rest of the line comes back untrimmed, as " C D " shows, and the cursor stands at the end.
// An unclosed quote hides all delimiters after it. Mode 0 moves the cursor without touching the
// word.
TEST(WordScanner, StopsAtTheFirstDelimiterOutsideQuotes) {
    kk_z_l z("MENU");
    struct Case {
        QString line;
        int start;
        QString delimiters;
        int mode;
        bool result;
        QString word;  // "keep": the out cursor's word is left alone
        QChar found;
        int position;
    };
    const QChar nul(0);
    const Case cases[] = {
        {" A = 'x;y' ; B", 0, ";", 1, true, "A = 'x;y'", ';', 12},
        {"AB  C D ", 3, ";,", 1, false, " C D ", nul, 8},
        {"A 'x;y", 0, ";", 1, false, "A 'x;y", nul, 6},
        {"AB;", 3, ";", 1, false, "", nul, 3},
        {"AB'", 0, ";", 1, false, "AB'", nul, 3},
        {"a,b;c", 0, ";,", 1, true, "a", ',', 2},
        {"a,b;c", 2, ";,", 1, true, "b", ';', 4},
        {"'a;b';c", 0, ";", 1, true, "'a;b'", ';', 6},
        {"x := 1 ;", 0, ";", 0, true, "keep", ';', 8},
        {"x := 1", 0, ";", 0, false, "keep", nul, 6},
        {"", 0, ";", 1, false, "", nul, 0},
    };
    for (const Case& c : cases) {
        kk_zz_l out, cursor, found;
        // A preset word makes it visible that mode 0 writes nothing to the out cursor.
        out.word_s = "keep";
        cursor.position_i = c.start;
        z.error_text = "earlier";
        const bool result = z.word_b(&out, &cursor, &found, c.line, c.delimiters, c.mode);
        EXPECT_EQ(result, c.result) << s(c.line);
        EXPECT_EQ(out.word_s, c.word) << s(c.line);
        EXPECT_EQ(found.char_c, c.found) << s(c.line);
        EXPECT_EQ(cursor.position_i, c.position) << s(c.line);
        EXPECT_EQ(z.error_text, c.result ? "earlier" : "not found ('" + c.delimiters + "')") << s(c.line);
    }
}

TEST(WordScanner, ProgramLineFormsUseTheContextCursors) {
    kk_z_l z("MENU");
    // The colon at 10 is quoted, so the first word ends at the one at 14 and the cursor goes to
    // 15. The next call continues from there.
    z.program_line->word_s = "SET A = 'x:y' : IF B {";
    z.program_cursor->position_i = 3;
    kk_zz_l out;
    EXPECT_TRUE(z.prog_word_b(&out, ":;{"));
    EXPECT_EQ(out.word_s, "A = 'x:y'");
    EXPECT_EQ(z.program_delimiter->char_c, QChar(':'));
    EXPECT_EQ(z.program_cursor->position_i, 15);

    // Moves on like prog_word_b but delivers no word; the brace at 21 leaves the cursor at 22, the
    // end of the line.
    EXPECT_TRUE(z.prog_skip_b("{"));
    EXPECT_EQ(z.program_delimiter->char_c, QChar('{'));
    EXPECT_EQ(z.program_cursor->position_i, 22);

    // Nothing is left to search, so the delimiter found earlier is replaced by NUL.
    EXPECT_FALSE(z.prog_skip_b(";"));
    EXPECT_EQ(z.program_delimiter->char_c, QChar(0));
    EXPECT_EQ(z.error_text, "not found (';')");
}

// Leading blanks and control characters are skipped, then the keyword is compared without regard
// to case, accented letters included. A match puts the cursor just past the keyword, while a miss
// leaves it where it was, even if blanks were skipped. No word border is required: SQL matches at
// the start of SQLX. An empty keyword matches and still skips the blanks, from 1 to 3. The
// ideographic space is not skipped.
TEST(KeywordTest, SkipsControlsAndIgnoresCase) {
    kk_z_l z("MENU");
    struct Case {
        int start;
        QString word, line;
        bool result;
        int position;
    };
    const Case cases[] = {
        {0, "sql", "   SQL1{", true, 6},
        {0, "SQL", "SQLX", true, 3},
        {0, "SQL", "    ", false, 0},
        {2, "SQL", "", false, 2},
        {0, "SQL", "\t\r\nsql", true, 6},
        {0, "SQL", "SQ L", false, 0},
        {4, "B", "A = B", true, 5},
        {1, "", "   x", true, 3},
        {0, QString::fromUtf8("\xC3\xA9t\xC3\xA9"), QString::fromUtf8(" \xC3\x89T\xC3\x89!"), true, 4},
        {0, "IF", QString(QChar(0x3000)) + "IF", false, 0},
    };
    for (const Case& c : cases) {
        kk_zz_l cursor;
        cursor.position_i = c.start;
        z.error_text = "earlier";
        EXPECT_EQ(z.e_left_b(&cursor, c.word, c.line), c.result) << s(c.line);
        EXPECT_EQ(cursor.position_i, c.position) << s(c.line);
        EXPECT_EQ(z.error_text, "earlier");
        // The form without a cursor starts at the beginning of the line, so it is comparable only
        // for cases that start at 0.
        if (c.start == 0) {
            EXPECT_EQ(z.e_left_b(c.word, c.line), c.result) << s(c.line);
        }
    }
}

TEST(KeywordTest, ProgramLineForm) {
    kk_z_l z("MENU");
    z.program_line->word_s = "IF A  ELSE";
    // From 4 the two blanks are skipped and ELSE is matched at 6 to 9, giving 10. The failed test
    // for IF must not move the cursor, or the second test would start elsewhere.
    z.program_cursor->position_i = 4;
    EXPECT_FALSE(z.prog_left_b("IF"));
    EXPECT_EQ(z.program_cursor->position_i, 4);
    EXPECT_TRUE(z.prog_left_b("else"));
    EXPECT_EQ(z.program_cursor->position_i, 10);
}

// The result is the index of the first nonblank character after the keyword, not of the keyword
// itself. In the first case the FROM in quotes and the one in brackets are passed over, the one at
// 25 matches, and T at 31 is returned. A keyword with nothing after it counts as not found, and a
// miss leaves the cursor at the end of the line. The search respects case, a tab matches the blank
// in ORDER BY, and an unmatched closing bracket hides what follows.
TEST(KeywordSearch, SkipsQuotesAndBrackets) {
    kk_z_l z("MENU");
    struct Case {
        QString line;
        int start;
        QString word;
        int result, position;
    };
    const Case cases[] = {
        {"SELECT 'FROM' (A FROM B) FROM  T", 0, "FROM", 31, 31},
        {"SELECT A FROM", 0, "FROM", -1, 13},
        {"SELECT A FROM   ", 0, "FROM", -1, 16},
        {"SELECT A", 0, "FROM", -1, 8},
        {"SELECT A FROM T", 10, "FROM", -1, 15},
        {"X ORDER\tBY Y", 0, "ORDER BY", 11, 11},
        {"A from B", 0, "FROM", -1, 8},
        {"(A) B C", 0, "B", 6, 6},
        {"A) B C", 0, "B", -1, 6},
        {"'it''s' B C", 0, "B", 10, 10},
        {"'open B C", 0, "B", -1, 9},
    };
    for (const Case& c : cases) {
        kk_zz_l cursor;
        cursor.position_i = c.start;
        z.error_text = "earlier";
        EXPECT_EQ(z.find_string(&cursor, c.line, c.word), c.result) << s(c.line);
        EXPECT_EQ(cursor.position_i, c.position) << s(c.line);
        EXPECT_EQ(z.error_text, "earlier");
    }
}

// Unknown names get the same blank letter as the plain character types, so a blank does not prove
// that a name was recognised.
TEST(TypeLetters, LetterOfEachTypeName) {
    kk_z_l z("MENU");
    struct Case {
        QString name, letter;
    };
    const Case cases[] = {
        {"VARCHAR2", " "}, {"VARCHAR", " "},   {"CHAR", " "},     {"MVARCHAR", "/"},
        {"MCHAR", "/"},    {"NVARCHAR2", "/"}, {"NVARCHAR", "/"}, {"NCHAR", "/"},
        {"INT", "-"},      {"DECIMAL", "-"},   {"DOUBLE", "F"},   {"FLOAT", "F"},
        {"DATE", "E"},     {"TIMESTAMP", "E"}, {"DATETIME", "E"}, {"varchar", " "},
        {"CHAR(10)", " "}, {"", " "},          {"INTEGER", " "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z.type_s(c.name), c.letter) << s(c.name);
    // mismatch_text keeps the last list that failed. Lower-case varchar gets as far as the date
    // list, which shows that names are compared with case; INT stops at the list tried just before
    // its own.
    z.type_s("varchar");
    EXPECT_EQ(z.mismatch_text, "\"varchar\" not in('DATE','TIMESTAMP','DATETIME')");
    z.type_s("INT");
    EXPECT_EQ(z.mismatch_text,
              "\"INT\" not in('MVARCHAR','MCHAR','NVARCHAR2','NVARCHAR','NCHAR')");
}

// Two points are refused only when a slash or backslash follows them directly, so "..", "x/.." and
// "a..b" pass.
TEST(PathGuard, RefusesAStepUp) {
    kk_z_l z("MENU");
    struct Case {
        QString text;
        bool ok;
    };
    const Case cases[] = {
        {"a/../b", false}, {"..\\x", false}, {"./a", true}, {"a..b", true},
        {"..", true},      {"", true},       {"x/..", true}, {"../", false},
    };
    for (const Case& c : cases) {
        z.error_text = "earlier";
        EXPECT_EQ(z.dot_dot_check_b(c.text), c.ok) << s(c.text);
        EXPECT_EQ(z.error_text, c.ok ? "earlier" : "bad QChar (..\\ or ../)") << s(c.text);
    }
}

TEST(StatementHelpers, TextAfterTheLastPointAndCharacterTest) {
    kk_z_l z("MENU");
    struct Case {
        QString text, tail;
    };
    // Blanks around the result are trimmed. Without a point the whole text is returned, and a
    // point at the end gives an empty text.
    const Case cases[] = {
        {"data.file.csv", "csv"}, {"  name  ", "name"}, {"x. csv ", "csv"}, {"abc.", ""}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z.dot_string_s(c.text), c.tail) << s(c.text);
    EXPECT_TRUE(z.find_char_b('b', "abc"));
    EXPECT_FALSE(z.find_char_b('B', "abc"));
    EXPECT_FALSE(z.find_char_b('a', ""));
}
