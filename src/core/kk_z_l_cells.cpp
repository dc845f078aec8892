#include "kk_z_l.h"

#include "kk_zz_l.h"

namespace {

enum voicing { no_mark, voiced, both_marks };

// Half-width katakana U+FF66 to U+FF9D, in code order, with their full-width forms.
// Only the KA to TO rows take the voiced mark; only the HA row takes both marks.
struct kana_entry {
    ushort full;
    voicing marks;
};
const ushort half_kana_first = 0xFF66;
const kana_entry kana_table[56] = {
    {0x30F2, no_mark},                                            // WO
    {0x30A1, no_mark}, {0x30A3, no_mark}, {0x30A5, no_mark},      // small A I U
    {0x30A7, no_mark}, {0x30A9, no_mark},                         // small E O
    {0x30E3, no_mark}, {0x30E5, no_mark}, {0x30E7, no_mark},      // small YA YU YO
    {0x30C3, no_mark},                                            // small TU
    {0x30FC, no_mark},                                            // prolonged sound mark
    {0x30A2, no_mark}, {0x30A4, no_mark}, {0x30A6, no_mark},      // A I U
    {0x30A8, no_mark}, {0x30AA, no_mark},                         // E O
    {0x30AB, voiced},  {0x30AD, voiced},  {0x30AF, voiced},       // KA KI KU
    {0x30B1, voiced},  {0x30B3, voiced},                          // KE KO
    {0x30B5, voiced},  {0x30B7, voiced},  {0x30B9, voiced},       // SA SI SU
    {0x30BB, voiced},  {0x30BD, voiced},                          // SE SO
    {0x30BF, voiced},  {0x30C1, voiced},  {0x30C4, voiced},       // TA TI TU
    {0x30C6, voiced},  {0x30C8, voiced},                          // TE TO
    {0x30CA, no_mark}, {0x30CB, no_mark}, {0x30CC, no_mark},      // NA NI NU
    {0x30CD, no_mark}, {0x30CE, no_mark},                         // NE NO
    {0x30CF, both_marks}, {0x30D2, both_marks}, {0x30D5, both_marks},  // HA HI HU
    {0x30D8, both_marks}, {0x30DB, both_marks},                   // HE HO
    {0x30DE, no_mark}, {0x30DF, no_mark}, {0x30E0, no_mark},      // MA MI MU
    {0x30E1, no_mark}, {0x30E2, no_mark},                         // ME MO
    {0x30E4, no_mark}, {0x30E6, no_mark}, {0x30E8, no_mark},      // YA YU YO
    {0x30E9, no_mark}, {0x30EA, no_mark}, {0x30EB, no_mark},      // RA RI RU
    {0x30EC, no_mark}, {0x30ED, no_mark},                         // RE RO
    {0x30EF, no_mark}, {0x30F3, no_mark},                         // WA N
};
const ushort voiced_mark = 0xFF9E;
const ushort semi_voiced_mark = 0xFF9F;

// Units taken by one step of a walk from index: a surrogate takes its partner with it,
// but never more than the text still holds, so a lone surrogate at the end is one unit.
int step_units(const QString& text, int index) {
    if (text.at(index).isSurrogate() && index + 1 < text.length())
        return 2;
    return 1;
}

}  // namespace

int kk_z_l::kind_code(QChar c) {
    const ushort u = c.unicode();
    if (u >= 0xFF66 && u <= 0xFF9F)
        return kind_codes[3];
    if (c.isSurrogate())
        return kind_codes[4];
    if (u < 0x80)
        return kind_codes[1];
    return kind_codes[2];
}

int kk_z_l::form_length(QChar c) {
    const int kind = kind_code(c);
    return kind == kind_codes[1] || kind == kind_codes[3] ? 1 : 2;
}

int kk_z_l::form_length(kk_zz_l* cursor, QChar c) {
    if (c.isSurrogate() && cursor)
        cursor->position_i++;
    return form_length(c);
}

