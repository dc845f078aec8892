// Function names: the dialect's function map and its half forms, the built-in
// functions per database kind, the calls passed through, the argument frame with its
// indirect lists, continuation and valued arguments, and the XML, JSON and HTML builders.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <memory>
#include <string>

#include "../dictionary/kk_dictionary_window.h"
#include "kk_program_window.h"
#include "kk_sql_l.h"

namespace {

const QChar blank(' ');

// A level on a window whose product (and with it the dialect) is set, with the items
// the cases read; the current alias is X1.
struct function_level : kk_program_window {
    explicit function_level(QString product = "P15") {
        z->system_code = "TST";
        mt.set_db_soft_v(product);
        kk_program_l* p = top();
        add(p->da_data_n, "X", "VALUE_OF_X");
        // The separator inside the value matters: as a sole parenthesised argument this item turns
        // into the two arguments A and B.
        add(p->da_data_n, "LIST", "A;B");
        add(p->da_data_n, "EMPTY_NUMBER", "", "+");
        add(p->da_data_n, "EMPTY", "");
        add(p->da_data_n, "QUOTED", "O'B");
        add(p->da_data_n, "BACK", "a\\b");
        // The leading dot tests the order of the steps: the item is valued first and the alias
        // applied after, so (DOTTED) ends as X1.C.
        add(p->da_data_n, "DOTTED", ".C");
        // The part before the dot is dropped in the XML and JSON names, so T.A is written as A.
        add(p->da_data_n, "T.A", "x<y");
        add(p->da_data_n, "T.CODE", "a/b\"c");
        add(p->da_data_n, "N", "5", "+");
        // Holds a line feed, a tab and a control character that JSON can write as an escape but
        // XML 1.0 cannot carry at all.
        add(p->da_data_n, "T.LINES", "one\ntwo\t\x01");
        // A CR before a LF, a tab and a lone CR, so that each can be checked both in element text
        // and in an attribute.
        add(p->da_data_n, "T.RETURNS", "a\r\nb\tc\rd");
        add(p->da_data_n, "T.OBJECT", "{\"k\":1}");
        // Stored among the common data under a name with "#", and found by _INPUT(CUSTOMER;...)
        // without it.
        add(z->common_data, "#CUSTOMER", "A&B \"1\" <2>");
    }
};

struct function_case {
    const char* product;
    const char* name;
    // Owns its text because some expected values are put together at run time from a date
    // expression; a plain pointer could not hold such a sum.
    std::string value;
};

// Cases of one product share a level that lives until the function returns. A name that leaves
// state behind, such as _CONTINUE, would therefore reach into the later cases of that product.
void expect_values(const std::vector<function_case>& cases) {
    std::map<std::string, std::unique_ptr<function_level>> windows;
    for (const function_case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.name);
        // A reference into the map: the first use of a product inserts a null pointer, and filling
        // it through the reference keeps the window for the next case.
        std::unique_ptr<function_level>& w = windows[c.product];
        if (!w)
            w = std::make_unique<function_level>(c.product);
        const kk_evaluation r = kk_evaluate(w->top(), c.name);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.value, QString::fromStdString(c.value));
        // Function results are expected without a kind, even when the text is numeric. A name that
        // returns a kind such as + cannot be checked with this helper.
        EXPECT_EQ(r.kind, blank);
    }
}

struct failure_case {
    const char* name;
    const char* error;
};

// Works on the caller's level and compares the whole error text, which repeats the call as it was
// written.
void expect_failures(kk_program_l* p, const std::vector<failure_case>& cases) {
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        const kk_evaluation r = kk_evaluate(p, c.name);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QString(c.error));
    }
}

}  // namespace

