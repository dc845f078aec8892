// The language file: entries, the font entry, the login items and the required keys.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

#include "kk_data_l.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_test_print.h"

namespace {

// The required keys in the order they are checked, with their members.
struct key_member {
    // The member pointer lets the tests read and set the index of a key in a loop, as mt.*index.
    // The spelled text is the key as the error message shows it, which for the four START_ keys
    // differs from the key looked up in the file.
    const char* key;
    const char* spelled;
    int kk_z_mt_l::*index;
};
// The position in this table counts: all_keys writes its lines in this order, so the position is
// also the expected index in a file without other entries, and the missing-key test takes it as
// the border between set and untouched members. A new key belongs where lang_b checks it.
const key_member required[] = {
    {"START_0", "SATRT_0", &kk_z_mt_l::start_0_index}, {"START_1", "SATRT_1", &kk_z_mt_l::start_1_index},
    {"START_2", "SATRT_2", &kk_z_mt_l::start_2_index}, {"START_3", "SATRT_3", &kk_z_mt_l::start_3_index},
    {"XX_1", "XX_1", &kk_z_mt_l::xx_1_index},          {"OK_0", "OK_0", &kk_z_mt_l::ok_0_index},
    {"OK_1", "OK_1", &kk_z_mt_l::ok_1_index},          {"OK_2", "OK_2", &kk_z_mt_l::ok_2_index},
    {"OK_3", "OK_3", &kk_z_mt_l::ok_3_index},          {"NG_1", "NG_1", &kk_z_mt_l::ng_1_index},
    {"XX_NONE", "XX_NONE", &kk_z_mt_l::xx_none_index}, {"NG_NONE", "NG_NONE", &kk_z_mt_l::ng_none_index},
    {"NG_SAME", "NG_SAME", &kk_z_mt_l::ng_same_index}, {"NG_XXXX", "NG_XXXX", &kk_z_mt_l::ng_xxxx_index},
    {"NG_FIND", "NG_FIND", &kk_z_mt_l::ng_find_index}, {"NG_DATA", "NG_DATA", &kk_z_mt_l::ng_data_index},
    {"RUN", "RUN", &kk_z_mt_l::run_index},             {"PERSON", "PERSON", &kk_z_mt_l::person_index},
    {"PASSWORD", "PASSWORD", &kk_z_mt_l::password_index}, {"NOT_FOUND", "NOT_FOUND", &kk_z_mt_l::not_found_index},
};

// Every required key with the value "v" + key, one a line, in the checking order.
QStringList all_keys() {
    QStringList lines;
    for (const key_member& k : required)
        lines << QString(k.key) + "=v" + k.key;
    return lines;
}

// A window context on a test home whose bin folder holds the language file.
struct language_home {
    // The bin folder is made here because write and copy_fixture create a file but no folder.
    language_home() : mt(nullptr, nullptr, home.z) { QDir().mkpath(home.z->get_bin_path_s()); }

    // The name follows the language at the time of the call, so a test sets home.z->language
    // before it writes, copies or loads the file.
    QString file() const { return home.z->get_bin_path_s() + "K32LANG" + home.z->language + "U.TXT"; }
    // A failed ASSERT leaves just this helper and the test goes on; the ASSERT on lang_b after it
    // then reports the file that is not there.
    void write(const QStringList& lines) const {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((lines.join("\n") + "\n").toUtf8());
    }
    void copy_fixture(const QString& name) const {
        // QFile::copy does not overwrite, so a file already in place has to go first.
        QFile::remove(file());
        ASSERT_TRUE(QFile::copy(QString(KK_FIXTURES_DIR) + "/" + name, file()));
    }
    QString value(int index) const { return home.z->at_s(home.z->lang_values, index); }
    kk_data_l* login(int i) const { return home.z->at_da(home.z->login_items, i); }

    // Must stay declared before mt: members are built in this order, and the constructor hands
    // home.z to mt.
    kk_test_home home;
    kk_z_mt_l mt;
};

}  // namespace

TEST(language_file, is_named_after_version_language_and_platform_in_the_bin_folder) {
    language_home h;
    h.home.z->language = "EN";
    EXPECT_EQ(h.mt.lang_file_s(), h.home.root() + "/K/BINK32/K32LANGENU.TXT");
}

