// The form query: the page arithmetic, the record marks, the painted page, OUTPUT rows
// and the failures, on the recording stand-in; the one-record SELECT per kind.
#include <gtest/gtest.h>

#include "kk_recording_driver.h"
#include "kk_runtime_window.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"

namespace {

using answer = kk_recording_driver::answer;

// Rows of CODE, NAME, Z_CANCEL: record n has code n; the listed records are cancelled.
answer item_rows(int count, QVector<int> cancelled = {}) {
    // Every value is text, the code included. A record that is not cancelled gets one blank in
    // Z_CANCEL, not an empty string or null. With count 0 the answer still names its three columns
    // but holds no rows.
    QVector<QVector<QVariant>> rows;
    for (int n = 1; n <= count; ++n)
        rows.append({QString::number(n), "name " + QString::number(n),
                     cancelled.contains(n) ? QString("20240101000000000") : QString(" ")});
    return kk_recording_driver::rows({"CODE", "NAME", "Z_CANCEL"}, rows);
}

// A form of the given program kind with a SELECT whose column order matches item_rows(). It opens
// no driver itself: a test that queries creates its recording driver on w.z and sets the answers
// before run_sql_b().
struct query_window : kk_runtime_window {
    explicit query_window(QString kind) {
        kk_test_db::settings_v(z);
        mt.run_mode = QChar('J');
        mt.set_db_soft_v("P15");
        record_form(kind);
        top()->sql_text_s = "SELECT CODE,NAME,Z_CANCEL\n\n\nFROM TST_RT_ITEM\n";
    }
    // Counts the recorded section runs whose name starts with SQL, so a test can tell how many
    // records had their section run.
    int sql_sections() const { return sections.filter(QRegExp("^SQL")).size(); }
};

}  // namespace

TEST(form_query_pages, rows_give_pages_room_and_the_scroll_range) {
    const struct {
        const char* kind;
        int rows;
        int max;
        int pages, room, last, step, maximum, sections;
    } cases[] = {
        {"OUTPUT", 0, 0, 0, 10, 0, 1, 0, 0},
        {"INPUT", 25, 0, 4, 40, 40, 10, 39, 10},
        {"INPUT", 20, 0, 3, 40, 40, 10, 29, 10},
        {"INPUT", 25, 1, 3, 30, 25, 10, 29, 10},
        {"OUTPUT", 3, 0, 1, 10, 3, 1, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.rows) + " max " + std::to_string(c.max));
        query_window w(c.kind);
        // In the INPUT cases MAX 1 takes away the extra page for new records: 25 rows give 3 pages
        // instead of 4, and the last reachable record is 25 instead of 40.
        w.option("MAX", c.max);
        kk_recording_driver driver(w.z);
        driver.exec_answers = {item_rows(c.rows)};
        ASSERT_TRUE(w.top()->run_sql_b()) << w.z->error_text.toStdString();
        kk_program_l* p = w.top();
        // Ten records fit on a page. INPUT without MAX rounds up and adds a page for new records:
        // 25 rows give 3 + 1 = 4, and 20 rows give 2 + 1 = 3.
        EXPECT_EQ(p->page_count_i, c.pages);
        // Room comes in whole pages and can exceed the page count: the expected values fit (rows /
        // 10 + 2) * 10 for INPUT without MAX, so 20 rows give 40, and (rows / 10 + 1) * 10
        // otherwise, so 3 rows give 10.
        EXPECT_EQ(p->record_room_i, c.room);
        EXPECT_EQ(p->record_last_i, c.last);
        EXPECT_EQ(p->y_page_i, c.step);
        // The scroll range counts from zero over whole pages: 4 pages give 4 * 10 - 1 = 39. With
        // one page or none it is 0 and the step falls back to 1.
        EXPECT_EQ(p->y_max_i, c.maximum);
        EXPECT_EQ(w.window.y_scroll_max_i(), c.maximum);
        EXPECT_EQ(w.window.y_scroll_large_i(), c.step);
        EXPECT_EQ(p->record_count_i, c.rows);
        EXPECT_EQ(p->paging_s, "PAGE");
        // The section runs once for each record shown on the first page, not for each row of the
        // answer: 25 rows give 10 runs, 3 rows give 3.
        EXPECT_EQ(w.sql_sections(), c.sections);
        // The empty lines of the SELECT are not sent.
        EXPECT_EQ(driver.lines("exec SELECT CODE"),
                  QStringList{"exec SELECT CODE,NAME,Z_CANCEL\nFROM TST_RT_ITEM\n"});
    }
}

