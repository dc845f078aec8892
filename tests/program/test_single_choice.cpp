// A selection list of one entry: the field the form waits at takes that entry at once
// when it fits the item, so that the user has nothing to choose. The list is the real
// one, built from the item's CHECK= or CHECK2= option; a recording field editor shows
// what the level hands it.
#include <gtest/gtest.h>

#include <QStringList>

#include "kk_form_run_window.h"
#include "kk_keyboard_l.h"
#include "kk_listbox_l.h"
#include "kk_recording_driver.h"
#include "kk_test_db.h"

namespace {

// The real field editor that also writes down the level's own caret switches and whole
// values.
struct recording_editor : kk_keyboard_l {
    recording_editor(kk_z_l* z, kk_z_mt_l* mt, QStringList* log) : kk_keyboard_l(z, mt), log(log) {}
    void keyboard_v(kk_data_l* item, int line, int column, int keep, QString phase) override {
        inside = true;
        kk_keyboard_l::keyboard_v(item, line, column, keep, phase);
        inside = false;
    }
    void auto_v(int mode, QString value) override {
        *log << "auto " + QString::number(mode) + " " + value;
        inside = true;
        kk_keyboard_l::auto_v(mode, value);
        inside = false;
    }
    void caret_v(int state) override {
        if (!inside)
            *log << "caret " + QString::number(state);
        kk_keyboard_l::caret_v(state);
    }
    QStringList* log;
    bool inside = false;
};

// The list stands in for the field editor in what it would put into the field itself.
struct field_list : kk_listbox_l {
    using kk_listbox_l::kk_listbox_l;
    QString field_text_s() override { return QString(); }
    void field_put_v(QString) override {}
    void field_caret_v() override {}
};

struct choice_window : kk_form_run_window {
    choice_window() {
        mt.listbox_n = &list;
        delete top()->keyboard_n;
        top()->keyboard_n = new recording_editor(z, &mt, &log);
        top()->keyboard_n->program_p = top();
    }
    ~choice_window() { mt.listbox_n = nullptr; }
    std::string taken() {
        const QString out = log.join(", ");
        log.clear();
        return kk_q(out);
    }
    QStringList log;
    field_list list{z, &mt};
};

}  // namespace

TEST(single_choice, one_entry_that_fits_the_item_is_taken_at_once) {
    const std::string take = "caret 0, auto 1 ";
    const struct {
        const char* item;    // the declaration of the one field
        const char* option;  // its list
        std::string taken;
    } cases[] = {
        {"V{4}", "CHECK=ABCD", take + "ABCD"},
        {"V{4}", "CHECK2=1,Cash", take + "1"},
        {"V{4}", "CHECK=ABCDE", ""},
        // The item's length counts the digits; the point takes a cell of the field
        // but counts against the length all the same.
        {"N{4,1,+}", "CHECK=123.4", ""},
        // A value shorter than the decimals is a number only for a numeric item.
        {"A{9,2,-}", "CHECK=5", take + "5"},
        {"T{6,2}", "CHECK=5", ""},
        {"T{6,2}", "CHECK=55", take + "55"},
        {"V{4}", "CHECK=A,B", ""},
        {"V{4}", "CHECK2=,Cash", ""},
        // A check expression is no list of entries.
        {"V{4}", "CHECK=(1,10)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.option);
        choice_window w;
        ASSERT_FALSE(w.load_lines({"PROGRAM=NOT", QString("DATA=") + c.item, c.option, "FORM=@"}).isEmpty());
        ASSERT_TRUE(w.loop.main_v(0, false, -1)) << kk_q(w.z->error_text);
        ASSERT_EQ(kk_q(w.waiting()).substr(0, 5), "DATA=");
        EXPECT_EQ(w.taken(), c.taken);
        if (std::string(c.item) == "N{4,1,+}") {
            // The value is wider than the length but fits the field's cells.
            kk_data_l* item = w.top()->current_item_n;
            ASSERT_EQ(item->length1, 4);
            ASSERT_GE(item->length0, 5);
        }
    }
}

TEST(single_choice, the_start_choice_is_left_to_the_user) {
    choice_window w;
    kk_test_db::settings_v(w.z);
    kk_recording_driver driver{w.z};
    driver.exec_answers = {kk_recording_driver::rows({"CODE", "NAME"}, {{"1", "n1"}})};
    ASSERT_TRUE(w.load("grid_input.txt"));
    ASSERT_TRUE(w.loop.main_v(0, false, -1)) << kk_q(w.z->error_text);
    // The choice of the record's operation as a list of one entry.
    w.data(0)->check2_s = "2,Add";
    ASSERT_TRUE(w.key(Qt::Key_Enter)) << kk_q(w.z->error_text);
    w.log.clear();
    ASSERT_TRUE(w.key(Qt::Key_Left)) << kk_q(w.z->error_text);
    ASSERT_EQ(kk_q(w.waiting()), "START=_START");
    ASSERT_EQ(w.list.sw, 2);
    ASSERT_EQ(w.list.columns_i, 2);
    ASSERT_EQ(w.z->count_s_i(w.list.values_n), 2);
    EXPECT_EQ(w.taken(), "");
}
