#ifndef KK_PEER_PROGRAM_H
#define KK_PEER_PROGRAM_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "kk_test_db.h"

// A program of the machine that a test talks to as a peer (python3, xmllint), found on
// PATH and run as a process of its own with the input on its standard input.
class kk_peer_program {
public:
    explicit kk_peer_program(QString name);

    // Empty when the program is on PATH; otherwise what is missing and what installs it.
    QString unavailable_s() const;

    struct result {
        bool ended = false;  // it ended by itself, within the time limit
        int exit_code = -1;
        QByteArray out;
        QByteArray err;
    };
    // Waits for the program to end; one that has not ended after a minute is killed,
    // so that a peer that hangs fails the test rather than hanging it.
    result run(const QStringList& arguments, const QByteArray& input = QByteArray()) const;

private:
    QString name_s;
    QString path_s;
};

// Skips (outside CI) or fails (in CI) the running test when the peer program is not
// installed. Use at the top of a TEST body; it returns from it.
#define KK_REQUIRE_PEER(peer)                           \
    do {                                                \
        const QString kk_why_ = (peer).unavailable_s(); \
        if (!kk_why_.isEmpty()) {                       \
            if (kk_test_db::in_ci())                    \
                FAIL() << kk_why_.toStdString();        \
            else                                        \
                GTEST_SKIP() << kk_why_.toStdString();  \
        }                                               \
    } while (0)

#endif
