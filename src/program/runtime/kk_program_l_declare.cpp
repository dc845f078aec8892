// Declarations of a program text: DATA=, SET= and WORK= items with their marks, type,
// text groups and section text; the item text lines (CHECK=, TITLE=, ...); the program
// texts SQL= and SQL_SELECT=; the option line CONTROL=; and the operand reader that the
// other commands use.

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// The declare_ helpers return 0 to let the declaration go on, so a non-zero value from one of them
// ends it and is handed up as it is. The command methods return 14 when their line is done.
const int state_next_line = 14;
const int state_error = 99;

// A declared length or filler is kept within this many cells, so that the layout's
// sums of columns and widths stay far from the int range.
const int most_cells = 1 << 20;

// The comparison is by exact character, so callers that want both cases must upper-case first, as
// command_declare_i does with the marks.
bool in_b(QChar c, const char* set) {
    for (const char* p = set; *p; ++p)
        if (c == QChar(*p))
            return true;
    return false;
}

// The item text lines: the section kinds each is allowed after, and the message when
// it comes after another.
const int after_lists = 1 << kk_program_l::section_data_i | 1 << kk_program_l::section_set_i |
                        1 << kk_program_l::section_work_i;
// The field allowed is a set of bits, one for each section kind, tested with 1 shifted by
// section_kind_i. A new kind therefore needs a number small enough for an int's bits.
const struct {
    const char* word;
    int allowed;
    const char* refusal;
} item_text_rows[] = {
    {"CHECK", after_lists, "not after (DATA=,SET=)"},
    {"CHECK1", after_lists, "not after (DATA=,SET=)"},
    {"CHECK2", after_lists, "not after (DATA=,SET=)"},
    {"CLICK", after_lists, "not after (DATA=,SET=)"},
    {"INPUT", after_lists, "not after (DATA=,SET=)"},
    {"TITLE", after_lists, "not after (DATA=,SET=)"},
    {"MESSAGE", after_lists | 1 << kk_program_l::section_start_i, "not after (DATA=,SET=,START)"},
    {"SELECT", 1 << kk_program_l::section_data_i | 1 << kk_program_l::section_set_i, "not after (DATA=,SET=)"},
};

// CONTROL= words that run the form's queries under another user class or environment.
const struct {
    // A null user class or environment leaves that setting as it is, so SQL_TEST can stand beside
    // SQL_OUT. Each word must also be in option_words, or command_control_i refuses it before this
    // table is read.
    const char* word;
    const char* user_class;
    const char* environment;
} control_class_rows[] = {
    {"SQL_DBO", "DBO", nullptr}, {"SQL_D", "DBO", nullptr},   {"SQL_OUT", "OUT", nullptr},
    {"SQL_O", "OUT", nullptr},   {"SQL_LOGIN", "LOGIN", nullptr}, {"SQL_TEST", nullptr, "TEST"},
};

// Where the section text of a declaration stands, its braces included: from the first
// "{{" outside quotes to the first "}" after it that another "}" follows, blanks between;
// both at the end of the text when it has none.
struct section_span {
    // Both are offsets into the text that was passed in, and "to" is one past the last closing
    // brace, so to - from is the length of the section text.
    int from;
    int to;
};

// In "{K}NAME{10}{{a}}T" the pair "{{" starts at 11 and the second closing brace stands at 15, so
// the span is 11 to 16. The single braces before it are passed over because no second brace
// follows them at once.
section_span section_span_of(const QString& text) {
    const int n = text.size();
    bool quoted = false;
    int from = -1;
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A doubled quote inside a quoted text switches the state twice and so leaves it as it
        // was. Braces between quotes neither open nor close the section.
        if (c == QChar('\'')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (from < 0) {
            if (c == QChar('{') && i + 1 < n && text.at(i + 1) == QChar('{')) {
                from = i;
                ++i;
            }
        } else if (c == QChar('}')) {
            int next = i + 1;
            while (next < n && text.at(next).unicode() <= 32)
                ++next;
            if (next < n && text.at(next) == QChar('}'))
                return {from, next + 1};
        }
    }
    // A section text without its end fails when it is read, from the text as written.
    return from < 0 ? section_span{n, n} : section_span{from, n};
}

}  // namespace

// ---- the operand reader ----

