// The program text compiler on texts of 10,000 and 100,000 lines, and on the fuzz input
// of nested REPEAT and NAME2 lines that took seconds: each compiled with no database and
// no window, as the fuzz target compiles. The 100,000-line time as a multiple of the
// 10,000-line time shows whether the compiler grows linearly (the aim: at most 15).
#include <QFile>

#include "kk_bench_ratio.h"
#include "kk_program_text.h"
#include "kk_z_l.h"

namespace {

kk_z_l* context = nullptr;

// A program of about the given number of lines: data items, one with a title and one
// with a section text, and work items, each name once.
QByteArray program_lines(int lines) {
    QByteArray text = "PROGRAM=NOT\n";
    for (int n = 0; 5 * n < lines; ++n) {
        const QByteArray i = QByteArray::number(n);
        text += "DATA=D" + i + "{8}Label " + i + "\n";
        text += "TITLE=Item " + i + "\n";
        text += "DATA={<=,,1}A" + i + "{9,2,-}{{SET{W" + i + "=1};}}\n";
        text += "DATA=C" + i + "{1}\n";
        text += "WORK=W" + i + "{3}\n";
    }
    return text;
}

// A fuzz input of nested REPEAT lines of 502 turns around a NAME2 block named after
// both counters: it stops at the bound of lines read, with some 5,000 blocks named.
QByteArray fuzz_input() {
    QFile file(QString(KK_FIXTURES_DIR) + "/../fuzz/corpus/a1095bec3a1490a1cc0e66643fbe5c32f162d38a");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void compile(benchmark::State& state, const QByteArray& text) {
    for (auto _ : state) {
        const kk_program_text result = kk_program_text::compile(context, text);
        // A text that fails early measures nothing; the fuzz input ends at its bound.
        if (!result.ok && !result.error.startsWith("over ("))
            state.SkipWithError(result.error.toUtf8().constData());
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(text.count('\n')) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void compile_10000_lines(benchmark::State& state) { compile(state, program_lines(10000)); }
void compile_100000_lines(benchmark::State& state) { compile(state, program_lines(100000)); }
void compile_fuzz_input(benchmark::State& state) {
    const QByteArray text = fuzz_input();
    if (text.isEmpty())
        state.SkipWithError("the fuzz input is missing");
    compile(state, text);
}

BENCHMARK(compile_10000_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(compile_100000_lines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(compile_fuzz_input)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return kk_bench_run(argc, argv,
                        {{"compile", "compile 100,000 lines against 10,000", "compile_100000_lines",
                          "compile_10000_lines", "at most 15", 15, 0},
                         {"compile_fuzz", "compile the fuzz input against 10,000 lines", "compile_fuzz_input",
                          "compile_10000_lines", "the fuzz input under 500 ms", 0, 0.5}},
                        [] { context = new kk_z_l("MENU"); });
}
