// What a field keeps of a character below U+0080 typed into it, by its type code and
// modifier: a file of its own, so that kxpassword applies the login form's rule to a
// person's password with the keyboard's own code and without the rest of the keyboard.
#include "kk_data_l.h"
#include "kk_keyboard_l.h"

namespace {

// Characters no file name may hold.
const QString file_name_refused = QStringLiteral(" \\/:*?\"<>|'");

bool is_ascii_letter(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

}  // namespace

bool kk_keyboard_l::ascii_kept_b(QChar& c, QChar type, QChar modifier, bool decimals, int position) {
    const char t = type.toLatin1();
    const char k = c.toLatin1();
    const char m = modifier.toLatin1();
    if (t == ':')
        return !file_name_refused.contains(c);
    if (c.isDigit()) {
        if ((position == 0 && (t == 'M' || t == 'N')) || t == 'Z')
            return false;
        return true;
    }
    if (t == '9' || t == 'D' || t == 'T')
        return false;
    if (k == '.') {
        if (t == '+' || t == '-')
            return decimals;
        if (t == 'F')
            return true;
    } else if (k == '-') {
        if (t == '-')
            return position == 0;
        if (t == '+')
            return false;
        if (t == 'F')
            return true;
    } else if (k == 'E' || k == 'e' || k == '+') {
        if (t == 'F')
            return true;
    }
    if (t == '+' || t == '-' || t == 'F')
        return false;
    if (!is_ascii_letter(c)) {
        if (t == 'A' || t == 'Z')
            return false;
        if ((t == ' ' || t == 'S' || t == 'U') && QLatin1String(kk_data_l::ascii_refused).contains(c))
            return false;
        if (t == 'M' || t == 'N')
            return k == '_' && position > 0;
        if (t == 'C')
            return k == '-';
        if (t == 'B')
            return QStringLiteral("-. $/+%").contains(c);
        if (t == 'I' && file_name_refused.contains(c))
            return false;
        if (k == ' ' && (t == 'U' || t == 'V'))
            return false;
        return true;
    }
    if (c.isLower() && (m == 'L' || m == 'R' || m == '#'))
        return true;
    if (QStringLiteral(" ABCHIMNSUVZ/*#").contains(type)) {
        c = c.toUpper();
        return true;
    }
    return false;
}

bool kk_keyboard_l::typed_b(QString typed, QChar type, QChar modifier, QString* kept) {
    kept->clear();
    for (int i = 0; i < typed.size(); ++i) {
        QChar c = typed.at(i);
        if (c.unicode() >= 0x80 || !ascii_kept_b(c, type, modifier, false, i))
            return false;
        kept->append(c);
    }
    return true;
}
