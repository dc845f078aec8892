/*
 * Starts a second runtime from a running one and checks that the logged-in person reaches it
 * intact. process_i turns the settings, the start path and the person into an argument list, which
 * a recorder captures in place of the real executable. On the other side hand_off_b takes the
 * decoded values and accepts them only with a token that fits them, the computer, the system, the
 * setup text, the day and the time. Parent and child are separate homes here, so both must be
 * given the same machine, system and setup values before a token can match.
 */
#include <QDate>
#include <QFile>
#include <QTime>
#include <gtest/gtest.h>
#include <ostream>

#include "kk_data_l.h"
#include "kk_test_home.h"
#include "kk_test_recorder.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_test_print.h"

namespace {

// The date of every clock in these tests unless a case passes another one. It has to agree with
// the text "20240501" used as the parent's login day, because the day is part of what the token is
// checked against.
const QDate start_day(2024, 5, 1);

QDateTime at(int hour, int minute, int second, QDate day = start_day) {
    return QDateTime(day, QTime(hour, minute, second));
}

// A runtime that was started with a settings file and has a person logged in.
struct parent_home {
    parent_home() : mt(nullptr, nullptr, home.z), record(home.root()) {
        kk_z_l* z = home.z;
        z->exe_name = record.script;
        z->language = "JA";
        // One text with a blank in it. The child receives it as two arguments, "30/600" and
        // "SYS1.K".
        z->exe_option = "30/600 SYS1.K";
        z->machine_code = "PC1";
        z->system_code = "SYS1";
        z->setup_text = "setup";
        // The clock is frozen, so tokens can be repeated. The time 12:00:09 is the "120009" that
        // the tests hand to pass_menu_s; changing one means changing the other.
        z->clock_override = at(12, 0, 9);
    }
    // Sets what a login leaves behind. It is kept apart from the constructor because some tests
    // need a runtime with nobody logged in. The person and the name each contain a blank so that
    // the escaping of arguments is exercised.
    void log_in() {
        kk_z_l* z = home.z;
        z->person = "P 01";
        z->person_permission = "ABCD";
        z->person_name = QString::fromUtf8("山田 太郎");
        z->security = "A";
        // The day of the login enters the token, so it must be set before pass_menu_s or process_i
        // is called.
        mt.pass_day_s = "20240501";
    }
    kk_test_home home;
    kk_z_mt_l mt;
    // Stands in for the runtime's own executable.
    kk_test_recorder record;
};

}  // namespace

