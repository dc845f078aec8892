// Key routing on the real window through QTest: the gate, the key map and what reaches
// the field editor, which a recording editor stands for here.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_keyboard_l.h"
#include "kk_test_recorder.h"
#include "kk_test_print.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// Writes down what the window hands its field editor; a key stays in the field unless
// a test lets it leave.
struct recording_editor : kk_keyboard_l {
    // The log is borrowed, not owned: the pointer leads to the list in key_window, so that list
    // has to stay at the same address while the editor is in use.
    recording_editor(kk_z_l* z, kk_z_mt_l* z_mt, QStringList* log) : kk_keyboard_l(z, z_mt), log(log) {}
    // Each call adds one line, such as "down Tab shift". The result is 1 while the key stays in
    // the field and 0 once leave is set, which lets the window's run loop move the form on.
    int key_down_v(int key, bool shift, bool control) override {
        *log << QString("down %1%2%3").arg(name(key)).arg(shift ? " shift" : "").arg(control ? " ctrl" : "");
        return leave ? 0 : 1;
    }
    // Notes the character as it was handed over, so "b" and "B" stay distinct. The leave flag has
    // no effect here.
    int key_press_v(QChar c) override {
        *log << QString("press ") + c;
        return 2;
    }
    void auto_v(int mode, QString value) override { *log << QString("auto %1 %2").arg(mode).arg(value); }
    void ctrl_c_v() override { *log << "ctrl_c"; }
    // Stands in for the caret's place in the field: when it is true, a plain Right arrives as Tab,
    // while Shift+Right is still Right.
    bool end_position_b() const override { return at_end; }
    // A key outside the table is written as its hexadecimal code, F1 as "1000030", so an
    // unexpected key still shows in the log and fails the comparison.
    static QString name(int key) {
        const struct {
            int key;
            const char* name;
        } names[] = {{Qt::Key_Enter, "Enter"}, {Qt::Key_Tab, "Tab"},         {Qt::Key_Right, "Right"},
                     {Qt::Key_Backspace, "Backspace"}, {Qt::Key_Delete, "Delete"}, {Qt::Key_Up, "Up"}};
        for (const auto& n : names)
            if (n.key == key)
                return n.name;
        return QString::number(key, 16);
    }
    QStringList* log;
    bool leave = false;
    bool at_end = false;
};

struct key_window : kk_form_home {
    // The window has to be open first, because the editor is built on its z_mt_n and takes the
    // place of the one the top form already has.
    key_window() {
        w = open({fixture("run_not.txt")});
        editor = new recording_editor(z, w->z_mt_n, &log);
        // The form's pointer dangles from here until the next line sets it, so nothing may use the
        // form in between.
        delete top()->keyboard_n;
        top()->keyboard_n = editor;
        // Opens input; at 0 the window would drop the keys before they reach the editor.
        w->z_mt_n->sw_keyboard = 1;
    }
    // Returns what this one key caused, as the log is emptied first. sendEvent handles the event
    // before it returns, so the list is complete and the event can live on the stack.
    QStringList press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QString text = QString()) {
        log.clear();
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(w, &event);
        return log;
    }
    kxmenu_l* w = nullptr;
    recording_editor* editor = nullptr;
    QStringList log;
};

}  // namespace