bool kk_program_l::data_set_b(kk_zz_l* out, int mode) {
    // Cleared first because the early returns for an empty operand answer true without setting a
    // word: an empty operand is a valid one. Mode 0 keeps the blanks, 1 passes the text through
    // space_cut_s, and 2 trims it before that.
    out->word_s.clear();
    const QString error = z_p->error_text;
    kk_zz_l word;
    // The result is ignored and the error text put back, so a read that fails here leaves no
    // message behind and the work goes on with the word as it was set.
    z_p->prog_word_b(&word, "\t");
    z_p->error_text = error;
    // The first expansion may leave markers that only the second can value.
    kk_zz_l expanded;
    z_mt_p->edit_b(&expanded, word.word_s);
    z_p->error_text = error;
    QString text = expanded.word_s;
    if (mode == 2)
        text = z_p->trim_s(text);
    if (mode == 1 || mode == 2)
        text = z_mt_p->space_cut_s(text);
    if (text.isEmpty())
        return true;
    // Unlike the first expansion, this one decides: if it fails, the operand fails and its error
    // text stays for the caller.
    if (!z_mt_p->edit_b(&expanded, text))
        return false;
    text = expanded.word_s;
    if (text.isEmpty())
        return true;
    // Tested after both expansions, so a marker that expands to a "$" name is looked up as well.
    // The value found is upper-cased below like a written operand.
    if (text.startsWith(QChar('$'))) {
        kk_zz_l value;
        kk_zz_l kind;
        if (!get_data_b(&value, &kind, text))
            return false;
        text = value.word_s;
    }
    out->word_s = z_p->upper_s(text);
    return true;
}

bool kk_program_l::data_set_b(kk_zz_l* out) { return data_set_b(out, 0); }

// For places where a failed expansion must not stop the program: the error text is put back, and
// the caller gets what edit_s returned with no sign of the failure. Code that must notice a
// failure calls edit_b instead.
QString kk_program_l::expand_s(QString text) {
    const QString error = z_p->error_text;
    const QString expanded = z_mt_p->edit_s(text);
    z_p->error_text = error;
    return expanded;
}

// ---- DATA=, SET= and WORK= ----

int kk_program_l::command_declare_i() {
    // The item joins its list before its text is read, so count - 1 is its own index in the later
    // steps. A declaration that fails afterwards leaves the item in the list.
    kk_data_l* item = new kk_data_l(z_p);
    if (command_word_s == "WORK") {
        // A WORK= line only interrupts the section: declare_end_i puts the kind back.
        // section_item_n is left alone too, so text lines after it still go to the last DATA= or
        // SET= item.
        saved_section_kind_i = section_kind_i;
        section_kind_i = section_work_i;
        z_p->add_da(da_work_n, item);
    } else {
        const bool data = command_word_s == "DATA";
        section_kind_i = data ? section_data_i : section_set_i;
        z_p->add_da(data ? da_data_n : da_set_n, item);
        if (!data) {
            // set_places_sx runs parallel to the SET list. Items that entered the list without a
            // place get empty entries: with two items in the list and no place stored yet, one
            // blank is added and the new place lands at index 1.
            while (set_places_sx.size() < z_p->count_da_i(da_set_n) - 1)
                set_places_sx << QString();
            set_places_sx << error_location_s();
        }
        section_item_n = item;
        // With these off, the first CHECK=, CHECK2=, TITLE= or MESSAGE= line replaces the text
        // given in the declaration, and further lines add to it.
        check_seen_b = check2_seen_b = title_seen_b = message_seen_b = false;
    }
    decl_item_n = item;

    // The declaration is read from its expanded text; the location shows that text. Its
    // section text is kept as written: the markers there are valued when its statements
    // run, from what the fields hold then, as the bare names beside them are.
    const QString line = line_text_s();
    const int at = cursor_i();
    const QString rest = line.mid(at);
    const section_span section = section_span_of(rest);
    // The part left of the cursor is copied unchanged, so the cursor still points to the start of
    // the declaration in the new line. Without a section text the span is empty at the end, and
    // the whole rest is expanded.
    z_p->program_line->word_s = line.left(at) + expand_s(rest.left(section.from)) +
                                rest.mid(section.from, section.to - section.from) + expand_s(rest.mid(section.to));

    QVector<QString> fields(1);
    // The first group is optional and holds marks, reference, filler and colour in this order:
    // "{K,,2}" gives the mark K, no reference and a filler of 2. QVector's value() yields an empty
    // string for fields that were left out.
    if (z_p->prog_left_b("{")) {
        kk_zz_l group;
        if (!z_p->prog_word_b(&group, "}"))
            return state_error;
        kk_zz_l expanded;
        if (!z_mt_p->edit_b(&expanded, group.word_s))
            return state_error;
        fields = z_p->split_sx(expanded.word_s, QChar(','));
    }
    QString marks = z_p->upper_s(z_p->trim_s(fields.value(0)));
    // Blanks between marks are dropped, so "K O" is read like "KO".
    marks.remove(QChar(' '));
    int sw = declare_marks_i(marks);
    if (sw != 0)
        return sw;
    const QString reference = z_p->trim_s(fields.value(1));
    if (!reference.isEmpty())
        item->alias_mark_s = reference;
    const QString filler = z_p->trim_s(fields.value(2));
    if (!filler.isEmpty()) {
        // A number above 1048576 is lowered to it without a message; only conversion_ok tells
        // whether the text was refused, so it must be read before another conversion is made.
        item->layout_gap = qMin(z_p->to_int_check(filler, QChar('+'), 0, 1), most_cells);
        if (!z_p->conversion_ok)
            return fail_i("not numeric or < 1 filler \"" + filler + "\"");
    }
    const QString colour = z_p->trim_s(fields.value(3));
    // This comes after the marks, because the mark O sets a colour of its own and a colour written
    // here is to be applied last.
    if (!colour.isEmpty())
        item->org_color_v(colour);

    // Each step reads the program line from where the one before left the cursor, so the order is
    // fixed: name, type group, text groups. declare_end_i then takes whatever is left as the
    // title.
    if ((sw = declare_name_i(item)) != 0 || (sw = declare_type_i(item)) != 0 || (sw = declare_texts_i(item)) != 0)
        return sw;
    return declare_end_i(item);
}

