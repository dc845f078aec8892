// The SQL entry against a bare QSqlQuery on the same PostgreSQL connection: statements
// per second for a one-row round trip and for a read of 100,000 rows of three columns,
// their ratio, and the memory of the 100,000-row read. Needs the test server:
// scripts/bench.sh starts it, builds this program and runs it.
#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>

#include "kk_bench_reporter.h"
#include "kk_password_l.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// Sets both the rows the set-up inserts and the size a full read must have: 3 * 100,000 = 300,000
// values.
const int row_count = 100000;

// A window of the test system, connected through the entry as the REAL owner.
struct bench_window {
    // Members are built in declaration order: mt and z take home.z, and sql comes from mt, so home
    // must stay first and mt before sql.
    kk_test_home home;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_z_l* z = home.z;
    kk_sql_l* sql = mt.sql_n;

    bench_window() {
        z->system_code = kk_test_db::system_code;
        z->setup_text = "TST-SETUP";
        z->server_name = kk_test_db::host_s();
        z->password_real = z->password->pwddb_s(kk_test_db::password_s("REAL"), "_PASSWORD_REAL", "IN");
        mt.set_db_soft_v("P15");
    }
};

// The benchmark functions receive only their state, so the window and the two statements reach
// them through these globals, which main fills before it runs them.
bench_window* window = nullptr;
QString one_row_sql;
QString all_rows_sql;

bool read_entry(const QString& statement, s_l* out) { return window->sql->sql_dbo_zzzz2(out, statement) == 0; }

// What a program would write without the entry: the rows as texts, flat, read forward
// with exact decimals, on the connection the entry opened.
bool read_bare(const QString& statement, QVector<QString>* out) {
    // Called without a name, database() gives Qt's default connection. The precision policy and
    // forward-only mode are set before exec, since they govern how the result is fetched.
    QSqlQuery query(QSqlDatabase::database());
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The caller passes the same vector in each round; without this a second full read would leave
    // 600,000 values and fail the size check.
    out->clear();
    if (!query.exec(statement))
        return false;
    // The column count is taken once, outside the row loop. With three columns, the value at row
    // 2, column 1, both counted from 0, lands at index 2 * 3 + 1 = 7.
    const int n = query.record().count();
    while (query.next())
        for (int i = 0; i < n; ++i)
            out->append(query.value(i).toString());
    return true;
}

void rate(benchmark::State& state) {
    // kIsRate divides the iteration count by the measured time, which is wall-clock time here
    // because of UseRealTime.
    state.counters["statements/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void entry_one_row(benchmark::State& state) {
    s_l out;
    for (auto _ : state)
        if (!read_entry(one_row_sql, &out))
            state.SkipWithError(window->z->error_text.toUtf8().constData());
    rate(state);
}

void bare_one_row(benchmark::State& state) {
    QVector<QString> out;
    for (auto _ : state)
        if (!read_bare(one_row_sql, &out))
            state.SkipWithError("the bare query failed");
    rate(state);
}

void entry_100000_rows(benchmark::State& state) {
    s_l out;
    // The size is tested as well as the result, so a short read is reported as an error and not as
    // a fast time.
    for (auto _ : state)
        if (!read_entry(all_rows_sql, &out) || out.v.size() != 3 * row_count)
            state.SkipWithError(window->z->error_text.toUtf8().constData());
    rate(state);
}

void bare_100000_rows(benchmark::State& state) {
    QVector<QString> out;
    for (auto _ : state)
        if (!read_bare(all_rows_sql, &out) || out.size() != 3 * row_count)
            state.SkipWithError("the bare query failed");
    rate(state);
}

// Wall-clock time is used because the server works in another process, whose share the processor
// time of this one would miss. main finds the figures by these function names, so a renamed
// function needs its pair in main changed too.
BENCHMARK(entry_one_row)->UseRealTime();
BENCHMARK(bare_one_row)->UseRealTime();
BENCHMARK(entry_100000_rows)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bare_100000_rows)->UseRealTime()->Unit(benchmark::kMillisecond);

