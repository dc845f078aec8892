#include <QByteArray>
#include <QUrl>
#include <climits>
#include <cmath>

#include "kk_z_l.h"

// None of these keeps state or touches the context: the receive thread uses some of them.

namespace {

bool is_control_or_blank(QChar c) {
    return c.unicode() <= 32;
}

}  // namespace

// ---- length, characters and pieces ----

int kk_z_l::length(QString text) {
    return text.size();
}

QChar kk_z_l::at_s_c(QString text, int i) {
    if (i < 0)
        i = 0;
    return i < text.size() ? text.at(i) : QChar(' ');
}

int kk_z_l::at_s_i(QString text, int i) {
    return at_s_c(text, i).unicode();
}

int kk_z_l::to_c_i(QChar c) {
    return c.unicode();
}

QString kk_z_l::to_c_s(QChar c) {
    return QString(c);
}

QString kk_z_l::to_cx_s(QChar* characters, int n) {
    if (n < 1 || !characters)
        return QString("");
    return QString(characters, n);
}

QString kk_z_l::substring2_s(QString text, int start) {
    if (start < 0)
        start = 0;
    if (start >= text.size())
        return QString("");
    return text.mid(start);
}

QString kk_z_l::substring3_s(QString text, int start, int length) {
    if (start < 0)
        start = 0;
    if (length < 0)
        length = 0;
    if (start >= text.size())
        return QString("");
    return text.mid(start, qMin(length, text.size() - start));
}

bool kk_z_l::is_surrogate_b(QChar c) {
    return (c.unicode() & 0xF800) == 0xD800;
}

// ---- trimming, filling, case and replacing ----

QString kk_z_l::trim_s(QString text) {
    return text.trimmed();
}

QString kk_z_l::trim_start_s(QString text) {
    int i = 0;
    while (i < text.size() && is_control_or_blank(text.at(i)))
        ++i;
    return text.mid(i);
}

QString kk_z_l::trim_end_s(QString text) {
    int n = text.size();
    while (n > 0 && is_control_or_blank(text.at(n - 1)))
        --n;
    // Cut in place: result rows pass every value through here.
    text.truncate(n);
    return text;
}

// A width the text already reaches is answered here: Qt's fill forms the missing
// length as width minus length, which a width near the smallest int turns into a huge
// positive count and a write past the text.
QString kk_z_l::pad_start_s(QString text, int n, QChar fill) {
    if (n <= text.size())
        return text;
    return text.rightJustified(n, fill, false);
}

QString kk_z_l::pad_start_s(QString text, int n) {
    return pad_start_s(text, n, QChar(' '));
}

QString kk_z_l::pad_end_s(QString text, int n, QChar fill) {
    if (n <= text.size())
        return text;
    return text.leftJustified(n, fill, false);
}

QString kk_z_l::pad_end_s(QString text, int n) {
    return pad_end_s(text, n, QChar(' '));
}

QString kk_z_l::lower_s(QString text) {
    return text.toLower();
}

QString kk_z_l::upper_s(QString text) {
    return text.toUpper();
}

QChar kk_z_l::to_upper_c(QChar c) {
    return c.toUpper();
}

QChar kk_z_l::to_lower_c(QChar c) {
    return c.toLower();
}

QString kk_z_l::replace_c_s(QString text, QChar before, QChar after) {
    return text.replace(before, after, Qt::CaseSensitive);
}

QString kk_z_l::replace_s_s(QString text, QString before, QString after) {
    return text.replace(before, after, Qt::CaseSensitive);
}

QString kk_z_l::name_only_s(QString list) {
    enum { in_name, in_value, in_quoted } state = in_name;
    QString names;
    int name_start = 0;
    for (int i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        switch (state) {
        case in_name:
            if (c == '=') {
                names += list.mid(name_start, i - name_start);
                state = in_value;
            }
            break;
        case in_value:
            if (c == '\'') {
                state = in_quoted;
            } else if (c == ',') {
                // The comma starts the next name's piece, so the names come out joined.
                name_start = i;
                state = in_name;
            }
            break;
        case in_quoted:
            if (c == '\'')
                state = in_value;
            break;
        }
    }
    if (state == in_name)
        names += list.mid(name_start);
    return names;
}

// ---- searching ----

int kk_z_l::index3s_i(QString text, QString part, int start) {
    return text.indexOf(part, start, Qt::CaseSensitive);
}

int kk_z_l::index2s_i(QString text, QString part) {
    return index3s_i(text, part, 0);
}

int kk_z_l::index3c_i(QString text, QChar c, int start) {
    return text.indexOf(c, start, Qt::CaseSensitive);
}

int kk_z_l::index2c_i(QString text, QChar c) {
    return index3c_i(text, c, 0);
}

