/*
 * Checks the path from a settings file to a usable database set-up: a TAB-separated line is
 * written to the bin folder of a temporary home, option_b reads it, and the tests compare the
 * members of the context z, the dialect in db_n and the connection flag sw_ready. The expected
 * dialect comes from a second kk_db_l filled by set_b with the same kind, system code and product.
 * Refused files are tested by comparing the members before and after the call. Further tests cover
 * the writing side in kk_settings_file_l, the kind letter taken from the product text, and the
 * stored passwords, whose decoding depends on the set-up text.
 */
#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

#include "kk_db_l.h"
#include "kk_password_l.h"
#include "kk_settings_file_l.h"
#include "kk_sql_l.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_test_print.h"

namespace {

// A window context over a temporary home whose bin folder exists.
struct settings_home {
    // The folder has to exist before write is called, because opening a QFile for writing creates
    // the file but not its folders.
    settings_home() : mt(nullptr, nullptr, home.z) { QDir().mkpath(home.z->get_bin_path_s()); }

    // Joins without adding a separator, so the folder text has to bring its own. The expected
    // error messages are built with this same function and must match the reader's path letter for
    // letter.
    QString path(QString name) const { return home.z->get_bin_path_s() + name; }
    // Gives false when the file cannot be opened or fewer bytes were taken than given. The tests
    // assert on it, so option_b is not judged on a file that differs from the one intended.
    bool write(QString name, QByteArray bytes) const {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return file.write(bytes) == bytes.size();
    }

    // Must stay declared before mt: members are constructed in the order of declaration, and mt's
    // constructor is given home.z.
    kk_test_home home;
    kk_z_mt_l mt;
};

// Eleven fields in file order: language, server, system code, product, set-up text, instance,
// system name, the stored passwords of REAL, TEST and LINK, and a last one that counts towards the
// eleven but sets none of the members checked here. The outer blanks are deliberate: they show
// which fields are trimmed and which are kept as they are.
QStringList good_fields() {
    return {" EN ", " DBHOST ", " SYS1 ", " P90 ", " SETUP-01 ", " 5433 ", " Sales system ",
            " real pw ", "test", "  link  ", "not read"};
}

// Eleven fields give ten TABs and no line end, so tests that write this alone also cover a line
// that simply stops at the end of the file.
QByteArray line_of(QStringList fields) { return fields.join('\t').toUtf8(); }

// The members a settings file sets, for testing that a refused file sets none.
QStringList settings_members(kk_z_l* z) {
    // db_kind is listed beside db_soft because it is derived from it: a reader that worked out the
    // kind before refusing the line would show up here.
    return {z->language_system, z->server_name, z->system_code, z->db_soft,
            z->setup_text,      z->instance,    z->system_name, z->password_real,
            z->password_test,   z->password_link, QString(z->db_kind)};
}

}  // namespace

TEST(SettingsFile, ElevenFieldsSetTheSystemTrimmedExceptThePasswords) {
    settings_home s;
    // The second line has only three fields. It would be refused if it were read as a settings
    // line, so success shows that the first line alone decides.
    ASSERT_TRUE(s.write("SYS1.K", line_of(good_fields()) + "\nsecond line\tis\tignored\n"));
    kk_z_l* z = s.home.z;

    ASSERT_TRUE(s.mt.option_b("SYS1.K"));
    EXPECT_EQ(z->language_system, "EN");
    EXPECT_EQ(z->server_name, "DBHOST");
    EXPECT_EQ(z->system_code, "SYS1");
    EXPECT_EQ(z->db_soft, "P90");
    // The kind comes from the trimmed product: " P90 " becomes "P90", whose first letter is P.
    // Untrimmed, the first letter would be a blank.
    EXPECT_EQ(z->db_kind, QChar('P'));
    EXPECT_EQ(z->setup_text, "SETUP-01");
    EXPECT_EQ(z->instance, "5433");
    EXPECT_EQ(z->system_name, "Sales system");
    // Stored passwords keep their outer blanks, since a blank may belong to the stored form and
    // dropping it would change what is decoded.
    EXPECT_EQ(z->password_real, " real pw ");
    EXPECT_EQ(z->password_test, "test");
    EXPECT_EQ(z->password_link, "  link  ");
    // The file name is appended after a blank to the timing part. Here that part is 30/600 without
    // the test setting exe_param; the missing-file test sets exe_param and finds its text in this
    // place.
    EXPECT_EQ(z->exe_option, "30/600 SYS1.K");
}

