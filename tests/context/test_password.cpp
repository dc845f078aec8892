/*
 * Pins down the password module by its results: a stored database password that turns back into
 * its clear text, fixed-length codes of 16 and 15 characters, and a token bound to the clock.
 * Tests that depend on the setup text, server name or clock set it on the context of a fresh
 * kk_test_home before calling that context's password object. The object reads these values at
 * each call, so a change in the middle of a test takes effect. One test fixes exact output
 * strings; the others check length, alphabet and dependence on the inputs.
 */
#include <QDateTime>
#include <gtest/gtest.h>
#include <ostream>

#include "kk_password_l.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_test_print.h"

namespace {

// The labels pwddb_s accepts; with another label it answers the empty text.
const char* const database_labels[] = {"_PASSWORD_REAL", "_PASSWORD_TEST", "_PASSWORD_LINK"};

// Check codes hold neither a backslash nor a slash, so no code reads as an escape or
// as a step up a folder ("../") on a command line.
bool printable_b(QString text, bool any_printable) {
    // An empty text has no character to reject and passes, so callers check the length separately.
    for (QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
        if (!any_printable && (c == QChar('\\') || c == QChar('/')))
            return false;
    }
    return true;
}

// Gives the 95 characters from code 32 to 126, the same range printable_b allows.
QString all_printable_s() {
    QString text;
    for (int code = 32; code <= 126; ++code)
        text.append(QChar(code));
    return text;
}

}  // namespace

// Encoding with "IN" and decoding with "OUT" must cancel out for the same label and setup text,
// and the stored form keeps the length, so a field sized for the clear text also fits the stored
// one.
TEST(PasswordDatabase, StoredFormGivesBackTheClearPassword) {
    kk_test_home home;
    home.z->setup_text = "SETUP-01";
    const QString clear_texts[] = {
        "", "secret", "  two  blanks  ", all_printable_s(), QString(100, QChar('a')),
        QString::fromUtf8("p\xC3\xA4ss\tw\xC3\xB6rd"),
    };
    for (const char* label : database_labels) {
        for (const QString& clear : clear_texts) {
            SCOPED_TRACE((QString(label) + " " + clear).toStdString());
            const QString stored = home.z->password->pwddb_s(clear, label, "IN");
            EXPECT_EQ(stored.length(), clear.length());
            EXPECT_EQ(home.z->password->pwddb_s(stored, label, "OUT"), clear);
            // The stored form is promised to be printable only for printable input. The text with
            // a tab and umlauts still has to come back unchanged, but its stored form may hold
            // other characters.
            if (printable_b(clear, true)) {
                EXPECT_TRUE(printable_b(stored, true));
            }
        }
        // The check that encoding changes the text needs a non-empty one: the stored form of ""
        // has length 0 and so equals its input.
        const QString long_clear = all_printable_s();
        EXPECT_NE(home.z->password->pwddb_s(long_clear, label, "IN"), long_clear);
    }
}

TEST(PasswordDatabase, StoredFormIsBoundToLabelAndSetupText) {
    kk_test_home home;
    kk_password_l* password = home.z->password;
    home.z->setup_text = "SETUP-01";
    const QString clear = "database password";
    const QString real = password->pwddb_s(clear, "_PASSWORD_REAL", "IN");
    EXPECT_NE(password->pwddb_s(clear, "_PASSWORD_TEST", "IN"), real);
    EXPECT_NE(password->pwddb_s(real, "_PASSWORD_TEST", "OUT"), clear);
    // The stored text is left alone and only the context changes, so decoding it now has to fail
    // to give the clear text.
    home.z->setup_text = "SETUP-02";
    EXPECT_NE(password->pwddb_s(real, "_PASSWORD_REAL", "OUT"), clear);
    EXPECT_NE(password->pwddb_s(clear, "_PASSWORD_REAL", "IN"), real);
}

