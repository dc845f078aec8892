// The demo of ./run.sh driven offscreen: loaded under a menu code of this test
// process, once for the cases that share the load, started in menu mode on the shared
// PostgreSQL, worked by real key events.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

#include "kk_confirmation_ways.h"
#include "kk_data_l.h"
#include "kk_keyboard_l.h"
#include "kk_listbox2_l.h"
#include "kk_listbox_l.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_form_window.h"
#include "kk_program_end.h"
#include "kk_program_list_l.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"
#include "kk_test_print.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

const QString demo_dir = QString(KK_FIXTURES_DIR) + "/../../demo";

// Four capital letters, the first one given and three from the process id: the menu
// code, job and table of a load of this process.
QString own_code(QChar first) {
    qint64 n = QCoreApplication::applicationPid();
    QString code = first;
    for (int i = 0; i < 3; ++i, n /= 26)
        code += QChar('A' + static_cast<int>(n % 26));
    return code;
}

// Statements or one query through a connection of the test's own; the rows, each its
// trimmed values joined by "|".
QStringList demo_sql(QStringList statements) {
    QStringList out;
    const QString name = "demo_other";
    {
        QSqlDatabase db = kk_test_db::open(kk_test_db::postgresql, name,
                                           kk_test_connection::login_s(kk_test_db::postgresql, "REAL", "DBO"),
                                           kk_test_db::password_s("REAL"));
        QSqlQuery q(db);
        for (const QString& statement : statements) {
            if (!q.exec(statement)) {
                out << "error " + q.lastError().text();
                continue;
            }
            while (q.isSelect() && q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString().trimmed();
                out << values.join("|");
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// A program run to its end with its channels merged: what it said and its status when
// it failed, else nothing.
QString failure_of(QProcess& process) {
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!kk_program_ended_b(&process))
        return process.program() + " did not end: " + QString::fromUtf8(process.readAll());
    const QString out = QString::fromUtf8(process.readAll());
    return process.exitCode() == 0 ? QString() : out + " exit " + QString::number(process.exitCode());
}

// The demo's loader run into a home of its own under a code of this process, in the
// demo's language (EN, or JA for the Japanese menu and job); what it said when it
// failed. Its menu rows, job and table go with the object.
struct demo_load {
    demo_load(QChar first, QString language)
        : code(own_code(first)), table("K_TST_R_M_ZZZZ." + code + "_ITEM"), language(language) {
        QProcess process;
        process.setProgram(demo_dir + "/load.sh");
        process.setArguments({h.home.root(), code, language});
        failure = failure_of(process);
    }
    ~demo_load() {
        demo_sql({"DELETE FROM K_TST_R_M_ZZZZ.ZZZZZZ_K_MENU_TABLE WHERE SYSTEM_MENU0='" + code + "'",
                  "DELETE FROM K_TST_R_M_ZZZZ.ZZZZZZ_K_PROGRAM_TABLE WHERE SYSTEM_JOB LIKE '" + code + "%'",
                  "DROP TABLE IF EXISTS " + table});
    }
    // The table with the demo's own rows again, whatever a case did to it: the loader's
    // table script run once more.
    QString rows_again() const {
        QProcess process;
        process.setProgram(kk_test_db::psql_program_s());
        process.setArguments({"-X", "-q", "-h", kk_test_db::host_s(), "-U",
                              kk_test_connection::login_s(kk_test_db::postgresql, "REAL", "DBO"), "-d",
                              "k_" + QString(kk_test_db::system_code).toLower(), "-v", "ON_ERROR_STOP=1", "-v",
                              "menu=" + code, "-v", "language=" + language, "-v", "table=" + table, "-f",
                              demo_dir + "/demo_postgresql.sql"});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSWORD", kk_test_db::password_s("REAL"));
        process.setProcessEnvironment(env);
        return failure_of(process);
    }
    kk_form_home h;
    const QString code;
    const QString table;
    const QString language;
    QString failure;
};

// A case's window on a load, in a home of its own that holds the load's bin folder, as
// a new process would run it; the load's table starts again from the demo's own rows.
struct demo_home : kk_form_home {
    explicit demo_home(demo_load& load)
        : failure(load.failure.isEmpty() ? load.rows_again() : "load: " + load.failure),
          code(load.code),
          table(load.table),
          language(load.language) {
        kk_copy_bin(load.h, *this);
    }
    QStringList sql(QStringList statements) { return demo_sql(statements); }
    // The demo's menu window waiting for an entry; null (with the reason in failure)
    // when it does not get there.
    kxmenu_l* start_menu() {
        if (!failure.isEmpty())
            return nullptr;
        kxmenu_l* w = open({language, "/", "DEMO.K", code + "0101"});
        // Input opens when the window gets the focus.
        w->activateWindow();
        if (w->closed_b() || !kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; }) || waiting() != "DATA=CHOICE") {
            failure = "menu: " + waiting() + " " + z->error_text + " " + z->error_location;
            return nullptr;
        }
        return w;
    }
    void enter(QString text) {
        QTest::keyClicks(window.get(), text);
        QTest::keyClick(window.get(), Qt::Key_Return);
    }
    // The menu's one job, which reads every record (the cancelled one too) into its list
    // at once and waits on its search line.
    kk_program_l* start_job() {
        enter("01");
        if (!wait_at("SET=_DUMMY") ||
            !kk_wait_for([&] { return top()->record_count_i == 8 && !window->busy_b(); })) {
            failure = "job: " + waiting() + " " + z->error_text;
            return nullptr;
        }
        return top();
    }
    // The job left for its record choice, on the first record.
    kk_program_l* start_at_record_choice() {
        if (!start_menu() || !start_job())
            return nullptr;
        QTest::keyClick(window.get(), Qt::Key_Left);
        if (!wait_at("START=_START")) {
            failure = "record choice: " + waiting() + " " + z->error_text;
            return nullptr;
        }
        return top();
    }
    QString failure;
    const QString code;
    const QString table;
    const QString language;
};

// The cases share one English load, made when the first of them asks for it; the
// Japanese case loads the Japanese demo under a code of its own.
class demo : public testing::Test {
protected:
    static void TearDownTestSuite() { english.reset(); }
    static demo_load& english_load() {
        if (!english)
            english = std::make_unique<demo_load>('Y', "EN");
        return *english;
    }
    static inline std::unique_ptr<demo_load> english;
};

}  // namespace

