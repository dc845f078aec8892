// Compile errors: every fixture program of tests/fixtures/programs/err_*.txt fails with
// its message and names its file and line; truncated and garbled lines end in a message
// or compile, never in a crash or a hang.
#include <QDir>
#include <gtest/gtest.h>

#include "kk_compile_window.h"

TEST(compile_errors, each_fixture_fails_with_its_message_and_line) {
    const struct {
        const char* file;
        // The mode changes which statements are allowed. The same FROM= line is refused with "not
        // use (MENU)" under J and with "not use (k?_menu.txt)" under M.
        char mode;
        const char* error;
        int line;           // 1-based line of the file, 0 for the end of the source
        // The line is shown as written, with its switch in front, as in "%LOOP+ COPY=A", and
        // without any expansion.
        const char* text;   // the line as the location shows it
    } cases[] = {
        {"err_statement.txt", 'M', "not after (DATA=,SET=,SQL=,START,STOP_BEFORE,STOP_AFTER,BEGIN_END,END)", 2, "=X"},
        {"err_command.txt", 'F', "bad (command) (HELLO)", 2, "HELLO"},
        {"err_command_word.txt", 'F', "bad (command) (FOO)", 2, "FOO=1"},
        {"err_copy_null.txt", 'F', "COPY is null", 2, "COPY="},
        {"err_copy_missing.txt", 'F', "not found (NAME? =NOPE)", 2, "COPY=NOPE"},
        {"err_copy_loop.txt", 'F', "COPY loop (NAME?=A)", 4, "%LOOP+ COPY=A"},
        {"err_name_empty.txt", 'F', "program is null(NAME=A)", 3, "NAME="},
        {"err_name_same.txt", 'F', "same (NAME) (NAME?=A)", 5, "NAME=A"},
        {"err_name2_same.txt", 'F', "find (same name) (NAME?=A)", 3, "NAME2=A"},
        {"err_program_kind.txt", 'F', "\"BOTH\" not in('OUTPUT','INPUT','NOT')", 1, "PROGRAM=BOTH"},
        {"err_program_menu.txt", 'M', "not use (k?_menu.txt)", 1, "PROGRAM=NOT"},
        {"err_switch.txt", 'F', "bad (switch) (%DEBUG =X)", 2, "%DEBUG =X"},
        {"err_plus.txt", 'F', "bad (PLUS=) (DEBUG: no % before the switch name)", 2, "PLUS=DEBUG"},
        {"err_minus_name.txt", 'F', "bad (MINUS=) (%: no switch name after the %)", 2, "MINUS=%"},
        {"err_no_block.txt", 'F', "program is null", 0, ""},
        {"err_form2.txt", 'F', "not after (FORM0=,FORM1=)", 4, "FORM2=C"},
        {"err_line.txt", 'F', "bad zero \"0\"", 2, "LINE=0"},
        {"err_mark.txt", 'F', "bad mark \"K\"", 2, "DATA={KK}X{1}"},
        {"err_filler.txt", 'F', "not numeric or < 1 filler \"-1\"", 2, "DATA={,,-1}X{1}"},
        {"err_data_name.txt", 'F', "bad (data name) [2]='-'", 2, "DATA=A-B{1}"},
        {"err_data_prefix.txt", 'F', "bad (data name _..,#..,&..,@..,!..,^..) (&A.CUST_NO) ", 2,
         "DATA={K}&A.CUST_NO{8}"},
        {"err_type1.txt", 'F', "bad type1 \"AD\"", 2, "DATA=X{1,0,AD}"},
        {"err_type2.txt", 'F', "bad type2 \"R\"", 2, "DATA=X{5,0,+,R}"},
        {"err_type_group.txt", 'F', "not found ('}')", 2, "DATA=NAME"},
        {"err_control.txt", 'F', "bad (control) (FAST)", 2, "CONTROL=scroll,FAST"},
        {"err_item_text.txt", 'F', "not after (DATA=,SET=)", 2, "CHECK=A=1"},
        {"err_message.txt", 'F', "not after (DATA=,SET=,START)", 3, "MESSAGE=x"},
        {"err_repeat.txt", 'F', "only one (+-*/%)", 2, "REPEAT=1+2+3"},
        {"err_same_data.txt", 'F', "same (data name) \"A\"", 3, "SET=A{1}"},
        {"err_data_null.txt", 'F', "data name is null", 2, "DATA={K}{1}"},
        {"err_caller.txt", 'F', "bad name \"NAME\" (\"$\": a DATA= item of an INPUT program takes no caller's item)", 2,
         "DATA=$NAME{10}"},
        {"err_lines.txt", 'F', "over (10000 line) (REPEAT,COPY)", 4, "=Y"},
        {"err_sql_menu.txt", 'M', "not use (k?_menu.txt)", 2, "SQL=SELECT 1"},
        {"err_set_overflow.txt", 'F', "over (display 10 line SET=) (S11 past the form's line 13)", 4, "SET=S11{70}S11"},
        {"err_table_fields.txt", 'F', "not found (,) (TABLE=X2: no table after the alias and a comma)", 2, "TABLE=X2"},
        // A job's lines show their stored numbers: the loader stored this one as 1.
        {"err_from_job.txt", 'J', "not use (MENU)", 1, "FROM=X1,K_TST_R_M_ZZZZ.TST_CMP_CUST"},
        {"err_from_menu.txt", 'M', "not use (k?_menu.txt)", 2, "FROM=X1,K_TST_R_M_ZZZZ.TST_CMP_CUST"},
        {"err_join_key.txt", 'F', "not after (INNER=,LEFT=,RIGHT=,FULL=)", 2, "JOIN_KEY=CUST_NO"},
        {"err_join_on.txt", 'F', "not after (INNER=,LEFT=,RIGHT=,FULL=)", 2, "JOIN_ON=X2.QTY>0"},
    };
    // Collects the names of the rows for the reverse check after the loop.
    QStringList tested;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        tested << c.file;
        kk_compile_window w{QChar(c.mode)};
        ASSERT_TRUE(w.load(c.file));
        EXPECT_FALSE(w.fetch());
        EXPECT_EQ(kk_q(w.z->error_text), c.error);
        const QString location = c.line == 0 ? QString()
                                             : kk_compile_window::fixture_s(c.file) + " [" +
                                                   QString::number(c.line).rightJustified(6, '0') + "] " + c.text;
        EXPECT_EQ(kk_q(w.z->error_location), kk_q(location));
        EXPECT_EQ(w.mt.status_code, 9);
        EXPECT_EQ(kk_q(w.z->error_source), "");
    }
    // Every error fixture has its row.
    const QStringList files = QDir(kk_compile_window::fixture_s("")).entryList({"err_*.txt"}, QDir::Files);
    // The loop above catches a row without its file; this one catches a file without its row, so a
    // new fixture cannot be added and left untested.
    for (const QString& file : files)
        EXPECT_TRUE(tested.contains(file)) << kk_q(file);
}