// Each kind of mark has one place in the item, and a second mark for a filled place is refused, so
// "KK" and "K*" both fail. "K3>=" sets mark1_c to K, extra_length to 3 and mark3_s to ">=".
int kk_program_l::declare_marks_i(QString marks) {
    kk_data_l* item = decl_item_n;
    for (const QChar c : marks) {
        bool taken = true;
        if (in_b(c, "K*")) {
            taken = item->mark1_c == QChar(' ');
            if (taken)
                item->mark1_c = c;
        } else if (in_b(c, "ON/!#")) {
            taken = item->mark2_c == QChar(' ');
            if (taken) {
                item->mark2_c = c;
                if (c == QChar('O'))
                    item->org_color_v("L");
            }
        } else if (c == QChar('=')) {
            // mark3_s is the one place that may take two characters. "<=", ">=" and "<>" are built
            // from left to right, while "=<" and "><" are refused because "<" is accepted only as
            // the first character.
            taken = item->mark3_s.isEmpty() || item->mark3_s == "<" || item->mark3_s == ">";
        } else if (c == QChar('>')) {
            taken = item->mark3_s.isEmpty() || item->mark3_s == "<";
        } else if (in_b(c, "<LIEACD")) {
            taken = item->mark3_s.isEmpty();
        } else if (c == QChar('G')) {
            taken = item->mark4_s.isEmpty();
            if (taken)
                item->mark4_s += c;
        } else if (c >= QChar('1') && c <= QChar('9')) {
            // One digit from 1 to 9 is taken, so "12" is refused at its second digit.
            // declare_width_v adds the number to the declared length.
            taken = item->extra_length == 0;
            if (taken)
                item->extra_length = c.unicode() - '0';
        } else {
            taken = false;
        }
        if (!taken)
            return fail_i("bad mark \"" + QString(c) + "\"");
        // Added only after the refusal test, since the branches above judge the new character by
        // what mark3_s held before it.
        if (in_b(c, "=><LIEACD"))
            item->mark3_s += c;
    }
    return 0;
}

