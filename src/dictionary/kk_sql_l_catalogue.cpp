// The columns, primary key and indexes of a table read from the database: through the
// object, column and index views of its permission, or on Symfoware from the product's
// own catalogue; SELECTs through a SQL Server linked server; and the usage check that
// keeps a master record from being cancelled while other tables still use its key.

#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

const QChar sql_server_kind = QChar('M');
const QChar oracle_kind = QChar('O');
const QChar h_kind = QChar('H');
const QChar postgresql_kind = QChar('P');
const QChar mariadb_kind = QChar('L');
const QChar symfoware_kind = QChar('F');

// The index number of a Symfoware index: the last character of its storage structure.
const char* const symfoware_index_number = "SUBSTRING(REVERSE(TRIM(I.INDEX_DSO_NAME)) FROM 1 FOR 1)";

// Each quote is doubled so that a whole statement can stand inside the string literal of
// OPENQUERY: SYSTEM_IX='0' becomes SYSTEM_IX=''0''. Apply it once, to the finished inner text.
QString doubled_quotes_s(QString text) { return text.replace("'", "''"); }

}  // namespace

// Starts with " AND", so it must follow a condition. The reads use it twice: in the ON of the
// schema join, and again in WHERE, because a LEFT JOIN alone would keep the database rows that do
// not match.
QString kk_sql_l::f_where_db_schema_s() {
    return " AND D.DB_NAME='K_" + z_mt_p->sql_string_s(z_p->system_code) + "' AND S.SCHEMA_NAME='" +
           z_mt_p->sql_string_s(schema_s) + "'";
}

// The FROM part shared by get_table and get_index on Symfoware. It fixes the aliases D, S, C and T
// that their select lists and conditions rely on.
QString kk_sql_l::f_column_view_s() {
    return " FROM RDBII_SYSTEM.RDBII_DATABASE D LEFT JOIN RDBII_SYSTEM.RDBII_SCHEMA S"
           " ON S.DB_CODE=D.DB_CODE" +
           f_where_db_schema_s() +
           " LEFT JOIN RDBII_SYSTEM.RDBII_COLUMN C ON C.DB_CODE=D.DB_CODE AND C.SCHEMA_CODE=S.SCHEMA_CODE"
           " LEFT JOIN RDBII_SYSTEM.RDBII_TABLE T ON T.DB_CODE=C.DB_CODE AND T.SCHEMA_CODE=C.SCHEMA_CODE AND "
           "T.TABLE_CODE=C.TABLE_CODE";
}

QString kk_sql_l::f_index_view_s() {
    return " LEFT JOIN RDBII_SYSTEM.RDBII_COLUMN_USAGE U ON U.DB_CODE=C.DB_CODE AND U.SCHEMA_CODE=C.SCHEMA_CODE AND "
           "U.TABLE_CODE=C.TABLE_CODE"
           " AND U.COLUMN_CODE=C.COLUMN_CODE LEFT JOIN RDBII_SYSTEM.RDBII_INDEX I"
           " ON I.DB_CODE=C.DB_CODE AND I.SCHEMA_CODE=C.SCHEMA_CODE AND I.TABLE_CODE=C.TABLE_CODE"
           " AND I.INDEX_DSO_CODE=U.OBJECT_CODE";
}

// Builds a SELECT that also works through a linked server. With head "SELECT X FROM", object
// "SRV.DB.DBO.T" and alias "XX" it gives SELECT * FROM OPENQUERY(SRV,'SELECT X FROM DB.DBO.T XX
// ...') AS XX. An empty database part is left out together with its dot, so "SRV..DBO.T" is read
// as DBO.T.
QString kk_sql_l::link_set_b(QString head, QString object, QString alias, QString tail) {
    const QVector<QString> parts = z_p->split_sx(object, QChar('.'));
    if (z_p->db_kind != sql_server_kind || parts.size() != 4)
        return head + " " + object + " " + alias + " " + tail;
    const QString& database = parts.at(1);
    const QString& schema = parts.at(2);
    const QString inner = head + " " + database + (database.isEmpty() ? "" : ".") + schema +
                          (schema.isEmpty() ? "" : ".") + parts.at(3) + " " + alias + " " + tail;
    // The inner alias ends with the literal, so it is given again to the outer result.
    return "SELECT * FROM OPENQUERY(" + parts.at(0) + ",'" + doubled_quotes_s(inner) + "') " +
           (alias.isEmpty() ? "" : "AS ") + alias;
}

