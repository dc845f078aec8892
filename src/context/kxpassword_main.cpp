// kxpassword: the stored form of a clear database password, as the settings file
// keeps it, the verifier PostgreSQL keeps of it, or the stored form of a person's login
// password, as the security table keeps it. The clear password and the set-up text that
// keys its stored form come on standard input, never on the command line, where every
// user of the machine could read them. For the set-up command, it also reads a job file
// into the rows of the program table.
#include <QString>
#include <QVector>
#include <libpq-fe.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "kk_job_file_l.h"
#include "kk_password_l.h"

namespace {

const char* const usage =
    "usage: kxpassword ENVIRONMENT < set-up-text-and-password\n"
    "  Reads two lines from standard input, the set-up text of a settings file (field\n"
    "  5), then the clear database password of the environment REAL, TEST or LINK, and\n"
    "  prints the password's stored form for that settings file. The stored form may\n"
    "  begin or end with blanks: they belong to it.\n"
    "usage: kxpassword --verifier < clear-password\n"
    "  Reads one line, a clear password, and prints the SCRAM-SHA-256 verifier that\n"
    "  PostgreSQL keeps of it, for a statement that sets a password without sending\n"
    "  it. The client library makes it on a connection to the server that PGHOST,\n"
    "  PGPORT, PGUSER, PGPASSWORD and PGDATABASE name.\n"
    "usage: kxpassword --person PERSON < set-up-text-and-password\n"
    "  Reads two lines, the set-up text of the system, then the password of the person\n"
    "  PERSON as the login form hands it on, and prints the 16 characters that the\n"
    "  security table keeps of it (SYSTEM_PASSWORD). They may begin or end with\n"
    "  blanks: they belong to it.\n"
    "usage: kxpassword --job-rows FILE LONGEST\n"
    "  Reads the job file FILE as the set-up command loads it and prints the rows it\n"
    "  becomes in the program table, NUMBER TAB TEXT a line: line n is number n x 10,\n"
    "  a comment line (a * in column 1) no row, and carriage returns and the byte\n"
    "  order marks at the start of a line are dropped. LONGEST is the most characters\n"
    "  the table's text column takes: a longer row is refused with its line number.\n"
    "  FILE is a regular file or a link to one; anything else is refused unopened.\n"
    "  Exit code 3, and no row, when the compiler would find no program line in it,\n"
    "  only blank and comment lines; 4, and no row, when no line would start the\n"
    "  program (no PROGRAM= line outside COMMENT_BEGIN ... COMMENT_END blocks).\n"
    "Neither a password nor a set-up text is ever an argument: every user of the machine\n"
    "can read a program's arguments (ps). At a terminal each line is asked for and not\n"
    "echoed.\n";

// The set-up text was an argument of the older forms; such a command line is refused
// with the way to give it now.
const char* const setup_argument =
    "kxpassword: the set-up text is no argument, where every user of the machine could read it (ps): give it on\n"
    "standard input, the line before the password\n";

// Job files that cannot start: the set-up command refuses them.
const int no_program_line = 3;
const int no_program_start = 4;

// Echo off while a password is typed at a terminal. The terminal's own settings come
// back on every road out of the read: its end, an error, or a signal that ends the
// program (the handler puts them back, then lets the signal do what it would have done).
termios saved_terminal{};
volatile sig_atomic_t terminal_hidden = 0;
const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restore_terminal() {
    if (terminal_hidden) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_terminal);
        terminal_hidden = 0;
    }
}

