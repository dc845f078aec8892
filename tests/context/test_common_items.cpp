/*
 * Exercises the named values and derived names that a window works with: splitting "name=value"
 * texts, keeping common items, searching item lists, and building work names, table prefixes, file
 * paths and random numbers. The tests share a fixture that joins a runtime, a window context and
 * one program level; the work names combine values from all three. Searches report through members
 * as well as through their result, so found_data_n, or find_index_i and found_item_n on the
 * program, must be read before the next search. For names that depend on the database, the kind
 * and the system have to be set first.
 */
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"
#include "kk_test_print.h"

namespace {

// A window context with one program level on top, as a running window has.
struct names_home {
    names_home() : mt(nullptr, nullptr, home.z), program(home.z, &mt) {
        mt.kk_program_n = &program;
    }
    // Frees the items that add() created with new. The body of a destructor runs before the
    // members are destroyed, so home.z is still usable here.
    ~names_home() { home.z->clear_da_v(&list); }
    // The database kind is kept in two places, the runtime and the window's db_n. They are set
    // together so that a name is not built from two different kinds.
    void use(QChar kind, QString system) {
        home.z->db_kind = kind;
        mt.db_n->set_b(kind, system, "");
    }
    // Returns the item now held by the list, so a test can compare pointers. It must not be
    // deleted by the caller.
    kk_data_l* add(da_l* list, const char* name, const char* value) {
        return home.z->add_da(list, new kk_data_l(name, value, "", home.z));
    }
    kk_test_home home;
    kk_z_mt_l mt;
    kk_program_l program;
    da_l list;
};

}  // namespace

