// A statement that fails in a field's INPUT text, on the real PostgreSQL in a real
// window: the run ends at the character that ran it, and the server's words reach the
// error box a person answers and the abort file, whatever was typed after it.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "kk_keyboard_l.h"
#include "kk_menu_home.h"
#include "kk_program_l.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

const QString failing_input = "INPUT=IF{_INPUT='Q'}SQL{SELECT NOPE FROM ?_MX?NO_SUCH_TABLE};";
const QStringList empty_field = {"PROGRAM=NOT", "DATA=F1{5}", failing_input, "DATA=F2{5}", "FORM=@@@@@ @@@@@"};
// A field that takes Japanese, where the input method is on.
const QStringList ime_field = {"PROGRAM=NOT", "DATA=F1{5,0,*}", failing_input, "DATA=F2{5}", "FORM=@@@@@ @@@@@"};
// A type of a letter a position has a deletion check the characters left again.
QStringList loaded_field(QString types, QString value) {
    return {"PROGRAM=NOT", "DATA=F1{5,0," + types + "}", failing_input, "DATA=F2{5}",
            "FORM=@@@@@ @@@@@", "BEGIN", "=SET{F1='" + value + "'};"};
}
const QString server_words = "relation \"k_tst_r_m_zzzz.no_such_table\" does not exist";

// The ways a text reaches the field.
enum class road { typed, pasted, clicked, deleted, committed };

// The error boxes the window shows, their texts, each answered Yes as a person would.
struct box_reader {
    box_reader() {
        QObject::connect(&look, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            box->button(QMessageBox::Yes)->click();
        });
        look.start(10);
    }
    QTimer look;
    QStringList texts;
};

}  // namespace

TEST(window_input_failure, the_servers_words_reach_the_person_and_the_abort_file_whatever_follows) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const struct {
        const char* label;
        QStringList job;
        const char* text;
        road way;
        bool chosen = false;  // the job is chosen from the menu, which has the window back after it
    } cases[] = {
        {"AQ typed", empty_field, "AQ", road::typed},
        {"AQC typed", empty_field, "AQC", road::typed},
        {"AXBQC typed", empty_field, "AXBQC", road::typed},
        // Ctrl+V, and a click on the caret, paste the whole text.
        {"AQC pasted", empty_field, "AQC", road::pasted},
        {"AQC pasted by a click", empty_field, "AQC", road::clicked},
        // Delete takes the A of AQ, and the check of what is left runs the Q again.
        {"A of AQ deleted, then C typed", loaded_field("SSSSS", "AQ"), "C", road::deleted},
        // The 1 comes to stand at the letters-only code after the Q has run: the
        // deletion is refused, the failure is not.
        {"A of AQ1 deleted, then C typed", loaded_field("SZSSS", "AQ1"), "C", road::deleted},
        // The input method's commit, the rest of which would go on into the menu's field.
        {"AQC committed", ime_field, "AQC", road::committed, true},
    };
    for (bool abort_file : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (abort_file ? ", abort file" : ", error box"));
            kk_menu_home h("QWIF", c.job);
            box_reader boxes;
            QStringList arguments = {"JA", "30/600", "TST.K", c.chosen ? h.menu_path : h.job_path, "REAL"};
            if (abort_file)
                arguments << "ZZZZZZ_ABORT=NO";
            kxmenu_l* w = h.open(arguments);
            w->activateWindow();
            if (c.chosen) {
                ASSERT_TRUE(h.wait_at("DATA=CHOICE")) << s(h.waiting()) << " " << s(h.abort_lines().join("\n"));
                QTest::keyClicks(w, h.job_path);
                QTest::keyClick(w, Qt::Key_Return);
            }
            ASSERT_TRUE(h.wait_at("DATA=F1")) << s(h.waiting()) << " " << s(h.abort_lines().join("\n"));
            if (c.way == road::committed) {
                QInputMethodEvent commit;
                commit.setCommitString(c.text);
                QCoreApplication::sendEvent(w, &commit);
            } else if (c.way == road::typed || c.way == road::deleted) {
                if (c.way == road::deleted)
                    QTest::keyClick(w, Qt::Key_Delete);
                QTest::keyClicks(w, c.text);
            } else {
                QGuiApplication::clipboard()->setText(c.text);
                if (c.way == road::pasted) {
                    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
                } else {
                    kk_keyboard_l* editor = h.top()->keyboard_n;
                    const QPoint caret(editor->caret_column_form() * h.z->cell_size[0] + h.z->cell_size[0] / 4,
                                       editor->caret_line() * h.z->cell_size[1] - h.z->cell_size[1] / 2);
                    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, caret);
                }
            }
            // The run ended at the Q: what follows it finds no field, neither the field of
            // the menu that has the window back nor, the job's window closed, the Enter.
            if (c.chosen) {
                EXPECT_TRUE(h.wait_at("DATA=CHOICE")) << s(h.waiting());
                EXPECT_EQ(s(h.top()->keyboard_n->get_key_s()), "");
            } else {
                EXPECT_TRUE(kk_wait_for([&] { return w->closed_b(); })) << s(h.waiting());
                QTest::keyClick(w, Qt::Key_Return);
            }
            // One error, told as the server told it: in the box or the abort file, and in
            // the error table's row.
            const QString abort = h.abort_lines().join("\n");
            if (abort_file) {
                EXPECT_TRUE(boxes.texts.isEmpty()) << s(boxes.texts.join("\n"));
                EXPECT_TRUE(abort.startsWith("ERROR:  " + server_words)) << s(abort);
                EXPECT_EQ(abort.count("SQL{SELECT NOPE"), 1) << s(abort);
            } else {
                ASSERT_EQ(boxes.texts.size(), 1) << s(boxes.texts.join("\n"));
                EXPECT_TRUE(boxes.texts.at(0).startsWith("DB[P42P01]ERROR:  " + server_words)) << s(boxes.texts.at(0));
                EXPECT_EQ(s(abort), "");
            }
            const QStringList rows = h.table.errors(h.job_path);
            ASSERT_EQ(rows.size(), 1) << s(rows.join("\n"));
            EXPECT_TRUE(rows.at(0).startsWith("DB[P42P01]ERROR:  " + server_words)) << s(rows.at(0));
        }
}
