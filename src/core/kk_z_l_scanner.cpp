/*
 * Reads program text piece by piece: words up to a delimiter, expected words at the current place
 * and words outside brackets. The position lives in a cursor record, so successive calls walk
 * along one line; the functions beginning with prog_ share program_cursor and program_line for
 * this. Quotes protect their contents in word_b and find_string. The remaining functions judge or
 * cut small texts, such as database type names.
 */
#include "kk_z_l.h"
#include "kk_zz_l.h"

namespace {

bool is_control_or_blank(QChar c) {
    return c.unicode() <= 32;
}

// The type names of database columns and the field type letter of each group, tested
// in this order.
struct type_group {
    QString letter;
    QVector<QString> names;
};

const QVector<type_group>& type_groups() {
    static const QVector<type_group> groups = {
        {" ", {"VARCHAR2", "VARCHAR", "CHAR"}},
        {"/", {"MVARCHAR", "MCHAR", "NVARCHAR2", "NVARCHAR", "NCHAR"}},
        {"-", {"INT", "DECIMAL"}},
        {"F", {"DOUBLE", "FLOAT"}},
        {"E", {"DATE", "TIMESTAMP", "DATETIME"}},
    };
    return groups;
}

}  // namespace

// A single character of delimiters ends the word, but a quote always opens a quoted text. Reading
// A 'x;y' ; B from 0 with delimiter ; passes the one at index 4 and stops at 8: the word is A
// 'x;y' and the cursor goes to 9. Without a stop or a closing quote the cursor goes to the end,
// found gets character 0 and the result is false.
bool kk_z_l::word_b(kk_zz_l* out, kk_zz_l* cursor, kk_zz_l* found, QString line, QString delimiters,
                    int mode) {
    const int start = qMax(0, cursor->position_i);
    const int n = line.size();
    const QChar* text = line.constData();
    int position = start;
    while (position < n) {
        // Every statement is read through here: the stops are tested in place.
        int at = position;
        while (at < n && text[at] != QLatin1Char('\'') && !delimiters.contains(text[at]))
            ++at;
        if (at >= n)
            break;
        const QChar c = text[at];
        if (c != '\'') {
            if (mode == 1)
                out->word_s = line.midRef(start, at - start).trimmed().toString();
            found->char_c = c;
            cursor->position_i = at + 1;
            return true;
        }
        // Delimiters inside a quoted text belong to the word.
        const int opened = at + 1;
        if (opened >= line.size())
            break;
        const int closed = index3c_i(line, QChar('\''), opened);
        if (closed < 0)
            break;
        // A doubled quote needs no case of its own: the text closes and opens again at the next
        // character.
        position = closed + 1;
    }
    cursor->position_i = line.size();
    found->char_c = QChar(0);
    if (mode == 1)
        out->word_s = substring2_s(line, start);
    error_text = "not found ('" + delimiters + "')";
    return false;
}

bool kk_z_l::prog_word_b(kk_zz_l* out, QString delimiters) {
    return word_b(out, program_cursor, program_delimiter, program_line->word_s, delimiters, 1);
}

bool kk_z_l::prog_skip_b(QString delimiters) {
    kk_zz_l unused;
    return word_b(&unused, program_cursor, program_delimiter, program_line->word_s, delimiters, 0);
}

// The cursor moves only on a match, so several words can be tried in turn at one place. With two
// blanks before THEN it goes from 0 to 6.
bool kk_z_l::e_left_b(kk_zz_l* cursor, QString word, QString line) {
    int at = qMax(0, cursor->position_i);
    while (at < line.size() && is_control_or_blank(line.at(at)))
        ++at;
    if (at >= line.size())
        return false;
    if (!upper_starts_b(line, at, word))
        return false;
    cursor->position_i = at + word.size();
    return true;
}

bool kk_z_l::upper_starts_b(const QString& line, int at, const QString& word) {
    // The words asked for are mostly brackets and operators, which have no case: they
    // are compared in place, without an upper-case copy of the rest of the line.
    bool caseless = true;
    for (const QChar c : word)
        caseless = caseless && c.unicode() < 128 && !c.isLetter();
    if (caseless)
        return line.midRef(at).startsWith(word);
    return line.mid(at).toUpper().startsWith(word.toUpper());
}

bool kk_z_l::e_left_b(QString word, QString line) {
    kk_zz_l cursor;
    return e_left_b(&cursor, word, line);
}

bool kk_z_l::prog_left_b(QString word) {
    return e_left_b(program_cursor, word, program_line->word_s);
}

// Returns the place after the word and the blanks behind it. In (a OR b) OR c the first OR lies at
// depth 1, so OR with a blank on each side matches from index 8 and the result is 12. A word with
// nothing but blanks behind it gives -1, like a missing one.
int kk_z_l::find_string(kk_zz_l* cursor, QString line, QString word) {
    const int n = line.size();
    int position = qMax(0, cursor->position_i);
    bool quoted = false;
    int depth = 0;
    while (position < n) {
        const QChar c = line.at(position);
        if (c == '\'' && !quoted) {
            quoted = true;
            ++position;
            continue;
        }
        if (quoted && c != '\'') {
            ++position;
            continue;
        }
        // An ordinary character, or the quote that closes a quoted text.
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        // The bracket is counted before this test, so a closing bracket that brings the depth back
        // to 0 can begin a match.
        if (depth == 0) {
            bool match = true;
            for (int k = 0; k < word.size() && match; ++k) {
                if (position + k >= n) {
                    match = false;
                    break;
                }
                const QChar w = word.at(k);
                const QChar l = line.at(position + k);
                match = w == l || (is_control_or_blank(w) && is_control_or_blank(l));
            }
            if (match) {
                position += word.size();
                while (position < n && is_control_or_blank(line.at(position)))
                    ++position;
                break;
            }
        }
        if (c == '\'')
            quoted = false;
        ++position;
    }
    cursor->position_i = qMin(position, n);
    return position < n ? position : -1;
}

QString kk_z_l::type_s(QString type_name) {
    // Through the recording tests, so that an unknown name leaves its explanation.
    for (const type_group& group : type_groups()) {
        const QVector<QString>& v = group.names;
        // The number of names picks the test, so a group must have 2, 3 or 5 of them; four would
        // read past the end at v[4].
        const bool hit = v.size() == 2   ? e3s_b(type_name, v[0], v[1])
                         : v.size() == 3 ? e4s_b(type_name, v[0], v[1], v[2])
                                         : e6s_b(type_name, v[0], v[1], v[2], v[3], v[4]);
        if (hit)
            return group.letter;
    }
    return " ";
}

bool kk_z_l::dot_dot_check_b(QString text) {
    if (text.contains("..\\") || text.contains("../")) {
        error_text = "bad QChar (..\\ or ../)";
        return false;
    }
    return true;
}

// T1.NAME gives NAME; without a point the whole text is trimmed and returned.
QString kk_z_l::dot_string_s(QString text) {
    const int point = text.lastIndexOf('.');
    return trim_s(point < 0 ? text : text.mid(point + 1));
}

bool kk_z_l::find_char_b(QChar character, QString text) {
    return text.contains(character);
}
