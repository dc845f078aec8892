// Display of items, the message and status lines, the server time, the COLOR section
// and the record offsets, read back from the paint list.
#include <gtest/gtest.h>

#include "kk_recording_driver.h"
#include "kk_runtime_window.h"
#include "kk_section_l.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"

namespace {

// Gives the paint entry itself, for tests that need its brush and not just the text that cell()
// returns.
kk_paint_l* painted(kk_runtime_window& w, int row, int column) { return w.top()->paint_list_n->find_n(row, column); }

}  // namespace

TEST(display_runtime_items, values_are_formatted_by_type_and_width) {
    // With width 10 and 2 decimals the point and decimals take the last three places, so whole
    // numbers end at place 7: 1,234 gets two blanks in front and a lone 0 gets six. A zero shows
    // only with type2 Z. 1,234,567 needs 9 places, so at width 8 the commas are dropped; 12345
    // cannot fit into 4 places even without them and becomes question marks. C drops the commas at
    // any width. The date uses the first eight digits, and text is cut at the width.
    const struct {
        const char* type;
        char type2;
        int width;
        int decimals;
        const char* value;
        const char* shown;
    } cases[] = {
        {"+", ' ', 10, 2, "1234.5", "  1,234.5"},
        {"+", ' ', 10, 2, "0", ""},
        {"+", ' ', 10, 2, "0.00", ""},
        {"+", 'Z', 10, 2, "0", "      0"},
        {"+", ' ', 4, 0, "12345", "????"},
        {"+", ' ', 8, 0, "1234567", " 1234567"},
        {"-", ' ', 8, 0, "-1234", "  -1,234"},
        {"+", 'C', 8, 0, "1234", "    1234"},
        {"D", ' ', 10, 0, "20241231235959123", "2024-12-31"},
        {"X", ' ', 3, 0, "abcdef", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        kk_runtime_window w;
        w.z->date_order = "Y";
        w.z->date_separator = "-";
        kk_data_l* item = w.add(w.top()->da_data_n, "N", c.value, c.type);
        item->type2_c = QChar(c.type2);
        item->length0 = c.width;
        item->length2 = c.decimals;
        item->line = 3;
        item->column = 5;
        w.top()->display_v(1, item, 2, 10);
        EXPECT_EQ(w.cell(5, 15).toStdString(), c.shown);
        // Mode 0 paints the raw value.
        w.top()->display_v(0, item, 2, 10);
        EXPECT_EQ(w.cell(5, 15), QString(c.value).left(c.width));
    }
}

TEST(display_runtime_items, an_item_marked_n_is_never_painted_and_lists_take_their_offsets) {
    kk_runtime_window w;
    kk_data_l* item = w.add(w.top()->da_data_n, "N", "x", "X");
    item->length0 = 1;
    item->line = 1;
    item->column = 1;
    item->mark2_c = QChar('N');
    for (int mode : {0, 1, 2})
        w.top()->display_v(mode, item, 0, 0);
    EXPECT_EQ(w.top()->paint_list_n->count_i(), 0);
    item->mark2_c = QChar(' ');
    // The record offsets move items shown as DATA but not those shown as SET, so the same item
    // lands at 1+10, 1+40 and at 1, 1.
    w.top()->record_y_i = 10;
    w.top()->record_x_i = 40;
    w.top()->display_v(1, item, "DATA");
    w.top()->display_v(1, item, "SET");
    EXPECT_EQ(w.cell(11, 41), "x");
    EXPECT_EQ(w.cell(1, 1), "x");
    // The record offsets follow the current record's row and column.
    kk_program_l* p = w.top();
    // Row 3 with records 2 lines high, starting from 6, gives 6 + 2*2 = 10; column 2 with width 40
    // gives 1*40 = 40.
    p->record_row_i = 3;
    p->record_column_i = 2;
    p->record_high_i = 2;
    p->record_line_i = 6;
    p->record_width_i = 40;
    p->set_line_column_v();
    EXPECT_EQ(p->record_y_i, 10);
    EXPECT_EQ(p->record_x_i, 40);
}

TEST(display_runtime_message, the_message_line_by_mode_and_status) {
    kk_runtime_window w;
    kk_program_l* p = w.top();
    kk_data_l* item = w.add(p->da_data_n, "N", "", "X");
    item->message_s = "Type a code";
    p->current_item_n = item;

    p->display_msg_v("Hello");
    EXPECT_EQ(w.cell(2, 4), "Hello");
    EXPECT_EQ(painted(w, 2, 4)->brush_n, w.z->Brush_n(QChar('L')));
    p->display_msg_v(0);
    EXPECT_EQ(w.cell(2, 4), "");
    p->display_msg_v(1);
    EXPECT_EQ(w.cell(2, 4), "Type a code");
    // With a status other than 0, mode 1 shows the error text in place of the item's message and
    // takes brush R instead of L.
    w.mt.status_code = 5;
    w.z->error_text = "it failed";
    p->display_msg_v(1);
    EXPECT_EQ(w.cell(2, 4), "it failed");
    EXPECT_EQ(painted(w, 2, 4)->brush_n, w.z->Brush_n(QChar('R')));
    // The login form keeps the line.
    p->kind_s = "PASSWORD";
    p->display_msg_v("not shown");
    EXPECT_EQ(w.cell(2, 4), "it failed");
}

TEST(display_runtime_message, the_status_line_tells_page_record_and_item) {
    kk_runtime_window w;
    kk_program_l* p = w.top();
    kk_data_l* item = w.add(p->da_data_n, "QTY", "", "+");
    item->length1 = 9;
    item->length2 = 2;
    item->type2_c = QChar('Z');
    item->check_s = "1:2";
    item->title_s = "Quantity";
    p->current_item_n = item;
    p->paging_s = "PAGE";
    p->page_no_i = 2;
    p->page_base_i = 1;
    p->page_count_i = 4;
    p->record_no_i = 12;
    p->record_count_i = 25;
    p->display_page_v();
    // The braces hold page, base and page count, then record and record count; next come length1,
    // length2, type and type2, then the check text, with the title last. The line is filled or cut
    // to 77 characters, so a shorter text also overwrites the end of a longer one.
    const QString expected = "{PAGE 2(1)/4 12/25}{9,2,+,Z}{1:2}Quantity";
    EXPECT_EQ(w.cell(3, 1), (expected + QString(80, QChar(' '))).left(77));
    p->paging_s.clear();
    item->length2 = 0;
    item->type2_c = QChar(' ');
    p->display_page_v();
    // A length2 of 0 leaves its place empty between two commas, while a blank type2 disappears
    // together with its comma, giving {9,,+}.
    EXPECT_TRUE(w.cell(3, 1).startsWith("{}{9,,+}{1:2}Quantity")) << w.cell(3, 1).toStdString();
}

TEST(display_runtime_message, the_server_time_stands_top_right) {
    kk_runtime_window w;
    kk_test_db::settings_v(w.z);
    w.mt.run_mode = QChar('J');
    w.mt.set_db_soft_v("P15");
    kk_recording_driver driver(w.z);
    // The first answer serves the SELECT 1 below and the second the clock read, so their order
    // must follow the calls.
    driver.exec_answers = {kk_recording_driver::rows({"T"}, {{"1"}}),
                           kk_recording_driver::rows({"T"}, {{"20261215123456789"}})};
    // A connection that has answered once reads the server's clock.
    ASSERT_EQ(w.mt.sql_n->sql_usr2("SELECT 1", "INP"), 0);
    w.top()->display_time_v();
    // The 17 digits are cut after the minutes. The 16 characters from column 62 end at column 77,
    // where the status line ends too.
    EXPECT_EQ(w.cell(1, 62), "2026-12-15 12:34");
    EXPECT_EQ(w.mt.display_time_s, "2026-12-15 12:34");
}

TEST(display_runtime_color, the_color_section_runs_in_its_phases_under_its_own_word) {
    const struct {
        const char* phase;
        bool runs;
    } cases[] = {{"DATA", true}, {"SQL", true}, {"START", true}, {"SET", false}, {"JUDGE", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        kk_runtime_window w;
        kk_program_l* p = w.top();
        p->kind_s = c.phase;
        w.z->trace_switch = "5";
        w.z->environment = "REAL";
        QString seen_kind, seen_switch;
        // The callback records what a running section sees and then changes the environment, so
        // the checks at the end prove that section_color() puts back the kind, the trace switch
        // and the environment.
        w.on_section = [&](QString) {
            seen_kind = p->kind_s;
            seen_switch = w.z->trace_switch;
            w.z->environment = "TEST";
        };
        w.results["COLOR"] = 5;
        EXPECT_EQ(p->section_color(), c.runs ? 5 : 0);
        EXPECT_EQ(w.sections.size(), c.runs ? 1 : 0);
        if (c.runs) {
            EXPECT_EQ(seen_kind, "COLOR");
            EXPECT_EQ(seen_switch, "0");
        }
        EXPECT_EQ(p->kind_s, c.phase);
        EXPECT_EQ(w.z->trace_switch, "5");
        EXPECT_EQ(w.z->environment, "REAL");
    }
}

TEST(display_runtime_color, the_color_section_runs_in_the_interpreter_as_no_item_section) {
    // The COLOR section may set values but not move between items: EXIT is refused with result 1
    // and leaves program_return at -1, while SET changes NAME and returns 0.
    const struct {
        const char* text;
        int result;
        const char* error;
        const char* name;  // the value of NAME afterwards
    } cases[] = {
        {"EXIT{+1}", 1, "not use (COLOR) \"EXIT{+1}\"", ""},
        {"SET{NAME='red'}", 0, "", "red"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        kk_runtime_window w;
        w.record_form("INPUT");
        kk_program_l* p = w.top();
        // Without a runner the level's interpreter executes the section text, so this test covers
        // the real commands.
        p->section_runner = nullptr;
        p->kind_s = "DATA";
        p->current_list_n = p->da_data_n;
        w.z->program_return = -1;
        w.section_text(p->section_color_i, c.text);
        EXPECT_EQ(p->section_color(), c.result);
        EXPECT_EQ(w.z->error_text, c.error);
        EXPECT_EQ(w.z->program_return, -1);
        EXPECT_EQ(w.name->value_s, c.name);
    }
}

TEST(display_runtime_sections, a_program_section_keeps_the_position_and_its_text_runs_in_the_interpreter) {
    kk_runtime_window w;
    kk_program_l* p = w.top();
    p->kind_s = "DATA";
    p->current_list_n = p->da_data_n;
    p->data_index_i = 2;
    // Imitates a section that stops partway: it sets a return code of -2 and a stop position.
    // section() must then restore kind, list and index, and keep 17 and BEGIN as the place to
    // resume.
    w.on_section = [&](QString) {
        w.z->program_return = -2;
        p->section_n->stop_position_i = 17;
    };
    w.z->program_cursor->position_i = 17;
    EXPECT_EQ(p->section("BEGIN", p->section_begin_i), 0);
    EXPECT_EQ(p->kind_s, "DATA");
    EXPECT_EQ(p->current_list_n, p->da_data_n);
    EXPECT_EQ(p->data_index_i, 2);
    EXPECT_EQ(p->resume_position_i, 17);
    EXPECT_EQ(p->resume_kind_s, "BEGIN");

    p->section_runner = nullptr;
    // Clears the -2 of the stopped section before the next run. END has no text yet, so it returns
    // 0; with X=1, which is no command, it returns 1 and names the text in the error.
    w.z->program_return = -1;
    EXPECT_EQ(p->section("END", p->section_end_i), 0);
    // Without a stand-in the level's interpreter runs the text.
    w.section_text(p->section_end_i, "X=1");
    EXPECT_EQ(p->section("END", p->section_end_i), 1);
    EXPECT_EQ(w.z->error_text, "command(X=1) error");
}
