// What other programs, and the system's own reader, read of the XML and JSON the builders
// write: Python's json and ElementTree and xmllint parse every document, and what they
// read is each item's value.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>

#include "kk_program_window.h"
#include "kk_test_peer.h"
#include "kk_xml_json_l.h"

namespace {

struct value_row {
    const char* name;
    const char* type;
    QString value;
    bool number;  // a JSON reader reads a number, not a text
};

// Kinds, blanks, dates, leading zeros, markup, quotes, backslashes, control characters,
// line ends, U+FFFE and U+FFFF, and characters beyond ASCII.
const std::vector<value_row>& value_rows() {
    static const std::vector<value_row> rows = {
        {"PLAIN", "", "abc", false},
        {"EMPTY", "", "", false},
        {"BLANK", "", " ", false},
        {"MARKUP", "", "x<y & z> ]]> &amp;", false},
        {"QUOTES", "", "say \"hi\", it's", false},
        {"BACKSLASHES", "", "a\\b\\\\c/d\\", false},
        {"CONTROLS", "", QString("a") + QChar(0) + "b\x01\x08\x0b\x0c\x1f" + QChar(0x7f) + "c", false},
        {"LINES", "", "tab\tline\nend\r\nreturn\r", false},
        {"NONCHARACTERS", "", QString("a") + QChar(0xFFFE) + "b" + QChar(0xFFFF) + "c", false},
        {"JAPANESE", "", "東京 ｱ ü €", false},
        {"BEYOND", "", "😀𠀋", false},
        {"NUMBER", "+", "5", true},
        {"NEGATIVE", "-", "-12.50", true},
        {"EXPONENT", "+", "1E+3", true},
        {"EMPTY_NUMBER", "+", "", false},
        {"DATE", "E", "2024/05/06", false},
        {"DATE_BLANK", "E", " ", false},
        {"ZEROS", "E", "0012", false},
        {"STAMP", "E", "20240506", true},
        {"TEXT_DIGITS", "", "5", false},
        {"OBJECT", "", "{\"k\":[1,\"a\"]}", false},
    };
    return rows;
}

QJsonValue json_read_back(const value_row& r) {
    return r.number ? QJsonValue(r.value.toDouble()) : QJsonValue(r.value);
}

// What an XML reader gives for the value, in the content and in an attribute alike: the
// value without the control characters, U+FFFE and U+FFFF, which XML cannot carry. Its
// TABs and line ends come back as they were, CR LF and CR among them.
QString xml_read_back_s(QString value) {
    QString kept;
    for (const QChar c : value)
        if ((c.unicode() >= 0x20 && c.unicode() < 0xFFFE) || c == '\t' || c == '\n' || c == '\r')
            kept += c;
    return kept;
}

// What xmllint read of each document, from its canonical form of them one after the
// other, in which every character a reader would change stands as a reference: per
// document its root's tag, text, attributes and the number of its children, as
// python_reader gives them.
QJsonArray canonical_elements(const QByteArray& canonical) {
    QXmlStreamReader reader("<all>" + QString::fromUtf8(canonical) + "</all>");
    QJsonArray elements;
    QJsonObject element;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2) {
                QJsonObject attributes;
                for (const QXmlStreamAttribute& a : reader.attributes())
                    attributes.insert(a.name().toString(), a.value().toString());
                element = QJsonObject{
                    {"tag", reader.name().toString()}, {"text", ""}, {"attrib", attributes}, {"children", 0}};
            } else if (depth == 3) {
                element["children"] = element.value("children").toInt() + 1;
            }
        } else if (token == QXmlStreamReader::Characters && depth == 2) {
            element["text"] = element.value("text").toString() + reader.text().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2)
                elements.append(element);
            --depth;
        }
    }
    if (reader.hasError())
        elements.append(QJsonObject{{"error", reader.errorString()}});
    return elements;
}

// Every JSON and XML document parsed by Python: for JSON the value read (or an object
// with "error"), for XML the root's tag, text and attributes (or "error").
const char* const python_reader = R"(
import json, sys
import xml.etree.ElementTree as ET
def refuse(name):
    raise ValueError("no JSON value: " + name)
docs = json.loads(sys.stdin.buffer.read().decode("utf-8"))
out = {"json": [], "xml": []}
for d in docs["json"]:
    try:
        out["json"].append(json.loads(d, parse_constant=refuse))
    except ValueError as e:
        out["json"].append({"error": str(e)})
