/*
 * Checks the state a context holds once it is built and the results of its small helpers for the
 * machine name, brushes, drawing, offsets and fonts. Where a helper reads public fields, the test
 * sets them before the call. The machine name comes from a shell script written for each case, and
 * drawing goes to a small image in memory whose pixels are read back.
 */
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "kk_test_home.h"
#include "kk_version_l.h"
#include "kk_z_l.h"
#include "kk_zz_l.h"

TEST(ContextConstruction, ArgumentsFollowTheProgramPath) {
    struct Case {
        QVector<QByteArray> argv;
        QString exe_name;
        QVector<QString> arguments;
    };
    const Case cases[] = {
        {{"/usr/bin/kxmenu"}, "/usr/bin/kxmenu", {}},
        {{"kxmenu", "JA", "sales.txt"}, "kxmenu", {"JA", "sales.txt"}},
    };
    for (const Case& c : cases) {
        QVector<char*> argv;
        // This copy owns the bytes argv points into. It is declared before z and so outlives it,
        // and data() on its own elements detaches them from the shared table, so the pointers lead
        // to writable buffers.
        QVector<QByteArray> store = c.argv;
        for (QByteArray& a : store)
            argv.append(a.data());
        kk_z_l z("MENU", argv.size(), argv.data());
        EXPECT_EQ(z.exe_name, c.exe_name);
        EXPECT_EQ(z.arguments->v, c.arguments);
        EXPECT_EQ(z.program_name, "MENU");
    }
}

TEST(ContextConstruction, CompletionSetsIdentity) {
    kk_z_l z("MENU");
    EXPECT_EQ(z.platform_letter, QChar('U'));
    EXPECT_EQ(z.path_separator, "/");
    EXPECT_EQ(z.delete_command, "RM");
    EXPECT_EQ(z.home_root, "/home");
    EXPECT_EQ(z.version_text, "32.1");
    EXPECT_EQ(z.version_name, "K32");
    EXPECT_EQ(z.server_program_name, "K32SRVCWC");
    EXPECT_EQ(z.palette.size(), 11);
    EXPECT_EQ(z.current_font_family, "MS Gothic");
    EXPECT_EQ(z.main_font.pointSize(), 12);
    EXPECT_NE(z.password, nullptr);
    EXPECT_NE(z.version, nullptr);
    EXPECT_EQ(z.program_cursor->char_c, QChar(' '));
    EXPECT_EQ(z.type_legends[3], "/*!N:J");
    EXPECT_EQ(z.type_legends[4].count('`'), 3);
    EXPECT_EQ(z.type_legends[11], "NOT");
    EXPECT_EQ(z.receive_fields[6], "0");
    EXPECT_EQ(z.job_code, "ZZZZ000000");
    EXPECT_EQ(z.person, " ");
    EXPECT_EQ(z.sql_counts[kk_z_l::cancel_column], -1);
}