TEST_F(demo, the_loader_writes_a_settings_file_that_reaches_the_fixture_logins) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    demo_load& load = english_load();
    ASSERT_EQ(s(load.failure), "");
    demo_home d(load);
    kk_test_db::settings_v(d.z);
    QFile file(load.h.home.path("K/BINK32/DEMO.K"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList fields = QString::fromUtf8(file.readAll()).remove('\n').split('\t');
    const QStringList expected = {"EN", kk_test_db::host_s(), "TST", "P15", "TST-SETUP", "", "Demo",
                                  d.z->password_real, d.z->password_test, d.z->password_link, ""};
    EXPECT_EQ(fields, expected);
}

namespace {

// What a stretch of cells should hold: its place, text and box colour.
struct cells_row {
    int row, column;
    const char* text;
    QColor box;
};

// Whether the cell at x, y of the screen shows what the reference shows: the
// reference is the cell with a cell of room on every side. Wherever the glyph alone has
// ink the screen must have ink too, however far the glyph reaches out of its cell; on
// the cell's own box (the cell moved down by the drawing-area offset, less the last
// pixel row and column, where the next boxes start) paper and ink must be the same
// pixels. The edge shades of a glyph may differ by a few levels, as the window's backing
// store blends them a little differently.
bool same_cell_b(const QImage& screen, int x, int y, const QImage& alone, int cw, int ch, int box_y) {
    const int most_shade = 12;
    for (int py = 0; py < alone.height(); ++py)
        for (int px = 0; px < alone.width(); ++px) {
            const int sx = x + px - cw;
            const int sy = y + py - ch;
            if (!screen.rect().contains(sx, sy))
                continue;
            const QColor a = screen.pixelColor(sx, sy);
            const QColor b = alone.pixelColor(px, py);
            if (qGray(b.rgb()) < 128 && qGray(a.rgb()) >= 128)
                return false;
            const bool on_box = px >= cw && px < 2 * cw - 1 && py >= ch + box_y && py < 2 * ch + box_y - 1;
            if (on_box && (qAbs(a.red() - b.red()) > most_shade || qAbs(a.green() - b.green()) > most_shade ||
                           qAbs(a.blue() - b.blue()) > most_shade))
                return false;
        }
    return true;
}

// The cells of the grabbed window against what they should hold: the box colour
// exactly at each box's top pixel row, and each character's cell against that
// character drawn alone, with room around it, in the window's font on the same colour.
// A blank cell is checked as well: it must hold no ink.
QStringList cell_mismatches(kxmenu_l* w, const QImage& screen, const std::vector<cells_row>& rows) {
    kk_z_l* z = w->z_n;
    const int cw = z->cell_size[0];
    const int ch = z->cell_size[1];
    const int box_y = z->form_offsets[1] + z->form_offsets[3];
    QStringList out;
    for (const cells_row& r : rows) {
        const QString text = QString::fromUtf8(r.text);
        for (int i = 0; i < text.size(); ++i) {
            const int x = (r.column + i - 1) * cw;
            const int y = (r.row - 1) * ch;
            const QString where = QString("row %1 column %2 '%3'").arg(r.row).arg(r.column + i).arg(text.at(i));
            if (screen.pixelColor(x + cw / 2, y + box_y) != r.box) {
                out << where + " box " + screen.pixelColor(x + cw / 2, y + box_y).name();
                continue;
            }
            QPixmap drawn(3 * cw, 3 * ch);
            drawn.fill(r.box);
            if (text.at(i) != QChar(' ')) {
                QPainter painter(&drawn);
                painter.setFont(z->main_font);
                painter.setPen(QColor(Qt::black));
                const int shift = qMax(0, (cw - w->z_mt_n->font_width(text.at(i))) / 2);
                painter.drawText(QPoint(cw + shift, 2 * ch + z->form_offsets[1]), text.at(i));
            }
            const QImage alone = drawn.toImage().convertToFormat(screen.format());
            if (!same_cell_b(screen, x, y, alone, cw, ch, box_y))
                out << where;
        }
    }
    return out;
}

}  // namespace

TEST_F(demo, the_menu_starts_the_items_job_which_queries_pages_cancels_and_adds_records) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    demo_home d(english_load());
    const QString job = d.code + "010101";
    kxmenu_l* w = d.start_menu();
    ASSERT_TRUE(w) << s(d.failure);
    EXPECT_EQ(w->z_mt_n->run_mode, QChar('M'));
    const auto enter = [&](QString text) { d.enter(text); };
    const auto rows = [&](QString where) {
        return d.sql({"SELECT ITEM_CODE,ITEM_NAME,ITEM_QTY,ITEM_DAY,Z_CANCEL<>' ',Z_CANCEL_PERSON,Z_LAST_JOB FROM " +
                      d.table + " WHERE " + where + " ORDER BY ITEM_CODE"});
    };

    kk_program_l* form = d.start_job();
    ASSERT_TRUE(form) << s(d.failure);
    EXPECT_EQ(w->z_mt_n->run_mode, QChar('J'));
    EXPECT_EQ(s(d.z->job_code), s(job));
    // The job's menu text stands whole before the clock.
    EXPECT_EQ(s(form->paint_list_n->find_n(1, 28)->text_s), "(Items: query/add/change/cancel)");
    // F6 and F5 page the record list: the second page is the empty one for new records.
    QTest::keyClick(w, Qt::Key_F6);
    ASSERT_TRUE(kk_wait_for([&] { return form->page_no_i == 2 && !w->busy_b(); })) << form->page_no_i;
    QTest::keyClick(w, Qt::Key_F5);
    ASSERT_TRUE(kk_wait_for([&] { return form->page_no_i == 1 && !w->busy_b(); })) << form->page_no_i;
    QTest::keyClick(w, Qt::Key_Left);
    ASSERT_TRUE(d.wait_at("START=_START"));
    // The record choice's list has no lines: no window stands over the form for it.
    const kk_listbox2_l* list = w->z_mt_n->listbox_n->list_n;
    EXPECT_EQ(w->z_mt_n->listbox_n->sw, 2);
    EXPECT_FALSE(list->isVisible());

    // Cancel B200: the record choice 1, then Enter on the confirmation, whose list
    // shows its lines.
    QTest::keyClick(w, Qt::Key_Down);
    ASSERT_TRUE(kk_wait_for([&] { return form->record_no_i == 2; }));
    enter("1");
    ASSERT_TRUE(d.wait_at("JUDGE= JUDGE")) << s(d.waiting()) << " " << s(d.z->error_text);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 2);
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_TRUE(d.wait_at("START=_START")) << s(d.z->error_text);
    EXPECT_EQ(d.sql({"SELECT ITEM_CODE FROM " + d.table + " WHERE Z_CANCEL<>' ' ORDER BY 1"}),
              QStringList({"B200", "H800"}));
    EXPECT_EQ(rows("ITEM_CODE='B200'"), QStringList({"B200|Bread|3|20261202|true||" + job}));
    EXPECT_EQ(d.sql({"SELECT COUNT(*) FROM " + d.table + " WHERE Z_CANCEL=' '"}), QStringList({"6"}));

    // The window as it shows the page now, cell by cell: the eight records and two
    // empty slots.
    const QImage screen = w->grab().toImage();
    ASSERT_TRUE(screen.save(QString(KK_BINARY_DIR) + "/demo_window.png"));
    const QColor grey(210, 210, 210);
    const QColor white = d.z->Brush_n(QChar('W')).color();
    const struct {
        const char *code, *name, *quantity, *day;
    } records[] = {
        {"A100  ", "Apples              ", "    12.5 ", "12/01/2026"},
        {"B200  ", "Bread               ", "     3   ", "12/02/2026"},
        {"C300  ", "Cheese              ", "     7.25", "12/03/2026"},
        {"D400  ", "Dates               ", "    40   ", "12/04/2026"},
        {"E500  ", "Eggs                ", "   144   ", "12/05/2026"},
        {"F600  ", "Figs                ", "     0.5 ", "12/06/2026"},
        {"G700  ", "Grapes              ", "     9.99", "12/07/2026"},
        {"H800  ", "Honey               ", "     2   ", "12/08/2026"},
        {"      ", "                    ", "         ", "          "},
        {"      ", "                    ", "         ", "          "},
    };
    std::vector<cells_row> expected = {{5, 1, "Demo items", grey},
                                       {7, 14, "CODE   NAME                  QUANTITY  DATE", grey}};
    for (int i = 0; i < 10; ++i) {
        const int row = 8 + i;
        expected.push_back({row, 14, records[i].code, white});
        expected.push_back({row, 21, records[i].name, white});
        expected.push_back({row, 42, records[i].quantity, white});
        expected.push_back({row, 52, records[i].day, white});
    }
    EXPECT_EQ(cell_mismatches(w, screen, expected), QStringList());

    // A new record typed key by key into an empty slot after the last record: a text in
    // its own case, a number with decimals and a date of this year from month and day.
    for (int record = 3; record <= 9; ++record) {
        QTest::keyClick(w, Qt::Key_Down);
        ASSERT_TRUE(kk_wait_for([&] { return form->record_no_i == record; })) << record;
    }
    enter("2");
    ASSERT_TRUE(d.wait_at("DATA=ITEM_CODE")) << s(d.waiting()) << " " << s(d.z->error_text);
    enter("k900");
    ASSERT_TRUE(d.wait_at("DATA=ITEM_NAME")) << s(d.z->error_text);
    enter("Kiwis");
    ASSERT_TRUE(d.wait_at("DATA=ITEM_QTY")) << s(d.z->error_text);
    enter("12.75");
    ASSERT_TRUE(d.wait_at("DATA=ITEM_DAY")) << s(d.z->error_text);
    enter("1224");
    ASSERT_TRUE(d.wait_at("START=_START")) << s(d.z->error_text);
    const QString today = d.sql({"SELECT to_char(current_date,'YYYYMMDD')"}).value(0);
    EXPECT_EQ(rows("ITEM_CODE='K900'"), QStringList({"K900|Kiwis|12.75|" + today.left(4) + "1224|false||" + job}));
    const QStringList audit = d.sql({"SELECT Z_ADD,Z_ADD_PERSON,Z_CHANGE,Z_CHANGE_PERSON,Z_LAST_COMPUTER FROM " +
                                     d.table + " WHERE ITEM_CODE='K900'"});
    ASSERT_EQ(audit.size(), 1);
    const QStringList stamps = audit.at(0).split('|');
    EXPECT_EQ(stamps.at(0).size(), 17) << s(audit.at(0));
    EXPECT_TRUE(stamps.at(0).startsWith(today)) << s(audit.at(0));
    EXPECT_EQ(s(stamps.mid(1).join("|")), "|||" + s(d.z->machine_code.left(15)));

    // Queried again, the list holds the new record too.
    QTest::keyClick(w, Qt::Key_Left);
    ASSERT_TRUE(d.wait_at("SET=_DUMMY"));
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_TRUE(kk_wait_for([&] { return form->record_count_i == 9 && !w->busy_b(); })) << s(d.z->error_text);
    EXPECT_TRUE(QVector<QString>(form->s_rows_n->v).contains("K900")) << s(d.z->error_text);
}

