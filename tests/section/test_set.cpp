// SET in a section: the list grammar, item targets, the guard on DATA values and the
// item properties, each through a real run of the statement.
#include <gtest/gtest.h>

#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// A value or property of an item as text: "A", "F1@MARK2", "WN@LENGTH0".
QString field(kk_section_window& w, const QString& what) {
    const int at = what.indexOf('@');
    if (at < 0)
        return w.value(what);
    kk_program_l* p = w.top();
    if (!p->find_name_b(what.left(at)))
        return "(none)";
    kk_data_l* item = p->found_item_n;
    const QString property = what.mid(at);
    if (property == "@MARK2")
        return QString(item->mark2_c);
    if (property == "@MARK3")
        return item->mark3_s;
    if (property == "@MARK4")
        return item->mark4_s;
    if (property == "@TYPE1")
        return item->type1_s;
    if (property == "@TYPE2")
        return QString(item->type2_c);
    if (property == "@LENGTH0")
        return QString::number(item->length0);
    if (property == "@LENGTH2")
        return QString::number(item->length2);
    if (property == "@WHERE")
        return item->where_s;
    if (property == "@SELECT")
        return item->select_s;
    return "(unknown)";
}

struct set_case {
    const char* phase;         // the program's phase word
    const char* program_kind;  // the program's type word
    const char* text;
    int result;                // of the run: 0 or 1
    int status;                // window status: 5 a run-time failure, 9 a syntax error
    const char* message;       // nullptr: not looked at
    const char* what;          // a field looked at afterwards
    const char* expected;
};

}  // namespace

