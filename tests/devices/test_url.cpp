/*
 * Runs URL transfers through kk_url_l against servers on loopback and compares the result code,
 * the error text, the stored name and the bytes left in the temporary folder. The first half uses
 * a small HTTP server living in the test's own thread, which records each complete request, so a
 * test can also prove that a refused call sent none. A TLS server with a self-signed certificate
 * covers the refused handshake. The last test repeats the main outcomes against a real lighttpd
 * process and, once that has stopped, compares its access log with the expected rows. Every
 * transfer gets a fresh url_side, so no row sees files or error texts of another.
 */
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>

#include "kk_test_home.h"
#include "kk_test_peer.h"
#include "kk_test_print.h"
#include "kk_url_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// One request as the server took it. The line keeps method, target and version, as in "GET
// /doc.txt HTTP/1.1", without the line end; the content type is empty when the client sent none.
struct http_request {
    QByteArray line;
    QByteArray content_type;
    QByteArray body;
};

// The bytes go out unchanged, so they have to hold the status line and headers as well as the
// body.
struct http_answer {
    QByteArray bytes;
    bool close = true;  // false: the reply never ends
};

// The length is counted from the body, so "document body" is announced as 13. Each header line in
// extra must bring its own "\r\n", because the blank line that ends the head follows it directly.
http_answer reply(int status, QByteArray reason, QByteArray body, QByteArray extra = QByteArray()) {
    return {"HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body,
            true};
}

// A web server on loopback: it takes each request whole (head and body) and sends
// what the answer function makes of it.
class http_stand_in {
public:
    // The server has no thread of its own: these handlers run while the test's thread processes
    // events, which happens during the transfer. The handlers keep this, so the object must stay
    // where it was built for as long as connections live.
    explicit http_stand_in(std::function<http_answer(const http_request&)> answer) : answer_(answer) {
        // Port 0 lets the system pick a free port, so tests running side by side do not collide;
        // base() reads it back.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QPointer<QTcpSocket> peer = server.nextPendingConnection();
            // One buffer for each connection, shared with the handler below, because a request may
            // arrive in several pieces.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(peer, &QIODevice::readyRead, [this, peer, buffer] {
                *buffer += peer->readAll();
                // Until the blank line has arrived this is -1, and the handler waits for the next
                // piece with the buffer kept.
                const int head_end = buffer->indexOf("\r\n\r\n");
                if (head_end < 0)
                    return;
                http_request request;
                // Splitting at "\n" leaves a "\r" at the end of each line; the trimming below
                // removes it.
                const QList<QByteArray> lines = buffer->left(head_end).split('\n');
                request.line = lines.value(0).trimmed();
                // Stays 0 without a Content-Length header, so a GET is complete as soon as its
                // head is.
                int length = 0;
                for (const QByteArray& line : lines) {
                    // The request line passes through this loop too, but what stands before its
                    // first colon matches neither header name.
                    const int colon = line.indexOf(':');
                    // Header names are case-insensitive in HTTP, hence the comparison in lower
                    // case.
                    const QByteArray name = line.left(colon).trimmed().toLower();
                    const QByteArray value = line.mid(colon + 1).trimmed();
                    if (name == "content-length")
                        length = value.toInt();
                    if (name == "content-type")
                        request.content_type = value;
                }
                // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes with a body of 13 is
                // whole at 117 bytes.
                if (buffer->size() < head_end + 4 + length)
                    return;
                request.body = buffer->mid(head_end + 4, length);
                // Emptied so that a further request on the same connection is parsed from its own
                // start.
                buffer->clear();
                // Recorded before the answer is written, so a client that has its answer finds the
                // request already counted.
                requests.push_back(request);
                const http_answer a = answer_(request);
                peer->write(a.bytes);
                // disconnectFromHost sends what is still waiting to be written before it closes.
                // Without it the client keeps waiting for the rest of the announced length.
                if (a.close)
                    peer->disconnectFromHost();
            });
        });
    }
    QString base() const { return "http://127.0.0.1:" + QString::number(server.serverPort()); }

    QTcpServer server;
    // In order of arrival. Tests compare the size before and after a transfer to see how many
    // requests it made.
    std::vector<http_request> requests;

private:
    std::function<http_answer(const http_request&)> answer_;
};

