// Inputs of hostile size against a plain read of the same bytes: a JSON document whose
// one string is 10 MB of backslashes, read by the JSON reader; a language file of
// 1,000,000 entries, read at window start-up; a settings file whose one line is 10 MB.
// The plain read takes the same file's bytes as one text, decoded from UTF-8. The aim:
// each within 10 times its plain read.
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include "kk_bench_ratio.h"
#include "kk_test_home.h"
#include "kk_xml_json_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const int ten_mb = 10 * 1024 * 1024;
const int language_entries = 1000000;

// The required keys of a language file: last, so that every search for them passes all
// the other entries.
const char* const required_keys[] = {"START_0", "START_1", "START_2", "START_3", "XX_1",    "OK_0",    "OK_1",
                                     "OK_2",    "OK_3",    "NG_1",    "XX_NONE", "NG_NONE", "NG_SAME", "NG_XXXX",
                                     "NG_FIND", "NG_DATA", "RUN",     "PERSON",  "PASSWORD", "NOT_FOUND"};

struct bench_home {
    kk_test_home home;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_z_l* z = home.z;
    QString json_path;
    QString language_path;
    QString settings_name = "BIG.K";

    bench_home() {
        QDir().mkpath(z->get_bin_path_s());
        json_path = home.path("BACKSLASHES.JSON");
        write(json_path, "{\"b\":\"" + QByteArray(ten_mb, '\\') + "\"}");
        language_path = mt.lang_file_s();
        QByteArray language;
        language.reserve(language_entries * 24);
        for (int i = 0; i < language_entries; ++i)
            language += "KEY_" + QByteArray::number(i) + "=entry " + QByteArray::number(i) + "\n";
        for (const char* key : required_keys)
            language += QByteArray(key) + "=" + key + "\n";
        write(language_path, language);
        // Eleven fields, the setup text 10 MB long.
        write(z->get_bin_path_s() + settings_name,
              "EN\tHOST\tSYS1\tP15\t" + QByteArray(ten_mb, 'x') + "\t5432\tName\treal\ttest\tlink\t-\n");
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
};

bench_home* home = nullptr;

QString read_all_s(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void json_10mb_backslashes(benchmark::State& state) {
    for (auto _ : state) {
        kk_xml_json_l reader(home->z, read_all_s(home->json_path), 1);
        reader.xml_json_data_v("W.B");
        if (reader.xml_json_run() != 0 || reader.fill_state != 1 || reader.values_n->v.value(0).size() != ten_mb / 2)
            state.SkipWithError("the string was not read whole");
    }
}

void plain_read(benchmark::State& state, const QString& path) {
    for (auto _ : state)
        if (read_all_s(path).isEmpty())
            state.SkipWithError("the file was not read");
}

void json_plain_read(benchmark::State& state) { plain_read(state, home->json_path); }

void language_1000000_entries(benchmark::State& state) {
    kk_z_l* z = home->z;
    for (auto _ : state) {
        state.PauseTiming();
        z->clear_s_v(z->lang_keys);
        z->clear_s_v(z->lang_values);
        z->clear_da_v(z->login_items);
        state.ResumeTiming();
        if (!home->mt.lang_b() || z->count_s_i(z->lang_keys) != language_entries + 20)
            state.SkipWithError(z->error_text.toUtf8().constData());
    }
}

void language_plain_read(benchmark::State& state) { plain_read(state, home->language_path); }

void settings_10mb_line(benchmark::State& state) {
    for (auto _ : state)
        if (!home->mt.option_b(home->settings_name) || home->z->setup_text.size() != ten_mb)
            state.SkipWithError(home->z->error_text.toUtf8().constData());
}

void settings_plain_read(benchmark::State& state) {
    plain_read(state, home->z->get_bin_path_s() + home->settings_name);
}

BENCHMARK(json_10mb_backslashes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(json_plain_read)->Unit(benchmark::kMillisecond);
BENCHMARK(language_1000000_entries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(language_plain_read)->Unit(benchmark::kMillisecond);
BENCHMARK(settings_10mb_line)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(settings_plain_read)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kk_bench_run(
        argc, argv,
        {{"hostile_json", "a 10 MB JSON string of backslashes", "json_10mb_backslashes", "json_plain_read", "at most 10", 10, 0},
         {"hostile_language", "a language file of 1,000,000 entries", "language_1000000_entries", "language_plain_read", "at most 10", 10, 0},
         {"hostile_settings", "a 10 MB settings line", "settings_10mb_line", "settings_plain_read", "at most 10", 10, 0}},
        [] { home = new bench_home; }, [] { delete home; });
}