int kk_program_l::declare_name_i(kk_data_l* item) {
    kk_zz_l word;
    const QString error = z_p->error_text;
    // The name runs up to the brace of the type group. A failed read is not reported here; an
    // empty name is refused further down, and a missing type group is left to declare_type_i.
    z_p->prog_word_b(&word, "{");
    z_p->error_text = error;
    QString name = z_p->upper_s(z_p->trim_s(word.word_s));

    // isDigit() also accepts digits of other scripts, so the test against 128 limits the refusal
    // to 0 to 9.
    if (!name.isEmpty() && name.at(0).isDigit() && name.at(0).unicode() < 128)
        return fail_i("bad (data name) [1]='" + QString(name.at(0)) + "'");
    // The position in the message counts from 1: in "AB-C" the minus is at index 2 and is reported
    // as [3].
    const int minus = name.indexOf(QChar('-'));
    if (minus >= 0)
        return fail_i("bad (data name) [" + QString::number(minus + 1) + "]='-'");
    if (!name.isEmpty() && in_b(name.at(0), "_#&@!^"))
        return fail_i("bad (data name _..,#..,&..,@..,!..,^..) (" + name + ") ");
    if (name.startsWith(QChar('$'))) {
        // A caller's item: its value now, and again each time the program begins.
        name = z_p->trim_s(name.mid(1));
        // A record's field reads its column: the refusal names the "$" that makes it a
        // caller's item.
        if (section_kind_i == section_data_i && (program_kind_s == "INPUT" || program_kind_s == "OUTPUT"))
            return fail_i("bad name \"" + name + "\" (\"$\": a DATA= item of an " + program_kind_s +
                          " program takes no caller's item)");
        if (set_old_data_data_b(name)) {
            item->value_s = matched_value_s;
            // For "$CODE" the text "SET{CODE=$CODE};" is added to the BEGIN section, so the value
            // is fetched again whenever that section runs. A name that is not found is refused
            // only below the first level; at depth 1 it passes without a value.
            z_p->at_da(da_section_n, section_begin_i)->section1_s += "SET{" + name + "=$" + name + "};";
        } else if (depth_i() > 1) {
            return fail_i("bad name \"" + name + "\"");
        }
    }
    if (name.isEmpty())
        return fail_i("data name is null");
    // The item is already in its list but still has no name, so this search cannot meet the item
    // itself. name_s must not be set before it.
    if (declared_b(name))
        return fail_i("same (data name) \"" + name + "\"");
    item->name_s = name;
    const QString short_name = z_p->dot_string_s(name);
    const int underscore = short_name.indexOf(QChar('_'));
    // The title starts as the part after the first underscore, so AB_CITY_NAME gives CITY_NAME, or
    // as the whole short name without one. Text at the end of the declaration or a TITLE= line
    // replaces it.
    item->title_s = underscore < 0 ? short_name : short_name.mid(underscore + 1);
    return 0;
}

// The lists are searched in the order DATA, SET, WORK, TABLE, and the first hit wins. Besides the
// answer, the search leaves find_list_s, find_index_i and found_item_n for the code that goes on
// with the item.
bool kk_program_l::declared_b(QString name) {
    z_p->t_v(5, "find_name_b(");
    name = z_p->upper_s(name);
    const struct {
        da_l* list;
        const char* word;
        int start;
    } searches[] = {
        {da_data_n, "DATA", 1}, {da_set_n, "SET", 0}, {da_work_n, "WORK", 0}, {da_table_n, "TABLE", 0}};
    // A list may hold null entries; they count as having an empty name instead of being read
    // through.
    const auto name_of = [](kk_data_l* item) { return item ? item->name_s : QString(); };
    for (int s = 0; s < 4; ++s) {
        const auto& search = searches[s];
        find_list_s = search.word;
        const int i = declared_index_n[s].find_i(search.list->v, name, name_of);
        // DATA starts at 1, so its item 0 does not count as declared. The other lists are searched
        // from 0.
        bool found = i >= search.start;
        if (found) {
            find_index_i = i;
            found_item_n = search.list->v.at(i);
        } else if (i >= 0) {
            // The first of the name lies before the start: a later one counts.
            find_index_i = search.start;
            found = find_name_b(name, search.list);
        }
        if (found) {
            z_p->t_v(5, "find_name_b)" + QString::number(s + 1));
            return true;
        }
    }
    // After a miss the index is -1 and the item null, but find_list_s still holds TABLE, the last
    // list tried, so it says nothing about success.
    find_index_i = -1;
    found_item_n = nullptr;
    z_p->t_v(5, "find_name_b)5");
    return false;
}