long status_kb(const char* key) {
    QFile file("/proc/self/status");
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   5120 kB" loses its key, is trimmed to "5120 kB" and gives 5120. An
    // absent key gives -1, like a file that does not open.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Lets the peak resident size count from now (Linux 4.0 and later).
bool reset_peak_b() {
    QFile file("/proc/self/clear_refs");
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

struct memory_figures {
    bool peak_reset = false;
    long peak_growth_kb = 0;   // resident peak during the read, above the size before it
    size_t list_bytes = 0;     // heap held afterwards by the result (list and texts)
    size_t text_bytes = 0;     // the characters the texts hold, 2 bytes each
    // -1 when the read failed.
    int values = 0;
};

memory_figures measure(bool entry) {
    memory_figures m;
    s_l list;
    QVector<QString> bare;
    // Free heap pages left by earlier work go back to the system first; if they stayed resident,
    // the read could reuse them and its growth would look too small.
    malloc_trim(0);
    // The reset has to come before the read. If it fails, VmHWM may still hold a higher peak from
    // the benchmarks, which print_memory then marks.
    m.peak_reset = reset_peak_b();
    const long rss_kb = status_kb("VmRSS:");
    const size_t heap = mallinfo2().uordblks;
    const bool ok = entry ? read_entry(all_rows_sql, &list) : read_bare(all_rows_sql, &bare);
    // Taken while the result is still alive, and before anything else is built from it, so the
    // difference shows what the read left allocated.
    m.list_bytes = mallinfo2().uordblks - heap;
    m.peak_growth_kb = status_kb("VmHWM:") - rss_kb;
    const QVector<QString>& values = entry ? list.v : bare;
    m.values = ok ? values.size() : -1;
    // A CODE value such as C000004711 has 10 characters and adds 20 bytes.
    for (const QString& value : values)
        m.text_bytes += static_cast<size_t>(value.size()) * sizeof(QChar);
    return m;
}

void print_memory(const char* label, const memory_figures& m) {
    std::printf("%-6s 100,000-row read: %d values; peak resident growth %.1f MiB%s; result held %.1f MiB "
                "for %.1f MiB of text: %.2f times the text\n",
                label, m.values, m.peak_growth_kb / 1024.0, m.peak_reset ? "" : " (peak since start)",
                m.list_bytes / 1048576.0, m.text_bytes / 1048576.0,
                m.text_bytes ? static_cast<double>(m.list_bytes) / static_cast<double>(m.text_bytes) : 0.0);
}

// Needs window to be set, for the entry and for the error text.
bool run_b(const QString& statement) {
    if (window->sql->sql_dbo_zzzz1(statement) == 0)
        return true;
    std::fprintf(stderr, "bench_sql: %s: %s\n", statement.toUtf8().constData(),
                 window->z->error_text.toUtf8().constData());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before QApplication, which reads the platform variable this may set.
    kk_bench_start(&argc, argv);
    QApplication app(argc, argv);
    const QString why = kk_test_db::unavailable_s(kk_test_db::postgresql);
    if (!why.isEmpty()) {
        std::fprintf(stderr, "bench_sql: %s\n", why.toUtf8().constData());
        return 1;
    }

    bench_window w;
    window = &w;
    const QString table = w.sql->m_real_dbo_zzzzzz_s() + "_BENCH_TABLE";
    // The first DROP clears a table left by an interrupted run, and the chain stops at the first
    // failure. Row 4711 gets the code C000004711 and the name "name of row 4711". ANALYZE gives
    // the planner statistics for the newly filled table.
    if (!run_b("DROP TABLE IF EXISTS " + table) ||
        !run_b("CREATE TABLE " + table + " (N INT NOT NULL PRIMARY KEY, CODE CHAR(10) NOT NULL, NAME VARCHAR(40))") ||
        !run_b("INSERT INTO " + table + " SELECT g, 'C' || LPAD(g::text, 9, '0'), 'name of row ' || g" +
               " FROM generate_series(1, " + QString::number(row_count) + ") g") ||
        !run_b("ANALYZE " + table))
        return 1;
    // N is the primary key and runs from 1 to 100,000, so exactly one row matches.
    one_row_sql = "SELECT N, CODE, NAME FROM " + table + " WHERE N = 4711";
    all_rows_sql = "SELECT N, CODE, NAME FROM " + table;

    kk_bench_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n");
    for (const char* pair : {"one_row", "100000_rows"}) {
        const std::string entry = std::string("entry_") + pair, bare = std::string("bare_") + pair;
        // A benchmark that was filtered out or failed has no entry in seconds; the count test also
        // keeps operator[] from adding a zero to divide by. Times of 3 ms and 2 ms would print
        // 1.500.
        if (reporter.seconds.count(entry) && reporter.seconds.count(bare))
            std::printf("%-12s entry %10.1f statements/s, bare %10.1f statements/s: the entry takes %.3f times "
                        "the bare query's time\n",
                        pair, 1.0 / reporter.seconds[entry], 1.0 / reporter.seconds[bare],
                        reporter.seconds[entry] / reporter.seconds[bare]);
    }
    print_memory("entry", measure(true));
    print_memory("bare", measure(false));

    return run_b("DROP TABLE " + table) ? 0 : 1;
}
