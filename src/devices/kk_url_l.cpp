/*
 * Fetches a URL into a file of the temporary folder and reports the outcome as a number plus an
 * error text. The url method settles and checks the file name before anything is opened or sent,
 * then streams the reply into a QSaveFile while a nested event loop runs. The checks after the
 * loop decide whether that file is committed; on the other paths it is dropped when it goes out of
 * scope.
 */
#include "kk_url_l.h"

#include <QEventLoop>
#include <QException>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QUrl>

#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const char* const index_name = "INDEX.HTML";
const char* const form_type = "application/x-www-form-urlencoded";

QString quoted(QString text) { return "\"" + text + "\""; }

}  // namespace

kk_url_l::kk_url_l(kk_z_l* z, kk_z_mt_l* z_mt) : z_p(z), z_mt_p(z_mt) {}

QString kk_url_l::file_name_s(QString url) {
    // Without a '/' lastIndexOf gives -1, so the whole text is taken. "a/b.txt" gives "b.txt";
    // "a/b?x=1" and "a/" both give the index name.
    const QString last = url.mid(url.lastIndexOf(QChar('/')) + 1);
    if (last.isEmpty() || last.contains(QChar('?')))
        return index_name;
    return last;
}

QNetworkProxy kk_url_l::proxy_n(QString proxy) {
    const QVector<QString> parts = z_p->split_sx(proxy, QChar(':'));
    QString host = proxy;
    int port = 0;
    if (parts.size() == 2) {
        host = parts.at(0);
        // "host:8080" gives port 8080; "host:70000" is out of range and gives port 0, still with
        // "host" as the host.
        port = z_p->to_int_check(parts.at(1), QChar('-'), 0, 0);
        if (!z_p->conversion_ok || port < 0 || port > 65535)
            port = 0;
    }
    return QNetworkProxy(QNetworkProxy::HttpProxy, host, static_cast<quint16>(port));
}

// The name is joined to the temporary folder: a separator or a dot name would put
// the download somewhere else.
bool kk_url_l::file_name_b(QString name) {
    for (QChar separator : {QChar('/'), QChar('\\')}) {
        if (name.contains(separator)) {
            z_p->error_text = "bad file QChar " + quoted(separator);
            return false;
        }
    }
    if (name == "." || name == "..") {
        z_p->error_text = "bad file QChar " + quoted(name);
        return false;
    }
    return true;
}

int kk_url_l::url(QString file, QString proxy, QString url, QString data, QString method) {
    if (file.isEmpty())
        file = file_name_s(url);
    // Set before the check, so it also holds a name that is then refused with 5.
    url_file_s = file;
    result_i = 0;
    if (!file_name_b(file)) {
        result_i = 5;
        return result_i;
    }
    const QString path = z_p->get_tmp_path_s(z_p->path_separator) + file;
    try {
        QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(tls);
        // A redirect is not followed: the redirecting answer itself is the result of the transfer.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(z_p->url_wait_ms);
        // The manager is the parent of its replies, so a reply is freed with it even when an
        // exception skips the delete below.
        QNetworkAccessManager manager;
        if (proxy.isEmpty()) {
            manager.setProxy(QNetworkProxy::NoProxy);
        } else {
            // Set ahead of the transfer because the catch block appends its message to the error
            // text.
            z_p->error_text = "Proxy(" + proxy + ")";
            manager.setProxy(proxy_n(proxy));
        }
        // The body goes beside the target as it arrives and replaces it only when the
        // whole transfer succeeded: a failure keeps an existing file as it was.
        QSaveFile target(path);
        // Opened before the request is made, so a folder that can't be written to costs no
        // transfer.
        if (!target.open(QIODevice::WriteOnly)) {
            z_p->error_text = "error file open(" + path + ")";
            result_i = 1;
            return result_i;
        }
        QNetworkReply* reply = nullptr;
        // The comparison is exact: any other text, "post" included, sends a GET and leaves the
        // data out.
        if (method == "POST") {
            request.setHeader(QNetworkRequest::ContentTypeHeader, form_type);
            reply = manager.post(request, data.toUtf8());
        } else {
            reply = manager.get(request);
        }
        bool written = true;
        // Runs for each readyRead and once more after the loop. A short write stops further
        // writing and aborts the reply, which closes it, hence the isOpen test.
        auto take = [&] {
            if (!reply->isOpen())
                return;
            const QByteArray bytes = reply->readAll();
            if (written && target.write(bytes) != bytes.size()) {
                written = false;
                reply->abort();
            }
        };
        QObject::connect(reply, &QIODevice::readyRead, reply, take);
        // A reply that has already finished won't emit finished again, and the loop would never
        // quit.
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // Picks up bytes that are still buffered when the reply finishes.
        take();
        // Tested first, because the abort in take also ends the reply with OperationCanceledError
        // and would otherwise be reported as a time out.
        if (!written) {
            z_p->error_text = "error file open(" + path + ")";
            result_i = 1;
        } else if (reply->error() == QNetworkReply::OperationCanceledError ||
                   reply->error() == QNetworkReply::TimeoutError) {
            // Only the transfer's time limit cancels a reply here; the network layer's own
            // words ("Operation canceled") would not say that the server did not answer.
            z_p->error_text = "time out (URL)";
            result_i = 1;
        } else if (reply->error() != QNetworkReply::NoError) {
            // An HTTP error status such as 404 also arrives here as a reply error, so its body
            // never replaces the file.
            z_p->error_text = reply->errorString();
            result_i = 1;
        } else if (!target.commit()) {
            z_p->error_text = "error file open(" + path + ")";
            result_i = 1;
        }
        delete reply;
    } catch (const QException& e) {
        z_p->error_text += ":" + z_p->message_s(e);
        result_i = 1;
    }
    return result_i;
}
