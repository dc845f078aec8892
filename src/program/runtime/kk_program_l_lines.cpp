// How the compiler reads a line of a program text: what it passes by, the comment
// blocks, and whether a source would start a program at all. The set-up command's check
// of a job file (kxpassword --job-rows) reads its lines the same way, in a program that
// links none of the rest of the runtime: this file needs Qt's core and the context's
// text helpers alone.

#include "kk_program_l.h"
#include "kk_z_l.h"

const kk_program_l::comment_mark_l kk_program_l::comment_marks[] = {
    {"COMMENT_BEGIN", 1, -1},
    {"COMMENT2_BEGIN", -1, 1},
    {"COMMENT_END", 0, 0},
    {"COMMENT2_END", -1, 0},
};

QString kk_program_l::source_line_s(QString text) { return text.trimmed(); }

int kk_program_l::next_word_i(const QString& line, int from) {
    int at = qMax(0, from);
    while (at < line.size() && line.at(at).unicode() <= 32)
        ++at;
    return at;
}

bool kk_program_l::passed_line_b(const QString& line, int from) {
    const int at = next_word_i(line, from);
    if (at < line.size())
        return line.at(at) == QChar('*');
    for (int i = qMax(0, from); i < at; ++i)
        if (line.at(i) != QChar(' ') && line.at(i) != QChar('\t'))
            return false;
    return true;
}

bool kk_program_l::comment_mark_b(const QString& line, int from, int* comment_block, int* comment2_block) {
    const int at = next_word_i(line, from);
    for (const comment_mark_l& mark : comment_marks) {
        if (at >= line.size() || !kk_z_l::upper_starts_b(line, at, QLatin1String(mark.word)))
            continue;
        if (mark.block >= 0)
            *comment_block = mark.block;
        if (mark.block2 >= 0)
            *comment2_block = mark.block2;
        return true;
    }
    return false;
}

bool kk_program_l::program_line_b(const QStringList& lines) {
    int comment_block = 0, comment2_block = 0;
    for (const QString& read : lines) {
        const QString line = source_line_s(read);
        if (passed_line_b(line, 0) || comment_mark_b(line, 0, &comment_block, &comment2_block) || comment_block != 0 ||
            comment2_block != 0 || line.startsWith(QChar('=')))
            continue;
        const int equals = line.indexOf(QChar('='));
        if (equals < 0)
            continue;
        // The command word after the switch prefixes: each prefix ends in its sign, or
        // in the "|" of an alternative, and the compiler reads the word after it, or at
        // the start of the line, past the blanks and control characters there.
        const QString word = line.left(equals).trimmed().toUpper();
        for (const QString& command : {QStringLiteral("PROGRAM"), QStringLiteral("COPY")}) {
            if (!word.endsWith(command))
                continue;
            const int at = word.size() - command.size();
            int sign = -1;
            for (const QChar c : QStringLiteral("+-|"))
                sign = at > 0 ? qMax(sign, word.lastIndexOf(c, at - 1)) : sign;
            if (next_word_i(word, sign + 1) != at)
                continue;
            if (command == QStringLiteral("PROGRAM") || line.mid(equals + 1).trimmed().startsWith(QChar('@')))
                return true;
        }
    }
    return false;
}
