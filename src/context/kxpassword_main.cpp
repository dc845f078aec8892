// kxpassword: the stored form of a clear database password, as the settings file
// keeps it, the verifier PostgreSQL keeps of it, or the stored form of a person's login
// password, as the security table keeps it. The clear password comes on standard
// input, never on the command line, where every user of the machine could read it. For
// the set-up command, it also reads a job file into the rows of the program table.
#include <QString>
#include <QVector>
#include <libpq-fe.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "kk_job_file_l.h"
#include "kk_password_l.h"

namespace {

const char* const usage =
    "usage: kxpassword ENVIRONMENT SETUP_TEXT < clear-password\n"
    "  Reads one line, the clear database password of the environment REAL, TEST or\n"
    "  LINK, from standard input and prints its stored form for the settings file\n"
    "  whose set-up text (field 5) is SETUP_TEXT. The stored form may begin or end\n"
    "  with blanks: they belong to it.\n"
    "usage: kxpassword --verifier < clear-password\n"
    "  Reads one line, a clear password, and prints the SCRAM-SHA-256 verifier that\n"
    "  PostgreSQL keeps of it, for a statement that sets a password without sending\n"
    "  it. The client library makes it on a connection to the server that PGHOST,\n"
    "  PGPORT, PGUSER, PGPASSWORD and PGDATABASE name.\n"
    "usage: kxpassword --person PERSON SETUP_TEXT < password\n"
    "  Reads one line, the password of the person PERSON as the login form hands it\n"
    "  on, and prints the 16 characters that the security table keeps of it\n"
    "  (SYSTEM_PASSWORD) for the system whose set-up text is SETUP_TEXT. They may\n"
    "  begin or end with blanks: they belong to it.\n"
    "usage: kxpassword --job-rows FILE LONGEST\n"
    "  Reads the job file FILE as the set-up command loads it and prints the rows it\n"
    "  becomes in the program table, NUMBER TAB TEXT a line: line n is number n x 10,\n"
    "  a comment line (a * in column 1) no row, and carriage returns and the byte\n"
    "  order marks at the start of a line are dropped. LONGEST is the most characters\n"
    "  the table's text column takes: a longer row is refused with its line number.\n"
    "  FILE is a regular file or a link to one; anything else is refused unopened.\n"
    "  Exit code 3, and no row, when the compiler would find no program line in it,\n"
    "  only blank and comment lines; 4, and no row, when no line would start the\n"
    "  program (no PROGRAM= line outside COMMENT_BEGIN ... COMMENT_END blocks).\n";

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

bool line_b(std::string* line) {
    bool read = false;
    if (isatty(STDIN_FILENO)) {
        // Echo goes off before the prompt shows: nothing typed after it is seen.
        hidden_typing hidden;
        std::fputs("Password: ", stderr);
        std::fflush(stderr);
        read = static_cast<bool>(std::getline(std::cin, *line));
    } else {
        read = static_cast<bool>(std::getline(std::cin, *line));
    }
    if (read)
        return true;
    std::fputs("kxpassword: no password on standard input\n", stderr);
    return false;
}

// The server's own log records every statement it receives; a verifier in the statement
// logs in the same and tells no one the password.
int verifier_i() {
    std::string line;
    if (!line_b(&line))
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
    if (argc == 4 && !std::strcmp(argv[1], "--person")) {
        std::string line;
        if (!line_b(&line))
            return 1;
        kk_password_l module(nullptr);
        const QString stored = module.pwd_s(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                            QString::fromUtf8(line.c_str()));
        std::fputs((stored.toUtf8() + "\n").constData(), stdout);
        return 0;
    }
    // The module's own key texts: no context is needed for a conversion with the set-up
    // text given here.
    kk_password_l module(nullptr);
    const QString label = argc == 3 ? "_PASSWORD_" + QString::fromLocal8Bit(argv[1]) : QString();
    const kk_password_l::database_key_l* key = nullptr;
    for (const kk_password_l::database_key_l& k : module.database_keys)
        if (k.label == label)
            key = &k;
    if (!key) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string line;
    if (!line_b(&line))
        return 1;
    const QString stored =
        module.pwddb_s(QString::fromUtf8(line.c_str()), label, "IN", key->text, QString::fromLocal8Bit(argv[2]));
    std::fputs((stored.toUtf8() + "\n").constData(), stdout);
    return 0;
}
