/*
 * Checks the splitting of CSV and tab lines into fields, the building of fields for writing, and
 * both together through a real file. The kind argument, a bare word or a file name, decides
 * between comma rules with quoting and plain tabs. Splitting goes through two calls, one that
 * fills a list of strings and one that fills views, and one table holds both to the same fields.
 * The replacing of line breaks and a split at commas outside single quotes are checked at the end.
 */
#include <gtest/gtest.h>

#include "kk_read_l.h"
#include "kk_test_home.h"
#include "kk_write_l.h"
#include "kk_z_l.h"
#include "kk_zz_l.h"

namespace {

QVector<QString> fields_of(kk_z_l* z, const QString& line, const QString& kind) {
    s_l list;
    // A leftover entry shows whether the split replaces the list or only adds to it.
    list.v = {"left over"};
    z->csv_in_v(&list, line, kind);
    return list.v;
}

// The fields as a loader takes them in place, views of the line or of their unquoted
// text, read while the line still stands.
QVector<QString> views_of(kk_z_l* z, const QString& line, const QString& kind) {
    QVector<QStringView> views = {QStringView(u"left over")};
    QVector<QString> unquoted = {"left over"};
    z->csv_views_v(&views, &unquoted, line, kk_z_l::csv_kind_b(kind));
    QVector<QString> fields;
    for (const QStringView view : views)
        fields.append(view.toString());
    // Copies, since a view may point into unquoted, which ends with this function.
    return fields;
}

}  // namespace

TEST(CsvIn, SplitsCsvAndTabLines) {
    struct Case {
        QString line;
        QString kind;
        QVector<QString> fields;
    };
    // A kind that ends in CSV, in upper or lower case, means commas; the other kinds here mean
    // tabs. In "x,""y""",z the quotes keep the comma and a doubled quote gives one, so the fields
    // are x,"y" and z. A quote in mid-field opens quoting too, so abc",d stays one field with its
    // quote. An empty line gives one empty field.
    const Case cases[] = {
        {"", "CSV", {""}},
        {"", "TAB", {""}},
        {"a,,b", "CSV", {"a", "", "b"}},
        {"a,", "CSV", {"a", ""}},
        {",a", "CSV", {"", "a"}},
        {",", "CSV", {"", ""}},
        {" a , b ", "CSV", {"a", "b"}},
        {"\"x,\"\"y\"\"\",z", "CSV", {"x,\"y\"", "z"}},
        {"\"  x  \",1", "CSV", {"  x", "1"}},
        {"\"abc,d", "CSV", {"\"abc,d"}},
        {"abc\",d", "CSV", {"abc\",d"}},
        {"\"abc,d\",e,\"f", "CSV", {"abc,d", "e", "\"f"}},
        {"a\"\"b,c", "CSV", {"a\"b", "c"}},
        {"\"\",\"\"\"\"", "CSV", {"", "\""}},
        {"\"", "CSV", {"\""}},
        {QString::fromUtf8("漢字,ｶﾅ"), "data.csv", {QString::fromUtf8("漢字"), QString::fromUtf8("ｶﾅ")}},
        {"a,b", "X.TXT", {"a,b"}},
        {"a,b", "CSVX", {"a,b"}},
        {"a,b", "file.Csv", {"a", "b"}},
        {"  a \t b\t\t", "TAB", {"  a", " b", "", ""}},
        {"\"q\"\tr", "TAB", {"\"q\"", "r"}},
        // Blanks: Unicode spaces go at both ends, other characters up to 32 only at the end.
        {QString::fromUtf8("\u3000a\u00a0, \x01" "b\x01 ,c \u3000\x01,\x01 "), "CSV",
         {"a", QString::fromUtf8("\x01" "b"), QString::fromUtf8("c \u3000"), ""}},
        {QString::fromUtf8(" \"a\" ,\"\u3000b\u3000\""), "CSV", {"a", QString::fromUtf8("\u3000b\u3000")}},
        {"a,b", QString::fromUtf8("data.c\u017fv"), {"a", "b"}},
        {"a,b", QString::fromUtf8("data.\u00dfv"), {"a,b"}},
        {"a,b", "CS", {"a,b"}},
    };
    kk_test_home h;
    for (const Case& c : cases) {
        EXPECT_EQ(fields_of(h.z, c.line, c.kind), c.fields)
            << c.line.toStdString() << " as " << c.kind.toStdString();
        EXPECT_EQ(views_of(h.z, c.line, c.kind), c.fields)
            << c.line.toStdString() << " as " << c.kind.toStdString() << ", in place";
    }
}

