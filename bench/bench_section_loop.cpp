// The section interpreter on a loop of SET, COMPUTE, IF and BACK with the trace off,
// against the same loop in Python (python3, its own processor time): statements per
// second, judged against a fixed rate, and the processor time per statement as a
// multiple of Python's.
#include <QApplication>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "kk_bench_reporter.h"
#include "kk_section_window.h"

namespace {

// The aim is three times the 133,000 statements a second that the loop ran when it was
// first measured. The Python loop of this machine runs too fast for its ratio to be the
// test; the ratio is still printed.
const double aim_rate = 3 * 133000.0;

const int rounds = 20000;
// Four statements a round; the last round's IF is false and skips its BACK.
const double statements = 4.0 * rounds - 1.0;

const QString loop_text =
    QString("L:SET{B=A}COMPUTE{A=A+1}IF{A<%1}BACK{L};").arg(rounds);

// The same steps on values kept as texts by name, as data items keep them.
const QString python_text = QString(
                                "import time\n"
                                "d = {'A': '0', 'B': ''}\n"
                                "start = time.process_time()\n"
                                "while True:\n"
                                "    d['B'] = d['A']\n"
                                "    d['A'] = str(int(d['A']) + 1)\n"
                                "    if int(d['A']) < %1:\n"
                                "        continue\n"
                                "    break\n"
                                "print(time.process_time() - start)\n")
                                .arg(rounds);

void section_loop(benchmark::State& state) {
    kk_section_window w;
    // A program runs without its trace unless the user switches it on.
    w.z->trace_switch = "";
    // A number item: IF compares it as a number.
    w.set("A", "0");
    w.set("B", "");
    w.top()->find_name_b("A");
    w.top()->found_item_n->type1_s = "+";
    for (auto _ : state) {
        state.PauseTiming();
        w.set("A", "0");
        state.ResumeTiming();
        const int result = w.run(loop_text);
        if (result != 0 || w.value("A") != QString::number(rounds)) {
            state.SkipWithError(QString("the loop failed (%1, A=%2): %3")
                                    .arg(result)
                                    .arg(w.value("A"), w.z->error_text)
                                    .toUtf8()
                                    .constData());
            break;
        }
    }
    state.counters["statements/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * statements, benchmark::Counter::kIsRate);
}

// Python's own processor time of the loop, without its start-up.
void python_loop(benchmark::State& state) {
    for (auto _ : state) {
        QProcess python;
        python.start("python3", {"-c", python_text});
        const bool ended = python.waitForFinished(60000);
        bool ok = false;
        const double seconds = QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble(&ok);
        if (!ended || python.exitCode() != 0 || !ok) {
            state.SkipWithError("python3 did not run the loop");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    kk_bench_start(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("section_loop", section_loop)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("python_loop", python_loop)->UseManualTime()->Iterations(3)->Unit(
        benchmark::kMillisecond);
    kk_bench_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double own = reporter.cpu_seconds_of("section_loop");
    const double python = reporter.seconds_of("python_loop");
    if (own > 0.0 && python > 0.0) {
        const double ratio = own / python;
        char figure[128];
        std::snprintf(figure, sizeof figure, "%.0f statements/s (Python %.0f)", statements / own,
                      statements / python);
        std::printf("\nsection loop: %s, %.1f times the processor time of the Python loop\n", figure, ratio);
        kk_bench_row("section_loop", figure, ratio, "at least 400,000 statements/s (3x 133,000)",
                     statements / own >= aim_rate);
    }
    return 0;
}