TEST(functions_map, mapped_names_take_the_dialect_texts_the_cast_and_their_half_forms) {
    // A name with arguments gives the whole function; _(NAME gives just the text before the
    // arguments and _)NAME the text after them. On O112EX the two halves of SQRT are CAST(SQRT(
    // and ) AS NUMBER(38,15)), and what stands between them completes the cast. The dialect's text
    // also decides about the arguments: the third one of _ATAN2 is dropped, while _SQRT(2;3)
    // passes both on.
    expect_values({
        {"M2019", "_SQRT(2)", "SQRT(2)"},
        {"O112EX", "_SQRT(2)", "CAST(SQRT(2) AS NUMBER(38,15))"},
        {"O112EX", "_SQRT(.QTY)", "CAST(SQRT(X1.QTY) AS NUMBER(38,15))"},
        {"P15", "_SQRT(2;3)", "SQRT(2,3)"},
        {"M2019", "_ATAN2(Y;X)", "ATN2(Y,X)"},
        {"P15", "_ATAN2(Y;X;Z)", "ATAN2(Y,X)"},
        {"I11", "_ATAN2(Y;X)", "ATAN2(X,Y)"},
        {"O112EX", "_CEIL(.Q)", "CEIL(X1.Q)"},
        {"I11", "_LEN(X)", "CHARACTER_LENGTH(RTRIM(X),CODEUNITS32)"},
        {"M2019", "_LENB(X)", "DATALENGTH(RTRIM(X))"},
        {"O112EX", "_DEGREES(X)", "CAST((X)*180/ATAN2(0,-1) AS NUMBER(38,15))"},
        {"MRDB10", "_ROLLUP(A;B)", "A,B WITH ROLLUP"},
        {"M2019", "_TRUNC(X;2)", "ROUND(X,2,1)"},
        {"P15", "_(SQRT", "SQRT("},
        {"P15", "_)SQRT", ")"},
        {"O112EX", "_(SQRT", "CAST(SQRT("},
        {"O112EX", "_)SQRT", ") AS NUMBER(38,15))"},
        {"MRDB10", "_)CUBE", " WITH CUBE"},
        {"M2019", "_(SUBSTR", "SUBSTRING("},
        {"O112EX", "_(SUBSTR", "SUBSTR("},
        {"P15", "_)SUBSTR", ")"},
        // The substring suffix applies to a function's value.
        {"P15", "_SQRT(2)[1;4]", "SQRT"},
    });
    function_level w;
    // An unknown half form and a call without its closing parenthesis are both reported as data
    // names not found. In the count error the first number is what was given and the second what
    // is needed, so (1<2) means one argument too few.
    expect_failures(w.top(), {
        {"_(ABC", "not found (data name) (_(ABC) "},
        {"_SQRT(2", "not found (data name) (_SQRT(2) "},
        {"_ATAN2(Y)", "under (parameter count) (1<2)(_ATAN2(Y))"},
    });
}