// The order is language, option parts, start path, mode, then the extras. With nobody logged in
// there are no person pairs and no token. An empty option text adds no empty argument, so the path
// moves up from position 3 to position 1.
TEST(ChildRuntime, WithNobodyLoggedInOnlyPositionsAndExtrasAreHandedOver) {
    struct Case {
        const char* name;
        const char* option;
        const char* extra;
        QStringList expected;
    };
    const Case cases[] = {
        {"no extras", "30/600 SYS1.K", "", {"JA", "30/600", "SYS1.K", "ZZZZ010111", "REAL"}},
        {"program-file mode has no option text", "", "",
         {"JA", "ZZZZ010111", "REAL"}},
        {"extras split as a command line", "30/600 SYS1.K",
         "ZZZZZZ_ARG_SLEEP=10 ZZZZZZ_ARG_RETRY=2 ",
         {"JA", "30/600", "SYS1.K", "ZZZZ010111", "REAL", "ZZZZZZ_ARG_SLEEP=10",
          "ZZZZZZ_ARG_RETRY=2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent_home t;
        ASSERT_TRUE(t.record.created);
        t.home.z->exe_option = c.option;
        ASSERT_EQ(t.mt.process_i("ZZZZ010111", c.extra, "REAL"), 0) << t.home.z->error_text.toStdString();
        EXPECT_EQ(t.record.arguments(), c.expected);
    }
}

TEST(ChildRuntime, LoggedInPersonIsHandedOverAsEscapedPairsWithTheToken) {
    parent_home t;
    ASSERT_TRUE(t.record.created);
    t.log_in();
    const QString path = "ZZZZ010101";
    // This token is not given to process_i. The expected list below matches only if process_i
    // arrives at the same one from the frozen clock and the person's values.
    const QString token = t.mt.pass_menu_s("A", "120009");
    ASSERT_EQ(token.size(), 15);

    ASSERT_EQ(t.mt.process_i(path,
                             "ZZZZZZ_ARG_BEGIN_ENTER=BEGIN_ENTER ZZZZZZ_ARG_JOB=ZZZZ010203 ",
                             "REAL"),
              0);
    // The positions matter, as the child side below picks its values by index: 3 is the start path
    // and 5 to 9 are person, permission, name, security mark and token. The blank in "P 01"
    // travels as "#S", and the token is escaped together with the path appended to it.
    const QStringList expected = {
        "JA",
        "30/600",
        "SYS1.K",
        path,
        "REAL",
        "ZZZZZZ_ARG_PERSON=P#S01",
        "ZZZZZZ_ARG_PERMISSION=ABCD",
        QString::fromUtf8("ZZZZZZ_ARG_PERSON_NAME=山田#S太郎"),
        "ZZZZZZ_ARG_SECURITY=A",
        "ZZZZZZ_ARG_PASS=" + t.home.z->arg_set_s(token + path),
        "ZZZZZZ_ARG_BEGIN_ENTER=BEGIN_ENTER",
        "ZZZZZZ_ARG_JOB=ZZZZ010203",
    };
    const QStringList received = t.record.arguments();
    EXPECT_EQ(received, expected);
    // Stops the test on a short list, since the at() calls below would otherwise go out of range.
    ASSERT_EQ(received.size(), expected.size());

    // The child, started nine seconds later, decodes the pairs and accepts them.
    kk_test_home child_home;
    // The child gets the parent's computer, system and setup text but no person: that has to come
    // from the arguments alone.
    kk_z_l* child = child_home.z;
    child->machine_code = "PC1";
    child->system_code = "SYS1";
    child->setup_text = "setup";
    child->clock_override = at(12, 0, 18);
    kk_z_mt_l child_mt(nullptr, nullptr, child);
    // A token may itself hold '=': the value is everything after the first one.
    auto value = [&](int i) {
        const QString& pair = received.at(i);
        return child->arg_get_s(pair.mid(pair.indexOf(QChar('=')) + 1));
    };
    // The path goes in twice, once inside the token text and once as the plain argument, so a
    // token made for one start path does not open another.
    EXPECT_TRUE(child_mt.hand_off_b(value(5), value(6), value(7), value(8), value(9), received.at(3)));
    EXPECT_EQ(child->person, "P 01");
    EXPECT_EQ(child->person_name, QString::fromUtf8("山田 太郎"));
    EXPECT_EQ(child->security, "A");
}

// Each row puts a ".." step with a slash or a backslash into one place only: the executable's own
// path, a person value, the start path or an extra pair. All give result 5 and the same message.
// The person has to be logged in, or the name would not be among the arguments.
TEST(ChildRuntime, StartsThatWouldLeaveTheFolderAreRefused) {
    struct Case {
        const char* name;
        const char* exe;
        const char* person_name;
        const char* path;
        const char* extra;
    };
    const Case cases[] = {
        {"own path", "/opt/k/../kxmenu", "Name", "ZZZZ010101", ""},
        {"own path with a backslash", "C:\\k\\..\\kxmenu", "Name", "ZZZZ010101", ""},
        {"a value", "", "a/../b", "ZZZZ010101", ""},
        {"the path", "", "Name", "../ZZZZ010101", ""},
        {"an extra pair", "", "Name", "ZZZZ010101", "ZZZZZZ_ARG_JOB=..\\x "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent_home t;
        t.log_in();
        // An empty exe keeps the recorder's script, so that the row's other value is the one under
        // test.
        if (*c.exe)
            t.home.z->exe_name = c.exe;
        t.home.z->person_name = c.person_name;
        EXPECT_EQ(t.mt.process_i(c.path, c.extra, "REAL"), 5);
        EXPECT_EQ(t.home.z->error_text, "bad QChar (..\\ or ../)");
    }
}

TEST(ChildRuntime, ProgramThatCannotStartGives5WithItsMessage) {
    parent_home t;
    t.home.z->exe_name = t.home.path("missing-program");
    EXPECT_EQ(t.mt.process_i("ZZZZ010101", "", "REAL"), 5);
    // Only the start and the end of the message are compared; what stands between them is left
    // open.
    EXPECT_TRUE(t.home.z->error_text.startsWith("Process " + t.home.path("missing-program") + " "))
        << t.home.z->error_text.toStdString();
    EXPECT_TRUE(t.home.z->error_text.endsWith(" error"));
}

// The first row is the accepted base, and each refused row changes one input of it. Token time
// 12:00:09 is good from 12:00:09 up to 12:00:18; 12:00:19 is ten seconds old and refused, and
// 12:00:08 lies before the token was made.
TEST(HandOff, TokenIsAcceptedOnlyForItsValuesAndTheLastTenSeconds) {
    struct Case {
        const char* name;
        QDateTime child_clock;
        const char* person;
        const char* permission;
        const char* security;
        const char* machine;
        const char* system;
        const char* setup;
        const char* path;
        // The parent's login day, which goes into the token. It differs from child_clock, which is
        // the moment the child checks it.
        const char* parent_day;
        bool accepted;
    };
    const QDateTime same = at(12, 0, 9);
    const Case cases[] = {
        {"same second", same, "P 01", "ABCD", "A", "PC1", "SYS1", "setup", "ZZZZ010101", "20240501", true},
        {"nine seconds later", at(12, 0, 18), "P 01", "ABCD", "A", "PC1", "SYS1", "setup",
         "ZZZZ010101", "20240501", true},
        {"ten seconds later", at(12, 0, 19), "P 01", "ABCD", "A", "PC1", "SYS1", "setup",
         "ZZZZ010101", "20240501", false},
        {"a second before it was made", at(12, 0, 8), "P 01", "ABCD", "A", "PC1", "SYS1", "setup",
         "ZZZZ010101", "20240501", false},
        {"another day", at(12, 0, 9, start_day.addDays(1)), "P 01", "ABCD", "A", "PC1", "SYS1",
         "setup", "ZZZZ010101", "20240501", false},
        {"parent logged in yesterday", same, "P 01", "ABCD", "A", "PC1", "SYS1", "setup",
         "ZZZZ010101", "20240430", false},
        {"another person", same, "P 02", "ABCD", "A", "PC1", "SYS1", "setup", "ZZZZ010101",
         "20240501", false},
        {"another permission", same, "P 01", "ZZZZ", "A", "PC1", "SYS1", "setup", "ZZZZ010101",
         "20240501", false},
        {"another security mark", same, "P 01", "ABCD", "B", "PC1", "SYS1", "setup", "ZZZZ010101",
         "20240501", false},
        {"another computer", same, "P 01", "ABCD", "A", "PC2", "SYS1", "setup", "ZZZZ010101",
         "20240501", false},
        {"another system", same, "P 01", "ABCD", "A", "PC1", "SYS2", "setup", "ZZZZ010101",
         "20240501", false},
        {"another installation", same, "P 01", "ABCD", "A", "PC1", "SYS1", "other", "ZZZZ010101",
         "20240501", false},
        {"another start path", same, "P 01", "ABCD", "A", "PC1", "SYS1", "setup", "ZZZZ010102",
         "20240501", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent_home parent;
        parent.log_in();
        parent.mt.pass_day_s = c.parent_day;
        // Made the same way for every row, for mark "A" and path ZZZZ010101. A row with another
        // mark or path therefore differs only in what hand_off_b is given.
        const QString pass = parent.mt.pass_menu_s("A", "120009") + "ZZZZ010101";

        kk_test_home home;
        kk_z_l* z = home.z;
        z->clock_override = c.child_clock;
        z->machine_code = c.machine;
        z->system_code = c.system;
        z->setup_text = c.setup;
        // Gives the login list an item to fill: an accepted hand-off writes the person into its
        // value, and a refused one must leave it empty.
        z->add_da(z->login_items, new kk_data_l("SYSTEM_PERSON", z));
        kk_z_mt_l mt(nullptr, nullptr, z);

        const QString name = QString::fromUtf8("山田 太郎");
        EXPECT_EQ(mt.hand_off_b(c.person, c.permission, name, c.security, pass, c.path), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(z->person, QString(c.person));
            EXPECT_EQ(z->person_permission, QString(c.permission));
            EXPECT_EQ(z->person_name, name);
            EXPECT_EQ(z->security, QString(c.security));
            // The child does not keep the parent's text here: the login day is set from its own
            // clock.
            EXPECT_EQ(mt.pass_day_s, c.child_clock.toString("yyyyMMdd"));
            EXPECT_EQ(z->at_da(z->login_items, 0)->value_s, QString(c.person));
            // Exactly four common items are added, in a fixed order: person, permission, name,
            // security mark. The token is not stored among them.
            ASSERT_EQ(z->count_da_i(z->common_data), 4);
            EXPECT_EQ(z->at_da(z->common_data, 0)->name_s, "#ZZZZZZ_ARG_PERSON");
            EXPECT_EQ(z->at_da(z->common_data, 0)->value_s, QString(c.person));
            EXPECT_EQ(z->at_da(z->common_data, 1)->name_s, "#ZZZZZZ_ARG_PERMISSION");
            EXPECT_EQ(z->at_da(z->common_data, 2)->name_s, "#ZZZZZZ_ARG_PERSON_NAME");
            EXPECT_EQ(z->at_da(z->common_data, 2)->value_s, name);
            EXPECT_EQ(z->at_da(z->common_data, 3)->name_s, "#ZZZZZZ_ARG_SECURITY");
        } else {
            // A refusal must leave no trace. The person of a fresh runtime is one blank, not an
            // empty text, while the other fields start empty.
            EXPECT_EQ(z->person, " ");
            EXPECT_EQ(z->person_permission, "");
            EXPECT_EQ(z->person_name, "");
            EXPECT_EQ(z->security, "");
            EXPECT_EQ(mt.pass_day_s, "");
            EXPECT_EQ(z->at_da(z->login_items, 0)->value_s, "");
            EXPECT_EQ(z->count_da_i(z->common_data), 0);
        }
    }
}

// Nothing may be taken over on the strength of the values alone. The made-up token has the right
// form, 15 characters followed by the start path, so its refusal depends on its content and not on
// its length.
TEST(HandOff, ValuesWithoutAValidTokenAreNotTakenOver) {
    struct Case {
        const char* name;
        const char* security;
        const char* pass;
    };
    const Case cases[] = {
        {"no token", "A", ""},
        {"no security mark", "", "whatever"},
        {"a made-up token", "A", "123456789012345ZZZZ010101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kk_test_home home;
        kk_z_l* z = home.z;
        z->clock_override = at(12, 0, 9);
        kk_z_mt_l mt(nullptr, nullptr, z);
        EXPECT_FALSE(mt.hand_off_b("ADMIN", "ZZZZ", "Admin", c.security, c.pass, "ZZZZ010101"));
        EXPECT_EQ(z->person, " ");
        EXPECT_EQ(z->security, "");
        EXPECT_EQ(z->person_permission, "");
        EXPECT_EQ(mt.pass_day_s, "");
    }
}

// The token is really made for an empty mark, and person, permission, computer, system, setup text
// and second all agree with the parent. An empty mark must still be refused.
TEST(HandOff, TokenWithAnEmptySecurityMarkIsRefused) {
    parent_home parent;
    parent.log_in();
    const QString pass = parent.mt.pass_menu_s("", "120009") + "ZZZZ010101";
    kk_test_home home;
    home.z->clock_override = at(12, 0, 9);
    home.z->machine_code = "PC1";
    home.z->system_code = "SYS1";
    home.z->setup_text = "setup";
    kk_z_mt_l mt(nullptr, nullptr, home.z);
    EXPECT_FALSE(mt.hand_off_b("P 01", "ABCD", "x", "", pass, "ZZZZ010101"));
    EXPECT_EQ(home.z->person, " ");
}
