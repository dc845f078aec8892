#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kk_launcher_l.h"
#include "kk_z_l.h"

// A core application, not a widget one: the launcher opens no window and has to run
// on a machine without any display.
int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs("usage: kxroot PROGRAM [ARGUMENT ...]\n"
                   "  Echoes the command, starts PROGRAM with the arguments and waits for it\n"
                   "  at most 30 s. A program or argument holding ../ or ..\\ is refused.\n"
                   "  The exit code is always 0; the program's output and exit code are not\n"
                   "  passed on.\n",
                   stdout);
        return 0;
    }
    // The application object may take arguments it knows out of argv; the program
    // started gets every one of them.
    std::vector<char*> command_line(argv, argv + argc);
    QCoreApplication application(argc, argv);
    // Lives for the whole run and is never freed.
    static kk_z_l* const context = new kk_z_l("ROOT", static_cast<int>(command_line.size()), command_line.data());
    return launch_i(context);
}