// A loader refuses a CSV line that ends inside double quotes; the fields are those the
// split gives (above). TAB lines have no quoting.
TEST(CsvIn, TellsALineThatEndsInsideQuotes) {
    const struct {
        const char* line;
        const char* kind;
        // False when a CSV line holds an odd number of double quotes: "a"" has three, so its
        // quoting is still open at the end.
        bool closed;
    } cases[] = {
        {"\"x,\"\"y\"\"\",z", "CSV", true},
        {"a\"\"b,c", "CSV", true},
        {"\"\",\"\"\"\"", "CSV", true},
        {"a,b,", "CSV", true},
        {"", "CSV", true},
        {"\"abc,d", "CSV", false},
        {"abc\",d", "CSV", false},
        {"a,\"b", "CSV", false},
        {"\"", "CSV", false},
        {"\"a\"\"", "CSV", false},
        {"\"q\tr", "TAB", true},
    };
    kk_test_home h;
    for (const auto& c : cases) {
        QVector<QStringView> views;
        QVector<QString> unquoted;
        // The line is a temporary string that ends with this statement, so only the result is read
        // here, not the views.
        EXPECT_EQ(h.z->csv_views_v(&views, &unquoted, c.line, kk_z_l::csv_kind_b(c.kind)), c.closed) << c.line;
    }
}

TEST(CsvOut, QuotesOnlyCommasAndQuotesAndReplacesLineBreaks) {
    struct Case {
        QString value;
        QString kind;
        QString field;
        QString separator;
    };
    // Only a comma or a double quote brings quotes, and only in CSV, so padding stays bare. CR and
    // LF are replaced one by one, so CR LF gives two question marks.
    const Case cases[] = {
        {"plain", "CSV", "plain", ","},
        {"", "CSV", "", ","},
        {"a,b", "CSV", "\"a,b\"", ","},
        {"say \"hi\"", "CSV", "\"say \"\"hi\"\"\"", ","},
        {"  padded  ", "CSV", "  padded  ", ","},
        {"two\r\nlines", "out.csv", "two??lines", ","},
        {"a,\nb", "CSV", "\"a,?b\"", ","},
        {"line\nfeed", "TAB", "line?feed", "\t"},
        {"a,\"b\"", "TXT", "a,\"b\"", "\t"},
        {"in\ttab", "TAB", "in\ttab", "\t"},
    };
    kk_test_home h;
    for (const Case& c : cases) {
        kk_zz_l cursor;
        EXPECT_EQ(h.z->csv_out_s(&cursor, c.value, c.kind), c.field) << c.value.toStdString();
        EXPECT_EQ(cursor.word_s, c.separator) << c.value.toStdString();
    }
}

TEST(CsvOut, WrittenLinesReadBackThroughAFile) {
    struct Case {
        QString kind;
        QVector<QString> values;
        // Differs from values where the format loses something: unquoted CSV loses blanks at both
        // ends, tab lines only at the end, and a tab inside a value splits it in two.
        QVector<QString> read_back;
    };
    const QString jp = QString::fromUtf8("売上,\"伝票\" ｶﾅ");
    const Case cases[] = {
        {"CSV", {"a,b", "\"q\"", "", jp, "x"}, {"a,b", "\"q\"", "", jp, "x"}},
        {"CSV", {"  lead", "trail  ", " both,  "}, {"lead", "trail", " both,"}},
        {"TAB", {"  lead", "trail  ", "a,\"b\""}, {"  lead", "trail", "a,\"b\""}},
        {"TAB", {"in\ttab", "z"}, {"in", "tab", "z"}},
    };
    kk_test_home h;
    for (const Case& c : cases) {
        const QString path = h.path("data." + c.kind.toLower());
        kk_write_l writer(h.z);
        ASSERT_TRUE(writer.open_b(path, "OT", "SJIS,W"));
        QString line;
        for (int i = 0; i < c.values.size(); ++i) {
            kk_zz_l cursor;
            // The separator goes between fields only; one after the last would read back as an
            // extra empty field.
            line += h.z->csv_out_s(&cursor, c.values[i], path);
            if (i + 1 < c.values.size())
                line += cursor.word_s;
        }
        writer.write_b(line);
        writer.write_close_v();

        kk_read_l reader(h.z);
        ASSERT_TRUE(reader.open_b(path, "SJIS"));
        ASSERT_EQ(reader.read(), 0);
        EXPECT_EQ(fields_of(h.z, reader.line_s, path), c.read_back) << line.toStdString();
    }
}

TEST(ReplaceRn, EveryCrAndLfBecomesTheCharacter) {
    kk_test_home h;
    EXPECT_EQ(h.z->replace_rn_s("a\r\nb\nc\rd", ' '), "a  b c d");
    EXPECT_EQ(h.z->replace_rn_s("", '?'), "");
}

TEST(SplitComma, CutsOutsideSingleQuotesAndKeepsTheParts) {
    struct Case {
        QString text;
        QVector<QString> parts;
    };
    // In 'it''s,ok' the doubled quote closes and reopens the text, so the comma stays inside. An
    // open quote runs to the end, and blanks and quotes are kept in the parts.
    const Case cases[] = {
        {"A=1,B='x,y',C", {"A=1", "B='x,y'", "C"}},
        {"", {""}},
        {"a,", {"a", ""}},
        {" a , 'b' ", {" a ", " 'b' "}},
        {"'it''s,ok',z", {"'it''s,ok'", "z"}},
        {"'open,rest", {"'open,rest"}},
        {",,", {"", "", ""}},
    };
    kk_test_home h;
    for (const Case& c : cases) {
        s_l list;
        list.v = {"left over"};
        h.z->split_comma_s_v(&list, c.text);
        EXPECT_EQ(list.v, c.parts) << c.text.toStdString();
    }
}
