// Functions, procedures, triggers and views: the product's head of a trigger (its
// table, events and timing), PostgreSQL's split of a trigger into its function and the
// trigger, the argument types a function drop needs there, and SQL Server's switch of
// the current database around the statement.

#include "kk_db_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const QChar sql_server_kind = QChar('M');
const QChar postgresql_kind = QChar('P');
const QChar symfoware_kind = QChar('F');
const QChar kind_h = QChar('H');

// The endings of trigger names and how much of each the table name drops; the table
// word follows the stem.
const QString table_word = QString(QChar(0x5B9F)) + QChar(0x8868);
const QString trigger_word = QString(QChar(0x5F15)) + QChar(0x91D1);

struct trigger_ending {
    QString ending;
    int cut;
    QString table;
};

const QVector<trigger_ending>& trigger_endings() {
    static const QVector<trigger_ending> endings = {
        {"_TRIG", 4, "TABLE"},
        {"_TRIGU", 5, "TABLE"},
        {"_TRIGI", 5, "TABLE"},
        {"_TRIGD", 5, "TABLE"},
        {trigger_word, 2, table_word},
        {trigger_word + "U", 3, table_word},
        {trigger_word + "I", 3, table_word},
        {trigger_word + "D", 3, table_word},
    };
    return endings;
}

// The event a trigger's last letter narrows it to, and the part of DB2's REFERENCING
// clause that the event has no row for.
struct trigger_event {
    QChar letter;
    const char* event;
    const char* no_row;
};
const trigger_event trigger_events[] = {
    {QChar('U'), "UPDATE", ""},
    {QChar('I'), "INSERT", " OLD ROW AS XOLD"},
    {QChar('D'), "DELETE", " NEW ROW AS XNEW"},
};

}  // namespace

QString kk_sql_l::kind_s(QString word) {
    if (word == "FUNC")
        return "FUNCTION";
    if (word == "PROC" || word == "PROCEDURE")
        return z_p->db_kind == postgresql_kind ? "FUNCTION" : "PROCEDURE";
    if (word == "TRIG")
        return "TRIGGER";
    return word;
}

QString kk_sql_l::trig_table_s(QString name) {
    for (const trigger_ending& e : trigger_endings())
        if (name.endsWith(e.ending))
            return name.left(name.size() - e.cut) + e.table;
    return name + "_TABLE";
}

int kk_sql_l::create_object(QString name, QString word, QString body, QString, QString user_class) {
    kk_db_l* db = z_mt_p->db_n;
    const QChar kind = z_p->db_kind;
    define_table_b(name, user_class);
    object_kind_s = kind_s(word);

    if (kind == sql_server_kind) {
        // Without its database the object would be made in the wrong one.
        const int result = use_on(user_class);
        if (result != 0)
            return result;
    }

    const bool trigger = object_kind_s == "TRIGGER";
    QString head;
    if (trigger) {
        head = db->trigger_on_s + trig_table_s(name) + db->trigger_each_s +
               (db->trigger_call_s.isEmpty() ? QString() : name) + db->trigger_call_s;
        const QString all_events = kind == sql_server_kind ? "UPDATE,INSERT,DELETE" : "UPDATE OR INSERT OR DELETE";
        const QChar last = name.isEmpty() ? QChar() : name.at(name.size() - 1);
        for (const trigger_event& e : trigger_events) {
            if (last != e.letter)
                continue;
            head.replace(all_events, e.event);
            head.remove(QLatin1String(e.no_row));
        }
    }

    const bool postgresql_trigger = trigger && kind == postgresql_kind;
    const QString statement = postgresql_trigger
                                  ? "CREATE FUNCTION " + name + "() RETURNS TRIGGER " + body
                                  : "CREATE " + object_kind_s + " " + (kind == sql_server_kind ? table_name_s : name) +
                                        " " + head + " " + body;
    int result = sql_usr2(statement, user_class);
    if (result != 0)
        return result;
    if (postgresql_trigger) {
        result = sql_usr2("CREATE TRIGGER " + table_name_s + " " + head, user_class);
        if (result != 0)
            return result;
    }
    use_off(user_class);
    return 0;
}

int kk_sql_l::drop_object(QString name, QString word, QString user_class) {
    const QChar kind = z_p->db_kind;
    define_table_b(name, user_class);
    object_kind_s = kind_s(word);

    if (kind == sql_server_kind) {
        const int result = use_on(user_class);
        if (result != 0)
            return result;
    }

    QString statement;
    if ((kind == postgresql_kind || kind == kind_h) && object_kind_s == "FUNCTION" && !name.endsWith(")")) {
        // A function is dropped by its argument types; the object view knows them.
        s_l types;
        QString list = "()";
        if (sql_usr3(&types,
                     "SELECT SYSTEM_TYPES FROM " + owner_prefix_s + "ZZZZZZ_" + table_class_s.left(1) + "_" +
                         table_permission_s + "_OBJECT_VIEW WHERE SYSTEM_NAME='" +
                         z_mt_p->sql_string_s(table_name_s) + "'",
                     user_class) == 0 &&
            z_p->count_s_i(&types) > 0)
            list = z_p->at_s(&types, 0);
        statement = "DROP FUNCTION " + name + list;
    } else if (kind == postgresql_kind && object_kind_s == "TRIGGER") {
        // The trigger function goes too, also when its trigger is gone already.
        const int result = sql_usr2("DROP " + object_kind_s + " " + table_name_s + " ON " + trig_table_s(name),
                                    user_class);
        if (result != 0 && z_p->status_word != "NOT_EXIST")
            return result;
        statement = "DROP FUNCTION " + name + "()";
    } else if (kind == symfoware_kind) {
        statement = "DROP " + object_kind_s + " " + name + " CASCADE";
    } else if (kind == sql_server_kind) {
        statement = "DROP " + object_kind_s + " " + table_name_s;
    } else {
        statement = "DROP " + object_kind_s + " " + name;
    }
    const int result = sql_usr2(statement, user_class);
    if (result != 0)
        return result;
    return use_off(user_class);
}
