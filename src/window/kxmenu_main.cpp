#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <signal.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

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

const char* const usage =
    "usage: kxmenu LANG OPTIONS SETTINGS.K [MENU_PATH [ENVIRONMENT [NAME=VALUE ...]]]\n"
    "       kxmenu [PROGRAM_FILE ...] [NAME=VALUE ...]\n"
    "       kxmenu VERSION VERSION\n"
    "\n"
    "Menu mode (at least two arguments, the first of exactly two characters):\n"
    "  LANG         language code, e.g. EN or JA: the language file K32LANG<LANG>U.TXT\n"
    "  OPTIONS      CONNECT/SQL[/TRACE|ZOOM[/TRACE|ZOOM]]: connect and SQL time-outs in\n"
    "               seconds (not a number: 30 and 600; empty: 0), TRACE writes the\n"
    "               trace file, a number zooms the window (percent), e.g. 30/600/120\n"
    "  SETTINGS.K   the per-system settings file in the bin folder; a name of three or\n"
    "               more characters not ending in .K is a program file (file mode)\n"
    "  MENU_PATH    menu code of four letters and three levels 00 to 40, e.g. DEMO0100;\n"
    "               a last level other than 00 starts that job alone; none: ZZZZ000000\n"
    "  ENVIRONMENT  TEST... runs in the TEST environment, ...TRACE writes the trace\n"
    "               file (TESTTRACE both); anything else: REAL\n"
    "File mode (any other first argument; none: K.TXT): program files read in the\n"
    "  order given, no database connection at start; a name like DAILY_EN.TXT gives\n"
    "  the language EN, a name beginning TRACE_ writes the trace file.\n"
    "NAME=VALUE     a common data item #NAME (#S blank, #D $, #Y \\, #A `, #E !, #P %,\n"
    "               #Q \", #C #); ZZZZZZ_ABORT=NO writes errors to the abort file\n"
    "               ZZZZZZ_ABORT.TXT in the temporary folder instead of showing a box;\n"
    "               ZZZZZZ_ARG_RETRY=N and ZZZZZZ_ARG_SLEEP=S restart a failed run\n"
    "VERSION VERSION  writes the version file into the temporary folder and ends\n"
    "\n"
    "Environment:\n"
    "  KK_HOME_ROOT     folder that holds the product home K/ (default /home): the bin\n"
    "                   folder K/BINK32 and the temporary folder K/TMP\n"
    "  QT_QPA_PLATFORM  offscreen runs with no display (programs that end by themselves)\n"
    "  DISPLAY, WAYLAND_DISPLAY  the display of the window\n"
    "  PGPORT           port of the PostgreSQL server (default 5432)\n"
    "  ODBCSYSINI, ODBCINI  the ODBC driver list used for MariaDB (default /etc)\n"
    "  USER             the name of _USER\n";

// Qt wants a runtime folder of the user's own and warns on every start without one (root
// on a console, a job started by cron). The process then gets one of its own, mode 700
// in the temporary folder, that goes when the process ends: at the end of main, or on a
// signal that ends it, where the empty folder is removed before the signal does what it
// would have done. A signal the caller had ignored stays ignored.
char runtime_folder[4096];
const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void remove_runtime_and_end(int signal_number) {
    rmdir(runtime_folder);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Sets the action of every ending signal that is not ignored.
void ending_signals_v(void (*handler)(int)) {
    for (int signal_number : ending_signals) {
        struct sigaction action {};
        if (sigaction(signal_number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN)
            continue;
        action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
}

class private_runtime {
public:
    private_runtime() {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        folder_.reset(new QTemporaryDir(QDir::tempPath() + "/kxmenu-runtime-XXXXXX"));
        const QByteArray path = QFile::encodeName(folder_->path());
        if (!folder_->isValid() || path.size() >= static_cast<int>(sizeof runtime_folder)) {
            folder_.reset();
            return;
        }
        std::memcpy(runtime_folder, path.constData(), path.size() + 1);
        qputenv("XDG_RUNTIME_DIR", path);
        ending_signals_v(remove_runtime_and_end);
    }
    // The signals get their default action back before the folder goes.
    ~private_runtime() {
        if (folder_)
            ending_signals_v(SIG_DFL);
    }
    private_runtime(const private_runtime&) = delete;
    private_runtime& operator=(const private_runtime&) = delete;

private:
    std::unique_ptr<QTemporaryDir> folder_;
};

bool help_b(int argc, char** argv) {
    return argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"));
}

// Two arguments that both read VERSION: the version query needs no window.
bool version_query_b(int argc, char** argv) {
    return argc == 3 && QByteArray(argv[1]).toUpper() == "VERSION" && QByteArray(argv[2]).toUpper() == "VERSION";
}

}  // namespace

int main(int argc, char** argv) {
    if (help_b(argc, argv)) {
        std::fputs(usage, stdout);
        return 0;
    }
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
    // Made before the application, which reads it, and gone after it.
    private_runtime runtime;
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
