#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "kk_password_l.h"
#include "kk_planted_pipe.h"
#include "kk_recording_driver.h"
#include "kk_socket_l.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_test_home.h"
#include "kk_test_print.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The server program as the client must find it. Each step waits for a number of
// bytes from the client (the request line, a block, an acknowledgement, a notice),
// keeps them, and answers with its parts: the first at once, each further one after
// split_ms more, so that one answer can reach the client in pieces.
struct step {
    int expect;
    std::vector<QByteArray> reply;
};

class stand_in {
public:
    explicit stand_in(std::vector<step> steps) : steps_(std::move(steps)) {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            ++connections;
            QObject::connect(peer, &QIODevice::readyRead, [this] { take_v(); });
        });
    }
    int port() const { return server.serverPort(); }

    QTcpServer server;
    QPointer<QTcpSocket> peer;
    std::vector<QByteArray> heard;
    QByteArray unexpected;
    int connections = 0;
    int split_ms = 30;

private:
    void take_v() {
        unexpected += peer->readAll();
        while (next_ < steps_.size() && unexpected.size() >= steps_[next_].expect) {
            heard.push_back(unexpected.left(steps_[next_].expect));
            unexpected.remove(0, steps_[next_].expect);
            int delay = 0;
            for (const QByteArray& part : steps_[next_].reply) {
                QPointer<QTcpSocket> to = peer;
                QTimer::singleShot(delay, &server, [to, part] {
                    if (to)
                        to->write(part);
                });
                delay += split_ms;
            }
            ++next_;
        }
    }
    std::vector<step> steps_;
    size_t next_ = 0;
};

// A window context whose server is the stand-in, with a fixed clock.
struct client_side {
    client_side() {
        QDir().mkpath(tmp_path());
        z->clock_override = QDateTime(QDate(2024, 5, 6), QTime(12, 34, 56));
        z->server_name = "127.0.0.1";
        z->system_code = "TST";
        z->version_name = "V1";
        // The stand-in writes each answer at once; only the split test needs longer.
        z->server_quiet_ms = 50;
    }
    QString tmp_path() const { return home.path("K/TMP"); }
    QString local(QString name) const { return tmp_path() + "/" + name; }
    // The request line the server must get: "0", the check code over the body and
    // the server clock's HHMMSS, then the body.
    QByteArray request(QString word, QString path1, QString path2) {
        const QString body = "0" + word + " " + path1 + mt.bat_param_s() + path2;
        return ("0" + z->password->pwd15_server_name_s(body + "123456") + body).toUtf8();
    }
    int client(stand_in& server, QString word, QString path1, QString path2) {
        z->server_port = server.port();
        return mt.socket_n->client(word, path1, path2, &mt);
    }
    kk_test_home home;
    kk_z_l* z = home.z;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    std::unique_ptr<kk_recording_driver> driver;
};