// The group holds length, decimals, type and modifier, as in "{10,2,-,Z}". Only the length must be
// there; the others are read when the group has that many fields.
int kk_program_l::declare_type_i(kk_data_l* item) {
    kk_zz_l group;
    if (!z_p->prog_word_b(&group, "}"))
        return state_error;
    kk_zz_l expanded;
    if (!z_mt_p->edit_b(&expanded, group.word_s))
        return state_error;
    QVector<QString> fields = z_p->split_sx(expanded.word_s, QChar(','));
    for (QString& field : fields) {
        field = z_p->trim_s(field);
        // A field may name an item, as "$LEN" does. It is valued here, once, so later changes of
        // that item do not alter this length or type.
        if (field.startsWith(QChar('$'))) {
            kk_zz_l value;
            kk_zz_l kind;
            if (!get_data_b(&value, &kind, field))
                return state_error;
            field = value.word_s;
        }
    }
    item->length1 = qMin(z_p->to_int_check(fields.value(0), QChar('+'), 0, 1), most_cells);
    if (!z_p->conversion_ok)
        return state_error;
    if (fields.size() > 1) {
        item->length2 = qMin(z_p->to_int_check(fields.at(1), QChar('+'), 0, 1), most_cells);
        if (!z_p->conversion_ok)
            return state_error;
    }
    if (fields.size() > 2) {
        const QString type = fields.at(2);
        // A missing type is kept as one blank, so type1_s has a first character. Longer types may
        // not contain + - D F T E, because the layout and display code looks at the first
        // character alone to find numbers and dates.
        item->type1_s = type.isEmpty() ? QString(" ") : type;
        if (type.size() > 1)
            for (const QChar c : type)
                if (in_b(c, "+-DFTE"))
                    return fail_i("bad type1 \"" + type + "\"");
    }
    if (fields.size() > 3 && !fields.at(3).isEmpty()) {
        const QString modifier = z_p->upper_s(fields.at(3));
        // The allowed modifiers depend on the type, so the type must be set before this test: Z is
        // accepted for a number but refused for a text, and X the other way round.
        const bool numeric = item->type1_s == "+" || item->type1_s == "-";
        const bool known = numeric ? z_p->e4s_b(modifier, "E", "Z", "C")
                                   : z_p->e8s_b(modifier, "R", "#", "*", "X", "K", "L", "I");
        if (!known)
            return fail_i("bad type2 \"" + fields.at(3) + "\"");
        item->type2_c = modifier.at(0);
    }
    declare_width_v(item);
    return 0;
}

void kk_program_l::declare_width_v(kk_data_l* item) {
    // length1 is the length of the value with the extra cells of the digit mark, so 10 with the
    // mark 3 gives 13. length0, worked out below, is the width on the form.
    item->length1 += item->extra_length;
    item->length0 = item->length1;
    if (item->length0 == 0)
        return;
    // The limit of 80 is applied before the cells for sign, point and digit groups are added, so a
    // numeric item can still end up wider than 80.
    if (item->mark2_c != QChar('N') && item->length0 > 80)
        item->length0 = 80;
    const QChar type = z_p->at_s_c(item->type1_s, 0);
    // For type "-" with length 10 and 2 decimals the width is 10 + 1 for the sign + 1 for the
    // point + (10 - 1 - 2) / 3 = 2 for commas, 14 in all, which just holds "-12,345,678.90".
    if (type == QChar('+') || type == QChar('-')) {
        if (type == QChar('-'))
            ++item->length0;
        if (item->length2 > 0)
            ++item->length0;
        if (item->type2_c != QChar('C') && item->type2_c != QChar('E'))
            item->length0 += (item->length1 - 1 - item->length2) / 3;
        // With as many decimals as digits there is no integer place, so a cell is added for the
        // leading zero: 2 and 2 give 2 + 1 + 0 + 1 = 4, enough for "0.25". The comma term is -1 /
        // 3, which C++ rounds to 0.
        if (item->length1 == item->length2)
            ++item->length0;
    } else if (type == QChar('D')) {
        if (item->length0 == 8 || item->length0 == 9)
            item->length0 = 10;
    } else if (type == QChar('E') || type == QChar('T')) {
        // The widths make room for separators: 14 digits and 5 separators need 19 cells. They
        // match the limits in date_text_s, which picks its wider form only from 10, 16, 19 and 23
        // cells on.
        const int w = item->length0;
        if (w >= 8 && w <= 9)
            item->length0 = 10;
        else if (w >= 12 && w <= 13)
            item->length0 = 16;
        else if (w >= 14 && w <= 16)
            item->length0 = 19;
        else if (w >= 17 && w <= 22)
            item->length0 = 23;
    }
}

