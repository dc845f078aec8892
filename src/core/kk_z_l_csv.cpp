#include "kk_z_l.h"

#include "kk_zz_l.h"

namespace {

// The blanks and control characters at a field's end are cut, with keep_nul back to a
// NUL alone.
bool cut_at_end(QChar c, bool keep_nul) { return c.unicode() <= 32 && !(keep_nul && c.unicode() == 0); }

// One CSV field as it stands between two separators.
QString csv_field(kk_z_l* z, const QString& raw, bool keep_nul) {
    QString field = z->trim_s(raw);
    if (field.contains(QChar('"'))) {
        if (field.size() > 1 && field.startsWith('"') && field.endsWith('"'))
            field = field.mid(1, field.size() - 2);
        field.replace("\"\"", "\"");
    }
    int n = field.size();
    while (n > 0 && cut_at_end(field.at(n - 1), keep_nul))
        --n;
    field.truncate(n);
    return field;
}

// The same for a field that holds no double quote, a view of the line: loads pass every
// field through here and most hold none. The blanks that trim_s and then the cut at the
// end would take off are passed over in place.
QStringView plain_csv_field(const QChar* line, int from, int to, bool keep_nul) {
    while (from < to && line[from].isSpace())
        ++from;
    while (to > from && line[to - 1].isSpace())
        --to;
    while (to > from && cut_at_end(line[to - 1], keep_nul))
        --to;
    return QStringView(line + from, to - from);
}

}  // namespace

// Capitals are made letter by letter and an ASCII letter makes exactly one, so a name
// whose last three letters are ASCII is judged on them alone.
bool kk_z_l::csv_kind_b(const QString& kind) {
    const int n = kind.size();
    if (n < 3 || kind.at(n - 1).unicode() >= 0x80 || kind.at(n - 2).unicode() >= 0x80 ||
        kind.at(n - 3).unicode() >= 0x80)
        return kind.toUpper().endsWith("CSV");
    return kind.rightRef(3).compare(QLatin1String("CSV"), Qt::CaseInsensitive) == 0;
}

void kk_z_l::csv_in_v(s_l* list, QString line, QString kind) {
    QVector<QStringView> views;
    QVector<QString> unquoted;
    // A line that ends inside quotes is given as the split reads it: READ hands every
    // line to the program, which sees what it got.
    csv_views_v(&views, &unquoted, line, csv_kind_b(kind));
    list->v.clear();
    list->v.reserve(views.size());
    for (const QStringView view : views)
        list->v.append(view.toString());
}

bool kk_z_l::csv_views_v(QVector<QStringView>* views, QVector<QString>* unquoted, const QString& line, bool csv,
                         bool keep_nul) {
    views->clear();
    unquoted->clear();
    // Every character of a load passes here: read in place.
    const QChar* const text = line.constData();
    const int n = line.size();
    int start = 0;
    if (!csv) {
        // A TAB field loses only the blanks and control characters at its end.
        for (int i = 0;; ++i) {
            if (i < n && text[i] != QChar('\t'))
                continue;
            int end = i;
            while (end > start && cut_at_end(text[end - 1], keep_nul))
                --end;
            views->append(QStringView(text + start, end - start));
            start = i + 1;
            if (i >= n - 1) {
                if (i == n - 1)
                    views->append(QStringView(u""));
                return true;
            }
        }
    }
    bool in_quotes = false;
    bool quoted = false;  // the field so far holds a double quote
    const auto field_to = [&](int end) {
        if (!quoted) {
            views->append(plain_csv_field(text, start, end, keep_nul));
            return;
        }
        // A text's characters stay where they are when the list that holds it grows.
        unquoted->append(csv_field(this, line.mid(start, end - start), keep_nul));
        views->append(QStringView(unquoted->constLast()));
    };
    for (int i = 0;; ++i) {
        if (i >= n) {
            field_to(i);
            return !in_quotes;
        }
        const QChar c = text[i];
        if (c == QChar('"')) {
            in_quotes = !in_quotes;
            quoted = true;
        } else if (c == QChar(',') && !in_quotes) {
            field_to(i);
            start = i + 1;
            quoted = false;
            if (i == n - 1) {
                views->append(QStringView(u""));
                return true;
            }
        }
    }
}

// A field never holds a line break, so that every record stays one line of the file.
QString kk_z_l::csv_out_s(kk_zz_l* cursor, QString value, QString kind) {
    value = replace_rn_s(value, QChar('?'));
    if (!csv_kind_b(kind)) {
        cursor->word_s = "\t";
        return value;
    }
    cursor->word_s = ",";
    if (!value.contains(',') && !value.contains('"'))
        return value;
    value.replace("\"", "\"\"");
    return "\"" + value + "\"";
}

QString kk_z_l::replace_rn_s(QString text, QChar c) {
    text.replace(QChar('\r'), c);
    text.replace(QChar('\n'), c);
    return text;
}

void kk_z_l::split_comma_s_v(s_l* list, QString text) {
    list->v.clear();
    bool in_quotes = false;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QChar('\''))
            in_quotes = !in_quotes;
        else if (c == QChar(',') && !in_quotes) {
            list->v.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    list->v.append(text.mid(start));
}