TEST(functions_built_in, dialect_texts_of_every_kind) {
    // On O112EX the repeat is a padding: for AB and 3 the length is 2*3=6, and filling up with AB
    // gives ABABAB. Most calls trim and upper-case their arguments and put the alias before a
    // leading dot, but _R, _L and _P take them literally: _NVL(.A;0) writes X1.A, whereas
    // _R(.A;.;_) replaces the dot itself, and _L((X)) does not look up X.
    expect_values({
        {"M2019", "_SUBSTR(T;1;3)", "SUBSTRING(T,1,3)"},
        {"MRDB10", "_SUBSTR(T;1;3)", "SUBSTRING(T,1,3)"},
        {"D3", "_SUBSTR(T;1;3)", "SUBSTRING(T FROM 1 FOR 3)"},
        {"SYMF12", "_SUBSTR(T;1;3)", "SUBSTRING(T FROM 1 FOR 3)"},
        {"O112EX", "_SUBSTR(T;1;3)", "SUBSTR(T,1,3)"},
        {"I11", "_SUBSTR(T;1;3)", "SUBSTR(T,1,3)"},
        {"P15", "_SUBSTR(T;1;3)", "SUBSTR(T,1,3)"},
        {"H1", "_SUBSTR(T;1;3)", "SUBSTR(T,1,3)"},
        {"M2019", "_CONCAT(A;B;C)", "A+B+C"},
        {"MRDB10", "_CONCAT(A;B)", "CONCAT(A,B)"},
        {"P15", "_CONCAT(A;B)", "A||B"},
        {"M2019", "_MOD(A;B)", "A%B"},
        {"P15", "_MOD(A;B)", "MOD(A,B)"},
        {"O112EX", "_DIV(A;B)", "TRUNC(A/B)"},
        {"MRDB10", "_DIV(A;B)", "TRUNCATE(A/B,0)"},
        {"P15", "_DIV(A;B)", "A/B"},
        {"M2019", "_FIND(T;S)", "CHARINDEX(S,T)"},
        {"O112EX", "_FIND(T;S)", "INSTR(T,S)"},
        {"MRDB10", "_FIND(T;S)", "INSTR(T,S)"},
        {"P15", "_FIND(T;S)", "POSITION(S IN T)"},
        {"I11", "_FIND(T;S)", "POSSTR(T,CAST(S AS VARCHAR(3000)))"},
        {"M2019", "_DAY_CHAR(D;N)", "CONVERT(CHAR(8),DATEADD(DAY,N,CONVERT(DATE,D)),112)"},
        {"M2019", "_DAY_DATE(D;N)", "CONVERT(CHAR(8),DATEADD(DAY,N,D),112)"},
        {"P15", "_DAY_CHAR(D;N)", "TO_CHAR(TO_DATE(CAST(D AS CHAR(8)),'YYYYMMDD')+(N),'YYYYMMDD')"},
        {"D3", "_DAY_DATE(D;N)", "REPLACE(DATEADD(DAY,N,D),'-','')"},
        {"M2019", "_DATE(.D)", "CONVERT(DATE,X1.D)"},
        {"MRDB10", "_DATE(D)", "CONCAT(SUBSTRING(D,1,4),'-',SUBSTRING(D,5,2),'-',SUBSTRING(D,7,2))"},
        {"D3", "_DATE(D)",
         "CAST(SUBSTRING(D FROM 1 FOR 4)||'-'||SUBSTRING(D FROM 5 FOR 2)||'-'||SUBSTRING(D FROM 7 FOR 2) AS DATE)"},
        {"SYMF12", "_DATE(D)", "D"},
        {"M2019", "_WEEK_CHAR(D)", "DATEPART(DW,CONVERT(DATE,D))"},
        {"P15", "_WEEK_DATE(D)", "CAST(EXTRACT(DOW FROM D)+1 AS INT)"},
        {"SYMF12", "_WEEK_CHAR(.D)", "X1.D"},
        {"M2019", "_REPEAT(A;3)", "REPLICATE(A,3)"},
        {"O112EX", "_REPEAT(A;3)", "RPAD(A,LENGTH(A)*3,A)"},
        {"P15", "_REPEAT(A;3)", "REPEAT(A,3)"},
        {"O112EX", "_ROUNDUP(V;2)",
         "CASE WHEN 2<0 THEN CEIL((V)/POWER(10,0-(2)))*POWER(10,0-(2)) ELSE CEIL((V)*POWER(10,2))/POWER(10,2) END"},
        {"P15", "_ROUNDUP(V;2)",
         "CASE WHEN 2<0 THEN CEILING((V)/POWER(10,0-(2)))*POWER(10,0-(2)) ELSE "
         "CEILING((V)*POWER(10,2))/POWER(10,2) END"},
        // The plain helpers.
        {"P15", "_FUNC(F)", "F()"},
        {"P15", "_FUNC()", "()"},
        {"P15", "_FUNC(F;A;B)", "F(A,B)"},
        {"P15", "_NVL(.A;0)", "NVL(X1.A,0)"},
        {"P15", "_coalesce( a ; b )", "COALESCE(A,B)"},
        {"P15", "_R(.A;.;_)", "_A"},
        {"P15", "_R(ABAB;B;X)", "AXAX"},
        {"P15", "_L(ABC)", "abc"},
        {"P15", "_l(abc)", "abc"},
        {"P15", "_P(ABC DEF)", "Abc def"},
        {"P15", "_L((X))", "(x)"},
        {"P15", "_P(.A;(X))", ".a;(x)"},
        {"P15", "_L(ABC)[2;1]", "b"},
    });
}

