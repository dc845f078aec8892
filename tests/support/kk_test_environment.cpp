// Linked into every test program on its own (not through the support library, whose
// members are pulled in only when something calls them), so that a program run outside
// ./test.sh, by hand or by the build's test discovery, gets what ./test.sh gives it: no
// display but the offscreen one, a private runtime folder, and under the sanitizers the
// project's leak suppressions. What the environment already sets goes first.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "kk_test_environment.h"

namespace {

struct test_environment {
    std::string runtime_dir;

    test_environment() {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime && *runtime)
            return;
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/kk-test-runtime.XXXXXX";
        if (mkdtemp(path.data())) {     // mode 0700, as the runtime folder must have
            runtime_dir = path;
            setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
        }
    }
    ~test_environment() { end(); }
    void end() {
        std::error_code ignored;
        if (!runtime_dir.empty())
            std::filesystem::remove_all(runtime_dir, ignored);
        runtime_dir.clear();
    }
};

test_environment environment;

}  // namespace

void kk_test_environment_end() { environment.end(); }

#if defined(KK_ADDRESS_SANITIZER)
extern "C" const char* __lsan_default_options() { return "suppressions=" KK_LSAN_SUPPRESSIONS ":print_suppressions=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
#endif
