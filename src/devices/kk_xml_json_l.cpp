#include "kk_xml_json_l.h"

#include "kk_z_l.h"

namespace {

const int xml_kind = 0;
const int go_on = -1;
const int record_done = 0;
const int failed = 1;

// The escapes of each kind in the order they are decoded: each pair over the whole text
// before the next, so an escaped ampersand followed by "lt;" stays "&lt;".
const char* const xml_escapes[][2] = {
    {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"},
};

// A JSON text's escaped quote, slash and backslash become the character itself; any
// other backslash stays as it is. One pass from the left gives what decoding the three
// escapes one after another over the whole text would.
QString json_decoded_s(QStringView text) {
    const auto escaped = [](QChar c) { return c == QChar('"') || c == QChar('/') || c == QChar('\\'); };
    QString out;
    out.reserve(text.size());
    const int size = int(text.size());
    int copied = 0;
    for (int at = 0; at + 1 < size; ++at) {
        if (text[at] != QChar('\\') || !escaped(text[at + 1]))
            continue;
        out.append(text.data() + copied, at - copied);
        out.append(text[at + 1]);
        copied = ++at + 1;
    }
    out.append(text.data() + copied, size - copied);
    return out;
}

// Every occurrence of from, left to right and without overlap, becomes to. In one pass
// over the characters: a search call per match costs more than the match when a long
// value is made of escapes.
QString replaced_s(const QString& text, QLatin1String from, QLatin1String to) {
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const int from_size = from.size();
    const ushort first = uchar(from.at(0).toLatin1());
    const auto matches = [&](const QChar* at) {
        if (end - at < from_size)
            return false;
        for (int i = 1; i < from_size; ++i)
            if (at[i].unicode() != uchar(from.at(i).toLatin1()))
                return false;
        return true;
    };
    const QChar* at = begin;
    while (at < end && !(at->unicode() == first && matches(at)))
        ++at;
    if (at == end)
        return text;
    QString out;
    out.reserve(text.size());
    const QChar* copied = begin;
    while (at < end) {
        if (at->unicode() == first && matches(at)) {
            out.append(copied, int(at - copied));
            out.append(to);
            at += from_size;
            copied = at;
        } else {
            ++at;
        }
    }
    out.append(copied, int(end - copied));
    return out;
}

}  // namespace

kk_xml_json_l::kk_xml_json_l(kk_z_l* z, QString text, int kind)
    : values_n(new s_l), found_n(new i_l), keys_n(new s_l), names_n(new s_l), z_p(z), text_s(text),
      kind_i(kind) {}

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
        const QChar c = text_s.at(position_i);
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
    // Quotes delimit attribute values inside tags. In text a double quote is text:
    // toggling there would drop a leading quoted word of a captured element, and a
    // lone one would hide every tag after it. Outside the elements of interest only
    // '<' changes the state, and an attribute value holds no '<', so nothing there
    // needs the quotes.
    const bool text = state_i == state_outside || state_i == state_tag_end || state_i == state_value ||
                         state_i == state_inner_tag;
    if (c == QChar('"') && !text)
        sw_quote ^= 1;
    if (sw_quote && !text) {
        append_v(c);
        return go_on;
    }
    // Inside a tag a line break is white space as a blank is; kept, it would become
    // part of the name and the element would be missed.
    if ((c == QChar('\n') || c == QChar('\r')) &&
        (state_i == state_name || state_i == state_attribute || state_i == state_attr_value ||
         state_i == state_end_tag))
        c = QChar(' ');
    if (state_i == state_tag_end) {
        if (c == QChar(' '))
            return go_on;
        state_i = state_value;
    }
    if (state_i == state_inner_tag) {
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
        // Markup nested in the captured element stays in its value.
        state_i = state_value;
        value_s.append(QChar('<'));
    }
    if (c == QChar('<')) {
        if (state_i == state_outside)
            state_i = state_name;
        else if (state_i == state_value)
            state_i = state_inner_tag;
        else if (state_i != state_name)
            append_v(c);
        return go_on;
    }
    if (capture_depth_i != -1 && capture_depth_i < depth_i) {
        // An empty element inside the content ("<br/>") has no end tag to lower the
        // depth: left raised, the captured element would never end.
        if (c == QChar('>') && value_s.endsWith(QChar('/')))
            --depth_i;
        append_v(c);
        return go_on;
    }
    if (c == QChar(' ')) {
        if (state_i == state_name) {
            if (key_b()) {
                state_i = state_attribute;
                depth_i = 1;
                capture_depth_i = 1;
                attribute_s.clear();
            } else {
                capture_depth_i = -1;
                state_i = state_outside;
            }
        } else if (state_i == state_attr_value) {
            value_b(attribute_index_i);
            state_i = state_attribute;
        } else if (state_i == state_end_tag) {
            // "</B >" closes B: a name holds no blank.
            return go_on;
        }
        append_v(c);
        return go_on;
    }
    if (c == QChar('=')) {
        if (state_i == state_attribute) {
            key2_v();
            state_i = state_attr_value;
            value_s.append(c);
        } else {
            append_v(c);
        }
        return go_on;
    }
    if (c == QChar('>')) {
        if (state_i == state_name) {
            // An empty element ("<B/>") is the target's value, empty: skipped, the
            // record would take the next element of that name from the record after.
            const bool empty_element = name_s.endsWith(QChar('/'));
            if (empty_element)
                name_s.chop(1);
            if (!key_b()) {
                state_i = state_outside;
            } else if (empty_element) {
                state_i = state_outside;
                if (value_b(name_index_i))
                    return record_done;
            } else {
                depth_i = 1;
                capture_depth_i = 1;
                state_i = state_tag_end;
            }
        } else if (state_i == state_attribute || state_i == state_attr_value) {
            const bool empty_element = state_i == state_attribute ? attribute_s.endsWith(QChar('/'))
                                                                  : value_s.endsWith(QChar('/'));
            if (state_i == state_attr_value) {
                if (empty_element)
                    value_s.chop(1);
                value_b(attribute_index_i);
            }
            attribute_s.clear();
            if (empty_element) {
                depth_i = 0;
                capture_depth_i = -1;
                state_i = state_outside;
                if (value_b(name_index_i))
                    return record_done;
            } else {
                state_i = state_value;
            }
        } else if (state_i == state_end_tag) {
            capture_depth_i = -1;
            state_i = state_outside;
            if (!key_end_b()) {
                // The element is given up: its text must not run into the next one's.
                value_s.clear();
                z_p->error_text = "not e <" + last_name_s + ">!=</" + end_decoded_s + ">";
                return failed;
            }
            if (value_b(name_index_i))
                return record_done;
        } else {
            append_v(c);
        }
        return go_on;
    }
    append_v(c);
    return go_on;
}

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
    // Nothing of a passed-over object is kept, so the keys after it are found.
    if (pass_to_i >= 0) {
        if (nest_i <= pass_to_i) {
            pass_to_i = -1;
            --depth_i;
        }
        return go_on;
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
    if (c == QChar('{') && state_i == state_value && capture_depth_i == -1) {
        pass_to_i = nest_i - 1;
        return go_on;
    }
    // The array of a key that is not read ends: its object goes on with the next key.
    if (c == QChar(']') && !array_levels_n.isEmpty() && nest_i <= array_levels_n.last()) {
        array_levels_n.removeLast();
        --depth_i;
        state_i = state_value;
        capture_depth_i = -1;
        name_index_i = -1;
        return go_on;
    }
    if (c == QChar(':')) {
        if (state_i == state_name) {
            state_i = state_value;
            capture_depth_i = key_b() ? depth_i : -1;
        }
        return go_on;
    }
    if (c == QChar(',') || c == QChar('}')) {
        if (state_i == state_value) {
            if (c == QChar('}')) {
                --depth_i;
                state_i = state_outside;
            } else {
                state_i = state_name;
            }
            if (value_b(name_index_i))
                return record_done;
        }
        return go_on;
    }
    if (c == QChar('{')) {
        if (state_i == state_outside)
            state_i = state_name;
        return go_on;
    }
    // The objects in the array of a key that is not read are records of their own.
    if (c == QChar('[') && state_i == state_value && capture_depth_i == -1) {
        array_levels_n.append(nest_i - 1);
        state_i = state_outside;
        return go_on;
    }
    if (c == QChar(']'))
        --depth_i;
    append_v(c);
    return go_on;
}