TEST(functions_built_in, arguments_come_in_the_order_of_each_kinds_function) {
    // Position and day arithmetic take their arguments the other way round on some
    // kinds; the date text goes through the kind's date conversion first.
    const char* const date_l = "CONCAT(SUBSTRING(D,1,4),'-',SUBSTRING(D,5,2),'-',SUBSTRING(D,7,2))";
    // The eight digits are cut into 4, 2 and 2 and joined with dashes, so 20240228 becomes
    // 2024-02-28 before the cast.
    const char* const date_d =
        "CAST(SUBSTRING(D FROM 1 FOR 4)||'-'||SUBSTRING(D FROM 5 FOR 2)||'-'||SUBSTRING(D FROM 7 FOR 2) AS DATE)";
    // SYMF12 and H1 have no text for the position and day functions here, so the arguments are
    // simply run together, as in TS and DN. The weekday on D3 counts the days since 0001-01-07, a
    // Sunday, so a Sunday gives 1+0=1 and a Monday 1+1=2. The parentheses in +(N) keep a negative
    // or compound offset as one operand.
    expect_values({
        {"M2019", "_FIND(T;S)", "CHARINDEX(S,T)"},
        {"O112EX", "_FIND(T;S)", "INSTR(T,S)"},
        {"I11", "_FIND(T;S)", "POSSTR(T,CAST(S AS VARCHAR(3000)))"},
        {"P15", "_FIND(T;S)", "POSITION(S IN T)"},
        {"MRDB10", "_FIND(T;S)", "INSTR(T,S)"},
        {"D3", "_FIND(T;S)", "POSITION(S IN T)"},
        {"SYMF12", "_FIND(T;S)", "TS"},
        {"H1", "_FIND(T;S)", "TS"},
        {"M2019", "_DAY_CHAR(D;N)", "CONVERT(CHAR(8),DATEADD(DAY,N,CONVERT(DATE,D)),112)"},
        {"O112EX", "_DAY_CHAR(D;N)", "TO_CHAR(TO_DATE(SUBSTR(D,1,8),'YYYYMMDD')+(N),'YYYYMMDD')"},
        {"I11", "_DAY_CHAR(D;N)", "SUBSTR(REPLACE(CHAR(TIMESTAMP(CAST(D AS CHAR(8))||'000000')+(N) DAYS),'-',''),1,8)"},
        {"P15", "_DAY_CHAR(D;N)", "TO_CHAR(TO_DATE(CAST(D AS CHAR(8)),'YYYYMMDD')+(N),'YYYYMMDD')"},
        {"MRDB10", "_DAY_CHAR(D;N)", "LEFT(REPLACE(ADDDATE(" + std::string(date_l) + ",N),'-',''),8)"},
        {"D3", "_DAY_CHAR(D;N)", "REPLACE(DATEADD(DAY,N," + std::string(date_d) + "),'-','')"},
        {"SYMF12", "_DAY_CHAR(D;N)", "DN"},
        {"H1", "_DAY_DATE(D;N)", "DN"},
        {"O112EX", "_WEEK_CHAR(D)", "TO_CHAR(TO_DATE(SUBSTR(D,1,8),'YYYYMMDD'),'D')"},
        {"I11", "_WEEK_CHAR(D)", "DAYOFWEEK(TIMESTAMP(CAST(D AS CHAR(8))||'000000'))"},
        {"MRDB10", "_WEEK_CHAR(D)", "DAYOFWEEK(" + std::string(date_l) + ")"},
        {"D3", "_WEEK_CHAR(D)", "1+MOD(DATEDIFF(DAY,CAST('0001-01-07' AS DATE)," + std::string(date_d) + "),7)"},
    });
}