TEST(window_keys_map, keys_reach_the_field_editor_as_the_map_says) {
    key_window k;
    ASSERT_FALSE(k.w->closed_b()) << s(k.z->error_text);
    ASSERT_EQ(s(k.top()->kind_s), "DATA");
    // An empty expected list means the key must not reach the editor. The text is what a keyboard
    // would send with the key: Ctrl+B carries "\x02", yet "press B" is expected, so the letter
    // cannot be that text passed on unchanged.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool at_end;
        QStringList expected;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "\r", false, {"down Enter"}},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", false, {"down Enter"}},
        {Qt::Key_Backtab, Qt::ShiftModifier, "", false, {"down Tab shift"}},
        {Qt::Key_Right, Qt::NoModifier, "", true, {"down Tab"}},
        {Qt::Key_Right, Qt::ShiftModifier, "", true, {"down Right shift"}},
        {Qt::Key_Right, Qt::NoModifier, "", false, {"down Right"}},
        {Qt::Key_Delete, Qt::ShiftModifier, "", false, {"down Backspace shift"}},
        {Qt::Key_Delete, Qt::NoModifier, "", false, {"down Delete"}},
        {Qt::Key_B, Qt::NoModifier, "b", false, {"press b"}},
        {Qt::Key_B, Qt::ShiftModifier, "B", false, {"press B"}},
        {Qt::Key_B, Qt::ControlModifier, "\x02", false, {"press B"}},
        {Qt::Key_C, Qt::ControlModifier, "\x03", false, {"ctrl_c"}},
        {Qt::Key_F4, Qt::AltModifier, "", false, {}},
        {Qt::Key_F9, Qt::NoModifier, "", false, {}},
        {Qt::Key_Shift, Qt::ShiftModifier, "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + c.text);
        k.editor->at_end = c.at_end;
        EXPECT_EQ(k.press(c.key, c.modifiers, c.text), c.expected);
        // Every key ends with the caret step, which opens input again.
        EXPECT_EQ(k.w->z_mt_n->sw_keyboard, 1);
    }

    // Input closed: the key is dropped.
    k.w->z_mt_n->sw_keyboard = 0;
    // The same key gave "down Enter" in the first case, so the empty list here comes from the
    // closed input alone.
    EXPECT_EQ(k.press(Qt::Key_Return, Qt::NoModifier, "\r"), QStringList());
    k.w->z_mt_n->sw_keyboard = 1;

    // A key that leaves the field drives the run loop: the form moves on to B.
    k.editor->leave = true;
    // The value is set directly because the recording editor only logs keys and puts no text into
    // the field.
    k.top()->current_item_n->set_i("1");
    k.press(Qt::Key_Return, Qt::NoModifier, "\r");
    ASSERT_NE(k.top()->current_item_n, nullptr);
    EXPECT_EQ(s(k.top()->current_item_n->name_s), "B");
}

TEST(window_keys_map, control_keys_paste_copy_and_print_and_function_keys_start_nothing_on_files) {
    key_window k;
    ASSERT_FALSE(k.w->closed_b());
    QApplication::clipboard()->setText("xy");
    // Both paste keys must give one auto_v call with mode 0 and the whole clipboard text, and no
    // "press" line for the V.
    EXPECT_EQ(k.press(Qt::Key_V, Qt::ControlModifier, "\x16"), QStringList({"auto 0 xy"}));
    EXPECT_EQ(k.press(Qt::Key_Insert, Qt::ShiftModifier), QStringList({"auto 0 xy"}));

    // Ctrl+A: the title, then the whole screen line by line.
    k.top()->display_v("HELLO", 5, 5, 5, QChar('N'));
    k.press(Qt::Key_A, Qt::ControlModifier, "\x01");
    const QStringList lines = QApplication::clipboard()->text().split("\n");
    ASSERT_GE(lines.size(), 6) << s(QApplication::clipboard()->text());
    EXPECT_EQ(lines.at(0), k.w->z_mt_n->window_title_s);
    EXPECT_EQ(s(lines.at(5)), "    HELLO");

    // The answer has to be queued before the key, since press returns only when the key has been
    // handled.
    k.z->dialog_answers = {true};
    k.press(Qt::Key_P, Qt::ControlModifier, "\x10");
    QFile pdf(k.home.path("K/TMP/ZZZZZZ_PRINT.PDF"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));

    // A window on program files starts no other program from its keys.
    kk_test_recorder record(k.home.root());
    // With the recorder's script as the program to start, a key that did start one would run the
    // script and be caught by ran() below.
    k.z->exe_name = record.script;
    for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(k.press(key), QStringList());
    EXPECT_FALSE(record.ran());
}
