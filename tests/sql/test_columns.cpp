/*
 * Checks the texts that the SQL object builds for columns: type codes to type words and back,
 * column definitions, variable declarations, and the short type text of a dictionary row. The
 * tests walk tables of inputs with the exact text expected, blanks included. A kk_dialect_window
 * holds the object, and use() must set the kind letter before the call, because the same code
 * gives different words per product. Tables that mix kinds make a new window for each case, so no
 * dialect carries over; those that stay on kind M share one.
 */
#include <gtest/gtest.h>

#include "kk_dialect_window.h"

TEST(ColumnTypes, CodesToTypeWordsAndBack) {
    // An empty code counts as C, and small letters work like capitals. A word that is no short
    // code comes back in capitals, as numeric gives NUMERIC. The kind matters for V, which is
    // VARCHAR2 under O, and for the time codes: E is DATETIME under M but TIMESTAMP under O.
    const struct {
        char kind;
        const char* code;
        const char* type;
    } long_cases[] = {
        {'M', "", "CHAR"},       {'M', "C", "CHAR"},         {'M', "c", "CHAR"},       {'M', "D", "DECIMAL"},
        {'M', "I", "INT"},       {'M', "V", "VARCHAR"},      {'O', "V", "VARCHAR2"},   {'M', "N", "NCHAR"},
        {'M', "NV", "NVARCHAR"}, {'M', "nv", "NVARCHAR"},    {'M', "F", "FLOAT"},      {'M', "T", "DATETIME"},
        {'M', "E", "DATETIME"},  {'O', "E", "TIMESTAMP"},    {'L', "T", "DATETIME"},   {'I', "T", "TIMESTAMP"},
        {'M', "DATE", "DATE"},   {'M', "varchar2", "VARCHAR2"}, {'M', "numeric", "NUMERIC"},
    };
    for (const auto& c : long_cases) {
        kk_dialect_window w;
        w.use(QChar(c.kind));
        EXPECT_EQ(w.sql()->get_type_long_s(c.code).toStdString(), c.type) << c.kind << " " << c.code;
    }
    // The way back is not one to one: DATETIME and TIMESTAMP both give E, so a column made from
    // code T returns as E. Capitals count here: "char" is not recognised as CHAR and falls to N,
    // the answer for an unknown word such as TEXT.
    const struct {
        const char* type;
        const char* code;
    } short_cases[] = {
        {"CHAR", "C"},     {"NCHAR", "N"},  {"MCHAR", "N"},      {"DECIMAL", "D"},   {"INT", "I"},
        {"FLOAT", "F"},    {"VARCHAR", "V"}, {"VARCHAR2", "V"},  {"NVARCHAR", "NV"}, {"NVARCHAR2", "NV"},
        {"MVARCHAR", "NV"}, {"DATE", "DATE"}, {"DATETIME", "E"}, {"TIMESTAMP", "E"}, {"char", "N"},
        {"TEXT", "N"},
    };
    kk_dialect_window w;
    w.use('M');
    for (const auto& c : short_cases)
        EXPECT_EQ(w.sql()->get_type_short_s(c.type).toStdString(), c.code) << c.type;
}

