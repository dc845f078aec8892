// The data-name evaluator: literals, the substring suffix, the property split, the
// prefixes, the plain lookup and the retry in the calling levels.
#include <gtest/gtest.h>

#include "kk_program_window.h"

namespace {

struct name_case {
    QString name;
    bool ok;
    QString value;
    QChar kind;
    QString error;  // the error text after the call
};

void expect_cases(kk_program_l* program, const std::vector<name_case>& cases, int sw = 0) {
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const kk_evaluation r = kk_evaluate(program, c.name, sw);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.error, c.error);
    }
}

QString not_found(QString name) { return "not found (data name) (" + name + ") "; }
QString no_property(QString property) { return "not found (property name) (" + property + ") "; }

const QChar blank(' ');

// One level with an item in every list the evaluator reads.
struct one_level : kk_program_window {
    one_level() {
        kk_program_l* p = top();
        p->current_alias_s = "X2";
        add(p->da_data_n, "NAME", "ABCDE", "X");
        add(p->da_data_n, "WIDE", QString::fromUtf8("\xF0\x9F\x98\x80") + "B");
        add(p->da_data_n, "TWIN", "in data", "D");
        add(p->da_set_n, "TWIN", "in set", "S");
        add(p->da_set_n, "S1", "set value", "9X");
        add(p->da_work_n, "LEN", " 2 ");
        add(p->da_work_n, "INF", "infinite");
        add(p->da_work_n, "NAN", "not a number");
        add(p->da_table_n, "&X2.CODE", "T2", "C");
        add(p->da_table_n, "&X1.CODE", "T1");
        add(z->fixed_settings, "TAX", "8", "-");
        add(z->fixed_settings, "ZZZZZZ_LINK_ACC_R_X", "ACCDB");
        add(z->fixed_settings, "ZZZZZZ_LINK_ACC_T_ZZZZ", "L2");
        add(z->common_data, "#FOUND", "common", "C");
        z->system_code = "TST";
    }
};

}  // namespace

