// A statement that fails in a field's INPUT text, on each real test server in a real
// window: the run ends at the character that ran it, the field shows nothing after that
// character, and the server's words reach the error box a person answers and the abort
// file, whatever was typed, pasted or committed after it.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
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
// What each server says of the missing table: the error code the runtime gives it, what
// the driver writes before the server's words (MariaDB's, the versions of the driver and
// the server in brackets), and the words, as they reach the box, the abort file and the
// error table's row.
struct server_words {
    kk_test_db::product product;
    const char* code;
    const char* lead;  // a pattern
    const char* words;
    // The text starts with the server's words, with the code before them where the
    // runtime gives it.
    bool said_b(const QString& text, bool coded) const {
        const QString code_part = coded ? QRegularExpression::escape(QString("DB[") + code + "]") : QString();
        return QRegularExpression("^" + code_part + lead + QRegularExpression::escape(words)).match(text).hasMatch();
    }
};
void PrintTo(const server_words& w, std::ostream* os) { *os << s(kk_test_db::product_name_s(w.product)); }
const server_words servers[] = {
    {kk_test_db::postgresql, "P42P01", "ERROR:  ", "relation \"k_tst_r_m_zzzz.no_such_table\" does not exist"},
    {kk_test_db::mariadb, "L1146", "\\[ma-[^]]+\\]\\[[^]]+-MariaDB[^]]*\\]",
     "Table 'k_tst_r_m_zzzz.NO_SUCH_TABLE' doesn't exist"},
};

// The ways a text reaches the field.
enum class road { typed, pasted, clicked, deleted, committed };

// The error boxes the window shows, their texts, each answered Yes as a person would,
// and the window at the error ending: what it paints behind the box, or, where no box
// comes, what the platform shows of it as it closes.
struct ending_reader : QObject {
    ending_reader() {
        QObject::connect(&look, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            // The window's paint behind the box may still be on its way to the screen.
            if (screen.isNull())
                screen = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            box->button(QMessageBox::Yes)->click();
        });
        look.start(10);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        else if (event->type() == QEvent::Close && screen.isNull())
            screen = shown(window);
        return false;
    }
    static QImage shown(QWidget* w) {
        return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QWidget* window = nullptr;
    QTimer look;
    QStringList texts;
    QImage screen;  // the first reading
    int paints = 0;
};

// The cells of a field on a screen, "#" where a cell has ink and "-" where it is of one
// colour, as a blank cell is, the caret's too: a cell's box, a pixel in from its top and
// bottom and two from its sides, where only the faint edge shades of a neighbour's
// glyph reach.
std::string ink(const QImage& screen, kk_z_l* z, int column, int line, int cells) {
    const int cw = z->cell_size[0];
    const int ch = z->cell_size[1];
    std::string out;
    for (int i = 0; i < cells; ++i) {
        const int x = (column + i - 1) * cw + z->form_offsets[0] + z->form_offsets[2];
        const int y = (line - 1) * ch + z->form_offsets[1] + z->form_offsets[3];
        const int paper = qGray(screen.pixel(x + 1, y + 1));
        bool inked = false;
        for (int py = y + 1; py < y + ch - 2 && !inked; ++py)
            for (int px = x + 2; px < x + cw - 3 && !inked; ++px)
                inked = qAbs(qGray(screen.pixel(px, py)) - paper) > 96;
        out += inked ? '#' : '-';
    }
    return out;
}

// The ink a field's text leaves: a cell for each character, the rest blank.
std::string ink_of(const char* text, int cells) {
    std::string out(cells, '-');
    for (int i = 0; text[i] && i < cells; ++i)
        out[i] = text[i] == ' ' ? '-' : '#';
    return out;
}

}  // namespace

class window_input_failure : public ::testing::TestWithParam<server_words> {};

