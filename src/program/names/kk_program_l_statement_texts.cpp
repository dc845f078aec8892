// Trigger and statement texts: code that runs inside the database (trigger bodies,
// procedures with cursor loops) is written once in a neutral form, and these names fill
// in the pieces of the product in use. In the neutral form "W." marks a work variable,
// "F." a variable of the fetched row and "C." a plain column. The names copy names and
// expressions as the program wrote them; only the database judges the SQL.

#include "kk_db_l.h"
#include "kk_name_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The characters that end a marked name and may stand before a mark.
const QString mark_delimiters = " ()+-*/%=<>!,;:";

bool delimiter_b(const QString& text, int i) {
    return i >= 0 && i < text.size() && mark_delimiters.contains(text.at(i));
}

kk_db_l& dialect(kk_program_l& p) {
    static kk_db_l blank(nullptr);
    return p.z_mt_p && p.z_mt_p->db_n ? *p.z_mt_p->db_n : blank;
}

// A "W." or "F." mark taken off a variable, with the prefix it stands for.
QString unmarked_s(kk_z_l* z, const QString& variable, QString* prefix, const kk_db_l& db) {
    const QString upper = z->upper_s(variable);
    *prefix = db.o_ws_s;
    if (upper.startsWith("W."))
        return variable.mid(2);
    if (upper.startsWith("F.")) {
        *prefix = db.o_fs_s;
        return variable.mid(2);
    }
    return variable;
}

// The trigger-text function forms: how far each takes the function frame.
enum o_form_kind { text_form, into_form, column_form };
struct o_form_row {
    const char* prefix;  // with its "(", so that at most one matches a name
    o_form_kind kind;
    int minimum;
};
const o_form_row o_form_rows[] = {
    {"_O_IF(", text_form, 0},
    {"_O_SET(", text_form, 0},
    {"_O_SQL(", text_form, 0},
    {"_O_INTO(", into_form, 2},
    {"_O_INSERT(", column_form, 1},
    {"_O_INSERT2(", column_form, 1},
    {"_O_UPDATE_ADD(", column_form, 1},
    {"_O_UPDATE_ADD2(", column_form, 1},
    {"_O_UPDATE_CHANGE(", column_form, 1},
    {"_O_UPD_CHA(", column_form, 1},
    {"_O_UPDATE_CHANGE2(", column_form, 1},
    {"_O_UPD_CHA2(", column_form, 1},
};

}  // namespace

int kk_program_l::o_function_i(kk_name_l* e) {
    const QString& name = e->name_part_s;
    for (const o_form_row& row : o_form_rows) {
        if (!name.startsWith(row.prefix))
            continue;
        const QString form = row.prefix;
        function_frame_l frame;
        frame.name = name;
        frame.open = form.size() - 1;
        frame.minimum = row.minimum;
        // The text forms take the argument text whole: it is neither split nor counted.
        frame.stop = row.kind == text_form ? function_stop_text : function_stop_arguments;
        // What a marker gave keeps its case in the text: a database name that the server
        // keeps in small letters stays the one it names.
        if (row.kind == text_form) {
            const QString given = given_case_part_s(e);
            frame.given_name = z_p->upper_s(given.left(form.size())) == form ? given : name;
        }
        if (!function_frame_b(&frame))
            return family_failed;
        if (row.kind == text_form)
            e->work_s = o_text_form_s(form, frame.text);
        else if (row.kind == into_form)
            e->work_s = o_into_form_s(frame.arguments);
        else
            e->work_s = o_column_form_s(form.left(form.size() - 1), frame.arguments);
        e->item_n = nullptr;
        e->sw_i = stage_i[5];
        return family_taken;
    }
    return family_pass;
}

QString kk_program_l::o_marks_s(QString text, QString f_prefix, QString w_prefix) {
    QString out;
    QString last;
    int start = 0;
    for (int i = 1; i < text.size(); ++i) {
        if (text.at(i) != QChar('.'))
            continue;
        const QChar letter = z_p->to_upper_c(text.at(i - 1));
        if (letter != QChar('C') && letter != QChar('F') && letter != QChar('W'))
            continue;
        if (i != 1 && !delimiter_b(text, i - 2))
            continue;
        const QString prefix = letter == QChar('F') ? f_prefix : letter == QChar('W') ? w_prefix : QString();
        out += text.mid(start, i - 1 - start) + prefix;
        start = i + 1;
        if (i == text.size() - 1 || delimiter_b(text, i + 1)) {
            // A mark without a name of its own repeats the last name.
            out += last;
        } else {
            int end = i + 1;
            while (end < text.size() && !delimiter_b(text, end))
                ++end;
            last = text.mid(i + 1, end - i - 1);
        }
    }
    return out + text.mid(start);
}