TEST(functions_frame, arguments_are_valued_indirect_lists_and_aliases_applied) {
    // (X) puts in the item's value, "X" the value as an SQL literal. An empty item shows the
    // difference: the literal is a quoted blank, the bare form nothing. In a literal a quote is
    // doubled, and on MRDB10 a backslash as well. A parenthesised argument standing alone is read
    // as a list, so _FUNC((LIST)) takes A as the function and B as its argument.
    expect_values({
        {"P15", "_FUNC(F;(X);.Y)", "F(VALUE_OF_X,X1.Y)"},
        {"P15", "_FUNC(F; (X) ; \"X\" )", "F(VALUE_OF_X,'VALUE_OF_X')"},
        {"P15", "_FUNC(F;\"EMPTY\";(EMPTY))", "F(' ',)"},
        {"P15", "_FUNC(F;\"QUOTED\";(QUOTED))", "F('O''B',O'B)"},
        {"MRDB10", "_FUNC(F;\"BACK\")", "F('a\\\\b')"},
        {"P15", "_FUNC(F;\"BACK\")", "F('a\\b')"},
        {"P15", "_FUNC(F;(DOTTED))", "F(X1.C)"},
        {"P15", "_FUNC(F;('It''s'))", "F(IT'S)"},
        {"M2019", "_CONCAT((LIST))", "A+B"},
        {"P15", "_FUNC((LIST))", "A(B)"},
        // Blanks or a ";" make a parenthesised argument text an ordinary argument.
        {"P15", "_FUNC((X);(X))", "VALUE_OF_X(VALUE_OF_X)"},
    });
    function_level w;
    // Empty parentheses still count as one argument, hence (1<2) for _CONCAT(). An argument that
    // cannot be found is named first, followed by the whole call in parentheses.
    expect_failures(w.top(), {
        {"_CONCAT(A)", "under (parameter count) (1<2)(_CONCAT(A))"},
        {"_CONCAT()", "under (parameter count) (1<2)(_CONCAT())"},
        {"_CONCAT((EMPTY_NUMBER))", "under (parameter count) (1<2)(_CONCAT((EMPTY_NUMBER)))"},
        {"_SUBSTR(A;1)", "under (parameter count) (2<3)(_SUBSTR(A;1))"},
        {"_INPUT(A;1)", "under (parameter count) (2<3)(_INPUT(A;1))"},
        {"_CONCAT((NOPE))", "not found (data name) (NOPE) (_CONCAT((NOPE)))"},
        {"_FUNC(F;(NOPE))", "not found (data name) (NOPE) (_FUNC(F;(NOPE)))"},
        {"_FUNC(F;\"NOPE\")", "not found (data name) \"NOPE\" (_FUNC(F;\"NOPE\"))"},
    });
}

