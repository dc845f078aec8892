// The field editor's finishing: the finishing checks, date order and completion, and
// the server's clock on the real PostgreSQL.
#include <QDateTime>
#include <gtest/gtest.h>

#include "../context/kk_system_window.h"
#include "kk_keyboard_window.h"

namespace {

// Types the text into a fresh field and finishes it with Enter when typing did not.
struct finished {
    // True only when the last key returned 0. The value beside it is read from the item, not from
    // the editor's text, so a refused finish shows what the item held before the edit.
    bool closed;
    QString value;
};

// open() comes first because it loads the item's value into the editor and starts the edit. The
// window stays with the caller, which can still read its message and its text after the finish.
finished finish(kk_keyboard_window& w, QString text) {
    w.open();
    int result = w.type(text);
    // 2 means the text was taken with the field still open, 1 that the field is full but waits for
    // Enter, 0 that the last character closed it, and -1 that a character was refused. Enter
    // follows only the first two: after 0 there is nothing left to finish, and after -1 it could
    // store the part that was accepted and hide the refusal. An empty text also gives 2, so an
    // untouched field is finished too.
    if (result == 2 || result == 1)
        result = w.key(Qt::Key_Enter);
    return {result == 0, w.item->value_s};
}

}  // namespace

TEST(keyboard_finishing, numbers_texts_and_floats_on_enter) {
    struct finish_case {
        const char* label;
        const char* type;
        // The last length depends on the type: for + and - it is the number of decimals, for S the
        // least number of characters. With 3 in an S field, "ab" is refused and "abc" is stored.
        int length0, length1, length2;
        const char* loaded;  // value before the edit
        const char* typed;
        bool closed;
        const char* stored;
    };
    const finish_case cases[] = {
        {"leading and trailing zeros go", "-", 10, 5, 2, "", "007.50", true, "7.5"},
        {"a point left alone goes", "-", 10, 5, 2, "", "10.0", true, "10"},
        {"minus zero is refused", "-", 10, 5, 2, "", "-0", false, ""},
        {"a minus alone is refused", "-", 10, 5, 2, "", "-", false, ""},
        {"minus zero with decimals is refused", "-", 10, 5, 2, "", "-00.0", false, ""},
        {"a negative number passes", "-", 10, 5, 2, "", "-3.5", true, "-3.5"},
        {"a loaded minus fails an unsigned field", "+", 10, 5, 0, "-5", "", false, "-5"},
        {"1e5 fits six cells", "F", 6, 6, 0, "", "1e5", true, "1e5"},
        {"1e5 does not fit five cells", "F", 5, 5, 0, "", "1e5", false, ""},
        {"a float that is no number", "F", 6, 6, 0, "", "1e", false, ""},
        {"a text below its minimum", "S", 5, 5, 3, "", "ab", false, ""},
        {"a text at its minimum", "S", 5, 5, 3, "", "abc", true, "ABC"},
        // Over a record's value as the server sends it: the old rest never joins in.
        {"a point typed over the old digits", "+", 9, 7, 2, "144.00", "12.75", true, "12.75"},
        {"a point typed before the old point", "+", 9, 7, 2, "12.5", "3.25", true, "3.25"},
        {"a digit typed over the old point", "+", 9, 7, 2, "144.00", "1234.5", true, "1234.5"},
        {"a number too long over an old one", "+", 9, 7, 2, "144.00", "123456", false, "144.00"},
    };
    for (const finish_case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_keyboard_window w(c.type, c.length0, c.length1, c.length2, QChar(' '), c.loaded);
        const finished f = finish(w, c.typed);
        EXPECT_EQ(f.closed, c.closed);
        EXPECT_EQ(f.value, QString(c.stored));
        // A refusal has to show its message and still leave the status code at 0, or the error
        // would carry over into whatever the program does next.
        if (!c.closed) {
            EXPECT_EQ(w.message(), QString("*(input)*"));
            EXPECT_EQ(w.mt.status_code, 0);
        }
    }
}

TEST(keyboard_finishing, a_field_waiting_for_enter_refuses_tab) {
    kk_keyboard_window w("S", 5, 5, 0);
    // With this mark only Enter may finish the field. Tab returns 1 and stores nothing, but the
    // typed text stays in the editor, so the Enter that follows stores "AB".
    w.item->mark2_c = QChar('/');
    w.open();
    ASSERT_EQ(w.type("ab"), 2);
    EXPECT_EQ(w.key(Qt::Key_Tab), 1);
    EXPECT_EQ(w.message(), QString("*(input)*"));
    EXPECT_EQ(w.item->value_s, QString());
    EXPECT_EQ(w.key(Qt::Key_Enter), 0);
    EXPECT_EQ(w.item->value_s, QString("AB"));
}

TEST(keyboard_finishing, dates_show_in_the_display_order_and_are_stored_as_dates) {
    struct order_case {
        const char* order;
        const char* shown;
    };
    const order_case cases[] = {{"D", "15032024"}, {"M", "03152024"}, {"Y", "20240315"}};
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.order);
        // Enter finishes through the checks and Escape leaves without them, yet both must turn the
        // shown order back. If Escape skipped that step, a D field would store "15032024" in place
        // of "20240315".
        for (int key : {int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
            kk_keyboard_window w("D", 8, 8, 0, QChar(' '), "20240315");
            w.z->date_order = c.order;
            w.open();
            EXPECT_EQ(w.buffer(), QString(c.shown));
            EXPECT_EQ(w.painted(), QString(c.shown));
            EXPECT_EQ(w.key(key), 0);
            EXPECT_EQ(w.item->value_s, QString("20240315"));
        }
    }
    // A timestamp keeps its time part behind the reordered date.
    kk_keyboard_window t("T", 17, 17, 0, QChar(' '), "20240315123456789");
    // The order must be set before open(), which puts the loaded value into display order. Only
    // the first eight digits are rearranged; the nine digits of the time stay where they are.
    t.z->date_order = "D";
    t.open();
    EXPECT_EQ(t.buffer(), QString("15032024123456789"));
    EXPECT_EQ(t.key(Qt::Key_Tab), 0);
    EXPECT_EQ(t.item->value_s, QString("20240315123456789"));
}