// The result tells whether there was an equals sign, not whether there is a value: "name=" gives
// true with an empty value and "FLAG" gives false. For " cust = 42 " both halves are trimmed and
// the name is put in upper case behind a "#", giving "#CUST" and "42".
TEST(CommonItems, NameValueTextSplitsAtTheFirstEqualsSign) {
    struct Case {
        const char* text;
        const char* name;
        const char* value;
        bool result;
    };
    const Case cases[] = {
        {" cust = 42 ", "#CUST", "42", true},
        {"FLAG", "#FLAG", "", false},
        {" flag ", "#FLAG", "", false},
        {"A=B=C", "#A", "B=C", true},
        {"=value", "#", "value", true},
        {"name=", "#NAME", "", true},
        {"zzzzzz_arg_person_name=山田 太郎", "#ZZZZZZ_ARG_PERSON_NAME", "山田 太郎", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        names_home t;
        kk_zz_l name;
        kk_zz_l value;
        // Old content, to show that a text without an equals sign clears the value instead of
        // leaving it.
        value.word_s = "old";
        EXPECT_EQ(t.mt.name_value_b(&name, &value, QString::fromUtf8(c.text)), c.result);
        EXPECT_EQ(name.word_s, QString::fromUtf8(c.name));
        EXPECT_EQ(value.word_s, QString::fromUtf8(c.value));
    }
}

// A new window context starts with no common items. Calling common_counter_v before anything else
// is stored is what puts the counter at index 0.
TEST(CommonItems, CounterIsTheFirstCommonItem) {
    names_home t;
    kk_z_l* z = t.home.z;
    ASSERT_EQ(z->count_da_i(z->common_data), 0);
    t.mt.common_counter_v();
    ASSERT_EQ(z->count_da_i(z->common_data), 1);
    kk_data_l* counter = z->at_da(z->common_data, 0);
    EXPECT_EQ(counter->name_s, "_COUNTER");
    EXPECT_EQ(counter->length0, 3);
    EXPECT_EQ(counter->length1, 3);
    EXPECT_EQ(counter->type1_s, "+");
}

TEST(CommonItems, SettingACommonValueChangesTheItemOrAppendsATextItem) {
    names_home t;
    kk_z_l* z = t.home.z;
    t.mt.common_counter_v();

    kk_data_l* added = t.mt.common_set_data_n("#CUST", "42");
    ASSERT_EQ(z->count_da_i(z->common_data), 2);
    EXPECT_EQ(added, z->at_da(z->common_data, 1));
    EXPECT_EQ(added->name_s, "#CUST");
    EXPECT_EQ(added->value_s, "42");
    EXPECT_EQ(added->type1_s, " ");

    // A second store under the same name returns the same item with its value replaced, so
    // pointers to common items stay good across stores.
    EXPECT_EQ(t.mt.common_set_data_n("#CUST", "43"), added);
    EXPECT_EQ(added->value_s, "43");
    // A plain store: the counter's number type does not refuse a text.
    kk_data_l* counter = t.mt.common_set_data_n("_COUNTER", "abc");
    EXPECT_EQ(counter, z->at_da(z->common_data, 0));
    EXPECT_EQ(counter->value_s, "abc");
    EXPECT_EQ(z->count_da_i(z->common_data), 2);

    // Names compare exactly: a lower-case name is another item (named in upper case).
    kk_data_l* other = t.mt.common_set_data_n("#cust", "1");
    // The search misses "#CUST" because of the case, and the appended item is then named in upper
    // case. The list now holds two items called "#CUST".
    EXPECT_NE(other, added);
    EXPECT_EQ(other->name_s, "#CUST");
    EXPECT_EQ(z->count_da_i(z->common_data), 3);
}

// Two items share the name CODE, and the search stops at the first. A miss sets found_data_n to
// null, so no item from an earlier search remains there.
TEST(NameLookup, LookupComparesExactlyAndAppendsOnlyWhenAsked) {
    names_home t;
    kk_z_l* z = t.home.z;
    kk_data_l* code = t.add(&t.list, "CODE", "7");
    t.add(&t.list, "CODE", "second");

    EXPECT_TRUE(t.mt.get_name_b(&t.list, "CODE"));
    EXPECT_EQ(t.mt.found_data_n, code);

    EXPECT_FALSE(t.mt.get_name_b(&t.list, "code"));
    EXPECT_EQ(t.mt.found_data_n, nullptr);
    EXPECT_EQ(z->count_da_i(&t.list), 2);

    // True here does not mean the name was already in the list: an append also returns true and
    // leaves the new, empty text item in found_data_n.
    EXPECT_TRUE(t.mt.get_name_add_b(&t.list, "code"));
    ASSERT_EQ(z->count_da_i(&t.list), 3);
    kk_data_l* appended = z->at_da(&t.list, 2);
    EXPECT_EQ(t.mt.found_data_n, appended);
    EXPECT_EQ(appended->name_s, "CODE");
    EXPECT_EQ(appended->value_s, "");
    EXPECT_EQ(appended->type1_s, " ");
    // The appended item is named in upper case, so the lower-case name never finds it.
    EXPECT_TRUE(t.mt.get_name_add_b(&t.list, "code"));
    EXPECT_EQ(z->count_da_i(&t.list), 4);

    // Only 1 appends.
    EXPECT_FALSE(t.mt.get_name3_b(&t.list, "NEW", 2));
    EXPECT_EQ(z->count_da_i(&t.list), 4);
}

// The result is false only when the item exists and already has that value. A changed value and an
// appended item both give true.
TEST(NameLookup, NamedValueReportsWhetherAnythingChanged) {
    names_home t;
    kk_z_l* z = t.home.z;
    kk_data_l* item = t.add(&t.list, "QTY", "5");

    EXPECT_FALSE(t.mt.set_name_data_b(&t.list, "QTY", "5"));
    EXPECT_EQ(item->value_s, "5");
    EXPECT_EQ(t.mt.found_data_n, item);

    EXPECT_TRUE(t.mt.set_name_data_b(&t.list, "QTY", "6"));
    EXPECT_EQ(item->value_s, "6");

    EXPECT_TRUE(t.mt.set_name_data_b(&t.list, "PRICE", "100"));
    // Unlike get_name_add_b, an append here leaves found_data_n null. The new item has to be
    // fetched from the end of the list.
    EXPECT_EQ(t.mt.found_data_n, nullptr);
    ASSERT_EQ(z->count_da_i(&t.list), 2);
    EXPECT_EQ(z->at_da(&t.list, 1)->name_s, "PRICE");
    EXPECT_EQ(z->at_da(&t.list, 1)->value_s, "100");
    EXPECT_EQ(z->at_da(&t.list, 1)->type1_s, " ");
}

// find_index_i is both input and output: the search starts there and leaves the index of the hit,
// or -1. With CODE at 0 and 2, a start of 0 finds 0 and a start of 1 finds 2, so going on means
// starting one past the last hit. A negative start such as -4 begins at the front.
TEST(NameLookup, ProgramSearchStartsAtItsIndexAndUpperCasesTheName) {
    names_home t;
    kk_data_l* first = t.add(&t.list, "CODE", "1");
    t.add(&t.list, "NAME", "2");
    kk_data_l* second = t.add(&t.list, "CODE", "3");
    struct Case {
        int start;
        const char* name;
        bool found;
        int index;
        kk_data_l* item;
    };
    const Case cases[] = {
        {0, "code", true, 0, first}, {-4, "CODE", true, 0, first}, {1, "Code", true, 2, second},
        {3, "CODE", false, -1, nullptr}, {0, "MISSING", false, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.start));
        t.program.find_index_i = c.start;
        // Filled beforehand so that the rows without a hit prove the pointer is reset to null.
        t.program.found_item_n = first;
        EXPECT_EQ(t.program.find_name_b(c.name, &t.list), c.found);
        EXPECT_EQ(t.program.find_index_i, c.index);
        EXPECT_EQ(t.program.found_item_n, c.item);
    }
}

