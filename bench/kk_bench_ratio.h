#pragma once

#include <QApplication>

#include <cstdio>
#include <functional>
#include <initializer_list>

#include "kk_bench_reporter.h"

// One benchmark against its comparator, for the line a run prints at its end.
struct kk_bench_ratio {
    const char* label;       // what is measured, in words
    const char* what;        // the benchmark
    const char* comparator;  // the benchmark it is measured against
    const char* aim;
};

// The run of a benchmark program that needs neither a server nor a window of its own:
// the Qt application on the offscreen platform, set_up after it, the benchmarks, then
// one line per ratio with both times and the first as a multiple of the second, and
// tear_down while the application still stands.
inline int kk_bench_run(int argc, char** argv, std::initializer_list<kk_bench_ratio> ratios,
                        std::function<void()> set_up = [] {}, std::function<void()> tear_down = [] {}) {
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    set_up();
    kk_bench_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const kk_bench_ratio& r : ratios) {
        const auto what = reporter.seconds.find(r.what), base = reporter.seconds.find(r.comparator);
        if (what == reporter.seconds.end() || base == reporter.seconds.end())
            continue;
        std::printf("%s: %.1f ms, %s %.1f ms: %.2f times (aim: %s)\n", r.label, 1000 * what->second, r.comparator,
                    1000 * base->second, what->second / base->second, r.aim);
    }
    tear_down();
    return 0;
}
