#include <QApplication>
#include <cstdio>
#include <memory>

#include "kk_version_l.h"
#include "kk_z_l.h"
#include "kxmenu_l.h"

namespace {

// Whether a platform can be reached before the application object is made: without
// one the toolkit would abort. Only the default and "xcb" need a display; every other
// platform (offscreen, for one) is taken as it is.
bool display_b() {
#ifdef Q_OS_LINUX
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "xcb")
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// Two arguments that both read VERSION: the version query needs no window.
bool version_query_b(int argc, char** argv) {
    return argc == 3 && QByteArray(argv[1]).toUpper() == "VERSION" && QByteArray(argv[2]).toUpper() == "VERSION";
}

}  // namespace

int main(int argc, char** argv) {
    const bool version_query = version_query_b(argc, argv);
    if (!version_query && !display_b()) {
        std::fputs("kxmenu: no display. Run it on a display or under xvfb-run; "
                   "QT_QPA_PLATFORM=offscreen runs programs that end by themselves.\n",
                   stderr);
        return 1;
    }
    // The version query answers with no display too.
    if (version_query && !display_b())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The context lives as long as the run and goes before the application it needs.
    std::unique_ptr<kk_z_l> z(new kk_z_l("MENU", argc, argv));
    // A home of its own (the demo's, a test's) keeps the real product home untouched.
    if (!qEnvironmentVariableIsEmpty("KK_HOME_ROOT"))
        z->home_root = qEnvironmentVariable("KK_HOME_ROOT");
    if (z->version->version_b(z->arguments))
        return 0;
    std::unique_ptr<kxmenu_l> window(new kxmenu_l(z.get()));
    if (window->closed_b())
        return 0;
    application.exec();
    return 0;
}
