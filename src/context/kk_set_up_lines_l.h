#ifndef KK_SET_UP_LINES_L_H
#define KK_SET_UP_LINES_L_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// What the set-up command is given besides its files: the system code and person code of
// its command line and the lines NAME=PASSWORD of its standard input or password file
// (ADMIN, REAL, TEST, LINK, PERSON and SETUP, the set-up text), checked against what the
// runtime and the servers take, before anything is touched. The lines end where the
// runtime's line reader ends a line.
class kk_set_up_lines_l {
public:
    // The command's choices that decide which lines it needs and which it refuses.
    struct choices_l {
        QChar kind;              // P (PostgreSQL) or L (MariaDB)
        QString code;            // the system code
        QString person;          // --person CODE, or empty
        bool jobs_only = false;  // --jobs-only
        bool setup_given = false;
        QString setup;  // --setup TEXT, when given
    };
    // The most characters a set-up text has: a key, not a document; a longer one is a
    // file given by mistake.
    static const int longest_setup = 1024;
    // The most bytes of lines read: a few short lines are all the command takes.
    static const int longest_input = 1024 * 1024;

    // The names of the password lines the choices need, in the order they are asked for.
    static QStringList needed_sx(const choices_l& choices);
    // The lines of the input (the bytes of standard input or of the password file) into
    // values, NAME to PASSWORD; where names the input in a refusal. False with the reason
    // for a line without =, a NUL character, a name given twice.
    static bool lines_b(const QByteArray& input, const QString& where, QMap<QString, QString>* values,
                        QString* error);
    // The choices and the lines checked by every rule; values then holds the needed
    // passwords and SETUP, the set-up text, when one is given (by a line or by --setup).
    static bool check_b(const choices_l& choices, QMap<QString, QString>* values, QString* error);
    // Field 5 of the settings file at path as the runtime takes it (trimmed), or empty;
    // false with the reason when the file is there but no text the runtime reads.
    static bool settings_setup_b(const QString& path, QString* setup, QString* error);
};

#endif
