// The dictionary half of the SQL layer: the definition of a data name read from the
// dictionary table, and the type a column really has.

#include "kk_db_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The row that every table's audit column has without a dictionary entry.
QVector<QString> system_column_row(const QString& name) {
    // The suffix is tested first: Z_ADD_PERSON gets length 8, while Z_ADD keeps 17 and is marked
    // "T" below.
    QString length = "17";
    if (name.endsWith("_PERSON"))
        length = "8";
    else if (name == "Z_LAST_COMPUTER")
        length = "15";
    else if (name == "Z_LAST_JOB")
        length = "10";
    const bool time = name == "Z_CANCEL" || name == "Z_CHANGE" || name == "Z_ADD";
    const QString blank = " ";
    // The 23 values stand in the column order of get_dictionary's SELECT. Type and length appear
    // twice, as the table's and as the dictionary's, so type_set_b finds them equal. The name
    // doubles as title, and the item length "0" makes set_dictionary2_da_i fall back on the table
    // length, such as 17 for Z_CANCEL.
    return {name,  "CHAR", length, "0",   blank, "0",   blank, time ? "T" : blank, blank, "0",    "0", name,
            blank, blank,  blank,  blank, blank, blank, blank, blank,              "CHAR", length, "0"};
}

}  // namespace

// Leaves one row of 23 values in rows_n, answering system columns without a database read. If the
// read fails or finds nothing, rows_n keeps its former content.
int kk_sql_l::get_dictionary(QString data_name, QString user_class, QString permission) {
    if (system_columns.contains(data_name)) {
        rows_n->v = system_column_row(data_name);
        return 0;
    }

    kk_db_l* db = z_mt_p->db_n;
    const QString language = z_mt_p->sql_string_s(z_p->language);
    const QString system_language = z_mt_p->sql_string_s(z_p->language_system);
    const QString prefix = m_real_dbo_zzzzzz_s();
    // The definition always comes from the system language's row; only title and
    // message come from the user's language, empty where it has no row.
    const bool translated = z_p->language != z_p->language_system;
    const QString t = translated ? QString("T1") : QString("T");

    // Has the same layout as a depth 2 row of get_table, so both can be turned into items alike.
    // With no real table behind it, the dictionary's type and lengths also fill the table
    // positions, and the null flag and key position are constants. The literal ''' ''' yields a
    // quoted blank, ' ', as default text.
    QString text =
        "SELECT T.SYSTEM_DATA_NAME,T.SYSTEM_DEFAULT_TYPE,T.SYSTEM_DEFAULT_LENGTH1,T.SYSTEM_DEFAULT_LENGTH2"
        ",CASE WHEN T.SYSTEM_DEFAULT_TYPE IN('INT','DECIMAL','FLOAT') THEN '(0)'"
        " WHEN T.SYSTEM_DEFAULT_TYPE IN('DATETIME','TIMESTAMP') THEN '" +
        db->now0_s +
        "'"
        " WHEN T.SYSTEM_DEFAULT_TYPE IN('DATE') THEN '" +
        db->now_date_s +
        "' ELSE ''' ''' END"
        ",'0',' '"
        ",T.SYSTEM_TYPE1,T.SYSTEM_TYPE2,T.SYSTEM_LENGTH1,T.SYSTEM_LENGTH2," +
        t + ".SYSTEM_TITLE," + t +
        ".SYSTEM_MESSAGE"
        ",T.SYSTEM_CHECK,T.SYSTEM_CHECK61,T.SYSTEM_CHECK62,T.SYSTEM_CHECK63,T.SYSTEM_CHECK64,T.SYSTEM_CHECK65,"
        "T.SYSTEM_CHECK66"
        ",T.SYSTEM_DEFAULT_TYPE,T.SYSTEM_DEFAULT_LENGTH1,T.SYSTEM_DEFAULT_LENGTH2"
        " FROM  " +
        prefix + "_K_DICTIONARY_TABLE T";
    if (translated)
        text += " LEFT JOIN " + prefix + "_K_DICTIONARY_TABLE T1 ON T1.SYSTEM_LANG='" + language +
                "' AND T1.SYSTEM_DATA_NAME=T.SYSTEM_DATA_NAME AND T1.SYSTEM_PERMISSION=T.SYSTEM_PERMISSION " +
                " AND T1.Z_CANCEL=' '";
    text += " WHERE T.SYSTEM_LANG='" + system_language + "' AND T.SYSTEM_DATA_NAME=" + db->n_s + "'" +
            z_mt_p->sql_string_s(data_name) + "' AND T.Z_CANCEL=' '" + "  AND T.SYSTEM_PERMISSION='" +
            z_mt_p->sql_string_s(permission) + "'";

    s_l rows;
    const int result = sql(&rows, "SQL", "REAL", user_class, "", text, "", "", "", "");
    if (result != 0)
        return result;
    if (z_p->sql_counts[kk_z_l::rows_fetched] == 0) {
        z_p->db_error_code = db->not_exist_code_s;
        z_p->error_text = "not found dictionary (" + data_name + ")";
        return 1;
    }
    z_p->to_sa_v(rows_n, &rows);
    return 0;
}

// row_start is the index in rows_n where a row begins. Positions outside the list read as empty,
// so a missing row gives an empty type.
QString kk_sql_l::type_set_b(int row_start) {
    const auto at = [this](int i) { return i >= 0 && i < rows_n->v.size() ? rows_n->v.at(i) : QString(); };
    const QString actual = at(row_start + pos_table_type_i);
    const QString dictionary = at(row_start + pos_dictionary_type_i);
    if (actual == dictionary)
        return dictionary;
    // The dictionary wins only where it asks for the national form of a type the database reports
    // as plain: NCHAR against CHAR gives NCHAR. Otherwise the real type stands, so CHAR in the
    // dictionary against VARCHAR in the table gives VARCHAR.
    if (dictionary == "NCHAR" && (actual == "CHAR" || actual == "MCHAR"))
        return "NCHAR";
    if (dictionary == "NVARCHAR" && (actual == "VARCHAR" || actual == "MVARCHAR"))
        return "NVARCHAR";
    return actual;
}
