/*
 * Checks the side of kk_z_l that talks to the user: trace and console output, message texts,
 * waiting, dialogs, clipboard and the message log. Each test builds its own home, so an answer
 * queue, a language list or a log name set in one does not reach the next. Dialogs are answered
 * from dialog_answers, which has to be filled before the call.
 */
#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QTimer>
#include <gtest/gtest.h>

#include "kk_test_home.h"
#include "kk_z_l.h"

namespace {

// Runs the action with the local code page set to the named one and returns what it
// printed on standard output.
template <typename F>
std::string printed_under(const char* code_page, F action) {
    // The locale codec belongs to the whole process, so the old one is kept here and put back
    // before returning; later tests would otherwise print under the wrong code page.
    QTextCodec* old = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName(code_page));
    testing::internal::CaptureStdout();
    action();
    const std::string out = testing::internal::GetCapturedStdout();
    QTextCodec::setCodecForLocale(old);
    return out;
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(ConsoleTrace, OnlyLevelsBelowThreeReachTheConsole) {
    struct Case {
        int level;
        std::string printed;
    };
    // Level 1 puts AA before the slash, while 0, 2 and negative levels print the slash alone. From
    // 3 on the console stays empty.
    const Case cases[] = {{1, "AA/mark(\n"}, {0, "/mark(\n"}, {-4, "/mark(\n"}, {2, "/mark(\n"}, {3, ""}, {12, ""}};
    kk_test_home home;
    for (const Case& c : cases)
        EXPECT_EQ(printed_under("UTF-8", [&] { home.z->t_v(c.level, "mark("); }), c.printed) << c.level;
}

// The text comes first in the local code page, then in brackets as UTF-8 if the two byte forms
// differ. Plain ASCII has the same bytes in both and is printed once. In the Shift-JIS row the
// brace is no punctuation but the last byte of the second character, 0x7B.
TEST(ConsoleWrite, UtfFormFollowsWhenTheLocalCodePageDiffers) {
    struct Case {
        const char* code_page;
        QString text;
        std::string printed;
    };
    const Case cases[] = {
        {"UTF-8", "plain ascii", "plain ascii\n"},
        {"ISO-8859-1", "plain ascii", "plain ascii\n"},
        {"UTF-8", QString::fromUtf8("café 日本"), "café 日本\n"},
        {"ISO-8859-1", QString::fromUtf8("café"), "caf\xe9(café)\n"},
        {"Shift-JIS", QString::fromUtf8("日本"), "\x93\xfa\x96{(日本)\n"},
    };
    kk_test_home home;
    for (const Case& c : cases)
        EXPECT_EQ(printed_under(c.code_page, [&] { home.z->console_write_v(c.text); }), c.printed)
            << c.code_page << " " << c.text.toStdString();
}

TEST(ConsoleLanguage, MessageKeysDropTheirFirstCharacter) {
    kk_test_home home;
    // Keys and values are paired by position, and the first match wins, so the second MSG_OK entry
    // is not reached. The star is removed for MSG_OK but stays for TITLE and for the small-letter
    // msg_x; the search also respects case.
    home.z->lang_keys->v = {"MSG_OK", "TITLE", "MSG_OK", "msg_x", "CP"};
    home.z->lang_values->v = {"*done", "*done", "second", "*lower", "MS Gothic,12"};
    struct Case {
        QString key;
        QString value;
    };
    const Case cases[] = {
        {"MSG_OK", "done"}, {"TITLE", "*done"}, {"msg_x", "*lower"},
        {"MISSING", ""},    {"title", ""},      {"CP", "MS Gothic,12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(home.z->lang_find_s(c.key), c.value) << c.key.toStdString();
}

TEST(ConsoleWait, SleepKeepsHandlingEvents) {
    kk_test_home home;
    // Even a wait of zero or less has to run the event loop once, or the timer below would not
    // fire before sleep_v returns.
    for (int milliseconds : {0, -5}) {
        bool handled = false;
        QTimer::singleShot(0, [&] { handled = true; });
        home.z->sleep_v(milliseconds);
        EXPECT_TRUE(handled) << milliseconds;
    }
}

TEST(ConsoleDialog, AnswersAreTakenFrontFirst) {
    kk_test_home home;
    home.z->dialog_answers = {true, false};
    EXPECT_TRUE(home.z->dialog_box_b("text", "title", 0));
    EXPECT_FALSE(home.z->dialog_box_yes_no_b("text", "title"));
    EXPECT_TRUE(home.z->dialog_answers.isEmpty());
}

TEST(ConsoleDialog, ErrorBoxRepeatsUntilYes) {
    kk_test_home home;
    home.z->dialog_answers = {false, false, true, false};
    home.z->dialog_box_error_v("failed", "error");
    // The box takes one answer for each showing and stops at the first true, the third here, so
    // exactly the last false is left over.
    EXPECT_EQ(home.z->dialog_answers, QVector<bool>{false}) << "shown other than three times";
}

TEST(ConsoleClipboard, TextRoundTrip) {
    kk_test_home home;
    const QString text = QString::fromUtf8("コピー\tcopy\n");
    home.z->set_clipboard_v(text);
    EXPECT_EQ(home.z->get_clipboard_s(), text);
}

TEST(ConsoleMessageLog, FirstNameStaysAndLevelZeroStartsAnew) {
    kk_test_home home;
    kk_z_l* z = home.z;
    ASSERT_TRUE(QDir().mkpath(home.path("K/SHARE/MESSAGE")));
    // A fixed clock makes the time stamps exact; the 6 milliseconds appear as .006.
    z->clock_override = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
    const QString log = home.path("K/SHARE/MESSAGE/run.log");
    struct Step {
        int level;
        const char* text;
        const char* name;
        QByteArray content;
    };
    // The steps build on each other and must run in this order. The first call fixes run.log, and
    // later names, even an empty one, are ignored. Level 0 empties the file before writing, the
    // others append, and level 9 marks its line with a question mark where the rest have a blank.
    const Step steps[] = {
        {5, "first", "run.log", "  2024-01-02 03:04:05.006 first\r\n"},
        {9, "second", "other.log", "  2024-01-02 03:04:05.006 first\r\n? 2024-01-02 03:04:05.006 second\r\n"},
        {0, "anew", "other.log", "  2024-01-02 03:04:05.006 anew\r\n"},
        {1, "next", "", "  2024-01-02 03:04:05.006 anew\r\n  2024-01-02 03:04:05.006 next\r\n"},
    };
    for (const Step& s : steps) {
        z->log_file_v(s.level, s.text, s.name);
        EXPECT_EQ(read_file(log), s.content) << s.text;
    }
    EXPECT_FALSE(QFile::exists(home.path("K/SHARE/MESSAGE/other.log")));
}

// The message folder is not created here, so the log cannot be opened. The call must neither make
// the folder's file nor replace an error text that the caller may still need.
TEST(ConsoleMessageLog, UnwritableLogPassesSilently) {
    kk_test_home home;
    home.z->error_text = "earlier";
    home.z->log_file_v(1, "text", "run.log");
    EXPECT_EQ(home.z->error_text, "earlier");
    EXPECT_FALSE(QFile::exists(home.path("K/SHARE/MESSAGE/run.log")));
}
