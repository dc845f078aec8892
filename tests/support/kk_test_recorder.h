#ifndef KK_TEST_RECORDER_H
#define KK_TEST_RECORDER_H

#include <QString>
#include <QStringList>

// A program to start: a script that writes each argument it gets on a line of its
// own into a named pipe, which the test reads to its end. The read end is open from
// the start, so the script never waits for the test, also when the test itself is
// blocked waiting for the script; the read waits for the script's output, not for a time.
// Needs nothing but Qt Core, so that tests of the launcher's reduced library use it too.
class kk_test_recorder {
public:
    // The script and the pipe are made in the folder.
    explicit kk_test_recorder(const QString& folder);
    ~kk_test_recorder();
    kk_test_recorder(const kk_test_recorder&) = delete;
    kk_test_recorder& operator=(const kk_test_recorder&) = delete;

    // The argument lines, or "<no output>" when nothing came within a generous bound
    // that only keeps a broken start from hanging the test.
    QStringList arguments() const;
    // Whether the script ever ran, asked without waiting: sure only once the program
    // has ended (a started program that has not reached the pipe yet reads as not run).
    bool ran() const;

    QString script;
    QString pipe;
    bool created = false;

private:
    int fd_ = -1;
};

#endif