TEST(form_query_pages, a_page_shows_values_marks_and_empty_slots) {
    query_window w("INPUT");
    kk_recording_driver driver(w.z);
    driver.exec_answers = {item_rows(7, {2})};
    ASSERT_TRUE(w.top()->run_sql_b());
    // Column one holds records 1-5 on lines 6-10, column two 6-10 forty columns on.
    EXPECT_EQ(w.cell(6, 14), "    1");
    EXPECT_EQ(w.cell(6, 20), "name 1");
    EXPECT_EQ(w.cell(7, 1), "Cancelled");
    EXPECT_EQ(w.cell(6, 1), "");
    EXPECT_EQ(w.cell(6, 12), " ");
    EXPECT_EQ(w.cell(7, 54), "    7");
    EXPECT_EQ(w.cell(8, 54), "");
    EXPECT_EQ(w.cell(8, 60), "");
    EXPECT_EQ(w.cell(8, 41), "");
    // Entry 0 belongs to no record. A record has -2, a cancelled one xx_1_index and an empty slot
    // -1. Asking for 12 entries where 11 are expected makes the comparison fail if marks were kept
    // beyond the page.
    const QVector<int> marks = w.top()->record_state_n->v.mid(0, 12);
    const int x = w.mt.xx_1_index;
    EXPECT_EQ(marks, (QVector<int>{0, -2, x, -2, -2, -2, -2, -2, -1, -1, -1}));
    // The DATA items end with the last painted slot, which is empty.
    EXPECT_EQ(w.name->value_s, "");
    EXPECT_EQ(w.top()->kind_s, "");
}

TEST(form_query_pages, a_jump_to_page_three_marks_every_record_number) {
    query_window w("INPUT");
    kk_recording_driver driver(w.z);
    driver.exec_answers = {item_rows(25, {23})};
    ASSERT_TRUE(w.top()->run_sql_b());
    EXPECT_EQ(w.top()->record_state_n->v.size(), 11);
    // Record 21 is the first of page 3, so page 2 is skipped and never painted. Its records must
    // still get marks, which is why the list grows from 11 entries to 31 and the loop below starts
    // at 11.
    w.top()->scroll_y_v(21, 1);
    kk_program_l* p = w.top();
    EXPECT_EQ(p->page_no_i, 3);
    EXPECT_EQ(p->page_base_i, 1);
    EXPECT_EQ(p->record_no_i, 21);
    EXPECT_EQ(p->record_state_n->v.size(), 31);
    for (int n = 11; n <= 30; ++n)
        EXPECT_EQ(p->record_state_n->v.at(n), n == 23 ? w.mt.xx_1_index : n <= 25 ? -2 : -1) << n;
    EXPECT_EQ(w.cell(8, 1), "Cancelled");
    EXPECT_EQ(w.cell(6, 14), "   21");
    EXPECT_EQ(w.cell(10, 14), "   25");
    EXPECT_EQ(w.cell(6, 54), "");
    // The scroll bar counts from zero: record 21 gives 20.
    EXPECT_EQ(w.window.y_scroll_value_i(), 20);
}

TEST(form_query_pages, output_rows_are_paged_without_a_query) {
    query_window w("OUTPUT");
    kk_recording_driver driver(w.z);
    // The values lie row after row in one flat list, so the row and column counts set below decide
    // how it is split: row 2, column 2 is item 3 + 2 = 5, "two".
    for (const char* v : {"1", "one", " ", "2", "two", " "})
        w.z->add_s(w.top()->s_rows_n, v);
    w.top()->output_rows_i = 2;
    w.top()->output_columns_i = 3;
    ASSERT_TRUE(w.top()->run_sql_b());
    // The window still has a SELECT text, but waiting OUTPUT rows take its place and nothing is
    // sent.
    EXPECT_EQ(driver.lines("exec "), QStringList());
    EXPECT_EQ(w.top()->record_count_i, 2);
    // Without a query no column is known as Z_CANCEL, so the blank in the third column is plain
    // data.
    EXPECT_EQ(w.top()->cancel_column_i, -1);
    EXPECT_EQ(w.cell(7, 20), "two");
    EXPECT_EQ(w.cell(1, 62), "(none)");
}

TEST(form_query_pages, the_operation_code_cell_stands_by_program_kind) {
    const struct {
        const char* kind;
        int zero;
        int column;  // where the one-cell box of the operation code stands, 0 none
    } cases[] = {
        {"INPUT", 0, 12},
        {"OUTPUT", 1, 1},
        {"OUTPUT", 0, 0},
        {"NOT", 1, 0},  // a single record calls no next level from a list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.zero));
        query_window w(c.kind);
        w.option("0", c.zero);
        ASSERT_TRUE(w.top()->form_data_b(0));
        // Both columns are checked in each case, so a box at the wrong place fails too; column 0
        // demands that neither has one.
        for (int column : {1, 12})
            EXPECT_EQ(w.cell(6, column) == " ", column == c.column) << column;
    }
}

