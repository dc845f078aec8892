/*
 * Turns the NAME=PASSWORD lines given to the set-up command into a checked map, or refuses them
 * with one reason. lines_b cuts the raw bytes into names and values and judges only their form;
 * check_b then takes that same map with the command's choices and applies the rules for content,
 * asking needed_sx which passwords must be there. The two keep no state between them but the map,
 * so lines_b has to run first. Both stop at the first fault, with its text in error.
 */
#include "kk_set_up_lines_l.h"

#include <QRegularExpression>

#include "kk_data_l.h"
#include "kk_read_l.h"
#include "kk_settings_file_l.h"
#include "kk_z_mt_l.h"

namespace {

// Looks at the ends alone: "a b" passes, " ab" and "ab " do not, and an empty text counts as
// having no blank.
bool blank_at_an_end_b(const QString& text) {
    return text.startsWith(QChar(' ')) || text.endsWith(QChar(' '));
}

// What the login form's password field refuses as it is typed; a PERSON line takes no
// blank either.
const QString refused_by_the_form = QLatin1String(kk_data_l::ascii_refused);

}  // namespace

// The order matters beyond prompting: check_b walks this list, so it also decides which missing or
// bad password is reported first.
QStringList kk_set_up_lines_l::needed_sx(const choices_l& choices) {
    QStringList needed = choices.jobs_only ? QStringList{"REAL", "TEST"} : QStringList{"ADMIN", "REAL", "TEST", "LINK"};
    if (!choices.person.isEmpty())
        needed << "PERSON";
    return needed;
}

// On a refusal values may already hold the lines before the faulty one, so use it only after true.
// Names are not compared with a known set here.
bool kk_set_up_lines_l::lines_b(const QByteArray& input, const QString& where, QMap<QString, QString>* values,
                                QString* error) {
    values->clear();
    // Bytes as characters one to one: the names and passwords are ASCII, and what is not
    // is refused by the checks after.
    QString cut;
    kk_read_l::line_ends_l().append_v(&cut, QString::fromLatin1(input.constData(), input.size()), true);
    QStringList lines = cut.split(QChar('\n'));
    // Input that ends with a line end leaves one empty piece after the split. Empty input also
    // splits into one empty piece, so last() has something to look at; it then yields no lines and
    // true.
    if (lines.last().isEmpty())
        lines.removeLast();
    QMap<QString, int> line_of;
    // The UTF-8 byte order mark as three characters, because the bytes were decoded one to one.
    const QString mark = QString::fromLatin1("\xef\xbb\xbf");
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        while (line.startsWith(mark))
            line.remove(0, mark.size());
        const QString at = where + " line " + QString::number(i + 1) + ": ";
        // The shell that runs the command drops a NUL without a word: what it would
        // store is not what was given.
        if (line.contains(QChar(0))) {
            *error = at + "a NUL character, which no password or set-up text holds";
            return false;
        }
        // An empty line is skipped but still counted, so the line numbers in refusals match the
        // input. A line of one blank is not empty and is refused for its missing =.
        if (line.isEmpty())
            continue;
        // The first = separates, so a password may hold more of them: "REAL=a=b" gives the name
        // REAL and the password "a=b".
        const int equals = line.indexOf(QChar('='));
        if (equals < 0) {
            *error = at + "a password line is NAME=PASSWORD";
            return false;
        }
        const QString name = line.left(equals);
        if (line_of.contains(name)) {
            *error = at + "the " + name + "= line is given twice (also in line " + QString::number(line_of.value(name)) +
                     "): give it once";
            return false;
        }
        // Kept counting from 1, so that a second REAL= can point back to the line of the first.
        line_of.insert(name, i + 1);
        values->insert(name, line.mid(equals + 1));
    }
    return true;
}