for d in docs["xml"]:
    try:
        e = ET.fromstring(d.encode("utf-8"))
        out["xml"].append({"tag": e.tag, "text": e.text or "", "attrib": e.attrib, "children": len(e)})
    except ET.ParseError as e:
        out["xml"].append({"error": str(e)})
json.dump(out, sys.stdout)
)";

struct built {
    QString name;      // the function data name
    QString document;  // what it gave
};

struct read_back_window : kk_program_window {
    read_back_window() {
        for (const value_row& r : value_rows())
            add(top()->da_data_n, QString("W.") + r.name, r.value, r.type);
    }
    built build(const QString& name) {
        const kk_evaluation e = kk_evaluate(top(), name);
        EXPECT_TRUE(e.ok) << name.toStdString() << ": " << e.error.toStdString();
        return {name, e.value};
    }
};

QString all_names_s(const char* first = nullptr) {
    QStringList names;
    if (first)
        names << QString("W.") + first;
    for (const value_row& r : value_rows())
        if (!first || QString(first) != r.name)
            names << QString("W.") + r.name;
    return names.join(';');
}

QString capital_s(const QString& tag) {
    return tag.left(1).toUpper() + tag.mid(1).toLower();
}

}  // namespace

TEST(functions_read_back, json_objects_read_back_as_the_items_values_in_python) {
    kk_peer_program python("python3");
    KK_REQUIRE_PEER(python);
    read_back_window w;
    struct json_form {
        const char* function;
        QString (*tag)(const QString&);
    };
    const json_form forms[] = {
        {"_JSON(", [](const QString& t) { return t; }},
        {"_JSON_L(", [](const QString& t) { return t.toLower(); }},
        {"_JSON_P(", capital_s},
    };
    std::vector<built> documents;
    for (const json_form& f : forms)
        documents.push_back(w.build(f.function + all_names_s() + ")"));
    // The forms with "2" write the author's own text: a nested object, a number, a text.
    documents.push_back(w.build("_JSON2(W.OBJECT;W.NUMBER;W.PLAIN)"));
    QJsonArray json;
    for (const built& b : documents)
        json.append(b.document);

    const kk_peer_program::result r = python.run(
        {"-I", "-c", python_reader}, QJsonDocument(QJsonObject{{"json", json}, {"xml", QJsonArray()}}).toJson());
    ASSERT_TRUE(r.ended && r.exit_code == 0) << r.err.toStdString();
    const QJsonArray read = QJsonDocument::fromJson(r.out).object().value("json").toArray();
    ASSERT_EQ(read.size(), int(documents.size())) << r.out.toStdString();

    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(documents[f].name.toStdString() + " gave " + documents[f].document.toStdString());
        const QJsonObject object = read.at(f).toObject();
        ASSERT_FALSE(object.contains("error")) << object.value("error").toString().toStdString();
        EXPECT_EQ(object.size(), int(value_rows().size()));
        for (const value_row& v : value_rows()) {
            SCOPED_TRACE(v.name);
            EXPECT_EQ(object.value(forms[f].tag(v.name)), json_read_back(v));
        }
    }
    const QJsonObject raw = read.at(3).toObject();
    EXPECT_EQ(raw.value("OBJECT"), QJsonDocument::fromJson("{\"k\":[1,\"a\"]}").object())
        << documents[3].document.toStdString();
    EXPECT_EQ(raw.value("NUMBER"), QJsonValue(5));
    EXPECT_EQ(raw.value("PLAIN"), QJsonValue("abc"));
}