TEST(evaluator_frame, literals_suffixes_prefixes_and_plain_names) {
    one_level w;
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const std::vector<name_case> cases = {
        // Literals.
        {"", true, "", blank, ""},
        {"''", true, "", blank, ""},
        {"'It''s'", true, "It's", blank, ""},
        {"''''", true, "'", blank, ""},
        // A quote alone inside would have ended the literal: the text is no literal.
        {"'<'+A+'>'", false, "", blank, "bad (lone quote in literal) ('<'+A+'>')"},
        {"'''", false, "", blank, "bad (lone quote in literal) (''')"},
        {"'a'b'", false, "", blank, "bad (lone quote in literal) ('a'b')"},
        {"'a'''", true, "a'", blank, ""},
        {"'a[1;1]@LENGTH'", true, "a[1;1]@LENGTH", blank, ""},
        {"'", false, "", blank, not_found("'")},
        {"12", true, "12", '-', ""},
        {"-3.5", true, "-3.5", '-', ""},
        {"1E3", true, "1E3", '-', ""},
        {"12[1;1]", false, "", blank, not_found("12[1;1]")},
        {"INF", true, "infinite", blank, ""},
        {"nan", true, "not a number", blank, ""},
        {"-INF", false, "", blank, not_found("-INF")},
        {"0X41", true, "A", blank, ""},
        {"0x41", true, "A", blank, ""},
        {"0X0041", true, "A", blank, ""},
        {"0X00E9", true, QString(QChar(0xE9)), blank, ""},
        {"0X4G", true, QString(QChar(4)), blank, ""},
        {"0XG", true, QString(QChar(0)), blank, ""},
        {"0X", false, "", blank, not_found("0X")},
        {"0X1234567", false, "", blank, not_found("0X1234567")},
        // Plain names: DATA before SET, names trimmed and upper-cased.
        {"NAME", true, "ABCDE", 'X', ""},
        {" name ", true, "ABCDE", 'X', ""},
        {"TWIN", true, "in data", 'D', ""},
        {"S1", true, "set value", '9', ""},
        // An exact system name: the value of DATA item 0, never looked up as a plain name.
        {"_START", true, "", blank, ""},
        {"ABSENT", false, "", blank, not_found("ABSENT")},
        {"absent", false, "", blank, not_found("absent")},
        // The substring suffix.
        {"NAME[2;3]", true, "BCD", 'X', ""},
        {"NAME[2]", true, "BCDE", 'X', ""},
        {"NAME[ 2 ; 3 ]ignored", true, "BCD", 'X', ""},
        {"NAME[1;LEN]", true, "AB", 'X', ""},
        {"NAME[9]", true, "", 'X', ""},
        {"NAME[0;1]", false, "", blank, "bad (position) (0) "},
        {"NAME[;1]", false, "", blank, "bad (position) () "},
        {"NAME[2;3", false, "", blank, "not found (']')"},
        {"NAME[2", false, "", blank, "not found (';]')"},
        {"NAME[2;-1]", false, "", blank, "not plus (-1=-1)"},
        {"NAME[X;1]", false, "", blank, not_found("X")},
        {"[1;1]", false, "", blank, not_found("[1;1]")},
        {"WIDE[1;1]", true, smile, blank, ""},
        {"WIDE[1;;1]", true, "", blank, ""},
        {"WIDE[1;;2]", true, smile, blank, ""},
        {"WIDE[2]", true, "B", blank, ""},
        // The escapes.
        {"_", true, " ", blank, ""},
        {"_$", true, "$", blank, ""},
        {"_#", true, "#", blank, ""},
        {"_$[1;1]", true, "$", blank, ""},
        // Settings, links, table items and common items.
        {"@TAX", true, "8", '-', ""},
        {"@tax[1;1]", true, "8", '-', ""},
        {"@ABSENT", false, "", blank, not_found("@ABSENT")},
        {"^ACC_X", true, "K_TST_ACCDB", blank, ""},
        {"^acc_x", true, "K_TST_ACCDB", blank, ""},
        {"^NONE", false, "", blank, not_found("^NONE")},
        {"&.CODE", true, "T2", 'C', ""},
        {"&X1.CODE", true, "T1", blank, ""},
        {"&ABSENT", false, "", blank, not_found("&ABSENT")},
        {"#FOUND", true, "common", 'C', ""},
        {"#ABSENT", true, "", blank, ""},
        {"!", false, "", blank, not_found("!")},
        {"#", false, "", blank, not_found("#")},
        // A caller's name in a level without callers is found, and empty.
        {"$NAME", true, "", blank, not_found("$NAME")},
        {"$_SQL_COUNT", true, "0", '+', ""},
        {"$_SQL_COLUMN", true, "0", '+', ""},
        {"$_SQL_VALUE_3", true, "", blank, ""},
        {"$_SQL_VALUE_0", true, "", blank, ""},
        // "_" names that no family takes end in the plain lookup; a call and a
        // condition reach their families.
        {"_NONE", false, "", blank, not_found("_NONE")},
        {"_X)", false, "", blank, not_found("_X)")},
        {"_F(1)", true, "F(1)", blank, ""},
        {"_VE&NAME", true, "X2.NAME='ABCDE'", 'X', ""},
        // The property split: the name is looked up first, then the property.
        {"NAME@LENGTH", true, "5", '+', ""},
        {"NAME@LENGTH[1;2]", true, "2", '+', ""},
        {"NAME[1;2]@LENGTH", true, "AB", 'X', ""},
        {"NAME@", false, "ABCDE", 'X', no_property("@")},
        {"_@LENGTH", true, "1", '+', ""},
        {"@TAX@LENGTH", true, "1", '+', ""},
        {"ABSENT@LENGTH", false, "", blank, not_found("ABSENT@LENGTH")},
        {"N@", false, "", blank, not_found("N@")},
    };
    expect_cases(w.top(), cases);
}

TEST(evaluator_frame, settings_depend_on_the_run_mode_and_the_error_option) {
    one_level w;
    kk_program_l* p = w.top();
    p->option_values[p->option_index_i[5]] = 1;  // ERROR
    expect_cases(p, {{"@ABSENT", true, "", blank, ""}, {"@TAX", true, "8", '-', ""}});

    // A program file has no settings, whatever the list holds.
    w.mt.run_mode = QChar('F');
    expect_cases(p, {{"@TAX", false, "", blank, "bad (data name file-job @..) (@TAX)"},
                     {"^ACC_X", false, "", blank, "bad (data name file-job @..) (^ACC_X)"}});
}

