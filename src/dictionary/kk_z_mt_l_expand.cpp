// Markers in statement texts: a data name between two question marks is replaced by
// its value, escaped when it stands inside a quoted literal; where the values stand in
// the expanded text is known to the texts that keep their case.

#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

bool kk_z_mt_l::edit_b(kk_zz_l* out, QString text, bool evaluated, QVector<QPair<int, int>>* given) {
    // Most operands hold no marker: they are given back as they are.
    if (!text.isEmpty() && !text.contains(QLatin1Char('?'))) {
        out->word_s = text;
        return true;
    }
    out->word_s = "";
    QString& output = out->word_s;
    QString first_error;
    bool result = true;
    bool quoted = false;
    int start = 0;
    int i = 0;
    const int n = text.size();
    const auto fail = [&](const QString& message) {
        if (first_error.isEmpty())
            first_error = message;
        result = false;
    };

    while (i < n) {
        const QChar c = text.at(i);
        if (c == QChar('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (c != QChar('?')) {
            ++i;
            continue;
        }
        output += text.midRef(start, i - start);
        const int j = text.indexOf(QChar('?'), i + 1);
        if (j < 0) {
            fail("? not Even");
            start = i;
            break;
        }
        const QString name = text.mid(i + 1, j - i - 1);
        kk_zz_l value;
        kk_zz_l kind;
        bool valued = false;
        if (name.isEmpty()) {
            fail("data name is space");
        } else if (!kk_program_n) {
            fail("not found (data name) (" + name + ") ");
        } else {
            valued = kk_program_n->get_data_b(&value, &kind, name);
            if (!valued)
                fail(z_p->error_text);
        }
        if (valued) {
            QString v = value.word_s;
            if (v.isEmpty() && (kind.char_c == QChar('+') || kind.char_c == QChar('-')))
                v = "0";
            // '?name?' with nothing in it still makes a literal the server takes.
            if (v.isEmpty() && output.endsWith(QChar('\'')) && j + 1 < n && text.at(j + 1) == QChar('\''))
                v = " ";
            // The literal reader of the runtime knows no backslash escapes.
            if (quoted)
                v = evaluated ? v.replace(QChar('\''), QStringLiteral("''")) : sql_string_s(v);
            if (given && !v.isEmpty())
                given->append(qMakePair(output.size(), output.size() + v.size()));
            output += v;
        } else {
            output += text.midRef(i, j - i + 1);
        }
        start = j + 1;
        i = j + 1;
    }
    output += text.midRef(start);
    if (!result)
        z_p->error_text = first_error;
    return result;
}

QString kk_z_mt_l::given_case_s(const QString& text, const QVector<QPair<int, int>>& given, int from, int size) {
    QString out;
    bool any = false;
    const int end = qMin(from + size, text.size());
    int i = qMax(0, from);
    for (const QPair<int, int>& stretch : given) {
        if (stretch.second <= i)
            continue;
        if (stretch.first >= end)
            break;
        if (stretch.first > i)
            out += z_p->upper_s(text.mid(i, stretch.first - i));
        const int to = qMin(stretch.second, end);
        out += text.midRef(qMax(i, stretch.first), to - qMax(i, stretch.first));
        any = true;
        i = to;
    }
    if (!any)
        return QString();
    return out + z_p->upper_s(text.mid(i, end - i));
}

QString kk_z_mt_l::edit_s(QString text) {
    kk_zz_l out;
    edit_b(&out, text);
    return out.word_s;
}
