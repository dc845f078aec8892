// Name lookup in the level's lists and in the calling levels, and the phase test.
#include <gtest/gtest.h>

#include "kk_program_window.h"

// Compares the two searches over one list. find_name_b ignores case and reports in find_index_i
// and found_item_n; set_data_data_b wants the exact name and reports in the matched fields.
TEST(lookup_lists, a_list_search_folds_case_and_an_exact_match_does_not) {
    kk_program_window w;
    kk_program_l* p = w.top();
    da_l list;
    w.add(&list, "FIRST", "1");
    kk_data_l* code = w.add(&list, "code", "the code");
    // The name is kept in capitals although it was added in small letters, which is why the exact
    // search for "code" further down misses.
    ASSERT_EQ(code->name_s, "CODE");

    // find_index_i is both input and output: the search starts there and leaves the position of
    // the hit, or -1. It has to be set again before each search of a given list.
    p->find_index_i = 0;
    EXPECT_TRUE(p->find_name_b("code", &list));
    EXPECT_EQ(p->found_item_n, code);
    EXPECT_EQ(p->find_index_i, 1);
    // The search starts at find_index_i: past the item, nothing.
    p->find_index_i = 2;
    EXPECT_FALSE(p->find_name_b("CODE", &list));
    EXPECT_EQ(p->find_index_i, -1);
    EXPECT_EQ(p->found_item_n, nullptr);
    // A negative start counts as 0.
    p->find_index_i = -5;
    EXPECT_TRUE(p->find_name_b("FIRST", &list));
    EXPECT_EQ(p->find_index_i, 0);

    // A miss also resets the three matched fields, so no value of an earlier match can be taken
    // for the new one.
    EXPECT_FALSE(p->set_data_data_b("code", &list));
    EXPECT_EQ(p->matched_item_n, nullptr);
    EXPECT_EQ(p->matched_value_s, "");
    EXPECT_EQ(p->matched_kind_c, QChar(' '));
    EXPECT_TRUE(p->set_data_data_b("CODE", &list));
    EXPECT_EQ(p->matched_item_n, code);
    EXPECT_EQ(p->matched_value_s, "the code");
    // The two families of results leave each other alone.
    EXPECT_EQ(p->found_item_n, w.z->at_da(&list, 0));
    EXPECT_EQ(p->find_index_i, 0);

    // The kind letter is the first character of the type, a blank for none.
    const struct {
        const char* type;
        QChar kind;
    } letters[] = {{"", ' '}, {" ", ' '}, {"9X", '9'}, {"E", 'E'}};
    for (const auto& l : letters) {
        code->type1_s = l.type;
        // The kind is filled in by the search, so the changed type shows only after searching
        // again.
        ASSERT_TRUE(p->set_data_data_b("CODE", &list));
        EXPECT_EQ(p->matched_kind_c, l.kind) << l.type;
    }
    // A null list counts as a miss in both searches.
    EXPECT_FALSE(p->set_data_data_b("CODE", nullptr));
    p->find_index_i = 0;
    EXPECT_FALSE(p->find_name_b("CODE", nullptr));
    // The list belongs to the test and not to a level, so the test empties it itself.
    w.z->clear_da_v(&list);
}

