// The demo of ./run.sh driven offscreen: loaded under a menu code of this test
// process, started in menu mode on the shared PostgreSQL, worked by real key events.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_program_list_l.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"
#include "kk_test_print.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

const QString demo_dir = QString(KK_FIXTURES_DIR) + "/../../demo";

// Four capital letters from the process id: the menu code, job and table of this
// process's load.
QString own_code() {
    qint64 n = QCoreApplication::applicationPid();
    QString code = "Y";
    for (int i = 0; i < 3; ++i, n /= 26)
        code += QChar('A' + static_cast<int>(n % 26));
    return code;
}

struct demo_home : kk_form_home {
    demo_home() : code(own_code()), table("K_TST_R_M_ZZZZ." + code + "_ITEM") {}
    ~demo_home() {
        window.reset();
        sql({"DELETE FROM K_TST_R_M_ZZZZ.ZZZZZZ_K_MENU_TABLE WHERE SYSTEM_MENU0='" + code + "'",
             "DELETE FROM K_TST_R_M_ZZZZ.ZZZZZZ_K_PROGRAM_TABLE WHERE SYSTEM_JOB LIKE '" + code + "%'",
             "DROP TABLE IF EXISTS " + table});
    }
    // The demo's loader into this home under this process's code; its messages.
    QString load() {
        QProcess process;
        process.setProgram(demo_dir + "/load.sh");
        process.setArguments({home.root(), code});
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        if (!process.waitForFinished(60000))
            return "load.sh did not end";
        const QString out = QString::fromUtf8(process.readAll());
        return process.exitCode() == 0 ? QString() : out + " exit " + QString::number(process.exitCode());
    }
    // Statements or one query through a connection of the test's own; the rows, each
    // its trimmed values joined by "|".
    QStringList sql(QStringList statements) {
        QStringList out;
        const QString name = "demo_other_" + code;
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
    QString code;
    QString table;
};

}  // namespace

TEST(demo, the_loader_writes_a_settings_file_that_reaches_the_fixture_logins) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    demo_home d;
    ASSERT_EQ(s(d.load()), "");
    kk_test_db::settings_v(d.z);
    QFile file(d.home.path("K/BINK32/DEMO.K"));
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

// Whether the cell at x, y of the screen shows what the reference shows. Ink and
// paper must be the same pixels; the edge shades of a glyph may differ by a few
// levels, as the window's backing store blends them a little differently.
bool same_cell_b(const QImage& screen, int x, int y, const QImage& alone) {
    const int most_shade = 12;
    for (int py = 0; py < alone.height() - 1; ++py)
        for (int px = 0; px < alone.width() - 1; ++px) {
            const QColor a = screen.pixelColor(x + px, y + py);
            const QColor b = alone.pixelColor(px, py);
            if (qAbs(a.red() - b.red()) > most_shade || qAbs(a.green() - b.green()) > most_shade ||
                qAbs(a.blue() - b.blue()) > most_shade)
                return false;
        }
    return true;
}

// The cells of the grabbed window against what they should hold: the box colour
// exactly at each cell's top pixel row, and each character's cell against that
// character drawn alone in the window's font on the same colour. The last pixel row
// and column of a cell are left out: the next cells' boxes start one pixel early.
// A blank cell is checked as well: it must hold no ink.
QStringList cell_mismatches(kxmenu_l* w, const QImage& screen, const std::vector<cells_row>& rows) {
    kk_z_l* z = w->z_n;
    const int cw = z->cell_size[0];
    const int ch = z->cell_size[1];
    QStringList out;
    for (const cells_row& r : rows) {
        const QString text = QString::fromUtf8(r.text);
        for (int i = 0; i < text.size(); ++i) {
            const int x = (r.column + i - 1) * cw;
            const int y = (r.row - 1) * ch;
            const QString where = QString("row %1 column %2 '%3'").arg(r.row).arg(r.column + i).arg(text.at(i));
            if (screen.pixelColor(x + cw / 2, y) != r.box) {
                out << where + " box " + screen.pixelColor(x + cw / 2, y).name();
                continue;
            }
            QPixmap drawn(cw, ch);
            drawn.fill(r.box);
            if (text.at(i) != QChar(' ')) {
                QPainter painter(&drawn);
                painter.setFont(z->main_font);
                painter.setPen(QColor(Qt::black));
                const int shift = qMax(0, (cw - w->z_mt_n->font_width(text.at(i))) / 2);
                painter.drawText(QPoint(shift, ch), text.at(i));
            }
            const QImage alone = drawn.toImage().convertToFormat(screen.format());
            if (!same_cell_b(screen, x, y, alone))
                out << where;
        }
    }
    return out;
}

}  // namespace