TEST(ColumnDefinitions, EveryTypeCodeInTheProductsDialect) {
    const struct {
        char kind;
        const char* type;
        const char* length;
        // Used by DECIMAL only: D with 9 and 2 gives DECIMAL(9,2), while the "0" beside a
        // character length leaves no trace.
        const char* decimals;
        // "*" asks for the default of the type: a blank for characters, 0 for numbers, the current
        // date or time for dates. Empty or blank means no DEFAULT at all, and a quoted text such
        // as 'A' is copied. Another product's word for the current time is translated, so now()
        // becomes GETDATE() under M. Kind L is the exception for dates, whatever is asked.
        const char* default_value;
        // "0" gives NOT NULL. "1" gives NULL under M, O, F and H, and nothing under I, P, L and D,
        // where the blank before it remains at the end.
        const char* nullable;
        const char* expected;
    } cases[] = {
        {'M', "C", "10", "0", "*", "0", "NAME CHAR(10) DEFAULT ' ' NOT NULL"},
        {'M', "", "10", "0", "*", "0", "NAME CHAR(10) DEFAULT ' ' NOT NULL"},
        {'M', "c", "5", "0", "'A'", "0", "NAME CHAR(5) DEFAULT 'A' NOT NULL"},
        {'M', "C", "5", "0", " ", "0", "NAME CHAR(5) NOT NULL"},
        {'M', "N", "10", "0", "*", "1", "NAME NCHAR(10) DEFAULT ' ' NULL"},
        {'M', "NV", "20", "0", "*", "1", "NAME NVARCHAR(20) DEFAULT ' ' NULL"},
        {'M', "MCHAR", "10", "0", "*", "0", "NAME NCHAR(10) DEFAULT ' ' NOT NULL"},
        {'M', "V", "20", "0", "*", "0", "NAME VARCHAR(20) DEFAULT ' ' NOT NULL"},
        {'M', "TEXT", "30", "0", "", "0", "NAME VARCHAR(30) NOT NULL"},
        {'M', "D", "9", "2", "*", "0", "NAME DECIMAL(9,2) DEFAULT 0 NOT NULL"},
        {'M', "I", "", "", "", "0", "NAME INT NOT NULL"},
        {'M', "F", "", "", "*", "0", "NAME FLOAT DEFAULT 0 NOT NULL"},
        {'M', "DOUBLE", "", "", "*", "0", "NAME DOUBLE DEFAULT 0 NOT NULL"},
        {'M', "DATE", "", "", "*", "1", "NAME DATE DEFAULT GETDATE() NULL"},
        {'M', "E", "", "", "GETDATE()", "0", "NAME DATETIME DEFAULT GETDATE() NOT NULL"},
        {'M', "T", "", "", "*", "0", "NAME DATETIME DEFAULT GETDATE() NOT NULL"},
        {'M', "E", "", "", "'0001-01-01 00:00:00'", "0", "NAME DATETIME DEFAULT GETDATE() NOT NULL"},
        {'M', "C", "17", "0", "now()", "0", "NAME CHAR(17) DEFAULT GETDATE() NOT NULL"},
        {'O', "V", "10", "0", "*", "0", "NAME VARCHAR2(10) DEFAULT ' ' NOT NULL"},
        {'O', "TEXT", "10", "0", "*", "0", "NAME VARCHAR2(10) DEFAULT ' ' NOT NULL"},
        {'O', "NV", "10", "0", "*", "1", "NAME NVARCHAR2(10) DEFAULT ' ' NULL"},
        {'O', "E", "", "", "*", "0", "NAME TIMESTAMP DEFAULT SYSDATE NOT NULL"},
        {'O', "DATE", "", "", "GETDATE()", "0", "NAME DATE DEFAULT SYSDATE NOT NULL"},
        // DB2: national lengths in bytes, and an empty null word leaves the blank.
        {'I', "N", "10", "0", "*", "1", "NAME CHAR(30) DEFAULT ' ' "},
        {'I', "NV", "12", "0", "*", "0", "NAME VARCHAR(36) DEFAULT ' ' NOT NULL"},
        {'I', "DATE", "", "", "*", "1", "NAME DATE DEFAULT CURRENT DATE "},
        {'I', "E", "", "", "GETDATE()", "0", "NAME TIMESTAMP DEFAULT CURRENT TIMESTAMP NOT NULL"},
        {'P', "E", "", "", "*", "1", "NAME TIMESTAMP DEFAULT CURRENT_TIMESTAMP "},
        {'P', "DATE", "", "", "CURRENT_DATE", "0", "NAME DATE DEFAULT CURRENT_DATE NOT NULL"},
        {'P', "N", "10", "0", "*", "0", "NAME CHAR(10) DEFAULT ' ' NOT NULL"},
        // MySQL: date columns always get the zero date.
        {'L', "E", "", "", "GETDATE()", "0", "NAME DATETIME DEFAULT '0001-01-01 00:00:00' NOT NULL"},
        {'L', "T", "", "", "", "0", "NAME DATETIME DEFAULT '0001-01-01 00:00:00' NOT NULL"},
        {'L', "DATE", "", "", "", "1", "NAME DATE DEFAULT '0001-01-01' "},
        {'L', "NV", "10", "0", "*", "0", "NAME VARCHAR(10) DEFAULT ' ' NOT NULL"},
        // Firebird: national columns carry the character set.
        {'D', "N", "10", "0", "*", "0", "NAME CHAR(10) CHARACTER SET UTF8  DEFAULT ' ' NOT NULL"},
        {'D', "NV", "10", "0", "", "1", "NAME VARCHAR(10) CHARACTER SET UTF8  "},
        {'D', "E", "", "", "*", "0", "NAME TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL"},
        {'F', "N", "10", "0", "*", "1", "NAME CHAR(10) DEFAULT ' ' NULL"},
        {'F', "DATE", "", "", "*", "0", "NAME DATE DEFAULT CURRENT_DATE NOT NULL"},
        {'H', "N", "10", "0", "*", "1", "NAME MCHAR(10) DEFAULT ' ' NULL"},
        {'H', "NV", "10", "0", "*", "1", "NAME MVARCHAR(10) DEFAULT ' ' NULL"},
        {'H', "V", "10", "0", "*", "0", "NAME VARCHAR(10) DEFAULT ' ' NOT NULL"},
    };
    for (const auto& c : cases) {
        kk_dialect_window w;
        w.use(QChar(c.kind));
        EXPECT_EQ(
            w.sql()->define_s("NAME", c.type, c.length, c.decimals, c.default_value, c.nullable, "").toStdString(),
            c.expected)
            << c.kind << " " << c.type << " " << c.default_value;
    }
}