// Searches a level by name alone, through DATA, SET, WORK and TABLE in this order. TWIN stands in
// the first two lists, and the one in DATA must win.
TEST(lookup_lists, the_level_search_goes_data_set_work_table_and_skips_start) {
    kk_program_window w;
    kk_program_l* p = w.top();
    kk_data_l* in_data = w.add(p->da_data_n, "TWIN", "data");
    w.add(p->da_set_n, "TWIN", "set");
    kk_data_l* in_work = w.add(p->da_work_n, "W", "work");
    kk_data_l* in_table = w.add(p->da_table_n, "&X1.T", "table");
    // TWIN is found at 1 because the data list already held an item before the test added its own.
    // A miss has gone through every list, so it leaves TABLE as the list name and -1 as the index.
    const struct {
        const char* name;
        bool found;
        kk_data_l* item;
        const char* list;
        int index;
    } cases[] = {
        {"twin", true, in_data, "DATA", 1},
        {"W", true, in_work, "WORK", 0},
        {"&x1.t", true, in_table, "TABLE", 0},
        {"_START", false, nullptr, "TABLE", -1},
        {"_DUMMY", true, w.z->at_da(p->da_set_n, 0), "SET", 0},
        {"NONE", false, nullptr, "TABLE", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This form does not start at the index left by the case before: after TWIN at 1, W is
        // still found at 0.
        EXPECT_EQ(p->find_name_b(c.name), c.found);
        EXPECT_EQ(p->found_item_n, c.item);
        EXPECT_EQ(p->find_list_s, c.list);
        EXPECT_EQ(p->find_index_i, c.index);
    }
}

// Level 0 is the outermost and the top is level 2, so the top asks the middle level first and then
// the outer one.
TEST(lookup_callers, callers_are_searched_nearest_first_each_with_its_own_alias) {
    kk_program_window w(3);
    kk_program_l* outer = w.level(0);
    kk_program_l* middle = w.level(1);
    kk_program_l* top = w.top();
    outer->current_alias_s = "A1";
    middle->current_alias_s = "A2";
    kk_data_l* outer_code = w.add(outer->da_set_n, "CODE", "outer", "O");
    kk_data_l* middle_code = w.add(middle->da_table_n, "CODE", "middle", "");
    // An empty type makes the expected kind a blank, unlike the O of the outer item with the same
    // name.
    middle_code->type1_s = "";
    kk_data_l* outer_alias = w.add(outer->da_table_n, "&A1.KEY", "outer key", "K");
    kk_data_l* middle_alias = w.add(middle->da_work_n, "&A2.KEY", "middle key", "M");
    // The top's own CODE must not be found, since the search begins at the caller.
    w.add(top->da_data_n, "CODE", "top");

    // In "&.KEY" each level puts in its own alias, so the middle level looks for &A2.KEY and finds
    // it. "&A1.KEY" names the alias itself, and only the outer level has it. The comparison is
    // exact, so "code" misses.
    const struct {
        const char* name;
        bool found;
        kk_data_l* item;
        const char* value;
        QChar kind;
    } cases[] = {
        {"CODE", true, middle_code, "middle", ' '},
        {"&.KEY", true, middle_alias, "middle key", 'M'},
        {"&A1.KEY", true, outer_alias, "outer key", 'K'},
        {"code", false, nullptr, "", ' '},
        {"", false, nullptr, "", ' '},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A leftover value proves that a miss clears the field instead of leaving it alone.
        top->matched_value_s = "stale";
        EXPECT_EQ(top->set_old_data_data_b(c.name), c.found);
        EXPECT_EQ(top->matched_item_n, c.item);
        EXPECT_EQ(top->matched_value_s, c.value);
        EXPECT_EQ(top->matched_kind_c, c.kind);
    }
    // Without the middle level's item the outermost one answers.
    w.z->clear_da_v(middle->da_table_n);
    EXPECT_TRUE(top->set_old_data_data_b("CODE"));
    EXPECT_EQ(top->matched_item_n, outer_code);
    // The outermost level has no caller, and a lower level never sees the top.
    outer->matched_value_s = "stale";
    EXPECT_FALSE(outer->set_old_data_data_b("CODE"));
    EXPECT_EQ(outer->matched_value_s, "");
    // caller_n counts from the nearest caller at 0, and an index outside the range gives null.
    EXPECT_EQ(middle->caller_count_i(), 1);
    EXPECT_EQ(middle->caller_n(0), outer);
    EXPECT_EQ(middle->caller_n(1), nullptr);
    EXPECT_EQ(middle->caller_n(-1), nullptr);
}

TEST(lookup_callers, a_level_off_the_stack_has_no_callers) {
    kk_program_window w(2);
    // Shares z and mt with the window but is not in its program list, so it has no place from
    // which callers could be counted, although level 0 holds a matching item.
    kk_program_l outside(w.z, &w.mt);
    w.add(w.level(0)->da_data_n, "CODE", "on the stack");
    EXPECT_EQ(outside.caller_count_i(), 0);
    EXPECT_FALSE(outside.set_old_data_data_b("CODE"));
    // Without a program list even a level that was on the stack has no callers.
    w.mt.program_list_n = nullptr;
    EXPECT_EQ(w.top()->caller_count_i(), 0);
}

// Both methods write the message and return false, so that a caller can pass their result straight
// on. The name appears as it was given, in its own case.
TEST(lookup_messages, the_two_not_found_messages_replace_the_error_text) {
    kk_program_window w;
    w.z->error_text = "before";
    EXPECT_FALSE(w.top()->set_data_err_b("Abc"));
    EXPECT_EQ(w.z->error_text, "not found (data name) (Abc) ");
    EXPECT_FALSE(w.top()->set_data_err2_b("@LENGTH"));
    EXPECT_EQ(w.z->error_text, "not found (property name) (@LENGTH) ");
}

// Four phases count as running. The comparison is exact, so "data" in small letters does not
// count, and neither does an empty phase.
TEST(lookup_phase, only_the_running_phases_count) {
    kk_program_window w;
    const struct {
        const char* kind;
        bool running;
    } cases[] = {{"DATA", true},   {"SET", true},         {"PASSWORD", true},   {"START", true},
                 {"JUDGE", false}, {"BEGIN", false},      {"SQL", false},       {"END", false},
                 {"COLOR", false}, {"STOP_BEFORE", false}, {"STOP_AFTER", false}, {"data", false},
                 {"", false}};
    for (const auto& c : cases) {
        w.top()->kind_s = c.kind;
        EXPECT_EQ(w.top()->now_kind_b(), c.running) << c.kind;
    }
}