// The space at the end of each prefix makes the whole path match: "/doc.txtx" gets the 404 at the
// end.
http_answer site(const http_request& r) {
    if (r.line.startsWith("GET /doc.txt "))
        return reply(200, "OK", "document body");
    // The redirect has a body of its own, different from that of /doc.txt, so the stored bytes
    // tell whether it was followed.
    if (r.line.startsWith("GET /moved "))
        return reply(302, "Found", "moved body", "Location: /doc.txt\r\n");
    // Sends back what arrived, so the test can check the method, content type and data through the
    // stored file.
    if (r.line.startsWith("POST /echo "))
        return reply(200, "OK", r.line.left(4) + "|" + r.content_type + "|" + r.body);
    // Announces 100000 bytes, sends the 7 of "partial" and leaves the connection open, so the
    // client can end this transfer only by its own time limit.
    if (r.line.startsWith("GET /endless "))
        return {"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npartial", false};
    return reply(404, "Not Found", "not here");
}

// A window context whose temporary folder exists.
struct url_side {
    url_side() { QDir().mkpath(tmp_path()); }
    QString tmp_path() const { return home.path("K/TMP"); }
    QString local(QString name) const { return tmp_path() + "/" + name; }
    QStringList tmp_files() const { return QDir(tmp_path()).entryList(QDir::Files, QDir::Name); }
    // The order of these members matters: z and mt are initialised from home, and url from mt.
    // Destruction runs the other way, so the home goes last.
    kk_test_home home;
    kk_z_l* z = home.z;
    kk_z_mt_l mt{nullptr, nullptr, home.z};
    kk_url_l* url = mt.url_n;
};

