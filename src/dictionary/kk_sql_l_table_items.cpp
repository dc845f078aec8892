// The data items of a table under an alias: per column its dictionary items, key role,
// numbered places and definition texts; the columns by role, the columns of each index,
// the counts and the audit columns the table carries.

#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// Both reads are walked as flat lists of texts: 23 values make one column row, whose fields the
// pos_ offsets find, and 3 make one index row of index number, position and column name.
const int row_width = 23;
const int index_row_width = 3;
// Index numbers run from 0 (the primary key) to 9.
const int last_index_number = 9;

}  // namespace

// Returns 0 when done, result_codes[3] for a refused alias or table name, result_codes[4] when
// define_table_b fails, else the code of the failed read. With sw 0 it writes every item; with
// another sw only the C& items, yet it still refreshes system_column_flags.
int kk_sql_l::set_table_da_i(da_l* list, QString alias, QString table, QString user_class, int sw) {
    const int refused = z_p->result_codes[3];
    // An empty alias gives plain names such as &ALL; X1 and &X1 both give the prefix "&X1.".
    QString prefix = "&";
    if (!alias.isEmpty())
        prefix = (alias.startsWith('&') ? alias : "&" + alias) + ".";
    if (alias.contains(' ')) {
        z_p->error_text = "find space alias";
        return refused;
    }
    if (table.contains(' ')) {
        z_p->error_text = "find space table";
        return refused;
    }
    // Five characters are "&", an alias of three and the point. SX1 is refused because set_alias_s
    // reads SX1.CODE as column CODE of alias X1.
    if (prefix.size() == 5 && (prefix.startsWith("&S") || prefix.startsWith("&E") || prefix.startsWith("&T"))) {
        z_p->error_text = "find string alias (&S or &E or &T)";
        return refused;
    }

    // A refused name would leave the reads with parts that are not this table's.
    if (!define_table_b(table, user_class))
        return z_p->result_codes[4];
    int result = get_table(2, user_class);
    if (result != 0)
        return result;
    result = get_index(user_class);
    if (result != 0)
        return result;

    const auto set = [&](const QString& name, const QString& value) {
        set_table_add_da_v(list, prefix + name, value, "");
    };
    const auto number = [this](int n) { return z_p->to_i_s(n); };
    if (sw == 0)
        set("TABLE", table);
    // The flags are members that outlast the call, so a "1" left by an earlier table has to go
    // first.
    for (QString& flag : system_column_flags)
        flag = "0";

    int a = 0, k = 0, d = 0;
    QStringList all, work, work_data, work_key, keys, data, key_create, data_create;
    const auto at = [this](int i) { return i < rows_n->v.size() ? rows_n->v.at(i) : QString(); };
    // Rows are read by their start; the dictionary items below rewrite a row in place
    // but never change the count of values.
    for (int base = 0; base + row_width <= rows_n->v.size(); base += row_width) {
        // Z_ columns end here: they get no number and stay out of the lists and counts. Those
        // named in system_columns only raise their flag.
        const QString name = at(base + pos_name_i);
        if (name.startsWith("Z_")) {
            const int i = system_columns.indexOf(name);
            if (i >= 0)
                system_column_flags[i] = "1";
            continue;
        }
        ++a;
        all << name;
        const QString type = type_set_b(base);
        const QString code = get_type_short_s(type);
        QString letter = code.left(1);
        if (code == "D")
            letter = at(base + pos_table_length2_i);
        else if (code == "I")
            letter = "0";
        else if (code == "V")
            letter = "C";
        const QString declaration = "W" + letter + "." + name;
        work << declaration;
        const QString create = get_create_s(base, type);
        QString sql_type = type;
        const QChar first = type.isEmpty() ? QChar(' ') : type.at(0);
        if (first == 'D')
            sql_type += "(" + at(base + pos_table_length1_i) + "," + at(base + pos_table_length2_i) + ")";
        else if (first == 'C' || first == 'N' || first == 'V')
            sql_type += "(" + at(base + pos_table_length1_i) + ")";

        // A filled pos_no_i field marks a key column, but its value is not the item number: KEY_1
        // and DATA_1 onwards count in row order.
        const bool key = !at(base + pos_no_i).isEmpty();
        const QString key_flag = key ? "K" : "";
        QString role;
        int m;
        if (key) {
            m = ++k;
            role = "KEY_";
            keys << name;
            key_create << name + create;
            work_key << declaration;
        } else {
            m = ++d;
            role = "DATA_";
            data << name;
            data_create << name + create;
            work_data << declaration;
        }

        // The row may be rewritten from here on, so everything needed from it was read above; a
        // new read of the row belongs before this block.
        if (sw == 0) {
            set_dictionary2_da_i(list, base, prefix, QString());
            set("KEY&" + name, key_flag);
            set("ALL_" + number(a), name);
            set("WORK_" + number(a), declaration);
            set(role + number(m), name);
            set(role + "KEY_" + number(m), key_flag);
            set(role + "CREATE_" + number(m), name + create);
        }
        set("C&" + name, name + "," + create.mid(1));
        if (sw == 0) {
            set("C2&" + name, create.mid(1));
            set("C3&" + name, sql_type);
        }
    }
    if (sw != 0)
        return 0;

    set("ALL", all.join(','));
    set("WORK", work.join(','));
    set("WORK_DATA", work_data.join(','));
    set("WORK_KEY", work_key.join(','));
    set("KEY", keys.join(','));
    set("DATA", data.join(','));
    set("KEY_CREATE", key_create.join(','));
    set("DATA_CREATE", data_create.join(','));

    // One index after the other, its columns in order; a position of "0" marks it unique.
    int last = -1;
    const auto fill_to = [&](int before) {
        for (int n = last + 1; n < before && n <= last_index_number; ++n) {
            set("INDEX_" + number(n), "");
            set("INDEX_UNIQUE_" + number(n), "");
        }
    };
    const QVector<QString>& index = index_rows->v;
    int i = 0;
    while (i + index_row_width <= index.size()) {
        const QString current = index.at(i);
        QStringList columns;
        QString unique;
        // Adjacent rows with the same number form one index. The first pass always holds, so i
        // moves on and the outer loop ends.
        for (; i + index_row_width <= index.size() && index.at(i) == current; i += index_row_width) {
            if (index.at(i + 1) == "0")
                unique = "UNIQUE";
            columns << index.at(i + 2);
        }
        // Rows without an index number belong to no index.
        if (current.isEmpty())
            continue;
        const int n = z_p->to_int1s_i(current);
        // Numbers have to rise from index to index. After 0 and 2, number 1 has got empty items;
        // if 3 came before 1, last would fall back to 1 and the final fill would blank index 3.
        fill_to(n);
        set("INDEX_" + number(n), columns.join(','));
        set("INDEX_UNIQUE_" + number(n), unique);
        last = n;
    }
    fill_to(last_index_number + 1);

    const auto set_count = [&](const QString& name, int value) {
        set_table_add_da_v(list, prefix + name, number(value), "+");
    };
    set_count("ALL_COUNT", a);
    set_count("KEY_COUNT", k);
    set_count("DATA_COUNT", d);
    // The highest index number, not a tally: indexes 0, 1 and 3 give 3, and no index gives -1.
    set_count("INDEX_COUNT", last);
    for (int c = 0; c < system_columns.size(); ++c)
        set_table_add_da_v(list, prefix + system_columns.at(c), system_column_flags.at(c), "+");
    return 0;
}
