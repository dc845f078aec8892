#ifndef KK_PASSWORD_L_H
#define KK_PASSWORD_L_H

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class kk_z_l;

// Stored passwords, the database password encoding of the settings file, hand-off
// tokens and check codes. Every result is a pure function of its inputs, the context
// values named below and the texts of this object, so that runtimes of one
// installation agree with each other; it keeps no state between calls and may be
// called from any thread. docs/passwords.md describes the scheme.
class kk_password_l {
public:
    explicit kk_password_l(kk_z_l* z);

    // Database password of the settings file: direction "IN" clear -> stored form,
    // "OUT" stored form -> clear; bound to the label and the context's setup_text.
    // An unknown label gives the empty text.
    QString pwddb_s(QString value, QString label, QString direction);
    QString pwddb_s(QString value, QString label, QString direction, QString label_text,
                    QString setup);
    // One-way stored form of a person's password: 16 printable ASCII characters.
    QString pwd_s(QString a, QString b, QString c);
    // Check code: 15 printable ASCII characters, never a backslash.
    QString pwd15_s(QString a, QString b, QString c);
    // Check code of a datagram payload, bound to the context's setup_text.
    QString pwd15_setup_s(QString payload);
    // Check code of a server request (the request text followed by HHmmss of the
    // server clock), bound to the context's server_name.
    QString pwd15_server_name_s(QString text);
    // True when make(time) gives code for the current second of the context's clock
    // or one of the nine seconds before; time is HHmmss.
    bool recent_code_b(QString code, std::function<QString(QString)> make);

    kk_z_l* z_p = nullptr;

    // Settings: the texts that tell this system's codes apart from any other use of
    // the same inputs. Every runtime of an installation must hold the same values.
    struct database_key_l {
        QString label;
        QString text;
    };
    QVector<database_key_l> database_keys = {
        {"_PASSWORD_REAL", "kk.database.real"},
        {"_PASSWORD_TEST", "kk.database.test"},
        {"_PASSWORD_LINK", "kk.database.link"},
    };
    QString person_key_s = "kk.person";
    QString code_key_s = "kk.code15";
    QString datagram_text_s = "kk.datagram";
    QString server_text_s = "kk.server";

private:
    static QByteArray frame_yx(QStringList fields);
    static QByteArray mac_yx(QString key, QStringList fields);
    static QString printable_s(QByteArray digest, QString alphabet, int length);
};

#endif
