// kxpassword: the stored form of a clear database password, as the settings file
// keeps it, the verifier PostgreSQL keeps of it, the hash MariaDB keeps of it, or the
// stored form of a person's login password, as the security table keeps it. The clear
// password and the set-up text that keys its stored form come on standard input, never
// on the command line, where every user of the machine could read them. For the set-up
// command, it also reads and checks what the command is given (its password lines and
// the settings file's values, a job file, the menu rows, the set-up text of a settings
// file) and writes the settings file's line, by the runtime's own rules; and it prints
// what the runtime names and writes: the system's database, schemas and logins, and the
// statements of its menu rows, jobs and first person.
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVector>
#include <libpq-fe.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "kk_db_l.h"
#include "kk_job_file_l.h"
#include "kk_keyboard_l.h"
#include "kk_menu_path_l.h"
#include "kk_menu_rows_l.h"
#include "kk_native_password_l.h"
#include "kk_password_l.h"
#include "kk_set_up_lines_l.h"
#include "kk_settings_file_l.h"
#include "kk_z_mt_l.h"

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
    "usage: kxpassword --native-hash < clear-password\n"
    "  Reads one line, a clear password, and prints the form MariaDB keeps of it under\n"
    "  its native method (* and the capital hex of the SHA-1 of its SHA-1), for a\n"
    "  statement that sets a password without sending it; an empty line for the empty\n"
    "  password, which is kept as no password.\n"
    "usage: kxpassword --job-rows FILE\n"
    "  Reads the job file FILE as the set-up command loads it and prints the rows it\n"
    "  becomes in the program table, NUMBER TAB TEXT a line: line n is number n x 10,\n"
    "  a comment line (a * in column 1) no row. FILE is named by its job code\n"
    "  (SHOP010101.TXT: four capitals, three levels 00 to 40, the last not 00). Its\n"
    "  lines end where the runtime's line reader ends them: at an LF together with the\n"
    "  CRs right before and after it (LF, CR LF, CR CR LF, LF CR), or at a CR that\n"
    "  touches no LF; no row keeps a CR of a line end, and the byte order marks at the\n"
    "  start of a line are dropped. A row longer than the table's text column takes\n"
    "  (4000 characters) is refused with its line number. FILE is a regular file or a\n"
    "  link to one; anything else is refused unopened, and so is a file that is no\n"
    "  UTF-8 text or holds a NUL, one with only blank and comment lines, and one with\n"
    "  no line that would start the program (no PROGRAM= line outside COMMENT_BEGIN\n"
    "  ... COMMENT_END blocks): exit code 1, and no row.\n"
    "usage: kxpassword --menu-rows FILE\n"
    "  Reads the menu rows file FILE as the set-up command loads it (its lines end as\n"
    "  a job file's do) and prints each row as ten lines: its line number, language,\n"
    "  the menu path's four parts (menu code and three levels), text, security,\n"
    "  permission and program kind, those left out or empty given as a blank, ZZZZ\n"
    "  and INPUT. A line that breaks a rule is refused with its line number and the\n"
    "  field: a seventh field, a language and menu path given twice (both lines), a\n"
    "  security other than X, A, P or a blank, a program kind other than OUTPUT,\n"
    "  INPUT or NOT, a text or permission longer than the menu table takes (100\n"
    "  and 4 characters).\n"
    "usage: kxpassword --names KIND CODE\n"
    "  Prints the names the runtime gives the system CODE on a server of the kind KIND\n"
    "  (P or L), as the server keeps them, a line NAME=VALUE each: DATABASE, the\n"
    "  database of the system (P only); LOGIN_E_C, the login of environment E (R, T or\n"
    "  L: REAL, TEST or LINK) and class C (D, I, O or L: DBO, INP, OUT or LNK); SIDE_E_S,\n"
    "  the schema (P) or database (L) of the master (S = M) or work (S = W) side of\n"
    "  REAL or TEST (E = R or T).\n"
    "usage: kxpassword --statements KIND CODE ENVIRONMENT [--menu-rows FILE] [JOB_FILE...]\n"
    "  Reads the menu rows file and the job files as --menu-rows and --job-rows do, with\n"
    "  their refusals, and prints the statements that load them into the system tables\n"
    "  of ENVIRONMENT (REAL or TEST) as its DBO login, one a line, their texts quoted as\n"
    "  the runtime quotes them: first the statement that sets the session's string\n"
    "  mode those literals are written for, then for each menu row a DELETE of its\n"
    "  language and menu path and its INSERT, for each job a DELETE of its rows and an\n"
    "  INSERT a row.\n"
    "usage: kxpassword --person-statements KIND CODE PERSON < set-up-text-and-password\n"
    "  Reads two lines, the set-up text of the system, then the password of the person\n"
    "  PERSON as it is typed on the login form, and prints the statements that make the\n"
    "  person (security mark ADMIN, permission ZZZZ, its name the code) in REAL's\n"
    "  security table, one a line, first the string mode's: the password as the form's\n"
    "  password field keeps it (letters in capitals), its stored form. A password that\n"
    "  the field would refuse (more than 16 characters, one of ] ` ~ { }, a\n"
    "  character that is no ASCII) is refused.\n"
    "usage: kxpassword --set-up-lines [--password-file FILE] [--person PERSON]\n"
    "                  [--jobs-only] [--settings NAME --language XX --server HOST\n"
    "                  --name TEXT] KIND CODE < lines\n"
    "  Reads the set-up command's lines NAME=PASSWORD from standard input or FILE and\n"
    "  checks them, with the system code CODE, the person code, the set-up text that\n"
    "  $KK_SETUP_OPTION gives (--setup) and, with --settings, the settings file's name\n"
    "  and the values that go into it, by the rules of the runtime and of the server\n"
    "  kind KIND (P or L); prints the lines the command needs, and SETUP= when a set-up\n"
    "  text is given. At a terminal each line is asked for, without echo.\n"
    "usage: kxpassword --settings-line KIND SERVER CODE LANGUAGE NAME < lines\n"
    "  Reads four lines, the set-up text, then the clear database passwords of REAL,\n"
    "  TEST and LINK, and prints the settings file's line that the runtime reads back\n"
    "  as given: eleven fields separated by TAB, the language, server, system code,\n"
    "  the product text of the server kind KIND (P15 for P, MRDB10 for L), the set-up\n"
    "  text, no instance, the name and the stored passwords. A value that the runtime\n"
    "  would read otherwise (a TAB, CR, LF or NUL in it, a blank at an end of a field\n"
    "  that it trims) is refused, and nothing is printed.\n"
    "usage: kxpassword --settings-setup FILE\n"
    "  Prints the set-up text of the settings file FILE (field 5) as the runtime reads\n"
    "  it, or an empty line when there is no such file; a file whose first line the\n"
    "  runtime would refuse is refused, and so is one whose set-up text the runtime\n"
    "  reads as one that no settings line holds (empty, or with a NUL).\n"
    "Neither a password nor a set-up text is ever an argument: every user of the machine\n"
    "can read a program's arguments (ps). At a terminal each line is asked for and not\n"
    "echoed.\n";

