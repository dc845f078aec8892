// The texts of the language files that the set-up command and the demo install fit
// the cells the runtime paints them into: a longer text is cut, and a full-width
// character cut in half leaves half a glyph under the next cell.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// A key whose text goes into a slot of fixed width. A record outcome starts with its
// code character, which is never shown.
struct slot_row {
    const char* key;
    int shown_from;
    int cells;
    const char* slot;
};
const int outcome = 10;  // the cells before a record of an input form
const int message = 77;  // the message line, from column 4 to the last
const slot_row fixed_slots[] = {
    {"XX_1", 1, outcome, "record outcome"},     {"OK_0", 1, outcome, "record outcome"},
    {"OK_1", 1, outcome, "record outcome"},     {"OK_2", 1, outcome, "record outcome"},
    {"OK_3", 1, outcome, "record outcome"},     {"NG_1", 1, outcome, "record outcome"},
    {"NG_NONE", 1, outcome, "record outcome"},  {"NG_SAME", 1, outcome, "record outcome"},
    {"NG_XXXX", 1, outcome, "record outcome"},  {"NG_FIND", 1, outcome, "record outcome"},
    {"NG_DATA", 1, outcome, "record outcome"},  {"RUN", 0, message, "message line"},
    {"NOT_FOUND", 0, message, "message line"},  {"MSG_NOTHING_TAKEN", 1, message, "message line"},
};

}  // namespace

TEST(shipped_language_texts, fit_their_cells) {
    for (const char* language : {"EN", "JA"}) {
        SCOPED_TRACE(language);
        kk_test_home home;
        kk_z_l* z = home.z;
        z->language = language;
        kk_z_mt_l mt(nullptr, nullptr, z);
        ASSERT_TRUE(QDir().mkpath(z->get_bin_path_s()));
        const QString name = "K32LANG" + QString(language) + "U.TXT";
        ASSERT_TRUE(QFile::copy(QString(KK_FIXTURES_DIR) + "/../../share/" + name, z->get_bin_path_s() + name));
        ASSERT_TRUE(mt.lang_b()) << z->error_text.toStdString();

        for (const slot_row& r : fixed_slots) {
            const int at = z->lang_keys->v.indexOf(QString(r.key));
            ASSERT_GE(at, 0) << r.key;
            const QString shown = z->at_s(z->lang_values, at).mid(r.shown_from);
            EXPECT_FALSE(shown.trimmed().isEmpty()) << r.key;
            EXPECT_LE(z->form_length(shown), r.cells)
                << r.key << " in the " << r.slot << ": '" << shown.toStdString() << "'";
        }
        // The login line: both labels and both fields inside the window's columns.
        kk_data_l* password = z->at_da(z->login_items, 1);
        ASSERT_TRUE(password);
        EXPECT_LE(password->column + password->length0 - 1, z->min_columns)
            << "labels of " << mt.person_width << " and " << mt.password_width << " cells";
    }
}
