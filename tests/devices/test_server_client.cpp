#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "kk_bind_mount.h"
#include "kk_password_l.h"
#include "kk_planted_pipe.h"
#include "kk_recording_driver.h"
#include "kk_replaced_file.h"
#include "kk_small_disk.h"
#include "kk_socket_l.h"
#include "kk_sql_l.h"
#include "kk_test_db.h"
#include "kk_test_home.h"
#include "kk_test_peer.h"
#include "kk_test_print.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The server program as the client must find it. Each step waits for a number of
// bytes from the client (the request line, a block, an acknowledgement, a notice),
// keeps them, and answers with its parts: the first at once, each further one after
// split_ms more, so that one answer can reach the client in pieces. An empty part drops
// the connection.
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
                    if (to && part.isEmpty())
                        to->disconnectFromHost();
                    else if (to)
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
    // What a run waits for the rest of a block: the peer tests keep it.
    const int run_quiet_ms = z->server_quiet_ms;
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

// Every name in a folder, hidden ones included.
QStringList names_in(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// The polls of quiet of poll_ms that the client waits out while the object lives: each
// is the bound of a wait that ran out, since a wait that the server's data or close ends
// stops its bound. A coarse timer may end a bound a little early; the wait then waits
// out the rest of that poll on a short bound of its own, which is no further poll.
class polls_waited_out : public QObject {
public:
    explicit polls_waited_out(int poll_ms) : poll_ms_(poll_ms) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~polls_waited_out() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* bound = qobject_cast<QTimer*>(watched);
        if (event->type() == QEvent::Timer && bound && bound->interval() > poll_ms_ / 2)
            ++count;
        return false;
    }

private:
    int poll_ms_;
};

}  // namespace

TEST(DevServerClient, RequestLineIsCheckCodeAndBodyWithNothingBetween) {
    client_side c;
    const QByteArray line = c.request("SERVER_GET", "TMP", "F.TXT");
    // The server closes after its end block, so that the download ends at once.
    stand_in server(std::vector<step>{{line.size(), {block(""), ""}}});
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
    stand_in server(
        {{request_size(c, "SERVER_GET", "TMP", "SPLIT.BIN"), {whole.left(500), whole.mid(500)}}, {1, {block(""), ""}}});
    EXPECT_EQ(c.client(server, "SERVER_GET", "TMP", "SPLIT.BIN"), 0) << c.z->error_text.toStdString();
    EXPECT_EQ(file_bytes(c.local("SPLIT.BIN")), data);
    EXPECT_EQ(server.heard.size(), 2u);
    EXPECT_TRUE(server.unexpected.isEmpty());
}

