#pragma once

#include <QApplication>

#include <cstdio>
#include <functional>
#include <initializer_list>

#include "kk_bench_reporter.h"

// One benchmark against its comparator, for the line a run prints at its end.
struct kk_bench_ratio {
    const char* key;         // its row in the table of scripts/bench.sh
    const char* label;       // what is measured, in words
    const char* what;        // the benchmark
    const char* comparator;  // the benchmark it is measured against
    const char* aim;
    double most_ratio;    // the aim: the ratio at most this, when above 0
    double most_seconds;  // and the benchmark's own time at most this, when above 0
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
        const double ratio = what->second / base->second;
        std::printf("%s: %.1f ms, %s %.1f ms: %.2f times (aim: %s)\n", r.label, 1000 * what->second, r.comparator,
                    1000 * base->second, ratio, r.aim);
        char figure[96];
        std::snprintf(figure, sizeof figure, "%.1f ms against %.1f ms", 1000 * what->second, 1000 * base->second);
        const bool met = (r.most_ratio <= 0 || ratio <= r.most_ratio) &&
                         (r.most_seconds <= 0 || what->second <= r.most_seconds);
        kk_bench_row(r.key, figure, ratio, r.aim, met);
    }
    tear_down();
    return 0;
}