// The caller's map is replaced only at the very end; after a refusal it still holds the lines as
// read.
bool kk_set_up_lines_l::check_b(const choices_l& choices, QMap<QString, QString>* values, QString* error) {
    static const QRegularExpression person("^[A-Z0-9]{1," + QString::number(kk_z_mt_l::login_person_length) + "}$");
    if (!kk_settings_file_l::value_b(kk_settings_file_l::system, choices.code, error))
        return false;
    if (choices.settings) {
        if (!kk_settings_file_l::file_name_b(choices.settings_name, error))
            return false;
        const struct {
            kk_settings_file_l::field_l field;
            const QString& value;
        } given[] = {
            {kk_settings_file_l::language, choices.language},
            {kk_settings_file_l::server, choices.server},
            {kk_settings_file_l::name, choices.name},
        };
        for (const auto& g : given)
            if (!kk_settings_file_l::value_b(g.field, g.value, error))
                return false;
    }
    if (!choices.person.isEmpty() && !person.match(choices.person).hasMatch()) {
        *error = "the person code is one to " + QString::number(kk_z_mt_l::login_person_length) +
                 " capitals or digits (the login form turns letters into capitals), not '" + choices.person + "'";
        return false;
    }
    if (choices.person.isEmpty() && values->contains("PERSON")) {
        *error = "a PERSON= password line is the password of the person that --person CODE names: name one";
        return false;
    }
    QString setup;
    // A copy, since choices is const and a SETUP= line below also counts as giving the text.
    bool setup_given = choices.setup_given;
    if (values->contains("SETUP")) {
        if (choices.jobs_only) {
            *error = "--jobs-only leaves the settings file as it is: drop the SETUP= line";
            return false;
        }
        if (choices.setup_given) {
            *error = "the set-up text is given twice, by --setup and by a SETUP= line: drop --setup";
            return false;
        }
        setup = values->value("SETUP");
        if (setup.isEmpty()) {
            *error = "the SETUP= line is empty: give the set-up text after the =, or drop the line for the one of the "
                     "settings file";
            return false;
        }
        setup_given = true;
    } else if (choices.setup_given) {
        setup = choices.setup;
    }
    // The stored forms are keyed by the text that the runtime reads back from field 5.
    if (setup_given) {
        // Only --setup can bring an empty text this far, as an empty SETUP= line was refused
        // above.
        if (setup.isEmpty()) {
            *error = "the set-up text given by --setup is empty: give one, or drop --setup for the one of the "
                     "settings file";
            return false;
        }
        if (!kk_settings_file_l::value_b(kk_settings_file_l::setup, setup, error))
            return false;
    }
    // Collects the needed names only, so a line with another name, such as ADMIN= with
    // --jobs-only, is dropped without a refusal.
    QMap<QString, QString> checked;
    for (const QString& name : needed_sx(choices)) {
        // A missing name reads as an empty text, so an absent line and a bare "REAL=" get the same
        // refusal.
        const QString password = values->value(name);
        if (password.isEmpty()) {
            *error = "no " + name + "= password line";
            return false;
        }
        if (!kk_settings_file_l::printable_b(password)) {
            *error = "the " + name + " password holds a character outside printable ASCII";
            return false;
        }
        // The login form takes what its password field takes: the stored form is made of that.
        if (name == "PERSON") {
            if (password.size() > kk_z_mt_l::login_password_length) {
                *error = "the PERSON password is longer than the " + QString::number(kk_z_mt_l::login_password_length) +
                         " characters the login form takes";
                return false;
            }
            // Split into single characters only to list them with blanks between in the message.
            QStringList refused;
            for (const QChar c : refused_by_the_form)
                refused << c;
            for (const QChar c : QStringLiteral(" ") + refused_by_the_form)
                if (password.contains(c)) {
                    *error = "the PERSON password holds a blank or one of " + refused.join(' ') +
                             ": the login form's password field refuses these characters, and a PERSON line takes "
                             "no blank";
                    return false;
                }
        }
        // MariaDB's ODBC driver drops blanks at either end of a password, braces or not:
        // the login would keep them and refuse every window.
        if (choices.kind == QChar('L') && name != "ADMIN" && blank_at_an_end_b(password)) {
            *error = "the " + name +
                     " password begins or ends with a blank, which MariaDB's ODBC driver drops at every login, so "
                     "no window could log in: choose one without (PostgreSQL takes it)";
            return false;
        }
        checked.insert(name, password);
    }
    // Without a given text the map has no SETUP entry, which tells the caller that none was chosen
    // here.
    if (setup_given)
        checked.insert("SETUP", setup);
    *values = checked;
    return true;
}
