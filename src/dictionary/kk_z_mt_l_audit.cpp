// The texts of the eight audit columns that every application table carries: their
// definitions, the name and value lists of an INSERT, and the audit part of an UPDATE.
// A row is live while Z_CANCEL is a blank; cancelling stamps it.

#include <QStringList>

#include "kk_db_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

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

QString kk_z_mt_l::z_all_name_s(QString quote) {
    return z_z_s("CANCEL", quote) + "," + z_z_s("CHANGE", quote) + "," + z_z_s("ADD", quote) + "," +
           z_last_s(quote);
}

QString kk_z_mt_l::z_insert_name_s() { return z_z_s("ADD", "") + "," + z_last_s(""); }

// The time is the server's, so that every computer stamps by the same clock.
QString kk_z_mt_l::z_insert_value_s() {
    return db_n->now17_s + "," + sql_char_s(z_p->person) + "," + sql_char_s(z_p->machine_code) + "," +
           sql_char_s(z_p->job_code);
}

QString kk_z_mt_l::z_update_s(QString mode, QString qualifier, QString prefix) {
    const QString now = db_n->now17_s;
    const QString person = sql_char_s(z_p->person);
    const QString computer = sql_char_s(z_p->machine_code);
    const QString job = sql_char_s(z_p->job_code);
    const QString blank17 = "CAST(' ' AS CHAR(17))";
    QStringList parts;

    if (mode.startsWith("ADD_CHANGE")) {
        // A live row keeps its add stamp and is stamped as changed; a cancelled one is
        // added anew and keeps its old change stamp. Z_CANCEL comes after every CASE
        // that reads it, so a database that assigns from left to right still tests the
        // row as it was.
        const QString live = "CASE WHEN " + qualifier + "Z_CANCEL=' ' THEN ";
        const struct {
            const char* column;
            QString value;
        } columns[] = {
            {"Z_ADD", live + qualifier + "Z_ADD ELSE " + now + " END"},
            {"Z_ADD_PERSON", live + qualifier + "Z_ADD_PERSON ELSE " + person + " END"},
            {"Z_CHANGE", live + now + " ELSE " + qualifier + "Z_CHANGE END"},
            {"Z_CHANGE_PERSON", live + person + " ELSE " + qualifier + "Z_CHANGE_PERSON END"},
            {"Z_CANCEL", blank17},
            {"Z_LAST_COMPUTER", computer},
            {"Z_LAST_JOB", job},
        };
        // "1" and "2" are the two halves of (names)=(SELECT values ...).
        for (const auto& c : columns) {
            if (mode == "ADD_CHANGE1")
                parts.append(prefix + c.column);
            else if (mode == "ADD_CHANGE2")
                parts.append(c.value);
            else
                parts.append(prefix + c.column + "=" + c.value);
        }
        return parts.join(QChar(','));
    }

    parts.append(prefix + "Z_" + mode + "=" + now);
    parts.append(prefix + "Z_" + mode + "_PERSON=" + person);
    // Adding over a cancelled row revives it as new.
    if (mode == "ADD") {
        parts.append(prefix + "Z_CHANGE=" + blank17);
        parts.append(prefix + "Z_CANCEL=" + blank17);
    }
    parts.append(prefix + "Z_LAST_COMPUTER=" + computer);
    parts.append(prefix + "Z_LAST_JOB=" + job);
    return parts.join(QChar(','));
}
