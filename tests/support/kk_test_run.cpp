#include "kk_test_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "kk_test_environment.h"

namespace {

// Plain storage, so that it is still there when the last exit handler runs.
char where[1024] = "in its main";
bool finished = false;
pid_t run_pid = 0;
const char* running_file = nullptr;

void note(const char* text, const testing::TestInfo* info) {
    if (info)
        std::snprintf(where, sizeof where, "%s %s.%s", text, info->test_suite_name(), info->name());
    else
        std::snprintf(where, sizeof where, "%s", text);
    if (!running_file)
        return;
    if (FILE* file = std::fopen(running_file, "w")) {
        std::fputs(where, file);
        std::fclose(file);
    }
}

class run_listener : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override { note("at the start of its run", nullptr); }
    void OnTestStart(const testing::TestInfo& info) override { note("in case", &info); }
    void OnTestEnd(const testing::TestInfo& info) override { note("after case", &info); }
};

// A child forked without exec ends as it likes: only the process that runs the cases is
// watched.
void ended_early() {
    if (finished || getpid() != run_pid)
        return;
    std::fflush(stdout);
    std::fprintf(stderr, "[  FAILED  ] the test program ended %s, before the run of its cases had finished\n", where);
    std::fflush(stderr);
    // Said here: the entry's runner needs not say it again.
    if (running_file)
        std::remove(running_file);
    kk_test_environment_end();
    _exit(1);
}

void watch() {
    std::atexit(ended_early);
    std::at_quick_exit(ended_early);
}

// From the program's start, so that a main that returns before its run is caught too.
const bool watched = (run_pid = getpid(), running_file = std::getenv("TEST_PREMATURE_EXIT_FILE"), watch(), true);

}  // namespace

int kk_test_run_all() {
    (void)watched;
    // Once more, so that the check runs before the exit handlers of what the program has
    // made since its start (Qt's among them), which may not end well while a case runs.
    watch();
    testing::UnitTest::GetInstance()->listeners().Append(new run_listener);
    const int status = RUN_ALL_TESTS();
    finished = true;
    return status;
}
