#ifndef KK_PROGRAM_TEXT_H
#define KK_PROGRAM_TEXT_H

#include <QByteArray>
#include <QString>

class kk_z_l;

// Compiles one program text with no database and no window: a fresh window context on
// the product kind P, a recording stand-in for every connection, and a program stack of
// one or two levels whose top compiles the text. The fuzz target and the replay of its
// corpus both come here, so an input that failed there fails the same way in the test.
//
// The text's lines (split at LF, a CR before it dropped, UTF-8) are the first program
// file's, as the loader stores them. A first byte below 8 is no text but a choice: bits
// 0-1 the run mode (F, J, M, F), bit 2 a second level on the stack.
struct kk_program_text {
    bool ok = false;
    int status = 0;
    QString error;
    QString location;

    static kk_program_text compile(kk_z_l* z, const QByteArray& bytes);
};

#endif
