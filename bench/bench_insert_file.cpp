// INSERT_FILE against the other ways of loading the same 100,000 rows of five columns
// into a table of each test server: the statement in a section run, the same rows as
// 1,000-row multi-row INSERTs through the SQL entry (texts built before the timing), and
// the server's own bulk load (COPY FROM STDIN on the PostgreSQL driver's connection,
// LOAD DATA LOCAL INFILE through the SQL entry on MariaDB when the driver allows it).
// The table is emptied before every run and its row count checked after it; both stay
// out of the timing. Needs both test servers: scripts/bench.sh starts them, builds this
// program and runs it.
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "kk_bench_reporter.h"
#include "kk_bench_servers.h"
#include "kk_section_window.h"

namespace {

const int row_count = 100000;
const int rows_per_insert = 1000;
// INSERT_FILE's batch: the same statements with no client work of its own for the rows.
const int rows_per_batch = 63;
const char* const file_name = "BENCH.CSV";
const char* const columns = "N,CODE,NAME,QTY,D";

// One server's window, load table, file and prepared texts. The driver layer keeps one
// connection at a time, so only one server's window lives at once.
struct server_load {
    kk_test_db::product product;
    kk_section_window w;
    QString table;
    QString path;
    QByteArray file;
    QVector<QString> inserts;
    QVector<QString> batches;
    QString bulk_unavailable;  // why the bulk load cannot run, empty when it can

    explicit server_load(kk_test_db::product p) : product(p), w(1, kk_test_db::product_text_s(p)) {
        // A program runs without its trace unless the user switches it on.
        w.z->trace_switch = "";
        table = w.mt.sql_n->m_real_dbo_zzzzzz_s().chopped(6) + "TST_BENCH_LOAD";
        path = w.home.path("K/TMP/") + file_name;
        const QDate first(2026, 1, 1);
        QString values;
        QString batch;
        for (int i = 1; i <= row_count; ++i) {
            const QString n = QString::number(i);
            const QString code = "C" + n.rightJustified(9, QChar('0'));
            const QString name = "name of row " + n;
            const QString qty =
                QString::number(i % 1000) + "." + QString::number(i % 100).rightJustified(2, QChar('0'));
            const QDate day = first.addDays(i % 365);
            file += (n + "," + code + "," + name + "," + qty + "," + day.toString("yyyyMMdd") + "\n").toUtf8();
            const QString row =
                "(" + n + ",'" + code + "','" + name + "'," + qty + ",'" + day.toString("yyyy-MM-dd") + "')";
            values += (values.isEmpty() ? "" : ",") + row;
            if (i % rows_per_insert == 0) {
                inserts.append("INSERT INTO " + table + " (" + columns + ") VALUES " + values);
                values.clear();
            }
            // In INSERT_FILE's form, a row a line: the ODBC driver's parse of a statement
            // shorter than 32 KB costs by its tokens, and a line break starts one.
            batch += (batch.isEmpty() ? "" : ",\n") + row;
            if (i % rows_per_batch == 0 || i == row_count) {
                batches.append("INSERT INTO " + table + "(" + columns + ")\nVALUES" + batch);
                batch.clear();
            }
        }
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            bulk_unavailable = "the load file could not be written";
    }
    ~server_load() { run_b("DROP TABLE IF EXISTS " + table); }
    server_load(const server_load&) = delete;
    server_load& operator=(const server_load&) = delete;

