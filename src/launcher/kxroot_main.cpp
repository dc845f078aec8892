#include <QCoreApplication>
#include <vector>

#include "kk_launcher_l.h"
#include "kk_z_l.h"

// A core application, not a widget one: the launcher opens no window and has to run
// on a machine without any display.
int main(int argc, char** argv) {
    // The application object may take arguments it knows out of argv; the program
    // started gets every one of them.
    std::vector<char*> command_line(argv, argv + argc);
    QCoreApplication application(argc, argv);
    // Lives for the whole run and is never freed.
    static kk_z_l* const context = new kk_z_l("ROOT", static_cast<int>(command_line.size()), command_line.data());
    return launch_i(context);
}
