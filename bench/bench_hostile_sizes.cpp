// Inputs of hostile size against a plain read of the same bytes: a JSON document whose
// one string is 10 MB of backslashes, read by the JSON reader; a language file of
// 1,000,000 entries, read at window start-up; a settings file whose one line is 10 MB.
// The plain read takes the same file's bytes as one text, decoded from UTF-8. The aim:
// each within 10 times its plain read.
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <malloc.h>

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

// Each input is written when the first benchmark that reads it runs, so that a run of
// some of them (a profile of one) writes only theirs.
struct bench_home {
    kk_test_home home;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_z_l* z = home.z;
    QString settings_name = "BIG.K";

    bench_home() { QDir().mkpath(z->get_bin_path_s()); }

    QString json_path() {
        static const QString path = written_s(home.path("BACKSLASHES.JSON"), [] {
            return "{\"b\":\"" + QByteArray(ten_mb, '\\') + "\"}";
        });
        return path;
    }
    QString language_path() {
        static const QString path = written_s(mt.lang_file_s(), [] {
            QByteArray language;
            language.reserve(language_entries * 24);
            for (int i = 0; i < language_entries; ++i)
                language += "KEY_" + QByteArray::number(i) + "=entry " + QByteArray::number(i) + "\n";
            for (const char* key : required_keys)
                language += QByteArray(key) + "=" + key + "\n";
            return language;
        });
        return path;
    }
    // Eleven fields, the setup text 10 MB long.
    QString settings_path() {
        static const QString path = written_s(z->get_bin_path_s() + settings_name, [] {
            return "EN\tHOST\tSYS1\tP15\t" + QByteArray(ten_mb, 'x') + "\t5432\tName\treal\ttest\tlink\t-\n";
        });
        return path;
    }

    template <typename make_bytes>
    static QString written_s(const QString& path, make_bytes make) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(make());
        return path;
    }
};

bench_home* home = nullptr;

QString read_all_s(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One read of each kind, its error text empty when it read what it should.
QString json_read_s() {
    kk_xml_json_l reader(home->z, read_all_s(home->json_path()), 1);
    reader.xml_json_data_v("W.B");
    const bool whole =
        reader.xml_json_run() == 0 && reader.fill_state == 1 && reader.values_n->v.value(0).size() == ten_mb / 2;
    return whole ? QString() : "the string was not read whole";
}

// The entries of the read before are let go first, outside the timing when timed.
void language_clear_v() {
    kk_z_l* z = home->z;
    z->clear_s_v(z->lang_keys);
    z->clear_s_v(z->lang_values);
    z->clear_da_v(z->login_items);
}

QString language_read_s() {
    kk_z_l* z = home->z;
    home->language_path();
    return home->mt.lang_b() && z->count_s_i(z->lang_keys) == language_entries + 20 ? QString()
                                                                                      : z->error_text + " ";
}

QString settings_read_s() {
    home->settings_path();
    return home->mt.option_b(home->settings_name) && home->z->setup_text.size() == ten_mb ? QString()
                                                                                          : home->z->error_text + " ";
}

QString plain_read_s(const QString& path) {
    return read_all_s(path).isEmpty() ? "the file was not read" : QString();
}

// Each side once before the timing, so that neither is measured on memory the process
// takes from the system for the first time, which the other side would not pay for.
template <typename read>
void timed(benchmark::State& state, read one_read, void (*before)() = nullptr) {
    if (before)
        before();
    one_read();
    for (auto _ : state) {
        if (before) {
            state.PauseTiming();
            before();
            state.ResumeTiming();
        }
        const QString error = one_read();
        if (!error.isEmpty())
            state.SkipWithError(error.toUtf8().constData());
    }
}

void json_10mb_backslashes(benchmark::State& state) { timed(state, json_read_s); }
void json_plain_read(benchmark::State& state) {
    timed(state, [] { return plain_read_s(home->json_path()); });
}
void language_1000000_entries(benchmark::State& state) { timed(state, language_read_s, language_clear_v); }
void language_plain_read(benchmark::State& state) {
    timed(state, [] { return plain_read_s(home->language_path()); });
}
void settings_10mb_line(benchmark::State& state) { timed(state, settings_read_s); }
void settings_plain_read(benchmark::State& state) {
    timed(state, [] { return plain_read_s(home->settings_path()); });
}

BENCHMARK(json_10mb_backslashes)->Unit(benchmark::kMillisecond);
BENCHMARK(json_plain_read)->Unit(benchmark::kMillisecond);
BENCHMARK(language_1000000_entries)->Unit(benchmark::kMillisecond);
BENCHMARK(language_plain_read)->Unit(benchmark::kMillisecond);
BENCHMARK(settings_10mb_line)->Unit(benchmark::kMillisecond);
BENCHMARK(settings_plain_read)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kk_bench_run(
        argc, argv,
        {{"hostile_json", "a 10 MB JSON string of backslashes", "json_10mb_backslashes", "json_plain_read",
          "at most 10", 10, 0},
         {"hostile_language", "a language file of 1,000,000 entries", "language_1000000_entries",
          "language_plain_read", "at most 10", 10, 0},
         {"hostile_settings", "a 10 MB settings line", "settings_10mb_line", "settings_plain_read",
          "at most 10", 10, 0}},
        [] {
            // Every block comes from the heap and freed memory stays with the process,
            // for the plain reads and the readers alike. On the virtual machines these
            // figures come from, a page touched for the first time costs some 60 times
            // a reused one (80 ms for 20 MB): left to the allocator, a plain read reuses
            // its blocks from one run to the next while a reader's larger, mapped ones
            // are new pages every run, which measures the allocator, not the reading.
            mallopt(M_MMAP_MAX, 0);
            mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
            home = new bench_home;
        },
        [] { delete home; });
}