// The set-up text was an argument of the older forms; such a command line is refused
// with the way to give it now.
const char* const setup_argument =
    "kxpassword: the set-up text is no argument, where every user of the machine could read it (ps): give it on\n"
    "standard input, the line before the password\n";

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

// The password module's key of an environment's stored database password, or none.
const kk_password_l::database_key_l* database_key(const QString& environment) {
    static const kk_password_l module(nullptr);
    for (const kk_password_l::database_key_l& k : module.database_keys)
        if (k.label == "_PASSWORD_" + environment)
            return &k;
    return nullptr;
}

// The stored form of an environment's clear database password, keyed by the set-up text:
// the module's own key texts need no context.
QString stored_form_s(const QString& environment, const QString& clear, const QString& setup) {
    const kk_password_l::database_key_l* key = database_key(environment);
    kk_password_l module(nullptr);
    return module.pwddb_s(clear, key->label, "IN", key->text, setup);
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

// A clear password's hash as MariaDB keeps it.
int native_hash_i() {
    std::string line;
    if (!lines_b({{"Password: ", "no password on standard input", &line}}))
        return 1;
    std::fputs((kk_native_password_l::hash_s(QString::fromUtf8(line.c_str())).toLatin1() + "\n").constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The rows of a job file, one a line; the set-up command stores them as they come.
int job_rows_i(const char* path) {
    QVector<kk_job_file_l::row_l> rows;
    QString error;
    if (kk_job_file_l::read_i(QString::fromLocal8Bit(path), kk_job_file_l::longest_row, &rows, &error) !=
        kk_job_file_l::read_rows) {
        std::fprintf(stderr, "kxpassword: %s\n", error.toLocal8Bit().constData());
        return 1;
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

// Every byte of the input, or false with the reason: a closed standard input, a file
// that cannot be read, more than the command ever takes.
bool input_b(int fd, const QString& where, QByteArray* input) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EBADF && fd == STDIN_FILENO)
                std::fputs("kxpassword: standard input is closed: give the lines NAME=PASSWORD on it, or in the file "
                           "that --password-file FILE names\n",
                           stderr);
            else
                std::fprintf(stderr, "kxpassword: %s could not be read: %s\n", where.toLocal8Bit().constData(),
                             std::strerror(errno));
            return false;
        }
        input->append(buffer, static_cast<int>(n));
        if (input->size() > kk_set_up_lines_l::longest_input) {
            std::fprintf(stderr, "kxpassword: %s holds more than the %d bytes of lines NAME=PASSWORD it may hold\n",
                         where.toLocal8Bit().constData(), kk_set_up_lines_l::longest_input);
            return false;
        }
    }
}

// At a terminal: each line asked for on the terminal, typed without echo, as the lines
// NAME=PASSWORD would give it. An empty answer gives no line.
bool asked_lines_b(const kk_set_up_lines_l::choices_l& choices, QByteArray* input) {
    QStringList names = kk_set_up_lines_l::needed_sx(choices);
    if (!choices.jobs_only && !choices.setup_given)
        names << "SETUP";
    const int terminal = open("/dev/tty", O_WRONLY | O_CLOEXEC);
    std::FILE* prompts = terminal >= 0 ? fdopen(terminal, "w") : nullptr;
    if (!prompts)
        prompts = stderr;
    std::optional<hidden_typing> hidden;
    hidden.emplace();
    for (const QString& name : names) {
        QString prompt = name + " password: ";
        if (name == "ADMIN")
            prompt = "ADMIN password (of the server's administrator login): ";
        else if (name == "PERSON")
            prompt = "PERSON password (of the person " + choices.person + "): ";
        else if (name == "SETUP")
            prompt = "SETUP, the set-up text (empty: the settings file's, or a random one): ";
        std::fputs(prompt.toLocal8Bit().constData(), prompts);
        std::fflush(prompts);
        std::string line;
        if (!std::getline(std::cin, line)) {
            hidden.reset();
            std::fprintf(stderr, "kxpassword: no %s line: standard input ended\n", name.toLocal8Bit().constData());
            if (prompts != stderr)
                std::fclose(prompts);
            return false;
        }
        if (!line.empty())
            input->append(name.toLatin1() + "=" + QByteArray(line.c_str(), static_cast<int>(line.size())) + "\n");
    }
    hidden.reset();
    if (prompts != stderr)
        std::fclose(prompts);
    return true;
}

// The set-up command's lines, checked; the ones it needs printed.
int set_up_lines_i(int argc, char** argv) {
    kk_set_up_lines_l::choices_l choices;
    QString file;
    QStringList plain;
    // The options that take a value, and where each goes.
    const struct {
        const char* option;
        QString* value;
    } valued[] = {
        {"--password-file", &file},           {"--person", &choices.person},
        {"--settings", &choices.settings_name}, {"--language", &choices.language},
        {"--server", &choices.server},        {"--name", &choices.name},
    };
    for (int i = 2; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        bool taken = false;
        for (const auto& v : valued) {
            if (a == v.option && i + 1 < argc) {
                *v.value = QString::fromLocal8Bit(argv[++i]);
                choices.settings = choices.settings || a == "--settings";
                taken = true;
                break;
            }
        }
        if (taken)
            continue;
        if (a == "--jobs-only")
            choices.jobs_only = true;
        else
            plain << a;
    }
    if (plain.size() != 2 || (plain[0] != "P" && plain[0] != "L")) {
        std::fputs(usage, stderr);
        return 2;
    }
    choices.kind = plain[0].at(0);
    choices.code = plain[1];
    choices.setup_given = qEnvironmentVariableIsSet("KK_SETUP_OPTION");
    choices.setup = qEnvironmentVariable("KK_SETUP_OPTION");
    QByteArray input;
    QString where = "standard input";
    if (!file.isEmpty()) {
        where = file;
        const int fd = open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::fprintf(stderr, "kxpassword: the password file %s could not be opened: %s\n",
                         file.toLocal8Bit().constData(), std::strerror(errno));
            return 1;
        }
        const bool read_whole = input_b(fd, where, &input);
        close(fd);
        if (!read_whole)
            return 1;
    } else if (isatty(STDIN_FILENO)) {
        if (!asked_lines_b(choices, &input))
            return 1;
        where = "the terminal";
    } else if (!input_b(STDIN_FILENO, where, &input)) {
        return 1;
    }
    QMap<QString, QString> values;
    QString error;
    if (!kk_set_up_lines_l::lines_b(input, where, &values, &error) || !kk_set_up_lines_l::check_b(choices, &values, &error)) {
        std::fprintf(stderr, "kxpassword: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    QByteArray out;
    for (auto v = values.cbegin(); v != values.cend(); ++v)
        out += v.key().toLatin1() + "=" + v.value().toLatin1() + "\n";
    if (std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout) != static_cast<size_t>(out.size()) ||
        std::fflush(stdout) != 0) {
        std::fputs("kxpassword: the lines could not be written\n", stderr);
        return 1;
    }
    return 0;
}

// The menu rows of a file, ten lines a row: no field holds a line end or a TAB.
int menu_rows_i(const char* path) {
    QVector<kk_menu_rows_l::row_l> rows;
    QString error;
    if (!kk_menu_rows_l::read_b(QString::fromLocal8Bit(path), &rows, &error)) {
        std::fprintf(stderr, "kxpassword: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    QString out;
    for (const kk_menu_rows_l::row_l& row : rows)
        out += QString::number(row.line) + "\n" + row.language + "\n" + kk_menu_path_l::parts_sx(row.path).join('\n') +
               "\n" + row.text + "\n" + row.security + "\n" + row.permission + "\n" + row.kind + "\n";
    std::fputs(out.toUtf8().constData(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("kxpassword: the rows could not be written\n", stderr);
        return 1;
    }
    return 0;
}

// Field 5 of an existing settings file, read as the runtime reads the file; empty where
// there is none. A file the runtime would not read keys nothing, and neither does a set-up
// text that the runtime reads as empty or that no settings line holds again (a NUL in it,
// where the printed line would end): a new one would not fit the stored passwords made
// with it.
int settings_setup_i(const char* argument) {
    const QString path = QString::fromLocal8Bit(argument);
    QString setup;
    if (QFileInfo::exists(path)) {
        // The runtime's reader waits for a writer on a pipe: only a regular file is read.
        if (!QFileInfo(path).isFile()) {
            std::fprintf(stderr, "kxpassword: %s is no regular file, and so no settings file\n", argument);
            return 1;
        }
        QStringList fields;
        QString error;
        switch (kk_settings_file_l::read_i(nullptr, path, &fields, &error)) {
        case kk_settings_file_l::read_fields: {
            setup = fields.at(kk_settings_file_l::setup);
            QString why;
            if (!kk_settings_file_l::value_b(kk_settings_file_l::setup, setup, &why)) {
                std::fprintf(stderr, "kxpassword: %s: %s (field 5, as the runtime reads it)\n", argument,
                             why.toLocal8Bit().constData());
                return 1;
            }
            break;
        }
        case kk_settings_file_l::read_empty:
            std::fprintf(stderr, "kxpassword: %s is empty, and the runtime reads no settings from it\n", argument);
            return 1;
        case kk_settings_file_l::read_malformed:
            std::fprintf(stderr,
                         "kxpassword: %s: its first line has %d fields separated by TAB, and the runtime reads a "
                         "settings line of %d\n",
                         argument, int(fields.size()), int(kk_settings_file_l::field_count));
            return 1;
        case kk_settings_file_l::read_failed:
            std::fprintf(stderr, "kxpassword: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
    }
    std::fputs((setup.toUtf8() + "\n").constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The settings file's line of the values given and the stored forms of the passwords on
// standard input, as the runtime reads it back.
int settings_line_i(char** argv) {
    const QString kind = QString::fromLocal8Bit(argv[2]);
    const QString product = kind.size() == 1 ? kk_settings_file_l::product_s(kind.at(0)) : QString();
    if (product.isEmpty()) {
        std::fprintf(stderr, "kxpassword: the kind is P (PostgreSQL) or L (MariaDB), not '%s'\n", argv[2]);
        return 2;
    }
    std::string setup, real, test, link;
    if (!lines_b({{"Set-up text: ", "no set-up text on standard input (its first line)", &setup},
                  {"REAL password: ", "no REAL password on standard input (its second line)", &real},
                  {"TEST password: ", "no TEST password on standard input (its third line)", &test},
                  {"LINK password: ", "no LINK password on standard input (its fourth line)", &link}}))
        return 1;
    const QString key = QString::fromUtf8(setup.c_str());
    QStringList fields;
    for (int f = 0; f < kk_settings_file_l::field_count; ++f)
        fields << QString();
    fields[kk_settings_file_l::language] = QString::fromLocal8Bit(argv[5]);
    fields[kk_settings_file_l::server] = QString::fromLocal8Bit(argv[3]);
    fields[kk_settings_file_l::system] = QString::fromLocal8Bit(argv[4]);
    fields[kk_settings_file_l::product] = product;
    fields[kk_settings_file_l::setup] = key;
    fields[kk_settings_file_l::name] = QString::fromLocal8Bit(argv[6]);
    const struct {
        kk_settings_file_l::field_l field;
        const char* environment;
        const std::string* clear;
    } passwords[] = {
        {kk_settings_file_l::password_real, "REAL", &real},
        {kk_settings_file_l::password_test, "TEST", &test},
        {kk_settings_file_l::password_link, "LINK", &link},
    };
    for (const auto& p : passwords)
        fields[p.field] = stored_form_s(p.environment, QString::fromUtf8(p.clear->c_str()), key);
    QString line, error;
    if (!kk_settings_file_l::line_b(fields, &line, &error)) {
        std::fprintf(stderr, "kxpassword: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::fputs((line.toUtf8() + "\n").constData(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("kxpassword: the settings line could not be written\n", stderr);
        return 1;
    }
    return 0;
}

// The runtime's dialect of a server kind for a system code: its names and its
// literals, as its statements write them.
class system_dialect {
public:
    system_dialect(QChar kind, QString code)
        : kind(kind), code(code), product(kk_settings_file_l::product_s(kind)), db(nullptr) {
        db.set_b(kind, code, product);
    }
    system_dialect(const system_dialect&) = delete;
    system_dialect& operator=(const system_dialect&) = delete;

    QString literal_s(const QString& text) const { return "'" + kk_db_l::string_s(text, kind, product) + "'"; }
    QString mode_s() const { return kk_db_l::literal_mode_s(kind, product); }
    // A system table of the environment, named from _K_ on.
    QString table_s(const QString& environment, const QString& name) {
        return db.system_tables_s(environment, kind) + name;
    }
    // The schema or database of a side, as the server keeps it: PostgreSQL folds the
    // unquoted names of the runtime's statements to lower case.
    QString side_s(const QString& environment, bool master) {
        const QString qualifier = db.db_s(master ? "_MM" : "_WW", environment, "DBO", "ZZZZ", "ZZ", kind);
        const QString side = qualifier.left(qualifier.indexOf('.'));
        return kind == QChar('P') ? side.toLower() : side;
    }
    QString login_s(const QString& environment, const QString& user_class) const {
        return db.login_s(kind, code, environment, user_class, "ZZZZ");
    }

    const QChar kind;
    const QString code;

private:
    const QString product;
    kk_db_l db;
};

// KIND and CODE of a command line, checked by the rules the set-up command's are;
// false with the words said.
bool kind_and_code_b(const char* kind_argument, const char* code_argument, QChar* kind, QString* code) {
    const QString k = QString::fromLocal8Bit(kind_argument);
    if (k != "P" && k != "L") {
        std::fprintf(stderr, "kxpassword: the kind is P (PostgreSQL) or L (MariaDB), not '%s'\n", kind_argument);
        return false;
    }
    *kind = k.at(0);
    *code = QString::fromLocal8Bit(code_argument);
    QString error;
    if (!kk_settings_file_l::value_b(kk_settings_file_l::system, *code, &error)) {
        std::fprintf(stderr, "kxpassword: %s\n", error.toLocal8Bit().constData());
        return false;
    }
    return true;
}

// A text printed whole, or 1 with the words: lines that did not all come out would load
// less than was read.
int printed_i(const QString& out, const char* what) {
    std::fputs(out.toUtf8().constData(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kxpassword: the %s could not be written\n", what);
        return 1;
    }
    return 0;
}

int names_i(char** argv) {
    QChar kind;
    QString code;
    if (!kind_and_code_b(argv[2], argv[3], &kind, &code))
        return 2;
    system_dialect dialect(kind, code);
    QString out;
    if (kind == QChar('P'))
        out += "DATABASE=" + kk_db_l::system_database_s(code) + "\n";
    for (const char* environment : {"REAL", "TEST", "LINK"})
        for (const char* user_class : {"DBO", "INP", "OUT", "LNK"})
            out += QString("LOGIN_") + environment[0] + "_" + user_class[0] + "=" +
                   dialect.login_s(environment, user_class) + "\n";
    for (const char* environment : {"REAL", "TEST"})
        for (const bool master : {true, false})
            out += QString("SIDE_") + environment[0] + (master ? "_M=" : "_W=") + dialect.side_s(environment, master) +
                   "\n";
    return printed_i(out, "names");
}

// The menu rows and jobs of a jobs folder as statements of one environment's side.
int statements_i(int argc, char** argv) {
    QChar kind;
    QString code;
    if (argc < 5 || !kind_and_code_b(argv[2], argv[3], &kind, &code))
        return 2;
    const QString environment = QString::fromLocal8Bit(argv[4]);
    if (environment != "REAL" && environment != "TEST") {
        std::fprintf(stderr, "kxpassword: the menu rows and jobs go into REAL or TEST, not '%s'\n", argv[4]);
        return 2;
    }
    system_dialect dialect(kind, code);
    const bool menu_rows = argc >= 7 && !std::strcmp(argv[5], "--menu-rows");
    // The job files are read first, and then the menu rows, as the set-up command reads
    // the folder; the menu rows come first in the statements.
    QString jobs;
    const QString program_table = dialect.table_s(environment, "_K_PROGRAM_TABLE");
    for (int a = menu_rows ? 7 : 5; a < argc; ++a) {
        const QString path = QString::fromLocal8Bit(argv[a]);
        QVector<kk_job_file_l::row_l> rows;
        QString error;
        if (kk_job_file_l::read_i(path, kk_job_file_l::longest_row, &rows, &error) != kk_job_file_l::read_rows) {
            std::fprintf(stderr, "kxpassword: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
        // The file is named by its job code.
        const QString job = dialect.literal_s(QFileInfo(path).fileName().chopped(4));
        jobs += "DELETE FROM " + program_table + " WHERE SYSTEM_JOB=" + job + ";\n";
        for (const kk_job_file_l::row_l& row : rows)
            jobs += "INSERT INTO " + program_table + " (SYSTEM_JOB, SYSTEM_SEQ, SYSTEM_PROGRAM) VALUES (" + job + ", " +
                    QString::number(row.number) + ", " + dialect.literal_s(row.text) + ");\n";
    }
    QString menus;
    if (menu_rows) {
        QVector<kk_menu_rows_l::row_l> rows;
        QString error;
        if (!kk_menu_rows_l::read_b(QString::fromLocal8Bit(argv[6]), &rows, &error)) {
            std::fprintf(stderr, "kxpassword: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
        const QString table = dialect.table_s(environment, "_K_MENU_TABLE");
        static const char* const levels[] = {"SYSTEM_MENU0", "SYSTEM_MENU1", "SYSTEM_MENU2", "SYSTEM_MENU3"};
        for (const kk_menu_rows_l::row_l& row : rows) {
            const QStringList parts = kk_menu_path_l::parts_sx(row.path);
            QString keys = "SYSTEM_LANG=" + dialect.literal_s(row.language);
            for (int i = 0; i < 4; ++i)
                keys += QString(" AND ") + levels[i] + "=" + dialect.literal_s(parts.at(i));
            // The language, the menu path's parts, then the other fields.
            QStringList columns, values;
            for (const kk_menu_rows_l::column_l& c : kk_menu_rows_l::columns) {
                columns << c.column;
                values << dialect.literal_s(row.*c.value);
            }
            for (int i = 0; i < 4; ++i) {
                columns.insert(1 + i, levels[i]);
                values.insert(1 + i, dialect.literal_s(parts.at(i)));
            }
            menus += "DELETE FROM " + table + " WHERE " + keys + " AND SYSTEM_TEST=' ';\n";
            menus += "INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" + values.join(", ") + ");\n";
        }
    }
    const QString out = dialect.mode_s() + "\n" + menus + jobs;
    return printed_i(out, "statements");
}

// The first person of a system in REAL's security table.
int person_statements_i(char** argv) {
    QChar kind;
    QString code;
    if (!kind_and_code_b(argv[2], argv[3], &kind, &code))
        return 2;
    const QString person = QString::fromLocal8Bit(argv[4]);
    std::string setup, typed;
    if (!setup_and_password_b(&setup, &typed))
        return 1;
    // The login compares the stored form of what the form's password field holds, letters
    // in capitals, with the row, in either environment.
    QString kept;
    const QString password = QString::fromUtf8(typed.c_str());
    if (password.size() > kk_z_mt_l::login_password_length ||
        !kk_keyboard_l::typed_b(password, kk_z_mt_l::login_password_type, kk_z_mt_l::login_password_modifier, &kept)) {
        std::fprintf(stderr,
                     "kxpassword: the login form's password field takes at most %d ASCII characters, none of ] ` ~ "
                     "{ }: the password of %s could never be typed there\n",
                     kk_z_mt_l::login_password_length, argv[4]);
        return 1;
    }
    kk_password_l module(nullptr);
    const QString stored = module.pwd_s(person, QString::fromUtf8(setup.c_str()), kept);
    system_dialect dialect(kind, code);
    const QString table = dialect.table_s("REAL", "_K_SECURITY_TABLE");
    const QString p = dialect.literal_s(person);
    return printed_i(dialect.mode_s() + "\nDELETE FROM " + table + " WHERE SYSTEM_PERSON=" + p + ";\nINSERT INTO " +
                         table +
                         " (SYSTEM_PERSON, SYSTEM_PASSWORD, SYSTEM_SECURITY_MARK, SYSTEM_PERSON_NAME, "
                         "SYSTEM_PERMISSION) VALUES (" +
                         p + ", " + dialect.literal_s(stored) + ", 'ADMIN', " + p + ", 'ZZZZ');\n",
                     "statements");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc == 2 && !std::strcmp(argv[1], "--verifier"))
        return verifier_i();
    if (argc == 2 && !std::strcmp(argv[1], "--native-hash"))
        return native_hash_i();
    if (argc == 3 && !std::strcmp(argv[1], "--job-rows"))
        return job_rows_i(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "--menu-rows"))
        return menu_rows_i(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "--settings-setup"))
        return settings_setup_i(argv[2]);
    if (argc == 7 && !std::strcmp(argv[1], "--settings-line"))
        return settings_line_i(argv);
    if (argc == 4 && !std::strcmp(argv[1], "--names"))
        return names_i(argv);
    if (argc >= 5 && !std::strcmp(argv[1], "--statements"))
        return statements_i(argc, argv);
    if (argc == 5 && !std::strcmp(argv[1], "--person-statements"))
        return person_statements_i(argv);
    if (argc >= 2 && !std::strcmp(argv[1], "--set-up-lines"))
        return set_up_lines_i(argc, argv);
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
    const QString environment = argc >= 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool known = database_key(environment) != nullptr;
    const bool setup_argument_given = (known && argc == 3) || (argc == 4 && !std::strcmp(argv[1], "--person"));
    if (setup_argument_given)
        std::fputs(setup_argument, stderr);
    if (!known || argc != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string setup, line;
    if (!setup_and_password_b(&setup, &line))
        return 1;
    const QString stored =
        stored_form_s(environment, QString::fromUtf8(line.c_str()), QString::fromUtf8(setup.c_str()));
    std::fputs((stored.toUtf8() + "\n").constData(), stdout);
    return 0;
}