// The groups are told apart by position alone, so an empty "{}" must stand for a text that is
// skipped. A section text may follow after any number of groups and ends them.
int kk_program_l::declare_texts_i(kk_data_l* item) {
    QString* texts[] = {&item->check_s,     &item->check2_s,    &item->message_s,
                        &item->list_kind_s, &item->list_text_s, &item->list_text2_s};
    // The loop makes one round more than there are texts, so that a section text can still follow
    // the sixth group.
    for (int group = 0; group <= 6; ++group) {
        // The double brace must be tried before the single one, which would match its first
        // character and take the section text for an ordinary group.
        if (z_p->prog_left_b("{{")) {
            // The section text ends at the first "}" that another "}" follows.
            const QString line = line_text_s();
            const int from = cursor_i();
            kk_zz_l cursor;
            kk_zz_l found;
            kk_zz_l unused;
            cursor.position_i = from;
            for (;;) {
                if (!z_p->word_b(&unused, &cursor, &found, line, "}", 0))
                    return state_error;
                // word_b leaves the position just behind the brace it found, so the brace itself
                // is one back. In "{{SET{A=B};}}" the brace after B is followed by ";" and the
                // search goes on; the next one is followed by another brace and ends the text.
                const int closing = cursor.position_i - 1;
                int next = cursor.position_i;
                while (next < line.size() && line.at(next).unicode() <= 32)
                    ++next;
                if (next < line.size() && line.at(next) == QChar('}')) {
                    item->section1_s = z_p->trim_s(line.mid(from, closing - from));
                    set_cursor_v(next + 1);
                    return 0;
                }
            }
        }
        if (group == 6 || !z_p->prog_left_b("{"))
            return 0;
        kk_zz_l text;
        if (!z_p->prog_word_b(&text, "}"))
            return state_error;
        *texts[group] = text.word_s;
    }
    return 0;
}