extern "C" void restore_and_end(int signal_number) {
    restore_terminal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

class hidden_typing {
public:
    hidden_typing() {
        if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0)
            return;
        for (int signal_number : ending_signals)
            std::signal(signal_number, restore_and_end);
        termios quiet = saved_terminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        terminal_hidden = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~hidden_typing() {
        restore_terminal();
        for (int signal_number : ending_signals)
            std::signal(signal_number, SIG_DFL);
    }
    hidden_typing(const hidden_typing&) = delete;
    hidden_typing& operator=(const hidden_typing&) = delete;
};

// A line that standard input is to hold: its prompt at a terminal, and what is said
// when it is missing.
struct asked_line {
    const char* prompt;
    const char* missing;
    std::string* line;
};

// The lines one after the other. At a terminal echo stays off from before the first
// prompt to after the last line: nothing typed in between is seen, and nothing typed
// ahead is thrown away.
bool lines_b(std::initializer_list<asked_line> lines) {
    std::optional<hidden_typing> hidden;
    const bool terminal = isatty(STDIN_FILENO);
    if (terminal)
        hidden.emplace();
    for (const asked_line& asked : lines) {
        if (terminal) {
            std::fputs(asked.prompt, stderr);
            std::fflush(stderr);
        }
        if (!std::getline(std::cin, *asked.line)) {
            std::fprintf(stderr, "kxpassword: %s\n", asked.missing);
            return false;
        }
    }
    return true;
}

// The set-up text, then the password.
bool setup_and_password_b(std::string* setup, std::string* password) {
    return lines_b({{"Set-up text: ", "no set-up text on standard input (its first line)", setup},
                    {"Password: ", "no password on standard input (the line after the set-up text)", password}});
}

// The server's own log records every statement it receives; a verifier in the statement
// logs in the same and tells no one the password.
int verifier_i() {
    std::string line;
    if (!lines_b({{"Password: ", "no password on standard input", &line}}))
        return 1;
    if (line.empty()) {
        std::fputs("kxpassword: an empty password has no verifier\n", stderr);
        return 1;
    }
    PGconn* connection = PQconnectdb("");
    if (PQstatus(connection) != CONNECTION_OK) {
        std::fprintf(stderr, "kxpassword: %s", PQerrorMessage(connection));
        PQfinish(connection);
        return 1;
    }
    // The user name only salts the older MD5 form; SCRAM draws a salt of its own.
    char* verifier = PQencryptPasswordConn(connection, line.c_str(), "", "scram-sha-256");
    if (!verifier) {
        std::fprintf(stderr, "kxpassword: %s", PQerrorMessage(connection));
        PQfinish(connection);
        return 1;
    }
    std::printf("%s\n", verifier);
    PQfreemem(verifier);
    PQfinish(connection);
    return 0;
}

// The rows of a job file, one a line; the set-up command stores them as they come.
int job_rows_i(const char* path, const char* longest_text) {
    bool number = false;
    const int longest = QString::fromLatin1(longest_text).toInt(&number);
    if (!number || longest <= 0) {
        std::fprintf(stderr, "kxpassword: the longest row is a count of characters above 0, not '%s'\n", longest_text);
        return 1;
    }
    QVector<kk_job_file_l::row_l> rows;
    QString error;
    switch (kk_job_file_l::read_i(QString::fromLocal8Bit(path), longest, &rows, &error)) {
    case kk_job_file_l::read_failed:
        std::fprintf(stderr, "kxpassword: %s\n", error.toLocal8Bit().constData());
        return 1;
    case kk_job_file_l::read_no_line:
        return no_program_line;
    case kk_job_file_l::read_no_program:
        return no_program_start;
    case kk_job_file_l::read_rows:
        break;
    }
    for (const kk_job_file_l::row_l& row : rows)
        std::fputs((QString::number(row.number) + "\t" + row.text + "\n").toUtf8().constData(), stdout);
    // Rows that did not all come out would load a shorter job.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("kxpassword: the rows could not be written\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc == 2 && !std::strcmp(argv[1], "--verifier"))
        return verifier_i();
    if (argc == 4 && !std::strcmp(argv[1], "--job-rows"))
        return job_rows_i(argv[2], argv[3]);
    if (argc == 3 && !std::strcmp(argv[1], "--person")) {
        std::string setup, line;
        if (!setup_and_password_b(&setup, &line))
            return 1;
        kk_password_l module(nullptr);
        const QString stored = module.pwd_s(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(setup.c_str()),
                                            QString::fromUtf8(line.c_str()));
        std::fputs((stored.toUtf8() + "\n").constData(), stdout);
        return 0;
    }
    // The module's own key texts: no context is needed for a conversion with the set-up
    // text given here.
    kk_password_l module(nullptr);
    const kk_password_l::database_key_l* key = nullptr;
    const QString label = argc >= 2 ? "_PASSWORD_" + QString::fromLocal8Bit(argv[1]) : QString();
    for (const kk_password_l::database_key_l& k : module.database_keys)
        if (k.label == label)
            key = &k;
    const bool setup_argument_given = (key && argc == 3) || (argc == 4 && !std::strcmp(argv[1], "--person"));
    if (setup_argument_given)
        std::fputs(setup_argument, stderr);
    if (!key || argc != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string setup, line;
    if (!setup_and_password_b(&setup, &line))
        return 1;
    const QString stored =
        module.pwddb_s(QString::fromUtf8(line.c_str()), label, "IN", key->text, QString::fromUtf8(setup.c_str()));
    std::fputs((stored.toUtf8() + "\n").constData(), stdout);
    return 0;
}
