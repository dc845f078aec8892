// Where the lines of a text end. Apart from the reader's file work, so that a program
// that links Qt's core alone cuts its lines by the same rule.

#include "kk_read_l.h"

void kk_read_l::line_ends_l::append_v(QString* out, QStringView text, bool last) {
    const QChar* const chars = text.data();
    const int n = text.size();
    int at = 0;
    while (at < n) {
        if (chars[at] == QChar('\r')) {
            if (!after_lf)
                ++held_i;
            ++at;
            continue;
        }
        // The CRs before an LF are part of its line end; before anything else each ends a
        // line of its own.
        if (held_i > 0 && chars[at] != QChar('\n'))
            out->append(QString(held_i, QChar('\n')));
        held_i = 0;
        // The run up to the next CR goes in whole: most texts hold no CR, or one a line.
        const int cr = text.indexOf(QChar('\r'), at);
        const int to = cr < 0 ? n : cr;
        out->append(chars + at, to - at);
        after_lf = chars[to - 1] == QChar('\n');
        at = to;
    }
    if (last && held_i > 0) {
        out->append(QString(held_i, QChar('\n')));
        held_i = 0;
    }
}