int kk_program_l::declare_end_i(kk_data_l* item) {
    const QString rest = line_text_s().mid(cursor_i());
    // The rest of the line becomes the title as it stands, blanks included, because only a
    // completely empty rest keeps the title made from the name.
    if (!rest.isEmpty())
        item->title_s = rest;
    // Audit columns are output only.
    if (item->mark1_c == QChar(' ') && item->name_s.startsWith("Z_")) {
        // Done before the column lists are built: with mark1_c no longer blank, the item stays out
        // of data_columns_s.
        item->mark1_c = QChar('*');
        if (item->mark2_c == QChar(' '))
            item->mark2_c = QChar('O');
    }

    const bool data = section_kind_i == section_data_i;
    const bool set = section_kind_i == section_set_i;
    const QString short_name = z_p->dot_string_s(item->name_s);
    const auto append = [](QString& list, const QString& name) {
        if (!list.isEmpty())
            list += ",";
        list += name;
    };
    // key_columns_s collects the keys of DATA and SET items alike, whereas key_index_i follows the
    // DATA items only and ends at the last one marked K.
    if (item->mark1_c == QChar('K') && (data || set)) {
        if (data)
            key_index_i = z_p->count_da_i(da_data_n) - 1;
        append(key_columns_s, short_name);
    } else if (item->mark1_c == QChar(' ') && data) {
        append(data_columns_s, short_name);
        data_separator_s = ",";
        // A plain data column turns the value 2 of this option back to 0. A 1, as CONTROL= sets
        // it, is kept.
        if (option_values[option_index_i[3]] == 2)
            option_values[option_index_i[3]] = 0;
    }
    // The ordering of the _ORDER names reaches as far as the last item marked to order.
    if (data && (item->mark3_s == "A" || item->mark3_s == "D"))
        order_mark_count_i = z_p->count_da_i(da_data_n) - 1;
    if (data) {
        append(data_names_s, item->name_s);
        append(data_alias_columns_s, z_mt_p->set_alias_column_name_s(item->name_s));
    }
    // These are the marks that leave an item open for input; O and N do not. begin2_v uses
    // last_set_input_i to see whether a level has a SET item to wait for.
    if (in_b(item->mark2_c, " /!#")) {
        if (data)
            last_data_input_i = z_p->count_da_i(da_data_n) - 1;
        else if (set)
            last_set_input_i = z_p->count_da_i(da_set_n) - 1;
    }

    // The selection list: which of the item's texts it keeps depends on its source and
    // on the marks of its column reference.
    kk_zz_l hash;
    kk_zz_l at;
    kk_zz_l star;
    kk_zz_l amp;
    // Besides the alias, the call fills in where the marks of the reference stand. A position
    // above 0 is read below as the mark being there.
    const QString alias = z_mt_p->alias_s(&hash, &at, &star, &amp, item);
    const QString source = item->list_kind_s;
    const bool listed = source == "SECTION1" || source == "SECTION2" || source.startsWith("SELECT") ||
                        source.startsWith("LISTBOX");
    const auto clear_texts = [item]() {
        item->section1_s.clear();
        item->check2_s.clear();
        item->check_s.clear();
    };
    if (!listed) {
        if (z_p->upper_s(z_p->trim_s(item->check2_s)).startsWith("SELECT "))
            item->check2_s.clear();
        if (at.position_i > 0)
            clear_texts();
    } else {
        const QString table = expand_s(item->list_text_s);
        const QString main_table = expand_s(main_table_s);
        // An item whose list reads the main table drops its texts unless the option SAME is on,
        // and so does one without the "&" position. The names are compared after expansion, since
        // either may be written with markers.
        if ((table == main_table && option_value_i("SAME") == 0) || amp.position_i == 0) {
            clear_texts();
        } else {
            kk_zz_l value;
            kk_zz_l kind;
            // A reference without a table value is no error here: the message is dropped and the
            // texts stay as declared. Only a value that differs from the list's table is refused.
            const QString error = z_p->error_text;
            const bool valued = get_data_b(&value, &kind, "&" + alias + ".TABLE");
            z_p->error_text = error;
            if (valued && !value.word_s.isEmpty()) {
                if (table != value.word_s)
                    return fail_i("not e (table name) (&" + alias + ")!='" + z_p->dot_string_s(table) + "'");
                const bool shown_only = item->mark2_c == QChar('O') || item->mark2_c == QChar('N');
                if (star.position_i > 0 || hash.position_i > 0 || shown_only) {
                    if (source.startsWith("SELECT") || source.startsWith("LISTBOX") || shown_only) {
                        item->section1_s.clear();
                    } else if (source == "SECTION2" && item->section1_s.startsWith("SQL_SET{")) {
                        const int closing = item->section1_s.indexOf(QChar('}'));
                        // "SQL_SET{" has 8 characters, so the removal starts behind the brace and
                        // empties just the list: "SQL_SET{A=B};X" has its closing brace at 11,
                        // loses 3 characters and becomes "SQL_SET{};X".
                        if (closing > 7)
                            item->section1_s.remove(8, closing - 8);
                    }
                }
            }
        }
    }

    if (section_kind_i == section_work_i)
        section_kind_i = saved_section_kind_i;
    return state_next_line;
}

// ---- item text lines ----