TEST_F(demo, stop_cancel_on_the_confirmation_leaves_the_record_as_escape_does) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    demo_home d(english_load());
    kk_program_l* form = d.start_at_record_choice();
    ASSERT_TRUE(form) << s(d.failure);
    QTest::keyClick(d.window.get(), Qt::Key_Down);
    ASSERT_TRUE(kk_wait_for([&] { return form->record_no_i == 2; }));
    const auto live = [&] { return d.sql({"SELECT ITEM_CODE FROM " + d.table + " WHERE Z_CANCEL=' ' ORDER BY 1"}); };
    const QStringList rows = live();

    ASSERT_NO_FATAL_FAILURE(kk_stop_each_way(
        d, [&] { d.enter("1"); }, "Stop cancel", "START=_START",
        [&] {
            EXPECT_EQ(form->record_no_i, 2);
            EXPECT_EQ(live(), rows);
        }));
    // The confirmation's own code still cancels the record.
    d.enter("1");
    ASSERT_TRUE(d.wait_at("JUDGE= JUDGE")) << s(d.waiting());
    kk_key_when_open(d, Qt::Key_PageDown);
    kk_key_when_open(d, Qt::Key_Return);
    ASSERT_TRUE(d.wait_at("START=_START")) << s(d.z->error_text);
    EXPECT_FALSE(live().contains("B200"));
}

