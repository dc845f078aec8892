// kxpassword: the stored form of a clear database password, as the settings file
// keeps it, or the verifier PostgreSQL keeps of it. The clear password comes on standard
// input, never on the command line, where every user of the machine could read it.
#include <QString>
#include <libpq-fe.h>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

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
    "  PGPORT, PGUSER, PGPASSWORD and PGDATABASE name.\n";

bool line_b(std::string* line) {
    if (std::getline(std::cin, *line))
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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc == 2 && !std::strcmp(argv[1], "--verifier"))
        return verifier_i();
    // The module's own key texts: no context is needed for a conversion with the set-up
    // text given here.
    kk_password_l module(nullptr);
    const QString label = argc == 3 ? "_PASSWORD_" + QString::fromLocal8Bit(argv[1]) : QString();
    const kk_password_l::database_key_t* key = nullptr;
    for (const kk_password_l::database_key_t& k : module.database_keys)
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
