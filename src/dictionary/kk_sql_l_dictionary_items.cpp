// Data items made from dictionary rows: one item per column of the row, the column
// definitions, the check, list, section and join texts that the row's check directive
// asks for, and the row as declaration and SET texts.

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The names under which the positions 0 .. 22 of a row are published.
const char* const property_words[23] = {
    "NANE",    "TABLE_TYPE", "TABLE_LENGTH1", "TABLE_LENGTH2", "DEFAULT", "NULL",    "NO",
    "TYPE1",   "TYPE2",      "LENGTH1",       "LENGTH2",       "TITLE",   "MESSAGE", "CHECK",
    "CHECK61", "CHECK62",    "CHECK63",       "CHECK64",       "CHECK65", "CHECK66", "DICTIONARY_TYPE",
    "DICTIONARY_LENGTH1", "DICTIONARY_LENGTH2",
};
const int row_width = 23;

// The texts that a row's check directive gives, empty where it gives none.
struct check_texts {
    QString joined;     // the six check columns run together (CHECK, CHECK1, CHECK2, SECTION)
    QString condition;  // the extra condition of the queries
    QString list;       // the list query of the SELECT and LISTBOX forms
    QString section;    // statements of the section forms
    QString join;       // the LEFT text
    QString check;      // CHECK1 of the item
    QString check2;     // CHECK2 of the item
};

bool starts_b(const QString& text, std::initializer_list<const char*> heads) {
    for (const char* head : heads)
        if (text.startsWith(QLatin1String(head)))
            return true;
    return false;
}

bool one_of_b(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text == QLatin1String(word))
            return true;
    return false;
}

}  // namespace

int kk_sql_l::set_dictionary_da_i(da_l* list, QString names, QString user_class, QString permission) {
    for (const QString& name : z_p->split_sx(names, QChar(','))) {
        const int result = get_dictionary(name, user_class, permission);
        if (result != 0)
            return result;
        set_dictionary2_da_i(list, 0, "&", QString());
    }
    return 0;
}

void kk_sql_l::set_table_add_da_v(da_l* list, QString name, QString value, QString type) {
    // Items keep their names in upper case: the name is compared the same way, so that
    // a second request finds the item of the first.
    const QString key = z_p->upper_s(name);
    for (kk_data_l* item : list->v) {
        if (item->name_s == key) {
            item->value_s = value;
            item->type1_s = type.isEmpty() ? QString(" ") : type;
            return;
        }
    }
    z_p->add_da(list, new kk_data_l(name, value, type, z_p));
}