// Labels and directions match exactly, case included. Because a valid call keeps the length of
// "secret", an empty answer can only mean a refusal.
TEST(PasswordDatabase, UnknownLabelOrDirectionGivesTheEmptyText) {
    kk_test_home home;
    const struct {
        QString label;
        QString direction;
    } cases[] = {
        {"_PASSWORD_OTHER", "IN"}, {"_PASSWORD_OTHER", "OUT"}, {"_password_real", "IN"},
        {"", "OUT"}, {"_PASSWORD_REAL", "in"}, {"_PASSWORD_REAL", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.label + " " + c.direction).toStdString());
        EXPECT_EQ(home.z->password->pwddb_s("secret", c.label, c.direction), "");
    }
}

TEST(PasswordCodes, ResultsHaveTheirFixedLengthAndAlphabet) {
    kk_test_home home;
    kk_password_l* password = home.z->password;
    for (int i = 0; i < 300; ++i) {
        const QString n = QString::number(i);
        const QString stored = password->pwd_s("P" + n, "SETUP", "typed" + n);
        // ASSERT ends the test at the first bad code instead of repeating the failure for up to
        // 300 inputs.
        ASSERT_EQ(stored.length(), 16);
        ASSERT_TRUE(printable_b(stored, true)) << stored.toStdString();
        const QString code = password->pwd15_s("A" + n, "B", "C" + n);
        ASSERT_EQ(code.length(), 15);
        // The 15-character code is held to the stricter alphabet, without slash or backslash; the
        // 16-character form above may contain both.
        ASSERT_TRUE(printable_b(code, false)) << code.toStdString();
    }
    EXPECT_EQ(password->pwd_s("", "", "").length(), 16);
    EXPECT_EQ(password->pwd15_s("", "", "").length(), 15);
}

TEST(PasswordCodes, SameInputsGiveTheSameResultsInEveryRun) {
    // Stored passwords in the security tables and the codes between runtimes rely on
    // these values never changing.
    kk_test_home home;
    kk_password_l* password = home.z->password;
    // Both settings must be in place before the calls below: pwd15_setup_s and pwddb_s depend on
    // the setup text, pwd15_server_name_s on the server name.
    home.z->setup_text = "SETUP-01";
    home.z->server_name = "DBHOST";
    EXPECT_EQ(password->pwd_s("P0001", "SETUP-01", "secret"), "~<RUOy|m)~:e0VNE");
    EXPECT_EQ(password->pwd15_s("A", "B", "C"), "CJRGSQ}BZ-}kyWi");
    EXPECT_EQ(password->pwd15_setup_s("payload"), ">XY\"^hMHuQ>QB-c");
    EXPECT_EQ(password->pwd15_server_name_s("GET a.txt120000"), "Or^86j0dom65*6n");
    EXPECT_EQ(password->pwddb_s("secret", "_PASSWORD_REAL", "IN"), "pu)d+&");

    // A second context with equal settings must agree although the first has already made several
    // codes, so results depend neither on earlier calls nor on the object.
    kk_test_home other;
    other.z->setup_text = "SETUP-01";
    other.z->server_name = "DBHOST";
    EXPECT_EQ(other.z->password->pwd_s("P0001", "SETUP-01", "secret"),
              password->pwd_s("P0001", "SETUP-01", "secret"));
    EXPECT_EQ(other.z->password->pwd15_setup_s("payload"), password->pwd15_setup_s("payload"));
}

