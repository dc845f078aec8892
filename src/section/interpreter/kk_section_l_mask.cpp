// Passwords never reach a trace line, the error detail, the last command or the failing
// text in the clear.

#include "kk_section_l.h"

namespace {

// The set-up text is the key that the stored database passwords are undone with.
const char* const password_targets[] = {"_PASSWORD", "_LOGIN_PASSWORD", "_PASSWORD_REAL", "_PASSWORD_TEST",
                                        "_PASSWORD_LINK", "_SETUP"};

// The first of the characters at or after from that stands outside single quotes, -1
// for none.
int find_outside_quotes(const QString& text, int from, const QString& set) {
    bool quoted = false;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QChar('\''))
            quoted = !quoted;
        else if (!quoted && set.contains(c))
            return i;
    }
    return -1;
}

// Whether the text can hold a secret target or the login word at all. Letters outside
// ASCII can upper-case into ASCII ones, so a text with any of them is taken apart.
bool may_name_secret_b(const QString& text) {
    // All three names hold an underscore.
    if (!text.contains(QLatin1Char('_')))
        return false;
    for (const QChar c : text)
        if (c.unicode() > 127)
            return true;
    for (const char* word : {"_PASSWORD", "_SETUP", "ZZ_ADDLOGIN"})
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

QString bare_word(QString word) {
    word = word.mid(word.lastIndexOf(QChar('\n')) + 1).trimmed().toUpper();
    for (const char* prefix : {"RESTORE_DB_", "IF_ERROR_", "CONTINUE_", "DBO_", "LOGIN_", "OUT_"})
        if (word.startsWith(prefix) && word.size() > int(qstrlen(prefix)))
            word = word.mid(int(qstrlen(prefix)));
    return word;
}

QString mask_set_list(const QString& list) {
    QString out;
    int start = 0;
    for (;;) {
        const int comma = find_outside_quotes(list, start, ",");
        const QString item = list.mid(start, comma < 0 ? -1 : comma - start);
        const int equal = item.indexOf(QChar('='));
        QString target = equal < 0 ? QString() : item.left(equal).trimmed().toUpper();
        if (target.endsWith(QChar('+')))
            target.chop(1);
        out += kk_section_l::secret_target_b(target) ? item.left(equal + 1) + "???" : item;
        if (comma < 0)
            return out;
        out += ",";
        start = comma + 1;
    }
}

QString mask_operand(const QString& word, int n, const QString& operand) {
    if (word == "ZZ_ADDLOGIN" && n == 3)
        return "???";
    if (word == "SET" && n == 1)
        return mask_set_list(operand);
    return operand;
}

}  // namespace

bool kk_section_l::secret_target_b(QString name) {
    name = name.trimmed().toUpper();
    for (const char* secret : password_targets)
        if (name == secret)
            return true;
    return false;
}

QString kk_section_l::mask_s(QString text) {
    // Every statement's detail passes here; a text that names no secret comes back as it
    // is, so it is given back without being taken apart.
    if (!may_name_secret_b(text))
        return text;
    QString out;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int at = find_outside_quotes(text, i, "{:;*");
        if (at < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, at - i + 1);
        if (text.at(at) != QChar('{')) {
            i = at + 1;
            continue;
        }
        const QString word = bare_word(text.mid(i, at - i));
        int position = at + 1;
        for (int operand = 1;; ++operand) {
            const int end = find_outside_quotes(text, position, "}");
            if (end < 0) {
                out += mask_operand(word, operand, text.mid(position));
                position = n;
                break;
            }
            out += mask_operand(word, operand, text.mid(position, end - position)) + "}";
            position = end + 1;
            int next = position;
            while (next < n && text.at(next).unicode() <= 32)
                ++next;
            if (next >= n || text.at(next) != QChar('{'))
                break;
            out += text.mid(position, next - position + 1);
            position = next + 1;
        }
        i = position;
    }
    return out;
}
