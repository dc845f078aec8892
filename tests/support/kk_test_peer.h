#ifndef KK_TEST_PEER_H
#define KK_TEST_PEER_H

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

#include "kk_test_db.h"

// A program of Debian's that the code under test talks to as a user's peer would (a web
// server, socat), started by the test on 127.0.0.1 and ended with the object.
//
// Rule, as for the database servers (kk_test_db.h): in CI (CI=true) a test whose peer is
// not installed fails; outside CI it skips and names the package. A peer that is
// installed but does not start fails the test everywhere. Every such test begins with
// KK_REQUIRE_PEER(peer).
class kk_test_peer {
public:
    // Starts the program with the arguments that arguments_of gives for a free port of
    // loopback, and waits until its output matches ready. A program that chooses its own
    // port is given 0 and names it in the first group of ready. A port that another
    // program took in the meantime is tried again with another.
    kk_test_peer(const QString& program, const QString& package, std::function<QStringList(int port)> arguments_of,
                 const QRegularExpression& ready);
    // Ends the program and waits for it; a program writes out what it keeps (a log) then.
    void stop_v();
    ~kk_test_peer() { stop_v(); }
    kk_test_peer(const kk_test_peer&) = delete;
    kk_test_peer& operator=(const kk_test_peer&) = delete;

    bool started() const { return why.isEmpty(); }
    // The program's path in PATH, /usr/sbin or /usr/bin; empty where it is not installed.
    static QString path_s(const QString& program);

    int port = 0;
    bool missing = false;  // the program is not installed
    QString why;           // empty once started: otherwise why not
    QProcess process;

private:
    bool start_b(const QString& path, const QStringList& arguments, const QRegularExpression& ready);
};

// A program of the machine that a test runs to its end as a peer (python3, xmllint),
// found as kk_test_peer finds its program, with the input on its standard input.
class kk_peer_program {
public:
    explicit kk_peer_program(const QString& program);

    bool started() const { return why.isEmpty(); }

    struct result {
        bool ended = false;  // it ended by itself, within the time limit
        int exit_code = -1;
        QByteArray out;
        QByteArray err;
    };
    // Waits for the program to end; one that has not ended after a minute is killed,
    // so that a peer that hangs fails the test rather than hanging it.
    result run(const QStringList& arguments, const QByteArray& input = QByteArray()) const;

    bool missing = false;  // the program is not installed
    QString why;           // empty: found

private:
    QString path;
};

// A peer that is not installed skips the test outside CI and fails it in CI; one that is
// installed but did not start fails it everywhere.
#define KK_REQUIRE_PEER(peer) KK_REQUIRE_PART((peer).why, (peer).missing)

#endif
