// Declarations of a program text: DATA=, SET= and WORK= items (marks, column reference,
// filler, name, type group, width rules, text groups, section text, title), the item
// text lines, SQL= and SQL_SELECT=, CONTROL= and the operand reader.
#include <QMap>
#include <gtest/gtest.h>

#include "kk_compile_window.h"
#include "kk_data_l.h"

namespace {

// The fields of an item that the declarations set, by key.
QMap<QString, QString> fields_of(kk_data_l* item) {
    // Numbers are turned into text so that one string comparison serves all fields. The keys are
    // short names used only in these tests, such as "digit" for extra_length.
    return {
        {"name", item->name_s},
        {"title", item->title_s},
        {"mark1", item->mark1_c},
        {"mark2", item->mark2_c},
        {"mark3", item->mark3_s},
        {"mark4", item->mark4_s},
        {"digit", QString::number(item->extra_length)},
        {"ref", item->alias_mark_s},
        {"gap", QString::number(item->layout_gap)},
        {"length1", QString::number(item->length1)},
        {"length2", QString::number(item->length2)},
        {"length0", QString::number(item->length0)},
        {"type1", item->type1_s},
        {"type2", item->type2_c},
        {"check", item->check_s},
        {"check2", item->check2_s},
        {"message", item->message_s},
        {"list", item->list_kind_s},
        {"table", item->list_text_s},
        {"six", item->list_text2_s},
        {"section1", item->section1_s},
        {"click", item->click_s},
        {"input", item->input_s},
        {"select", item->select_s},
        {"value", item->value_s},
    };
}

// Compares the keys that "key=value|key=value" names.
void expect_fields(kk_data_l* item, QString expected) {
    // A fatal assertion in a helper ends only the helper. The calling test goes on with its next
    // statement.
    ASSERT_NE(item, nullptr);
    const QMap<QString, QString> actual = fields_of(item);
    // The "|" separates the pairs, so an expected value cannot contain one. Keys that are not
    // named are not checked.
    for (const QString& pair : expected.split('|', Qt::SkipEmptyParts)) {
        // Only the first "=" splits, so a value may hold more of them: "mark3=<=" gives the key
        // mark3 and the value "<=". A pair such as "check2=" demands an empty field.
        const int eq = pair.indexOf('=');
        const QString key = pair.left(eq);
        // Without this check a misspelled key would read as an empty value from the map and could
        // pass against an empty expectation.
        ASSERT_TRUE(actual.contains(key)) << kk_q(key);
        EXPECT_EQ(kk_q(actual.value(key)), kk_q(pair.mid(eq + 1))) << kk_q(key);
    }
}

}  // namespace