TEST_F(demo, a_code_the_record_list_does_not_know_leaves_it_waiting_at_the_record) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    demo_home d(english_load());
    kk_program_l* form = d.start_at_record_choice();
    ASSERT_TRUE(form) << s(d.failure);
    kxmenu_l* w = d.window.get();

    // Each key returns, and the form still takes a code it knows afterwards.
    for (const char* code : {"C", "9", ""}) {
        QTest::keyClicks(w, code);
        QTest::keyClick(w, Qt::Key_Return);
        ASSERT_TRUE(d.wait_at("START=_START")) << code << " " << s(d.waiting());
        EXPECT_EQ(form->record_no_i, 1) << code;
        QTest::keyClick(w, Qt::Key_Backspace);
    }
    QTest::keyClicks(w, "3");
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_TRUE(d.wait_at("DATA=ITEM_NAME")) << s(d.waiting());
}

TEST_F(demo, escape_ends_the_menu) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    demo_home d(english_load());
    kxmenu_l* w = d.start_menu();
    ASSERT_TRUE(w) << s(d.failure);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(kk_wait_for([&] { return w->closed_b(); })) << s(d.waiting()) << " " << s(d.z->error_text);
}

TEST_F(demo, escape_from_a_change_after_a_scroll_returns_to_the_record_on_the_list) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    // The list scrolled by the user, by a key or by the wheel, then a change dropped.
    const struct {
        const char* how;
        std::function<void(kxmenu_l*)> scroll;
    } cases[] = {
        {"Shift+F6", [](kxmenu_l* w) { QTest::keyClick(w, Qt::Key_F6, Qt::ShiftModifier); }},
        {"wheel",
         [](kxmenu_l* w) {
             QWheelEvent turn(QPointF(50, 150), QPointF(w->mapToGlobal(QPoint(50, 150))), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(w, &turn);
         }},
    };
    for (const auto& c : cases) {
        demo_home d(english_load());
        kxmenu_l* w = d.start_menu();
        ASSERT_TRUE(w) << s(d.failure);
        kk_program_l* form = d.start_job();
        ASSERT_TRUE(form) << s(d.failure);
        c.scroll(w);
        ASSERT_TRUE(kk_wait_for([&] { return form->y_position_i == 2 && !w->busy_b(); })) << c.how;
        QTest::keyClick(w, Qt::Key_Left);
        ASSERT_TRUE(d.wait_at("START=_START")) << c.how << " " << s(d.waiting());
        const int record = form->record_no_i;
        d.enter("3");
        ASSERT_TRUE(d.wait_at("DATA=ITEM_NAME")) << c.how << " " << s(d.waiting());
        const int record_line = form->keyboard_n->caret_line();
        QTest::keyClick(w, Qt::Key_Escape);
        ASSERT_TRUE(d.wait_at("START=_START")) << c.how << " " << s(d.waiting()) << " " << s(d.z->error_text);
        EXPECT_EQ(form->record_no_i, record) << c.how;
        EXPECT_EQ(form->keyboard_n->caret_line(), record_line) << c.how;
        // The column titles are still there: nothing typed over them.
        QTest::keyClicks(w, "9");
        EXPECT_TRUE(w->screen_text_s().split('\n').value(7).contains("CODE   NAME                  QUANTITY  DATE"))
            << c.how << " " << s(w->screen_text_s());
        EXPECT_EQ(d.waiting(), "START=_START") << c.how;
    }
}

