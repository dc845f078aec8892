#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

// Faults planted for the harness's own check (tests/harness/check.sh): the program is
// built and its entries written as every test program's are, but they are no part of the
// suite's run.

namespace {

// A program that ends before gtest has listed its cases, by a static object's
// constructor, when the harness's check asks it to (KK_PLANTED_LISTING=exit or
// underscore_exit): its listing holds no case.
struct planted_listing {
    planted_listing() {
        const std::string way = std::getenv("KK_PLANTED_LISTING") ? std::getenv("KK_PLANTED_LISTING") : "";
        if (way == "exit")
            std::exit(0);
        if (way == "underscore_exit")
            _exit(0);
    }
} planted_listing_at_start;

}  // namespace

TEST(planted_exit, first_passes) {}
TEST(planted_exit, second_exits_0) {
    std::exit(0);
}
TEST(planted_exit, third_fails) {
    FAIL() << "a case after the one that ended the program ran";
}

// Each way a case can end its process with status 0.
class planted_end : public testing::TestWithParam<const char*> {};
TEST_P(planted_end, the_program_in_a_case) {
    const std::string way = GetParam();
    if (way == "exit")
        std::exit(0);
    if (way == "underscore_exit")
        _exit(0);
    if (way == "quick_exit")
        std::quick_exit(0);
}
INSTANTIATE_TEST_SUITE_P(planted_ends, planted_end, testing::Values("exit", "underscore_exit", "quick_exit"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(planted_hang, waits_for_a_signal_that_never_comes) {
    pause();
}

// Cases a person picks by name: with or without the parameter, and one that runs in an
// entry apart (".../firebird", as the cases on the embedded engine do).
class planted_pick : public testing::TestWithParam<const char*> {};
TEST_P(planted_pick, one_case) {
    SUCCEED();
}
TEST_P(planted_pick, other_case) {
    SUCCEED();
}
INSTANTIATE_TEST_SUITE_P(planted_params, planted_pick, testing::Values("first", "second", "firebird"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