// For ZZZZ, OUT, PC1 and 00 the parts are "ZZZZ", "__", "O", "M", "PC1" and "00", giving
// "ZZZZ__OMPC100". INP gives "I" in place of "O". An empty machine code simply drops out, as in
// "ABCD__IM99".
TEST(WorkNames, WorkNameJoinsPermissionOwnerMachineAndWindow) {
    struct Case {
        const char* permission;
        const char* owner;
        const char* machine;
        const char* window;
        const char* work;
    };
    const Case cases[] = {
        {"ZZZZ", "OUT", "PC1", "00", "ZZZZ__OMPC100"},
        {"ZZZZ", "INP", "PC_07", "03", "ZZZZ__IMPC_0703"},
        {"ABCD", "INP", "", "99", "ABCD__IM99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        names_home t;
        kk_z_l* z = t.home.z;
        t.program.permission_code_s = c.permission;
        z->default_owner = c.owner;
        z->machine_code = c.machine;
        t.mt.window_number = c.window;
        // The tail of the work name, from the "M" onwards, without the permission and the
        // direction letter.
        EXPECT_EQ(t.mt.work_mt_s(), QString("M") + c.machine + c.window);
        EXPECT_EQ(t.mt.work_s(), QString(c.work));
    }
}

TEST(WorkNames, BatchParametersAreBlankSeparatedWithABlankAtEachEnd) {
    names_home t;
    kk_z_l* z = t.home.z;
    z->version_name = "32";
    z->language_system = "JA";
    z->environment = "TEST";
    z->system_code = "SYS1";
    z->default_owner = "OUT";
    z->machine_code = "PC1";
    // The last part is the work name. Permission and window number are not set in this test, so
    // they show their starting values, "ZZZZ" and "00".
    EXPECT_EQ(t.mt.bat_param_s(), " 32 JA TEST SYS1 ZZZZ__OMPC100 ");
}

// With kind 'M' the prefix "K_ABC_R_W_ZZZZ.DBO." is followed by "ZZZZ__IMPC100". TEST turns the
// "R" into "T", and the program's permission appears in both halves. Kind 'O' has no "DBO" level,
// and kind 'D' leaves out the system code and the dots.
TEST(WorkNames, WorkTableNameIsTheWorkPrefixOfTheJobFollowedByTheWorkName) {
    struct Case {
        QChar kind;
        const char* environment;
        const char* owner;
        const char* permission;
        const char* expected;
    };
    const Case cases[] = {
        {QChar('M'), "REAL", "INP", "ZZZZ", "K_ABC_R_W_ZZZZ.DBO.ZZZZ__IMPC100"},
        {QChar('M'), "TEST", "OUT", "ABCD", "K_ABC_T_W_ABCD.DBO.ABCD__OMPC100"},
        {QChar('O'), "REAL", "OUT", "ZZZZ", "K_ABC_R_O_ZZZZ.ZZZZ__OMPC100"},
        {QChar('D'), "REAL", "INP", "ZZZZ", "RIZZZZ__IMPC100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        names_home t;
        kk_z_l* z = t.home.z;
        t.use(c.kind, "ABC");
        z->environment = c.environment;
        z->default_owner = c.owner;
        z->machine_code = "PC1";
        t.program.permission_code_s = c.permission;
        EXPECT_EQ(t.mt.work_table_s(), QString(c.expected));
    }
}

// No names_home here, because that would attach a program. Without one the permission falls back
// to "ZZZZ", and the owner left at its start gives direction "I".
TEST(WorkNames, WorkNamesOfAWindowWithoutAProgramUseTheDefaultPermission) {
    kk_test_home home;
    kk_z_mt_l mt(nullptr, nullptr, home.z);
    home.z->db_kind = QChar('M');
    mt.db_n->set_b(QChar('M'), "ABC", "");
    home.z->machine_code = "PC1";
    EXPECT_EQ(mt.work_s(), "ZZZZ__IMPC100");
    EXPECT_EQ(mt.work_table_s(), "K_ABC_R_W_ZZZZ.DBO.ZZZZ__IMPC100");
}

// A single "_M" or "_W" ends in the permission, a doubled letter adds the two-letter part, and "X"
// leaves the end empty; the "_W" forms other than "_WX" then add the direction. Only the exact
// text "REAL" gives "R"; "real" and an empty mode count as test. "OUT" and "O" give direction "O",
// while "out" and "X" fall back to "I".
TEST(WorkNames, PrefixNormalisesCodeEnvironmentAndDirection) {
    struct Case {
        const char* kind;
        const char* mode;
        const char* dir;
        const char* expected;
    };
    const Case cases[] = {
        {"_M", "REAL", "", "K_ABC_R_M_ZZZZ.DBO.ZZZZ"},
        {"_MM", "REAL", "", "K_ABC_R_M_ZZZZ.DBO.ZZZZZZ"},
        {"_MX", "REAL", "", "K_ABC_R_M_ZZZZ.DBO."},
        {"_W", "REAL", "INP", "K_ABC_R_W_ZZZZ.DBO.ZZZZ__I"},
        {"_WW", "REAL", "INP", "K_ABC_R_W_ZZZZ.DBO.ZZZZZZI"},
        {"_WX", "REAL", "INP", "K_ABC_R_W_ZZZZ.DBO."},
        {"_MM_TEST", "TEST", "", "K_ABC_T_M_ZZZZ.DBO.ZZZZZZ"},
        {"_W_TEST_OUT", "TEST", "OUT", "K_ABC_T_W_ZZZZ.DBO.ZZZZ__O"},
        {"_W", "REAL", "O", "K_ABC_R_W_ZZZZ.DBO.ZZZZ__O"},
        {"_W", "REAL", "out", "K_ABC_R_W_ZZZZ.DBO.ZZZZ__I"},
        {"_W", "REAL", "X", "K_ABC_R_W_ZZZZ.DBO.ZZZZ__I"},
        {"_MM", "real", "", "K_ABC_T_M_ZZZZ.DBO.ZZZZZZ"},
        {"_MM", "", "", "K_ABC_T_M_ZZZZ.DBO.ZZZZZZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.mode + " " + c.dir);
        names_home t;
        t.use(QChar('M'), "ABC");
        // The last two arguments are the same for every row: "ZZZZ" is the permission and "ZZ" the
        // part that doubled letters append. So "_WW" with INP ends in "ZZZZ", "ZZ" and "I", which
        // reads "ZZZZZZI".
        EXPECT_EQ(t.program._pmx_s(c.kind, c.mode, c.dir, "ZZZZ", "ZZ"), QString(c.expected));
    }
}

// A name with a colon, a slash or a backslash counts as a path and comes back unchanged, even when
// it is relative. An empty name gives the folder itself, with its closing slash.
TEST(WorkNames, BareFileNameIsPlacedInTheTemporaryFolder) {
    names_home t;
    const QString tmp = t.home.path("K/TMP/");
    struct Case {
        const char* name;
        QString expected;
    };
    const Case cases[] = {
        {"DATA.CSV", tmp + "DATA.CSV"},
        {"", tmp},
        {"C:DATA.CSV", "C:DATA.CSV"},
        {"sub/DATA.CSV", "sub/DATA.CSV"},
        {"sub\\DATA.CSV", "sub\\DATA.CSV"},
        {"/abs/DATA.CSV", "/abs/DATA.CSV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.mt.get_tmp_file_s(c.name), c.expected);
    }
}

TEST(WorkNames, OneLineWriteReportsWhetherTheFileWasWritten) {
    names_home t;
    t.home.z->platform_letter = QChar('U');
    const QString path = t.home.path("line.txt");
    // "OT" starts the file and "ADD" appends to it; each call writes its text plus a line end. The
    // file is read back without text translation, so the comparison covers the exact bytes.
    EXPECT_TRUE(t.mt.write_b(path, "OT", "UTF-8", "first"));
    EXPECT_TRUE(t.mt.write_b(path, "ADD", "UTF-8", "second"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("first\nsecond\n"));

    // A missing folder is not created: the write returns false and leaves its message in the error
    // text.
    EXPECT_FALSE(t.mt.write_b(t.home.path("missing/line.txt"), "OT", "UTF-8", "x"));
    EXPECT_EQ(t.home.z->error_text, "Open Write error");
}

TEST(RandomNumbers, RangeBelowOneCountsAsOne) {
    names_home t;
    for (int n : {0, -5, 1}) {
        SCOPED_TRACE(n);
        // Several draws, since one draw from a wider range could be 1 by chance.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(t.mt.random_s(n), "1");
    }
}

// Repeats the scaling by hand and compares fifty draws. This ties the test to std::rand and to one
// rand() call for each draw: an extra call in random_s would shift the sequence.
TEST(RandomNumbers, DrawsScaleTheUnseededGeneratorOntoOneToN) {
    names_home t;
    // An unseeded generator starts as one seeded with 1: reseeding replays a run's start.
    std::srand(1);
    QStringList expected;
    for (int i = 0; i < 50; ++i) {
        // Held in 64 bits because r * 6 can exceed an int when RAND_MAX is large.
        const qint64 r = std::rand();
        qint64 v = r * 6 / RAND_MAX + 1;
        // Only the largest draw leaves the range: r equal to RAND_MAX gives 6 + 1 = 7, which is
        // turned into 1. A draw of 0 gives 1.
        expected << QString::number(v > 6 ? 1 : v);
    }
    // Puts the generator back to the same start. Nothing between here and the draws may call
    // rand(), or the two lists drift apart.
    std::srand(1);
    QStringList drawn;
    for (int i = 0; i < 50; ++i)
        drawn << t.mt.random_s(6);
    EXPECT_EQ(drawn, expected);
    for (const QString& value : drawn)
        EXPECT_TRUE(value.toInt() >= 1 && value.toInt() <= 6) << value.toStdString();
    QStringList distinct = drawn;
    distinct.removeDuplicates();
    // Guards against a scaling that stays in range but misses some numbers.
    EXPECT_EQ(distinct.size(), 6);
}
