/*
 * Hashes a password twice, unsalted, so equal passwords give equal text.
 */
#include "kk_native_password_l.h"

#include <QCryptographicHash>

QString kk_native_password_l::hash_s(const QString& password) {
    if (password.isEmpty())
        return QString();
    const QByteArray once = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1);
    // Takes the raw 20 bytes of the first digest, not their hex; 41 characters result.
    return "*" + QString::fromLatin1(QCryptographicHash::hash(once, QCryptographicHash::Sha1).toHex().toUpper());
}
