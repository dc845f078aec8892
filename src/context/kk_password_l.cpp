#include "kk_password_l.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include "kk_z_l.h"

namespace {

const int first_printable = 32;
const int printable_count = 95;  // codes 32 to 126

QString printable_alphabet_s() {
    QString alphabet;
    for (int code = first_printable; code < first_printable + printable_count; ++code)
        alphabet.append(QChar(code));
    return alphabet;
}

// Check codes travel on command lines and in datagrams, where a backslash is the one
// character that the receiving side may read as an escape. Without the slash no code
// can hold "../", which the process starter refuses in any argument.
QString code_alphabet_s() {
    QString alphabet = printable_alphabet_s();
    alphabet.remove(QChar('\\'));
    alphabet.remove(QChar('/'));
    return alphabet;
}

}  // namespace

kk_password_l::kk_password_l(kk_z_l* z) : z_p(z) {}

// Each field is preceded by its length, so that no two different lists of inputs
// give the same bytes ("AB","C" and "A","BC" stay apart).
QByteArray kk_password_l::frame_yx(QStringList fields) {
    QByteArray bytes;
    for (const QString& field : fields) {
        const QByteArray utf8 = field.toUtf8();
        const quint32 size = static_cast<quint32>(utf8.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(static_cast<char>((size >> shift) & 0xFF));
        bytes.append(utf8);
    }
    return bytes;
}

QByteArray kk_password_l::mac_yx(QString key, QStringList fields) {
    return QMessageAuthenticationCode::hash(frame_yx(fields), key.toUtf8(), QCryptographicHash::Sha256);
}

// The digest read as one big number and written in the alphabet's digits; 32 bytes
// leave far more room than 16 digits of 95 need, so every character is near uniform.
QString kk_password_l::printable_s(QByteArray digest, QString alphabet, int length) {
    QVector<int> number;
    for (char byte : digest)
        number.append(static_cast<unsigned char>(byte));
    const int base = alphabet.length();
    QString result;
    for (int n = 0; n < length; ++n) {
        int remainder = 0;
        for (int& digit : number) {
            const int value = remainder * 256 + digit;
            digit = value / base;
            remainder = value % base;
        }
        result.append(alphabet.at(remainder));
    }
    return result;
}

// ---- database passwords ----

QString kk_password_l::pwddb_s(QString value, QString label, QString direction) {
    for (const database_key_l& key : database_keys) {
        if (key.label == label)
            return pwddb_s(value, label, direction, key.text, z_p->setup_text);
    }
    return QString("");
}

QString kk_password_l::pwddb_s(QString value, QString label, QString direction, QString label_text,
                               QString setup) {
    int sign = 0;
    if (direction == "IN")
        sign = 1;
    else if (direction == "OUT")
        sign = -1;
    else
        return QString("");
    // A shift per position from a keyed stream: reversible by design, so the stored
    // form hides the password from a reader of the settings file who lacks the setup
    // text, and from no one else.
    QByteArray stream;
    QString result = value;
    for (int i = 0; i < value.length(); ++i) {
        const int offset = 2 * i;
        if (offset + 2 > stream.size())
            stream.append(mac_yx(setup, {"database", label, label_text, QString::number(stream.size() / 32)}));
        const int code = value.at(i).unicode();
        if (code < first_printable || code >= first_printable + printable_count)
            continue;  // left as it is: outside the set that the encoding covers
        const int shift = ((static_cast<unsigned char>(stream.at(offset)) << 8) |
                           static_cast<unsigned char>(stream.at(offset + 1))) % printable_count;
        const int position = (code - first_printable + sign * shift + printable_count) % printable_count;
        result[i] = QChar(first_printable + position);
    }
    return result;
}

// ---- stored person passwords and check codes ----

QString kk_password_l::pwd_s(QString a, QString b, QString c) {
    return printable_s(mac_yx(person_key_s, {a, b, c}), printable_alphabet_s(), 16);
}

QString kk_password_l::pwd15_s(QString a, QString b, QString c) {
    return printable_s(mac_yx(code_key_s, {a, b, c}), code_alphabet_s(), 15);
}

QString kk_password_l::pwd15_setup_s(QString payload) {
    return pwd15_s(datagram_text_s, z_p->setup_text, payload);
}

QString kk_password_l::pwd15_server_name_s(QString text) {
    return pwd15_s(server_text_s, z_p->server_name, text);
}

bool kk_password_l::recent_code_b(QString code, std::function<QString(QString)> make) {
    QString time = z_p->substring3_s(z_p->date_time_s(z_p->date_time_now_s(), 0), 8, 6);
    for (int age = 0; age < 10; ++age) {
        if (make(time) == code)
            return true;
        time = z_p->before_one_sec_s(time);
    }
    return false;
}