TEST(evaluator_frame, a_link_without_a_part_takes_the_environment_and_the_job_permission) {
    one_level w;
    w.z->environment = "TEST";
    expect_cases(w.top(),
                 {{"^ACC", true, "K_TST_L2", blank, ""}, {"^ACC_X", false, "", blank, not_found("^ACC_X")}});
    w.top()->permission_code_s = "SALE";
    w.add(w.z->fixed_settings, "ZZZZZZ_LINK_ACC_T_SALE", "L3");
    expect_cases(w.top(), {{"^ACC", true, "K_TST_L3", blank, ""}});
}

TEST(evaluator_frame, an_existence_test_refuses_an_absent_common_item) {
    one_level w;
    expect_cases(w.top(), {{"#ABSENT", false, "", blank, "not found (data name) (##ABSENT)"},
                           {"#FOUND", true, "common", 'C', ""},
                           {"NAME", true, "ABCDE", 'X', ""}},
                 1);
}

TEST(evaluator_frame, kept_values_are_refused_while_a_stop_section_runs) {
    one_level w;
    for (const char* kind : {"STOP_BEFORE", "STOP_AFTER"}) {
        w.top()->kind_s = kind;
        expect_cases(w.top(), {{"!K", false, "", blank, "bad (data name STOP.. !..) (!K)"}});
    }
    // Elsewhere a name without a kept row (here: no database at all) is empty.
    w.top()->kind_s = "DATA";
    expect_cases(w.top(), {{"!K", true, "", blank, "not ready (rdbms)"}});
}

TEST(evaluator_frame, every_evaluation_starts_from_an_empty_value_and_keeps_older_errors) {
    one_level w;
    kk_zz_l value;
    kk_zz_l kind;
    value.word_s = "left over";
    kind.char_c = QChar('Q');
    w.z->error_text = "older";
    EXPECT_TRUE(w.top()->get_data_b(&value, &kind, "_"));
    EXPECT_EQ(w.z->error_text, "older");
    value.word_s = "left over";
    kind.char_c = QChar('Q');
    EXPECT_FALSE(w.top()->get_data_b(&value, &kind, "ABSENT"));
    EXPECT_EQ(value.word_s, "");
    EXPECT_EQ(kind.char_c, blank);

    EXPECT_EQ(w.top()->get_data_s("NAME[2;2]"), "BC");
    EXPECT_EQ(w.top()->get_data_s("ABSENT"), "");
    EXPECT_EQ(w.z->error_text, not_found("ABSENT"));
}

TEST(evaluator_frame, a_value_that_names_itself_again_stops_with_a_message) {
    one_level w;
    kk_program_l* p = w.top();
    // The value comes from the form: each expansion would evaluate the same name again.
    w.add(p->da_data_n, "LOOP", "A?LOOP@EDIT_ERROR?");
    const QString stop = "over (data name nesting>100) (LOOP@EDIT_ERROR)";
    const kk_evaluation r = kk_evaluate(p, "LOOP@EDIT_ERROR", 0);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.value.startsWith("AAA")) << r.value.left(20).toStdString();
    EXPECT_TRUE(r.value.endsWith("A?LOOP@EDIT_ERROR?"));
    EXPECT_EQ(r.error, stop);
    // The count is given back: ordinary names evaluate afterwards.
    expect_cases(p, {{"NAME[2;3]", true, "BCD", 'X', ""}});
}

namespace {

// Three levels: the outermost (0), the middle one (1) whose form query returned two
// rows of two columns, and the top (2), on which the names are evaluated.
struct three_levels : kk_program_window {
    three_levels() : kk_program_window(3) {
        kk_program_l* outer = level(0);
        kk_program_l* middle = level(1);
        outer->program_kind_s = "INPUT";
        middle->program_kind_s = "INPUT";
        top()->program_kind_s = "INPUT";
        outer->current_alias_s = "X1";
        middle->current_alias_s = "X2";
        top()->current_alias_s = "X3";
        add(outer->da_data_n, "CODE", "outer", "O");
        add(outer->da_work_n, "ONLY_OUTER", "from outer", "W");
        add(outer->da_table_n, "&X1.CODE", "outer table");
        // DATA items 1 and 2 stand for the two columns of the query.
        add(middle->da_data_n, "A", "", "A");
        add(middle->da_data_n, "B", "", "B");
        add(middle->da_data_n, "CODE", "middle", "M");
        add(middle->da_table_n, "&X2.CODE", "middle table", "T");
        add(middle->da_data_n, "%X", "never");
        add(middle->da_data_n, "_XYZ", "never");
        for (const char* v : {"r1c1", "r1c2", "r2c1", "r2c2"})
            z->add_s(middle->s_rows_n, v);
        middle->row_count_i[0] = 2;
        middle->column_count_i[0] = 2;
    }
};

}  // namespace

