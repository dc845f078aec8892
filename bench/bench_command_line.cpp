// The form runner's start in file mode with 2,000 and with 20,000 NAME=VALUE pairs on
// its command line, each pair a common item of its own: the real window made in this
// process, on a fresh home each time. The 20,000-pair start as a multiple of the
// 2,000-pair start shows whether the pairs cost linearly; the aim for 20,000 pairs is
// under 0.2 s.
#include <QStringList>
#include <benchmark/benchmark.h>

#include <memory>

#include "kk_bench_ratio.h"
#include "kk_form_window.h"

namespace {

void start_with_pairs(benchmark::State& state, int pairs) {
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<kk_form_home>();
        QStringList arguments = {home->program("PAIRS.TXT", {"PROGRAM=NOT", "DATA=A{4}", "FORM=@@@@"})};
        for (int i = 0; i < pairs; ++i)
            arguments << QString("NAME%1=value %1").arg(i);
        state.ResumeTiming();
        kxmenu_l* window = home->open(arguments);
        if (window->closed_b() || home->z->count_da_i(home->z->common_data) < pairs)
            state.SkipWithError(home->z->error_text.toUtf8().constData());
        state.PauseTiming();
        home.reset();
        state.ResumeTiming();
    }
}

void start_2000_pairs(benchmark::State& state) { start_with_pairs(state, 2000); }
void start_20000_pairs(benchmark::State& state) { start_with_pairs(state, 20000); }

BENCHMARK(start_2000_pairs)->Unit(benchmark::kMillisecond);
BENCHMARK(start_20000_pairs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kk_bench_run(argc, argv,
                        {{"name_value_pairs", "20,000 pairs against 2,000", "start_20000_pairs", "start_2000_pairs",
                          "linear, 20,000 pairs under 200 ms", 15, 0.2}});
}