int kk_z_l::form_length(QString text, int count) {
    const int end = qMin(count, text.length());
    int cells = 0;
    for (int i = 0; i < end; i += step_units(text, i))
        cells += form_length(text.at(i));
    return cells;
}

int kk_z_l::form_length(QString text) {
    return form_length(text, text.length());
}

int kk_z_l::draw_string_len(QString text, int index) {
    if (index < 0 || index >= text.length())
        return 1;
    return step_units(text, index);
}

int kk_z_l::form_position_sub(kk_zz_l* cursor, QString text, int cell) {
    int index = 0;
    int cells = 0;
    while (index < text.length() && cells < cell) {
        cells += form_length(text.at(index));
        index += step_units(text, index);
    }
    if (cursor)
        cursor->position_i = cells;
    return index;
}

int kk_z_l::form_position(QString text, int cell) {
    kk_zz_l cursor;
    return form_position_sub(&cursor, text, cell);
}

bool kk_z_l::form_position_code(QString text, int cell) {
    kk_zz_l cursor;
    const int index = form_position_sub(&cursor, text, cell);
    // A cell left of the text is clamped to its first cell, which no character covers
    // half.
    return cursor.position_i != qMax(cell, 0) && index != text.length();
}

QString kk_z_l::set_form_length_s(QString text, int cells) {
    int sum = 0;
    for (int i = 0; i < text.length(); i += step_units(text, i)) {
        sum += form_length(text.at(i));
        if (sum > cells)
            return text.left(i);
    }
    return text;
}

QString kk_z_l::fix_form_length_s(QString text, int width) {
    return pad_end_s(set_form_length_s(text, width), width);
}

QString kk_z_l::set_display_s(QChar modifier, QString text) {
    if (modifier != QChar('*') && modifier != QChar('#'))
        return text;
    const QString trimmed = trim_s(text);
    QString mask;
    for (int i = 0; i < trimmed.length(); i += step_units(trimmed, i))
        mask.append(form_length(trimmed.at(i)) == 1 ? QChar('*') : QChar(0xFF0A));
    return mask;
}

int kk_z_l::unicode_length(QString text) {
    int characters = 0;
    for (int i = 0; i < text.length(); i += step_units(text, i))
        ++characters;
    return characters;
}

QString kk_z_l::set_unicode_s(QString text, int start, int count, int mode) {
    int index = 0;
    for (int skipped = 1; skipped < start && index < text.length(); ++skipped)
        index += step_units(text, index);
    if (index >= text.length())
        return QString();
    if (count == -1)
        return text.mid(index);
    int end = index;
    for (int taken = 0; taken < count && end < text.length(); ++taken) {
        const int units = step_units(text, end);
        if (mode == 0 && end + units - index > count)
            break;
        end += units;
    }
    return text.mid(index, end - index);
}

QString kk_z_l::full_size_s(QString text) {
    QString result;
    result.reserve(text.length());
    for (int i = 0; i < text.length(); ++i) {
        const ushort u = text.at(i).unicode();
        const ushort next = i + 1 < text.length() ? text.at(i + 1).unicode() : ushort(' ');
        if (u >= 0x21 && u <= 0x7E) {
            result.append(QChar(ushort(u + 0xFEE0)));
        } else if (u >= half_kana_first && u < half_kana_first + 56) {
            const kana_entry& entry = kana_table[u - half_kana_first];
            if (entry.marks != no_mark && next == voiced_mark) {
                result.append(QChar(ushort(entry.full + 1)));
                ++i;
            } else if (entry.marks == both_marks && next == semi_voiced_mark) {
                result.append(QChar(ushort(entry.full + 2)));
                ++i;
            } else {
                result.append(QChar(entry.full));
            }
        } else {
            result.append(text.at(i));
        }
    }
    return result;
}

int kk_z_l::hex(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    const ushort upper = c.toUpper().unicode();
    if (upper >= 'A' && upper <= 'F')
        return upper - 'A' + 10;
    return -1;
}