// The same define_s builds declarations when its last argument is not empty. The text then ends in
// a semicolon and has no NOT NULL.
TEST(ColumnDefinitions, VariableDeclarationsOfProceduralBlocks) {
    const struct {
        char kind;
        const char* type;
        const char* length;
        const char* default_value;
        // Goes directly before the name and also decides the form. " D_" brings its own blank,
        // hence two after DECLARE. O and P leave DECLARE out. The initial value follows "=" under
        // M, ":=" under P and DEFAULT under the rest.
        const char* declaration;
        const char* expected;
    } cases[] = {
        {'M', "C", "10", "*", " D_", "DECLARE  D_NAME CHAR(10)=' ';"},
        {'I', "C", "10", "*", " D_", "DECLARE  D_NAME CHAR(10) DEFAULT ' ';"},
        {'O', "I", "", "*", " D_", " D_NAME INT DEFAULT 0;"},
        {'P', "D", "9", "*", " D_", " D_NAME DECIMAL(9,2):=0;"},
        {'D', "N", "10", "*", " D_", "DECLARE  D_NAME CHAR(10) CHARACTER SET UTF8  DEFAULT ' ';"},
        {'L', "E", "", "*", " D_", "DECLARE  D_NAME DATETIME DEFAULT '0001-01-01 00:00:00';"},
        // Field variables get no initial value.
        {'M', "C", "10", "*", "@F_", "DECLARE @F_NAME CHAR(10);"},
        {'O', "C", "10", "*", "F.", "F.NAME CHAR(10);"},
        // Nor does a variable without a default: the default word alone would not parse.
        {'M', "I", "", "", " D_", "DECLARE  D_NAME INT;"},
        {'I', "I", "", " ", " D_", "DECLARE  D_NAME INT;"},
    };
    for (const auto& c : cases) {
        kk_dialect_window w;
        w.use(QChar(c.kind));
        // The decimals are fixed at 2, which shows only in the DECIMAL case.
        EXPECT_EQ(w.sql()->define_s("NAME", c.type, c.length, "2", c.default_value, "0", c.declaration).toStdString(),
                  c.expected)
            << c.kind << " " << c.type << " " << c.declaration;
    }
}

TEST(ColumnDefinitions, CreateTextOfADictionaryRow) {
    kk_dialect_window w;
    w.use('M');
    // Two rows of 23 values; the length and the decimals at offsets 2 and 3.
    QVector<QString> row(23, " ");
    row[2] = "9";
    row[3] = "2";
    QVector<QString> second(23, " ");
    second[2] = "10";
    second[3] = "0";
    // get_create_s reads from rows_n, so the rows are placed there directly and no query is
    // needed.
    w.sql()->rows_n->v = row + second;
    const struct {
        // The index of the row's first value in the flat list, not a row number. 23 is the second
        // row, whose length is at 23 + 2 = 25, and 46 is just past its end.
        int row;
        const char* type;
        // Built from the short code, then the length and, for DECIMAL, the decimals: row 0 gives
        // ",D,9,2". INT and the date types carry no length. For NCHAR and MCHAR the code N is left
        // out and only ",10" remains.
        const char* expected;
    } cases[] = {
        {0, "DECIMAL", ",D,9,2"}, {23, "NCHAR", ",10"},   {23, "MCHAR", ",10"},  {0, "INT", ",I"},
        {23, "CHAR", ",C,10"},    {23, "VARCHAR2", ",V,10"}, {0, "DATETIME", ",E"}, {0, "DATE", ",DATE"},
        {23, "NVARCHAR", ",NV,10"}, {46, "CHAR", ",C,"},  // past the end: an empty length
    };
    for (const auto& c : cases)
        EXPECT_EQ(w.sql()->get_create_s(c.row, c.type).toStdString(), c.expected) << c.row << " " << c.type;
}