TEST(PasswordCodes, EveryInputAndItsPlaceCounts) {
    kk_test_home home;
    kk_password_l* password = home.z->password;
    const QString base = password->pwd_s("AB", "C", "D");
    // "A" with "BC" joins to the same letters as "AB" with "C", so this fails if the inputs are
    // merely strung together without regard to where each one ends.
    EXPECT_NE(password->pwd_s("A", "BC", "D"), base);
    EXPECT_NE(password->pwd_s("AB", "C", "d"), base);
    EXPECT_NE(password->pwd_s("C", "AB", "D"), base);
    const QString code = password->pwd15_s("AB", "C", "D");
    EXPECT_NE(password->pwd15_s("A", "BC", "D"), code);
    EXPECT_NE(password->pwd15_s("AB", "C", "E"), code);
    // The module's texts are settings: another value makes other codes.
    password->code_key_s = "another installation";
    EXPECT_NE(password->pwd15_s("AB", "C", "D"), code);
    password->person_key_s = "another installation";
    EXPECT_NE(password->pwd_s("AB", "C", "D"), base);
}

TEST(PasswordCodes, DatagramCodeOfAnotherSetupTextIsNotAccepted) {
    kk_test_home sender;
    kk_test_home receiver;
    sender.z->setup_text = "SETUP-01";
    receiver.z->setup_text = "SETUP-01";
    const QString code = sender.z->password->pwd15_setup_s("hello");
    // Two separate contexts share nothing but the setup text, which is all the receiver needs to
    // rebuild the sender's code for the same payload.
    EXPECT_EQ(receiver.z->password->pwd15_setup_s("hello"), code);
    EXPECT_NE(receiver.z->password->pwd15_setup_s("hellO"), code);
    receiver.z->setup_text = "SETUP-02";
    EXPECT_NE(receiver.z->password->pwd15_setup_s("hello"), code);
}

TEST(PasswordCodes, ServerCodeIsBoundToServerNameAndSecond) {
    kk_test_home home;
    kk_password_l* password = home.z->password;
    home.z->server_name = "DBHOST";
    const QString code = password->pwd15_server_name_s("GET a.txt120000");
    // The payload ends in the time as HHmmss, so one second later, 120001 instead of 120000, gives
    // another code.
    EXPECT_NE(password->pwd15_server_name_s("GET a.txt120001"), code);
    home.z->server_name = "OTHER";
    EXPECT_NE(password->pwd15_server_name_s("GET a.txt120000"), code);
}

TEST(PasswordToken, AcceptedForTheCurrentSecondAndTheNineBefore) {
    kk_test_home home;
    kk_password_l* password = home.z->password;
    // Builds the token for a given HHmmss time, which goes into the inner code and through it into
    // the outer one. The same function is handed to recent_code_b so that the check can build
    // codes for times of its own choosing.
    auto make = [password](QString time) {
        return password->pwd15_s("ZZZZA", "SETUP-01", password->pwd15_s("PC01", "SYS", "P0001" + time));
    };
    struct Case {
        QString made;      // HHmmss of the parent's clock
        QString checked;   // yyyy-MM-dd HH:mm:ss of the child's clock
        bool accepted;
    };
    // The limits lie at ages 0 and 9 seconds: 12:00:09 is accepted, 12:00:10 is not, and neither
    // is a child clock one second behind. Across midnight, 23:59:55 checked at 00:00:04 is 9
    // seconds old and passes, at 00:00:05 it is 10 and fails.
    const Case cases[] = {
        {"120000", "2024-05-01 12:00:00", true},
        {"120000", "2024-05-01 12:00:09", true},
        {"120000", "2024-05-01 12:00:10", false},
        {"120000", "2024-05-01 11:59:59", false},
        {"235955", "2024-05-02 00:00:04", true},
        {"235955", "2024-05-02 00:00:05", false},
        {"125959", "2024-05-01 13:00:03", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.made + " checked at " + c.checked).toStdString());
        home.z->clock_override = QDateTime::fromString(c.checked, "yyyy-MM-dd HH:mm:ss");
        // A mistyped time in the table would parse to an invalid QDateTime, so the test stops here
        // instead of checking against a clock that was not meant.
        ASSERT_TRUE(home.z->clock_override.isValid());
        EXPECT_EQ(password->recent_code_b(make(c.made), make), c.accepted);
    }
}
