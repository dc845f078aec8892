#include "kk_z_l.h"

#include "kk_zz_l.h"

namespace {

bool is_csv_kind(const QString& kind) { return kind.toUpper().endsWith("CSV"); }

// One CSV field as it stands between two separators.
QString csv_field(kk_z_l* z, const QString& raw) {
    QString field = z->trim_s(raw);
    // Loads pass every field through here; most hold no quote at all.
    if (field.contains(QChar('"'))) {
        if (field.size() > 1 && field.startsWith('"') && field.endsWith('"'))
            field = field.mid(1, field.size() - 2);
        field.replace("\"\"", "\"");
    }
    return z->trim_end_s(field);
}

}  // namespace

void kk_z_l::csv_in_v(s_l* list, QString line, QString kind) {
    list->v.clear();
    if (!is_csv_kind(kind)) {
        for (const QString& part : split_sx(line, QChar('\t')))
            list->v.append(trim_end_s(part));
        return;
    }
    const int n = line.size();
    int start = 0;
    bool in_quotes = false;
    for (int i = 0;; ++i) {
        if (i >= n) {
            list->v.append(csv_field(this, line.mid(start, i - start)));
            return;
        }
        const QChar c = line.at(i);
        if (c == QChar('"')) {
            in_quotes = !in_quotes;
        } else if (c == QChar(',') && !in_quotes) {
            list->v.append(csv_field(this, line.mid(start, i - start)));
            start = i + 1;
            if (i == n - 1) {
                list->v.append("");
                return;
            }
        }
    }
}

// A field never holds a line break, so that every record stays one line of the file.
QString kk_z_l::csv_out_s(kk_zz_l* cursor, QString value, QString kind) {
    value = replace_rn_s(value, QChar('?'));
    if (!is_csv_kind(kind)) {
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
