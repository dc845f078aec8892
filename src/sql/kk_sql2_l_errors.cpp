#include "kk_sql2_l.h"

#include <algorithm>
#include <utility>

#include <QVector>

#include "kk_z_l.h"

namespace {

// The native codes that the system knows per product, as kind letter + native code.
// Within a kind the first row that matches decides; a code that no row names stays
// "ERROR". A row with a text also needs that text in the driver's message.
struct status_row {
    char kind;
    const char* code;
    const char* status;
    const char* text_holds;
};
const status_row status_rows[] = {
    // SQL Server
    {'M', "M2714", "EXIST", nullptr},
    {'M', "M1801", "EXIST", nullptr},
    {'M', "M15023", "EXIST", nullptr},
    {'M', "M15025", "EXIST", nullptr},
    {'M', "M15026", "EXIST", nullptr},
    {'M', "M15061", "EXIST", nullptr},
    {'M', "M208", "NOT_EXIST", nullptr},
    {'M', "M3701", "NOT_EXIST", nullptr},
    {'M', "M3727", "NOT_EXIST", nullptr},
    {'M', "M15001", "NOT_EXIST", nullptr},
    {'M', "M15007", "NOT_EXIST", nullptr},
    {'M', "M15008", "NOT_EXIST", nullptr},
    {'M', "M15009", "NOT_EXIST", nullptr},
    {'M', "M15010", "NOT_EXIST", nullptr},
    {'M', "M15012", "NOT_EXIST", nullptr},
    {'M', "M15015", "NOT_EXIST", nullptr},
    {'M', "M2627", "DUPLICATE_KEY", nullptr},
    {'M', "M3621", "DUPLICATE_KEY", nullptr},
    // Oracle
    {'O', "O955", "EXIST", nullptr},
    {'O', "O1543", "EXIST", nullptr},
    {'O', "O1920", "EXIST", nullptr},
    {'O', "O942", "NOT_EXIST", nullptr},
    {'O', "O959", "NOT_EXIST", nullptr},
    {'O', "O1418", "NOT_EXIST", nullptr},
    {'O', "O1918", "NOT_EXIST", nullptr},
    {'O', "O2443", "NOT_EXIST", nullptr},
    {'O', "O4043", "NOT_EXIST", nullptr},
    {'O', "O4080", "NOT_EXIST", nullptr},
    {'O', "O1", "DUPLICATE_KEY", nullptr},
    // DB2
    {'I', "I-601", "EXIST", nullptr},
    {'I', "I-454", "EXIST", nullptr},
    {'I', "I-204", "NOT_EXIST", nullptr},
    {'I', "I-803", "DUPLICATE_KEY", nullptr},
    // PostgreSQL: SQLSTATEs
    {'P', "P42P07", "EXIST", nullptr},
    {'P', "P42P06", "EXIST", nullptr},
    {'P', "P42710", "EXIST", nullptr},
    {'P', "P42P01", "NOT_EXIST", nullptr},
    {'P', "P42883", "NOT_EXIST", nullptr},
    {'P', "P42704", "NOT_EXIST", nullptr},
    {'P', "P3F000", "NOT_EXIST", nullptr},
    {'P', "P23505", "DUPLICATE_KEY", nullptr},
    // MySQL and MariaDB: 1396 is a failed CREATE USER or DROP USER alike
    {'L', "L1050", "EXIST", nullptr},
    {'L', "L1396", "EXIST", "Operation CREATE "},
    {'L', "L1008", "NOT_EXIST", nullptr},
    {'L', "L1051", "NOT_EXIST", nullptr},
    {'L', "L1091", "NOT_EXIST", nullptr},
    {'L', "L1146", "NOT_EXIST", nullptr},
    {'L', "L1305", "NOT_EXIST", nullptr},
    {'L', "L1360", "NOT_EXIST", nullptr},
    {'L', "L1396", "NOT_EXIST", "Operation DROP "},
    {'L', "L4092", "NOT_EXIST", nullptr},
    {'L', "L1062", "DUPLICATE_KEY", nullptr},
    // Symfoware; its key violation has no code here
    {'F', "F-3003", "EXIST", nullptr},
    {'F', "F-3100", "EXIST", nullptr},
    {'F', "F-3505", "EXIST", nullptr},
    {'F', "F-4061", "EXIST", nullptr},
    {'F', "F-4675", "EXIST", nullptr},
    {'F', "F-3101", "NOT_EXIST", nullptr},
    {'F', "F-3600", "NOT_EXIST", nullptr},
    {'F', "F-???", "DUPLICATE_KEY", nullptr},
    // the product with MCHAR and MVARCHAR types
    {'H', "H-601", "EXIST", nullptr},
    {'H', "H-664", "EXIST", nullptr},
    {'H', "H-204", "NOT_EXIST", nullptr},
    {'H', "H-529", "NOT_EXIST", nullptr},
    {'H', "H-656", "NOT_EXIST", nullptr},
    {'H', "H-803", "DUPLICATE_KEY", nullptr},
    // Firebird: these codes name a missing object whatever its message said
    {'D', "D-204", "NOT_EXIST", nullptr},
    {'D', "D-607", "NOT_EXIST", nullptr},
};

// Firebird tells the outcome in its message, after this mark; the first row whose
// text the message holds decides.
const QChar firebird_kind = QChar('D');
const char* const firebird_mark = "SQL error code = ";
struct message_row {
    const char* text_holds;
    const char* status;
};
const message_row firebird_messages[] = {
    {" already exists", "EXIST"},
    {" does not exist", "NOT_EXIST"},
    {" not found", "NOT_EXIST"},
    {"violation of PRIMARY or UNIQUE KEY constrain", "DUPLICATE_KEY"},
};

// Firebird's messages come in several lines behind a fixed head.
QString firebird_clean_s(QString text) {
    text.replace("\r\n", " ");
    text.replace("\n", " ");
    if (text.startsWith("GDS QException. "))
        text = text.mid(26);
    const QString dynamic = "Dynamic SQL Error ";
    const int at = text.indexOf(dynamic);
    if (at >= 0)
        text = text.mid(at + dynamic.size());
    return text;
}

// The errors that say the connection is gone, as kind letter + native code (a code
// ending in "*" names a class of codes), or by a text of the driver's message.
struct lost_row {
    char kind;
    const char* code;
    const char* text_holds;
};
const lost_row lost_rows[] = {
    // PostgreSQL: connection exceptions, and the ends of a session by the server
    {'P', "P08*", nullptr},
    {'P', "P57P01", nullptr},
    {'P', "P57P02", nullptr},
    {'P', "P57P03", nullptr},
    {'P', nullptr, "server closed the connection"},
    {'P', nullptr, "no connection to the server"},
    {'P', nullptr, "terminating connection"},
    // MySQL and MariaDB: gone away, lost during a query or at its start, a read or a
    // write on the connection that failed, killed, and a packet too big (the server
    // drops the connection after it)
    {'L', "L2006", nullptr},
    {'L', "L2013", nullptr},
    {'L', "L2055", nullptr},
    {'L', "L5013", nullptr},
    {'L', "L5014", nullptr},
    {'L', "L1153", nullptr},
    {'L', "L1927", nullptr},
    {'L', "L4031", nullptr},
};

// The characters that a server keeps together as one name or number.
bool word_char_b(QChar c) { return c.isLetterOrNumber() || c == QChar('_'); }

// A word of one character is hidden only as the whole extra text: alone it would take
// every such letter out of the answer.
const int shortest_hidden_word = 2;

// Hidden only where it stands as a word of its own: inside a name or a keyword
// ("k_x_???_role", "NO???") it would tell which word the extra text holds, and take
// that word out of every answer.
QString hide_s(QString text, const QString& hidden) {
    const QString mark = "???";
    const int size = hidden.size();
    int from = 0;
    for (;;) {
        const int at = text.indexOf(hidden, from, Qt::CaseInsensitive);
        if (at < 0)
            return text;
        const int end = at + size;
        if ((at > 0 && word_char_b(text.at(at - 1))) || (end < text.size() && word_char_b(text.at(end)))) {
            from = at + 1;
            continue;
        }
        text.replace(at, size, mark);
        from = at + mark.size();
    }
}

// A server answers with the extra text in its own form: in other letters, only one
// word of it, its quotes no longer doubled or escaped with a backslash. So the whole
// text in each of these forms, and each of its words, is hidden in any letter case, the
// longest first.
QStringList hidden_texts_sx(const QString& extra) {
    QString written = extra;
    written.replace("''", "'");
    QStringList list{extra, written};
    if (written.contains(QChar('\'')))
        list.append(QString(written).replace("'", "\\'"));
    int start = -1;
    for (int i = 0; i <= written.size(); ++i) {
        const bool inside = i < written.size() && word_char_b(written.at(i));
        if (inside && start < 0)
            start = i;
        if (!inside && start >= 0) {
            if (i - start >= shortest_hidden_word)
                list.append(written.mid(start, i - start));
            start = -1;
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return list;
}

}  // namespace

bool kk_sql2_l::lost_b(const QSqlError& e, const QString& text) {
    if (e.type() == QSqlError::ConnectionError)
        return true;
    const QChar kind = z_p->db_kind;
    const QString code = QString(kind) + e.nativeErrorCode();
    for (const lost_row& row : lost_rows) {
        if (kind != QChar(row.kind))
            continue;
        if (row.code) {
            const QLatin1String wanted(row.code);
            const bool matches = wanted.endsWith(QLatin1Char('*')) ? code.startsWith(wanted.left(wanted.size() - 1))
                                                                   : code == wanted;
            if (matches)
                return true;
        } else if (text.contains(QLatin1String(row.text_holds), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

void kk_sql2_l::sql_error(QSqlError e) {
    const QChar kind = z_p->db_kind;
    QString status = "ERROR";
    result_i = z_p->result_codes[3];
    const QString code = QString(kind) + e.nativeErrorCode();
    QString text = e.text();

    if (kind == firebird_kind) {
        text = firebird_clean_s(text);
        if (text.contains(QLatin1String(firebird_mark))) {
            for (const message_row& row : firebird_messages) {
                if (text.contains(QLatin1String(row.text_holds))) {
                    status = row.status;
                    break;
                }
            }
        }
    }
    for (const status_row& row : status_rows) {
        if (kind != QChar(row.kind) || code != QLatin1String(row.code))
            continue;
        if (row.text_holds && !text.contains(QLatin1String(row.text_holds)))
            continue;
        status = row.status;
        break;
    }

    // A connection that is gone is opened again by the next statement, unless it took
    // an open transaction with it: that one has to be ended first.
    const bool lost = lost_b(e, text);
    if (lost) {
        sw_open = closed_i;
        if (sw_transaction == 1)
            sw_lost = 1;
    }
    if (text.trimmed().isEmpty())
        text = lost ? "lost connection (" + z_p->server_name + ")" : "error (" + code + ")";

    z_p->status_word = status;
    z_p->db_error_code = code;
    z_p->error_text = hide_secrets_s(text);
}

// A driver may echo its connection text or the statement in its message. A password
// is hidden wherever it stands, even where the same letters mean something else.
QString kk_sql2_l::hide_secrets_s(QString text) {
    for (const QString& secret : {connect_password_text_s, connect_password_s, statement_password_s})
        if (!secret.isEmpty())
            text.replace(secret, "???");
    return shown_s(text);
}

QString kk_sql2_l::shown_s(QString text) {
    if (statement_extra_s.isEmpty())
        return text;
    for (const QString& hidden : hidden_texts_sx(statement_extra_s))
        text = hide_s(std::move(text), hidden);
    return text;
}
