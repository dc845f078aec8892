/*
 * Forces loose digit texts into valid dates and times, and turns the compact form
 * yyyyMMddHHmmsszzz into a readable one. Repair works on fixed positions: the date takes the first
 * eight, the time the nine after them, and each part is corrected from its leading digit down. The
 * readable form cuts the same positions, arranged by the members date_order and date_separator.
 */
#include "kk_z_l.h"

namespace {

// The digits of text at positions from .. from + count - 1; anything else, and every
// position the text does not reach, reads as '0'.
QString digits_at(const QString& text, int from, int count) {
    QString digits(count, QChar('0'));
    for (int i = 0; i < count; ++i) {
        const int at = from + i;
        if (at < text.length() && text.at(at) >= QChar('0') && text.at(at) <= QChar('9'))
            digits[i] = text.at(at);
    }
    return digits;
}

bool leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

QString two_digits(int value) {
    return QString("%1").arg(value, 2, 10, QChar('0'));
}

}  // namespace

// Year, month and day are settled in that order, because the last day depends on the other two.
// "20231345" becomes "20231231"; an empty text gives "00010101", or "17530101" in mode 1.
QString kk_z_l::date_good_s(QString text, int mode) {
    QString d = digits_at(text, 0, 8);

    if (d.left(4) == "0000")
        d.replace(0, 4, "0001");
    if (mode == 1 && d.left(4).toInt() < 1753)
        d.replace(0, 4, "1753");

    // Digits are capped one at a time, so month "95" turns into "15" and then "12".
    if (d[4] > QChar('1'))
        d[4] = QChar('1');
    if (d[4] == QChar('1') && d[5] > QChar('2'))
        d[5] = QChar('2');
    if (d.mid(4, 2) == "00")
        d[5] = QChar('1');
    const int month = d.mid(4, 2).toInt();

    if (d.mid(6, 2) == "00")
        d[7] = QChar('1');
    if (d[6] >= QChar('3')) {
        if (month == 2) {
            d.replace(6, 2, "29");
        } else {
            d[6] = QChar('3');
            if (d[7] != QChar('0')) {
                const bool thirty = month == 4 || month == 6 || month == 9 || month == 11;
                d[7] = thirty ? QChar('0') : QChar('1');
            }
        }
    }
    // Runs last so that it catches both a given 29 and the one set above: "20230231" passes
    // through 29 and ends as "20230228".
    if (month == 2 && d.mid(6, 2) == "29" && !leap_year(d.left(4).toInt()))
        d[7] = QChar('8');
    return d;
}

// The result has 17 digits, and its year is at least 1753. Only the tens of minutes and seconds
// need a cap: "202402302561" gives "20240229235100000".
QString kk_z_l::date_time_good_s(QString text) {
    QString t = digits_at(text, 8, 9);
    if (t[0] > QChar('2'))
        t[0] = QChar('2');
    if (t[0] == QChar('2') && t[1] > QChar('3'))
        t[1] = QChar('3');
    if (t[2] > QChar('5'))
        t[2] = QChar('5');
    if (t[4] > QChar('5'))
        t[4] = QChar('5');
    // The last millisecond of a day is left out: a stored value of 23:59:59.999 would
    // round up into the next day in products that keep fewer fractional digits.
    if (t == "235959999")
        t = "235959998";
    return date_good_s(text, 1) + t;
}

QString kk_z_l::date_time_s(QDateTime value, int mode) {
    return value.toString(mode == 0 ? "yyyyMMddHHmmsszzz" : "yyyy-MM-dd HH:mm:ss.zzz");
}

// The shown form is made in one text, of pieces that are not copied first; a load
// appends every date's straight to its statement.
QString kk_z_l::date_time_edit_s(QString text, int mode) {
    if (text.length() < 8)
        return text;
    QString result;
    // Six more characters hold two date separators, the blank, two colons and the point, if
    // date_separator is one character long.
    result.reserve(text.length() + 6);
    date_time_edit_v(&result, text, mode);
    return result;
}

// Appends to out without clearing it. Time parts appear only when complete, at lengths 12, 14 and
// 17; a text of 10 characters shows its date alone. In mode 2, "20240305143000" gives "2024-03-05
// 14:30:00".
void kk_z_l::date_time_edit_v(QString* out, QStringView text, int mode) {
    const int n = text.length();
    if (n < 8) {
        out->append(text.data(), n);
        return;
    }
    // In mode 0 these stay empty, so the pieces join without separators, yet date_order still
    // applies.
    QStringView date_sep, date_time_sep, time_sep, fraction_sep;
    if (mode != 0) {
        date_sep = mode == 1 ? QStringView(date_separator) : QStringView(u"-");
        date_time_sep = u" ";
        time_sep = u":";
        fraction_sep = u".";
    }
    const QStringView year = text.mid(0, 4), month = text.mid(4, 2), day = text.mid(6, 2);
    const QStringView* order[3] = {&day, &month, &year};
    if (date_order == QLatin1String("Y") || mode == 2) {
        order[0] = &year;
        order[2] = &day;
    } else if (date_order == QLatin1String("M")) {
        order[0] = &month;
        order[1] = &day;
    }
    const auto put = [out](QStringView piece) { out->append(piece.data(), piece.size()); };
    put(*order[0]);
    put(date_sep);
    put(*order[1]);
    put(date_sep);
    put(*order[2]);
    if (n >= 12) {
        put(date_time_sep);
        put(text.mid(8, 2));
        put(time_sep);
        put(text.mid(10, 2));
    }
    if (n >= 14) {
        put(time_sep);
        put(text.mid(12, 2));
    }
    if (n >= 17) {
        put(fraction_sep);
        put(text.mid(14, 3));
    }
}

// Borrows from minutes and then hours: "101500" gives "101459". "000000" wraps to "235959", and
// the caller has to move the date itself. Anything after the sixth digit is dropped.
QString kk_z_l::before_one_sec_s(QString time) {
    const int seconds = time.mid(4, 2).toInt();
    if (seconds >= 1)
        return time.left(4) + two_digits(seconds - 1);
    const int minutes = time.mid(2, 2).toInt();
    if (minutes >= 1)
        return time.left(2) + two_digits(minutes - 1) + "59";
    const int hour = time.left(2).toInt();
    return two_digits(hour <= 0 ? 23 : hour - 1) + "5959";
}