TEST(functions_frame, continuation_parks_arguments_for_the_next_function) {
    function_level w;
    kk_program_l* p = w.top();
    // The call itself writes nothing; its argument text is kept on the level, trailing separator
    // included.
    EXPECT_EQ(kk_evaluate(p, "_CONTINUE(A;)").value, "");
    EXPECT_EQ(p->continue_text_s, "A;");
    // The parked text goes in front of the call's own: A; and B;1 make A;B;1, which is just enough
    // for the three arguments. Without the parked separator, A and B would not be kept apart.
    EXPECT_EQ(kk_evaluate(p, "_SUBSTR(B;1)").value, "SUBSTR(A,B,1)");
    EXPECT_EQ(p->continue_text_s, "");

    kk_evaluate(p, "_CONTINUE(A;B;)");
    // The literal forms and the half forms leave the parked text alone.
    EXPECT_EQ(kk_evaluate(p, "_L(X)").value, "x");
    // Had this half form used up the parked text, the _CONCAT after it would have one argument and
    // be refused.
    EXPECT_EQ(kk_evaluate(p, "_(SQRT").value, "SQRT(");
    EXPECT_EQ(kk_evaluate(p, "_CONCAT(C)").value, "A||B||C");

    // A failure before the continuation keeps it; one after has consumed it.
    kk_evaluate(p, "_CONTINUE(A)");
    // The unknown item stops the call while its arguments are being valued, before the parked text
    // is taken.
    EXPECT_FALSE(kk_evaluate(p, "_CONCAT((NOPE))").ok);
    EXPECT_EQ(p->continue_text_s, "A");
    // Here the arguments can be valued, so the parked text is taken, and then the count falls
    // short of three. The text is gone although the call failed, and a repeat would have to park
    // it again.
    EXPECT_FALSE(kk_evaluate(p, "_SUBSTR(B)").ok);
    EXPECT_EQ(p->continue_text_s, "");

    // The indirect list is valued before it is parked.
    kk_evaluate(p, "_CONTINUE((LIST))");
    EXPECT_EQ(p->continue_text_s, "A;B");
}

TEST(functions_trees, xml_json_and_html_builders_escape_what_they_write) {
    // The first XML item is the element and the following ones are its attributes. _L lower-cases
    // the names, _P capitalises them and the forms with 2 write the values unescaped. A quote is
    // escaped in an attribute but may stand in element text. _INPUT puts its label in upper case
    // and writes an unknown item as an empty value instead of failing.
    expect_values({
        {"P15", "_XML(T.A)", "<A>x&lt;y</A>"},
        {"P15", "_XML2(T.A)", "<A>x<y</A>"},
        {"P15", "_XML_L(T.A;T.CODE)", "<a code=\"a/b&quot;c\">x&lt;y</a>"},
        {"P15", "_XML_P(T.CODE;T.A)", "<Code A=\"x&lt;y\">a/b\"c</Code>"},
        {"P15", "_XML2(T.A;T.CODE)", "<A CODE=\"a/b\"c\">x<y</A>"},
        {"P15", "_JSON(N)", "{\"N\":5}"},
        {"P15", "_JSON_L(T.CODE)", "{\"code\":\"a\\/b\\\"c\"}"},
        {"P15", "_JSON_P(N;T.A)", "{\"N\":5,\"A\":\"x<y\"}"},
        {"P15", "_JSON(T.LINES)", "{\"LINES\":\"one\\ntwo\\t\\u0001\"}"},
        // XML 1.0 cannot carry the other control characters, not even as references.
        {"P15", "_XML(T.LINES)", "<LINES>one\ntwo&#9;</LINES>"},
        // A reader gives a CR back as LF, and in an attribute a TAB, LF or CR as a blank,
        // and the system's own reader drops a TAB, unless they are written as references.
        {"P15", "_XML_L(N;T.LINES)", "<n lines=\"one&#10;two&#9;\">5</n>"},
        {"P15", "_XML(T.RETURNS)", "<RETURNS>a&#13;\nb&#9;c&#13;d</RETURNS>"},
        {"P15", "_XML(N;T.RETURNS)", "<N RETURNS=\"a&#13;&#10;b&#9;c&#13;d\">5</N>"},
        {"P15", "_XML2(T.RETURNS)", "<RETURNS>a\r\nb\tc\rd</RETURNS>"},
        {"P15", "_XML2(T.LINES)", "<LINES>one\ntwo\t\x01</LINES>"},
        {"P15", "_JSON(T.OBJECT)", "{\"OBJECT\":\"{\\\"k\\\":1}\"}"},
        {"P15", "_JSON2(T.OBJECT;N)", "{\"OBJECT\":{\"k\":1},\"N\":5}"},
        {"P15", "_JSON2(T.CODE)", "{\"CODE\":\"a/b\"c\"}"},
        // An empty number is written as an empty text: the member keeps a value.
        {"P15", "_JSON(EMPTY_NUMBER)", "{\"EMPTY_NUMBER\":\"\"}"},
        {"P15", "_INPUT(CUSTOMER;10;Name:)",
         "NAME: <input type=\"text\" name=\"customer\" value=\"A&amp;B &quot;1&quot; &lt;2&gt;\" size=\"10\" "
         "maxlength=\"10\">"},
        {"P15", "_INPUT(NOBODY;5;)", " <input type=\"text\" name=\"nobody\" value=\"\" size=\"5\" maxlength=\"5\">"},
    });
    function_level w;
    // Unlike _INPUT, these builders refuse the whole call when one item is missing, even after an
    // item that was found: _JSON(N;NONE) does not return N alone.
    expect_failures(w.top(), {
        {"_XML(T.NONE)", "not found (data name) T.NONE (_XML(T.NONE))"},
        {"_JSON(N;NONE)", "not found (data name) NONE (_JSON(N;NONE))"},
    });
}