TEST(SettingsFile, ReadingFillsTheDialectForTheKindSystemAndProduct) {
    settings_home s;
    // Raised by hand, so that the 0 found after the reading can only come from option_b.
    s.mt.sql_n->sw_ready = 1;
    ASSERT_TRUE(s.write("SYS1.K", line_of(good_fields())));
    ASSERT_TRUE(s.mt.option_b("SYS1.K"));

    // Built apart from the runtime's own dialect, with the trimmed values of the file. A field
    // left over from an earlier dialect would differ from it.
    kk_db_l expected(s.home.z);
    expected.set_b(QChar('P'), "SYS1", "P90");
    // Walks the class's own table of member pointers, so a text field added to that table is
    // compared here without a change to this test.
    for (const kk_db_l::text_field_l& field : kk_db_l::text_fields()) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(s.mt.db_n->*field.member, expected.*field.member);
    }
    // A literal value as an anchor: the loop above compares two objects of the same class and
    // would also pass if both had stayed unfilled.
    EXPECT_EQ(s.mt.db_n->login_id_admin_s, "postgres");
    // The next statement connects anew, with the new settings.
    EXPECT_EQ(s.mt.sql_n->sw_ready, 0);
}

TEST(SettingsFile, RefusesEveryLineWithoutExactlyElevenFields) {
    QStringList ten = good_fields();
    // Drops only the field that sets nothing. The line is still refused, so the count decides and
    // not whether the needed fields are there.
    ten.removeLast();
    QStringList twelve_by_trailing_tab = good_fields();
    // An empty field appended to eleven makes the line end in a TAB. It counts as a twelfth field,
    // so trailing empty fields are not dropped before counting.
    twelve_by_trailing_tab.append("");
    QStringList twelve = good_fields();
    twelve.append("extra");
    // The lone line end is not the same case as an empty file: it is one line with one empty field
    // and gets the error message, while a file of no bytes leaves the message alone.
    const QByteArray cases[] = {
        line_of(ten),
        line_of(twelve_by_trailing_tab),
        line_of(twelve),
        "\n",
        "one field only",
        // the fields separated by blanks instead of TABs
        good_fields().join(' ').toUtf8(),
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        // A new home for each content, so that neither members nor messages of one case can carry
        // over into the next.
        settings_home s;
        kk_z_l* z = s.home.z;
        ASSERT_TRUE(s.write("BAD.K", content));
        const QStringList before = settings_members(z);
        EXPECT_FALSE(s.mt.option_b("BAD.K"));
        // The message names the file only: none of the line's fields, no password.
        EXPECT_EQ(z->error_text, s.path("BAD.K") + " Error");
        EXPECT_EQ(settings_members(z), before);
        // The option text is set although the file was refused, so it tells which file was tried
        // and not which one is in force.
        EXPECT_EQ(z->exe_option, "30/600 BAD.K");
    }
}

TEST(SettingsFile, MissingFileIsRefusedWithTheReadersMessage) {
    settings_home s;
    kk_z_l* z = s.home.z;
    // Text other than 30/600, to show that the first part of exe_option is taken from exe_param.
    z->exe_param = "10/60/TRACE";
    const QStringList before = settings_members(z);
    EXPECT_FALSE(s.mt.option_b("NONE.K"));
    // A file that cannot be opened has a message of its own, apart from the " Error" ending given
    // for a wrong number of fields.
    EXPECT_EQ(z->error_text, "open read error(" + s.path("NONE.K") + ")");
    EXPECT_EQ(settings_members(z), before);
    EXPECT_EQ(z->exe_option, "10/60/TRACE NONE.K");
}

TEST(SettingsFile, EmptyFileIsRefusedAndLeavesTheErrorText) {
    settings_home s;
    kk_z_l* z = s.home.z;
    ASSERT_TRUE(s.write("EMPTY.K", ""));
    // Set beforehand because an empty file is refused without a new message. A caller must go by
    // the false result here, since the text may belong to something earlier.
    z->error_text = "earlier message";
    const QStringList before = settings_members(z);
    EXPECT_FALSE(s.mt.option_b("EMPTY.K"));
    EXPECT_EQ(z->error_text, "earlier message");
    EXPECT_EQ(settings_members(z), before);
}