TEST(section_set, statements_give_state_values_and_message_in_the_table) {
    const set_case cases[] = {
        // Grammar.
        {"DATA", "", "SET{}", 1, 9, "'=' not found", "A", "ab"},
        {"DATA", "", "SET{A='1',B}", 1, 9, "'=' not found", "A", "1"},
        {"DATA", "", "SET{A='a,b'+'c'}", 0, 0, "", "A", "a,bc"},
        {"DATA", "", "SET{A+='z'}", 0, 0, "", "A", "abz"},
        {"DATA", "", "SET{A + = 'z'}", 0, 0, "", "A", "abz"},
        {"DATA", "", "SET{A+'z'}", 1, 9, nullptr, "A", "ab"},
        {"DATA", "", "SET{A='1',='2'}", 0, 0, "", "A", "2"},
        {"DATA", "", "SET{A='1',B=A+'x'}", 0, 0, "", "B", "1x"},  // a later part sees the earlier one
        {"DATA", "", "SET{A=}", 0, 0, "", "A", ""},
        {"DATA", "", "SET{A='a'+}", 0, 0, "", "A", "a"},
        {"DATA", "", "SET{#TOTAL+='1'}", 0, 0, "", "#TOTAL", "1"},
        // A '+' joins parts, also inside a substring's brackets, which leaves A[1 a name
        // without its end; the other operators stay in the position.
        {"DATA", "", "SET{B=A[1+1]}", 1, 9, "not found (';]')", "B", ""},
        {"DATA", "", "SET{B=A[3-1]}", 0, 0, "", "B", "b"},
        {"DATA", "", "SET{B=A[1*2;2/2]}", 0, 0, "", "B", "b"},
        {"DATA", "", "SET{ZZ='1'}", 1, 9, "not found (data name) \"ZZ\"", "A", "ab"},
        // A refused value fails the statement at its end; the list goes on.
        {"DATA", "", "SET{W2N='bad',B='1'}", 1, 5, "not numeric \"bad\"", "B", "1"},
        // The guard on DATA values.
        {"JUDGE", "INPUT", "SET{F1='x'}", 1, 9, "not set \"F1\"", "F1", ""},
        {"JUDGE", "INPUT", "SET{F1@WHERE='x'}", 0, 0, "", "F1@WHERE", "x"},
        {"JUDGE", "NOT", "SET{F1='x'}", 0, 0, "", "F1", "x"},
        {"STOP_AFTER", "INPUT", "SET{F1='x'}", 0, 0, "", "F1", "x"},
        // _DATA is the item whose section runs.
        {"DATA", "", "SET{_DATA='v'}", 0, 0, "", "F1", "v"},
        {"START", "", "SET{_DATA@MARK2='O'}", 0, 0, "", "F1@MARK2", "O"},
        {"START", "", "SET{_DATA='1'}", 1, 9, nullptr, "F1", ""},
        {"JUDGE", "", "SET{_DATA@MARK2='O'}", 1, 9, nullptr, "F1@MARK2", " "},
        // A setting name outside file mode.
        {"DATA", "", "SET{_SETUP='x'}", 1, 9, "(SET{_SETUP=...})error", "A", "ab"},
        // Properties.
        {"DATA", "", "SET{F1@mark3=' '}", 0, 0, "", "F1@MARK3", ""},
        {"DATA", "", "SET{F1@MARK3='<>'}", 0, 0, "", "F1@MARK3", "<>"},
        {"DATA", "", "SET{F1@MARK3='=<'}", 1, 9,
         "\"=<\" not in('',' ','=','<','>','<=','>=','<>') (SET{..@MARK3=..})", "F1@MARK3", ""},
        {"DATA", "", "SET{F1@MARK4='G'}", 0, 0, "", "F1@MARK4", "G"},
        {"DATA", "", "SET{F1@MARK4=' '}", 0, 0, "", "F1@MARK4", ""},
        {"DATA", "", "SET{F1@MARK4='g'}", 1, 9, "\"g\" not in('',' ','G') (SET{..@MARK4=..})", "F1@MARK4", ""},
        {"DATA", "", "SET{F1@MARK2='/'}", 0, 0, "", "F1@MARK2", "/"},
        {"DATA", "", "SET{F1@MARK2=''}", 0, 0, "", "F1@MARK2", " "},
        {"DATA", "", "SET{F1@MARK2='Q'}", 1, 9,
         "mark2='N' or \"Q\" not in('',' ','/','!','O') (SET{..@MARK2=..})", "F1@MARK2", " "},
        {"DATA", "", "SET{F1@TYPE1=''}", 0, 0, "", "F1@TYPE1", " "},
        {"DATA", "", "SET{F1@TYPE2='K'}", 0, 0, "", "F1@TYPE2", "K"},
        {"DATA", "", "SET{F1@TYPE2='Z'}", 1, 9, "not set (SET{..@TYPE2='Z')", "F1@TYPE2", " "},
        {"DATA", "", "SET{W2N@TYPE2='Z'}", 0, 0, "", "W2N@TYPE2", "Z"},
        {"DATA", "", "SET{W2N@TYPE2='C'}", 1, 9, "not set (SET{..@TYPE2='C')", "W2N@TYPE2", " "},
        {"DATA", "", "SET{WTOTAL@LENGTH0='12'}", 0, 0, "", "WTOTAL@LENGTH0", "12"},
        {"DATA", "", "SET{WTOTAL@LENGTH0=}", 0, 0, "", "WTOTAL@LENGTH0", "0"},
        {"DATA", "", "SET{F1@LENGTH0='12'}", 1, 9, "not use (W..@LENGTH0) (F1@LENGTH0)", "F1@LENGTH0", "0"},
        {"DATA", "", "SET{WTOTAL@LENGTH0='-3'}", 1, 9, "not plus \"-3\"", "WTOTAL@LENGTH0", "-3"},
        {"DATA", "", "SET{WTOTAL@LENGTH0='x'}", 1, 9, "not numeric \"x\"", "WTOTAL@LENGTH0", "0"},
        {"DATA", "", "SET{W2N@LENGTH2='3'}", 0, 0, "", "W2N@LENGTH2", "3"},
        {"DATA", "", "SET{F1@LENGTH2='3'}", 1, 9, "not use (type1!='+','-') (F1@LENGTH2)", "F1@LENGTH2", "0"},
        {"DATA", "", "SET{F1@COLOR='R'}", 0, 0, "", "A", "ab"},
        {"DATA", "", "SET{F1@Where='a=1'}", 0, 0, "", "F1@WHERE", "a=1"},
        {"DATA", "", "SET{F1@SELECT='S1'}", 0, 0, "", "F1@SELECT", "S1"},
        {"DATA", "", "SET{F1@SIZE='1'}", 1, 9, "bad (propaty) \"@SIZE\"", "A", "ab"},
    };
    for (const set_case& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + " " + c.program_kind + " " + c.text);
        kk_section_window w;
        w.top()->option_values[5] = 1;  // a run-time failure ends with status 5
        w.top()->kind_s = c.phase;
        w.top()->program_kind_s = c.program_kind;
        w.set("A", "ab");
        w.z->error_text = "";
        w.run(QString("SET{W2N=''}"));  // a numeric work item, made before the case
        EXPECT_EQ(w.run(c.text), c.result);
        EXPECT_EQ(w.mt.status_code, c.status);
        if (c.message) {
            EXPECT_EQ(s(w.z->error_text), c.message);
        }
        EXPECT_EQ(s(field(w, c.what)), c.expected);
    }
}