// The forms without "2" write bare only a JSON number, and only of a numeric or
// date-time item; the forms with "2" write such an item's text as it is.
TEST(functions_trees, json_values_stand_bare_only_as_json_numbers) {
    // The value has to match the JSON number form from end to end. A leading zero, a plus sign, a
    // bare decimal point, a trailing line feed or full-width digits put it in quotes. The last row
    // shows that the item's kind counts too: 5 in a text item is quoted in both forms.
    const struct {
        const char* type;
        const char* value;
        const char* json;
        const char* json2;
    } cases[] = {
        {"+", "5", "5", "5"},
        {"-", "-12.50", "-12.50", "-12.50"},
        {"+", "0", "0", "0"},
        {"+", "-0", "-0", "-0"},
        {"+", "1E+3", "1E+3", "1E+3"},
        {"E", "20240506", "20240506", "20240506"},
        {"E", "2024/05/06", "\"2024\\/05\\/06\"", "2024/05/06"},
        {"E", " ", "\" \"", " "},
        {"E", "", "\"\"", "\"\""},
        {"E", "0012", "\"0012\"", "0012"},
        {"+", "+5", "\"+5\"", "+5"},
        {"+", ".5", "\".5\"", ".5"},
        {"+", "1.", "\"1.\"", "1."},
        {"-", "1e", "\"1e\"", "1e"},
        {"+", "0x10", "\"0x10\"", "0x10"},
        {"+", "5\n", "\"5\\n\"", "5\n"},
        {"+", "\uFF11\uFF12", "\"\uFF11\uFF12\"", "\uFF11\uFF12"},
        {" ", "5", "\"5\"", "\"5\""},
    };
    kk_program_window w;
    // One item serves all the cases: its kind and value are overwritten in each round and read
    // anew by the evaluation.
    kk_data_l* item = w.add(w.top()->da_data_n, "V.A", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("kind '") + c.type + "', value '" + c.value + "'");
        item->type1_s = c.type;
        item->value_s = c.value;
        EXPECT_EQ(kk_evaluate(w.top(), "_JSON(V.A)").value, QString("{\"A\":") + c.json + "}");
        // An empty value is quoted in this form too, since nothing at all after the colon would
        // not be valid JSON.
        EXPECT_EQ(kk_evaluate(w.top(), "_JSON2_L(V.A)").value, QString("{\"a\":") + c.json2 + "}");
    }
}