TEST(functions_read_back, xml_elements_read_back_as_the_items_values_in_python_and_xmllint) {
    kk_peer_program python("python3");
    kk_peer_program xmllint("xmllint");
    KK_REQUIRE_PEER(python);
    KK_REQUIRE_PEER(xmllint);
    read_back_window w;
    std::vector<built> documents;
    for (const value_row& v : value_rows())
        documents.push_back(w.build(QString("_XML(W.") + v.name + ")"));
    const int texts = int(documents.size());
    // Every other value as an attribute of one element, in each tag case.
    for (const char* form : {"_XML(", "_XML_L(", "_XML_P("})
        documents.push_back(w.build(form + all_names_s("PLAIN") + ")"));
    documents.push_back(w.build("_XML2(W.PLAIN;W.NUMBER)"));

    QJsonArray xml;
    QStringList files;
    for (int i = 0; i < int(documents.size()); ++i) {
        xml.append(documents[i].document);
        files << w.home.path(QString("built%1.xml").arg(i));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(documents[i].document.toUtf8());
    }
    const kk_peer_program::result lint = xmllint.run(QStringList{"--noout"} + files);
    EXPECT_TRUE(lint.ended && lint.exit_code == 0 && lint.err.isEmpty()) << lint.err.toStdString();
    const kk_peer_program::result canonical = xmllint.run(QStringList{"--c14n"} + files);
    ASSERT_TRUE(canonical.ended && canonical.exit_code == 0) << canonical.err.toStdString();

    const kk_peer_program::result r = python.run(
        {"-I", "-c", python_reader}, QJsonDocument(QJsonObject{{"json", QJsonArray()}, {"xml", xml}}).toJson());
    ASSERT_TRUE(r.ended && r.exit_code == 0) << r.err.toStdString();
    const struct {
        const char* reader;
        QJsonArray read;
    } readers[] = {
        {"ElementTree", QJsonDocument::fromJson(r.out).object().value("xml").toArray()},
        {"xmllint", canonical_elements(canonical.out)},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.reader);
        const QJsonArray& read = reader.read;
        ASSERT_EQ(read.size(), int(documents.size())) << r.out.toStdString() << canonical.out.toStdString();
        for (int i = 0; i < texts; ++i) {
            const value_row& v = value_rows().at(i);
            SCOPED_TRACE(documents[i].name.toStdString() + " gave " + documents[i].document.toStdString());
            const QJsonObject element = read.at(i).toObject();
            ASSERT_FALSE(element.contains("error")) << element.value("error").toString().toStdString();
            EXPECT_EQ(element.value("tag").toString(), QString(v.name));
            EXPECT_EQ(element.value("text").toString(), xml_read_back_s(v.value));
            EXPECT_EQ(element.value("children").toInt(), 0);
        }
        const struct {
            const char* tag;
            QString (*attribute)(const QString&);
        } forms[] = {
            {"PLAIN", [](const QString& t) { return t; }},
            {"plain", [](const QString& t) { return t.toLower(); }},
            {"Plain", capital_s},
        };
        for (int f = 0; f < 3; ++f) {
            const built& b = documents[texts + f];
            SCOPED_TRACE(b.name.toStdString() + " gave " + b.document.toStdString());
            const QJsonObject element = read.at(texts + f).toObject();
            ASSERT_FALSE(element.contains("error")) << element.value("error").toString().toStdString();
            EXPECT_EQ(element.value("tag").toString(), QString(forms[f].tag));
            EXPECT_EQ(element.value("text").toString(), QString("abc"));
            const QJsonObject attributes = element.value("attrib").toObject();
            EXPECT_EQ(attributes.size(), int(value_rows().size()) - 1);
            for (const value_row& v : value_rows()) {
                if (QString(v.name) == "PLAIN")
                    continue;
                SCOPED_TRACE(v.name);
                EXPECT_EQ(attributes.value(forms[f].attribute(v.name)).toString(), xml_read_back_s(v.value));
            }
        }
        const QJsonObject raw = read.at(texts + 3).toObject();
        EXPECT_EQ(raw.value("tag").toString(), QString("PLAIN"));
        EXPECT_EQ(raw.value("text").toString(), QString("abc"));
        EXPECT_EQ(raw.value("attrib").toObject().value("NUMBER").toString(), QString("5"));
    }
}

// A value built with _XML( and read back by XML_BEGIN and XML comes back whole: its TABs,
// which the reader drops where a document holds them as they are, among them.
TEST(functions_read_back, xml_elements_read_back_as_the_items_values_in_the_systems_own_reader) {
    read_back_window w;
    for (const char* form : {"_XML(", "_XML_L(", "_XML_P("}) {
        for (const value_row& v : value_rows()) {
            const built b = w.build(form + QString("W.") + v.name + ")");
            SCOPED_TRACE(b.name.toStdString() + " gave " + b.document.toStdString());
            kk_xml_json_l reader(w.z, b.document, 0);
            reader.xml_json_data_v(QString("W.") + v.name);
            ASSERT_EQ(reader.xml_json_run(), 0) << w.z->error_text.toStdString();
            EXPECT_EQ(reader.fill_state, 1);
            // The reader passes over the blanks that follow a start tag.
            QString value = xml_read_back_s(v.value);
            while (value.startsWith(' '))
                value.remove(0, 1);
            EXPECT_EQ(reader.values_n->v.value(0), value);
        }
    }
}