// Splits the name into the table parts held by this object, then reads the columns into rows_n
// and, unless depth is 0, the indexes into index_rows. A failed column read ends the call, so
// index_rows is then not refreshed.
int kk_sql_l::get_table(QString table, int depth, QString user_class) {
    // A refused name would leave the reads with parts that are not this table's.
    if (!define_table_b(table, user_class))
        return z_p->result_codes[4];
    const int result = get_table(depth, user_class);
    if (result != 0 || depth == 0)
        return result;
    return get_index(user_class);
}

namespace {

// The dictionary columns that a read of depth 2 adds after the key position; "T1" gives
// title and message in the user's language.
QString dictionary_columns_s(const QString& t) {
    // These 16 columns follow the 7 that depth 1 selects and complete the 23 values that
    // set_dictionary2_da_i reads by position. Adding, dropping or moving one shifts everything
    // after it.
    return ",T.SYSTEM_TYPE1,T.SYSTEM_TYPE2,T.SYSTEM_LENGTH1,T.SYSTEM_LENGTH2," + t + ".SYSTEM_TITLE," + t +
           ".SYSTEM_MESSAGE,T.SYSTEM_CHECK,T.SYSTEM_CHECK61,T.SYSTEM_CHECK62,T.SYSTEM_CHECK63,T.SYSTEM_CHECK64,"
           "T.SYSTEM_CHECK65,T.SYSTEM_CHECK66,T.SYSTEM_DEFAULT_TYPE,T.SYSTEM_DEFAULT_LENGTH1,T.SYSTEM_DEFAULT_LENGTH2";
}

}  // namespace