// What the set-up command writes (kxpassword --settings-line) is what the runtime reads:
// a name of full-width text with a wide blank inside it, stored passwords with blanks at
// their ends, an empty instance, both through the runtime's start-up reading and through
// the reading kxpassword does without a context.
TEST(SettingsFile, TheLineWrittenIsReadBackAsGiven) {
    settings_home s;
    kk_z_l* z = s.home.z;
    const QString name = QString::fromUtf8("\xef\xbc\xad\xef\xbd\x99\xe3\x80\x80\xe3\x82\xb7\xe3\x83\xa7\xe3\x83\x83\xe3\x83\x97");
    // The last field is empty, so the written line ends in a TAB and must still count as eleven
    // fields. The product text is asked of product_s, which ties the kind expected below to the
    // set-up's own text for L.
    const QStringList given = {"JA", "db.example", "SYS1", kk_settings_file_l::product_s(QChar('L')), "Set-up 01",
                               "", name, " real pw ", "test", "  link  ", ""};
    QString line, error;
    ASSERT_TRUE(kk_settings_file_l::line_b(given, &line, &error)) << error.toStdString();
    ASSERT_TRUE(s.write("SYS1.K", line.toUtf8() + "\n"));

    ASSERT_TRUE(s.mt.option_b("SYS1.K")) << z->error_text.toStdString();
    // Listed in the order of the fields in the file, so that the list can be compared with the
    // first ten values given; the eleventh has no member here.
    const QStringList members = {z->language_system, z->server_name, z->system_code, z->db_soft, z->setup_text,
                                 z->instance,        z->system_name, z->password_real, z->password_test,
                                 z->password_link};
    EXPECT_EQ(members, given.mid(0, 10));
    EXPECT_EQ(z->db_kind, QChar('L'));

    QStringList fields;
    EXPECT_EQ(kk_settings_file_l::read_i(nullptr, s.path("SYS1.K"), &fields, &error), kk_settings_file_l::read_fields);
    EXPECT_EQ(fields, given);
    // Without a context the reader's own message names the file, as the runtime's does.
    EXPECT_EQ(kk_settings_file_l::read_i(nullptr, s.path("NONE.K"), &fields, &error), kk_settings_file_l::read_failed);
    EXPECT_EQ(error, "open read error(" + s.path("NONE.K") + ")");
}

// A value that the runtime would read back otherwise is refused before any line is
// made, in words that name it as the set-up command takes it: what ends a field or the
// line, what the runtime trims away, and each field's own rule.
TEST(SettingsFile, AValueTheRuntimeWouldReadOtherwiseIsRefusedByItsName) {
    // The valid base for the cases: each one replaces a single field, so a refusal can only be due
    // to that field. The empty instance shows that this field may be left out, unlike the server.
    const QStringList good = {"EN", "db.example", "SYS1", "P15", "Set-up 01", "", "Shop", "rp", "tp", "lp", ""};
    using F = kk_settings_file_l;
    // The text in said is only the start of the message. The cases also fix which rule speaks
    // first: a TAB in the language is reported by the language's own rule, while in the name or a
    // password it is reported as a TAB. The NUL case passes its length of 7, because without it
    // the text would end at the NUL and be just "My".
    const struct {
        F::field_l field;
        QString value;
        const char* said;
    } cases[] = {
        {F::name, "My\tShop", "the name (--name) holds a TAB, which would end its field of the settings file"},
        {F::name, "My\nShop", "the name (--name) holds a line end (LF): the runtime reads the first line"},
        {F::name, "My\rShop", "the name (--name) holds a line end (CR)"},
        {F::name, QString::fromLatin1("My\0Shop", 7), "the name (--name) holds a NUL character"},
        {F::name, QString::fromUtf8("\xe3\x80\x80Shop"), "the name (--name) begins or ends with a blank, which the runtime drops"},
        {F::language, "E\tN", "the language (--language) is two capital letters, not 'E\tN'"},
        {F::language, "EN ", "the language (--language) is two capital letters"},
        {F::server, "", "no server"},
        {F::server, "db\n", "the server holds a line end (LF)"},
        {F::system, "1SYS", "the system code is a capital letter and up to seven capitals or digits, not '1SYS'"},
        {F::setup, "Set\tup", "the set-up text holds a character outside printable ASCII"},
        {F::setup, " Set-up", "the set-up text begins or ends with a blank"},
        {F::setup, QString(F::longest_setup + 1, QChar('x')), "the set-up text is 1025 characters long, and it has at most 1024"},
        {F::password_link, "lp\t", "the stored password of LINK holds a TAB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        QStringList fields = good;
        // The enumerator is used as an index, so the values of field_l have to equal the positions
        // of the fields in the line.
        fields[c.field] = c.value;
        // A marker, to show that a refusal leaves the caller's line as it was rather than emptied
        // or half built.
        QString line = "untouched", error;
        EXPECT_FALSE(F::line_b(fields, &line, &error));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.said))) << error.toStdString();
        EXPECT_EQ(line, "untouched");
    }
    QString line, error;
    EXPECT_TRUE(F::line_b(good, &line, &error)) << error.toStdString();
    // The split keeps the empty instance and the empty last field, so the comparison covers their
    // places too.
    EXPECT_EQ(line.split('\t'), good);
}