TEST(language_file, the_fixtures_carry_every_required_key) {
    struct fixture_case {
        const char* language;
        const char* run;
        const char* person;
        int person_column;
        int password_column;
    };
    // Person labels of three full-width or six half-width characters, password labels
    // of five full-width or eight half-width characters.
    const fixture_case cases[] = {
        {"JA", "実行中です", "担当者", 6 + 5, 6 + 10 + 15},
        {"EN", "Running", "Person", 6 + 5, 6 + 8 + 15},
    };
    for (const fixture_case& c : cases) {
        SCOPED_TRACE(c.language);
        language_home h;
        h.home.z->language = c.language;
        h.copy_fixture(QString("K32LANG") + c.language + "U.TXT");
        ASSERT_TRUE(h.mt.lang_b()) << h.home.z->error_text.toStdString();
        EXPECT_EQ(h.value(h.mt.run_index), QString(c.run));
        EXPECT_EQ(h.value(h.mt.person_index), QString(c.person));
        EXPECT_EQ(h.login(0)->column, c.person_column);
        EXPECT_EQ(h.login(1)->column, c.password_column);
        // STOP_1 is not among the required keys, so lang_b would pass without it; the fixtures
        // have to carry it all the same.
        EXPECT_FALSE(h.home.z->lang_find_s("STOP_1").isEmpty());
    }
}

TEST(language_file, entries_split_at_the_first_equal_sign_and_keep_every_character) {
    language_home h;
    // Six of these seven lines become entries, as the one without a sign is dropped. RUN=second
    // therefore gets index 5, ahead of the RUN=vRUN that all_keys adds later.
    h.write(QStringList{"A=B=C", "=X", "a comment without the sign", " CP=Other,30", "RUN =blank after",
                        "K2= lead and trail ", "RUN=second"} +
            all_keys());
    ASSERT_TRUE(h.mt.lang_b()) << h.home.z->error_text.toStdString();
    kk_z_l* z = h.home.z;
    const QStringList keys = QStringList::fromVector(z->lang_keys->v);
    const QStringList values = QStringList::fromVector(z->lang_values->v);
    EXPECT_EQ(keys.mid(0, 6), (QStringList{"A", "", " CP", "RUN ", "K2", "RUN"}));
    EXPECT_EQ(values.mid(0, 6), (QStringList{"B=C", "X", "Other,30", "blank after", " lead and trail ", "second"}));
    EXPECT_EQ(keys.size(), 6 + int(std::size(required)));
    // A key with a blank is no font entry and no RUN; the first RUN is the one used.
    EXPECT_EQ(z->font_family, "MS Gothic");
    EXPECT_EQ(z->font_size, 12);
    EXPECT_EQ(h.mt.run_index, 5);
    EXPECT_EQ(h.value(h.mt.run_index), "second");
}

TEST(language_file, a_complete_file_sets_every_index_and_the_login_line) {
    language_home h;
    QStringList lines = all_keys();
    // Mixes a full-width and a half-width label, so that widths counted in characters (3 and 4)
    // would not pass for widths counted in cells (6 and 4).
    lines.replaceInStrings("PERSON=vPERSON", "PERSON=担当者");  // three full-width: 6 cells
    lines.replaceInStrings("PASSWORD=vPASSWORD", "PASSWORD=PASS");
    h.write(lines);
    ASSERT_TRUE(h.mt.lang_b()) << h.home.z->error_text.toStdString();
    // The file holds nothing but the required keys in checking order, so the index of each is its
    // place in the table.
    for (int i = 0; i < int(std::size(required)); ++i)
        EXPECT_EQ(h.mt.*required[i].index, i) << required[i].key;
    EXPECT_EQ(h.mt.person_width, 6);
    EXPECT_EQ(h.mt.password_width, 4);

    struct login_case {
        const char* name;
        int column;
        int width;
        QChar modifier;
    };
    // With labels of 6 and 4 cells the columns are 6 + 5 = 11 and 6 + 4 + 15 = 25. The asterisk
    // sets the password item apart from the person item.
    const login_case logins[] = {{"SYSTEM_PERSON", 11, 8, QChar(' ')}, {"SYSTEM_PASSWORD", 25, 16, QChar('*')}};
    ASSERT_EQ(h.home.z->count_da_i(h.home.z->login_items), 2);
    for (int i = 0; i < 2; ++i) {
        const login_case& c = logins[i];
        kk_data_l* item = h.login(i);
        EXPECT_EQ(item->name_s, c.name);
        EXPECT_EQ(item->value_s, "");
        EXPECT_EQ(item->type1_s, "S");
        EXPECT_EQ(item->line, 2);
        EXPECT_EQ(item->column, c.column);
        EXPECT_EQ(item->length0, c.width);
        EXPECT_EQ(item->length1, c.width);
        EXPECT_EQ(item->length2, 1);
        EXPECT_EQ(item->type2_c, c.modifier);
    }
}

TEST(language_file, a_repeated_key_is_found_at_its_first_place_and_both_stay) {
    language_home h;
    h.write(QStringList{"NG_SAME=first"} + all_keys());
    ASSERT_TRUE(h.mt.lang_b());
    EXPECT_EQ(h.mt.ng_same_index, 0);
    EXPECT_EQ(h.value(h.mt.ng_same_index), "first");
    // The later NG_SAME from all_keys keeps its own entry; finding the first one does not remove
    // it.
    EXPECT_TRUE(h.home.z->lang_keys->v.lastIndexOf("NG_SAME") > 0);
}

