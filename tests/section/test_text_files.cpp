// The text-file statements of a section on real files of the test's temporary folder:
// numbered and named readers and writers in CSV and TAB layout, the result rows of
// OUTPUT, SPLIT_CHAR and SPLIT_FORM, their messages, and which files a level's end
// closes.
#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <gtest/gtest.h>

#include "kk_planted_pipe.h"
#include "kk_section_window.h"
#include "kk_small_disk.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

struct text_window : kk_section_window {
    explicit text_window(int levels = 1) : kk_section_window(levels) {
        for (const char* name : {"A", "B", "C", "N"})
            set(name, "");
    }
    QString tmp(QString name) { return home.path("K/TMP") + "/" + name; }
    void put(QString name, const QByteArray& bytes) {
        QFile file(tmp(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << s(name);
        file.write(bytes);
    }
    QByteArray got(QString name) {
        QFile file(tmp(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    QString values(std::initializer_list<const char*> names) {
        QStringList out;
        for (const char* name : names)
            out << value(name);
        return out.join("|");
    }
};

}  // namespace

TEST(section_text_read, fields_by_the_layout_of_the_file_name) {
    const struct {
        const char* file;
        const char* line;
        const char* code_page;
        const char* statement;
        const char* abc;
    } cases[] = {
        {"IN.CSV", "1,2,3\n", "", "READ1_NEXT{A,,C}", "1|b0|3"},
        {"in.csv", "\"x,y\" , \"a\"\"b\" ,z  \n", "", "READ1_NEXT{A,B,C}", "x,y|a\"b|z"},
        {"IN.TXT", "1  \t2\n", "", "READ1_NEXT{A,B,C}", "1|2|"},
        {"IN.TXT", "1,2\t3\n", "", "READ2_NEXT{A,B}", "1,2|3|c0"},
        {"IN.TXT", "1\t2\t3\t4\n", "", "READ2_NEXT{,B}", "a0|2|c0"},
        {"IN.CSV", "1,2,\n", "", "READ1_NEXT{A,B,C}", "1|2|"},
        {"IN.TXT", "\x82\xa0\t1\n", "SJIS", "READ2_NEXT{A,B}", "\xe3\x81\x82|1|c0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement + std::string(" on ") + c.file);
        text_window w;
        w.put(c.file, c.line);
        w.set("A", "a0");
        w.set("B", "b0");
        w.set("C", "c0");
        const QString number = QString(c.statement).mid(4, 1);
        ASSERT_EQ(w.run("READ" + number + "_OPEN{" + c.file + "}{" + c.code_page + "}" + c.statement +
                        "SET{N='not skipped'}"),
                  0)
            << s(w.z->error_text);
        EXPECT_EQ(s(w.values({"A", "B", "C"})), c.abc);
        // A line read skips the statement after it.
        EXPECT_EQ(s(w.value("N")), "");
        QTextCodec* codec = QTextCodec::codecForName(*c.code_page ? "Shift-JIS" : "UTF-8");
        EXPECT_EQ(s(w.value("_READ" + number + "_DATA")), s(codec->toUnicode(c.line).chopped(1)));
    }
}

TEST(section_text_read, a_loop_ends_at_the_end_of_the_file) {
    text_window w;
    w.put("IN.TXT", "a\tb\nc\td\n");
    ASSERT_EQ(w.run("READ1_OPEN{IN.TXT}{}L:READ1_NEXT{A,B}JUMP{E};SET{C+=A+B+'|'}BACK{L}E:SET{N='end'}"), 0)
        << s(w.z->error_text);
    EXPECT_EQ(s(w.values({"A", "B", "C", "N"})), "c|d|ab|cd||end");
    // At the end of the file nothing is assigned and the next statement runs.
    EXPECT_EQ(s(w.value("_READ1_DATA")), "");
    w.set("N", "");
    ASSERT_EQ(w.run("READ1_NEXT{A}SET{N='ran'}"), 0);
    EXPECT_EQ(s(w.values({"A", "N"})), "c|ran");
    // Closed, opened again on the same reader: the file starts over.
    ASSERT_EQ(w.run("READ1_CLOSE{}READ1_CLOSE{}READ1_OPEN{IN.TXT}{}READ1_NEXT{A};"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("A")), "a");
}

// A U+FFFD written in the file is read as written, in UTF-8 and in UTF-16 of either byte
// order; bytes that are no character, and a character that the file's end cuts off, end
// the section with the read error.
TEST(section_text_read, a_replacement_character_in_the_file_is_read_and_bytes_of_none_refused) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* ab;  // "" where the read is refused
    } cases[] = {
        {"UTF-8", "a\xef\xbf\xbd\tb\n", "a\xef\xbf\xbd|b"},
        {"UTF-16 LE", QByteArray::fromHex("fffe6100fdff090062000a00"), "a\xef\xbf\xbd|b"},
        {"UTF-16 BE", QByteArray::fromHex("feff0061fffd00090062000a"), "a\xef\xbf\xbd|b"},
        {"bytes of no character beside it", "a\xef\xbf\xbd\xff\tb\n", ""},
        {"a character cut off by the end", "a\tb\xef\xbf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        text_window w;
        w.put("IN.TXT", c.bytes);
        w.top()->option_values[5] = 1;
        const bool refused = !*c.ab;
        EXPECT_EQ(w.run("READ1_OPEN{IN.TXT}{UTF-8}READ1_NEXT{A,B}"), refused ? 1 : 0) << s(w.z->error_text);
        if (refused) {
            EXPECT_EQ(w.mt.status_code, 9);
            EXPECT_EQ(s(w.z->error_text), s("read error(" + w.tmp("IN.TXT") + ")"));
        } else {
            EXPECT_EQ(s(w.values({"A", "B"})), c.ab);
        }
    }
}

// A UTF-16 surrogate without its partner, alone or cut off by the file's end, and a
// UTF-32 unit that is no character, refuse their own line: the line before them is read,
// the read of theirs ends the section with the read error.
TEST(section_text_read, a_unicode_unit_of_no_character_ends_the_section_at_its_line) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a UTF-16 pair cut off by the end", QByteArray::fromHex("fffe61000a003dd8")},
        {"a lone high surrogate in UTF-16 BE", QByteArray::fromHex("feff0061000ad83d0062000a")},
        {"a UTF-32 unit above U+10FFFF", QByteArray::fromHex("fffe0000610000000a000000000011000a000000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        text_window w;
        w.put("IN.TXT", c.bytes);
        EXPECT_EQ(w.run("READ1_OPEN{IN.TXT}{UTF-8}READ1_NEXT{A}SET{N='end'};READ1_NEXT{B}SET{N='end'};"), 1);
        EXPECT_EQ(w.mt.status_code, 9);
        EXPECT_EQ(s(w.z->error_text), s("read error(" + w.tmp("IN.TXT") + ")"));
        EXPECT_EQ(s(w.values({"A", "B", "N"})), "a||");
    }
}

TEST(section_text_write, lines_in_the_layout_and_line_end_of_the_file) {
    const struct {
        const char* file;
        const char* statements;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"OUT.CSV", "WRITE1_OPEN{OUT.CSV}{}{}WRITE1{A,B}", "old\n", "\"x,y\",\"q\"\"t\"\n"},
        {"out.csv", "WRITE1_OPEN{out.csv}{OT}{,W}WRITE1{B,C}", "old\n", "\"q\"\"t\",l?m\r\n"},
        {"OUT.TXT", "WRITE2_OPEN{OUT.TXT}{ADD}{UTF-8,U}WRITE2{A,,C}WRITE2{C}", "old\n", "old\nx,y\t\tl?m\nl?m\n"},
        {"OUT.TXT", "WRITE_OPEN{O,OUT.TXT,add,u}WRITE{O,A,B}", "old\r\n", "old\r\nx,y\tq\"t\n"},
        {"OUT.TXT", "WRITE_OPEN{O,OUT.TXT,w}WRITE{O}WRITE{O,C}", "old\n", "\r\nl?m\r\n"},
        {"OUT.TXT", "WRITE_OPEN{O,OUT.TXT,SJIS}WRITE{O,N}", "", "\x82\xa0\n"},
        // A line with a word that has no value is not written at all.
        {"OUT.TXT", "WRITE1_OPEN{OUT.TXT}{}{}WRITE1{A}CONTINUE_WRITE1{B,ZZ,C}", "", "x,y\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statements);
        text_window w;
        if (!c.before.isEmpty())
            w.put(c.file, c.before);
        w.set("A", "x,y");
        w.set("B", "q\"t");
        w.set("C", "l\nm");
        w.set("N", QString::fromUtf8("\xe3\x81\x82"));
        const bool fails = QString(c.statements).contains("ZZ");
        EXPECT_EQ(w.run(c.statements), fails ? 1 : 0) << s(w.z->error_text);
        w.run("WRITE1_CLOSE{}WRITE2_CLOSE{}WRITE_CLOSE{O}");
        EXPECT_EQ(w.got(c.file).toStdString(), c.after.toStdString());
    }
}

// Lines the disk does not take are reported by the close at the latest, and the file
// keeps no part of them.
TEST(section_text_write, a_full_disk_fails_the_close) {
    const struct {
        const char* open;
        const char* write;
        const char* close;
    } cases[] = {
        {"WRITE1_OPEN{%D/F.TXT}{OT}{,U}", "WRITE1{A}", "WRITE1_CLOSE{}"},
        {"WRITE_OPEN{O,%D/F.TXT,OT,U}", "WRITE{O,A}", "WRITE_CLOSE{O}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        text_window w;
        kk_small_disk disk(w.home.path("disk"));
        KK_REQUIRE_SMALL_DISK(disk);
        const QString path = disk.folder + "/F.TXT";
        w.set("A", QString(99, QChar('x')));
        w.top()->option_values[5] = 1;
        ASSERT_EQ(w.run(QString(c.open).replace("%D", disk.folder)), 0) << s(w.z->error_text);
        ASSERT_TRUE(disk.fill_b(1));
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(w.run(c.write), 0) << i << " " << s(w.z->error_text);
        EXPECT_EQ(w.run(c.close), 1);
        EXPECT_EQ(w.mt.status_code, 5);
        EXPECT_EQ(s(w.z->error_text), s("write error(" + path + ")"));
        EXPECT_EQ(QFile(path).size() % 100, 0);
    }
}

// A pipe planted at a file's name in a temporary folder, the product's or a system's:
// the open fails at once, and the same statement opens the file that then lies there.
TEST(section_text_pipes, a_pipe_in_a_temporary_folder_is_refused_at_once) {
    const struct {
        const char* program;  // whose temporary folder the bare name goes to
        const char* folder;
        const char* open;
        const char* close;
    } cases[] = {
        {"TIME", "K/K.ABC/TMP_TEST", "READ1_OPEN{X.TXT}{}", "READ1_CLOSE{}"},
        {"MENU", "K/TMP", "READ_OPEN{IN,X.TXT}", "READ_CLOSE{IN}"},
        {"TIME", "K/K.ABC/TMP_TEST", "WRITE2_OPEN{X.TXT}{OT}{,U}", "WRITE2_CLOSE{}"},
        {"MENU", "K/TMP", "WRITE_OPEN{OUT,X.TXT,ADD}", "WRITE_CLOSE{OUT}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        text_window w;
        w.z->program_name = c.program;
        w.z->system_code = "ABC";
        w.z->system_environment = "TEST";
        const QString path = w.home.path(c.folder) + "/X.TXT";
        ASSERT_TRUE(QDir().mkpath(w.home.path(c.folder)));
        w.top()->option_values[5] = 1;
        {
            kk_planted_pipe pipe(path);
            ASSERT_TRUE(pipe.planted());
            EXPECT_EQ(w.run(c.open), 1);
            EXPECT_FALSE(pipe.rescued());
            EXPECT_EQ(s(w.z->error_text), s("not regular file(" + path + ")"));
            EXPECT_EQ(w.z->count_re_i(w.mt.read_list_n) + w.z->count_wr_i(w.mt.write_list_n), 0);
        }
        ASSERT_TRUE(QFile::remove(path));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        w.mt.status_code = 0;
        EXPECT_EQ(w.run(QString(c.open) + c.close), 0) << s(w.z->error_text);
    }
}

TEST(section_text_named, readers_by_name_across_statements) {
    text_window w;
    w.put("ONE.CSV", "1,2,3\n4,5,6\n");
    w.put("TWO.TXT", "a\tb\n");
    ASSERT_EQ(w.run("READ_OPEN{ONE, ONE.CSV }READ_OPEN{TWO," + w.tmp("TWO.TXT") + ",UTF-8}"
                    "READ_NEXT{ONE,A,,C}NOP{};READ_NEXT{TWO,B};"),
              0)
        << s(w.z->error_text);
    EXPECT_EQ(s(w.values({"A", "B", "C"})), "1|a|3");
    EXPECT_EQ(s(w.value("_READ_DATA")), "a\tb");
    // The name alone takes the line into _READ_DATA and assigns nothing.
    ASSERT_EQ(w.run("READ_NEXT{ONE};"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("_READ_DATA")), "4,5,6");
    EXPECT_EQ(s(w.value("A")), "1");
    // The end of the file runs the next statement and keeps the last line.
    ASSERT_EQ(w.run("READ_NEXT{ONE,A}SET{N='end'}"), 0);
    EXPECT_EQ(s(w.values({"A", "N", "_READ_DATA"})), "1|end|4,5,6");
    // A closed name may be opened again; a name no reader bears closes nothing.
    ASSERT_EQ(w.run("READ_CLOSE{ONE}READ_CLOSE{ONE}READ_CLOSE{NONE}READ_OPEN{ONE,ONE.CSV}READ_NEXT{ONE,A};"), 0)
        << s(w.z->error_text);
    EXPECT_EQ(s(w.value("A")), "1");
    EXPECT_EQ(w.z->count_re_i(w.mt.read_list_n), 2);
}

TEST(section_text_output, rows_then_clear) {
    text_window w;
    kk_program_l* p = w.top();
    const auto rows = [&] {
        QStringList out;
        for (int i = 0; i < w.z->count_s_i(p->s_rows_n); ++i)
            out << w.z->at_s(p->s_rows_n, i);
        return s(QString::number(p->output_rows_i) + "x" + QString::number(p->output_columns_i) + ":" +
                 out.join("|"));
    };
    w.z->add_s(p->s_rows_n, "from the query");
    w.set("A", "a");
    w.set("B", "b");
    ASSERT_EQ(w.run("OUTPUT_CLEAR{}OUTPUT{A,B}OUTPUT{B,'c'}"), 0) << s(w.z->error_text);
    EXPECT_EQ(rows(), "2x2:a|b|b|c");
    // A row that fails takes its values back and counts for nothing.
    EXPECT_EQ(w.run("OUTPUT{A,ZZ,B}"), 1);
    EXPECT_EQ(s(w.z->error_text), "not found (data name) (ZZ) ");
    EXPECT_EQ(rows(), "2x2:a|b|b|c");
    ASSERT_EQ(w.run("OUTPUT_CLEAR{}OUTPUT{A,,B}"), 0);
    EXPECT_EQ(rows(), "1x3:a||b");
    ASSERT_EQ(w.run("OUTPUT_CLEAR{}"), 0);
    EXPECT_EQ(rows(), "0x0:");
}

TEST(section_text_split, parts_and_their_counts) {
    const struct {
        const char* statement;
        const char* text;
        int count;
        const char* parts;
    } cases[] = {
        {"SPLIT_CHAR{W_P}{T}{}", "a  b", 2, "a|b"},
        {"SPLIT_CHAR{ W_P }{T}{}", " a b ", 2, "a|b"},
        {"SPLIT_CHAR{W_P}{T}{','}", "a,b,", 3, "a|b|"},
        {"SPLIT_CHAR{W_P}{T}{','}", ",a", 2, "|a"},
        {"SPLIT_CHAR{W_P}{T}{',;'}", "a;'b,c',d", 3, "a|'b,c'|d"},
        {"SPLIT_CHAR{W_P}{T}{' ,'}", "a, b ", 3, "a||b"},
        {"SPLIT_CHAR{W_P}{T}{}", "", 0, ""},
        {"SPLIT_CHAR{W_P}{T}{','}", "", 1, ""},
        {"SPLIT_CHAR{W_P}{T,'x'}{}", "a", 1, "ax"},
        {"SPLIT_FORM{W_P}{T}{4}", "abcdef", 2, "abcd|ef"},
        {"SPLIT_FORM{W_P}{T}{3}", "\xe3\x81\x82\xe3\x81\x84", 2, "\xe3\x81\x82|\xe3\x81\x84"},
        {"SPLIT_FORM{W_P}{T}{3}", "\xf0\x9d\x9f\x98" "a\xf0\x9d\x9f\x98", 2, "\xf0\x9d\x9f\x98" "a|\xf0\x9d\x9f\x98"},
        {"SPLIT_FORM{W_P}{T}{}", "", 1, ""},
        {"SPLIT_FORM{W_P}{T}{W}", "abc", 2, "ab|c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement + std::string(" of \"") + c.text + "\"");
        text_window w;
        w.set("T", QString::fromUtf8(c.text));
        w.set("W", "2");
        // An empty part shows as the old value gone.
        w.set("W_P1", "old");
        ASSERT_EQ(w.run(c.statement), 0) << s(w.z->error_text);
        const int count = c.count;
        const QString counter =
            QString(c.statement).startsWith("SPLIT_CHAR") ? "_SPLIT_CHAR_COUNT" : "_SPLIT_FORM_COUNT";
        EXPECT_EQ(s(w.value(counter)), s(QString::number(count)));
        EXPECT_EQ(s(w.value("_SPLIT_COUNT")), s(QString::number(count)));
        QStringList got;
        for (int i = 1; i <= count; ++i)
            got << w.value("W_P" + QString::number(i));
        EXPECT_EQ(s(got.join('|')), c.parts);
        if (count == 0) {
            EXPECT_EQ(s(w.value("W_P1")), "old");
        }
    }
}

// Every check of the statements, with the program option ERROR: a run-time failure ends
// with status 5, a syntax error with 9; a skipped statement checks nothing.
TEST(section_text_messages, operand_checks_and_file_failures) {
    const struct {
        const char* text;
        int result;
        int status;
        const char* message;  // "%T" stands for the temporary folder
    } cases[] = {
        {"READ_OPEN{IN}", 1, 5, "file name not found"},
        {"READ_OPEN{IN, }", 1, 5, "file name is space"},
        {"READ_OPEN{IN,IN.TXT}READ_OPEN{IN,OTHER.TXT}", 1, 5, "name(IN) found"},
        {"READ_OPEN{IN,NONE.TXT}", 1, 5, "open read error(%T/NONE.TXT)"},
        {"READ1_OPEN{IN.TXT}{}READ1_OPEN{IN.TXT}{}", 1, 5, "already open read"},
        {"READ2_OPEN{NONE.TXT}{}", 1, 5, "open read error(%T/NONE.TXT)"},
        {"READ2_OPEN{BAD.TXT}{}READ2_NEXT{A}", 1, 9, "read error(%T/BAD.TXT)"},
        {"READ_NEXT{IN,A}", 1, 5, "name(IN,A) not found"},
        // Anything but a line or the end of the file ends the section whatever the prefixes.
        {"CONTINUE_READ1_NEXT{A}", 1, 9, "not open read"},
        {"READ1_OPEN{IN.TXT}{}READ1_NEXT{A,ZZ}", 1, 9, "not found (data name) \"ZZ\""},
        {"READ_OPEN{IN,IN.TXT}READ_NEXT{IN,A,@X}", 1, 9, "not set (data name @..) \"@X\""},
        {"READ_CLOSE{IN}READ1_CLOSE{}WRITE2_CLOSE{}", 0, 0, ""},
        {"WRITE1{A}", 1, 5, "not open write"},
        {"WRITE1_OPEN{OUT.TXT}{add}{}", 1, 5, "\"add\" not in('','ADD','OT')"},
        {"WRITE2_OPEN{OUT.TXT}{}{}WRITE2_OPEN{OUT.TXT}{}{}", 1, 5, "already open write"},
        {"WRITE1_OPEN{%T/none/OUT.TXT}{}{}", 1, 5, "Open Write error"},
        {"WRITE1_OPEN{OUT.TXT}{}{}WRITE1{A,ZZ}", 1, 9, "not found (data name) (ZZ) "},
        {"WRITE_OPEN{OUT}", 1, 5, "file name not found"},
        {"WRITE_OPEN{OUT,}", 1, 5, "file name is space"},
        {"WRITE_OPEN{OUT,OUT.TXT}WRITE_OPEN{OUT,OTHER.TXT}", 1, 5, "name(OUT) found"},
        {"WRITE_OPEN{OUT,%T/none/OUT.TXT}", 1, 5, "Open Write error"},
        {"WRITE{OUT,A}", 1, 5, "name(OUT) not found"},
        {"WRITE_CLOSE{OUT}", 1, 5, "name(OUT) not found"},
        {"OUTPUT{ZZ}", 1, 9, "not found (data name) (ZZ) "},
        {"SPLIT_CHAR{}{A}{}", 1, 5, " operand1 is null"},
        {"SPLIT_FORM{ }{A}{}", 1, 5, " operand1 is null"},
        {"SPLIT_CHAR{W}{ZZ}{}", 1, 5, "not found (data name) (ZZ) "},
        {"SPLIT_CHAR{W}{A}{ZZ}", 1, 5, "not found (data name) (ZZ) "},
        {"SPLIT_CHAR{W}{A}{,}", 1, 5, "data name is null"},
        {"SPLIT_CHAR{@X}{A}{}", 1, 5, "not set (data name @..) \"@X1\""},
        {"SPLIT_FORM{W}{A}{ZZ}", 1, 5, "not found (data name) (ZZ) "},
        {"SPLIT_FORM{W}{A}{'-1'}", 1, 5, "not plus \"-1\""},
        {"SPLIT_FORM{W}{A}{'x'}", 1, 5, "not numeric \"x\""},
        {"SPLIT_FORM{W}{B}{1}", 1, 5, "length==0 found"},
        {"SPLIT_FORM{W}{A}{0}", 1, 5, "length==0 found"},
        {"IF{A=1}READ_OPEN{IN}WRITE1{ZZ}READ1_NEXT{ZZ}SPLIT_CHAR{}{ZZ}{};NOP{}", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        text_window w;
        w.put("IN.TXT", "1\t2\n");
        w.put("OTHER.TXT", "");
        w.put("BAD.TXT", "a\x80z\n");
        w.set("A", "0");
        w.set("B", QString::fromUtf8("\xe3\x81\x82"));
        w.top()->option_values[5] = 1;
        const QString tmp = w.home.path("K/TMP");
        EXPECT_EQ(w.run(QString(c.text).replace("%T", tmp)), c.result);
        EXPECT_EQ(w.mt.status_code, c.status);
        EXPECT_EQ(s(w.z->error_text), s(QString(c.message).replace("%T", tmp)));
        // A failed open leaves no name behind.
        EXPECT_LE(w.z->count_re_i(w.mt.read_list_n), 1);
        EXPECT_LE(w.z->count_wr_i(w.mt.write_list_n), 1);
    }
}

TEST(section_text_levels, numbered_files_close_with_their_level_named_ones_with_the_window) {
    text_window w(2);
    w.put("IN.TXT", "1\n2\n");
    ASSERT_EQ(w.run("READ1_OPEN{IN.TXT}{}WRITE1_OPEN{ONE.TXT}{}{}WRITE1{'level'}"
                    "READ_OPEN{IN,IN.TXT}WRITE_OPEN{OUT,TWO.TXT}WRITE{OUT,'window'}"),
              0)
        << s(w.z->error_text);
    w.stack.del_last_v();
    ASSERT_EQ(w.top(), w.level(0));
    // The level's writer was closed, so its line is in the file.
    EXPECT_EQ(w.got("ONE.TXT").toStdString(), "level\n");
    EXPECT_EQ(w.got("TWO.TXT").toStdString(), "");
    // The level below has readers of its own, not open.
    EXPECT_EQ(w.run("READ1_NEXT{A}"), 1);
    EXPECT_EQ(s(w.z->error_text), "not open read");
    // The named reader goes on where it was.
    ASSERT_EQ(w.run("READ_NEXT{IN,A};"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.value("A")), "1");
    w.mt.read_write_all_close_v();
    EXPECT_EQ(w.got("TWO.TXT").toStdString(), "window\n");
    EXPECT_EQ(w.run("READ_NEXT{IN,A};"), 1);
    EXPECT_EQ(s(w.z->error_text), "name(IN,A) not found");
}

namespace {

// The error table's texts of the job, emptied after reading.
QStringList logged_errors(text_window& w) {
    const QString table = w.mt.sql_n->m_real_dbo_zzzzzz_s() + "_K_ERROR_TABLE";
    const QString job = "SYSTEM_JOB='" + w.z->job_code + "'";
    if (w.dbo("SELECT SYSTEM_ERROR FROM " + table + " WHERE " + job) != 0)
        return {"(failed) " + w.z->error_text};
    const QStringList rows = QVector<QString>(w.mt.sql_n->s_result_n->v).toList();
    w.dbo("DELETE FROM " + table + " WHERE " + job);
    return rows;
}

}  // namespace

// A writer the runtime closes for the program, at its level's end or with the window's
// files, has no statement left to fail: lines the disk refused at that close are told
// in the error text, the trace and the error table of a real run.
TEST(section_text_levels, a_close_for_the_program_tells_what_the_disk_refused) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const struct {
        const char* open;
        const char* write;
        bool level_end;  // else the window's files
    } cases[] = {
        {"WRITE1_OPEN{%D/F.TXT}{OT}{,U}", "WRITE1{A}", true},
        {"WRITE2_OPEN{%D/F.TXT}{ADD}{,U}", "WRITE2{A}", true},
        {"WRITE_OPEN{O,%D/F.TXT,OT,U}", "WRITE{O,A}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        text_window w(2);
        w.z->job_code = "QFIL010101";
        kk_small_disk disk(w.home.path("disk"));
        KK_REQUIRE_SMALL_DISK(disk);
        logged_errors(w);
        const QString path = disk.folder + "/F.TXT";
        w.set("A", QString(99, QChar('x')));
        ASSERT_EQ(w.run(QString(c.open).replace("%D", disk.folder)), 0) << s(w.z->error_text);
        ASSERT_TRUE(disk.fill_b(1));
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(w.run(c.write), 0) << i << " " << s(w.z->error_text);
        w.z->error_text.clear();
        if (c.level_end)
            w.stack.del_last_v();
        else
            w.mt.read_write_all_close_v();
        const QString message = "write error(" + path + ")";
        EXPECT_EQ(s(w.z->error_text), s(message));
        EXPECT_TRUE(w.trace().contains("*?(ERROR)?*;" + message)) << s(w.trace());
        EXPECT_EQ(logged_errors(w), QStringList{message});
        EXPECT_EQ(QFile(path).size() % 100, 0);
    }
}

// Trace lines lost while a level ran are told when it ends, once.
TEST(section_text_levels, trace_lines_lost_are_told_at_the_levels_end) {
    text_window w(3);
    const QString trace = w.tmp(w.z->trace_file);
    {
        kk_planted_pipe pipe(trace);
        ASSERT_TRUE(pipe.planted());
        ASSERT_EQ(w.run("WRITE1_OPEN{ONE.TXT}{}{}WRITE1{'level'}"), 0) << s(w.z->error_text);
        EXPECT_FALSE(pipe.rescued());
    }
    ASSERT_TRUE(QFile::remove(trace));
    w.z->error_text.clear();
    w.stack.del_last_v();
    const QString message = "not regular file(" + trace + ")";
    EXPECT_EQ(s(w.z->error_text), s(message));
    EXPECT_TRUE(w.trace().contains("*?(ERROR)?*;" + message)) << s(w.trace());
    EXPECT_EQ(w.got("ONE.TXT").toStdString(), "level\n");
    // Told once: the next level's end has nothing to tell.
    w.z->error_text.clear();
    w.stack.del_last_v();
    EXPECT_EQ(s(w.z->error_text), "");
}

// These statements never become the operands that SQL_REAL_TEST takes up again,
// whether they run or are skipped; the other text-file statements do.
TEST(section_text_snapshot, which_statements_keep_their_operands) {
    const struct {
        const char* word;
        bool keeps;
    } cases[] = {
        {"OUTPUT_CLEAR{}", false}, {"READ1_CLOSE{}", false}, {"READ2_CLOSE{}", false}, {"READ1_NEXT{A}", false},
        {"READ_NEXT{IN,A}", false}, {"WRITE1{A}", false},     {"WRITE2{A}", false},     {"WRITE1_CLOSE{}", false},
        {"WRITE2_CLOSE{}", false},  {"OUTPUT{A}", true},      {"READ_CLOSE{IN}", true}, {"WRITE{OUT,A}", true},
        {"SPLIT_CHAR{W}{A}{}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        text_window w;
        w.put("IN.TXT", "1\n");
        const QString open = "READ1_OPEN{IN.TXT}{}READ2_OPEN{IN.TXT}{}WRITE1_OPEN{O1.TXT}{}{}WRITE2_OPEN{O2.TXT}{}{}"
                             "READ_OPEN{IN,IN.TXT}WRITE_OPEN{OUT,O3.TXT}";
        ASSERT_EQ(w.run(open + c.word), 0) << s(w.z->error_text);
        EXPECT_EQ(w.top()->sw_keep_operands, c.keeps);
        ASSERT_EQ(w.run(QString("IF{A=1}NOP{}DIR{x}") + c.word + ";"), 0) << s(w.z->error_text);
        EXPECT_EQ(w.top()->sw_keep_operands, c.keeps);
    }
}
