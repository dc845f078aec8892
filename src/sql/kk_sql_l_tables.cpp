// Tables: CREATE TABLE in the dialect of the connected product, from definition lists or
// as the copy of a table read from the catalogue, and the compiler that turns a
// definition list into column definitions or into the variable declarations of a
// procedural block.

#include "kk_db_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

const QChar symfoware_kind = QChar('F');

// The words of a definition group that stand for its type and lengths.
enum group_size { name_and_type = 2, with_length = 3, with_decimals = 4 };

// The texts of one column row and of one index row that get_table leaves.
const int column_row_width = 7;
const int index_row_width = 3;

// The type words that take a length item (DECIMAL takes a second one for its decimals).
bool length_word_b(const QString& type) {
    for (const char* word : {"CHAR", "VARCHAR", "VARCHAR2", "NCHAR", "NVARCHAR", "NVARCHAR2", "MCHAR", "MVARCHAR"})
        if (type == QLatin1String(word))
            return true;
    return false;
}

}  // namespace

int kk_sql_l::create_table(QString table, QString, QString user_class) {
    const int failed = z_p->result_codes[3];
    if (!define_table_b(table, user_class))
        return z_p->result_codes[4];
    z_p->clear_s_v(s_link_n);

    const QVector<QString>& columns = rows_n->v;
    QString text = "CREATE TABLE " + table + "(";
    for (int i = 0; i + column_row_width <= columns.size(); i += column_row_width) {
        if (i > 0)
            text += ",";
        text += define_s(columns.at(i), columns.at(i + 1), columns.at(i + 2), columns.at(i + 3),
                         columns.at(i + 4), columns.at(i + 5), QString());
    }
    int result = sql_usr2(text + ")", user_class);
    if (result != 0)
        return result;
    if (z_p->db_kind == symfoware_kind) {
        result = f_table_dso_dsi(table, user_class);
        if (result != 0)
            return result;
    }

    // The rows of one index follow each other; the catalogue numbers the columns of a
    // unique index from 0, of any other index from 1.
    const QVector<QString> indexes = index_rows->v;
    for (int i = 0; i + index_row_width <= indexes.size();) {
        const QString number = indexes.at(i);
        const QString unique = indexes.at(i + 1) == "0" ? QString("UNIQUE") : QString();
        QStringList names;
        for (; i + index_row_width <= indexes.size() && indexes.at(i) == number; i += index_row_width)
            names << indexes.at(i + 2);
        const QString list = names.join(",");
        if (!list.isEmpty() && create_index(table, number, list, unique, user_class, 0) != 0)
            return failed;
    }
    return 0;
}

int kk_sql_l::create_table(QString table, QString keys, QString data, QString, QString user_class, QString word,
                           QString* key_names) {
    if (key_names)
        *key_names = "";
    kk_zz_l text;
    kk_zz_l key_columns;
    kk_zz_l separator;
    if (!define_table_b(table, user_class))
        return z_p->result_codes[4];

    text.word_s = "CREATE TABLE " + table + "(";
    if (word != "CREATE_TABLE2") {
        text.word_s += z_mt_p->z_create_s();
        separator.word_s = ",";
    }
    if (!keys.isEmpty()) {
        const int result = create_table(&text, &key_columns, z_p->split_sx(keys, ','), "K", user_class,
                                        &separator, 0, word);
        if (result != 0)
            return result;
        if (key_names)
            *key_names = key_columns.word_s;
    }
    if (!data.isEmpty()) {
        const int result = create_table(&text, &key_columns, z_p->split_sx(data, ','), "", user_class,
                                        &separator, 0, word);
        if (result != 0)
            return result;
    }
    text.word_s += ") " + z_mt_p->db_n->table_space_s;
    int result = sql_usr2(text.word_s, user_class);
    if (result != 0)
        return result;
    if (z_p->db_kind == symfoware_kind) {
        result = f_table_dso_dsi(table, user_class);
        if (result != 0)
            return result;
    }
    // The key is made on the column names the compiler gathered, not on the raw key
    // list with its type and length items.
    if (!key_columns.word_s.isEmpty())
        return create_index(table, "0", key_columns.word_s, "UNIQUE", user_class, 0);
    return 0;
}