TEST(functions_trees, xml_and_json_names_are_also_looked_for_in_the_callers) {
    kk_program_window w(2);
    // The item exists on the lower level alone while the name is evaluated on the top one, so a
    // search that stopped at the top would refuse it.
    w.add(w.level(0)->da_data_n, "T.CALLER", "from below");
    EXPECT_EQ(kk_evaluate(w.top(), "_XML(T.CALLER)").value, "<CALLER>from below</CALLER>");
}

// With 1 as second argument the text is taken to be a date expression already and comes back
// unchanged; 0 and 2 convert it. H1 has no conversion, so even 0 returns the text as it is.
TEST(functions_dates, func_date_s_converts_a_date_text_and_keeps_an_expression) {
    function_level m("M2019");
    EXPECT_EQ(m.top()->func_date_s("D", 0), "CONVERT(DATE,D)");
    EXPECT_EQ(m.top()->func_date_s("D", 1), "D");
    function_level l("MRDB10");
    EXPECT_EQ(l.top()->func_date_s("D", 2), "CONCAT(SUBSTRING(D,1,4),'-',SUBSTRING(D,5,2),'-',SUBSTRING(D,7,2))");
    function_level h("H1");
    EXPECT_EQ(h.top()->func_date_s("D", 0), "D");
}

namespace {

// On the real servers: what the functions write is run, so the dialect texts and the
// order of the arguments meet the products' own functions.
class functions_server : public ::testing::TestWithParam<kk_test_db::product> {};

TEST_P(functions_server, built_in_and_mapped_functions_compute_on_the_server) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_dictionary_window w(GetParam());
    // Several cases would give another result if the arguments were swapped: _FIND would look for
    // ABCD in C and give 0 instead of 3. _ROUNDUP(1.21;1) computes 12.1, up to 13, then 1.3;
    // _ROUNDUP(1234;-2) computes 12.34, up to 13, then 1300.
    struct run_case {
        const char* name;
        const char* value;
    } const cases[] = {
        {"_DAY_CHAR('20240228';1)", "20240229"},
        {"_DAY_CHAR('20231231';1)", "20240101"},
        {"_FIND('ABCD';'C')", "3"},
        {"_WEEK_CHAR('20241215')", "1"},  // a Sunday
        {"_WEEK_CHAR('20241218')", "4"},
        {"_SUBSTR('ABCDE';2;3)", "BCD"},
        {"_CONCAT('A';'B';'C')", "ABC"},
        {"_MOD(7;3)", "1"},
        {"_DIV(7;2)", "3"},
        {"_REPEAT('AB';3)", "ABABAB"},
        {"_ROUNDUP(1.21;1)", "1.3"},
        {"_ROUNDUP(1234;-2)", "1300"},
        {"_SQRT(16)", "4"},
        {"_ATAN2(0;1)", "0"},
    };
    // Filled together in one loop, so that a column of the result and its expected value share a
    // position.
    QStringList columns;
    QStringList expected;
    for (const run_case& c : cases) {
        const kk_evaluation r = kk_evaluate(&w.program, c.name);
        // Stops the test at once, because an empty text among the columns would spoil the whole
        // statement and hide which name failed.
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error.toStdString();
        columns << r.value;
        expected << c.value;
    }
    // All the functions run in one SELECT without a FROM clause, which PostgreSQL and MariaDB
    // accept. A product that needs a one-row table could not simply be added to the servers below.
    const QString statement = "SELECT " + columns.join(",");
    s_l rows;
    ASSERT_EQ(w.sql->sql(&rows, "SQL", "REAL", "DBO", "ZZZZ", statement, "", "", "", ""), 0)
        << w.z->error_text.toStdString() << "\n" << statement.toStdString();
    // The single row comes back as a flat list of texts, so the number format counts as well: a
    // server answering 3.0 for _DIV(7;2) would fail.
    EXPECT_EQ(QVector<QString>(rows.v).toList(), expected) << statement.toStdString();
}

INSTANTIATE_TEST_SUITE_P(servers, functions_server, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         kk_server_name);

}  // namespace
