// Qualified table names: the parts that kk_db_l::db_s put into a qualifier are read
// back from the same fixed positions, counted from the end of the qualifier.

#include "kk_db_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// Cells a text takes on the character grid: one for ASCII and half-width katakana,
// two for everything else; a surrogate takes the unit after it along.
int cells(const QString& text) {
    int n = 0;
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        if (u >= 0xFF66 && u <= 0xFF9F) {
            n += 1;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            n += 2;
            ++i;
        } else {
            n += u < 0x80 ? 1 : 2;
        }
    }
    return n;
}

// The character k from the end of a text of length n, the one at n - k.
QChar from_end(const QString& text, int k) {
    const int i = text.size() - k;
    return i >= 0 && i < text.size() ? text.at(i) : QChar(' ');
}

QString first_four_or_system(const QString& name) {
    return name.size() < 4 ? QString("ZZZZ") : name.left(4);
}

}  // namespace

bool kk_sql_l::define_table_b(QString name, QString) {
    kk_db_l* db = z_mt_p->db_n;
    const QChar kind = z_p->db_kind;
    bool result = true;

    schema_prefix_s.clear();
    schema_s.clear();
    owner_prefix_s.clear();
    database_s.clear();
    table_user_s.clear();
    table_name_s = name;
    schema_table_s = name;
    table_environment_s = z_p->environment;
    table_class_s = "MAST";

    const int i = name.lastIndexOf('.');
    if (i >= 0) {
        schema_prefix_s = name.left(i + 1).toUpper();
        schema_s = name.left(i).toUpper();
        table_name_s = name.mid(i + 1).toUpper();
        const QString table_word = QString(QChar(0x5B9F)) + QChar(0x8868);
        const int length = cells(table_name_s);
        if ((table_name_s.endsWith("_TABLE") || table_name_s.endsWith(table_word)) && length > 28) {
            z_p->error_text = "length(form) > 28 (" + table_name_s + ")";
            result = false;
        } else if (length > 30) {
            z_p->error_text = "length(form) > 30 (" + table_name_s + ")";
            result = false;
        }
        owner_prefix_s = schema_prefix_s;
    }

    table_permission_s = first_four_or_system(table_name_s);

    const int j = i > 0 ? name.lastIndexOf('.', i - 1) : -1;
    if (j >= 0)
        schema_table_s = name.mid(j + 1).toUpper();

    const QString p = schema_prefix_s;
    const int n = p.size();
    const auto environment_of = [](QChar c) { return QString(c == 'R' ? "REAL" : "TEST"); };
    // Qualifiers without separators between their parts (kinds whose db_s writes
    // neither a header nor a permission separator) are read from the end whatever
    // the length of the system code.
    const bool short_form = db->db_header_s.isEmpty() && (n == 9 || (n > 9 && db->db_separator_s.isEmpty()));
    if (n == 0) {
        // a bare name
    } else if (p.endsWith(".DBO.")) {
        if (n >= 14) {
            table_permission_s = p.mid(n - 9, 4);
            table_class_s = from_end(p, 11) == 'M' ? "MAST" : "WORK";
            table_environment_s = environment_of(from_end(p, 13));
            owner_prefix_s = p.left(n - 11) + "M_" + "ZZZZ" + p.right(5);
        }
    } else if (short_form) {
        const QChar c = from_end(p, 6);
        if (c == 'M' || c == 'W') {
            // the fixed class letters of a product without user-class letters
            table_permission_s = p.mid(n - 5, 4);
            table_class_s = c == 'M' ? "MAST" : "WORK";
            owner_prefix_s = p.left(n - 6) + "M" + "ZZZZ" + p.right(1);
        } else {
            table_user_s = c;
            if (c != 'D') {
                table_permission_s = p.mid(n - 5, 4);
                table_class_s = "WORK";
            } else {
                table_permission_s = first_four_or_system(table_name_s);
                table_class_s = "MAST";
            }
            owner_prefix_s = p.left(n - 6) + "D" + "ZZZZ" + p.right(1);
        }
        table_environment_s = environment_of(from_end(p, 7));
    } else if (n >= 10) {
        const QChar c = from_end(p, 7);
        QString letter;
        if (c != 'M' && c != 'W') {
            letter = "D";
            table_user_s = c;
            if (c != 'D') {
                table_permission_s = p.mid(n - 5, 4);
                table_class_s = "WORK";
            } else {
                table_permission_s = first_four_or_system(table_name_s);
                table_class_s = "MAST";
            }
        } else {
            letter = "M";
            table_permission_s = p.mid(n - 5, 4);
            table_class_s = c == 'M' ? "MAST" : "WORK";
        }
        table_environment_s = environment_of(from_end(p, 9));
        owner_prefix_s = p.left(n - 7) + letter + "_ZZZZ" + p.right(1);
    }

    if (table_environment_s.isEmpty())
        table_environment_s = z_p->environment;
    if (j >= 1)
        database_s = name.left(j);

    if (kind == 'D' && name.size() >= 2) {
        // The prefix that db_s writes into the table name itself.
        schema_prefix_s = name.left(2);
        schema_s = name.left(2);
        if (name.size() >= 6)
            table_permission_s = name.mid(2, 4);
        table_environment_s = environment_of(name.at(0));
        table_class_s = name.at(1) == 'D' ? "MAST" : "WORK";
        owner_prefix_s = name.left(1) + "D";
        table_name_s = name.mid(2);
    }
    if ((kind == 'H' || kind == 'O') && table_user_s.isEmpty())
        table_user_s = "D";
    return result;
}
