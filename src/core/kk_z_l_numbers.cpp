/*
 * Turns text into numbers, compares two values for a condition and groups digits by commas. The
 * conversions leave their verdict in conversion_ok, which the next conversion overwrites, so it
 * has to be read in between, as compare does after each operand. A failure is worded in error_text
 * only when report is 1.
 */
#include "kk_z_l.h"

#include "kk_zz_l.h"

namespace {

QString quoted_message(const char* what, const QString& text) {
    return QString::fromLatin1(what) + '"' + text + '"';
}

}  // namespace

// An empty text counts as 0 and succeeds without the fallback. With sign + a negative number is
// refused too, but zero passes.
double kk_z_l::to_double_o(QString text, QChar sign, double fallback, int report) {
    if (text.isEmpty()) {
        conversion_ok = true;
        return 0.0;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) {
        if (report == 1)
            error_text = quoted_message("not numeric ", text);
        conversion_ok = false;
        return fallback;
    }
    if (sign == QChar('+') && value < 0.0) {
        if (report == 1)
            error_text = quoted_message("not plus ", text);
        conversion_ok = false;
        return fallback;
    }
    conversion_ok = true;
    return value;
}

// Sign - admits negatives, 0 refuses negatives and zero, and other signs refuse just negatives. An
// empty text is read as 0, so sign 0 refuses it as well. A number beyond the int range, such as
// 3000000000, counts as not numeric.
int kk_z_l::to_int_check(QString text, QChar sign, int fallback, int report) {
    const bool zero_refused = sign == QChar('0');
    int value = 0;
    if (!text.isEmpty()) {
        bool ok = false;
        value = text.toInt(&ok, 10);
        if (!ok) {
            if (report == 1)
                error_text = quoted_message("not numeric ", text);
            conversion_ok = false;
            return fallback;
        }
        if (sign != QChar('-') && value < 0) {
            if (report == 1)
                error_text = quoted_message("not plus ", text);
            conversion_ok = false;
            return value;
        }
    }
    if (zero_refused && value == 0) {
        if (report == 1)
            error_text = quoted_message("bad zero ", text);
        conversion_ok = false;
        return 0;
    }
    conversion_ok = true;
    return value;
}

// Returns 0 when the flag for the outcome is 1, otherwise 1, and 9 when a numeric operand cannot
// be read; the cursor then still shows ?. With kind -, 007 and 7 are equal, but as text 007 is
// less.
int kk_z_l::compare(kk_zz_l* cursor, QString a, QChar kind, int if_greater, int if_equal,
                    int if_less, QString b) {
    // Every IF compares here: the outcome is a character, its text made once.
    static const QString unknown = QStringLiteral("?");
    static const QString shown[3] = {QStringLiteral("<"), QStringLiteral("="), QStringLiteral(">")};
    if (cursor)
        cursor->word_s = unknown;
    int outcome = 0;  // -1 less, 0 equal, 1 greater
    if (kind == QChar('F') || kind == QChar('-') || kind == QChar('+')) {
        const double x = to_double_o(a, '-', 0.0, 1);
        if (!conversion_ok)
            return 9;
        const double y = to_double_o(b, '-', 0.0, 1);
        if (!conversion_ok)
            return 9;
        outcome = x == y ? 0 : x < y ? -1 : 1;
    } else {
        // Trailing blanks and control characters do not make two values differ.
        a = trim_end_s(a);
        b = trim_end_s(b);
        if (e2s_b(a, b))
            outcome = 0;
        else
            outcome = QString::compare(a, b, Qt::CaseSensitive) < 0 ? -1 : 1;
    }
    if (cursor)
        cursor->word_s = shown[outcome + 1];
    const int chosen = outcome == 0 ? if_equal : outcome < 0 ? if_less : if_greater;
    return chosen == 1 ? 0 : 1;
}

QString kk_z_l::comma_s(QString text) {
    const int dot = text.lastIndexOf('.');
    const int integer_end = dot < 0 ? text.length() : dot;
    const bool negative = text.length() > 1 && text.startsWith('-');
    const int digits = integer_end - (negative ? 1 : 0);
    if (digits <= 3)
        return text;
    // The first group takes the digits left over by threes: 1234567.89 has 7 integer digits, so
    // group starts at 1 and the result is 1,234,567.89.
    int group = digits % 3 == 0 ? 3 : digits % 3;
    QString result;
    result.reserve(text.length() + digits / 3);
    for (int i = 0; i < text.length(); ++i) {
        result.append(text.at(i));
        // The last integer digit is left out so that no comma lands before the point, and a minus
        // sign passes uncounted.
        if (i < integer_end - 1 && text.at(i) != QChar('-') && --group == 0) {
            result.append(',');
            group = 3;
        }
    }
    return result;
}
