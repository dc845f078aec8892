/*
 * Feeds XML and JSON documents to kk_xml_json_l, whole and cut into pieces, and checks that the
 * records, data items and errors do not depend on where the cuts fall. read_pieces drives the
 * reader: it registers the targets, runs until no complete record is left, then hands over the
 * next piece. A table of small documents is read whole and with a cut at each inner position, and
 * documents written by Python and xmllint are read at every piece size. Two further tests look at
 * the reader's own state after a run and after a continue.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include "kk_test_home.h"
#include "kk_test_peer.h"
#include "kk_test_print.h"
#include "kk_xml_json_l.h"
#include "kk_z_l.h"

namespace {

// These two values go to the reader's constructor as its kind argument, so they must match the
// numbers the reader tells the formats apart by.
const int xml = 0;
const int json = 1;

// What a program sees of a reader fed piece after piece, run as the XML and JSON
// statements run it: each complete record, the data items at the end, the errors.
struct outcome {
    // One string for each complete record, in the order read. Inside it the fields stand in target
    // order, joined by a bar, as in W.B=x,y|W.C=z. Values are not escaped, so one may hold a bar
    // itself, and the strings are meant for comparing, not for splitting again.
    QStringList records;
    // The last value each target received, sorted by target name. It can hold values that no
    // record has: a target found in a record that never became complete still appears here.
    QString items;
    QStringList errors;
    bool operator==(const outcome& o) const { return records == o.records && items == o.items && errors == o.errors; }
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as outcome. Without it a failed EXPECT_EQ would show the struct as raw bytes
// instead of text.
void PrintTo(const outcome& o, std::ostream* os) {
    *os << "records [" << o.records.join(" / ").toStdString() << "] items [" << o.items.toStdString() << "] errors ["
        << o.errors.join(" / ").toStdString() << "]";
}

// Reads the pieces with a fresh reader and gathers the outcome. The targets are registered before
// the first run, and their order fixes the index i that found_n and values_n are read by below. At
// least one target is needed, because a reader without targets fails its run and the inner loop
// answers a failure by running again.
outcome read_pieces(kk_z_l* z, int kind, QStringList pieces, QStringList targets) {
    // value(0) gives an empty string for an empty list, where at(0) would be out of range. The
    // outer loop then has no turns and the outcome stays empty.
    kk_xml_json_l reader(z, pieces.value(0), kind);
    for (const QString& target : targets)
        reader.xml_json_data_v(target);
    // Lives outside the loop over the pieces, so a value found in one piece is kept while later
    // pieces are read, and a later record overwrites it under the same key.
    QMap<QString, QString> items;
    outcome result;
    for (int p = 0; p < pieces.size(); ++p) {
        // The constructor already holds piece 0. Handing it over again here would make the reader
        // see its text twice.
        if (p > 0)
            reader.xml_json_continue_v(pieces.at(p));
        // One piece can hold several records, and each run gives at most one, so the runs repeat
        // until one ends without a complete record. Only then is the next piece handed over.
        for (;;) {
            // A run that returns 1 has failed, but the text behind the error is still read. For
            // <B>x</Q><B>y</B> the first run adds the error about </Q>, and the next one gives
            // W.B=y. This ends only because a failed run moves past what it failed on.
            if (reader.xml_json_run() == 1) {
                result.errors << z->error_text;
                continue;
            }
            QStringList record;
            for (int i = 0; i < targets.size(); ++i) {
                // With fill_state 1 the record is complete and each target's value is taken. With
                // 0 nothing is taken. With another state only the targets marked in found_n count:
                // <A><B>x</B></A> read for W.B and W.C leaves the item W.B=x and no item for W.C.
                if (reader.fill_state == 1 || (reader.fill_state != 0 && reader.found_n->v.at(i) == 1))
                    items[targets.at(i)] = reader.values_n->v.at(i);
                record << targets.at(i) + "=" + reader.values_n->v.at(i);
            }
            // Anything but a complete record ends this piece, and the record strings just built
            // are dropped. The reader keeps its partial state, so a record cut in two is added
            // once, after the piece that completes it.
            if (reader.fill_state != 1)
                break;
            result.records << record.join("|");
        }
    }
    // The map is walked in key order, not target order. Targets W.NAME and W.CODE therefore give
    // the record W.NAME=x|W.CODE=k but the items W.CODE=k|W.NAME=x, and expected values have to be
    // written that way.
    QStringList flat;
    for (auto i = items.cbegin(); i != items.cend(); ++i)
        flat << i.key() + "=" + i.value();
    result.items = flat.join("|");
    return result;
}

// One row of the table. The same expected outcome serves the whole document and every split of it,
// so a row must not depend on how the text arrives.
struct reader_case {
    const char* name;
    int kind;
    QString document;
    // The choice of targets decides where a record ends. With W.B alone each B element completes a
    // record, while with W.B and W.C repeated B elements collect as x,y until a C is found.
    QStringList targets;
    outcome expected;
};

// Expected values are built as read_pieces builds them: target, equals sign, value. The doubled
// sign in W.==7 is no slip, since the value given for the target W. itself begins with an equals
// sign. The braces of an expected outcome hold records, items and errors in that order, so a row
// ending in {} expects no error.
const std::vector<reader_case>& reader_cases() {
    // Built on the first call and shared by both table tests, which only read it.
    static const std::vector<reader_case> cases = {
        {"element inside another", xml, "<A><B>x</B></A>", {"W.B"}, {{"W.B=x"}, "W.B=x", {}}},
        {"a target never found leaves a partial record", xml, "<A><B>x</B></A>", {"W.B", "W.C"},
         {{}, "W.B=x", {}}},
        {"repeated elements collect with commas", xml, "<R><B>x</B><B>y</B><C>z</C></R>", {"W.B", "W.C"},
         {{"W.B=x,y|W.C=z"}, "W.B=x,y|W.C=z", {}}},
        {"escaped markup is decoded", xml, "<B>&lt;1&gt;</B>", {"W.B"}, {{"W.B=<1>"}, "W.B=<1>", {}}},
        {"an escaped ampersand decodes last", xml, "<B>&amp;lt;</B>", {"W.B"},
         {{"W.B=&lt;"}, "W.B=&lt;", {}}},
        {"nested markup stays undecoded", xml, "<B><D>q &amp;</D></B>", {"W.B"},
         {{"W.B=<D>q &amp;</D>"}, "W.B=<D>q &amp;</D>", {}}},
        {"an end tag of another element", xml, "<B>x</Q><B>y</B>", {"W.B"},
         {{"W.B=y"}, "W.B=y", {"not e <B>!=</Q>"}}},
        {"white space before the end of an end tag", xml, "<B>x</B ><B>y</B\r\n>", {"W.B"},
         {{"W.B=x", "W.B=y"}, "W.B=y", {}}},
        {"names compare in upper case", xml, "<b>x</B>", {"w.b"}, {{"w.b=x"}, "w.b=x", {}}},
        {"a TAB inside a value is dropped", xml, "<B>a\tb</B>", {"W.B"}, {{"W.B=ab"}, "W.B=ab", {}}},
        {"a line break before a start tag", xml, "<A>\n<B>x</B></A>", {"W.B"}, {{"W.B=x"}, "W.B=x", {}}},
        {"line breaks inside a start tag", xml, "<B\r\n  id=\"7\"\n  c=1\n>x</B><B\n>y</B><C>z</C>", {"W.B", "W.C"},
         {{"W.B=x,y|W.C=z"}, "W.B=x,y|W.C=z", {}}},
        {"a blank before the end of a start tag", xml, "<B >x</B>", {"W.B"}, {{"W.B=x"}, "W.B=x", {}}},
        {"attributes go only to an empty match key", xml, "<B id=7>x</B>", {"W.", "W.B"},
         {{"W.==7|W.B=x"}, "W.==7|W.B=x", {}}},
        {"an attribute is otherwise dropped", xml, "<B id=\"7\">x</B>", {"W.B"}, {{"W.B=x"}, "W.B=x", {}}},
        {"an empty element is an empty value of its record", xml,
         "<R><A>1</A><B/></R><R><A>2</A><B id=\"7\" /></R><R><A>3</A><B id=7/></R><R><A>4</A><B>x</B></R>",
         {"W.A", "W.B"}, {{"W.A=1|W.B=", "W.A=2|W.B=", "W.A=3|W.B=", "W.A=4|W.B=x"}, "W.A=4|W.B=x", {}}},
        {"an empty element inside the content", xml, "<B>1<br/>2<i a=\"x\" /></B><B>3</B>", {"W.B"},
         {{"W.B=1<br/>2<i a=\"x\" />", "W.B=3"}, "W.B=3", {}}},
        {"double quotes in the content are text", xml, "<B>\"a\" b</B><C>5\" <D>6</D></C><B>\"x\"</B><C>7</C>",
         {"W.B", "W.C"}, {{"W.B=\"a\" b|W.C=5\" <D>6</D>", "W.B=x|W.C=7"}, "W.B=x|W.C=7", {}}},
        {"double quotes outside the elements of interest", xml,
         "<A>5\"</A><B>y</B><A t=\"a>b\">\"<B>z</B></A>", {"W.B"}, {{"W.B=y", "W.B=z"}, "W.B=z", {}}},
        {"two records in a row", xml, "<B>1</B><C>2</C><B>3</B><C>4</C>", {"W.B", "W.C"},
         {{"W.B=1|W.C=2", "W.B=3|W.C=4"}, "W.B=3|W.C=4", {}}},
        {"a CDATA section is the element's text", xml, "<R><NAME><![CDATA[a<b & c]]></NAME><CODE>k</CODE></R>",
         {"W.NAME", "W.CODE"}, {{"W.NAME=a<b & c|W.CODE=k"}, "W.CODE=k|W.NAME=a<b & c", {}}},
        {"the text around a CDATA section is decoded, the section not", xml,
         "<B> x &amp; <![CDATA[&amp; ]] ]]]>y&lt;<![CDATA[]]></B>", {"W.B"},
         {{"W.B=x & &amp; ]] ]y<"}, "W.B=x & &amp; ]] ]y<", {}}},
        {"a CDATA section outside the elements read", xml, "<A><![CDATA[<B>no</B>]]></A><B>yes</B>", {"W.B"},
         {{"W.B=yes"}, "W.B=yes", {}}},
        {"comments are no part of the text", xml, "<!-- <B>no</B> --><B> <!-- c --> x<!--<B>a->b-->y</B>", {"W.B"},
         {{"W.B=xy"}, "W.B=xy", {}}},
        {"declaration, instruction and document type before the root", xml,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE r [\n<!ENTITY e \"<B>no</B>\">\n]>\n"
         "<?pi <B>no</B>?><r><B>x</B></r>",
         {"W.B"}, {{"W.B=x"}, "W.B=x", {}}},
        {"nested markup keeps its comments and CDATA as written", xml,
         "<B><D><!-- </B> --><![CDATA[</B>]]><?p </B>?></D></B>", {"W.B"},
         {{"W.B=<D><!-- </B> --><![CDATA[</B>]]><?p </B>?></D>"},
          "W.B=<D><!-- </B> --><![CDATA[</B>]]><?p </B>?></D>", {}}},
        {"line ends in the text are read as LF", xml, "<B>a\r\nb\rc\n\r\r\nd\r</B><B><D>\r\n</D>\r</B>", {"W.B"},
         {{"W.B=a\nb\nc\n\n\nd\n", "W.B=<D>\n</D>\n"}, "W.B=<D>\n</D>\n", {}}},
        {"line ends in CDATA and attribute values are read as LF", xml,
         "<B id=\"1\r\n2\r3\"><![CDATA[e\r\nf\rg\r]]></B>", {"W.", "W.B"},
         {{"W.==\"1\n2\n3\"|W.B=e\nf\ng\n"}, "W.==\"1\n2\n3\"|W.B=e\nf\ng\n", {}}},
        {"a character reference to CR stays a CR", xml, "<B>x&#13;&#10;y&#xD;\r\n</B>", {"W.B"},
         {{"W.B=x\r\ny\r\n"}, "W.B=x\r\ny\r\n", {}}},
        // As _XML( writes them, so that the text comes back as it was.
        {"references to TAB, LF and CR stay, in the text and in attribute values", xml,
         "<B id=\"a&#9;b&#10;c&#13;d\">x&#9;y&#10;z&#13;</B>", {"W.", "W.B"},
         {{"W.==\"a\tb\nc\rd\"|W.B=x\ty\nz\r"}, "W.==\"a\tb\nc\rd\"|W.B=x\ty\nz\r", {}}},
        {"numeric character references", xml, "<B>&#x6771;&#x4eac; &#26481;&#x1F600;&#65;</B>", {"W.B"},
         {{"W.B=東京 東😀A"}, "W.B=東京 東😀A", {}}},
        {"a reference decodes once", xml, "<B>&amp;lt; &#38;lt; &amp;#65; &#x26;amp;</B>", {"W.B"},
         {{"W.B=&lt; &lt; &#65; &amp;"}, "W.B=&lt; &lt; &#65; &amp;", {}}},
        {"a malformed reference stays as written", xml,
         "<B>&#; &#x; &#xG1; &#X41; &#0; &#xD800; &#x110000; &#65 &nbsp; & x</B>", {"W.B"},
         {{"W.B=&#; &#x; &#xG1; &#X41; &#0; &#xD800; &#x110000; &#65 &nbsp; & x"},
          "W.B=&#; &#x; &#xG1; &#X41; &#0; &#xD800; &#x110000; &#65 &nbsp; & x", {}}},
        {"a string with an escaped quote", json, "{\"b\":\"a\\\"c\"}", {"W.B"},
         {{"W.B=a\"c"}, "W.B=a\"c", {}}},
        {"a number stays as written", json, "{\"b\": 12.50}", {"W.B"}, {{"W.B=12.50"}, "W.B=12.50", {}}},
        {"a string ending in an escaped backslash", json, "{\"b\":\"a\\\\\",\"c\":1}", {"W.B", "W.C"},
         {{"W.B=a\\|W.C=1"}, "W.B=a\\|W.C=1", {}}},
        {"an array of objects gives one record a run", json, "[{\"b\":1},{\"b\":2}]", {"W.B"},
         {{"W.B=1", "W.B=2"}, "W.B=2", {}}},
        {"a nested object stays raw", json, "{\"b\":{\"c\":\"\\/\"},\"d\":2}", {"W.B", "W.D"},
         {{"W.B={\"c\":\"\\/\"}|W.D=2"}, "W.B={\"c\":\"\\/\"}|W.D=2", {}}},
        {"a key of another name", json, "{\"a\":1,\"b\":\"x y\"}", {"W.B"}, {{"W.B=x y"}, "W.B=x y", {}}},
        {"a TAB inside a string is dropped", json, "{\"b\":\"a\tb\"}", {"W.B"}, {{"W.B=ab"}, "W.B=ab", {}}},
        {"escapes decode from the left", json, R"({"b":"a\\\"b\/c\\\\d\n"})", {"W.B"},
         {{"W.B=a\\\"b/c\\\\d\n"}, "W.B=a\\\"b/c\\\\d\n", {}}},
        {"every escape of a JSON string", json, R"({"b":"\"\\\/\b\f\n\r\t\u6771\u4EAC\ud83d\ude00\u0041"})", {"W.B"},
         {{"W.B=\"\\/\b\f\n\r\t東京😀A"}, "W.B=\"\\/\b\f\n\r\t東京😀A", {}}},
        {"a surrogate that is no half of a pair", json, R"({"b":"\ud83d|\ude00|\ud83dx|\ud83d\u0041|\udc00\ud800"})",
         {"W.B"},
         {{"W.B=\uFFFD|\uFFFD|\uFFFDx|\uFFFDA|\uFFFD\uFFFD"}, "W.B=\uFFFD|\uFFFD|\uFFFDx|\uFFFDA|\uFFFD\uFFFD", {}}},
        {"a malformed escape stays as written", json, R"({"b":"\q\u12\u12G4\U0041\u","c":1})", {"W.B", "W.C"},
         {{R"(W.B=\q\u12\u12G4\U0041\u|W.C=1)"}, R"(W.B=\q\u12\u12G4\U0041\u|W.C=1)", {}}},
        {"a key with escapes", json, R"({"n\u0061me":"x","\u0043ODE":"k"})", {"W.NAME", "W.CODE"},
         {{"W.NAME=x|W.CODE=k"}, "W.CODE=k|W.NAME=x", {}}},
        {"a TAB between a backslash and the quote it escapes", json, "{\"b\":\"x\\\t\"y\"}", {"W.B"},
         {{"W.B=x\"y"}, "W.B=x\"y", {}}},
        {"an array under a key not read is passed over", json, "{\"tags\":[1,[2,\"]\"]],\"name\":\"x\"}", {"W.NAME"},
         {{"W.NAME=x"}, "W.NAME=x", {}}},
        {"an object under a key not read is looked into", json,
         R"({"meta":{"a":1,"b":[2],"s":"}\"{"},"name":"z"})", {"W.B", "W.NAME"},
         {{"W.B=[2]|W.NAME=z"}, "W.B=[2]|W.NAME=z", {}}},
        {"objects in an array under a key not read are records", json,
         R"({"rows":[{"b":1,"c":[3]},{"b":2}],"n":{"b":9},"b":4})", {"W.B"},
         {{"W.B=1", "W.B=2", "W.B=9", "W.B=4"}, "W.B=4", {}}},
        {"a web service's answer", json, R"({"status":"ok","data":{"name":"x"}})", {"W.NAME"},
         {{"W.NAME=x"}, "W.NAME=x", {}}},
        {"keys at every depth make one record", json,
         R"({"a":{"b":{"c":{"name":"x"}},"code":"k"},"n":2})", {"W.NAME", "W.CODE", "W.N"},
         {{"W.NAME=x|W.CODE=k|W.N=2"}, "W.CODE=k|W.N=2|W.NAME=x", {}}},
        {"empty objects and arrays under keys not read", json,
         R"({"meta":{},"list":[],"data":{"x":{},"y":[{}]},"name":"z"})", {"W.NAME"},
         {{"W.NAME=z"}, "W.NAME=z", {}}},
        {"a key of the same name inside the object of a key not read is a record of its own", json,
         R"([{"name":"Alice","company":{"name":"Acme"}},{"name":"Bob"}])", {"W.NAME"},
         {{"W.NAME=Alice", "W.NAME=Acme", "W.NAME=Bob"}, "W.NAME=Bob", {}}},
        {"records in objects in an array", json, R"({"data":[{"user":{"name":"a"}},{"user":{"name":"b"}}]})",
         {"W.NAME"}, {{"W.NAME=a", "W.NAME=b"}, "W.NAME=b", {}}},
        {"an object or array that is read stays raw", json,
         R"({"b":{"name":"x"},"c":["a\"\u0041"],"name":"y"})", {"W.B", "W.C", "W.NAME"},
         {{R"(W.B={"name":"x"}|W.C=["a\"\u0041"]|W.NAME=y)"}, R"(W.B={"name":"x"}|W.C=["a\"\u0041"]|W.NAME=y)", {}}},
        {"line breaks between the parts of an object", json, "{\r\n  \"a\": 1,\n  \"b\":\n\"x\"\n}\n", {"W.A", "W.B"},
         {{"W.A=1|W.B=x"}, "W.A=1|W.B=x", {}}},
    };
    return cases;
}

}  // namespace

// Reads each document as a single piece. This is the baseline: if a row fails here, its failures
// in the split test below say nothing about splitting.
TEST(DevXmlJson, EdgeCasesGiveTheirRecordsItemsAndErrors) {
    kk_test_home home;
    for (const reader_case& c : reader_cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_pieces(home.z, c.kind, {c.document}, c.targets), c.expected);
    }
}

// Cuts each document in two at every inner position, so that a cut also falls inside tags,
// references, escapes and CR LF pairs. Errors are compared as well, so a cut must neither add one
// nor repeat one.
TEST(DevXmlJson, EverySplitPointGivesWhatTheWholeDocumentGives) {
    kk_test_home home;
    for (const reader_case& c : reader_cases()) {
        // Running from 1 to size - 1 keeps both pieces non-empty. A document of 8 characters is
        // read 7 times, each time by a new reader.
        for (int at = 1; at < c.document.size(); ++at) {
            SCOPED_TRACE(QString("%1, split at %2").arg(c.name).arg(at).toStdString());
            EXPECT_EQ(read_pieces(home.z, c.kind, {c.document.left(at), c.document.mid(at)}, c.targets), c.expected);
        }
    }
}

TEST(DevXmlJson, ReaderWithoutTargetsReportsDataNotFound) {
    kk_test_home home;
    // The same XML text serves for both kinds, as the run is expected to fail for want of targets
    // whatever the text holds.
    for (int kind : {xml, json}) {
        kk_xml_json_l reader(home.z, "<B>x</B>", kind);
        // home.z is shared by both turns of the loop, so without clearing it the message of the
        // first turn could pass for that of the second.
        home.z->error_text.clear();
        EXPECT_EQ(reader.xml_json_run(), 1);
        EXPECT_EQ(home.z->error_text, QString("data not found"));
        EXPECT_EQ(reader.fill_state, 0);
    }
}

// Looks at the reader's buffer directly, which read_pieces cannot show: text already read must be
// dropped, or the buffer would grow with each piece of a long document.
TEST(DevXmlJson, ContinueKeepsOnlyTheUnreadRest) {
    kk_test_home home;
    // The first run consumes the 8 characters <B>1</B> and leaves the unfinished tag <B in the
    // buffer.
    kk_xml_json_l reader(home.z, "<B>1</B><B", xml);
    reader.xml_json_data_v("W.B");
    ASSERT_EQ(reader.xml_json_run(), 0);
    ASSERT_EQ(reader.fill_state, 1);
    reader.xml_json_continue_v(">2</B>");
    // The unread <B and the new >2</B> are joined into one element, and the position goes back to
    // 0 because the consumed text in front of it is gone.
    EXPECT_EQ(reader.text_s, QString("<B>2</B>"));
    EXPECT_EQ(reader.position_i, 0);
    ASSERT_EQ(reader.xml_json_run(), 0);
    EXPECT_EQ(reader.fill_state, 1);
    EXPECT_EQ(reader.values_n->v.at(0), QString("2"));
}

namespace {

// The two records every peer's document holds, as the reader gives them.
const QString peer_name = "東京 \"q\" <&> 😀 ü";
// The slash, backslash and line feed exercise the JSON escapes. The line feed also matters in XML,
// where it stands in the element's text and is changed along with the other line ends in the
// copied documents below.
const QString peer_code = "a/b\\c\nd";

// Python writes the records as a web service answers: json.dumps with its defaults
// (every character beyond ASCII as \\u, the surrogate pair of one beyond the BMP),
// laid out with indent, and ElementTree's ASCII document with its declaration, numeric
// references, a comment and an instruction.
const char* const python_writer = R"(
import json, sys
import xml.etree.ElementTree as ET
name, code = json.loads(sys.stdin.buffer.read().decode("utf-8"))
items = [{"name": name, "code": code}, {"name": "two", "code": "2"}]
docs = [
    json.dumps({"status": "ok", "data": {"count": 2, "items": items}}),
    json.dumps({"status": "ok", "data": {"first": items[0], "second": {"meta": {}, "item": items[1]}}}, indent=2),
]
root = ET.Element("answer")
ET.SubElement(root, "status").text = "ok"
root.append(ET.Comment(" <NAME>decoy</NAME> "))
root.append(ET.ProcessingInstruction("pi", "<NAME>decoy</NAME>"))
for i in items:
    item = ET.SubElement(root, "item")
    ET.SubElement(item, "NAME").text = i["name"]
    ET.SubElement(item, "CODE").text = i["code"]
docs.append(ET.tostring(root, encoding="us-ascii").decode("ascii"))
json.dump(docs, sys.stdout)
)";

// A UTF-8 document with a document type, comments, an instruction and CDATA, which
// xmllint writes again in ASCII, as numeric references.
const char* const xmllint_source = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE answer [
<!ELEMENT answer ANY>
<!-- <NAME>decoy</NAME> -->
]>
<answer>
  <!-- first record -->
  <item><NAME>東京 <![CDATA[a<b & "c"]]> 😀</NAME><CODE><![CDATA[x]]>&amp;<!-- note -->y</CODE></item>
  <?pi <NAME>decoy</NAME>?>
  <item><NAME>two</NAME><CODE>2</CODE></item>
</answer>
)";

// Cuts a document into pieces of the given size, the last one being shorter if need be: 10
// characters at size 4 give 4, 4 and 2. The size must be above 0, or the loop would not advance.
QStringList pieces_of(const QString& document, int size) {
    QStringList pieces;
    for (int at = 0; at < document.size(); at += size)
        pieces << document.mid(at, size);
    return pieces;
}

}  // namespace

TEST(DevXmlJson, DocumentsPythonAndXmllintWriteGiveTheirRecords) {
    kk_peer_program python("python3");
    kk_peer_program xmllint("xmllint");
    KK_REQUIRE_PEER(python);
    KK_REQUIRE_PEER(xmllint);
    kk_test_home home;

    // The script unpacks a two-element array from its standard input, name first and code second,
    // so the order here matters. The -I option isolates Python from environment variables and the
    // user's own packages.
    const kk_peer_program::result written =
        python.run({"-I", "-c", python_writer}, QJsonDocument(QJsonArray{peer_name, peer_code}).toJson());
    ASSERT_TRUE(written.ended && written.exit_code == 0) << written.err.toStdString();
    // The script wraps its three documents as strings in one JSON array, so their own quotes and
    // line breaks come through unchanged. Their order there is the order of the indexes used in
    // the cases below.
    const QJsonArray python_documents = QJsonDocument::fromJson(written.out).array();
    // Has to stop the test on a mismatch. An index beyond the array would give an empty string,
    // and the loop over piece sizes would then make no turn and check nothing.
    ASSERT_EQ(python_documents.size(), 3) << written.out.toStdString();

    const QString source = home.path("answer.xml");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xmllint_source);
    // Closing writes out what QFile still buffers. xmllint opens the file by its path and could
    // otherwise find it empty or cut short.
    file.close();
    const kk_peer_program::result ascii = xmllint.run({"--encode", "ASCII", source});
    ASSERT_TRUE(ascii.ended && ascii.exit_code == 0) << ascii.err.toStdString();

    const QString first = "W.NAME=" + peer_name + "|W.CODE=" + peer_code;
    // The second record overwrites the first in the items, so only two and 2 remain there, with
    // W.CODE sorted before W.NAME.
    const outcome records{{first, "W.NAME=two|W.CODE=2"}, "W.CODE=2|W.NAME=two", {}};
    // The name joins plain text, a CDATA section and plain text again. The code comes from CDATA
    // x, the reference &amp; and y, with the comment between them dropped, which gives x&y.
    const outcome lint_records{
        {"W.NAME=東京 a<b & \"c\" 😀|W.CODE=x&y", "W.NAME=two|W.CODE=2"}, "W.CODE=2|W.NAME=two", {}};
    // Each row pairs a written document with the outcome it must give. Changed line ends keep the
    // same expected outcome, since CR LF and a lone CR in the text are both read as LF.
    const struct {
        const char* writer;
        int kind;
        QString document;
        outcome expected;
    } cases[] = {
        {"json.dumps", json, python_documents.at(0).toString(), records},
        {"json.dumps with indent", json, python_documents.at(1).toString(), records},
        {"ElementTree in ASCII", xml, python_documents.at(2).toString(), records},
        // As a copy on Windows holds them: an XML reader reads either line end as LF.
        {"ElementTree in ASCII, copied with CR LF line ends", xml,
         python_documents.at(2).toString().replace("\n", "\r\n"), records},
        {"xmllint --encode ASCII", xml, QString::fromLatin1(ascii.out), lint_records},
        {"xmllint --encode ASCII, copied with CR line ends", xml, QString::fromLatin1(ascii.out).replace('\n', '\r'),
         lint_records},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " wrote " + c.document.toStdString());
        // Size 1 hands the reader one character at a time, and the last size hands it the whole
        // document at once.
        for (int size = 1; size <= c.document.size(); ++size) {
            SCOPED_TRACE(QString("in pieces of %1").arg(size).toStdString());
            const outcome read = read_pieces(home.z, c.kind, pieces_of(c.document, size), {"W.NAME", "W.CODE"});
            EXPECT_EQ(read, c.expected);
            // EXPECT_EQ does not stop the loop, and the trace prints the whole document, so one
            // wrong size is enough for a writer. The break leaves only the loop over sizes, and
            // the next writer's document is still read.
            if (!(read == c.expected))
                break;
        }
    }
}