TEST(compile_errors, the_location_names_the_file_of_the_line_by_its_place) {
    // Two program files: a line of the second names the second.
    kk_compile_window w;
    // The first file compiles to nothing but takes up a line. If lines were numbered across files,
    // the bad line would show as 4 instead of 3.
    const QString first = w.load_lines({"* first"}, "FIRST.TXT");
    // The empty line is counted as well, which is why BAD LINE is the third.
    const QString second = w.load_lines({"PROGRAM=NOT", "", "BAD LINE"}, "SECOND.TXT");
    EXPECT_FALSE(w.fetch());
    EXPECT_EQ(kk_q(w.z->error_location), kk_q(second + " [000003] BAD LINE"));

    // Lines of the program table show their stored numbers, and name the job.
    kk_compile_window job{QChar('J')};
    job.z->add_s(job.z->program_files, "TSTJ010100");
    // Every program line is three entries: a first one that is "0" throughout here, the stored
    // number and the text. Leaving one out would shift all entries behind it.
    for (const char* triplet : {"0", "10", "PROGRAM=NOT", "0", "20", "BAD LINE"})
        job.z->add_s(job.z->program_lines, triplet);
    // The count is in entries, not lines, so two lines give 6. It has to be set after the last
    // line was added.
    job.z->program_line_count = job.z->count_s_i(job.z->program_lines);
    EXPECT_FALSE(job.fetch());
    EXPECT_EQ(kk_q(job.z->error_location), "TSTJ010100 [000020] BAD LINE");

    // A header too high for the form is found after the last line: the place is the line
    // that declares the first item that does not fit, in the job that holds it.
    kk_compile_window header{QChar('J')};
    header.z->add_s(header.z->program_files, "TSTJ010100");
    header.z->add_s(header.z->program_lines, "0");
    header.z->add_s(header.z->program_lines, "10");
    header.z->add_s(header.z->program_lines, "PROGRAM=NOT");
    // Item i is stored under number 10 + 10 * i, so H1 has 20 and H11 has 120. With twelve items
    // two are too many, which shows that the first of them is reported and not the last.
    for (int i = 1; i <= 12; ++i)
        for (const QString& text : {QString("0"), QString::number(10 + 10 * i), QString("SET=H%1{70}").arg(i)})
            header.z->add_s(header.z->program_lines, text);
    header.z->program_line_count = header.z->count_s_i(header.z->program_lines);
    EXPECT_FALSE(header.fetch());
    EXPECT_EQ(kk_q(header.z->error_text), "over (display 10 line SET=) (H11 past the form's line 13)");
    // The number 120 is the stored one of H11. It is neither its position, which would be 12, nor
    // the last line read, which is H12 with 130.
    EXPECT_EQ(kk_q(header.z->error_location), "TSTJ010100 [000120] SET=H11{70}");
    (void)first;
}

