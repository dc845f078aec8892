/*
 * Derives check characters for code texts, steps a character on to its successor and brings number
 * texts to one plain form. The three check routines share a pattern: characters become values, a
 * running sum is kept reduced by a modulus, and the remainder selects the result. No state is kept
 * between calls, so their order does not matter.
 */
#include "kk_z_l.h"

namespace {

const QString code39_characters = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");

}  // namespace

QString kk_z_l::code39_s(QString text) {
    int sum = 0;
    for (const QChar c : text) {
        const int value = code39_characters.indexOf(c.toUpper());
        if (value < 0)
            return QString();
        sum = (sum + value) % 43;
    }
    // For "AB" the values 10 and 11 sum to 21, which selects 'L'; an empty text gives "0".
    return QString(code39_characters.at(sum));
}

QString kk_z_l::digit11_s(QString text) {
    int sum = 0;
    int weight = 2;
    for (int i = text.length() - 1; i >= 0; --i) {
        int value = text.at(i).unicode() & 0x0F;
        if (value >= 10)
            value &= 0x07;
        sum = (sum + value * weight) % 11;
        weight = weight == 7 ? 2 : weight + 1;
    }
    // "123" sums to 3*2 + 2*3 + 1*4 = 16, remainder 5, result 6. Remainders 0 and 1 would give 11
    // and 10, which are not one digit.
    return sum <= 1 ? QString("0") : QString::number(11 - sum);
}

QString kk_z_l::jan_s(QString text) {
    if (text.isEmpty())
        return QString();
    int sum = 0;
    for (int i = 0; i < text.length(); ++i) {
        const QChar c = text.at(i);
        // Weights run from the right end, starting with 3; a non-digit adds nothing but still
        // takes a position.
        const int weight = (text.length() - 1 - i) % 2 == 0 ? 3 : 1;
        if (c >= QChar('0') && c <= QChar('9'))
            sum = (sum + (c.unicode() - '0') * weight) % 10;
    }
    return QString::number((10 - sum) % 10);
}

QString kk_z_l::next_s(QString text) {
    if (text.isEmpty())
        return QString();
    // Only the first character counts, and it wraps within its own range: '9' gives '0'.
    const ushort u = text.at(0).unicode();
    struct range {
        ushort first, last;
    };
    const range ranges[] = {{'0', '9'}, {'a', 'z'}, {'A', 'Z'}};
    for (const range& r : ranges)
        if (u >= r.first && u <= r.last)
            return QString(QChar(ushort(u == r.last ? r.first : u + 1)));
    return QString(text.at(0));
}

QString kk_z_l::numeric_revision_s(QString text) {
    if (text.isEmpty())
        return "0";
    int start = 0;
    const bool negative = text.startsWith('-');
    if (negative)
        start = 1;
    while (start < text.length() && text.at(start) == QChar('0'))
        ++start;
    int end = text.length();
    // End zeros go only when there is a point: "100" stays whole, "-007.50" becomes "-7.5".
    if (text.contains('.')) {
        while (end > 0 && text.at(end - 1) == QChar('0'))
            --end;
        if (end > 0 && text.at(end - 1) == QChar('.'))
            --end;
    }
    // "-0.00" ends here, so zero loses its sign.
    if (end <= start)
        return "0";
    // Every assignment to a number item passes here, mostly with a text already plain.
    const bool point_first = text.at(start) == QChar('.');
    if (!negative && !point_first && start == 0 && end == text.length())
        return text;
    QString out;
    out.reserve(end - start + 2);
    if (negative)
        out += QLatin1Char('-');
    if (point_first)
        out += QLatin1Char('0');
    out += text.midRef(start, end - start);
    return out;
}
