#pragma once

#include <QtGlobal>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps the seconds per iteration of each benchmark for the ratios a run prints at its
// end: the mean over the repetitions when there are several, else the one run; wall-clock
// in seconds, processor time in cpu_seconds.
class kk_bench_reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    std::map<std::string, double> cpu_seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.run_type == Run::RT_Iteration || mean) {
                const double n = static_cast<double>(run.iterations);
                seconds[run.run_name.function_name] = run.real_accumulated_time / n;
                cpu_seconds[run.run_name.function_name] = run.cpu_accumulated_time / n;
            }
        }
    }
    // The figure of a benchmark, 0 when it did not run.
    double seconds_of(const std::string& name) const {
        const auto found = seconds.find(name);
        return found == seconds.end() ? 0.0 : found->second;
    }
    double cpu_seconds_of(const std::string& name) const {
        const auto found = cpu_seconds.find(name);
        return found == cpu_seconds.end() ? 0.0 : found->second;
    }
};

// One row of the summary table that scripts/bench.sh gathers from every program's
// output: the key the script knows the row by, the figure measured, the ratio against
// the row's reference, the aim, and whether the ratio meets it.
inline void kk_bench_row(const std::string& key, const std::string& figure, double ratio, const std::string& aim,
                         bool met) {
    std::printf("kk-bench-row\t%s\t%s\t%.2f\t%s\t%s\n", key.c_str(), figure.c_str(), ratio, aim.c_str(),
                met ? "yes" : "no");
    std::fflush(stdout);
}

// A program's start before its Qt application: Google Benchmark takes its options, and
// Qt's offscreen platform stands in for a display unless one is named.
inline void kk_bench_start(int* argc, char** argv) {
    benchmark::Initialize(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
