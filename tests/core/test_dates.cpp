/*
 * Checks the context's date and time helpers: forcing a text into a real date or timestamp,
 * formatting a clock value, showing a stored date and going back one second. Stored dates are bare
 * digits, year first, eight for a day and seventeen down to the millisecond. Only the display test
 * also sets fields of the context, the order and the separator, which it does before each call.
 */
#include <gtest/gtest.h>

#include "kk_z_l.h"
#include "kk_test_print.h"

TEST(ValidDate, ClampsEachPartToTheCalendar) {
    kk_z_l z("MENU");
    struct Case {
        QString text;
        // 1 lifts years below 1753 to 1753 before the day is checked: 17520229 becomes 17530228,
        // as 1753 has no February 29. 0 lets years down to 1 stand.
        int mode;
        QString date;
    };
    // Anything but a digit counts as 0 in its place, and a missing or zero month or day becomes 1.
    // The month's first digit is held to 1 before the month is held to 12: 20 gives 10, 21 gives
    // 11, but 25 gives 15 and then 12.
    const Case cases[] = {
        {"20240230", 0, "20240229"},  // February 30 of a leap year
        {"20230229", 0, "20230228"},
        {"21000229", 0, "21000228"},  // divisible by 100
        {"20000229", 0, "20000229"},  // divisible by 400
        {"20000231", 0, "20000229"},
        {"20230299", 0, "20230228"},
        {"2024", 0, "20240101"},
        {"2024-1-5", 0, "20240105"},
        {"2024ab12", 0, "20240112"},
        {"", 0, "00010101"},
        {"00000000", 0, "00010101"},
        {"00000000", 1, "17530101"},
        {"16000615", 1, "17530615"},
        {"16000615", 0, "16000615"},
        {"17520229", 1, "17530228"},
        {"20241231", 1, "20241231"},
        {"20241301", 0, "20241201"},
        {"20241901", 0, "20241201"},
        {"20242501", 0, "20241201"},
        {"20242001", 0, "20241001"},
        {"20242101", 0, "20241101"},
        {"20240001", 0, "20240101"},
        {"20240100", 0, "20240101"},
        {"20240130", 0, "20240130"},
        {"20240145", 0, "20240131"},
        {"20240440", 0, "20240430"},
        {"20240431", 0, "20240430"},
        {"19990931", 0, "19990930"},
        {"20241199", 0, "20241130"},
        {"20241299", 0, "20241231"},
        {"20240115123456", 0, "20240115"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z.date_good_s(c.text, c.mode), c.date) << c.text.toStdString() << " " << c.mode;
}

TEST(ValidTimestamp, ClampsTimeAndKeepsTheLastMillisecondOut) {
    kk_z_l z("MENU");
    struct Case {
        QString text, timestamp;
    };
    // Digits are read by position: in "20241231 12:30" the hour is the blank and the 1, so 01, and
    // the minute is the 2 and the colon, so 20. Tens digits are held first, so 70 seconds become
    // 50. The date part has 1753 as its lowest year.
    const Case cases[] = {
        {"20241231235959999", "20241231235959998"},
        {"20241231245959999", "20241231235959998"},
        {"20241231235959998", "20241231235959998"},
        {"2024123129", "20241231230000000"},
        {"20241231396970123", "20241231235950123"},
        {"20241231", "20241231000000000"},
        {"20241231 12:30", "20241231012030000"},
        {"", "17530101000000000"},
        {"16000101120000000", "17530101120000000"},
        {"20240230120000000123", "20240229120000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(z.date_time_good_s(c.text), c.timestamp) << c.text.toStdString();
        EXPECT_EQ(z.date_time_good_s(c.text).length(), 17);
    }
}

TEST(ClockValue, FormatsByMode) {
    kk_z_l z("MENU");
    const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9, 12));
    EXPECT_EQ(z.date_time_s(t, 0), "20240305070809012");
    EXPECT_EQ(z.date_time_s(t, 1), "2024-03-05 07:08:09.012");
    EXPECT_EQ(z.date_time_s(t, 7), "2024-03-05 07:08:09.012");
}

TEST(DisplayDate, OrderAndSeparatorsByMode) {
    kk_z_l z("MENU");
    struct Case {
        QString text, order, separator;
        int mode;
        QString shown;
    };
    // Mode 0 keeps the order but drops the separators, also in the time. 1 uses both fields, 2
    // gives year first with hyphens whatever the fields say, and 3 and 9 keep the order with
    // hyphens. Fewer than eight characters come back as they are, and a half-given second is
    // dropped, as in 2024030512345.
    const Case cases[] = {
        {"1234567", "Y", "-", 1, "1234567"},
        {"", "Y", "-", 1, ""},
        {"20240305", "Y", "-", 1, "2024-03-05"},
        {"20240305", "M", "/", 1, "03/05/2024"},
        {"20240305", "D", ".", 1, "05.03.2024"},
        {"20240305", "M", "/", 2, "2024-03-05"},
        {"20240305", "D", "/", 3, "05-03-2024"},
        {"20240305", "M", "/", 0, "03052024"},
        {"202403051234", "Y", "-", 2, "2024-03-05 12:34"},
        {"2024030512345", "Y", "-", 1, "2024-03-05 12:34"},
        {"20240305123456", "Y", "-", 1, "2024-03-05 12:34:56"},
        {"20240305123456789", "Y", "-", 1, "2024-03-05 12:34:56.789"},
        {"20240305123456789", "D", "-", 0, "05032024123456789"},
        {"20240305123456789", "D", "/", 9, "05-03-2024 12:34:56.789"},
        {"20240305123456789XYZ", "Y", "-", 1, "2024-03-05 12:34:56.789"},
        {"abcdefgh", "Y", "-", 1, "abcd-ef-gh"},
        {"20240305123456", "M", ". ", 1, "03. 05. 2024 12:34:56"},
        {"20240305123456", "D", "", 1, "05032024 12:34:56"},
        {"20240305", "D", "/", 2, "2024-03-05"},
        {"20240305123456789", "Y", "/", 0, "20240305123456789"},
    };
    for (const Case& c : cases) {
        z.date_order = c.order;
        z.date_separator = c.separator;
        EXPECT_EQ(z.date_time_edit_s(c.text, c.mode), c.shown)
            << c.text.toStdString() << " " << c.order.toStdString() << " " << c.mode;
        // A loader appends the form to the statement it builds.
        QString appended = "VALUES('";
        z.date_time_edit_v(&appended, c.text, c.mode);
        EXPECT_EQ(appended, "VALUES('" + c.shown) << c.text.toStdString() << " appended";
    }
}

TEST(OneSecondBack, StepsThroughMinutesHoursAndMidnight) {
    kk_z_l z("MENU");
    struct Case {
        QString time, earlier;
    };
    // At midnight the time wraps to 235959. A text too short or with letters in it, as in the last
    // two cases, gives the same.
    const Case cases[] = {
        {"000000", "235959"}, {"120000", "115959"}, {"123000", "122959"},
        {"123045", "123044"}, {"123001", "123000"}, {"000100", "000059"},
        {"100059", "100058"}, {"0000", "235959"},   {"ab0000", "235959"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(z.before_one_sec_s(c.time), c.earlier) << c.time.toStdString();
}