int kk_sql_l::set_dictionary2_da_i(da_l* list, int base, QString prefix, QString) {
    QVector<QString>& rows = rows_n->v;
    // A base that leaves no complete row reads empty columns and writes nothing back.
    const auto at = [&](int p) {
        const int i = base + p;
        return base >= 0 && i < rows.size() ? rows.at(i) : QString();
    };
    const auto put = [&](int p, const QString& value) {
        const int i = base + p;
        if (base >= 0 && i < rows.size())
            rows[i] = value;
    };
    const QString nl = z_p->new_line_s();
    kk_program_l* program = z_mt_p->kk_program_n;

    // Check texts, first part, on the row as stored (a blank is still a blank here).
    check_texts t;
    const QString directive = at(pos_check_i);
    const QString c61 = at(pos_check61_i), c62 = at(pos_check62_i), c63 = at(pos_check63_i);
    if (one_of_b(directive, {"CHECK", "CHECK1", "CHECK2", "SECTION"})) {
        t.joined = c61 + c62 + c63 + at(pos_check64_i) + at(pos_check65_i) + at(pos_check66_i);
    } else {
        // The program's own table is spelt as its prefix markers expand, so a check
        // table written that way counts as the same table.
        const QString main_table = program ? program->main_table_s : QString();
        const QString permission = program ? program->permission_code_s : QString("ZZZZ");
        QString own = main_table;
        if (main_table.startsWith("?_MM?"))
            own = "?_MP_" + permission + "?" + z_p->menu_part + main_table.mid(5);
        else if (main_table.startsWith("?_M?"))
            own = "?_MP_" + permission + "?" + main_table.mid(4);
        const bool same = program && program->option_value_i("SAME") != 0;
        if (!c61.isEmpty() && (c61 != own || same)) {
            t.condition = z_mt_p->check_and_s(directive, c63, at(pos_check64_i), at(pos_check65_i), at(pos_check66_i));
            if (starts_b(directive, {"SELECT", "LISTBOX"})) {
                const QString second = starts_b(directive, {"SELECT1", "LISTBOX1"}) ? QString() : ",?_X?." + c63;
                const QString order = starts_b(directive, {"SELECT22", "LISTBOX22"}) ? "2" : "1";
                const QString descending = directive.endsWith('D') ? " DESC" : "";
                t.list = "SELECT DISTINCT ?_X?." + c62 + second + " FROM " + c61 + " ?_X?" + nl +
                         " WHERE ?_X?.Z_CANCEL=' ' " + nl + t.condition + " ORDER BY " + order + descending;
            }
            if (one_of_b(directive, {"SECTION1", "SECTION2"})) {
                const bool copy = directive == "SECTION2";
                const QString target = copy ? "?_SET??_X?." + c63 : QString();
                const QString column = copy ? "?_X?." + c63 : QString("' '");
                t.section = "IF_ERROR_SQL_SET{" + target + "}{SELECT DISTINCT " + column + " FROM " + c61 + " ?_X?" +
                            nl + " WHERE ?_X?." + c62 + "='?_DATA?'" + nl + t.condition +
                            " AND ?_X?.Z_CANCEL=' '}ERROR{};";
            }
            if (starts_b(directive, {"SELECT2", "LISTBOX2"}))
                t.section = "SET{?_SET??_X?." + c63 + "=_CHECK2};";
        }
    }
    if (directive == "SECTION")
        t.section = z_p->trim_s(t.joined);

    // Types and lengths as the item will take them.
    const QString table_type = at(pos_table_type_i);
    const int l1 = z_p->to_int1s_i(at(pos_length1_i));
    const int t1 = z_p->to_int1s_i(at(pos_table_length1_i));
    const int length = l1 != 0 && (table_type == "FLOAT" || l1 <= t1) ? l1 : t1;
    const QString type1 = at(pos_type1_i);
    if (one_of_b(table_type, {"DATETIME", "DATE", "TIMESTAMP"})) {
        put(pos_type1_i, "E");
    } else if (one_of_b(table_type, {"INT", "BIGINT"})) {
        if (type1 != "+")
            put(pos_type1_i, "-");
        put(pos_length2_i, "0");
    } else if (table_type == "DECIMAL") {
        if (type1 != "+")
            put(pos_type1_i, "-");
        const int d2 = z_p->to_int1s_i(at(pos_table_length2_i));
        const int i2 = z_p->to_int1s_i(at(pos_length2_i));
        if (d2 < i2 || i2 == 0)
            put(pos_length2_i, z_p->to_i_s(d2));
    } else if (table_type == "FLOAT") {
        put(pos_type1_i, "F");
        put(pos_length2_i, "0");
    } else if (one_of_b(type1, {"+", "-", "F"})) {
        put(pos_type1_i, "9");
    } else if (type1 == "E") {
        put(pos_type1_i, "T");
    }
    put(pos_length1_i, z_p->to_i_s(length));

    // One item per position; a lone blank stands for nothing.
    for (int p = 0; p < row_width; ++p) {
        if (at(p) == " ")
            put(p, QString());
        set_table_add_da_v(list, prefix + property_words[p] + "&" + at(pos_name_i), at(p), "");
    }
    const QString name = at(pos_name_i);
    const auto set = [&](const char* word, const QString& value) {
        set_table_add_da_v(list, prefix + word + "&" + name, value, "");
    };

    const QString create = get_create_s(base, type_set_b(base));
    set("C", name + "," + create.mid(1));
    set("C2", create.mid(1));
    const QString table_length1 = at(pos_table_length1_i);
    QString sql_type = at(pos_table_type_i);
    const QChar letter = sql_type.isEmpty() ? QChar(' ') : sql_type.at(0);
    if (letter == 'D')
        sql_type += "(" + table_length1 + "," + at(pos_table_length2_i) + ")";
    else if (letter == 'C' || letter == 'N' || letter == 'V')
        sql_type += "(" + table_length1 + ")";
    set("C3", sql_type);

    // Check texts, second part, on the normalised row.
    if (starts_b(directive, {"SELECT2", "LISTBOX2", "SECTION2"}))
        t.join = at(pos_check62_i) + nl +
                 z_mt_p->check_and_s(directive, at(pos_check63_i), at(pos_check64_i), at(pos_check65_i),
                                     at(pos_check66_i)) +
                 nl + " AND ?_X?.Z_CANCEL=' '";
    if (one_of_b(directive, {"CHECK", "CHECK1"}))
        t.check = z_p->trim_s(t.joined);
    if (directive == "CHECK2")
        t.check2 = z_p->trim_s(t.joined);
    else if (starts_b(directive, {"SELECT", "LISTBOX1", "LISTBOX2"}))
        t.check2 = z_p->trim_s(t.list);
    set("CHECK1", t.check);
    set("CHECK2", directive == "CHECK2" ? t.check2 : QString());
    set("SECTION", directive == "SECTION" ? t.section : QString());

    const QString define = at(pos_length1_i) + "," + at(pos_length2_i) + "," + at(pos_type1_i) + "," + at(pos_type2_i);
    set("LEFT", t.join);

    const QString check_table =
        one_of_b(directive, {"SECTION", "CHECK", "CHECK1", "CHECK2"}) ? QString() : at(pos_check61_i);
    const QString title = at(pos_title_i);
    const QString declaration = "{" + define + "}{" + z_p->trim_s(t.check) + "}{" + z_p->trim_s(t.check2) + "}{" +
                                at(pos_message_i) + "}{" + at(pos_check_i) + "}{" + check_table + "}{" + t.join +
                                "}{{" + t.section + "}}" + title;
    set("DATA", name + declaration);
    set("DATA2", declaration);

    const QString type1_now = at(pos_type1_i);
    const QChar k = type1_now.isEmpty() ? QChar(' ') : type1_now.at(0);
    QString kind = "H";
    if (k == '+' || k == '-' || k == 'E' || k == 'F' || k == '!')
        kind = type1_now;
    else if (z_p->type_legends[3].contains(k))
        kind = "/";
    const QString decimals = k == '+' || k == '-' ? at(pos_length2_i) : QString();
    const QString type2 = at(pos_type2_i);
    const QString modifier = type2 == "I" || type2 == "X" ? QString() : type2;
    const QString tail = "," + decimals + "," + kind + "," + modifier + "}" + title;
    // A length of 1 is declared as 2.
    const QString length1 = at(pos_length1_i);
    set("SET", name + "{" + (length1 == "1" ? QString("2") : length1) + tail);
    set("SET2", name + "{" + tail);
    set("DEFINE", define);
    return 0;
}