TEST(form_query_failures, a_refused_query_ends_or_reports_by_option) {
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        query_window w("INPUT");
        w.option("ERROR_SQL", option);
        kk_recording_driver driver(w.z);
        driver.exec_answers = {kk_recording_driver::refusal("42P01", "no such table")};
        EXPECT_FALSE(w.top()->run_sql_b());
        // With the option at 0 a refused statement gives status 9; at 1 it gives status 5. Both
        // return false, and no SQL section runs.
        EXPECT_EQ(w.mt.status_code, option == 0 ? 9 : 5);
        EXPECT_EQ(w.z->error_location, "SQL=");
        EXPECT_EQ(w.cell(2, 4), QString(77, QChar(' ')).left(0) + "");
        EXPECT_EQ(w.sql_sections(), 0);
    }
    // A marker that does not expand queries nothing.
    query_window w("INPUT");
    kk_recording_driver driver(w.z);
    // The failure comes while the text is expanded, before the driver is asked, so it gives status
    // 5 although this window does not set ERROR_SQL.
    w.top()->sql_text_s = "SELECT ?NO_SUCH_NAME? FROM T";
    EXPECT_FALSE(w.top()->run_sql_b());
    EXPECT_EQ(w.mt.status_code, 5);
    EXPECT_EQ(driver.lines("exec SELECT"), QStringList());
}

TEST(form_query_pages, a_failing_sql_section_stops_the_page) {
    query_window w("INPUT");
    kk_recording_driver driver(w.z);
    driver.exec_answers = {item_rows(4)};
    // The section fails on the first of four records. The page stops there, so the code cell of
    // record 2 reads "(none)", not the empty text of a painted empty slot.
    w.results["SQL"] = 5;
    EXPECT_FALSE(w.top()->run_sql_b());
    EXPECT_EQ(w.sql_sections(), 1);
    EXPECT_EQ(w.cell(7, 14), "(none)");
}

TEST(form_query_pages, a_form_without_a_record_list_pages_by_one) {
    query_window w("OUTPUT");
    // These replace the layout made by record_form() and must be set before the query. A page then
    // holds one record: 3 rows give 3 pages, room for 3 + 1 = 4 and a scroll maximum of 3 - 1 = 2.
    w.top()->page_records_i = 0;
    w.top()->record_rows_i = 1;
    w.top()->record_columns_i = 1;
    kk_recording_driver driver(w.z);
    driver.exec_answers = {item_rows(3)};
    ASSERT_TRUE(w.top()->run_sql_b());
    EXPECT_EQ(w.top()->page_count_i, 3);
    EXPECT_EQ(w.top()->record_room_i, 4);
    EXPECT_EQ(w.top()->y_max_i, 2);
}

// The lock is either a table hint, which must stand directly after the table name, or a clause at
// the very end of the statement. The WHERE part is the same for every kind.
TEST(form_query_select, the_record_select_and_its_lock_per_kind) {
    const struct {
        char kind;
        const char* locked;
    } cases[] = {
        {'M', "SELECT Z_CANCEL,NAME FROM TST_RT_ITEM(UPDLOCK) WHERE S=2 AND CODE=7"},
        {'O', "SELECT Z_CANCEL,NAME FROM TST_RT_ITEM WHERE S=2 AND CODE=7 FOR UPDATE"},
        {'I', "SELECT Z_CANCEL,NAME FROM TST_RT_ITEM WHERE S=2 AND CODE=7 FOR UPDATE WITH RS"},
        {'P', "SELECT Z_CANCEL,NAME FROM TST_RT_ITEM WHERE S=2 AND CODE=7 FOR UPDATE"},
        {'L', "SELECT Z_CANCEL,NAME FROM TST_RT_ITEM WHERE S=2 AND CODE=7 FOR UPDATE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        kk_runtime_window w;
        w.use_kind(QChar(c.kind));
        w.record_form("INPUT");
        w.code->value_s = "7";
        kk_data_l* s = w.add(w.top()->da_set_n, "S", "2", "+");
        // The K mark goes with the SET item joining the WHERE condition, ahead of the form's own
        // key: S=2 AND CODE=7.
        s->mark1_c = QChar('K');
        // The second argument asks for the lock; with 0 all kinds must give the same plain SELECT.
        EXPECT_EQ(w.top()->get_sql_select_s("Z_CANCEL,NAME", 1).toStdString(), c.locked);
        EXPECT_EQ(w.top()->get_sql_select_s("Z_CANCEL", 0).toStdString(),
                  "SELECT Z_CANCEL FROM TST_RT_ITEM WHERE S=2 AND CODE=7");
    }
}