QString kk_program_l::o_text_form_s(QString form, QString text) {
    kk_db_l& db = dialect(*this);
    if (form == "_O_IF(")
        return db.o_if_s + o_marks_s(text, db.o_fd_s, db.o_wd_s) + db.o_then_s + " BEGIN";
    if (form == "_O_SET(")
        return db.o_set_s + o_marks_s(text.replace("(=)", db.o_from_s), db.o_fd_s, db.o_wd_s) + ";";
    // _O_SQL(: the variables stand inside an SQL statement.
    o_sql_s = "";
    const QString sql = o_marks_s(text, db.o_fs_s, db.o_ws_s);
    o_sql_s = " " + sql;
    return sql;
}

QString kk_program_l::o_into_form_s(QVector<QString> arguments) {
    kk_db_l& db = dialect(*this);
    const QChar kind = z_p->db_kind;
    QString value;
    o_into_s = "";
    for (int i = 0; i < arguments.size(); i += 2) {
        QString prefix;
        const QString variable = unmarked_s(z_p, arguments.at(i), &prefix, db);
        const QString expression =
            i + 1 < arguments.size() && !arguments.at(i + 1).isEmpty() ? arguments.at(i + 1) : variable;
        // SQL Server assigns inside the select list; the others name the variables apart.
        value += (value.isEmpty() ? "" : ",") + (kind == QChar('M') ? prefix + variable + "=" : QString()) + expression;
        if (kind != QChar('M'))
            o_into_s += (o_into_s.isEmpty() ? "INTO " : ",") + prefix + variable;
    }
    // Firebird keeps the INTO clause for the end of the statement.
    if (kind != QChar('D') && kind != QChar('M')) {
        value += " " + o_into_s;
        o_into_s = "";
    }
    return value;
}

QString kk_program_l::o_column_form_s(QString form, QVector<QString> arguments) {
    o_column_sx = arguments;
    return o_insert_update_s(form);
}

QString kk_program_l::o_insert_update_s(QString name) {
    z_p->t_v(5, "o_insert_update_s(");
    kk_db_l& db = dialect(*this);
    const bool insert = name.startsWith("_O_INSERT");
    QString columns;
    QString values;
    for (QString& column : o_column_sx) {
        QString prefix;
        column = unmarked_s(z_p, column, &prefix, db);
        if (insert) {
            columns += (columns.isEmpty() ? "(" : ",") + column;
            values += (values.isEmpty() ? " VALUES(" : ",") + prefix + column;
        } else {
            columns += (columns.isEmpty() ? "SET " : ",") + column + "=" + prefix + column;
        }
    }
    if (z_mt_p) {
        if (name == "_O_UPDATE_ADD") {
            columns += "," + z_mt_p->z_update_s("ADD", "", "");
        } else if (name == "_O_UPDATE_CHANGE") {
            columns += "," + z_mt_p->z_update_s("CHANGE", "", "");
        } else if (name == "_O_INSERT") {
            columns += "," + z_mt_p->z_insert_name_s();
            values += "," + z_mt_p->z_insert_value_s();
        }
    }
    z_p->t_v(5, "o_insert_update_s)");
    return insert ? columns + ")" + values + ")" : columns;
}

int kk_program_l::o_table_i(kk_name_l* e) {
    const QString& name = e->name_part_s;
    if (!name.startsWith("_O_TABLE"))
        return family_pass;
    // A rest that is no number leaves the conversion's message and names no entry.
    const int index = z_p->to_int_check(name.mid(8), QChar('-'), 0, 1) - 1;
    e->work_s = index >= 0 && index < o_table_sx.size() ? o_table_sx.at(index) : QString("?????");
    e->item_n = nullptr;
    e->sw_i = stage_i[5];
    return family_taken;
}