int kk_sql_l::create_table(kk_zz_l* text, kk_zz_l* keys, QVector<QString> items, QString key_mark,
                           QString user_class, kk_zz_l* separator, int mode, QString word) {
    kk_db_l* db = z_mt_p->db_n;
    const int failed = z_p->result_codes[3];
    const int count = items.size();
    // The rows of the dictionary and reserved-word lookups, apart from the scratch list
    // that the caller's statements use.
    s_l lookup;
    const auto fail = [this, failed](const QString& message) {
        z_p->error_text = message;
        return failed;
    };
    const auto quoted = [this](const QString& value) { return z_mt_p->sql_string_s(value); };

    for (int i = 0; i < count;) {
        z_p->clear_s_v(&lookup);
        const QString item = items.at(i);
        const QString data_name = item.trimmed();
        const QString column = z_p->dot_string_s(item);
        if (mode == 0 && !key_mark.isEmpty())
            keys->word_s += (keys->word_s.isEmpty() ? QString() : QString(",")) + column;

        const QString type_item = i + 1 < count ? items.at(i + 1).trimmed() : QString();
        QString type = i + 1 < count ? get_type_long_s(type_item) : QString();
        QString length;
        QString decimals;
        int size = name_and_type;
        z_p->to_int_check(type_item, '0', 0, 0);
        if (i + 1 < count && z_p->conversion_ok) {
            // A bare number in place of the type: national characters of that length.
            type = "NCHAR";
            length = type_item;
        } else if (type == "DECIMAL") {
            size = with_decimals;
        } else if (length_word_b(type)) {
            size = with_length;
        }

        if (type == "*") {
            const QString query =
                "SELECT SYSTEM_DEFAULT_TYPE,SYSTEM_DEFAULT_LENGTH1,SYSTEM_DEFAULT_LENGTH2 FROM " +
                m_real_dbo_zzzzzz_s() + "_K_DICTIONARY_TABLE WHERE SYSTEM_DATA_NAME=" + db->n_s + "'" +
                quoted(data_name) + "' AND SYSTEM_LANG='" + quoted(z_p->language) + "' AND Z_CANCEL=' '" +
                " AND SYSTEM_PERMISSION='" + quoted(table_permission_s) + "'";
            if (sql(&lookup, "SQL", "REAL", user_class, "", query, "", "", "", "") != 0 ||
                z_p->count_s_i(&lookup) != 3)
                return fail("not found dictionary (" + item + ")");
            type = z_p->at_s(&lookup, 0);
            length = z_p->at_s(&lookup, 1);
            decimals = z_p->at_s(&lookup, 2);
        } else {
            if (count < i + size)
                return fail(" define count miss table(" + table_name_s + ")");
            const QString place = "define_s(" + table_name_s + ")[" + QString::number(i) + "]";
            if (data_name.isEmpty())
                return fail(place + "data name is null");
            if (word != "CREATE_TABLE0") {
                const QString query = "SELECT 0 FROM " + m_real_dbo_zzzzzz_s() +
                                      "_ETC_TABLE WHERE SYSTEM_KEY1='ZZZZZZ_RESERVED' AND SYSTEM_KEY2=" +
                                      db->n_s + "'" + quoted(data_name) + "'  AND Z_CANCEL=' '";
                if (sql(&lookup, "SQL", "REAL", user_class, "", query, "", "", "", "") != 0 ||
                    z_p->count_s_i(&lookup) > 0)
                    return fail("SQL reserved word (" + item + ")");
            }
            if (size >= with_length) {
                length = items.at(i + 2).trimmed();
                z_p->to_int_check(length, '0', 0, 0);
                if (!z_p->conversion_ok)
                    return fail(place + "not digit or zero(" + length + ")");
            }
            if (size == with_decimals) {
                decimals = items.at(i + 3).trimmed();
                z_p->to_int_check(decimals, '+', 0, 0);
                if (!z_p->conversion_ok)
                    return fail(place + "not digit(" + decimals + ")");
            }
        }

        const QString declaration = mode == 0 ? QString() : keys->word_s;
        text->word_s += separator->word_s + define_s(column, type, length, decimals, "*", "*", declaration);
        if (mode == 0)
            separator->word_s = ",";
        i += size;
    }
    z_p->clear_s_v(&lookup);
    return 0;
}
