#include "kk_launcher_l.h"

#include <QStringList>

#include "kk_z_l.h"

// The arguments go to the program as a list, each one whole: joining them into one
// text and splitting it again would break an argument that holds blanks or quotes.
// The echo line still shows every argument followed by one blank.
int launch_i(kk_z_l* z) {
    const QString program = z->at_s(z->arguments, 0);
    QStringList arguments;
    QString echo;
    for (int i = 1; i < z->count_s_i(z->arguments); ++i) {
        const QString argument = z->at_s(z->arguments, i);
        arguments.append(argument);
        echo += argument + " ";
    }
    z->console_write_v("K?ROOT??.EXE " + program + " " + echo);
    if (z->process(program, arguments, true) != 0)
        z->console_write_v(z->error_text);
    return 0;
}