TEST_F(demo, in_japanese_lists_the_items_and_stores_a_name_typed_through_the_input_method) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    demo_load japanese('X', "JA");
    demo_home d(japanese);
    kxmenu_l* w = d.start_menu();
    ASSERT_TRUE(w) << s(d.failure);
    EXPECT_TRUE(w->screen_text_s().contains(QString::fromUtf8("品目: 照会/追加/変更/取消"))) << s(w->screen_text_s());
    kk_program_l* form = d.start_job();
    ASSERT_TRUE(form) << s(d.failure);
    const QStringList lines = w->screen_text_s().split('\n');
    EXPECT_TRUE(lines.value(5).startsWith(QString::fromUtf8("デモの品目"))) << s(lines.value(5));
    EXPECT_TRUE(lines.value(8).contains(QString::fromUtf8("りんご"))) << s(lines.value(8));
    EXPECT_TRUE(lines.value(15).contains(QString::fromUtf8("取消済"))) << s(lines.value(15));

    const auto ime_on = [&] {
        return w->testAttribute(Qt::WA_InputMethodEnabled) && w->inputMethodQuery(Qt::ImEnabled).toBool();
    };
    QTest::keyClick(w, Qt::Key_Left);
    ASSERT_TRUE(d.wait_at("START=_START"));
    for (int record = 2; record <= 3; ++record) {
        QTest::keyClick(w, Qt::Key_Down);
        ASSERT_TRUE(kk_wait_for([&] { return form->record_no_i == record; })) << record;
    }
    d.enter("3");
    ASSERT_TRUE(d.wait_at("DATA=ITEM_NAME")) << s(d.waiting()) << " " << s(d.z->error_text);
    EXPECT_TRUE(ime_on());
    // What the input method commits overwrites the old name from the caret on.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("山羊のチーズ"));
    QCoreApplication::sendEvent(w, &commit);
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_TRUE(d.wait_at("DATA=ITEM_QTY")) << s(d.z->error_text);
    EXPECT_FALSE(ime_on());
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_TRUE(d.wait_at("DATA=ITEM_DAY")) << s(d.z->error_text);
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_TRUE(d.wait_at("START=_START")) << s(d.z->error_text);
    EXPECT_EQ(s(d.sql({"SELECT ITEM_NAME FROM " + d.table + " WHERE ITEM_CODE='C300'"}).join("|")), "山羊のチーズ");
    // The outcome stands whole in its cells before the record.
    const QString record_line = w->screen_text_s().split('\n').value(10);
    EXPECT_TRUE(record_line.startsWith(QString::fromUtf8("変更済"))) << s(record_line);
    EXPECT_TRUE(record_line.contains(QString::fromUtf8("山羊のチーズ"))) << s(record_line);
}