QByteArray file_bytes(QString path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void write_file(QString path, QByteArray bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray block(QByteArray data) { return "0" + data; }

int request_size(client_side& c, QString word, QString path1, QString path2) {
    return c.request(word, path1, path2).size();
}

}  // namespace

TEST(DevServerClient, RequestLineIsCheckCodeAndBodyWithNothingBetween) {
    client_side c;
    const QByteArray line = c.request("SERVER_GET", "TMP", "F.TXT");
    stand_in server(std::vector<step>{{line.size(), {block("")}}});
    EXPECT_EQ(c.client(server, "SERVER_GET", "TMP", "F.TXT"), 0) << c.z->error_text.toStdString();
    ASSERT_EQ(server.heard.size(), 1u);
    const QByteArray heard = server.heard[0];
    EXPECT_EQ(heard, line);
    EXPECT_EQ(heard.left(1), QByteArray("0"));
    EXPECT_EQ(heard.mid(16), ("0SERVER_GET TMP" + c.mt.bat_param_s() + "F.TXT").toUtf8());
    EXPECT_TRUE(c.mt.bat_param_s().startsWith(" ") && c.mt.bat_param_s().endsWith(" "));
    // The first block "0" alone is an empty file.
    EXPECT_EQ(file_bytes(c.local("F.TXT")), QByteArray());
    EXPECT_TRUE(server.unexpected.isEmpty());
}

TEST(DevServerClient, PutSendsFullBlocksThenOneBlockOfNothing) {
    struct Case {
        int size;
        std::vector<int> blocks;  // data bytes of each block the server sees
    };
    const Case cases[] = {{0, {0}}, {1500, {1024, 476, 0}}, {2048, {1024, 1024, 0}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.size);
        client_side c;
        QByteArray data;
        for (int i = 0; i < k.size; ++i)
            data.append(static_cast<char>(i % 251));
        write_file(c.local("UP.BIN"), data);
        std::vector<step> steps = {{request_size(c, "SERVER_PUT", "TMP", "UP.BIN"), {"0"}}};
        for (int n : k.blocks)
            steps.push_back({n + 1, {"0"}});
        stand_in server(steps);
        EXPECT_EQ(c.client(server, "SERVER_PUT", "TMP", "UP.BIN"), 0) << c.z->error_text.toStdString();
        ASSERT_EQ(server.heard.size(), k.blocks.size() + 1);
        EXPECT_EQ(server.heard[0], c.request("SERVER_PUT", "TMP", "UP.BIN"));
        QByteArray sent;
        for (size_t i = 1; i < server.heard.size(); ++i) {
            EXPECT_EQ(server.heard[i].left(1), QByteArray("0"));
            sent += server.heard[i].mid(1);
        }
        EXPECT_EQ(sent, data);
        EXPECT_TRUE(server.unexpected.isEmpty());
    }
}

TEST(DevServerClient, GetStoresTheBlocksAndAcknowledgesEach) {
    client_side c;
    const QByteArray first(1024, 'a');
    stand_in server({{request_size(c, "SERVER_GET", "TMP", "DOWN.BIN"), {block(first)}},
                     {1, {block("tail")}},
                     {1, {block("")}}});
    EXPECT_EQ(c.client(server, "SERVER_GET", "TMP", "DOWN.BIN"), 0) << c.z->error_text.toStdString();
    EXPECT_EQ(file_bytes(c.local("DOWN.BIN")), first + "tail");
    ASSERT_EQ(server.heard.size(), 3u);
    EXPECT_EQ(server.heard[1], QByteArray("0"));
    EXPECT_EQ(server.heard[2], QByteArray("0"));
    EXPECT_TRUE(server.unexpected.isEmpty());
}

TEST(DevServerClient, BlockThatTcpSplitsIsReadAsOne) {
    client_side c;
    c.z->server_quiet_ms = 200;
    const QByteArray data(1024, 'x');
    const QByteArray whole = block(data);
    stand_in server({{request_size(c, "SERVER_GET", "TMP", "SPLIT.BIN"), {whole.left(500), whole.mid(500)}},
                     {1, {block("")}}});
    EXPECT_EQ(c.client(server, "SERVER_GET", "TMP", "SPLIT.BIN"), 0) << c.z->error_text.toStdString();
    EXPECT_EQ(file_bytes(c.local("SPLIT.BIN")), data);
    EXPECT_EQ(server.heard.size(), 2u);
    EXPECT_TRUE(server.unexpected.isEmpty());
}

TEST(DevServerClient, FailedDownloadLeavesNoFile) {
    struct Case {
        const char* name;
        std::vector<QByteArray> blocks;  // the answers to the request and to each acknowledgement
        int wait_ms;
        const char* error;
    };
    const Case cases[] = {
        {"third block refused", {block("abc"), block("def"), "1disk full"}, 300000, "disk full"},
        {"more than a block at once", {block(QByteArray(1029, 'y'))}, 300000, "bad block (SERVER_GET)"},
        {"server goes silent", {block("abc")}, 300, "time out (SERVER_GET)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        client_side c;
        c.z->server_wait_ms = k.wait_ms;
        std::vector<step> steps = {{request_size(c, "SERVER_GET", "TMP", "PART.BIN"), {k.blocks[0]}}};
        for (size_t i = 1; i < k.blocks.size(); ++i)
            steps.push_back({1, {k.blocks[i]}});
        stand_in server(steps);
        EXPECT_EQ(c.client(server, "SERVER_GET", "TMP", "PART.BIN"), 1);
        EXPECT_EQ(c.z->error_text, QString(k.error));
        EXPECT_FALSE(QFileInfo::exists(c.local("PART.BIN")));
    }
}

TEST(DevServerClient, LocalFileThatCannotBeOpenedIsToldToTheServer) {
    struct Case {
        const char* word;
        const char* name;
        QByteArray answer;  // to the request
        const char* error;
    };
    const Case cases[] = {
        {"SERVER_GET", "NO_FOLDER/F.BIN", block("abc"), "open write error("},
        {"SERVER_PUT", "MISSING.BIN", "0", "open read error("},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.word);
        client_side c;
        const QString path = c.local(k.name);
        const QByteArray notice = ("9" + QString(k.error) + path + ")").toUtf8();
        stand_in server({{request_size(c, k.word, "TMP", k.name), {k.answer}}, {notice.size(), {"0"}}});
        EXPECT_EQ(c.client(server, k.word, "TMP", k.name), -1);
        EXPECT_EQ(c.z->error_text, QString(k.error) + path + ")");
        ASSERT_EQ(server.heard.size(), 2u);
        EXPECT_EQ(server.heard[1], notice);
        EXPECT_TRUE(server.unexpected.isEmpty());
    }
}

// A pipe or a link someone planted in the shared temporary folder is refused at once,
// told to the server as any local file that cannot be opened, and left where it is.
TEST(DevServerClient, PlantedPipeOrLinkIsRefusedAtOnceAndLeftAlone) {
    struct Case {
        const char* name;
        const char* word;
        bool link;  // a link to a file of the user, else a pipe
        QByteArray answer;  // to the request
        const char* error;
    };
    const Case cases[] = {
        {"pipe at the download's file", "SERVER_GET", false, block("abc"), "not regular file("},
        {"link at the download's file", "SERVER_GET", true, block("abc"), "symbolic link refused("},
        {"pipe at the upload's file", "SERVER_PUT", false, "0", "not regular file("},
        {"link at the upload's file", "SERVER_PUT", true, "0", "symbolic link refused("},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        client_side c;
        // A client let through to the pipe fails on the server's silence, not hangs.
        c.z->server_wait_ms = 3000;
        const QString path = c.local("PLANTED.BIN");
        const QString victim = c.home.path("OWN.TXT");
        write_file(victim, "own");
        std::unique_ptr<kk_planted_pipe> pipe;
        if (k.link)
            ASSERT_TRUE(QFile::link(victim, path));
        else
            pipe = std::make_unique<kk_planted_pipe>(path);
        ASSERT_TRUE(k.link || pipe->planted());
        const QString error = QString(k.error) + path + ")";
        const QByteArray notice = ("9" + error).toUtf8();
        stand_in server({{request_size(c, k.word, "TMP", "PLANTED.BIN"), {k.answer}}, {notice.size(), {"0"}}});
        EXPECT_EQ(c.client(server, k.word, "TMP", "PLANTED.BIN"), -1);
        EXPECT_EQ(c.z->error_text, error);
        ASSERT_EQ(server.heard.size(), 2u);
        EXPECT_EQ(server.heard[1], notice);
        EXPECT_FALSE(pipe && pipe->rescued());
        const QFileInfo left(path);
        EXPECT_TRUE(k.link ? left.isSymLink() : left.exists() && !left.isFile());
        EXPECT_EQ(file_bytes(victim), QByteArray("own"));
    }
}

TEST(DevServerClient, BatchAnswerIsTheResult) {
    struct Case {
        QByteArray answer;
        int result;
        const char* error;
    };
    const Case cases[] = {{"0", 0, "before"}, {"1batch failed", 1, "batch failed"}, {"2", 1, ""}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.answer.toStdString());
        client_side c;
        c.z->error_text = "before";
        stand_in server(std::vector<step>{{request_size(c, "SERVER_BAT", "RUN.BAT", "A B"), {k.answer}}});
        EXPECT_EQ(c.client(server, "SERVER_BAT", "RUN.BAT", "A B"), k.result);
        EXPECT_EQ(c.z->error_text, QString(k.error));
        EXPECT_EQ(server.heard.size(), 1u);
        EXPECT_TRUE(server.unexpected.isEmpty());
    }
}