// The product texts that the set-up command writes name the kinds it sets up, by the
// runtime's own reading of field 4.
TEST(DatabaseKind, TheSetUpsProductTextsGiveTheirKinds) {
    for (const char kind : {'P', 'L'}) {
        SCOPED_TRACE(kind);
        const QString product = kk_settings_file_l::product_s(QChar(kind));
        // Checked first because an empty product text reads as kind M, which would blur the reason
        // for a failure in the next line.
        ASSERT_FALSE(product.isEmpty());
        EXPECT_EQ(kk_settings_file_l::kind_c(product), QChar(kind));
    }
    // For kind M there is no set-up text, and the answer is an empty string.
    EXPECT_EQ(kk_settings_file_l::product_s(QChar('M')), QString());
}

TEST(DatabaseKind, ProductTextGivesTheKindLetter) {
    struct Case {
        const char* product;
        char kind;
    };
    // The first letter is the kind, with three exceptions: an empty text gives M, a text that
    // starts with MYSQL or MRDB gives L, and one that starts with SYMF gives F. The prefix must be
    // complete and in capitals, so "MYSq" and "MRD" stay M, "SYM" stays S and "mysql57" gives a
    // small m. Nothing is trimmed: " MYSQL" gives a blank.
    const Case cases[] = {
        {"", 'M'},          {"M2008", 'M'},    {"MYSQL57", 'L'},   {"MRDB10", 'L'},
        {"MYSQL", 'L'},     {"MRDB", 'L'},     {"SYMFOWARE", 'F'}, {"SYMF", 'F'},
        {"O112EX", 'O'},    {"I105", 'I'},     {"P90", 'P'},       {"P8", 'P'},
        {"D25", 'D'},       {"H1", 'H'},       {"mysql57", 'm'},   {"MYSq", 'M'},
        {"MRD", 'M'},       {"SYM", 'S'},      {" MYSQL", ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("product '") + c.product + "'");
        kk_test_home home;
        kk_z_mt_l mt(nullptr, nullptr, home.z);
        mt.set_db_soft_v(c.product);
        EXPECT_EQ(home.z->db_kind, QChar(c.kind));
        // The product is kept exactly as given, even where its kind is a blank.
        EXPECT_EQ(home.z->db_soft, QString(c.product));
    }
}

TEST(DatabaseKind, ChangingTheProductRebuildsTheDialectAndDropsTheConnection) {
    kk_test_home home;
    kk_z_mt_l mt(nullptr, nullptr, home.z);
    home.z->system_code = "SYS1";
    struct Case {
        const char* product;
        char kind;
    };
    // The last letter names no product: the dialect keeps its defaults.
    const Case cases[] = {{"P90", 'P'}, {"MRDB10", 'L'}, {"O112EX", 'O'}, {"xyz", 'x'}};
    // One context goes through all the products in turn, so each change must replace the whole
    // dialect. With "xyz" the fields must fall back to their defaults and not keep those of
    // O112EX.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        // Raised again in each round, since the change of product before it has lowered it.
        mt.sql_n->sw_ready = 1;
        mt.set_db_soft_v(c.product);
        EXPECT_EQ(mt.sql_n->sw_ready, 0);
        kk_db_l expected(home.z);
        expected.set_b(QChar(c.kind), "SYS1", c.product);
        for (const kk_db_l::text_field_l& field : kk_db_l::text_fields()) {
            SCOPED_TRACE(field.name);
            EXPECT_EQ(mt.db_n->*field.member, expected.*field.member);
        }
        // The function list is compared by its number of entries only; a list that grew with each
        // change of product would show here.
        EXPECT_EQ(home.z->count_s_i(mt.db_n->s_function_n), home.z->count_s_i(expected.s_function_n));
    }
}

