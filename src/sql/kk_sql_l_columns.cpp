// Column definitions in the dialect of the connected product.

#include "kk_db_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The type class of a type word: ' ' characters, '/' national characters, '-' whole
// and decimal numbers, 'F' floating point, 'E' dates and times.
QChar type_class(const QString& type) {
    // The words are matched whole and case-sensitively, so define_s first runs its type through
    // get_type_long_s, which gives upper case.
    static const struct {
        const char* type;
        char type_class;
    } classes[] = {
        {"VARCHAR2", ' '}, {"VARCHAR", ' '}, {"CHAR", ' '},
        {"MVARCHAR", '/'}, {"MCHAR", '/'}, {"NVARCHAR2", '/'}, {"NVARCHAR", '/'}, {"NCHAR", '/'},
        {"INT", '-'}, {"DECIMAL", '-'},
        {"DOUBLE", 'F'}, {"FLOAT", 'F'},
        {"DATE", 'E'}, {"TIMESTAMP", 'E'}, {"DATETIME", 'E'},
    };
    for (const auto& c : classes)
        if (type == QLatin1String(c.type))
            return QChar(c.type_class);
    // An unlisted word counts as characters, so define_s turns it into the product's varying
    // character type.
    return QChar(' ');
}

bool one_of(const QString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text == QLatin1String(w))
            return true;
    return false;
}

}  // namespace

// The variable-length and date-time words come from the connected product's settings; the other
// words are the same everywhere.
QString kk_sql_l::get_type_long_s(QString code) {
    kk_db_l* db = z_mt_p->db_n;
    code = code.toUpper();
    if (code.isEmpty() || code == "C")
        return "CHAR";
    if (code == "D")
        return "DECIMAL";
    if (code == "I")
        return "INT";
    if (code == "V")
        return db->sql_varchar_s;
    if (code == "N")
        return "NCHAR";
    if (code == "NV")
        return "NVARCHAR";
    if (code == "F")
        return "FLOAT";
    if (code == "T" || code == "E")
        return db->sql_datetime_s;
    // A code not listed passes through in upper case, so callers may also give a full type word:
    // "decimal" gives "DECIMAL", and "DATE" stays a date without a time.
    return code;
}

// Not an exact inverse of get_type_long_s: NCHAR and MCHAR share "N", and a column made with "T"
// comes back as "E".
QString kk_sql_l::get_type_short_s(QString type) {
    static const struct {
        const char* type;
        const char* code;
    } codes[] = {
        {"CHAR", "C"}, {"NCHAR", "N"}, {"MCHAR", "N"}, {"DECIMAL", "D"}, {"INT", "I"},
        {"FLOAT", "F"}, {"VARCHAR", "V"}, {"VARCHAR2", "V"}, {"NVARCHAR", "NV"},
        {"NVARCHAR2", "NV"}, {"MVARCHAR", "NV"}, {"DATE", "DATE"}, {"DATETIME", "E"},
        {"TIMESTAMP", "E"},
    };
    for (const auto& c : codes)
        if (type == QLatin1String(c.type))
            return c.code;
    return "N";
}

QString kk_sql_l::define_s(QString name, QString type, QString length, QString decimals,
                           QString default_value, QString nullable, QString declaration) {
    kk_db_l* db = z_mt_p->db_n;
    const QChar kind = z_p->db_kind;

    // A current-time default may come in another product's spelling; it becomes the connected
    // product's own before the type is looked at.
    if (one_of(default_value.toUpper(), {"GETDATE()", "NOW()", "CURRENT TIMESTAMP", "SYSDATE"}))
        default_value = db->now0_s;

    type = get_type_long_s(type);
    const QChar klass = type_class(type);
    QString char_set;
    if (klass == '/') {
        // The fixed or varying form is chosen from the type word before the product's word
        // overwrites it.
        type = (type == "NCHAR" || type == "MCHAR") ? db->sql_nchar_s : db->sql_nvarchar_s;
        if (kind == 'D')
            char_set = " " + db->sql_char_set_s + " ";
        // The length is scaled before the size text is built: "10" with a factor of 3 declares 30.
        // A text that is no number counts as 0.
        if (kind == 'I')
            length = QString::number(length.trimmed().toInt() * db->utf8_set_i);
    } else if (klass == ' ') {
        if (type != "CHAR")
            type = db->sql_varchar_s;
    } else if (klass == 'E') {
        const QString upper = default_value.toUpper();
        if (type != "DATE") {
            type = db->sql_datetime_s;
            if (one_of(upper, {"GETDATE()", "NOW()", "CURRENT TIMESTAMP", "SYSDATE",
                               "'0001-01-01 00:00:00'"}))
                default_value = "*";
            // This replaces whatever default was given, even an empty one, so on this kind the
            // column always carries a DEFAULT.
            if (kind == 'L')
                default_value = "'0001-01-01 00:00:00'";
        } else {
            if (one_of(upper, {"GETDATE()", "CURRENT_DATE", "CURRENT DATE", "SYSDATE", "'0001-01-01'"}))
                default_value = "*";
            if (kind == 'L')
                default_value = "'0001-01-01'";
        }
    }

    QString size;
    // The lookup uses the type word after its mapping to the product, so a product word missing
    // from length_types gets no length.
    if (length_types.contains(type))
        size = type == "DECIMAL" ? "(" + length + "," + decimals + ")" : "(" + length + ")";

    // The value a default of "*" stands for: 0 for numbers, a quoted blank for characters, the
    // current date or time for date types.
    QString natural = "0";
    if (klass == ' ' || klass == '/')
        natural = "' '";
    else if (klass == 'E')
        natural = type == "DATE" ? db->now_date_s : db->now0_s;
    const QString value = default_value == "*" ? natural : default_value;
    // A bare blank means no default, unlike the quoted blank, which is a value.
    const bool no_default = default_value.isEmpty() || default_value == " ";

    // "QTY" of type "D", length 10, decimals 2, default "*" and nullable empty gives "QTY
    // DECIMAL(10,2) DEFAULT 0 NOT NULL".
    if (declaration.isEmpty()) {
        const QString default_clause = no_default ? QString() : " DEFAULT " + value;
        const QString null_clause = nullable == "1" ? db->sql_null_s : QString("NOT NULL");
        return name + " " + type + size + char_set + default_clause + " " + null_clause;
    }
    // A declaration without a default gets no initial value: the default word alone
    // would not parse.
    const QString default_clause =
        declaration == db->o_fd_s || no_default ? QString() : db->o_default_s + value;
    // The prefix is joined to the name without a space, and nullable plays no part in a
    // declaration.
    return db->o_declare_s + declaration + name + " " + type + size + char_set + default_clause + ";";
}

// Each part starts with a comma, so the result can directly follow a name: DECIMAL with lengths 10
// and 2 gives ",D,10,2", INT gives ",I".
QString kk_sql_l::get_create_s(int row, QString type) {
    // A position outside rows_n reads as empty text, so a short row leaves an empty length.
    const auto at = [this](int i) { return i >= 0 && i < rows_n->v.size() ? rows_n->v.at(i) : QString(); };
    QString result;
    // NCHAR and MCHAR leave out the type code, so a length of 5 gives just ",5".
    if (type != "NCHAR" && type != "MCHAR")
        result = "," + get_type_short_s(type);
    if (length_types.contains(type))
        result += "," + at(row + pos_table_length1_i);
    if (type == "DECIMAL")
        result += "," + at(row + pos_table_length2_i);
    return result;
}
