#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTextCodec>

#include <memory>

#include "kk_password_l.h"
#include "kk_socket_l.h"
#include "kk_sql_l.h"
#include "kk_staged_file_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// A status byte and at most 1024 data bytes; the peer sends nothing more before it
// has the acknowledgement, so more than this is no block of the server program.
const int block_data = 1024;
const int block_limit = block_data + 1;
const char good = '0';

bool good_b(const QByteArray& answer) { return !answer.isEmpty() && answer.at(0) == good; }

// The bytes after a refusal's status byte are the server's words only where they are
// UTF-8 text: a binary rest is the data of a block, not a message.
bool text_b(const QByteArray& bytes, QString* text) {
    QTextCodec::ConverterState state;
    *text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return false;
    for (const QChar c : *text) {
        if (c.category() == QChar::Other_Control && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// A download is written to a file of its own beside the local file (or, where that folder
// takes no new name, in the system's temporary folder), so that a download that breaks
// off leaves a file that was there as it was. A link, a pipe or a folder planted at the
// name is opened in place, so that the open refuses it with its own message; where
// nothing is there and no file can be made beside it, the download goes in place too,
// and a failure then has nothing to lose. 0 opened, staged holding the file of its own
// (none: the local file itself); 1 and 2 as for open_write_i.
int download_open_i(kk_z_l* z, QFile* file, const QString& path, std::unique_ptr<kk_staged_file_l>* staged) {
    const QFileInfo info(path);
    const bool replaces = info.isFile() && !info.isSymLink();
    if (replaces || (!info.exists() && !info.isSymLink())) {
        // The rename that puts the download in place asks nothing of the file it replaces.
        if (!z->may_write_b(path, false))
            return 2;
        *staged = std::make_unique<kk_staged_file_l>(z, path, info.fileName() + ".download-", "");
        if (!(*staged)->made_b()) {
            staged->reset();
            // Written in place, a failed download would cut the old file short.
            if (replaces)
                return 2;
        }
    }
    if (*staged) {
        if ((*staged)->writer_b(file))
            return 0;
        staged->reset();
        return 2;
    }
    file->setFileName(path);
    return z->open_write_i(file, false, true);
}

}  // namespace

QString kk_socket_l::server_text_s(QByteArray answer) {
    QString text;
    return text_b(answer.mid(1), &text) ? text : "bad block (" + word_s + ")";
}

// A block that TCP splits is gathered whole: it has ended when its 1025 bytes are in
// or the stream has been quiet for the context's quiet time, a poll of the wait, so
// that a segment sent again after a loss still belongs to its block.
int kk_socket_l::block_i(QTcpSocket* socket, QByteArray* block) {
    block->clear();
    auto more = [this, socket] { return socket->bytesAvailable() > 0 || sw_error != 0; };
    if (!wait_b(z_p->server_wait_ms, more)) {
        z_p->error_text = "time out (" + word_s + ")";
        return 1;
    }
    if (gather_i(socket, block) != 0)
        return 1;
    // A peer that closes after its last answer has still answered.
    if (block->isEmpty())
        return 1;
    return 0;
}

int kk_socket_l::gather_i(QTcpSocket* socket, QByteArray* block) {
    auto more = [this, socket] { return socket->bytesAvailable() > 0 || sw_error != 0; };
    while (socket->bytesAvailable() > 0) {
        block->append(socket->read(block_limit + 1 - block->size()));
        if (block->size() > block_limit || (block->size() == block_limit && socket->bytesAvailable() > 0)) {
            z_p->error_text = "bad block (" + word_s + ")";
            return 1;
        }
        // The good status byte alone is a good answer, after which the peer sends nothing
        // until it has the next block, or a download's end block, which end_i watches.
        if (*block == QByteArray(1, good) || block->size() == block_limit || !wait_b(z_p->server_quiet_ms, more))
            break;
    }
    return 0;
}

int kk_socket_l::client(QString word, QString path1, QString path2, kk_z_mt_l* z_mt) {
    word_s = word;
    // The local file stays inside the temporary folder.
    if (!z_p->dot_dot_check_b(path1) || !z_p->dot_dot_check_b(path2))
        return 1;
    // Without the server clock there is no check code: no connection is made.
    const QString time = z_mt->sql_n->sql_time_s();
    if (time.contains(QChar('?')))
        return 1;
    auto* socket = new QTcpSocket;
    tcp_n = socket;
    connect(socket, &QAbstractSocket::errorOccurred, this, &kk_socket_l::tcp_error_v);
    connect(socket, &QAbstractSocket::connected, this, &kk_socket_l::event_v);
    connect(socket, &QIODevice::readyRead, this, &kk_socket_l::event_v);
    sw_error = 0;
    int result = 0;
    host_s = z_p->server_name;
    sw_event = 0;
    sw_connected = 0;
    socket->connectToHost(host_s, static_cast<quint16>(z_p->server_port), QIODevice::ReadWrite,
                          QAbstractSocket::AnyIPProtocol);
    if (!wait_b(z_p->server_connect_ms, [this] { return sw_error != 0 || sw_event != 0; })) {
        z_p->error_text = "connect error (" + host_s + ")";
        result = 1;
    } else if (sw_error != 0) {
        result = 1;
    } else {
        sw_connected = 1;
        const QString body = "0" + word + " " + path1 + z_mt->bat_param_s() + path2;
        const QString code = z_p->password->pwd15_server_name_s(body + z_p->substring3_s(time, 8, 6));
        sw_event = 0;
        socket->write(("0" + code + body).toUtf8());
        result = conversation_i(socket, word, path2);
    }
    socket->disconnect(this);
    socket->abort();
    delete socket;
    tcp_n = nullptr;
    return result;
}

int kk_socket_l::conversation_i(QTcpSocket* socket, QString word, QString path2) {
    if (word != "SERVER_GET") {
        QByteArray answer;
        if (block_i(socket, &answer) != 0)
            return 1;
        if (!good_b(answer)) {
            z_p->error_text = server_text_s(answer);
            return 1;
        }
        if (word == "SERVER_BAT")
            return 0;
    }
    const QString path = z_p->get_tmp_path_s(z_p->path_separator) + path2;
    const int transfer = word == "SERVER_PUT" ? read(socket, path) : write(socket, path);
    if (transfer == -1) {
        sw_event = 0;
        socket->write(("9" + z_p->error_text).toUtf8());
        QByteArray answer;
        if (block_i(socket, &answer) != 0)
            return 1;
        return -1;
    }
    if (word == "SERVER_PUT" && transfer == 0 && sw_error == 0) {
        const QByteArray late = socket->read(block_limit + 1);
        if (!late.isEmpty() && !good_b(late)) {
            z_p->error_text = server_text_s(late);
            return 1;
        }
    }
    return transfer;
}

int kk_socket_l::read(QTcpSocket* socket, QString path) {
    QFile file(path);
    // The file lies in the temporary folder: a pipe, a device or a link planted at its
    // name is refused with its own message, and no file it points to leaves.
    const int opened = z_p->open_read_i(&file, false, true);
    if (opened != 0) {
        if (opened == 2)
            z_p->error_text = "open read error(" + path + ")";
        return -1;
    }
    for (;;) {
        const QByteArray data = file.read(block_data);
        // A file that stops reading half-way must not reach the server as complete.
        if (file.error() != QFileDevice::NoError) {
            z_p->error_text = "open read error(" + path + ")";
            return -1;
        }
        const QByteArray block = QByteArray(1, good) + data;
        sw_event = 0;
        socket->write(block);
        QByteArray answer;
        if (block_i(socket, &answer) != 0)
            return 1;
        if (!good_b(answer)) {
            z_p->error_text = server_text_s(answer);
            return 1;
        }
        if (block.size() == 1)
            return 0;
    }
}

// After a short block only the end block may come, so whatever comes within a poll of
// the "0" alone is refused. Anywhere else the "0" may be the status byte of a block whose
// rest the network holds up, and it is watched until the server closes (the end: nothing
// it sent comes after its close), the rest comes (gathered into its block), or
// end_watch_ms has passed with the server connected and silent (the end).
int kk_socket_l::end_i(QTcpSocket* socket, QByteArray* block, bool after_short) {
    auto more = [this, socket] { return socket->bytesAvailable() > 0 || sw_error != 0; };
    wait_b(after_short ? z_p->server_quiet_ms : end_watch_ms, more);
    if (socket->bytesAvailable() > 0) {
        if (after_short) {
            z_p->error_text = "bad block (" + word_s + ")";
            return 1;
        }
        return gather_i(socket, block) != 0 ? 1 : 2;
    }
    if (sw_error != 0)
        return socket->error() == QAbstractSocket::RemoteHostClosedError ? 0 : 1;
    return 0;
}

int kk_socket_l::write(QTcpSocket* socket, QString path) {
    // The close of a server that has sent its end block writes the socket's words, which
    // a download that ends well does not keep.
    const QString found = z_p->error_text;
    QFile file;
    std::unique_ptr<kk_staged_file_l> staged;
    bool created = false;
    int result = 0;
    // The protocol has no length: only a sender's last data block is short, so a short
    // block followed by more than the end block is a block that the network split.
    bool after_short = false;
    for (;;) {
        QByteArray block;
        if (block_i(socket, &block) != 0) {
            result = 1;
            break;
        }
        if (after_short && block.size() != 1) {
            z_p->error_text = "bad block (" + word_s + ")";
            result = 1;
            break;
        }
        if (!good_b(block)) {
            z_p->error_text = server_text_s(block);
            result = 1;
            break;
        }
        if (!created) {
            // A pipe or a link planted at the name is refused with its own message; it
            // is not this download's file, so a failure leaves it where it was.
            const int opened = download_open_i(z_p, &file, path, &staged);
            if (opened != 0) {
                if (opened == 2)
                    z_p->error_text = "open write error(" + path + ")";
                result = -1;
                break;
            }
            created = true;
        }
        if (block.size() == 1) {
            const int watched = end_i(socket, &block, after_short);
            if (watched != 2) {
                result = watched;
                break;
            }
        }
        after_short = block.size() < block_limit;
        const QByteArray data = block.mid(1);
        if (file.write(data) != data.size()) {
            z_p->error_text = file.errorString();
            result = 1;
            break;
        }
        sw_event = 0;
        socket->write(QByteArray(1, good));
    }
    if (created) {
        // The file is unbuffered, so every write has reached the system already; some
        // file systems refuse the data only at the close, and then the download is lost.
        file.unsetError();
        file.close();
        if (file.error() != QFileDevice::NoError && result == 0) {
            z_p->error_text = file.errorString();
            result = 1;
        }
        if (result == 0 && staged && !staged->commit_b(path))
            result = 1;
        // A staged file that did not take its place goes with the object.
        if (result != 0 && !staged)
            z_p->delete_file_b(path, "");
    }
    if (result == 0)
        z_p->error_text = found;
    return result;
}