int kk_z_l::last_index2s_i(QString text, QString part) {
    return text.lastIndexOf(part, -1, Qt::CaseSensitive);
}

int kk_z_l::last_index3s_i(QString text, QString part, int from) {
    return text.lastIndexOf(part, from, Qt::CaseSensitive);
}

int kk_z_l::last_index2c_i(QString text, QChar c) {
    return text.lastIndexOf(c, -1, Qt::CaseSensitive);
}

int kk_z_l::last_index3c_i(QString text, QChar c, int from) {
    return text.lastIndexOf(c, from, Qt::CaseSensitive);
}

int kk_z_l::index3sc_i(QString text, QString set, int start) {
    // A negative start counts from the end, as the string searches above take it.
    if (start < 0)
        start = qMax(0, start + text.size());
    for (int i = start; i < text.size(); ++i)
        if (set.contains(text.at(i)))
            return i;
    return -1;
}

int kk_z_l::index2sc_i(QString text, QString set) {
    return index3sc_i(text, set, 0);
}

bool kk_z_l::starts_with_b(QString text, QString part) {
    return text.startsWith(part, Qt::CaseSensitive);
}

bool kk_z_l::ends_with_b(QString text, QString part) {
    return text.endsWith(part, Qt::CaseSensitive);
}

// ---- numbers and text ----

QString kk_z_l::to1_i_s(int n) {
    return QString::number(n);
}

QString kk_z_l::to_i_s(int n) {
    return QString::asprintf("%d", n);
}

QString kk_z_l::to2_i_s(int n, int width) {
    return pad_start_s(QString::number(n), width, QChar('0'));
}

QString kk_z_l::to_o_s(double d) {
    return QString::asprintf("%g", d);
}

QString kk_z_l::value_o_s(double d) {
    // The sign bit of a NaN is no value's: 0/0 would otherwise read "-nan".
    if (std::isnan(d))
        return QStringLiteral("nan");
    if (d == 0.0)
        return QStringLiteral("0");
    if (std::isinf(d))
        return to_o_s(d);
    // A whole number of up to 15 digits comes out of the rounding below as its digits:
    // counting loops give nothing else, so it is written at once.
    if (std::fabs(d) < 1e15 && d == std::trunc(d))
        return QString::number(static_cast<qint64>(d));
    // The exponent after rounding to 15 digits places the point, so 999999999999999.9
    // and 0.0999999999999999999 round over into the next power as they should.
    const QString e = QString::asprintf("%.14e", std::fabs(d));
    const int at = e.indexOf(QChar('e'));
    const int exponent = e.mid(at + 1).toInt();
    if (exponent >= 15)
        return QString::asprintf("%.15g", d);
    const QString digits = e.left(1) + e.mid(2, at - 2);
    QString text;
    if (exponent < 0)
        text = "0." + QString(-exponent - 1, QChar('0')) + digits;
    else
        text = digits.left(exponent + 1) + "." + digits.mid(exponent + 1);
    int end = text.size();
    while (text.at(end - 1) == QChar('0'))
        --end;
    if (text.at(end - 1) == QChar('.'))
        --end;
    text.truncate(end);
    return d < 0 ? "-" + text : text;
}

int kk_z_l::to_int1s_i(QString text) {
    return to_int2s_i(text, 10);
}

int kk_z_l::to_int2s_i(QString text, int base) {
    bool ok = false;
    const int value = text.toInt(&ok, base);
    return ok ? value : 0;
}

int kk_z_l::to_int_c_i(QChar c) {
    return to_int1s_i(QString(c));
}

int kk_z_l::max_value() {
    return INT_MAX;
}

// ---- character classes ----

bool kk_z_l::is_upper_b(QChar c) {
    if (c.unicode() <= 127)
        return c >= 'A' && c <= 'Z';
    return c.isUpper();
}

bool kk_z_l::is_lower_b(QChar c) {
    if (c.unicode() <= 127)
        return c >= 'a' && c <= 'z';
    return c.isLower();
}

bool kk_z_l::is_digit_b(QChar c) {
    if (c.unicode() <= 127)
        return c >= '0' && c <= '9';
    return c.isDigit();
}

bool kk_z_l::is_letter_b(QChar c) {
    if (c.unicode() <= 127)
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return c.isLetter();
}

// ---- URL texts ----
// Both always work in UTF-8; the code page argument is kept for the callers' sake.

QString kk_z_l::url_encode_s(QString text, QString) {
    const QByteArray encoded = QUrl(text, QUrl::TolerantMode).toEncoded(QUrl::FullyEncoded);
    if (encoded.isEmpty())
        return QString();
    return QString::fromUtf8(encoded.constData());
}

QString kk_z_l::url_decode_s(QString text, QString) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}