    bool run_b(const QString& statement) { return w.mt.sql_n->sql_usr2(statement, "DBO") == 0; }
    bool make_table_b() {
        return run_b("DROP TABLE IF EXISTS " + table) &&
               run_b("CREATE TABLE " + table +
                     " (N INT NOT NULL PRIMARY KEY, CODE VARCHAR(10) NOT NULL, NAME VARCHAR(40) NOT NULL,"
                     " QTY DECIMAL(9,2) NOT NULL, D DATE NOT NULL)");
    }
    QString rows_s() {
        s_l out;
        if (w.mt.sql_n->sql_usr3(&out, "SELECT COUNT(*) FROM " + table, "DBO") != 0)
            return "(" + w.z->error_text + ")";
        return out.v.value(0);
    }
    QString error_s() const { return w.z->error_text; }
};

std::unique_ptr<server_load> current;
// Why the bulk load of a server could not run, kept past its window.
QString bulk_missing[2];

// The load of the server, made when a benchmark of another server ran before.
server_load* load_n(kk_test_db::product p, benchmark::State& state) {
    if (current && current->product == p)
        return current.get();
    current.reset();
    current = std::make_unique<server_load>(p);
    if (!current->make_table_b()) {
        state.SkipWithError(("the load table could not be made: " + current->error_s()).toUtf8().constData());
        return nullptr;
    }
    return current.get();
}

const char* bulk_word(kk_test_db::product p) {
    return p == kk_test_db::postgresql ? "COPY FROM STDIN" : "LOAD DATA LOCAL INFILE";
}

// COPY on the connection that the SQL entry opened, through the driver's own handle.
bool copy_b(server_load* load, QString* why) {
    const QVariant handle = QSqlDatabase::database().driver()->handle();
    PGconn* connection = handle.isValid() && qstrcmp(handle.typeName(), "PGconn*") == 0
                             ? *static_cast<PGconn* const*>(handle.data())
                             : nullptr;
    if (!connection) {
        *why = "the driver gives no PostgreSQL connection";
        return false;
    }
    const QByteArray copy = ("COPY " + load->table + " (" + columns + ") FROM STDIN WITH (FORMAT csv)").toUtf8();
    PGresult* result = PQexec(connection, copy.constData());
    bool ok = PQresultStatus(result) == PGRES_COPY_IN;
    PQclear(result);
    const int chunk = 1 << 16;
    for (int at = 0; ok && at < load->file.size(); at += chunk)
        ok = PQputCopyData(connection, load->file.constData() + at, qMin(chunk, load->file.size() - at)) == 1;
    ok = PQputCopyEnd(connection, ok ? nullptr : "send failed") == 1 && ok;
    while ((result = PQgetResult(connection)) != nullptr) {
        ok = ok && PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    if (!ok)
        *why = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    return ok;
}

bool load_data_b(server_load* load, QString* why) {
    const bool ok = load->run_b("LOAD DATA LOCAL INFILE " + load->w.mt.sql_char_s(load->path) + " INTO TABLE " +
                                load->table + " FIELDS TERMINATED BY ',' LINES TERMINATED BY '\\n' (" + columns + ")");
    if (!ok)
        *why = load->error_s();
    return ok;
}

enum load_way { insert_file, multi_row, batch_row, bulk };

// One run loads the file's rows into the emptied table; the count is checked after it.
void load(benchmark::State& state, kk_test_db::product p, load_way way) {
    server_load* l = load_n(p, state);
    if (!l)
        return;
    if (way == bulk && !l->bulk_unavailable.isEmpty()) {
        bulk_missing[p] = l->bulk_unavailable;
        state.SkipWithError(
            (std::string(bulk_word(p)) + " not available: " + l->bulk_unavailable.toStdString()).c_str());
        return;
    }
    const QString statement = "DBO_INSERT_FILE{" + l->table + "}{" + columns + "}{" + file_name + "}{UTF-8}";
    for (auto _ : state) {
        state.PauseTiming();
        const bool emptied = l->run_b("TRUNCATE TABLE " + l->table);
        state.ResumeTiming();
        if (!emptied) {
            state.SkipWithError(("the table could not be emptied: " + l->error_s()).toUtf8().constData());
            break;
        }
        bool ok = true;
        QString why;
        if (way == insert_file) {
            ok = l->w.run(statement) == 0;
        } else if (way == multi_row || way == batch_row) {
            const QVector<QString>& texts = way == multi_row ? l->inserts : l->batches;
            ok = l->run_b("BEGIN TRANSACTION");
            for (int i = 0; ok && i < texts.size(); ++i)
                ok = l->run_b(texts.at(i));
            ok = ok && l->run_b("COMMIT TRANSACTION");
            if (!ok)
                l->run_b("ROLLBACK TRANSACTION");
        } else {
            ok = p == kk_test_db::postgresql ? copy_b(l, &why) : load_data_b(l, &why);
        }
        state.PauseTiming();
        if (!ok && way == bulk) {
            // A driver that refuses the bulk load is a figure of its own, not a failure.
            l->bulk_unavailable = why;
            bulk_missing[p] = why;
            state.ResumeTiming();
            state.SkipWithError((std::string(bulk_word(p)) + " not available: " + why.toStdString()).c_str());
            break;
        }
        const QString rows = l->rows_s();
        state.ResumeTiming();
        if (!ok || rows != QString::number(row_count)) {
            state.SkipWithError(("the load failed (" + rows + " rows): " + l->error_s()).toUtf8().constData());
            break;
        }
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * row_count, benchmark::Counter::kIsRate);
}

const struct {
    kk_test_db::product product;
    const char* name;
} servers[] = {{kk_test_db::postgresql, "postgresql"}, {kk_test_db::mariadb, "mariadb"}};
const struct {
    load_way way;
    const char* name;
} ways[] = {
    {insert_file, "insert_file"}, {multi_row, "multi_row_insert"}, {batch_row, "batch_insert"}, {bulk, "bulk_load"}};

}  // namespace

int main(int argc, char** argv) {
    kk_bench_start(&argc, argv);
    QApplication app(argc, argv);
    if (!kk_bench_servers_up_b("bench_insert_file", {kk_test_db::postgresql, kk_test_db::mariadb}))
        return 1;
    for (const auto& server : servers)
        for (const auto& way : ways)
            benchmark::RegisterBenchmark((std::string(way.name) + "/" + server.name).c_str(), load, server.product,
                                         way.way)
                ->UseRealTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);