// The marker keeps a file that cannot be opened apart from an empty one, which gives empty bytes.
QByteArray file_bytes(QString path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// A failed ASSERT_TRUE leaves this function but not the calling test, which goes on with the
// failure recorded. The file is flushed and closed when it goes out of scope, so it can be read
// right after the call.
void write_file(QString path, QByteArray bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// The rows expect INDEX.HTML when the last part is empty or carries a query. The last slash counts
// even inside a query, so "a?b=/c.txt" gives "c.txt", and percent escapes are left undecoded.
TEST(DevUrl, FileNameComesFromTheLastPartOfTheUrl) {
    url_side s;
    const struct {
        const char* url;
        const char* name;
    } cases[] = {
        {"http://host/dir/", "INDEX.HTML"},         {"http://host/dir/page?x=1", "INDEX.HTML"},
        {"http://host/dir/data.csv", "data.csv"},   {"data.csv", "data.csv"},
        {"http://host/dir/%41b.txt", "%41b.txt"},   {"http://host/a?b=/c.txt", "c.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.url->file_name_s(c.url), QString(c.name)) << c.url;
}

// A port is split off when there is exactly one colon. With two, as in "a:1:2", the whole text
// stays the host; a port that is no number becomes 0 while the host is still cut at the colon.
TEST(DevUrl, ProxyTextIsHostAndPortOrAllHost) {
    url_side s;
    const struct {
        const char* text;
        const char* host;
        int port;
    } cases[] = {
        {"proxy.example:8080", "proxy.example", 8080},
        {"proxy.example", "proxy.example", 0},
        {"a:1:2", "a:1:2", 0},
        {"proxy.example:http", "proxy.example", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QNetworkProxy proxy = s.url->proxy_n(c.text);
        EXPECT_EQ(proxy.type(), QNetworkProxy::HttpProxy);
        EXPECT_EQ(proxy.hostName(), QString(c.host));
        EXPECT_EQ(proxy.port(), c.port);
        EXPECT_TRUE(proxy.user().isEmpty());
    }
}

// The server is shared by all rows while each row has its own folder, so requests are counted as a
// difference and files from scratch.
TEST(DevUrl, TransferStoresTheReplyOrKeepsTheOldFile) {
    struct Case {
        const char* name;
        QString file;
        QString path;
        QString method;
        QString data;
        int result;
        QString stored;       // the name kept for _URL
        QByteArray content;   // of the target afterwards; "<none>" when there is none
        QString error;        // "" the error text stays as it was
    };
    http_stand_in server(site);
    const QString base = server.base();
    const Case cases[] = {
        {"a document", "OUT.TXT", "/doc.txt", "GET", "", 0, "OUT.TXT", "document body", ""},
        {"a name from the URL", "", "/doc.txt", "GET", "", 0, "doc.txt", "document body", ""},
        {"a redirect is stored, not followed", "", "/moved", "GET", "", 0, "moved", "moved body", ""},
        {"an HTTP error keeps the old file", "OLD.TXT", "/missing", "GET", "", 1, "OLD.TXT", "old content",
         "Error transferring " + base + "/missing - server replied: Not Found"},
        {"an HTTP error makes no file", "", "/missing", "GET", "", 1, "missing", "<none>",
         "Error transferring " + base + "/missing - server replied: Not Found"},
        {"a POST sends its data as the form body", "POST.TXT", "/echo", "POST", QString::fromUtf8("k=\xE3\x81\x82&n=1"),
         0, "POST.TXT", "POST|application/x-www-form-urlencoded|k=\xE3\x81\x82&n=1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        url_side s;
        // Present in every row, also where another target is used, so the listing at the end shows
        // that a transfer leaves a neighbouring file in place.
        write_file(s.local("OLD.TXT"), "old content");
        const size_t asked = server.requests.size();
        // Cleared first, so that an expected "" means the transfer wrote no error text.
        s.z->error_text = "";
        EXPECT_EQ(s.url->url(c.file, "", base + c.path, c.data, c.method), c.result);
        EXPECT_EQ(s.url->result_i, c.result);
        EXPECT_EQ(s.url->url_file_s, c.stored);
        EXPECT_EQ(file_bytes(s.local(c.stored)), c.content);
        EXPECT_EQ(s.z->error_text, c.error);
        // Exactly one more request: a followed redirect or a second try would show here even if
        // the stored file looked right.
        EXPECT_EQ(server.requests.size(), asked + 1);
        // Nothing is left beside the target.
        QStringList expected = {"OLD.TXT"};
        // A target is expected beside OLD.TXT when the row leaves one behind, and is not added
        // twice when OLD.TXT is the target itself.
        if (c.content != "<none>" && c.stored != "OLD.TXT")
            expected << c.stored;
        // tmp_files() returns its names sorted, so the expected list has to be in order too.
        expected.sort();
        EXPECT_EQ(s.tmp_files(), expected);
    }
}

// A name is checked whether the caller gave it or it was taken from the URL: with an empty file
// name, "/.." yields ".." and is refused like the given one. Refusal has its own result, 5, apart
// from the 1 of a failed transfer.
TEST(DevUrl, NamesOutsideTheTemporaryFolderAreRefusedBeforeAnyRequest) {
    http_stand_in server(site);
    const struct {
        QString file;
        QString url;
        QString error;
    } cases[] = {
        {"a/b.txt", "/doc.txt", "bad file QChar \"/\""},
        {"a\\b.txt", "/doc.txt", "bad file QChar \"\\\""},
        {"..", "/doc.txt", "bad file QChar \"..\""},
        {"", "/..", "bad file QChar \"..\""},
        {"", "/.", "bad file QChar \".\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + c.url.toStdString());
        url_side s;
        EXPECT_EQ(s.url->url(c.file, "", server.base() + c.url, "", "GET"), 5);
        EXPECT_EQ(s.z->error_text, c.error);
        EXPECT_TRUE(s.tmp_files().isEmpty());
    }
    // Checked once after the loop, as one server stood behind all the rows.
    EXPECT_TRUE(server.requests.empty());
}

TEST(DevUrl, TargetThatCannotBeWrittenSendsNoRequest) {
    http_stand_in server(site);
    url_side s;
    // Without its folder the target cannot be opened. The name is still kept in url_file_s, but
    // the call ends before the server hears of it.
    QDir(s.tmp_path()).removeRecursively();
    EXPECT_EQ(s.url->url("OUT.TXT", "", server.base() + "/doc.txt", "", "GET"), 1);
    EXPECT_EQ(s.z->error_text, "error file open(" + s.local("OUT.TXT") + ")");
    EXPECT_EQ(s.url->url_file_s, QString("OUT.TXT"));
    EXPECT_TRUE(server.requests.empty());
}

// Names under .invalid do not resolve, so an answer can come only through the proxy. The proxy
// gets the full URL in the request line and puts that line into the body, where the stored file
// shows it. The error text names the proxy although the result is 0.
TEST(DevUrl, ProxyCarriesTheRequest) {
    http_stand_in proxy([](const http_request& r) { return reply(200, "OK", "via proxy " + r.line); });
    url_side s;
    const QString text = "127.0.0.1:" + QString::number(proxy.server.serverPort());
    EXPECT_EQ(s.url->url("FAR.TXT", text, "http://far.invalid/remote.txt", "", "GET"), 0);
    EXPECT_EQ(file_bytes(s.local("FAR.TXT")), QByteArray("via proxy GET http://far.invalid/remote.txt HTTP/1.1"));
    EXPECT_EQ(s.z->error_text, "Proxy(" + text + ")");
}

TEST(DevUrl, ReplyThatNeverEndsIsGivenUpAndKeepsTheOldFile) {
    http_stand_in server(site);
    url_side s;
    // Shortens the wait for this context, so the test takes a fraction of a second to reach the
    // time-out.
    s.z->url_wait_ms = 300;
    write_file(s.local("SLOW.TXT"), "old content");
    EXPECT_EQ(s.url->url("SLOW.TXT", "", server.base() + "/endless", "", "GET"), 1);
    EXPECT_EQ(s.z->error_text, QString("time out (URL)"));
    EXPECT_EQ(file_bytes(s.local("SLOW.TXT")), QByteArray("old content"));
    // The 7 bytes that did arrive must not remain under another name either.
    EXPECT_EQ(s.tmp_files(), QStringList({"SLOW.TXT"}));
}

namespace {

// An HTTPS server with a certificate that no trusted root signed.
class tls_stand_in : public QTcpServer {
public:
    tls_stand_in(QSslCertificate certificate, QSslKey key) : certificate_(certificate), key_(key) {
        listen(QHostAddress::LocalHost, 0);
    }
    // Counts handshakes begun, while encrypted counts those completed; the difference shows a
    // client that turned away in between.
    int handshakes = 0;
    int encrypted = 0;

protected:
    // Overridden because QTcpServer would make a plain QTcpSocket here, which cannot speak TLS.
    void incomingConnection(qintptr descriptor) override {
        // The server as parent frees the socket when it is destroyed.
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        // Certificate and key have to be set before startServerEncryption, which uses them for the
        // handshake.
        socket->setLocalCertificate(certificate_);
        socket->setPrivateKey(key_);
        QObject::connect(socket, &QSslSocket::encrypted, [this] { ++encrypted; });
        ++handshakes;
        socket->startServerEncryption();
        addPendingConnection(socket);
    }

private:
    QSslCertificate certificate_;
    QSslKey key_;
};

}  // namespace

TEST(DevUrl, SelfSignedHttpsIsRefused) {
    url_side s;
    const QString key_file = s.home.path("key.pem");
    const QString certificate_file = s.home.path("cert.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                              "-keyout", key_file, "-out", certificate_file});
    ASSERT_TRUE(openssl.waitForFinished(60000)) << "openssl is needed for the certificate";
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    QFile key_text(key_file);
    QFile certificate_text(certificate_file);
    ASSERT_TRUE(key_text.open(QIODevice::ReadOnly) && certificate_text.open(QIODevice::ReadOnly));
    // The algorithm has to match the "ec" key made above; otherwise the key would be null.
    const QSslKey key(key_text.readAll(), QSsl::Ec);
    const QSslCertificate certificate(certificate_text.readAll());
    ASSERT_FALSE(key.isNull());
    ASSERT_FALSE(certificate.isNull());

    tls_stand_in server(certificate, key);
    write_file(s.local("SAFE.TXT"), "old content");
    EXPECT_EQ(s.url->url("SAFE.TXT", "", "https://127.0.0.1:" + QString::number(server.serverPort()) + "/doc.txt",
                         "", "GET"),
              1);
    // Only the start is compared, since the rest of the text comes from the TLS library and may
    // differ between installations.
    EXPECT_TRUE(s.z->error_text.startsWith("SSL handshake failed")) << s.z->error_text.toStdString();
    EXPECT_EQ(server.handshakes, 1);
    // The handshake was begun once and not completed, so no HTTP request can have passed over the
    // connection.
    EXPECT_EQ(server.encrypted, 0);
    EXPECT_EQ(file_bytes(s.local("SAFE.TXT")), QByteArray("old content"));
    EXPECT_EQ(s.tmp_files(), QStringList({"SAFE.TXT"}));
}

namespace {

// Debian's lighttpd on 127.0.0.1, serving a site of the test's home from a config the test
// writes: a plain file, a CGI answer of unknown length (sent chunked), one that echoes the
// method, content type and body of the request, a text file it sends
// gzip-compressed to a client that takes it, a redirect, and two CGI answers that never
// come or stop half way. Its access log names each request with its status and the
// content and transfer encodings of the answer; it is complete once the server stopped.
class web_server {
public:
    explicit web_server(const kk_test_home& home) : root_(home.path("www")), log_(home.path("access.log")) {
        QDir().mkpath(root_);
        put("doc.txt", "document body\n");
        put("elsewhere.txt", "where the redirect points\n");
        put("big.txt", big_text());
        // More than a pipe holds: the server sends the first part before the script has
        // ended, so it cannot know the length.
        put("chunked.cgi",
            "#!/bin/sh\nprintf 'Content-Type: text/plain\\r\\n\\r\\n'\nyes 'a line of an answer' | head -n " +
                QByteArray::number(chunked_lines) + "\n");
        // The length is known, so only the body says what was sent.
        put("echo.cgi",
            "#!/bin/sh\nbody=\"$REQUEST_METHOD|$CONTENT_TYPE|$(head -c \"$CONTENT_LENGTH\")\"\n"
            "printf 'Content-Type: text/plain\\r\\nContent-Length: %s\\r\\n\\r\\n%s' "
            "\"$(printf %s \"$body\" | wc -c)\" \"$body\"\n");
        // The server ends them when it stops.
        put("silent.cgi", "#!/bin/sh\nexec sleep 60\n");
        // Sends a complete head and four bytes of body, then holds the answer open, so the
        // client's time-out falls in the middle of the body.
        put("half.cgi", "#!/bin/sh\nprintf 'Content-Type: text/plain\\r\\n\\r\\nhalf'\nexec sleep 60\n");
        // The config assigns no interpreter to .cgi, so the server executes the scripts
        // themselves: they need the execute bit as well as their "#!" line.
        for (const char* cgi : {"chunked.cgi", "echo.cgi", "silent.cgi", "half.cgi"})
            QFile::setPermissions(root_ + "/" + cgi, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString config = home.path("lighttpd.conf");
        peer = std::make_unique<kk_test_peer>(
            "lighttpd", "lighttpd and lighttpd-mod-deflate",
            [this, config](int port) {
                // Written here and not earlier because the config has to contain the port, which
                // is known only when this function is called.
                QFile file(config);
                file.open(QIODevice::WriteOnly);
                file.write(config_text(port).toUtf8());
                // -D keeps lighttpd in the foreground, so the started process is the server itself
                // and can be stopped as such.
                return QStringList{"-D", "-f", config};
            },
            QRegularExpression("server started"));
    }
    QString base() const { return "http://127.0.0.1:" + QString::number(peer->port); }
    // The access log's lines, once the server has stopped.
    QStringList log_lines() {
        peer->stop_v();
        return QString::fromUtf8(file_bytes(log_)).split('\n', Qt::SkipEmptyParts);
    }
    // At 20 bytes a line this makes 1000000 bytes. The script and chunked_text() both use it, so
    // the answer and the expected text change together.
    static const int chunked_lines = 50000;
    static QByteArray chunked_text() {
        QByteArray text;
        for (int i = 0; i < chunked_lines; ++i)
            text += "a line of an answer\n";
        return text;
    }
    // The running number makes each line different, so a lost or repeated piece of the
    // decompressed text shows in the comparison.
    static QByteArray big_text() {
        QByteArray text;
        for (int i = 0; i < 3000; ++i)
            text += QByteArray::number(i) + " a line that compresses well\n";
        return text;
    }
    std::unique_ptr<kk_test_peer> peer;

private:
    void put(const QString& name, const QByteArray& bytes) const { write_file(root_ + "/" + name, bytes); }
    // arg() replaces %1 to %3 only; the percent signs of the log format are not followed by digits
    // and stay. The value 2 for stream-response-body passes CGI output on as it comes, which lets
    // the first bytes of half.cgi out before the script ends. The log writes "-" for a header the
    // answer lacks: a plain file gives "200 - -", a compressed one "200 gzip -".
    QString config_text(int port) const {
        return QString(R"(server.document-root = "%1"
server.bind = "127.0.0.1"
server.port = %2
server.modules = ("mod_deflate", "mod_redirect", "mod_cgi", "mod_accesslog")
server.stream-response-body = 2
mimetype.assign = (".txt" => "text/plain")
cgi.assign = (".cgi" => "")
url.redirect = ("^/moved$" => "/elsewhere.txt")
deflate.mimetypes = ("text/plain")
deflate.allowed-encodings = ("gzip")
accesslog.filename = "%3"
accesslog.format = "%r %>s %{Content-Encoding}o %{Transfer-Encoding}o"
)")
            .arg(root_)
            .arg(port)
            .arg(log_);
    }
    QString root_;
    QString log_;
};

}  // namespace

// What a web server sends is stored as the body the client decoded; a redirect is its own
// answer; an error or an answer that does not come in time keeps the old file.
TEST(DevUrlPeer, WebServerAnswerIsStoredDecodedOrTheOldFileKept) {
    // Lends its home to the server for site, config and log. Declared first, so that this folder
    // outlives the server using it; the transfers use a url_side of their own.
    url_side probe;
    web_server server(probe.home);
    KK_REQUIRE_PEER(*server.peer);
    const QString base = server.base();
    const struct {
        const char* name;
        const char* path;
        const char* method;
        QString data;
        int wait_ms;  // 0: the run's own bound
        int result;
        QByteArray content;  // of GOT.TXT afterwards
        QString error;       // "" the error text stays as it was
        const char* logged;  // the access log's line of the request; null: the server never finished it
    } cases[] = {
        {"a plain file", "/doc.txt", "GET", "", 0, 0, "document body\n", "", "GET /doc.txt HTTP/1.1 200 - -"},
        {"an answer sent chunked", "/chunked.cgi", "GET", "", 0, 0, web_server::chunked_text(), "",
         "GET /chunked.cgi HTTP/1.1 200 - chunked"},
        {"a file sent compressed", "/big.txt", "GET", "", 0, 0, web_server::big_text(), "",
         "GET /big.txt HTTP/1.1 200 gzip -"},
        {"a POST sends its data as the form body", "/echo.cgi", "POST", QString::fromUtf8("k=\xE3\x81\x82&n=1"), 0, 0,
         "POST|application/x-www-form-urlencoded|k=\xE3\x81\x82&n=1", "", "POST /echo.cgi HTTP/1.1 200 - -"},
        {"a redirect is stored, not followed", "/moved", "GET", "", 0, 0, "", "", "GET /moved HTTP/1.1 301 - -"},
        {"a file the server lacks", "/missing.txt", "GET", "", 0, 1, "old content",
         "Error transferring " + base + "/missing.txt - server replied: Not Found",
         "GET /missing.txt HTTP/1.1 404 - -"},
        {"an answer that never comes", "/silent.cgi", "GET", "", 300, 1, "old content", "time out (URL)", nullptr},
        {"an answer that stops half way", "/half.cgi", "GET", "", 300, 1, "old content", "time out (URL)", nullptr},
    };
    QStringList logged;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        url_side s;
        if (c.wait_ms > 0)
            s.z->url_wait_ms = c.wait_ms;
        // Old bytes stand in the target before every row, so replaced and kept can be told apart.
        // The redirect has an empty body, and its row expects the file to be emptied.
        write_file(s.local("GOT.TXT"), "old content");
        s.z->error_text = "";
        EXPECT_EQ(s.url->url("GOT.TXT", "", base + c.path, c.data, c.method), c.result);
        EXPECT_EQ(s.z->error_text, c.error);
        EXPECT_EQ(file_bytes(s.local("GOT.TXT")), c.content);
        EXPECT_EQ(s.tmp_files(), QStringList({"GOT.TXT"}));
        // The two timed-out rows add nothing, as their requests are not expected in the log. The
        // remaining lines are compared in the order of the rows.
        if (c.logged)
            logged << c.logged;
    }
    // Each finished request once, as the row says the server answered it, and no redirect followed.
    EXPECT_EQ(server.log_lines(), logged);
}
