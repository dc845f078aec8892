#ifndef KK_SET_UP_LINES_L_H
#define KK_SET_UP_LINES_L_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// What the set-up command is given besides its files: the system code, person code and
// the settings file's values of its command line and the lines NAME=PASSWORD of its
// standard input or password file (ADMIN, REAL, TEST, LINK, PERSON and SETUP, the set-up
// text), checked against what the runtime and the servers take, before anything is
// touched; the values of the settings file by its own rules (kk_settings_file_l). The
// lines end where the runtime's line reader ends a line.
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
        // What goes into the settings file besides the set-up text, when the command
        // writes one (not with --jobs-only).
        bool settings = false;
        QString settings_name, language, server, name;
    };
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
};

#endif