// Inside a JSON string every character but the closing quote only goes to the text
// being read (or nowhere while an object is passed over), so a run of them is taken at
// once. It stops before the closing quote, which json_i takes; tabs are dropped as
// everywhere else.
void kk_xml_json_l::quoted_run_v() {
    QString* target = nullptr;
    if (pass_to_i < 0) {
        if (state_i == state_value || state_i == state_attr_value)
            target = &value_s;
        else if (state_i == state_name)
            target = &name_s;
        else if (state_i == state_attribute)
            target = &attribute_s;
        else if (state_i == state_end_tag)
            target = &end_name_s;
    }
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
    if (index < 0) {
        value_s.clear();
        return fill_state == 1;
    }
    const QString t = z_p->trim_s(value_s);
    QString value;
    if (t.startsWith(QChar('"')) && t.endsWith(QChar('"')))
        value = replace_s(QStringView(t).mid(1, t.size() - 2));
    else if ((t.startsWith(QChar('<')) && t.endsWith(QChar('>'))) ||
             (t.startsWith(QChar('{')) && t.endsWith(QChar('}'))))
        value = value_s;
    else
        value = replace_s(value_s);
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
    if (kind_i == xml_kind) {
        QString decoded = text.toString();
        for (const char* const* pair : xml_escapes)
            decoded = replaced_s(decoded, QLatin1String(pair[0]), QLatin1String(pair[1]));
        return decoded;
    }
    return json_decoded_s(text);
}
