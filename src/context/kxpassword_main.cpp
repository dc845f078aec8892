// kxpassword: the stored form of a clear database password, as the settings file
// keeps it. The clear password comes on standard input, never on the command line,
// where every user of the machine could read it.
#include <QString>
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
    "  with blanks: they belong to it.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(usage, stdout);
        return 0;
    }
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
    if (!std::getline(std::cin, line)) {
        std::fputs("kxpassword: no password on standard input\n", stderr);
        return 1;
    }
    const QString stored =
        module.pwddb_s(QString::fromUtf8(line.c_str()), label, "IN", key->text, QString::fromLocal8Bit(argv[2]));
    std::fputs((stored.toUtf8() + "\n").constData(), stdout);
    return 0;
}