TEST(demo, the_menu_starts_the_items_job_which_queries_pages_cancels_and_adds_records) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    demo_home d;
    ASSERT_EQ(s(d.load()), "");
    const QString job = d.code + "010101";
    kxmenu_l* w = d.open({"EN", "/", "DEMO.K", d.code + "0101"});
    ASSERT_FALSE(w->closed_b()) << s(d.z->error_text) << " " << s(d.z->error_location);
    // Input opens when the window gets the focus.
    w->activateWindow();
    ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; }));
    ASSERT_EQ(s(d.waiting()), "DATA=CHOICE");
    EXPECT_EQ(w->z_mt_n->run_mode, QChar('M'));
    const auto enter = [&](QString text) {
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    };
    const auto rows = [&](QString where) {
        return d.sql({"SELECT ITEM_CODE,ITEM_NAME,ITEM_QTY,ITEM_DAY,Z_CANCEL<>' ',Z_CANCEL_PERSON,Z_LAST_JOB FROM " +
                      d.table + " WHERE " + where + " ORDER BY ITEM_CODE"});
    };

    // The menu's one job; the form waits on its search line.
    enter("01");
    ASSERT_TRUE(d.wait_at("SET=_DUMMY")) << s(d.waiting()) << " " << s(d.z->error_text);
    EXPECT_EQ(w->z_mt_n->run_mode, QChar('J'));
    EXPECT_EQ(s(d.z->job_code), s(job));
    kk_program_l* form = d.top();

    // The query reads every row, the cancelled one too; into the record list.
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_TRUE(kk_wait_for([&] { return form->record_count_i == 8 && !w->busy_b(); })) << s(d.z->error_text);
    // F6 and F5 page the record list: the second page is the empty one for new records.
    QTest::keyClick(w, Qt::Key_F6);
    ASSERT_TRUE(kk_wait_for([&] { return form->page_no_i == 2 && !w->busy_b(); })) << form->page_no_i;
    QTest::keyClick(w, Qt::Key_F5);
    ASSERT_TRUE(kk_wait_for([&] { return form->page_no_i == 1 && !w->busy_b(); })) << form->page_no_i;
    QTest::keyClick(w, Qt::Key_Left);
    ASSERT_TRUE(d.wait_at("START=_START"));

    // Cancel B200: the record choice 1, then Enter on the confirmation.
    QTest::keyClick(w, Qt::Key_Down);
    ASSERT_TRUE(kk_wait_for([&] { return form->record_no_i == 2; }));
    enter("1");
    ASSERT_TRUE(d.wait_at("JUDGE= JUDGE")) << s(d.waiting()) << " " << s(d.z->error_text);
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

TEST(demo, a_code_the_record_list_does_not_know_leaves_it_waiting_at_the_record) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    demo_home d;
    ASSERT_EQ(s(d.load()), "");
    kxmenu_l* w = d.open({"EN", "/", "DEMO.K", d.code + "0101"});
    ASSERT_FALSE(w->closed_b()) << s(d.z->error_text);
    w->activateWindow();
    ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1; }));
    QTest::keyClicks(w, "01");
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_TRUE(d.wait_at("SET=_DUMMY")) << s(d.waiting());
    kk_program_l* form = d.top();
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_TRUE(kk_wait_for([&] { return form->record_count_i == 8 && !w->busy_b(); }));
    QTest::keyClick(w, Qt::Key_Left);
    ASSERT_TRUE(d.wait_at("START=_START"));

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