int kk_program_l::command_item_text_i() {
    const QString& word = command_word_s;
    for (const auto& row : item_text_rows) {
        if (word != row.word)
            continue;
        // The shift binds tighter than the "&", so this tests the bit of the current section kind.
        // The null test guards the item used below.
        if ((row.allowed & 1 << section_kind_i) == 0 || !section_item_n)
            return fail_i(row.refusal);
        break;
    }
    kk_data_l* item = section_item_n;
    const QString text = line_text_s().mid(cursor_i());
    // An OUTPUT program takes check lines for its SET items only.
    const bool checked = !(program_kind_s == "OUTPUT" && section_kind_i != section_set_i);
    if (word == "CHECK" || word == "CHECK1") {
        // The declared text is cleared by the first line even when the line itself is not taken,
        // as for DATA= items of an OUTPUT program.
        if (!check_seen_b)
            item->check_s.clear();
        check_seen_b = true;
        if (checked) {
            item->check_s += text;
            // check_s and check2_s exclude each other: whichever kind of line is taken last
            // empties the other text.
            item->check2_s.clear();
        }
    } else if (word == "CHECK2") {
        if (!check2_seen_b)
            item->check2_s.clear();
        check2_seen_b = true;
        if (checked) {
            // A SELECT text keeps its line breaks. Other texts are joined with a blank, except
            // before a comma: "A" and "B" give "A B", "A" and ",B" give "A,B".
            if (z_p->upper_s(item->check2_s).startsWith("SELECT "))
                item->check2_s += z_p->new_line_s();
            else if (!text.startsWith(QChar(',')) && !item->check2_s.isEmpty())
                item->check2_s += " ";
            item->check2_s += text;
            item->check_s.clear();
        }
    } else if (word == "CLICK") {
        item->click_s += text;
    } else if (word == "INPUT") {
        item->input_s += text;
    } else if (word == "TITLE") {
        if (!title_seen_b)
            item->title_s.clear();
        title_seen_b = true;
        // The title gathered so far is expanded again together with the new line, so a marker may
        // begin on one TITLE= line and end on the next.
        item->title_s = expand_s(item->title_s + text);
    } else if (word == "MESSAGE") {
        if (!message_seen_b)
            item->message_s.clear();
        message_seen_b = true;
        item->message_s += text;
    } else if (word == "SELECT") {
        if (!item->select_s.isEmpty())
            item->select_s += z_p->new_line_s();
        item->select_s += text;
    }
    return state_next_line;
}

// ---- program texts and options ----

int kk_program_l::command_sql_i() {
    if (z_mt_p->run_mode == QChar('M'))
        return fail_i("not use (k?_menu.txt)");
    const QString text = line_text_s().mid(cursor_i());
    if (command_word_s == "SQL") {
        // The place is noted for the first SQL= line only, while the text is still empty, so
        // sql_place_s points to where the statement begins.
        if (sql_text_s.isEmpty() && !line_file_s.isEmpty()) {
            QString kind, name, number;
            line_place_v(&kind, &name, &number);
            sql_place_s = kind + " " + name + ", line [" + number + "]";
        }
        sql_text_s += text + z_p->new_line_s();
        // The section kind leaves the DATA=, SET= and WORK= kinds here, so item text lines after
        // SQL= are refused until another declaration sets the kind again.
        section_kind_i = section_program_i;
        section_item_n = decl_item_n = z_p->at_da(da_section_n, section_sql_i);
    } else {
        // Here the line break goes between the lines, so the text has none at its end; sql_text_s
        // above gets one after each line.
        if (!sql_select_s.isEmpty())
            sql_select_s += z_p->new_line_s();
        sql_select_s += text;
    }
    return state_next_line;
}

// The words are expanded, upper-cased and split at commas, and empty ones are skipped. An unknown
// word stops the line, but the options set by the words before it stay set.
int kk_program_l::command_control_i() {
    const QString line = line_text_s();
    const int at = cursor_i();
    z_p->program_line->word_s = line.left(at) + expand_s(line.mid(at));
    const QVector<QString> words = z_p->split_sx(z_p->upper_s(line_text_s().mid(at)), QChar(','));
    for (QString word : words) {
        word = z_p->trim_s(word);
        if (word.isEmpty())
            continue;
        int option = -1;
        for (int i = 0; i < 32; ++i)
            if (option_words[i] == word)
                option = i;
        if (option < 0)
            return fail_i("bad (control) (" + word + ")");
        // The value is reached through option_index_i, not by the word's own number, so different
        // words can be mapped to the same option.
        option_values[option_index_i[option]] = 1;
        for (const auto& row : control_class_rows) {
            if (word != row.word)
                continue;
            // Asked before the class or environment is changed, so a refused word leaves both as
            // they were. When several words name a class the last one holds: "SQL_DBO,SQL_OUT"
            // ends with OUT.
            if (!z_mt_p->menu_check_b("CONTROL=" + word))
                return state_error;
            if (row.user_class)
                form_user_class_s = row.user_class;
            if (row.environment)
                form_environment_s = row.environment;
        }
    }
    return state_next_line;
}
