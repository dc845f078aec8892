// The cost of one SERVER_GET from a server program that closes the connection after its
// end block and from one that stays connected until the client closes: files of one short
// block (100 bytes), of one full block (1024 bytes) and of ten blocks (10,000 bytes). The
// server program is played in the process, on 127.0.0.1, and answers at once; the time is
// wall-clock, almost all of it the polls of quiet that the client waits out. The file is
// checked after each download, outside the timing.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>

#include <memory>

#include "kk_bench_reporter.h"
#include "kk_socket_l.h"
#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// Answers a request line that ends with the file name with the file's blocks, each after
// the client's acknowledgement of the one before, then the end block; closes after it
// where it is told to.
class played_server {
public:
    played_server(QByteArray name, QByteArray data, bool closes) : name_(name), closes_(closes) {
        for (int at = 0; at < data.size(); at += 1024)
            blocks_.push_back("0" + data.mid(at, 1024));
        blocks_.push_back("0");
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer_ = server.nextPendingConnection();
            heard_.clear();
            next_ = 0;
            QObject::connect(peer_, &QIODevice::readyRead, [this] { take_v(); });
        });
    }
    QTcpServer server;

private:
    void take_v() {
        heard_ += peer_->readAll();
        // The request line first, then one acknowledgement a block.
        if (next_ == 0 ? !heard_.endsWith(name_) : heard_.isEmpty())
            return;
        heard_.clear();
        if (next_ >= blocks_.size())
            return;
        peer_->write(blocks_[next_]);
        if (++next_ == blocks_.size() && closes_)
            peer_->disconnectFromHost();
    }
    QByteArray name_;
    bool closes_;
    std::vector<QByteArray> blocks_;
    QPointer<QTcpSocket> peer_;
    QByteArray heard_;
    size_t next_ = 0;
};

void server_get(benchmark::State& state, int size, bool closes) {
    kk_test_home home;
    kk_z_l* z = home.z;
    kk_z_mt_l mt{nullptr, nullptr, z};
    QDir().mkpath(home.path("K/TMP"));
    z->clock_override = QDateTime(QDate(2024, 5, 6), QTime(12, 34, 56));
    z->server_name = "127.0.0.1";
    z->system_code = "TST";
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(static_cast<char>('a' + i % 26));
    played_server server("GOT.BIN", data, closes);
    z->server_port = server.server.serverPort();
    const QString path = home.path("K/TMP/GOT.BIN");
    for (auto _ : state) {
        const int result = mt.socket_n->client("SERVER_GET", "TMP", "GOT.BIN", &mt);
        state.PauseTiming();
        QFile file(path);
        const bool whole = result == 0 && file.open(QIODevice::ReadOnly) && file.readAll() == data;
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError(("SERVER_GET failed: " + z->error_text).toUtf8().constData());
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    kk_bench_start(&argc, argv);
    // The window context makes its widgets.
    QApplication app(argc, argv);
    for (const int size : {100, 1024, 10000}) {
        for (const int closes : {1, 0}) {
            const std::string name =
                "server_get/" + std::to_string(size) + (closes ? "/server_closes" : "/server_stays");
            benchmark::RegisterBenchmark(name.c_str(), server_get, size, closes != 0)
                ->UseRealTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