TEST(compile_declarations, a_declaration_line_gives_its_item_or_its_message) {
    const struct {
        // The braces before the name hold the marks, the column reference and the filler, in that
        // order. The braces after it hold two lengths, type1 and type2, and further groups carry
        // the texts. What follows the last group is the title.
        const char* line;
        // Widths to know: {3}X{5} adds the extra digits, 3 + 5 = 8. W{100} keeps length1 at 100
        // but gets a length0 of 80 unless mark N is set. A section group ends at the first "}}",
        // so in "{{SET{Y=1}}}Label" the third brace falls into the title, while a ";" before the
        // closing pair keeps SET's own brace inside.
        const char* fields;  // of the last DATA item, when it compiles
        const char* error;   // the message, when it does not
    } cases[] = {
        {"DATA=CODE{5,0,+}Code", "name=CODE|title=Code|length1=5|length0=6|type1=+", ""},
        {"DATA={K,&A.CUST_NO}CUST_NO{8}", "name=CUST_NO|title=NO|mark1=K|ref=&A.CUST_NO|length0=8", ""},
        {"DATA={KK}X{1}", "", "bad mark \"K\""},
        {"DATA={<=}X{1}", "mark3=<=", ""},
        {"DATA={>=G}X{1}", "mark3=>=|mark4=G", ""},
        {"DATA={=<}X{1}", "", "bad mark \"<\""},
        {"DATA={O0}X{1}", "", "bad mark \"0\""},
        {"DATA={ON}X{1}", "", "bad mark \"N\""},
        {"DATA={k o}x{1}", "name=X|mark1=K|mark2=O", ""},
        {"DATA=1ABC{1}", "", "bad (data name) [1]='1'"},
        {"DATA=A-B{1}", "", "bad (data name) [2]='-'"},
        {"DATA=_X{1}", "", "bad (data name _..,#..,&..,@..,!..,^..) (_X) "},
        {"DATA={K}&A.CUST_NO{8}", "", "bad (data name _..,#..,&..,@..,!..,^..) (&A.CUST_NO) "},
        {"DATA={K}{1}", "", "data name is null"},
        {"DATA=NAME", "", "not found ('}')"},
        {"DATA=NAME{5", "", "not found ('}')"},
        {"DATA={3}X{5}", "digit=3|length1=8|length0=8", ""},
        {"DATA=N{9,2,-}", "length0=13", ""},
        {"DATA=N{9,2,-,c}", "length0=11|type2=C", ""},
        {"DATA=N{2,2,+}", "length0=4", ""},
        {"DATA=D{8,0,D}", "length0=10", ""},
        {"DATA=T{14,0,T}", "length0=19", ""},
        {"DATA=T{17,0,E}", "length0=23", ""},
        {"DATA=W{100}", "length1=100|length0=80", ""},
        {"DATA={N}W{100}", "length0=100", ""},
        {"DATA={,,0}X{1}", "gap=0", ""},
        {"DATA={,,-1}X{1}", "", "not numeric or < 1 filler \"-1\""},
        {"DATA={,,x}X{1}", "", "not numeric or < 1 filler \"x\""},
        {"DATA=X{-1}", "", "not plus \"-1\""},
        {"DATA=X{1,0,AD}", "", "bad type1 \"AD\""},
        {"DATA=X{1,0,AB}", "type1=AB", ""},
        {"DATA=X{5,0,+,R}", "", "bad type2 \"R\""},
        {"DATA=X{5,0,X,k}", "type2=K", ""},
        {"DATA=Z_ADD{17}", "mark1=*|mark2=O", ""},
        {"DATA=X{1}{{SET{Y=1};}}Label", "section1=SET{Y=1};|title=Label", ""},
        {"DATA=X{1}{{SET{Y=1}}}Label", "section1=SET{Y=1|title=}Label", ""},
        {"DATA=X{1}{{ a }  }", "section1=a|title=X", ""},
        {"DATA=X{1}{{SET{Y=1}", "", "not found ('}')"},
        // The selection list decides which texts stay.
        {"DATA=X{1}{c1}{SELECT A FROM B}{msg}", "check=c1|check2=|message=msg", ""},
        {"DATA={,@A.X}X{1}{c1}{c2}{m}", "check=|check2=|message=m", ""},
        {"DATA=X{1}{c1}{c2}{m}{LISTBOX}{T}{six}{{S}}", "check=|check2=|section1=|list=LISTBOX|table=T|six=six", ""},
        {"DATA=X{1}{c1}{c2}{m}{SECTION9}{T}", "check=c1|check2=c2|list=SECTION9", ""},
        {"DATA={,,,R}X{1}", "name=X", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh window for each row, so that no item, message or status carries over from the
        // row before.
        kk_compile_window w;
        w.load_lines({"PROGRAM=NOT", "FORM=@", c.line});
        const bool ok = w.fetch();
        // An empty message in the row means the line has to compile. Otherwise only the failure is
        // checked and the fields are left out.
        if (*c.error) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(kk_q(w.z->error_text), c.error);
            EXPECT_EQ(w.mt.status_code, 9);
            continue;
        }
        ASSERT_TRUE(ok) << kk_q(w.z->error_text);
        // The item is taken from the end of the list because the list also holds an item at index
        // 0 that no DATA= line declares.
        expect_fields(w.z->at_da(w.top()->da_data_n, w.z->count_da_i(w.top()->da_data_n) - 1), c.fields);
    }
}

