// Values turned into SQL text for the connected product, and the fixed texts of the
// audit columns that every application table carries.

#include <QStringList>

#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// MySQL and MariaDB, and PostgreSQL before its literals became standard, read a
// backslash in a literal as an escape; left single it would swallow the next character,
// the closing quote included.
bool backslash_escapes_b(kk_z_l* z) {
    return z->db_soft == "P90" || z->db_soft.startsWith("P8") || z->db_kind == QChar('L');
}

}  // namespace

QString kk_z_mt_l::sql_string_s(QString text) {
    if (backslash_escapes_b(z_p))
        text.replace("\\", "\\\\");
    return text.replace("'", "''");
}

QString kk_z_mt_l::sql_char_s(QString text) {
    // No empty literal is ever written: some products read '' as NULL.
    if (text.isEmpty())
        return "' '";
    return "'" + sql_string_s(text) + "'";
}

QString kk_z_mt_l::sql_nchar_s(QString text) { return db_n->n_s + sql_char_s(text); }

QString kk_z_mt_l::z_char_s(QString length) { return " CHAR(" + length + ") DEFAULT ' ' NOT NULL"; }

QString kk_z_mt_l::z_create_s(QString word) {
    return "Z_" + word + " " + z_char_s("17") + ",Z_" + word + "_PERSON" + z_char_s("8");
}

QString kk_z_mt_l::z_create_s() {
    return z_create_s("CANCEL") + "," + z_create_s("CHANGE") + "," + z_create_s("ADD") + ",Z_LAST_COMPUTER" +
           z_char_s("15") + ",Z_LAST_JOB" + z_char_s("10");
}

QString kk_z_mt_l::z_z_s(QString word, QString quote) {
    return quote + "Z_" + word + quote + "," + quote + "Z_" + word + "_PERSON" + quote;
}

QString kk_z_mt_l::z_last_s(QString quote) {
    return quote + "Z_LAST_COMPUTER" + quote + "," + quote + "Z_LAST_JOB" + quote;
}

QString kk_z_mt_l::z_insert_name_s() { return z_z_s("ADD", "") + "," + z_last_s(""); }

// The time is the server's, so that every computer stamps by the same clock.
QString kk_z_mt_l::z_insert_value_s() {
    return db_n->now17_s + "," + sql_char_s(z_p->person) + "," + sql_char_s(z_p->machine_code) + "," +
           sql_char_s(z_p->job_code);
}

QString kk_z_mt_l::set_column_names_s(QString list, int start) {
    list = z_p->trim_s(list);
    if (list.isEmpty())
        return QString();
    const QStringList items = list.split(QChar(','));
    QStringList names;
    for (int i = qMax(start, 0); i < items.size(); ++i)
        names.append(z_p->dot_string_s(items.at(i)));
    return names.join(QChar(','));
}

QString kk_z_mt_l::sql_permission_s() {
    return kk_program_n ? kk_program_n->permission_code_s : QString("ZZZZ");
}