TEST(section_set, fixed_mark_is_refused_with_the_property_test_and_lines_are_traced) {
    kk_section_window w;
    w.item()->mark2_c = QChar('N');
    EXPECT_EQ(w.run("SET{F1@mark2='O'}"), 1);
    EXPECT_EQ(s(w.z->error_text), "mark2='N' or \"@mark2\" not in('') (SET{..@MARK2=..})");
    EXPECT_EQ(w.item()->mark2_c, QChar('N'));

    kk_section_window t;
    EXPECT_EQ(t.run("SET{A='1',%S1='3',F1@mark3='<'}"), 0) << s(t.z->error_text);
    const QString trace = t.trace();
    for (const char* line : {":A=\"1\"", ":%S1=\"3\"", ":F1@MARK3=\"<\""})
        EXPECT_TRUE(trace.contains(line)) << line << "\n" << s(trace);

    // A skipped SET sets nothing.
    kk_section_window k;
    k.set("A", "1");
    EXPECT_EQ(k.run("IF{A=2}SET{A='5'};NOP{}"), 0) << s(k.z->error_text);
    EXPECT_EQ(s(k.value("A")), "1");
}

TEST(section_set, list_form_skips_plain_names_and_ends_in_state_10) {
    kk_section_window w;
    kk_section_l* section = w.top()->section_n;
    struct list_case {
        const char* operand;
        int sw;
        const char* a;
        const char* message;  // nullptr: not looked at
    } const cases[] = {
        {"", 10, "ab", ""},
        {"A,B", 10, "ab", ""},
        {"A,B='x',A='y'", 10, "y", ""},
        {"A", 10, "ab", ""},
        {"A+'x'", 24, "ab", nullptr},
        // A single quote left open: in the target word, and in a value part.
        {"A='x',B'open", 24, "x", "not found ('+=,}')"},
        {"A='open", 24, "ab", "not found ('+,}')"},
    };
    for (const list_case& c : cases) {
        SCOPED_TRACE(c.operand);
        w.set("A", "ab");
        section->operand_s = c.operand;
        section->operand_cursor_i = 0;
        section->command_s = "INSERT";
        EXPECT_FALSE(section->set_set_b(false));
        EXPECT_EQ(section->sw, c.sw);
        if (c.sw == 10) {
            EXPECT_EQ(section->result_i, 0);
        }
        if (c.message) {
            EXPECT_EQ(s(w.z->error_text), c.message);
        }
        EXPECT_EQ(s(w.value("A")), c.a);
    }

    // _DATA with no running item or no current program: a message, not a crash.
    const auto no_data = [&](const char* how) {
        SCOPED_TRACE(how);
        section->operand_s = "_DATA@MARK2='O'";
        section->operand_cursor_i = 0;
        w.z->error_text = "";
        section->set_set_b(true);
        EXPECT_EQ(section->sw, 24);
        EXPECT_EQ(s(w.z->error_text), "not found (data name) \"_DATA\"");
    };
    kk_section_l::in_data_n = nullptr;
    no_data("no running item");
    kk_program_l* kept = w.mt.kk_program_n;
    kk_section_l::in_data_n = w.item();
    w.mt.kk_program_n = nullptr;
    no_data("no current program");
    w.mt.kk_program_n = kept;
    kk_section_l::in_data_n = nullptr;
    EXPECT_EQ(w.item()->mark2_c, QChar(' '));
}