TEST_P(window_input_failure, the_servers_words_reach_the_person_and_the_abort_file_whatever_follows) {
    const server_words& server = GetParam();
    KK_REQUIRE_TEST_DB(server.product);
    const struct {
        const char* label;
        QStringList job;
        const char* text;
        road way;
        const char* shown;    // what F1 shows behind the error box
        bool chosen = false;  // the job is chosen from the menu, which has the window back after it
    } cases[] = {
        {"AQ typed", empty_field, "AQ", road::typed, "AQ"},
        {"AQC typed", empty_field, "AQC", road::typed, "AQ"},
        {"AXBQC typed", empty_field, "AXBQC", road::typed, "AXBQ"},
        // Ctrl+V, and a click on the caret, paste the text up to its Q, as typing does.
        {"AQC pasted", empty_field, "AQC", road::pasted, "AQ"},
        {"AQC pasted by a click", empty_field, "AQC", road::clicked, "AQ"},
        // Delete takes the A of AQ, and the check of what is left runs the Q again.
        {"A of AQ deleted, then C typed", loaded_field("SSSSS", "AQ"), "C", road::deleted, "Q"},
        // The 1 comes to stand at the letters-only code after the Q has run: the
        // deletion is refused, the failure is not.
        {"A of AQ1 deleted, then C typed", loaded_field("SZSSS", "AQ1"), "C", road::deleted, "AQ1"},
        // The input method's commit, in the job's window and in a job chosen from the
        // menu, where the rest of it would go on into the menu's field.
        {"AQC committed", ime_field, "AQC", road::committed, "AQ"},
        {"AQC committed in a chosen job", ime_field, "AQC", road::committed, "AQ", true},
    };
    for (bool abort_file : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (abort_file ? ", abort file" : ", error box"));
            kk_menu_home h("QWIF", c.job, server.product);
            ending_reader ending;
            QStringList arguments = {"JA", "30/600", "TST.K", c.chosen ? h.menu_path : h.job_path, "REAL"};
            if (abort_file)
                arguments << "ZZZZZZ_ABORT=NO";
            kxmenu_l* w = h.open(arguments);
            ending.window = w;
            w->installEventFilter(&ending);
            w->activateWindow();
            if (c.chosen) {
                ASSERT_TRUE(h.wait_at("DATA=CHOICE")) << s(h.waiting()) << " " << s(h.abort_lines().join("\n"));
                QTest::keyClicks(w, h.job_path);
                QTest::keyClick(w, Qt::Key_Return);
            }
            ASSERT_TRUE(h.wait_at("DATA=F1")) << s(h.waiting()) << " " << s(h.abort_lines().join("\n"));
            // The window is on the screen, its field with it, before the text comes.
            ASSERT_TRUE(kk_wait_for([&] { return ending.paints > 0 && !w->busy_b(); }));
            const QImage before = ending_reader::shown(w);
            kk_keyboard_l* field = h.top()->keyboard_n;
            const int field_column = field->caret_column();
            const int field_line = field->caret_line();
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
                    const QPoint caret(field->caret_column_form() * h.z->cell_size[0] + h.z->cell_size[0] / 4,
                                       field->caret_line() * h.z->cell_size[1] - h.z->cell_size[1] / 2);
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
            // Behind the box the field shows the text up to the character that ran the
            // failed statement. Without a box the window closes, or has the menu back,
            // inside the key, paste or commit, and paints none of its text.
            if (!abort_file) {
                EXPECT_EQ(ink(ending.screen, h.z, field_column, field_line, 5), ink_of(c.shown, 5));
            } else if (!c.chosen) {
                EXPECT_TRUE(ending.screen == before);
            }
            // One error, told as the server told it: in the box or the abort file, and in
            // the error table's row.
            const QString abort = h.abort_lines().join("\n");
            if (abort_file) {
                EXPECT_TRUE(ending.texts.isEmpty()) << s(ending.texts.join("\n"));
                EXPECT_TRUE(server.said_b(abort, false)) << s(abort);
                EXPECT_EQ(abort.count("SQL{SELECT NOPE"), 1) << s(abort);
            } else {
                ASSERT_EQ(ending.texts.size(), 1) << s(ending.texts.join("\n"));
                EXPECT_TRUE(server.said_b(ending.texts.at(0), true)) << s(ending.texts.at(0));
                EXPECT_EQ(s(abort), "");
            }
            const QStringList rows = h.table.errors(h.job_path);
            ASSERT_EQ(rows.size(), 1) << s(rows.join("\n"));
            EXPECT_TRUE(server.said_b(rows.at(0), true)) << s(rows.at(0));
        }
}

INSTANTIATE_TEST_SUITE_P(servers, window_input_failure, ::testing::ValuesIn(servers),
                         [](const ::testing::TestParamInfo<server_words>& info) {
                             return std::string(info.param.product == kk_test_db::postgresql ? "postgresql"
                                                                                              : "mariadb");
                         });