TEST(DatabaseKind, ChangingTheSystemCodeReachesTheDialectThroughSetDb) {
    kk_test_home home;
    kk_z_mt_l mt(nullptr, nullptr, home.z);
    home.z->system_code = "SYS1";
    mt.set_db_soft_v("P90");
    home.z->system_code = "SYS2";
    mt.sql_n->sw_ready = 1;
    // Assigning system_code alone does not touch the dialect, whose names were built with SYS1.
    // This call builds them again from the current members.
    mt.set_db_v();
    EXPECT_EQ(mt.sql_n->sw_ready, 0);
    kk_db_l expected(home.z);
    expected.set_b(QChar('P'), "SYS2", "P90");
    EXPECT_EQ(mt.db_n->real_master_s, expected.real_master_s);
    // Makes sure the new code really is in the name, which the comparison of two dialects alone
    // would not prove.
    EXPECT_TRUE(mt.db_n->real_master_s.contains("SYS2", Qt::CaseInsensitive));
    EXPECT_EQ(mt.db_n->test_work_s, expected.test_work_s);
}

TEST(DatabasePassword, EnvironmentWordChoosesTheStoredPassword) {
    settings_home s;
    kk_z_l* z = s.home.z;
    // Must be set before the passwords are encoded, because the set-up text is the key. It equals
    // field 5 of the file once that is trimmed; otherwise the reading would change the key and the
    // decoding would fail.
    z->setup_text = "SETUP-01";
    kk_password_l* password = z->password;
    const QString real = " real pw ";
    const QString test = "test pw";
    const QString link = "link pw";
    QStringList fields = good_fields();
    // The label is part of the encoding: password_s later decodes with "_PASSWORD_" and the
    // environment word, so each field must be encoded under its own label.
    fields[7] = password->pwddb_s(real, "_PASSWORD_REAL", "IN");
    fields[8] = password->pwddb_s(test, "_PASSWORD_TEST", "IN");
    fields[9] = password->pwddb_s(link, "_PASSWORD_LINK", "IN");
    ASSERT_TRUE(s.write("SYS1.K", line_of(fields)));
    ASSERT_TRUE(s.mt.option_b("SYS1.K"));
    ASSERT_EQ(z->setup_text, "SETUP-01");

    struct Case {
        const char* environment;
        QString clear;
    };
    const Case cases[] = {
        {"REAL", real},
        {"TEST", test},
        {"LINK", link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        // The REAL password has blanks at both ends and must come back with them.
        EXPECT_EQ(s.mt.password_s(c.environment), c.clear);
    }
    // Any other word takes the LINK field but under a label of its own, which names
    // none of the stored passwords: it never gives LINK's password.
    for (const char* other : {"real", "OTHER", ""}) {
        SCOPED_TRACE(other);
        // The word goes into the label unchanged: "real" decodes under "_PASSWORD_real", not under
        // "_PASSWORD_REAL", so case matters.
        EXPECT_EQ(s.mt.password_s(other),
                  password->pwddb_s(fields[9], QString("_PASSWORD_") + other, "OUT"));
        EXPECT_NE(s.mt.password_s(other), link);
    }
    // A changed stored form is decoded on the next call.
    z->password_real = password->pwddb_s("new", "_PASSWORD_REAL", "IN");
    // REAL was already decoded above to " real pw ", so a result remembered without regard to the
    // stored form would give that old text.
    EXPECT_EQ(s.mt.password_s("REAL"), "new");
    // So is a changed set-up text, which keys the decoding.
    z->setup_text = "SETUP-02";
    // Only the key has changed while the stored form is the same, so a result remembered by the
    // stored form alone would still give "new".
    EXPECT_NE(s.mt.password_s("REAL"), "new");
    EXPECT_EQ(s.mt.password_s("REAL"), password->pwddb_s(z->password_real, "_PASSWORD_REAL", "OUT"));
}