TEST(keyboard_finishing, dates_complete_from_the_clock) {
    struct completion_case {
        const char* order;
        const char* type;
        // length1 tells how much of a date is completed, 8 for the day alone and 17 down to the
        // milliseconds. A length2 of 1 makes an empty D field take the clock's date instead of
        // staying empty.
        int length1, length2;
        const char* typed;
        bool closed;
        const char* stored;
    };
    // The clock stands at 2024-03-15 10:20:30.456 for every row. In order D, "20" is a day and
    // gets month 03 and year 2024, while "2012" is day 20 of month 12; in order Y the same date is
    // typed "1220". "3102" fails because February has no day 31. A T field fills a missing time
    // with zeros, but an hour without minutes, as in "1503202412", is refused.
    const completion_case cases[] = {
        {"D", "D", 8, 0, "20", true, "20240320"},
        {"D", "D", 8, 0, "2012", true, "20241220"},
        {"Y", "D", 8, 0, "1220", true, "20241220"},
        {"D", "D", 8, 0, "01022023", true, "20230201"},
        {"D", "D", 8, 0, "3102", false, ""},
        {"D", "D", 8, 0, "311224", false, ""},
        {"D", "D", 8, 0, "1", false, ""},
        {"D", "D", 8, 0, "", true, ""},
        {"D", "D", 8, 1, "", true, "20240315"},
        {"D", "E", 8, 0, "", true, "20240315"},
        {"D", "E", 17, 0, "", true, "20240315102030456"},
        {"D", "T", 17, 0, "15", true, "20240315000000000"},
        {"Y", "T", 17, 0, "202403151230", true, "20240315123000000"},
        {"Y", "T", 17, 0, "20240315235959999", false, ""},
        {"Y", "T", 17, 0, "20240315245959000", false, ""},
        {"D", "T", 17, 0, "150320241230", true, "20240315123000000"},
        {"D", "T", 17, 0, "1503202412", false, ""},
    };
    for (const completion_case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.order + " " + c.typed);
        // An E field is 17 cells wide even where length1 is 8, so the width follows the type and
        // not length1.
        const int width = QString(c.type) == "D" ? 8 : 17;
        kk_keyboard_window w(c.type, width, c.length1, c.length2);
        w.z->date_order = c.order;
        w.z->clock_override = QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30, 456));
        const finished f = finish(w, c.typed);
        EXPECT_EQ(f.closed, c.closed);
        EXPECT_EQ(f.value, QString(c.stored));
        // A refused finish keeps the field open with its text (a refused last
        // character is not taken).
        if (!c.closed && QString(c.typed).length() < width) {
            EXPECT_EQ(w.buffer(), QString(c.typed));
        }
    }
}

TEST(keyboard_finishing, get_key_reads_the_completed_date_and_leaves_the_field) {
    kk_keyboard_window w("D", 8, 8, 0);
    w.z->date_order = "D";
    w.z->clock_override = QDateTime(QDate(2024, 3, 15), QTime(10, 20));
    w.open();
    ASSERT_EQ(w.type("20"), 2);
    // Reading the key completes the date only in the returned value: the editor still holds "20"
    // afterwards and the field stays open.
    EXPECT_EQ(w.k->get_key_s(), QString("20240320"));
    EXPECT_EQ(w.buffer(), QString("20"));
    // Blanks at the end are dropped from the value that is read, and a loaded value keeps its
    // lower case.
    kk_keyboard_window text("S", 5, 5, 0, QChar(' '), "ab  ");
    text.open();
    EXPECT_EQ(text.k->get_key_s(), QString("ab"));
}

TEST(keyboard_finishing_server, a_day_completes_to_the_servers_month) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    kk_system_window w(kk_test_db::product_text_s(kk_test_db::postgresql));
    ASSERT_EQ(w.run("SELECT 1"), 0) << w.z->error_text.toStdString();
    // A local clock far from the server's shows which one completed the date.
    w.z->clock_override = QDateTime(QDate(2001, 1, 1), QTime(0, 0));
    const QString today = w.sql->sql_date_s();
    ASSERT_EQ(today.length(), 8);
    // If the server's year were also 2001, the final comparison could not tell the server's clock
    // from the local one, so the test stops here.
    ASSERT_NE(today.left(4), QString("2001"));

    kk_data_l item("KB_DAY", "", "D", 0, 1, 8, 8, 0, w.z);
    w.z->date_order = "Y";
    kk_keyboard_l* k = w.program.keyboard_n;
    k->keyboard_v(&item, 0, 0, 0, "DATA");
    // In order Y two digits alone are the day. Day 01 exists in every month, so the result is
    // valid whenever the test runs: a server date of 20240315 gives 20240301.
    EXPECT_EQ(k->key_press_v(QChar('0')), 2);
    EXPECT_EQ(k->key_press_v(QChar('1')), 2);
    EXPECT_EQ(k->key_down_v(Qt::Key_Enter, false, false), 0);
    EXPECT_EQ(item.value_s, today.left(6) + "01");
}