TEST(ContextMachineName, FirstLineBeforeTheFirstPoint) {
    QTemporaryDir dir;
    struct Case {
        QByteArray output;
        QString machine_name, server_name, machine_code;
    };
    const Case cases[] = {
        {"db-host-1.example.com\nsecond line\n", "db-host-1", "DB-HOST-1", "DB_HOST_1"},
        {"plain \t\r\n", "plain", "PLAIN", "PLAIN"},
        {"", "", "", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString script = dir.filePath(QString("host%1.sh").arg(n++));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray escaped = c.output;
        // The shell's printf turns these escapes back into the real characters. An output with a
        // single quote, a percent sign or a backslash would not survive this quoting, so the cases
        // hold none.
        escaped.replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r");
        f.write("#!/bin/sh\nprintf '" + escaped + "'\n");
        // Close before the start: the bytes must be in the file, and Linux refuses to execute a
        // file still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        kk_z_l z("MENU");
        z.hostname_program = script;
        z.sub_v("MENU");
        // For db-host-1.example.com the name stops at the first point, the server name is its
        // upper case, and the code also turns each hyphen into an underscore: DB_HOST_1.
        EXPECT_EQ(z.machine_name, c.machine_name);
        EXPECT_EQ(z.server_name, c.server_name);
        EXPECT_EQ(z.machine_code, c.machine_code);
    }
}

TEST(ContextMachineName, MissingProgramGivesEmptyName) {
    kk_z_l z("MENU");
    z.hostname_program = "/nonexistent/hostname";
    EXPECT_EQ(z.machine_name_s(), "");
}

TEST(ContextPalette, BrushOfEachLetter) {
    kk_z_l z("MENU");
    struct Case {
        QChar letter;
        QColor colour;
    };
    // The last two, 'w' and 'Q', have no brush of their own and get the grey of 'N': letters are
    // matched with their case.
    const Case cases[] = {
        {'W', {255, 255, 255}}, {'L', {224, 224, 224}}, {'N', {210, 210, 210}},
        {'D', {128, 128, 128}}, {'X', {0, 0, 0}},       {'Y', {255, 255, 128}},
        {'R', {255, 128, 192}}, {'G', {128, 255, 128}}, {'B', {128, 192, 255}},
        {'E', {255, 191, 127}}, {'P', {192, 128, 255}},
        {'w', {210, 210, 210}}, {'Q', {210, 210, 210}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(z.Brush_n(c.letter).color(), c.colour) << QString(c.letter).toStdString();
        EXPECT_EQ(z.Brush_n(c.letter).style(), Qt::SolidPattern);
    }
    // A grey changed after construction leaves the brush of 'N' as it was.
    z.background_grey = 100;
    EXPECT_EQ(z.Brush_n('N').color(), QColor(210, 210, 210));
}

TEST(ContextDrawing, FillRectOnlyWhilePaintingAndCutToPixels) {
    kk_z_l z("MENU");
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    z.current_painter = &painter;
    // The painter is active and current, yet screen_painting is still unset, so nothing may be
    // drawn.
    z.fill_rect_v(nullptr, QBrush(Qt::black), 2.9f, 3.9f, 4.9f, 1.2f);
    painter.end();
    EXPECT_EQ(image.pixelColor(2, 3), QColor(Qt::white)) << "drawn while not painting";

    painter.begin(&image);
    z.screen_painting = 1;
    z.fill_rect_v(nullptr, QBrush(Qt::black), 2.9f, 3.9f, 4.9f, 1.2f);
    painter.end();
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) {
            // Each value is cut by itself: x 2.9 to 2 and width 4.9 to 4, so columns 2 to 5; y 3.9
            // to 3 and height 1.2 to 1, so row 3. Cutting the right edge 7.8 instead would paint
            // column 6 too.
            const bool inside = x >= 2 && x <= 5 && y == 3;
            EXPECT_EQ(image.pixelColor(x, y), inside ? QColor(Qt::black) : QColor(Qt::white))
                << x << "," << y;
        }
}

TEST(ContextDrawing, OffsetsAddPrintOffsetOnlyWhilePrinting) {
    kk_z_l z("MENU");
    z.form_offsets[2] = 4;
    z.form_offsets[3] = 6;
    z.print_offset[0] = 10;
    z.print_offset[1] = 20;
    EXPECT_FLOAT_EQ(z.get_x_offset2_f(), 4.0f);
    EXPECT_FLOAT_EQ(z.get_y_offset2_f(), 6.0f);
    z.printing = 1;
    EXPECT_FLOAT_EQ(z.get_x_offset2_f(), 14.0f);
    EXPECT_FLOAT_EQ(z.get_y_offset2_f(), 26.0f);
}

TEST(ContextFont, SizeCutToWholePoints) {
    kk_z_l z("MENU");
    const QFont f = z.font_n("IPAGothic", 13.7f);
    EXPECT_EQ(f.family(), "IPAGothic");
    EXPECT_EQ(f.pointSize(), 13);
    EXPECT_FALSE(f.italic());
    EXPECT_EQ(f.weight(), QFont::Normal);
}

TEST(ContextTestHome, HomeRootIsTemporary) {
    kk_test_home home;
    EXPECT_TRUE(home.dir.isValid());
    EXPECT_EQ(home.z->home_root, home.root());
    EXPECT_NE(home.z->home_root, "/home");
}