TEST(compile_errors, truncated_and_garbled_lines_never_crash) {
    // Each line stands alone in a program block, and once before the block.
    const QStringList lines = {
        "DATA=",          "DATA={",          "DATA={}",         "DATA={K",        "DATA=X{",
        "DATA=X{1",       "DATA=X{1}{",      "DATA=X{1}{{",     "DATA=X{1}{{}",   "DATA=X{1}{a}{b}{c}{d}{e}{f}{g}",
        "DATA=X{,,,,,}",  "DATA=X{1,2,3,4,5}", "DATA={'}X{1}",  "DATA=X{'}'}",    "DATA=X{99999999999}",
        "DATA={N}X{2147483647,2147483647,-}", "DATA=X{2147483647}{{}}", "SET={,,2147483647}X{}",
        "SET=",           "WORK=",           "CHECK=",          "TITLE=?",         "TITLE=??",
        "REPEAT=",        "REPEAT=x",        "REPEAT=,",        "REPEAT=2147483647,2147483647",
        "REPEAT0=-1",     "REPEAT2=9/0",     "COPY=@",          "COPY=@'",         "NAME=",
        "NAME2=",         "MINUS=%",         "PLUS=%%",         "%",               "%+",
        "%-=X",           "99999999999999+ =X", "$",             "$1",              "$+",
        "|",              "JA+|",            "JA+|EN+",         "=",               "?",
        "=?X",            "FORM=",           "FORM2=",          "FORM=@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@",
        "FORM0=\t@\t",    "FORM=?_X?@",      "LINE=",           "LINE=-1",         "LINE=x",
        "CONTROL=",       "CONTROL=,,,",     "SQL=",            "SQL_SELECT=",     "PROGRAM=",
        "PROGRAM=,",      "PROGRAM=NOT,,",   "JOB_PART=",       "PERMISSION=",     "FROM=",
        "FROM=,",         "TABLE=",          "LEFT=,,,",        "JOIN_KEY=",       "JOIN_ON=",
        "DICTIONARY=",    QString(QChar(0)), QString("\x01\x02\x03"), QString::fromUtf8("データ=値"),
        QString(5000, QChar('@')), QString(3000, QChar('{')), QString(3000, QChar('?')),
    };
    for (const QString& line : lines) {
        // Cut to 60 characters because some lines are thousands of characters long and would flood
        // a failure message.
        SCOPED_TRACE(kk_q(line.left(60)));
        // The three sources put the line behind a DATA item of a NOT program, before any PROGRAM=
        // line, and between a SET item and the form of an OUTPUT program, since the same text can
        // take a different path in each place.
        for (const QStringList& source :
             {QStringList{"PROGRAM=NOT", "FORM=@", "DATA=A{1}", line}, QStringList{line, "PROGRAM=INPUT", "FORM=@"},
              QStringList{"PROGRAM=OUTPUT", "SET=S{3}", line, "FORM=@ @"}}) {
            kk_compile_window w;
            w.load_lines(source);
            // Whether a line compiles is deliberately left open. A crash or a hang needs no
            // assertion, as it would stop the test run by itself.
            const bool ok = w.fetch();
            // Either it compiled, or it failed with a message and the abort status.
            if (!ok) {
                EXPECT_FALSE(w.z->error_text.isEmpty());
                EXPECT_EQ(w.mt.status_code, 9);
            }
        }
    }
}