    kk_bench_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    current.reset();

    std::printf("\n");
    // INSERT_FILE's least share of the multi-row rate, on each server.
    const double aim = 0.6;
    for (const auto& server : servers) {
        const auto rate = [&](const char* way) {
            const auto found = reporter.seconds.find(std::string(way) + "/" + server.name);
            return found == reporter.seconds.end() ? 0.0 : row_count / found->second;
        };
        const double file = rate("insert_file"), multi = rate("multi_row_insert"), batch = rate("batch_insert"),
                     bulk_rate = rate("bulk_load");
        const QString& missing = bulk_missing[server.product];
        if (file == 0.0 && multi == 0.0 && bulk_rate == 0.0 && missing.isEmpty())
            continue;
        std::printf("%-10s", server.name);
        if (file > 0.0)
            std::printf(" INSERT_FILE %.0f rows/s;", file);
        if (multi > 0.0)
            std::printf(" multi-row INSERT %.0f rows/s;", multi);
        if (batch > 0.0)
            std::printf(" %d-row INSERTs %.0f rows/s;", rows_per_batch, batch);
        if (bulk_rate > 0.0)
            std::printf(" %s %.0f rows/s", bulk_word(server.product), bulk_rate);
        else if (!missing.isEmpty())
            std::printf(" %s not available: %s", bulk_word(server.product), missing.toUtf8().constData());
        std::printf("\n");
        if (file > 0.0 && multi > 0.0) {
            std::printf("%-10s INSERT_FILE at %.2f times the multi-row rate (aim: at least %.2f)\n", server.name,
                        file / multi, aim);
            char figure[96];
            std::snprintf(figure, sizeof figure, "%.0f rows/s (multi-row %.0f rows/s)", file, multi);
            kk_bench_row(std::string("insert_file/") + server.name, figure, file / multi, "at least 0.60",
                         file / multi >= aim);
        }
        if (file > 0.0 && batch > 0.0)
            std::printf("%-10s INSERT_FILE at %.2f times the rate of its statements built before\n", server.name,
                        file / batch);
        if (bulk_rate > 0.0 && multi > 0.0)
            std::printf("%-10s the bulk load at %.2f times the multi-row rate\n", server.name, bulk_rate / multi);
        if (bulk_rate > 0.0 && file > 0.0)
            std::printf("%-10s INSERT_FILE at %.2f times the bulk load's rate\n", server.name, file / bulk_rate);
    }
    return 0;
}