// A download ends at the server's close, after which nothing the server sent can come,
// or else on the quiet after its end block: one poll where it follows a short block, which
// only the end block may follow. Where the end block could be the status byte of a block
// whose rest is held up, a server that stays costs the watch
// (DevServerPeer.StatusByteAloneIsTheEndOnlyAtTheCloseOrAfterTheWatch). A short block
// waits out one poll for its rest. A download that ends well leaves the error text as it
// found it.
TEST(DevServerClient, DownloadEndsAtTheServersCloseOrOnTheQuietAfterItsEndBlock) {
    struct Case {
        const char* name;
        QByteArray data;
        bool closes;  // the server closes the connection after its end block
        int polls;
    };
    const QByteArray full(1024, 'f');
    const Case cases[] = {
        {"a short block, the server stays", "abc", false, 2},  // the short block's, the end block's
        {"a short block, the server closes", "abc", true, 1},  // the short block's
        {"a full block, the server closes", full, true, 0},    // none: the close ends the watch
        {"nothing, the server closes", "", true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        client_side c;
        // A close comes well within a poll of the real length, also on a busy machine.
        if (k.closes)
            c.z->server_quiet_ms = c.run_quiet_ms;
        c.z->error_text = "before";
        std::vector<QByteArray> blocks;
        for (int at = 0; at < k.data.size(); at += 1024)
            blocks.push_back(block(k.data.mid(at, 1024)));
        std::vector<step> steps = {{request_size(c, "SERVER_GET", "TMP", "END.BIN"), {}}};
        for (const QByteArray& b : blocks) {
            steps.back().reply = {b};
            steps.push_back({1, {}});
        }
        steps.back().reply = {block("")};
        if (k.closes)
            steps.back().reply.push_back("");
        stand_in server(steps);
        server.split_ms = 0;
        const polls_waited_out polls(c.z->server_quiet_ms);
        EXPECT_EQ(c.client(server, "SERVER_GET", "TMP", "END.BIN"), 0);
        EXPECT_EQ(polls.count, k.polls);
        EXPECT_EQ(c.z->error_text, QString("before"));
        EXPECT_EQ(file_bytes(c.local("END.BIN")), k.data);
        EXPECT_EQ(server.heard.size(), steps.size());
        EXPECT_TRUE(server.unexpected.isEmpty());
    }
}

// A download that fails half way leaves a file that stood at the name byte for byte, with
// its rights, and no partial file where there was none; nothing of its own stays behind.
TEST(DevServerClient, FailedDownloadKeepsTheOldFileOrLeavesNone) {
    struct Case {
        const char* name;
        std::vector<QByteArray> blocks;  // the answers to the request and to each acknowledgement
        int wait_ms;
        int free_pages;  // -1: no small disk; else the temporary folder is one with that many pages free
        const char* error;
    };
    // Only the last data block is short.
    const QByteArray full_a = block(QByteArray(1024, 'a'));
    const QByteArray full_d = block(QByteArray(1024, 'd'));
    const Case cases[] = {
        {"third block refused", {full_a, full_d, "1disk full"}, 300000, -1, "disk full"},
        {"more than a block at once", {block(QByteArray(1029, 'y'))}, 300000, -1, "bad block (SERVER_GET)"},
        {"server goes silent", {block("abc")}, 300, -1, "time out (SERVER_GET)"},
        {"connection dropped", {full_a, full_d, ""}, 300000, -1, "The remote host closed the connection"},
        {"the disk is full", std::vector<QByteArray>(12, block(QByteArray(1024, 'n'))), 300000, 1,
         "No space left on device"},
    };
    for (const Case& k : cases) {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (existed ? ", over a file" : ", no file there"));
            client_side c;
            c.z->server_wait_ms = k.wait_ms;
            std::unique_ptr<kk_small_disk> disk;
            if (k.free_pages >= 0) {
                disk = std::make_unique<kk_small_disk>(c.tmp_path());
                KK_REQUIRE_SMALL_DISK(*disk);
            }
            const QString path = c.local("PART.BIN");
            if (existed) {
                write_file(path, "old content\n");
                ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
            }
            if (disk) {
                ASSERT_TRUE(disk->fill_b(k.free_pages));
            }
            const kk_file_face before = kk_file_face_of(path);
            const QStringList names = names_in(c.tmp_path());
            std::vector<step> steps = {{request_size(c, "SERVER_GET", "TMP", "PART.BIN"), {k.blocks[0]}}};
            for (size_t i = 1; i < k.blocks.size(); ++i)
                steps.push_back({1, {k.blocks[i]}});
            stand_in server(steps);
            EXPECT_EQ(c.client(server, "SERVER_GET", "TMP", "PART.BIN"), 1);
            EXPECT_EQ(c.z->error_text, QString(k.error));
            EXPECT_EQ(file_bytes(path), existed ? QByteArray("old content\n") : QByteArray("<none>"));
            EXPECT_EQ(kk_file_face_of(path), before);
            EXPECT_EQ(names_in(c.tmp_path()), names);
        }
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

// A pipe, a link or a folder someone planted in the shared temporary folder is refused at once,
// told to the server as any local file that cannot be opened, and left where it is.
TEST(DevServerClient, PlantedPipeLinkOrFolderIsRefusedAtOnceAndLeftAlone) {
    enum class planted { pipe, link, folder };
    struct Case {
        const char* name;
        const char* word;
        planted what;       // a link points to a file of the user
        QByteArray answer;  // to the request
        const char* error;
    };
    const Case cases[] = {
        {"pipe at the download's file", "SERVER_GET", planted::pipe, block("abc"), "not regular file("},
        {"link at the download's file", "SERVER_GET", planted::link, block("abc"), "symbolic link refused("},
        {"folder at the download's file", "SERVER_GET", planted::folder, block("abc"), "not regular file("},
        {"pipe at the upload's file", "SERVER_PUT", planted::pipe, "0", "not regular file("},
        {"link at the upload's file", "SERVER_PUT", planted::link, "0", "symbolic link refused("},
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
        if (k.what == planted::link)
            ASSERT_TRUE(QFile::link(victim, path));
        else if (k.what == planted::folder)
            ASSERT_TRUE(QDir().mkdir(path));
        else
            pipe = std::make_unique<kk_planted_pipe>(path);
        ASSERT_TRUE(!pipe || pipe->planted());
        const QString error = QString(k.error) + path + ")";
        const QByteArray notice = ("9" + error).toUtf8();
        stand_in server({{request_size(c, k.word, "TMP", "PLANTED.BIN"), {k.answer}}, {notice.size(), {"0"}}});
        EXPECT_EQ(c.client(server, k.word, "TMP", "PLANTED.BIN"), -1);
        EXPECT_EQ(c.z->error_text, error);
        ASSERT_EQ(server.heard.size(), 2u);
        EXPECT_EQ(server.heard[1], notice);
        EXPECT_FALSE(pipe && pipe->rescued());
        const QFileInfo left(path);
        EXPECT_TRUE(k.what == planted::link ? left.isSymLink() : left.exists() && !left.isFile());
        EXPECT_EQ(names_in(c.tmp_path()), QStringList{"PLANTED.BIN"});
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

namespace {

// Who can make a case: root passes every permission check, and only root mounts a file or
// gives one to another user.
enum class runs_as { anyone, root, ordinary_user };

bool runs_here_b(runs_as who) { return who == runs_as::anyone || (who == runs_as::root) == (::geteuid() == 0); }

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

}  // namespace

// A download over a file takes its place only as a whole, and leaves it what it was to
// others. Where no file can be made beside it, the download is made in the system's
// temporary folder and written into it, its room reserved first; where it can be made
// nowhere, or the user may not write the file, it is refused at its first block as a
// file that cannot be opened. The old content stays on every road that fails.
TEST(DevServerClientRights, DownloadOverAFileKeepsWhatTheFileIsToOthers) {
    using make_fn = std::function<void(client_side&, const QString&, std::unique_ptr<kk_bind_mount>&)>;
    struct Case {
        const char* label;
        runs_as who;
        int free_pages;  // -1: no small disk; else the temporary folder is one without a free inode
        bool stage;      // the system's temporary folder takes a new file
        make_fn make;
        const char* seen;  // another name, under the home, where the new content must show
        int result;
        const char* error;  // "%P" the file; empty where the download takes its place
    };
    const make_fn nothing = [](client_side&, const QString&, std::unique_ptr<kk_bind_mount>&) {};
    const make_fn read_only = [](client_side&, const QString& target, std::unique_ptr<kk_bind_mount>&) {
        ASSERT_EQ(::chmod(encoded(target).constData(), 0444), 0);
    };
    const Case cases[] = {
        {"its group may read", runs_as::anyone, -1, true,
         [](client_side&, const QString& target, std::unique_ptr<kk_bind_mount>&) {
             ASSERT_EQ(::chmod(encoded(target).constData(), 0640), 0);
         },
         nullptr, 0, ""},
        {"its owner may write but not read", runs_as::anyone, -1, true,
         [](client_side&, const QString& target, std::unique_ptr<kk_bind_mount>&) {
             ASSERT_EQ(::chmod(encoded(target).constData(), 0200), 0);
         },
         nullptr, 0, ""},
        {"a second name", runs_as::anyone, -1, true,
         [](client_side& c, const QString& target, std::unique_ptr<kk_bind_mount>&) {
             ASSERT_EQ(::link(encoded(target).constData(), encoded(c.home.path("other")).constData()), 0);
         },
         "other", 0, ""},
        {"an access list that names a user and shuts the group out", runs_as::anyone, -1, true,
         [](client_side&, const QString& target, std::unique_ptr<kk_bind_mount>&) {
             ASSERT_EQ(::chmod(encoded(target).constData(), 0640), 0);
             ASSERT_EQ(kk_access_list_s(target, "u:daemon:r--,g::---").toStdString(), "");
         },
         nullptr, 0, ""},
        {"a file mounted at the name", runs_as::root, -1, true,
         [](client_side& c, const QString& target, std::unique_ptr<kk_bind_mount>& mount) {
             ASSERT_TRUE(QFile::copy(target, c.home.path("mounted")));
             mount = std::make_unique<kk_bind_mount>(c.home.path("mounted"), target);
             ASSERT_TRUE(mount->mounted()) << mount->why.toStdString();
         },
         "mounted", 0, ""},
        {"another owner", runs_as::root, -1, true,
         [](client_side&, const QString& target, std::unique_ptr<kk_bind_mount>&) {
             ASSERT_EQ(::chown(encoded(target).constData(), 65534, gid_t(-1)), 0);
         },
         nullptr, 0, ""},
        {"a folder the user may not add to", runs_as::ordinary_user, -1, true,
         [](client_side& c, const QString&, std::unique_ptr<kk_bind_mount>&) {
             ASSERT_EQ(::chmod(encoded(c.tmp_path()).constData(), 0555), 0);
         },
         nullptr, 0, ""},
        {"no free inode", runs_as::anyone, 10, true, nothing, nullptr, 0, ""},
        {"no free inode nor room for the download", runs_as::anyone, 0, true, nothing, nullptr, 1, "write error(%P)"},
        {"no free inode, and nowhere else to make the download", runs_as::anyone, 10, false, nothing, nullptr, -1,
         "open write error(%P)"},
        {"a file the user may not write", runs_as::ordinary_user, -1, true, read_only, nullptr, -1,
         "open write error(%P)"},
        {"a file the user may not write, on a disk without a free inode", runs_as::ordinary_user, 10, true, read_only,
         nullptr, -1, "open write error(%P)"},
    };
    // More than the page the old content holds, so that writing it into the file needs room.
    QByteArray data;
    for (int i = 0; i < 5000; ++i)
        data.append(static_cast<char>(i % 251));
    for (const Case& k : cases) {
        if (!runs_here_b(k.who))
            continue;
        SCOPED_TRACE(k.label);
        client_side c;
        // A client that takes the wrong road fails on the server's silence, not waits long.
        c.z->server_wait_ms = 3000;
        std::unique_ptr<kk_small_disk> disk;
        if (k.free_pages >= 0) {
            disk = std::make_unique<kk_small_disk>(c.tmp_path(), 256, 16);
            KK_REQUIRE_SMALL_DISK(*disk);
        }
        const QString target = c.local("GOT.BIN");
        write_file(target, "old content\n");
        std::unique_ptr<kk_bind_mount> mount;  // goes before the home
        k.make(c, target, mount);
        if (HasFatalFailure())
            return;
        if (disk) {
            ASSERT_TRUE(disk->fill_b(k.free_pages));
            ASSERT_TRUE(disk->fill_inodes_b());
        }
        const QString stage = c.home.path("stage");
        ASSERT_TRUE(QDir().mkpath(stage));
        const kk_temp_folder staged_there(k.stage ? stage : c.home.path("no such folder"));
        const kk_file_face before = kk_file_face_of(target);
        const QStringList names = names_in(c.tmp_path());
        const QString error = QString(k.error).replace("%P", target);
        const QByteArray notice = ("9" + error).toUtf8();

        std::vector<step> steps = {{request_size(c, "SERVER_GET", "TMP", "GOT.BIN"), {block(data.left(1024))}}};
        if (k.result == -1) {
            steps.push_back({int(notice.size()), {"0"}});
        } else {
            for (int at = 1024; at < data.size(); at += 1024)
                steps.push_back({1, {block(data.mid(at, 1024))}});
            steps.push_back({1, {block("")}});
        }
        stand_in server(steps);
        const int result = c.client(server, "SERVER_GET", "TMP", "GOT.BIN");
        ::chmod(encoded(c.tmp_path()).constData(), 0755);
        EXPECT_EQ(result, k.result) << c.z->error_text.toStdString();
        if (k.result != 0) {
            EXPECT_EQ(c.z->error_text, error);
        }
        EXPECT_EQ(server.heard.size(), steps.size());
        if (k.result == -1 && server.heard.size() == 2) {
            EXPECT_EQ(server.heard[1], notice);
        }
        EXPECT_TRUE(server.unexpected.isEmpty());
        EXPECT_EQ(kk_file_face_of(target), before);
        // Read as its owner once its face is compared.
        ::chmod(encoded(target).constData(), (before.mode & 07777) | S_IRUSR);
        EXPECT_EQ(file_bytes(target), k.result == 0 ? data : QByteArray("old content\n"));
        if (k.seen) {
            EXPECT_EQ(file_bytes(c.home.path(k.seen)), data);
        }
        EXPECT_EQ(names_in(c.tmp_path()), names);
        EXPECT_EQ(names_in(stage), QStringList());
    }
}

namespace {

// One block as the server program sends it: whole, or the part up to split at once and
// the rest after the pause, as a segment that the network lost and sent again.
struct sent_block {
    QByteArray bytes;
    int split = -1;
    double pause_s = 0;
};

// A file of the played server: the request line that ends with its name gets its blocks.
struct played_file {
    QString name;
    std::vector<sent_block> blocks;
    bool stays = false;  // the server stays connected after the end block until the client closes
};

// The server program played by socat on 127.0.0.1: for each connection socat runs
// tests/fixtures/server_program.py, which answers the request line of a file's name with
// its blocks, waiting for the client's acknowledgement after each.
class played_server {
public:
    played_server(const kk_test_home& home, const QString& name, const std::vector<sent_block>& blocks)
        : played_server(home, {{name, blocks}}) {}
    played_server(const kk_test_home& home, const std::vector<played_file>& files) : plan_(home.path("plan.json")) {
        QJsonArray played;
        for (const played_file& f : files) {
            QJsonArray sent;
            for (const sent_block& b : f.blocks) {
                QJsonObject entry{{"bytes", QString::fromLatin1(b.bytes.toHex())}};
                if (b.split >= 0) {
                    entry["split"] = b.split;
                    entry["pause"] = b.pause_s;
                }
                sent.append(entry);
            }
            played.append(QJsonObject{{"name", f.name}, {"blocks", sent}, {"stays", f.stays}});
        }
        QFile plan(plan_);
        plan.open(QIODevice::WriteOnly);
        plan.write(QJsonDocument(QJsonObject{{"files", played}}).toJson());
        plan.close();
        // Debian's own interpreter, as scripts/setup.sh installs it, before any other in PATH.
        QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
        if (python.isEmpty())
            python = kk_test_peer::path_s("python3");
        const QString command = python + " " + KK_FIXTURES_DIR "/server_program.py " + plan_;
        peer = std::make_unique<kk_test_peer>(
            "socat", "socat",
            // Downloads side by side connect at once: the queue of connections not yet
            // accepted takes them all, so that none waits for its connection to be tried again.
            [command](int) {
                return QStringList{"-d", "-d", "TCP-LISTEN:0,bind=127.0.0.1,reuseaddr,fork,nodelay,backlog=64",
                                   "EXEC:" + command};
            },
            QRegularExpression("listening on AF=2 127\\.0\\.0\\.1:(\\d+)"));
        if (python.isEmpty()) {
            peer->missing = true;
            peer->why = "python3 is not installed: scripts/setup.sh installs Debian's python3";
        }
    }
    int port() const { return peer->port; }
    // Every byte the client sent for the file of name, over all connections.
    QByteArray heard(const QString& name = "GOT.BIN") const { return file_bytes(plan_ + "." + name + ".heard"); }
    std::unique_ptr<kk_test_peer> peer;

private:
    QString plan_;
};

const QByteArray old_content = "old content\n";

// The download of the file of name from the played server over a file of old content:
// its result, with the error text and the file afterwards.
struct played_download {
    int result;
    QString error;
    QByteArray file;
};

played_download download(client_side& c, const played_server& server, const QString& name = "GOT.BIN") {
    write_file(c.local(name), old_content);
    // A download that ends well keeps this, also where the server's close ends it.
    c.z->error_text = "before";
    c.z->server_port = server.port();
    const int result = c.mt.socket_n->client("SERVER_GET", "TMP", name, &c.mt);
    return {result, c.z->error_text, file_bytes(c.local(name))};
}

// The blocks of a file as a sender sends them that reads it 1024 bytes at a time, the
// end block last.
std::vector<sent_block> blocks_of(const QByteArray& data) {
    std::vector<sent_block> blocks;
    for (int at = 0; at < data.size(); at += 1024)
        blocks.push_back({block(data.mid(at, 1024))});
    blocks.push_back({block("")});
    return blocks;
}

// Data blocks whose rest, wherever the network splits them, begins with the good status
// byte, and ones whose rest is binary and never does.
struct block_class {
    const char* name;
    QByteArray data;  // 1024 bytes
};

std::vector<block_class> block_classes() {
    QByteArray binary;
    for (int i = 0; i < 1024; ++i)
        binary.append(static_cast<char>(0x80 + i % 0x7f));
    return {{"data of '0'", QByteArray(1024, '0')}, {"binary data", binary}};
}

// A file's first block held up after offset bytes (its status byte first) for the pause:
// taken whole, or refused with the old content kept; never stored in part. After its
// status byte alone the rest is awaited as long as the end block is watched; after some
// of its data, only as long as a short block waits for its rest.
void held_up_v(double pause_s, bool whole_after_data) {
    struct Case {
        std::string name;
        QByteArray data;
        int offset;
    };
    std::vector<Case> cases;
    for (const block_class& k : block_classes()) {
        for (const int offset : {1, 2, 49, 1024})
            cases.push_back(
                {std::string(k.name) + " and a tail, at " + std::to_string(offset), k.data + "tail", offset});
    }
    // Its last byte alone looks like the end block.
    cases.push_back({"one block of '0', at 1024", QByteArray(1024, '0'), 1024});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        client_side c;
        c.z->server_quiet_ms = c.run_quiet_ms;
        std::vector<sent_block> blocks = blocks_of(k.data);
        blocks[0].split = k.offset;
        blocks[0].pause_s = pause_s;
        played_server server(c.home, "GOT.BIN", blocks);
        KK_REQUIRE_PEER(*server.peer);
        const played_download got = download(c, server);
        if (k.offset == 1 || whole_after_data) {
            EXPECT_EQ(got.result, 0) << got.error.toStdString();
            EXPECT_EQ(got.error, QString("before"));
            EXPECT_EQ(got.file, k.data);
            EXPECT_EQ(server.heard(),
                      c.request("SERVER_GET", "TMP", "GOT.BIN") + QByteArray(int(blocks.size()) - 1, '0'));
        } else {
            EXPECT_EQ(got.result, 1);
            EXPECT_EQ(got.error, QString("bad block (SERVER_GET)"));
            EXPECT_EQ(got.file, old_content);
        }
        EXPECT_EQ(names_in(c.tmp_path()), QStringList{"GOT.BIN"});
    }
}

}  // namespace

TEST(DevServerPeer, BlockHeldUpForLessThanAPollIsStoredWhole) {
    held_up_v(0.4, true);
}

TEST(DevServerPeer, BlockHeldUpForMoreThanAPollAfterSomeOfItsDataIsRefusedKeepingTheOldFile) {
    held_up_v(1.5, false);
}

TEST(DevServerPeer, BlockSplitAtAnyOffsetIsStoredWhole) {
    for (const block_class& k : block_classes()) {
        SCOPED_TRACE(k.name);
        client_side c;
        c.z->server_quiet_ms = c.run_quiet_ms;
        // Block n pauses after its n-th byte, for far less than a poll.
        QByteArray data;
        std::vector<sent_block> blocks;
        for (int offset = 1; offset <= 1024; ++offset) {
            blocks.push_back({block(k.data), offset, 0.005});
            data += k.data;
        }
        blocks.push_back({block("tail")});
        blocks.push_back({block("")});
        data += "tail";
        played_server server(c.home, "GOT.BIN", blocks);
        KK_REQUIRE_PEER(*server.peer);
        const played_download got = download(c, server);
        EXPECT_EQ(got.result, 0) << got.error.toStdString();
        EXPECT_EQ(got.error, QString("before"));
        EXPECT_TRUE(got.file == data) << got.file.size() << " bytes stored of " << data.size();
        EXPECT_EQ(server.heard(), c.request("SERVER_GET", "TMP", "GOT.BIN") + QByteArray(1025, '0'));
    }
}

// Without a length in the protocol, a short block can only be a sender's last data
// block, and a refusal's rest is the server's words only where it is text.
TEST(DevServerPeer, BlockThatCannotBeTrustedIsRefusedKeepingTheOldFile) {
    QByteArray binary = "1";
    for (int i = 0; i < 40; ++i)
        binary.append(static_cast<char>(0xff - i));
    const struct {
        const char* name;
        std::vector<QByteArray> blocks;
        const char* error;
    } cases[] = {
        {"a short block in the middle",
         {block(QByteArray(500, 'a')), block(QByteArray(1024, 'b')), block("")},
         "bad block (SERVER_GET)"},
        {"a short block before a refusal", {block(QByteArray(500, 'a')), "1no more"}, "bad block (SERVER_GET)"},
        {"a refusal in words", {block(QByteArray(1024, 'a')), "1Datei gesperrt: \xC3\xA4"}, "Datei gesperrt: \xC3\xA4"},
        {"a refusal without words", {"1"}, ""},
        {"a refusal whose rest is binary", {block(QByteArray(1024, 'a')), binary}, "bad block (SERVER_GET)"},
        {"a refusal whose rest holds control bytes", {QByteArray("1ab\x01\x02", 5)}, "bad block (SERVER_GET)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        client_side c;
        c.z->server_quiet_ms = c.run_quiet_ms;
        std::vector<sent_block> blocks;
        for (const QByteArray& b : k.blocks)
            blocks.push_back({b});
        played_server server(c.home, "GOT.BIN", blocks);
        KK_REQUIRE_PEER(*server.peer);
        const played_download got = download(c, server);
        EXPECT_EQ(got.result, 1);
        EXPECT_EQ(got.error, QString::fromUtf8(k.error));
        EXPECT_EQ(got.file, old_content);
        EXPECT_EQ(names_in(c.tmp_path()), QStringList{"GOT.BIN"});
    }
}

namespace {

// A download of played_download's kind, with its wall time.
struct timed_download {
    played_download got{-9, "did not run", {}};
    qint64 ms = 0;
};

// Downloads of the files of names, each into the window context of its side, run side by
// side, so that their holds and watches take the time of the longest alone. Each runs in
// a thread of its own, which its socket object, its socket and its nested waits all live
// in while it runs: on one thread each download would wait inside the nested wait of the
// one before. The contexts stay on the GUI thread, which waits for the threads.
std::vector<timed_download> side_by_side(const played_server& server,
                                         const std::vector<std::unique_ptr<client_side>>& sides,
                                         const std::vector<QString>& names) {
    std::vector<timed_download> got(sides.size());
    // Qt 5 sets its date formatting up on first use, and first uses on several threads at
    // once may each give an empty text: a request's check code would then be made over
    // an empty clock. The runtime formats dates on its GUI thread only; here the first
    // use comes before the threads start.
    sides.front()->z->date_time_s(sides.front()->z->date_time_now_s(), 0);
    std::vector<std::unique_ptr<QThread>> threads;
    QEventLoop all_ended;
    size_t running = sides.size();
    QThread* gui = QThread::currentThread();
    for (size_t i = 0; i < sides.size(); ++i) {
        client_side& c = *sides[i];
        threads.emplace_back(QThread::create([&c, &server, name = names[i], gui, slot = &got[i]] {
            QElapsedTimer clock;
            clock.start();
            slot->got = download(c, server, name);
            slot->ms = clock.elapsed();
            c.mt.socket_n->moveToThread(gui);
        }));
        c.mt.socket_n->moveToThread(threads.back().get());
        QObject::connect(threads.back().get(), &QThread::finished, &all_ended, [&running, &all_ended] {
            if (--running == 0)
                all_ended.quit();
        });
    }
    for (const auto& thread : threads)
        thread->start();
    all_ended.exec();
    for (const auto& thread : threads)
        thread->wait();
    return got;
}

}  // namespace

// After a full block, or as the first, "0" alone is the end of the file or the status byte
// of a block whose rest the network holds up (a sender that writes the status byte apart
// from its data, on a link that drops out for a few seconds): the rest, however long it
// is held within the watch, ends the watch and is stored as its block, from a server that
// closes after its end block and from one that stays connected. With nothing held, a
// server that stays costs the watch, once; one that closes, nothing (its close ends the
// watch: DevServerClient.DownloadEndsAtTheServersCloseOrOnTheQuietAfterItsEndBlock).
TEST(DevServerPeer, StatusByteAloneIsTheEndOnlyAtTheCloseOrAfterTheWatch) {
    struct Case {
        std::string name;
        QByteArray data;
        int held;  // the block whose rest is held after its status byte; -1: none
        double hold_s;
        bool stays;
    };
    const QByteArray zeros(1024, '0');  // a rest that begins like a block
    const QByteArray binary = block_classes()[1].data;
    std::vector<Case> cases;
    for (const double hold_s : {1.5, 2.5, 3.5, 6.0}) {
        for (const bool stays : {false, true}) {
            const std::string how =
                " held " + QString::number(hold_s).toStdString() + " s, the server " + (stays ? "stays" : "closes");
            cases.push_back({"the first block" + how, zeros + "tail", 0, hold_s, stays});
            cases.push_back({"the block after a full one" + how, binary + binary + "tail", 1, hold_s, stays});
        }
    }
    cases.push_back({"one full block, nothing held, the server stays", binary, -1, 0, true});
    cases.push_back({"nothing, the server stays", "", -1, 0, true});

    std::vector<std::unique_ptr<client_side>> sides;
    std::vector<QString> names;
    std::vector<played_file> files;
    for (size_t i = 0; i < cases.size(); ++i) {
        sides.push_back(std::make_unique<client_side>());
        sides.back()->z->server_quiet_ms = sides.back()->run_quiet_ms;
        names.push_back(QString("H%1.BIN").arg(i, 2, 10, QChar('0')));
        std::vector<sent_block> blocks = blocks_of(cases[i].data);
        if (cases[i].held >= 0) {
            blocks[cases[i].held].split = 1;
            blocks[cases[i].held].pause_s = cases[i].hold_s;
        }
        files.push_back({names.back(), blocks, cases[i].stays});
    }
    played_server server(sides[0]->home, files);
    KK_REQUIRE_PEER(*server.peer);
    const std::vector<timed_download> got = side_by_side(server, sides, names);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.name);
        EXPECT_EQ(got[i].got.result, 0) << got[i].got.error.toStdString();
        EXPECT_EQ(got[i].got.error, QString("before"));
        EXPECT_TRUE(got[i].got.file == k.data) << got[i].got.file.size() << " bytes stored of " << k.data.size();
        const int acknowledged = int(blocks_of(k.data).size()) - 1;
        EXPECT_EQ(server.heard(names[i]),
                  sides[i]->request("SERVER_GET", "TMP", names[i]) + QByteArray(acknowledged, '0'));
        if (k.held >= 0) {
            // The rest ends the watch.
            EXPECT_LT(got[i].ms, k.hold_s * 1000 + kk_socket_l::end_watch_ms / 2);
        } else {
            EXPECT_GE(got[i].ms, kk_socket_l::end_watch_ms);
            EXPECT_LT(got[i].ms, kk_socket_l::end_watch_ms + 3000);
        }
        EXPECT_EQ(names_in(sides[i]->tmp_path()), QStringList{names[i]});
    }
}