// Works on the table parts already set by define_table_b. Depth 0 gives 2 columns per row (name
// and type), depth 1 gives 7 with lengths, default, null flag and key position, and depth 2 gives
// 23 with the dictionary's part. Returns 0, the failing result of the read, or 1 when the table
// has no columns in the catalogue.
int kk_sql_l::get_table(int depth, QString user_class) {
    kk_db_l* db = z_mt_p->db_n;
    const QChar kind = z_p->db_kind;
    // The alias T1 exists only when dictionary_joins adds its second join, so the choice of t and
    // that join must hang on the same flag.
    const bool translated = z_p->language != z_p->language_system;
    const QString t = translated ? "T1" : "T";
    const QString base = z_mt_p->sql_string_s(table_name_s);
    const QString permission = z_mt_p->sql_string_s(table_permission_s);
    const QString system_language = z_mt_p->sql_string_s(z_p->language_system);
    const QString language = z_mt_p->sql_string_s(z_p->language);
    const QString dictionary = m_real_dbo_zzzzzz_s() + "_K_DICTIONARY_TABLE";
    // The dictionary rows of a column, joined on the catalogue's column name.
    const auto dictionary_joins = [&](const QString& column) {
        // The language, permission and Z_CANCEL tests stand in ON, not in WHERE: a column without
        // a dictionary row, or without one in the user's language, must still be listed, with
        // nulls.
        QString joins = " LEFT JOIN " + dictionary + " T ON T.SYSTEM_LANG='" + system_language +
                        "' AND T.SYSTEM_DATA_NAME=" + column + " AND T.SYSTEM_PERMISSION='" + permission + "'" +
                        " AND T.Z_CANCEL=' '";
        if (translated)
            joins += " LEFT JOIN " + dictionary + " T1 ON T1.SYSTEM_LANG='" + language +
                     "' AND T1.SYSTEM_DATA_NAME=" + column + " AND T1.SYSTEM_PERMISSION='" + permission + "'" +
                     " AND T1.Z_CANCEL=' '";
        return joins;
    };

    QString text;
    if (kind == symfoware_kind) {
        text = "SELECT C.SYSTEM_COLUMN_NAME,CASE C.SYSTEM_DATA_TYPE WHEN 'CH' THEN 'CHAR' WHEN 'CV' THEN 'VARCHAR'"
               " WHEN 'DE' THEN 'DECIMAL' WHEN 'IN' THEN 'INT' WHEN 'FL' THEN 'FLOAT'"
               " WHEN 'DT' THEN 'DATE' WHEN 'TM' THEN 'TIMESTAMP' ELSE C.DATA_TYPE END";
        if (depth >= 1)
            text += ",CASE C.SYSTEM_DATA_TYPE WHEN 'DE' THEN C.SYSTEM_NUMERIC_PRECISION"
                    " WHEN 'DT' THEN 8 WHEN 'TM' THEN 17 ELSE CASE WHEN C.DATA_TYPE IN('IN','FL') THEN 9"
                    " ELSE C.SYSTEM_CHAR_MAX_LENGTH END END"
                    ",CASE C.SYSTEM_DATA_TYPE WHEN 'DE' THEN C.SYSTEM_NUMERIC_SCALE ELSE 0 END"
                    ",C.SYSTEM_DEFAULT_VALUE,CASE C.SYSTEM_NULLABLE WHEN 'YES' THEN '1' ELSE '0' END,"
                    "U.SYSTEM_ORDINAL_POSITION";
        if (depth == 2)
            text += dictionary_columns_s(t);
        text += f_column_view_s();
        if (depth >= 1)
            text += f_index_view_s();
        if (depth == 2)
            text += dictionary_joins("C.SYSTEM_COLUMN_NAME");
        text += " WHERE T.SYSTEM_TABLE_NAME='" + base + "'" + f_where_db_schema_s();
        if (depth >= 1)
            text += " AND(" + QString(symfoware_index_number) + "='0' OR I.INDEX_DSO_NAME IS NULL)";
        text += " ORDER BY C.ORDINAL_POSITION";
    } else {
        QString prefix = kind == mariadb_kind ? owner_prefix_s.toLower() : owner_prefix_s;
        // A linked server in front of database and schema: the views are named without
        // it and the whole read goes through the link.
        QString link;
        // The prefix ends with a dot, so "SRV.DB.DBO." splits into four parts, the last one empty.
        // The link becomes SRV and the prefix "DB.DBO."; with "SRV..DBO." the prefix is just
        // "DBO.".
        const QVector<QString> parts = z_p->split_sx(prefix, QChar('.'));
        if (kind == sql_server_kind && parts.size() == 4) {
            link = parts.at(0);
            prefix = (parts.at(1).isEmpty() ? QString() : parts.at(1) + ".") + parts.at(2) + ".";
        }
        // Class MAST and permission ABCD give ZZZZZZ_M_ABCD, to which _COLUMN_VIEW and _INDEX_VIEW
        // are added below.
        const QString views = prefix + "ZZZZZZ_" + table_class_s.left(1) + "_" + table_permission_s;
        text = "SELECT C.SYSTEM_DATA_NAME,C.SYSTEM_DEFAULT_TYPE";
        if (depth >= 1) {
            // The dictionary's lengths stand in where the view reports none.
            if (kind == postgresql_kind)
                text += ",CASE WHEN C.SYSTEM_DEFAULT_LENGTH1>0 THEN C.SYSTEM_DEFAULT_LENGTH1"
                        " ELSE COALESCE(T.SYSTEM_DEFAULT_LENGTH1,0) END"
                        ",CASE WHEN C.SYSTEM_DEFAULT_LENGTH1>0 THEN C.SYSTEM_DEFAULT_LENGTH2"
                        " ELSE COALESCE(T.SYSTEM_DEFAULT_LENGTH2,0) END";
            else
                text += ",C.SYSTEM_DEFAULT_LENGTH1,C.SYSTEM_DEFAULT_LENGTH2";
            text += ",C.SYSTEM_DEFAULT,C.SYSTEM_NULL,I.SYSTEM_NO";
        }
        if (depth == 2)
            text += dictionary_columns_s(t);
        text += " FROM " + views + "_COLUMN_VIEW  C";
        // Index '0' supplies the key position. As its number is tested in ON, columns outside that
        // index remain, with a null SYSTEM_NO.
        if (depth >= 1)
            text += " LEFT JOIN " + views +
                    "_INDEX_VIEW I ON C.SYSTEM_NAME=I.SYSTEM_NAME AND C.SYSTEM_USER_X=I.SYSTEM_USER_X"
                    " AND I.SYSTEM_IX='0' AND C.SYSTEM_DATA_NAME=I.SYSTEM_DATA_NAME";
        // On PostgreSQL the length columns of depth 1 already refer to T, so the dictionary has to
        // be joined there even though its other columns are not selected.
        if (depth == 2 || kind == postgresql_kind)
            text += dictionary_joins("C.SYSTEM_DATA_NAME");
        text += " WHERE C.SYSTEM_NAME='" + base + "'";
        if (!table_user_s.isEmpty())
            text += " AND C.SYSTEM_USER_X='" + z_mt_p->sql_string_s(table_user_s) + "'";
        text += " ORDER BY C.SYSTEM_SEQ";
        // Wrapping comes last: a condition added afterwards would land outside the literal, and
        // its quotes would not have been doubled.
        if (!link.isEmpty())
            text = "SELECT * FROM OPENQUERY(" + link + ",'" + doubled_quotes_s(text) + "')";
    }

    s_l rows;
    int result;
    // One of the two environments differing from REAL is enough to take the other route; sql() is
    // used on these databases only when both are REAL. get_index makes the same choice.
    if ((kind == oracle_kind || kind == h_kind) && (z_p->environment != "REAL" || table_environment_s != "REAL"))
        result = sql_dbo_zzzz2(&rows, text);
    else
        result = sql(&rows, "SQL", "REAL", user_class, "", text, "", "", "", "");
    // Done before the result is tested, so after a failure rows_n must not be taken for the
    // columns of this table.
    z_p->to_sa_v(rows_n, &rows);
    if (result != 0)
        return result;
    // Asking the views about an unknown table is no SQL error, it just yields no rows. That case
    // is turned into the database's own "does not exist" code here.
    if (z_p->sql_counts[kk_z_l::rows_fetched] == 0) {
        z_p->db_error_code = db->not_exist_code_s;
        z_p->error_text = "not found table (" + table_name_s + ")";
        return 1;
    }
    return 0;
}

