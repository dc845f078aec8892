#ifndef KK_NATIVE_PASSWORD_L_H
#define KK_NATIVE_PASSWORD_L_H

#include <QString>

// What MariaDB keeps of a password of its native method (mysql_native_password): "*" and
// the capital hex of the SHA-1 of its SHA-1. A login statement that carries it sets the
// password without sending it, so that no server log holds the password; the runtime's
// login statements and the set-up command (kxpassword --native-hash) make it here.
class kk_native_password_l {
public:
    // The form of the password; empty for the empty password, which is kept as no
    // password: the hash of the empty text would refuse the empty one.
    static QString hash_s(const QString& password);
};

#endif