TEST(language_file, the_font_entry_sets_the_fields_it_holds) {
    // The entry's fields are in order family, size, cell width, cell height, eight offsets and
    // zoom. A field that is absent or empty leaves the value from before, here MS Gothic, 12, 8 x
    // 16, zero offsets and the zoom in zoom_before.
    struct font_case {
        const char* label;
        const char* entry;
        int zoom_before;
        const char* family;
        int size;
        int cell_width;
        int cell_height;
        int offsets[8];
        int zoom;
    };
    // Letters read as 0, which stays 0 for the size, while a cell side below 1 becomes 1:
    // "Mono,x,9,y" gives size 0 and cells of 9 x 1. Blanks around a field are dropped, a field
    // after the zoom (the 99) is ignored, and the entry's zoom counts only when none is set, so
    // 150 stays against 120.
    const font_case cases[] = {
        {"family_and_size", "Mono , 14", 0, "Mono", 14, 8, 16, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"empty_size_keeps_it", "Mono,,10,20", 0, "Mono", 12, 10, 20, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"letters_give_zero", "Mono,x,9,y", 0, "Mono", 0, 9, 1, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"every_field", "F,11,7,15,1,2,3,4,5,6,7,8,120,99", 0, "F", 11, 7, 15, {1, 2, 3, 4, 5, 6, 7, 8}, 120},
        {"zoom_already_set", "F,11,7,15,1,2,3,4,5,6,7,8,120", 150, "F", 11, 7, 15, {1, 2, 3, 4, 5, 6, 7, 8}, 150},
        {"empty_family_keeps_it", ",13", 0, "MS Gothic", 13, 8, 16, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"zero_cells_become_one", "F,12,0,0", 0, "F", 12, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"negative_cells_become_one", "F,12,-3,-1", 0, "F", 12, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const font_case& c : cases) {
        SCOPED_TRACE(c.label);
        language_home h;
        kk_z_l* z = h.home.z;
        z->zoom_percent = c.zoom_before;
        h.write(QStringList{QString("CP=") + c.entry} + all_keys());
        ASSERT_TRUE(h.mt.lang_b());
        EXPECT_EQ(z->font_family, c.family);
        EXPECT_EQ(z->font_size, c.size);
        EXPECT_EQ(z->cell_size[0], c.cell_width);
        EXPECT_EQ(z->cell_size[1], c.cell_height);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(z->form_offsets[i], c.offsets[i]) << i;
        EXPECT_EQ(z->zoom_percent, c.zoom);
    }
}

TEST(language_file, a_missing_required_key_names_it_and_stops_there) {
    for (int missing = 0; missing < int(std::size(required)); ++missing) {
        const key_member& k = required[missing];
        SCOPED_TRACE(k.key);
        language_home h;
        QStringList lines = all_keys();
        lines.removeAt(missing);
        // The CP line comes first and moves each key's index up by one, which is why the checks
        // below compare the values found through the indexes and not the indexes themselves.
        h.write(QStringList{"CP=Mono,14"} + lines);
        // A value that is no index, so a member still holding it was not written by lang_b.
        const int untouched = -7;
        for (const key_member& m : required)
            h.mt.*m.index = untouched;

        EXPECT_FALSE(h.mt.lang_b());
        EXPECT_EQ(h.home.z->error_text, "Tool lang file not found(" + QString(k.spelled) + "=) " + h.file());
        // Everything before the missing key is done; the keys after it are not touched.
        EXPECT_EQ(h.home.z->font_size, 14);
        // Two items even when the very first key is missing, so the login items do not depend on
        // the key check getting through.
        EXPECT_EQ(h.home.z->count_da_i(h.home.z->login_items), 2);
        for (int i = 0; i < int(std::size(required)); ++i) {
            // The missing key falls in the else branch: its own member keeps -7 too and is not set
            // to some not-found value.
            if (i < missing)
                EXPECT_EQ(h.value(h.mt.*required[i].index), QString("v") + required[i].key) << required[i].key;
            else
                EXPECT_EQ(h.mt.*required[i].index, untouched) << required[i].key;
        }
    }
}

TEST(language_file, a_file_that_cannot_be_opened_changes_nothing) {
    language_home h;
    kk_z_l* z = h.home.z;
    // The home has its bin folder but no language file. The error carries the full path, and the
    // lists and the font stay as they were before the call.
    EXPECT_FALSE(h.mt.lang_b());
    EXPECT_EQ(z->error_text, "open read error(" + h.file() + ")");
    EXPECT_EQ(z->count_s_i(z->lang_keys), 0);
    EXPECT_EQ(z->count_da_i(z->login_items), 0);
    EXPECT_EQ(z->font_family, "MS Gothic");
}