// Fills index_rows with index number, position and column name, ordered by index and then
// position, so the columns of one index stand together. Needs the table parts set beforehand.
// Unlike get_table, it does not treat an empty result as an error.
int kk_sql_l::get_index(QString user_class) {
    const QChar kind = z_p->db_kind;
    const QString base = z_mt_p->sql_string_s(table_name_s);
    QString text;
    if (kind == symfoware_kind) {
        // The LEFT JOINs also return columns that belong to no index; the test on ORDINAL_POSITION
        // removes them.
        text = "SELECT " + QString(symfoware_index_number) + ",U.ORDINAL_POSITION,C.COLUMN_NAME" + f_column_view_s() +
               f_index_view_s() + " WHERE T.TABLE_NAME='" + base + "'" + f_where_db_schema_s() +
               " AND U.ORDINAL_POSITION IS NOT NULL ORDER BY 1,2";
    } else {
        const QString prefix = kind == mariadb_kind ? owner_prefix_s.toLower() : owner_prefix_s;
        text = link_set_b("SELECT SYSTEM_IX,SYSTEM_NO,SYSTEM_DATA_NAME FROM",
                          prefix + "ZZZZZZ_" + table_class_s.left(1) + "_" + table_permission_s + "_INDEX_VIEW", "XX",
                          "WHERE SYSTEM_NAME='" + base + "'");
        if (!table_user_s.isEmpty())
            text += " AND SYSTEM_USER_X='" + z_mt_p->sql_string_s(table_user_s) + "'";
        text += " ORDER BY SYSTEM_IX,SYSTEM_NO";
    }
    if ((kind == oracle_kind || kind == h_kind) && (z_p->environment != "REAL" || table_environment_s != "REAL"))
        return sql_dbo_zzzz2(index_rows, text);
    return sql(index_rows, "SQL", "REAL", user_class, "", text, "", "", "", "");
}