TEST_F(demo, the_confirmation_leaves_its_cell_empty_however_it_ends) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    demo_home d(english_load());
    kk_program_l* form = d.start_at_record_choice();
    ASSERT_TRUE(form) << s(d.failure);
    kxmenu_l* w = d.window.get();
    // The cell as the form holds it, and as a paint of the whole window (an uncovered
    // window's) draws it: blank, on the box of the search field that stands there.
    const QColor box = d.z->Brush_n(QChar('W')).color();
    const auto faults = [&] {
        QStringList out = cell_mismatches(w, w->grab().toImage(), {{2, 1, " ", box}});
        if (!kk_confirmation_cell_s(d).trimmed().isEmpty())
            out << "holds '" + kk_confirmation_cell_s(d) + "'";
        return s(out.join("; "));
    };
    ASSERT_EQ(faults(), "");
    int record = 1;
    for (const kk_confirmation_way& way : kk_confirmation_ways) {
        SCOPED_TRACE(way.how);
        // A record of its own, as its code cancels it.
        QTest::keyClick(w, Qt::Key_Down);
        ++record;
        ASSERT_TRUE(kk_wait_for([&] { return form->record_no_i == record && !w->busy_b(); }));
        d.enter("1");
        ASSERT_TRUE(d.wait_at("JUDGE= JUDGE")) << s(d.waiting());
        ASSERT_NO_FATAL_FAILURE(way.end(d));
        ASSERT_TRUE(d.wait_at("START=_START")) << s(d.waiting()) << " " << s(d.z->error_text);
        EXPECT_EQ(faults(), "");
        // A change: the next record.
        QTest::keyClick(w, Qt::Key_Down);
        ASSERT_TRUE(kk_wait_for([&] { return form->record_no_i == record + 1 && !w->busy_b(); }));
        EXPECT_EQ(faults(), "");
        QTest::keyClick(w, Qt::Key_Up);
        ASSERT_TRUE(kk_wait_for([&] { return form->record_no_i == record && !w->busy_b(); }));
    }
    // The ways that answer cancelled their records.
    EXPECT_EQ(d.sql({"SELECT ITEM_CODE FROM " + d.table + " WHERE Z_CANCEL<>' ' ORDER BY 1"}),
              QStringList({"F600", "G700", "H800"}));
}