TEST(compile_declarations, lists_and_columns_of_the_declared_items) {
    kk_compile_window w;
    // The marks decide the list an item enters: K makes it a key, O an output that takes no input,
    // and "*" keeps it out of the columns. The last SET and DATA items are chosen so that the last
    // input is not simply the last item in both lists.
    w.load_lines({"PROGRAM=NOT", "FORM=@ @ @", "DATA={K}A.CODE{5}", "DATA=B{3}", "DATA={*}C{2}", "DATA={O}D{1}",
                  "SET={K}S1{2}", "SET={O}S2{2}", "SET=S3{2}", "WORK=W{3}"});
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
    kk_program_l* p = w.top();
    EXPECT_EQ(p->key_index_i, 1);
    // Key columns are gathered from DATA and SET items alike, and the alias is cut off: A.CODE
    // enters as CODE.
    EXPECT_EQ(kk_q(p->key_columns_s), "CODE,S1");
    // C is absent because of its "*", yet it stays in the list of names below, which takes every
    // DATA item.
    EXPECT_EQ(kk_q(p->data_columns_s), "B,D");
    EXPECT_EQ(kk_q(p->data_names_s), "A.CODE,B,C,D");
    // A name without an alias gets X1 in front, while A.CODE keeps the one it was declared with.
    EXPECT_EQ(kk_q(p->data_alias_columns_s), "A.CODE,X1.B,X1.C,X1.D");
    // An unmarked DATA item turns option 3 from its start value 2 to 0.
    EXPECT_EQ(p->option_value_i("3"), 0);
    // The last input items, marked as the last of their list.
    EXPECT_EQ(p->last_data_input_i, 3);
    EXPECT_EQ(p->last_set_input_i, 3);
    // The end marks differ by list: "/" for DATA and "#" for SET.
    EXPECT_EQ(w.data(3)->mark2_c, QChar('/'));
    EXPECT_EQ(w.set(3)->mark2_c, QChar('#'));
    EXPECT_EQ(w.z->count_da_i(p->da_work_n), 1);
    // Work items are read from index 0, while the first declared DATA or SET item is read at 1.
    EXPECT_EQ(kk_q(w.z->at_da(p->da_work_n, 0)->name_s), "W");
}