// Returns 0 when nothing stands against cancelling. It collects the other master tables that have
// all the named columns, then counts in them the live rows with the program's current key. The
// first table with such rows ends the check with an error text naming it.
int kk_sql_l::table_1(QString names, QString table) {
    if (names.isEmpty())
        return 0;
    const int refused = z_p->result_codes[4];
    const int failed = z_p->result_codes[3];
    // The check decides whether a record may go: it refuses when it cannot tell which
    // table it is about.
    const auto stop = [this](int status) {
        // The status is stored in the context as well as returned, so leave through stop on every
        // failure.
        z_mt_p->status_code = status;
        return status;
    };
    const QVector<QString> columns = z_p->split_sx(names, QChar(','));
    kk_zz_l expanded;
    if (!z_mt_p->edit_b(&expanded, table))
        return stop(refused);
    const QString owner = z_p->default_owner;
    define_table_b(expanded.word_s, owner);
    // define_table_b has replaced the table parts of this object, so later reads refer to this
    // table. Tables of another class pass unchecked.
    if (table_class_s != "MAST")
        return 0;

    const QChar kind = z_p->db_kind;
    const QString national = z_mt_p->db_n->n_s;
    // Database names are lower case on this product, and its server tells them apart.
    const QString prefix = kind == mariadb_kind ? owner_prefix_s.toLower() : owner_prefix_s;
    const QString qualifier = kind == mariadb_kind ? schema_prefix_s.toLower() : schema_prefix_s;
    const QString views = prefix + "ZZZZZZ_M_" + table_permission_s;
    // The master itself is excluded, since its own record would otherwise count as a use.
    QString text = "SELECT SYSTEM_NAME FROM " + views + "_OBJECT_VIEW O WHERE SYSTEM_KIND='TABLE' AND SYSTEM_NAME<>" +
                   national + "'" + z_mt_p->sql_string_s(table_name_s) + "'";
    // The conditions add up: for "A,B" a table that has only column A is no candidate.
    for (const QString& column : columns)
        text += " AND EXISTS(SELECT SYSTEM_NAME FROM " + views + "_COLUMN_VIEW C WHERE C.SYSTEM_DATA_NAME=" + national +
                "'" + z_mt_p->sql_string_s(column) + "' AND C.SYSTEM_NAME=O.SYSTEM_NAME)";
    s_l candidates;
    int result = sql_usr3(&candidates, text, owner);
    if (result != 0)
        return stop(result);

    kk_program_l* program = z_mt_p->kk_program_n;
    const QString key = program ? program->sql_data_all_s(" AND ", QChar('K'), 1, "") : QString();
    // Without a key item there is no record to look for, as without names.
    if (z_p->trim_s(key).isEmpty())
        return 0;
    for (const QString& candidate : candidates.v) {
        // Cancelled rows do not hold the master back. The key is appended directly after AND,
        // which is why a blank key has to return earlier.
        result = sql_usr2("SELECT COUNT(*) FROM " + qualifier + candidate + " WHERE Z_CANCEL=' ' AND " + key, owner);
        if (result != 0)
            return stop(result);
        const QString count = z_p->at_s(s_result_n, 0);
        // Compared as text: anything but exactly "0" refuses. Three rows in ORDERS give
        // "1_TABLE(ORDERS) coun(3)".
        if (count != "0") {
            z_p->error_text = "1_TABLE(" + candidate + ") coun(" + count + ")";
            return stop(failed);
        }
    }
    return 0;
}
