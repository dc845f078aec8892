#include "kk_xml_json_l.h"

#include <algorithm>
#include <iterator>

#include "kk_z_l.h"

namespace {

const int xml_kind = 0;
const int go_on = -1;
const int record_done = 0;
const int failed = 1;

// The named entities of XML and the characters they stand for.
const struct {
    const char* name;
    char character;
} xml_entities[] = {{"apos", '\''}, {"quot", '"'}, {"lt", '<'}, {"gt", '>'}, {"amp", '&'}};

// A numeric character reference's name ("#65", "#x41") longer than this is none: no
// writer pads it with so many zeros, and the search for its ';' stays short.
const int longest_reference = 16;

int digit_i(QChar c, int base) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (base == 16 && u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (base == 16 && u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The number of digits in the base, or -1 when one is not a digit or the number passes
// the last code point.
int number_i(QStringView digits, int base) {
    if (digits.isEmpty())
        return -1;
    int number = 0;
    for (const QChar c : digits) {
        const int d = digit_i(c, base);
        if (d < 0)
            return -1;
        number = number * base + d;
        if (number > 0x10FFFF)
            return -1;
    }
    return number;
}

bool surrogate_b(int code) {
    return code >= 0xD800 && code <= 0xDFFF;
}

void append_code_v(QString& out, int code) {
    if (code > 0xFFFF) {
        out.append(QChar::highSurrogate(uint(code)));
        out.append(QChar::lowSurrogate(uint(code)));
    } else {
        out.append(QChar(ushort(code)));
    }
}

// The character a reference or entity name (between '&' and ';') stands for, or -1.
// A reference to no character (0, a surrogate) is none, as it is for XML.
int xml_character_i(QStringView name) {
    for (const auto& entity : xml_entities)
        if (name == QLatin1String(entity.name))
            return entity.character;
    if (name.size() < 2 || name[0] != QChar('#'))
        return -1;
    const bool hex = name[1] == QChar('x');
    const int code = number_i(name.mid(hex ? 2 : 1), hex ? 16 : 10);
    return code <= 0 || surrogate_b(code) ? -1 : code;
}

QString xml_decoded_s(QStringView text) {
    const int size = int(text.size());
    QString out;
    out.reserve(size);
    int copied = 0;
    for (int at = 0; at < size; ++at) {
        if (text[at] != QChar('&'))
            continue;
        int end = at + 1;
        while (end < size && end - at <= longest_reference && text[end] != QChar(';') && text[end] != QChar('&'))
            ++end;
        if (end >= size || text[end] != QChar(';'))
            continue;
        const int code = xml_character_i(text.mid(at + 1, end - at - 1));
        if (code < 0)
            continue;
        out.append(text.data() + copied, at - copied);
        append_code_v(out, code);
        at = end;
        copied = end + 1;
    }
    out.append(text.data() + copied, size - copied);
    return out;
}

// The four hexadecimal digits of a \u escape at the position, or -1.
int json_unit_i(QStringView text, int at) {
    return at + 4 <= text.size() ? number_i(text.mid(at, 4), 16) : -1;
}

// The escapes of a JSON string; a surrogate that is not one half of a pair becomes the
// replacement character, as it stands for no character. A malformed escape (an unknown
// letter, a \u without four hexadecimal digits) stays as written.
QString json_decoded_s(QStringView text) {
    static const char simple[][2] = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                                     {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'}};
    const int size = int(text.size());
    QString out;
    out.reserve(size);
    int at = 0;
    while (at < size) {
        const QChar c = text[at];
        if (c != QChar('\\') || at + 1 >= size) {
            out.append(c);
            ++at;
            continue;
        }
        const QChar e = text[at + 1];
        const auto plain = std::find_if(std::begin(simple), std::end(simple),
                                        [e](const char* pair) { return e == QLatin1Char(pair[0]); });
        if (plain != std::end(simple)) {
            out.append(QLatin1Char((*plain)[1]));
            at += 2;
            continue;
        }
        const int unit = e == QChar('u') ? json_unit_i(text, at + 2) : -1;
        if (unit < 0) {
            out.append(c);
            ++at;
            continue;
        }
        at += 6;
        if (!surrogate_b(unit)) {
            out.append(QChar(ushort(unit)));
            continue;
        }
        const bool escape_follows = at + 1 < size && text[at] == QChar('\\') && text[at + 1] == QChar('u');
        const int low = unit < 0xDC00 && escape_follows ? json_unit_i(text, at + 2) : -1;
        if (low >= 0xDC00 && low <= 0xDFFF) {
            out.append(QChar(ushort(unit)));
            out.append(QChar(ushort(low)));
            at += 6;
        } else {
            out.append(QChar::ReplacementCharacter);
        }
    }
    return out;
}

}  // namespace

kk_xml_json_l::kk_xml_json_l(kk_z_l* z, QString text, int kind)
    : values_n(new s_l), found_n(new i_l), keys_n(new s_l), names_n(new s_l), z_p(z), text_s(text), kind_i(kind) {}

kk_xml_json_l::~kk_xml_json_l() {
    delete values_n;
    delete found_n;
    delete keys_n;
    delete names_n;
}

void kk_xml_json_l::xml_json_data_v(QString name) {
    const int dot = name.indexOf(QChar('.'));
    QString key = z_p->upper_s(dot >= 0 ? name.mid(dot + 1) : name);
    if (kind_i != xml_kind)
        key = "\"" + key + "\"";
    z_p->add_s(values_n, "");
    z_p->add_s(names_n, name);
    z_p->add_s(keys_n, key);
    z_p->add_i(found_n, 0);
}

void kk_xml_json_l::xml_json_continue_v(QString more) {
    text_s = text_s.mid(position_i) + more;
    position_i = 0;
}

void kk_xml_json_l::vml_json_v() {
    int found = 0;
    const int count = z_p->count_i_i(found_n);
    for (int i = 0; i < count; ++i)
        if (z_p->at_i(found_n, i) == 1)
            ++found;
    fill_state = found == 0 ? 0 : found == count ? 1 : 2;
}

int kk_xml_json_l::xml_json_run() {
    if (fill_state == 1)
        fill_state = 0;
    if (z_p->count_s_i(keys_n) == 0) {
        z_p->error_text = "data not found";
        return failed;
    }
    for (;;) {
        if (position_i >= text_s.size()) {
            vml_json_v();
            return record_done;
        }
        if (kind_i != xml_kind && sw_quote) {
            quoted_run_v();
            if (position_i >= text_s.size())
                continue;
        }
        QChar c = text_s.at(position_i);
        if (kind_i == xml_kind) {
            // A line end reaches the scanner as LF, be it CR LF, a lone CR or LF, as an XML
            // processor passes it on; a CR written as "&#13;" is decoded later and stays.
            const bool after_return = sw_return;
            sw_return = c == QChar('\r');
            if (c == QChar('\n') && after_return) {
                ++position_i;
                continue;
            }
            if (sw_return)
                c = QChar('\n');
        }
        if (c.unicode() == 9) {
            ++position_i;
            continue;
        }
        const int outcome = kind_i == xml_kind ? xml_i(c) : json_i(c);
        ++position_i;
        if (outcome != go_on)
            return outcome;
    }
}

void kk_xml_json_l::append_v(QChar c) {
    if (state_i == state_value || state_i == state_attr_value)
        value_s.append(c);
    else if (state_i == state_name)
        name_s.append(c);
    else if (state_i == state_attribute)
        attribute_s.append(c);
    else if (state_i == state_end_tag)
        end_name_s.append(c);
}

int kk_xml_json_l::xml_i(QChar c) {
    using step = int (kk_xml_json_l::*)(QChar);
    // In the order of the state numbers.
    static const step steps[] = {
        &kk_xml_json_l::xml_outside_i,   &kk_xml_json_l::xml_name_i,       &kk_xml_json_l::xml_tag_end_i,
        &kk_xml_json_l::xml_attribute_i, &kk_xml_json_l::xml_attr_value_i, &kk_xml_json_l::xml_value_i,
        &kk_xml_json_l::xml_inner_tag_i, &kk_xml_json_l::xml_end_tag_i,    &kk_xml_json_l::markup_i,
        &kk_xml_json_l::comment_i,       &kk_xml_json_l::cdata_i,          &kk_xml_json_l::instruction_i,
        &kk_xml_json_l::declaration_i,
    };
    return (this->*steps[state_i])(c);
}

// Outside the elements of interest only '<' changes the state. A double quote there is
// text: an attribute value holds no '<', so nothing there needs the quotes, and a lone
// quote would hide every tag after it.
int kk_xml_json_l::xml_outside_i(QChar c) {
    if (c == QChar('<'))
        state_i = state_name;
    return go_on;
}

int kk_xml_json_l::xml_name_i(QChar c) {
    // "<!" and "<?" open no element but a comment, a CDATA section, an instruction or a
    // declaration, whose text holds no tags: scanned as tags and content, its '<' and
    // quotes would lose the elements after it.
    if (name_s.isEmpty() && !sw_quote && (c == QChar('!') || c == QChar('?')))
        return markup_start_i(c, 0);
    if (tag_quoted_b(c) || c == QChar('<'))
        return go_on;
    if (c == QChar(' ')) {
        if (key_b()) {
            state_i = state_attribute;
            depth_i = 1;
            capture_depth_i = 1;
            attribute_s = c;
        } else {
            capture_depth_i = -1;
            state_i = state_outside;
        }
        return go_on;
    }
    if (c != QChar('>')) {
        name_s.append(c);
        return go_on;
    }
    // An empty element ("<B/>") is the target's value, empty: skipped, the record would
    // take the next element of that name from the record after.
    const bool empty_element = name_s.endsWith(QChar('/'));
    if (empty_element)
        name_s.chop(1);
    const bool found = key_b();
    if (found && !empty_element) {
        depth_i = 1;
        capture_depth_i = 1;
        state_i = state_tag_end;
        return go_on;
    }
    state_i = state_outside;
    return found && value_b(name_index_i) ? record_done : go_on;
}

// The blanks before the content are skipped; its first other character is content.
int kk_xml_json_l::xml_tag_end_i(QChar c) {
    if (c == QChar(' '))
        return go_on;
    state_i = state_value;
    return xml_value_i(c);
}

int kk_xml_json_l::xml_attribute_i(QChar c) {
    if (tag_quoted_b(c))
        return go_on;
    if (c == QChar('=')) {
        key2_v();
        state_i = state_attr_value;
        value_s.append(c);
        return go_on;
    }
    if (c == QChar('>'))
        return start_tag_end_i(attribute_s.endsWith(QChar('/')));
    attribute_s.append(c);
    return go_on;
}

int kk_xml_json_l::xml_attr_value_i(QChar c) {
    if (tag_quoted_b(c))
        return go_on;
    if (c == QChar(' ')) {
        value_b(attribute_index_i);
        state_i = state_attribute;
        attribute_s.append(c);
        return go_on;
    }
    if (c != QChar('>')) {
        value_s.append(c);
        return go_on;
    }
    const bool empty_element = value_s.endsWith(QChar('/'));
    if (empty_element)
        value_s.chop(1);
    value_b(attribute_index_i);
    return start_tag_end_i(empty_element);
}

// In the content a double quote is text: toggling there would drop a leading quoted
// word of a captured element. Markup nested in it stays in the value as written.
int kk_xml_json_l::xml_value_i(QChar c) {
    if (c == QChar('<')) {
        state_i = state_inner_tag;
        return go_on;
    }
    // An empty element inside the content ("<br/>") has no end tag to lower the depth:
    // left raised, the captured element would never end.
    if (c == QChar('>') && capture_depth_i != -1 && capture_depth_i < depth_i && value_s.endsWith(QChar('/')))
        --depth_i;
    value_s.append(c);
    return go_on;
}

int kk_xml_json_l::xml_inner_tag_i(QChar c) {
    if (c == QChar('!') || c == QChar('?'))
        return markup_start_i(c, 1);
    if (c == QChar(' '))
        return go_on;
    if (c == QChar('/')) {
        if (depth_i >= 1)
            --depth_i;
        if (depth_i < 1) {
            state_i = state_end_tag;
            return go_on;
        }
    } else {
        ++depth_i;
    }
    state_i = state_value;
    value_s.append(QChar('<'));
    return xml_value_i(c);
}

int kk_xml_json_l::xml_end_tag_i(QChar c) {
    // "</B >" closes B: a name holds no blank.
    if (tag_quoted_b(c) || c == QChar(' '))
        return go_on;
    if (c != QChar('>')) {
        end_name_s.append(c);
        return go_on;
    }
    capture_depth_i = -1;
    state_i = state_outside;
    if (!key_end_b()) {
        // The element is given up: its text must not run into the next one's.
        value_s.clear();
        cdata_value_s.clear();
        sw_cdata = 0;
        z_p->error_text = "not e <" + last_name_s + ">!=</" + end_decoded_s + ">";
        return failed;
    }
    return value_b(name_index_i) ? record_done : go_on;
}

// Inside a tag quotes delimit attribute values: a character between them goes to the
// state's text as it is. Outside them a line end is white space as a blank is; kept, it
// would become part of the name and the element would be missed. True when the
// character was taken.
bool kk_xml_json_l::tag_quoted_b(QChar& c) {
    if (c == QChar('"'))
        sw_quote ^= 1;
    if (sw_quote) {
        append_v(c);
        return true;
    }
    if (c == QChar('\n'))
        c = QChar(' ');
    return false;
}

// The '>' of a matched start tag with attributes. An empty element ends here with its
// target's value, empty.
int kk_xml_json_l::start_tag_end_i(bool empty_element) {
    attribute_s.clear();
    if (!empty_element) {
        state_i = state_value;
        return go_on;
    }
    depth_i = 0;
    capture_depth_i = -1;
    state_i = state_outside;
    return value_b(name_index_i) ? record_done : go_on;
}

// "<!" or "<?" after a '<' outside the elements of interest (content 0) or in the
// captured element's content (1).
int kk_xml_json_l::markup_start_i(QChar c, int content) {
    sw_markup_content = content;
    if (sw_markup_content && depth_i > 1)
        value_s.append(QChar('<')).append(c);
    markup_s.clear();
    markup_brackets_i = 0;
    state_i = c == QChar('!') ? state_markup : state_instruction;
    return go_on;
}

// The characters of a comment, CDATA section, instruction or declaration. In the
// captured element's own content a CDATA section's text is text, as written, and the
// rest is left out; in markup nested in it all of it stays as written, as that markup
// does; outside it all of it is passed over. True in the element's own content.
bool kk_xml_json_l::markup_own_b(QChar c) {
    const bool nested = sw_markup_content && depth_i > 1;
    if (nested)
        value_s.append(c);
    return sw_markup_content && !nested;
}

// What follows "<!" tells a comment and a CDATA section from a declaration.
int kk_xml_json_l::markup_i(QChar c) {
    const bool own = markup_own_b(c);
    markup_s.append(c);
    const QLatin1String comment("--");
    const QLatin1String cdata("[CDATA[");
    if (markup_s == comment) {
        state_i = state_comment;
        markup_s.clear();
    } else if (markup_s == cdata) {
        state_i = state_cdata;
        markup_s.clear();
        if (own) {
            cdata_value_s += replace_s(value_s);
            value_s.clear();
            sw_cdata = 1;
        }
    } else if (!comment.startsWith(markup_s) && !cdata.startsWith(markup_s)) {
        // What was read of a declaration counts toward its end.
        state_i = state_declaration;
        const QString read = markup_s;
        markup_s.clear();
        for (const QChar d : read)
            if (declaration_ends_b(d)) {
                markup_end_v();
                break;
            }
    }
    return go_on;
}

int kk_xml_json_l::comment_i(QChar c) {
    markup_own_b(c);
    markup_closes_b(c, QLatin1String("--"));
    return go_on;
}

int kk_xml_json_l::cdata_i(QChar c) {
    const bool own = markup_own_b(c);
    if (markup_closes_b(c, QLatin1String("]]"))) {
        if (own)
            cdata_value_s.chop(2);
    } else if (own) {
        cdata_value_s.append(c);
    }
    return go_on;
}

int kk_xml_json_l::instruction_i(QChar c) {
    markup_own_b(c);
    markup_closes_b(c, QLatin1String("?"));
    return go_on;
}

int kk_xml_json_l::declaration_i(QChar c) {
    markup_own_b(c);
    if (declaration_ends_b(c))
        markup_end_v();
    return go_on;
}

// A comment, CDATA section or instruction ends at a '>' after the text close; its last
// two characters are kept to see it. True when it ended.
bool kk_xml_json_l::markup_closes_b(QChar c, QLatin1String close) {
    if (c == QChar('>') && markup_s.endsWith(close)) {
        markup_end_v();
        return true;
    }
    if (markup_s.size() == 2)
        markup_s.remove(0, 1);
    markup_s.append(c);
    return false;
}

// A declaration ends at a '>' outside the brackets of a document type's internal subset.
bool kk_xml_json_l::declaration_ends_b(QChar c) {
    if (c == QChar('['))
        ++markup_brackets_i;
    else if (c == QChar(']'))
        --markup_brackets_i;
    return c == QChar('>') && markup_brackets_i <= 0;
}

void kk_xml_json_l::markup_end_v() {
    markup_s.clear();
    markup_brackets_i = 0;
    if (!sw_markup_content)
        state_i = state_outside;
    // Before any text of the element, as the blanks before it, the blanks after it are
    // skipped.
    else if (depth_i == 1 && value_s.isEmpty() && !sw_cdata)
        state_i = state_tag_end;
    else
        state_i = state_value;
}

// What the states share: white space, quotes and escapes, and the brackets.
int kk_xml_json_l::json_i(QChar c) {
    // Line breaks between the parts of a document are white space like the blank:
    // kept, they would run into the next key and no key of a laid-out document
    // would match.
    if ((c == QChar(' ') || c == QChar('\n') || c == QChar('\r')) && !sw_quote)
        return go_on;
    // JSON texts keep their quotes and backslashes until value_b strips and decodes them.
    if (sw_escape)
        sw_escape = 0;
    else if (c == QChar('"'))
        sw_quote ^= 1;
    else if (c == QChar('\\'))
        sw_escape = 1;
    if (!sw_quote) {
        if (c == QChar('[') || c == QChar('{'))
            ++nest_i;
        else if (c == QChar(']') || c == QChar('}'))
            --nest_i;
    }
    if (sw_quote) {
        append_v(c);
        return go_on;
    }
    if (c == QChar('[') || c == QChar('{'))
        ++depth_i;
    // Nested arrays and objects of a captured value stay in it as raw text.
    if (capture_depth_i != -1 && capture_depth_i < depth_i) {
        if (c == QChar(']') || c == QChar('}'))
            --depth_i;
        append_v(c);
        return go_on;
    }
    // The object or array of a key that is not read ends: the object around it goes on
    // with its next key.
    if ((c == QChar(']') || c == QChar('}')) && !entered_levels_ix.isEmpty() && nest_i <= entered_levels_ix.last()) {
        const int index = state_i == state_value ? name_index_i : -1;
        entered_levels_ix.removeLast();
        --depth_i;
        state_i = state_value;
        capture_depth_i = -1;
        name_index_i = -1;
        return value_b(index) ? record_done : go_on;
    }
    if (state_i == state_value)
        return json_value_i(c);
    return state_i == state_name ? json_key_i(c) : json_outside_i(c);
}

int kk_xml_json_l::json_outside_i(QChar c) {
    if (c == QChar('{'))
        state_i = state_name;
    else if (c == QChar(']'))
        --depth_i;
    return go_on;
}

int kk_xml_json_l::json_key_i(QChar c) {
    if (c == QChar(':')) {
        state_i = state_value;
        capture_depth_i = key_b() ? depth_i : -1;
        return go_on;
    }
    if (c == QChar(',') || c == QChar('}') || c == QChar('{'))
        return go_on;
    if (c == QChar(']'))
        --depth_i;
    name_s.append(c);
    return go_on;
}

int kk_xml_json_l::json_value_i(QChar c) {
    // The keys of an object and the objects of an array under a key that is not read
    // are looked at: a web service's answer holds its records so.
    if ((c == QChar('{') || c == QChar('[')) && capture_depth_i == -1) {
        entered_levels_ix.append(nest_i - 1);
        state_i = c == QChar('{') ? state_name : state_outside;
        return go_on;
    }
    if (c == QChar(',') || c == QChar('}')) {
        if (c == QChar('}')) {
            --depth_i;
            state_i = state_outside;
        } else {
            state_i = state_name;
        }
        return value_b(name_index_i) ? record_done : go_on;
    }
    if (c == QChar(':') || c == QChar('{'))
        return go_on;
    if (c == QChar(']'))
        --depth_i;
    value_s.append(c);
    return go_on;
}

// Inside a JSON string every character but the closing quote only goes to the text
// being read, so a run of them is taken at once. It stops before the closing quote,
// which json_i takes; tabs are dropped as everywhere else.
void kk_xml_json_l::quoted_run_v() {
    QString* target = nullptr;
    if (state_i == state_value || state_i == state_attr_value)
        target = &value_s;
    else if (state_i == state_name)
        target = &name_s;
    else if (state_i == state_attribute)
        target = &attribute_s;
    else if (state_i == state_end_tag)
        target = &end_name_s;
    const QChar* const text = text_s.constData();
    const int size = text_s.size();
    int at = position_i;
    int copied = at;
    for (; at < size; ++at) {
        const ushort c = text[at].unicode();
        if (sw_escape) {
            sw_escape = 0;
            if (c == 9)
                sw_escape = 1;
            else
                continue;
        }
        if (c == '"')
            break;
        if (c == '\\') {
            sw_escape = 1;
        } else if (c == 9) {
            if (target)
                target->append(text + copied, at - copied);
            copied = at + 1;
        }
    }
    if (target)
        target->append(text + copied, at - copied);
    position_i = at;
}

int kk_xml_json_l::find_key_i(QString name) {
    for (int i = z_p->count_s_i(keys_n) - 1; i >= 0; --i)
        if (z_p->at_s(keys_n, i) == name)
            return i;
    return -1;
}

bool kk_xml_json_l::key_b() {
    last_name_s = replace_s(name_s);
    name_index_i = find_key_i(z_p->upper_s(last_name_s));
    name_s.clear();
    return name_index_i >= 0;
}

// The attribute's own name is decoded but not matched: the match is against the
// name text, which key_b has emptied, so only an empty match key takes an attribute
// value.
void kk_xml_json_l::key2_v() {
    replace_s(attribute_s);
    attribute_index_i = find_key_i(z_p->upper_s(name_s));
    attribute_s.clear();
}

bool kk_xml_json_l::key_end_b() {
    end_decoded_s = replace_s(end_name_s);
    const bool same = z_p->upper_s(end_decoded_s) == z_p->upper_s(last_name_s);
    end_name_s.clear();
    return same;
}

bool kk_xml_json_l::value_b(int index) {
    const bool cdata = sw_cdata;
    sw_cdata = 0;
    if (index < 0) {
        value_s.clear();
        cdata_value_s.clear();
        return fill_state == 1;
    }
    const QString t = z_p->trim_s(value_s);
    const auto between = [&t](char first, char last) { return t.startsWith(QChar(first)) && t.endsWith(QChar(last)); };
    QString value;
    if (cdata)
        value = cdata_value_s + replace_s(value_s);
    else if (between('"', '"'))
        value = replace_s(QStringView(t).mid(1, t.size() - 2));
    else if (between('<', '>') || between('{', '}') || (kind_i != xml_kind && between('[', ']')))
        value = value_s;
    else
        value = replace_s(value_s);
    cdata_value_s.clear();
    if (z_p->at_i(found_n, index) == 1) {
        z_p->set_s_v(values_n, index, z_p->at_s(values_n, index) + "," + value);
    } else {
        z_p->set_s_v(values_n, index, value);
        z_p->set_i_v(found_n, index, 1);
        vml_json_v();
        if (fill_state == 1)
            for (int i = 0; i < z_p->count_i_i(found_n); ++i)
                z_p->set_i_v(found_n, i, 0);
    }
    value_s.clear();
    return fill_state == 1;
}

QString kk_xml_json_l::replace_s(QStringView text) {
    return kind_i == xml_kind ? xml_decoded_s(text) : json_decoded_s(text);
}