TEST(evaluator_callers, a_name_the_level_lacks_is_taken_from_the_nearest_caller) {
    three_levels w;
    const std::vector<name_case> cases = {
        {"CODE", true, "middle", 'M', not_found("CODE")},
        {"code[1;3]", true, "mid", 'M', not_found("code[1;3]")},
        {"$CODE", true, "middle", 'M', ""},
        {"ONLY_OUTER", true, "from outer", 'W', not_found("ONLY_OUTER")},
        // Each caller reads "&." with its own alias.
        {"&.CODE", true, "middle table", 'T', not_found("&.CODE")},
        {"$&X1.CODE", true, "outer table", blank, ""},
        // These are never looked for in a caller.
        {"%X", false, "", blank, not_found("%X")},
        {"_XYZ", false, "", blank, not_found("_XYZ")},
        {"@ABSENT", false, "", blank, not_found("@ABSENT")},
        {"#X", true, "", blank, ""},
        {"'<'+A+'>'", false, "", blank, "bad (lone quote in literal) ('<'+A+'>')"},
        {"ABSENT", false, "", blank, not_found("ABSENT")},
        {"$ABSENT", false, "", blank, not_found("$ABSENT")},
        // The caller's form query.
        {"$_SQL_COUNT", true, "2", '+', ""},
        {"$_SQL_COLUMN", true, "2", '+', ""},
        {"$_SQL_VALUE_1", true, "r1c1", 'A', ""},
        {"$_SQL_VALUE_2", true, "r1c2", 'B', ""},
        {"$_SQL_VALUE_3", true, "r2c1", 'A', ""},
        {"$_SQL_VALUE_3[2;2]", true, "2c", 'A', ""},
        {"$_SQL_VALUE_9", true, "", 'B', ""},
        {"$_SQL_VALUE_0", false, "", blank, not_found("$_SQL_VALUE_0")},
        {"$_SQL_VALUE_-1", false, "", blank, not_found("$_SQL_VALUE_-1")},
        {"$_SQL_VALUE_X", false, "", blank, not_found("$_SQL_VALUE_X")},
        {"$_SQL_VALUE_", false, "", blank, not_found("$_SQL_VALUE_")},
    };
    expect_cases(w.top(), cases);
}

TEST(evaluator_callers, a_caller_that_is_no_input_program_does_not_answer_for_its_query) {
    three_levels w;
    w.level(1)->program_kind_s = "NOT";
    kk_program_l* outer = w.level(0);
    w.z->add_s(outer->s_rows_n, "outer value");
    outer->row_count_i[0] = 1;
    outer->column_count_i[0] = 3;
    // The outermost level has only _START and CODE: column 3 has no item, so no letter.
    expect_cases(w.top(), {{"$_SQL_COUNT", true, "1", '+', ""},
                           {"$_SQL_VALUE_1", true, "outer value", 'O', ""},
                           {"$_SQL_VALUE_2", true, "", blank, ""},
                           {"$CODE", true, "middle", 'M', ""}});

    // A query without columns gives values without a type letter.
    outer->column_count_i[0] = 0;
    expect_cases(w.top(), {{"$_SQL_VALUE_1", true, "outer value", blank, ""}});

    // No caller answers: the values of a level without callers.
    outer->program_kind_s = "NOT";
    expect_cases(w.top(), {{"$_SQL_COUNT", true, "0", '+', ""}, {"$_SQL_VALUE_1", true, "", blank, ""}});
}

TEST(evaluator_callers, a_lower_level_evaluates_with_its_own_callers_only) {
    three_levels w;
    // The middle level sees the outermost one as its caller, never the top.
    w.add(w.top()->da_data_n, "TOP_ONLY", "top");
    expect_cases(w.level(1), {{"CODE", true, "middle", 'M', ""},
                              {"ONLY_OUTER", true, "from outer", 'W', not_found("ONLY_OUTER")},
                              {"TOP_ONLY", false, "", blank, not_found("TOP_ONLY")}});
    // The outermost level has no caller.
    expect_cases(w.level(0), {{"$CODE", true, "", blank, not_found("$CODE")},
                              {"A", false, "", blank, not_found("A")}});
}