TEST(DevServerClient, NoConversationWithoutListenerClockOrSafePath) {
    struct Case {
        const char* name;
        bool listening;
        std::function<void(client_side&)> arrange;
        QString path2;
        QString error;
    };
    const Case cases[] = {
        {"nothing listens", false, [](client_side&) {}, "F.TXT", "connect error (127.0.0.1)"},
        {"the server clock cannot be read", true,
         [](client_side& c) {
             // A connected SQL layer whose clock statement the database refuses.
             c.driver = std::make_unique<kk_recording_driver>(c.z);
             kk_test_db::settings_v(c.z);
             c.z->server_name = "127.0.0.1";
             c.mt.set_db_soft_v("M2019");
             ASSERT_EQ(c.mt.sql_n->sql_usr2("SELECT 1", "DBO"), 0);
             c.driver->exec_answers = {kk_recording_driver::refusal("1", "clock refused")};
         },
         "F.TXT", "clock refused"},
        {"a path out of the temporary folder", true, [](client_side&) {}, "../F.TXT",
         "bad QChar (..\\ or ../)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        client_side c;
        stand_in server({});
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        const int closed_port = closed.serverPort();
        closed.close();
        k.arrange(c);
        c.z->server_port = k.listening ? server.port() : closed_port;
        EXPECT_EQ(c.mt.socket_n->client("SERVER_GET", "TMP", k.path2, &c.mt), 1);
        EXPECT_EQ(c.z->error_text, k.error);
        EXPECT_EQ(server.connections, 0);
    }
}