TEST(compile_declarations, the_last_item_marked_to_order_bounds_the_ordering) {
    const struct {
        QStringList items;
        // This is a position, not a tally: in the second row only B and D are marked to order, but
        // D is the fourth item, so the value is 4. Marks C and "<" do not count, and neither does
        // a SET item marked A.
        int count;  // order_mark_count_i: the number of the last DATA item marked A or D
    } cases[] = {
        {{"DATA=A{1}", "DATA=B{1}", "DATA=C{1}"}, 0},
        {{"DATA=A{1}", "DATA={D}B{1}", "DATA={C}C{1}", "DATA={A}D{1}", "DATA=E{1}"}, 4},
        {{"DATA={D}A{1}", "DATA={C}B{1}", "SET={A}S{1}"}, 1},
        {{"DATA={C}A{1}", "DATA={<}B{1}"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kk_q(c.items.join(" ")));
        kk_compile_window w;
        w.load_lines(QStringList{"PROGRAM=NOT", "FORM=@ @ @ @ @"} + c.items);
        ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
        EXPECT_EQ(w.top()->order_mark_count_i, c.count);
    }
}

TEST(compile_declarations, item_text_lines_go_to_the_item_declared_last) {
    kk_compile_window w;
    // Several kinds of text line are mixed, with repeats, to show how each kind is joined. The
    // order of CHECK and CHECK2 lines matters, since the kind that comes last is the one that
    // remains.
    w.load_lines({"PROGRAM=NOT", "FORM=@ @", "DATA=A{3}", "CHECK=first", "CHECK=,second", "CHECK2=SELECT X",
                  "CHECK2=FROM T", "CLICK=c1", "CLICK=c2", "INPUT=i", "TITLE=Ti", "TITLE=tle", "MESSAGE=m1",
                  "MESSAGE=m2", "SELECT=s1", "SELECT=s2", "WORK=W{1}", "CHECK=third", "DATA=B{1}", "CHECK=own",
                  "CHECK=more", "START", "MESSAGE=start"});
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
    // CHECK2 clears CHECK and the other way round; WORK= leaves the text lines on A.
    expect_fields(w.data(1), "check=third|check2=|click=c1c2|input=i|title=Title|message=m1m2|select=s1\ns2");
    // CHECK lines are joined with nothing between them, so "own" and "more" become "ownmore". A
    // separator has to be written in the line itself.
    expect_fields(w.data(2), "check=ownmore");
    // START moves the target to the item at index 0, so a MESSAGE after it no longer reaches B.
    expect_fields(w.data(0), "message=start");

    kk_compile_window check2;
    check2.load_lines({"PROGRAM=NOT", "FORM=@", "DATA=A{3}", "CHECK2=SELECT X", "CHECK2=FROM T", "CHECK2=,Y",
                       "DATA=B{1}", "CHECK2=P", "CHECK2=Q", "CHECK2=,R"});
    ASSERT_TRUE(check2.fetch()) << kk_q(check2.z->error_text);
    // A CHECK2 text that begins with SELECT keeps its line breaks. Other CHECK2 text, as for B, is
    // joined with a blank, except before a line that starts with a comma: P, Q and ",R" give "P
    // Q,R".
    expect_fields(check2.data(1), "check2=SELECT X\nFROM T\n,Y");
    expect_fields(check2.data(2), "check2=P Q,R");

    // An OUTPUT program keeps no check lines of its DATA items, but of its SET items.
    kk_compile_window output;
    // The same kind of line is given to both items, so the difference can come only from the list
    // the item belongs to.
    output.load_lines({"PROGRAM=OUTPUT", "FORM=@", "DATA=A{3}", "CHECK=x", "SET=S{2}", "CHECK=y"});
    ASSERT_TRUE(output.fetch()) << kk_q(output.z->error_text);
    expect_fields(output.data(1), "check=");
    expect_fields(output.set(1), "check=y");
}

TEST(compile_declarations, a_caller_item_takes_the_value_of_the_level_below) {
    // In the first level a "$" name is an ordinary item.
    kk_compile_window first;
    first.load_lines({"PROGRAM=NOT", "FORM=@", "DATA=$NAME{10}"});
    ASSERT_TRUE(first.fetch()) << kk_q(first.z->error_text);
    expect_fields(first.data(1), "name=NAME|value=");

    // A called NOT program takes the caller's value and fetches it again at BEGIN.
    // The called level compiles the second block.
    const QStringList called = {"PROGRAM=NOT", "FORM=@", "PROGRAM=NOT", "FORM=@", "DATA=$NAME{10}"};
    kk_compile_window w;
    // The caller's item has to exist before the next level is compiled, because its value is
    // looked up during that compile.
    w.add(w.top()->da_data_n, "NAME", "Alice");
    w.load_lines(called);
    // Called without a fetch first: the level already in the window acts as the caller, and the
    // new level lands on top of it.
    ASSERT_TRUE(w.fetch_next()) << kk_q(w.z->error_text);
    expect_fields(w.data(1), "name=NAME|value=Alice");
    EXPECT_EQ(kk_q(w.section(0)->section1_s), "SET{NAME=$NAME};");

    kk_compile_window missing;
    missing.load_lines({"PROGRAM=NOT", "FORM=@", "PROGRAM=NOT", "FORM=@", "DATA=$GONE{10}"});
    // A "$" name that the level below does not have is an error, not an empty value.
    EXPECT_FALSE(missing.fetch_next());
    EXPECT_EQ(kk_q(missing.z->error_text), "bad name \"GONE\"");

    // A record's field of an INPUT or OUTPUT program is no caller's item: the refusal
    // names the "$" and the program's kind.
    for (const char* kind : {"INPUT", "OUTPUT"}) {
        kk_compile_window record;
        record.load_lines({QString("PROGRAM=") + kind, "DATA=$NAME{10}"});
        EXPECT_FALSE(record.fetch());
        EXPECT_EQ(kk_q(record.z->error_text),
                  "bad name \"NAME\" (\"$\": a DATA= item of an " + std::string(kind) +
                      " program takes no caller's item)");
    }
}

TEST(compile_declarations, program_texts_and_options) {
    kk_compile_window w;
    w.z->menu_permission = "ZZZZ";
    // Once SQL= lines have been given, a line that starts with "=" goes to section 4. The CONTROL
    // words come in both cases, with a blank after a comma and with empty entries at the end.
    w.load_lines({"PROGRAM=NOT", "FORM=@", "DATA=A{1}", "SQL=SELECT A", "SQL=FROM T", "=SECTION LINE",
                  "SQL_SELECT=A,", "SQL_SELECT=B", "CONTROL=scroll, max,,", "CONTROL=SQL_O,SQL_TEST"});
    ASSERT_TRUE(w.fetch()) << kk_q(w.z->error_text);
    kk_program_l* p = w.top();
    // Each SQL= line ends with a newline, whereas SQL_SELECT= lines get one only between them.
    EXPECT_EQ(kk_q(p->sql_text_s), "SELECT A\nFROM T\n");
    EXPECT_EQ(kk_q(w.section(4)->section2_s), "SECTION LINE\n");
    EXPECT_EQ(kk_q(p->sql_select_s), "A,\nB");
    // Words are matched without regard to case, and empty entries are skipped. The second CONTROL
    // line adds to the first, so SCROLL and MAX are still set after it.
    EXPECT_EQ(p->option_value_i("SCROLL"), 1);
    EXPECT_EQ(p->option_value_i("MAX"), 1);
    EXPECT_EQ(p->option_value_i("SAME"), 0);
    EXPECT_EQ(kk_q(p->form_user_class_s), "OUT");
    EXPECT_EQ(kk_q(p->form_environment_s), "TEST");

    kk_compile_window refused;
    refused.z->menu_permission = "ABCD";
    // Set before the compile, since the CONTROL word is checked against it when its line is read.
    refused.z->menu_security = " ";
    refused.load_lines({"PROGRAM=NOT", "CONTROL=SQL_DBO"});
    EXPECT_FALSE(refused.fetch());
    EXPECT_EQ(kk_q(refused.z->error_text), "(CONTROL=SQL_DBO) _MENU_SECURITY!='A'");
}

TEST(compile_declarations, operands_are_expanded_cut_and_upper_cased) {
    const struct {
        const char* line;
        // Mode 0 takes the rest of the line with its blanks. Mode 1 stops at the first blank, so a
        // leading one leaves nothing. Mode 2 skips leading blanks and then stops at the next. A
        // tab ends the operand even in mode 0.
        int mode;
        const char* word;
    } cases[] = {
        {"X= abc def", 0, " ABC DEF"},
        {"X= abc def", 1, ""},
        {"X= abc def", 2, "ABC"},
        {"X=?V? tail", 2, "VALUE"},
        {"X=$CALLER", 2, "FROM BELOW"},
        {"X=a\tb", 0, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Two levels are needed because "$" names are looked up one level below the top, while "?"
        // names are found on the top level itself.
        kk_compile_window w(QChar('F'), 2);
        w.add(w.level(0)->da_data_n, "CALLER", "from below");
        w.add(w.top()->da_data_n, "V", "value");
        w.z->program_line->word_s = c.line;
        // Position 2 is the first character behind "X=". The reader is called directly, so the
        // line and the cursor have to be set by hand.
        w.z->program_cursor->position_i = 2;
        kk_zz_l out;
        ASSERT_TRUE(w.top()->data_set_b(&out, c.mode)) << kk_q(w.z->error_text);
        // Upper-casing also reaches expanded values. A blank inside such a value does not end the
        // operand: in mode 2 "from below" still arrives as two words.
        EXPECT_EQ(kk_q(out.word_s), c.word);
    }
}
