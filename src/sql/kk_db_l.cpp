/*
 * Holds the SQL wording of one database product and builds product-dependent names, logins and
 * literals from it. The constructor leaves a near-empty record; set_b then resets it, lays the
 * common texts down, puts the product's own over them, adjusts a few by system and platform, and
 * last fills the function map from the finished fields. db_s and login_s read those fields, so
 * set_b has to run before them, and for the same kind that they are given. The literal helpers at
 * the end are static and work from the kind and product text alone.
 */
#include "kk_db_l.h"

#include <QtGlobal>

#include "kk_z_l.h"

namespace {

// One entry of the function-name map: the language's name, the fields that give the
// product's name and closing text (null: empty), the argument count and whether the
// result is cast.
struct function_entry {
    const char* name;
    // A pointer to the field and not the text itself, because the text differs by product and is
    // read only when set_b fills the map.
    QString kk_db_l::*sql_name;
    QString kk_db_l::*end;
    int args;
    int cast;
};

// The order here is the order of the map after set_b. An entry with a null field goes in with an
// empty text: COS is stored as name "COS", empty product name, empty end, 1 argument, cast 1.
const function_entry function_entries[] = {
    {"ACOS", nullptr, nullptr, 1, 1},
    {"ASIN", nullptr, nullptr, 1, 1},
    {"ATAN", nullptr, nullptr, 1, 1},
    {"ATAN2", &kk_db_l::atan2_s, nullptr, 2, 1},
    {"AVG", nullptr, nullptr, 1, 1},
    {"CEIL", &kk_db_l::ceil_s, nullptr, 1, 0},
    {"COS", nullptr, nullptr, 1, 1},
    {"COT", &kk_db_l::cot_s, nullptr, 1, 1},
    {"CUBE", &kk_db_l::cube_s, &kk_db_l::cube_end_s, 1, 0},
    {"DEGREES", &kk_db_l::degrees_s, &kk_db_l::degrees_end_s, 1, 1},
    {"EXP", nullptr, nullptr, 1, 1},
    {"LEN", &kk_db_l::len_s, &kk_db_l::len_end_s, 1, 0},
    {"LENB", &kk_db_l::lenb_s, &kk_db_l::lenb_end_s, 1, 0},
    {"LOG", &kk_db_l::log_s, nullptr, 1, 1},
    {"LOG10", &kk_db_l::log10_s, &kk_db_l::log10_end_s, 1, 1},
    {"RADIANS", &kk_db_l::radians_s, &kk_db_l::radians_end_s, 1, 1},
    {"ROLLUP", &kk_db_l::rollup_s, &kk_db_l::rollup_end_s, 1, 0},
    {"SIN", nullptr, nullptr, 1, 1},
    {"SQRT", nullptr, nullptr, 1, 1},
    {"STDEVS", &kk_db_l::stdevs_s, nullptr, 1, 1},
    {"STDEVP", &kk_db_l::stdevp_s, nullptr, 1, 1},
    {"TAN", nullptr, nullptr, 1, 1},
    {"TRUNC", &kk_db_l::trunc_s, &kk_db_l::trunc_end_s, 2, 0},
    {"VARS", &kk_db_l::vars_s, nullptr, 1, 1},
    {"VARP", &kk_db_l::varp_s, nullptr, 1, 1},
};

// Character i of a text, a blank past its end.
QChar char_at(const QString& text, int i) {
    // Codes may be shorter than the position asked for; the blank matches neither 'M' nor '_', so
    // a short code takes the ordinary branches in db_s instead of reading out of range. i must not
    // be negative.
    return i < text.size() ? text.at(i) : QChar(' ');
}

}  // namespace

// The entries are pointers to members and hold no object, so one list serves all instances; a
// caller applies an entry to its own object with this->*member.
const QVector<kk_db_l::text_field_l>& kk_db_l::text_fields() {
    // Built once, on the first call, and kept until the program ends, which is why a reference can
    // be handed out. construction_v clears by this list, so a field takes part in that reset
    // through its entry here.
    static const QVector<text_field_l> fields = {
        {"real_master_s", &kk_db_l::real_master_s},
        {"real_work_s", &kk_db_l::real_work_s},
        {"test_master_s", &kk_db_l::test_master_s},
        {"test_work_s", &kk_db_l::test_work_s},
        {"real_master_dot_s", &kk_db_l::real_master_dot_s},
        {"real_work_dot_s", &kk_db_l::real_work_dot_s},
        {"test_master_dot_s", &kk_db_l::test_master_dot_s},
        {"test_work_dot_s", &kk_db_l::test_work_dot_s},
        {"assign_s", &kk_db_l::assign_s},
        {"assign_head_s", &kk_db_l::assign_head_s},
        {"statement_end_s", &kk_db_l::statement_end_s},
        {"variable_prefix_s", &kk_db_l::variable_prefix_s},
        {"from_dual_s", &kk_db_l::from_dual_s},
        {"substr_s", &kk_db_l::substr_s},
        {"lock1_s", &kk_db_l::lock1_s},
        {"now_date_s", &kk_db_l::now_date_s},
        {"now0_s", &kk_db_l::now0_s},
        {"now8_s", &kk_db_l::now8_s},
        {"now17_s", &kk_db_l::now17_s},
        {"concat_s", &kk_db_l::concat_s},
        {"concat_l_s", &kk_db_l::concat_l_s},
        {"concat_r_s", &kk_db_l::concat_r_s},
        {"atan2_s", &kk_db_l::atan2_s},
        {"lock2_s", &kk_db_l::lock2_s},
        {"declare_end_s", &kk_db_l::declare_end_s},
        {"now6_s", &kk_db_l::now6_s},
        {"sql_datetime_s", &kk_db_l::sql_datetime_s},
        {"sql_null_s", &kk_db_l::sql_null_s},
        {"sql_length_s", &kk_db_l::sql_length_s},
        {"len_s", &kk_db_l::len_s},
        {"len_end_s", &kk_db_l::len_end_s},
        {"lenb_s", &kk_db_l::lenb_s},
        {"lenb_end_s", &kk_db_l::lenb_end_s},
        {"login_id_admin_s", &kk_db_l::login_id_admin_s},
        {"exist_code_s", &kk_db_l::exist_code_s},
        {"not_exist_code_s", &kk_db_l::not_exist_code_s},
        {"n_s", &kk_db_l::n_s},
        {"grant_view_s", &kk_db_l::grant_view_s},
        {"sql_nchar_s", &kk_db_l::sql_nchar_s},
        {"sql_nvarchar_s", &kk_db_l::sql_nvarchar_s},
        {"sql_varchar_s", &kk_db_l::sql_varchar_s},
        {"repeat_s", &kk_db_l::repeat_s},
        {"db_header_s", &kk_db_l::db_header_s},
        {"db_separator_s", &kk_db_l::db_separator_s},
        {"check_type_s", &kk_db_l::check_type_s},
        {"table_space_s", &kk_db_l::table_space_s},
        {"index_space_s", &kk_db_l::index_space_s},
        {"sql_char_set_s", &kk_db_l::sql_char_set_s},
        {"from_s", &kk_db_l::from_s},
        {"for_s", &kk_db_l::for_s},
        {"mod_l_s", &kk_db_l::mod_l_s},
        {"mod_s", &kk_db_l::mod_s},
        {"mod_r_s", &kk_db_l::mod_r_s},
        {"ceil_s", &kk_db_l::ceil_s},
        {"log_s", &kk_db_l::log_s},
        {"log10_s", &kk_db_l::log10_s},
        {"log10_end_s", &kk_db_l::log10_end_s},
        {"radians_s", &kk_db_l::radians_s},
        {"radians_end_s", &kk_db_l::radians_end_s},
        {"stdevs_s", &kk_db_l::stdevs_s},
        {"stdevp_s", &kk_db_l::stdevp_s},
        {"vars_s", &kk_db_l::vars_s},
        {"varp_s", &kk_db_l::varp_s},
        {"degrees_s", &kk_db_l::degrees_s},
        {"degrees_end_s", &kk_db_l::degrees_end_s},
        {"rand_s", &kk_db_l::rand_s},
        {"cot_s", &kk_db_l::cot_s},
        {"div_l_s", &kk_db_l::div_l_s},
        {"div_r_s", &kk_db_l::div_r_s},
        {"number_l_s", &kk_db_l::number_l_s},
        {"number_r_s", &kk_db_l::number_r_s},
        {"rollup_s", &kk_db_l::rollup_s},
        {"rollup_end_s", &kk_db_l::rollup_end_s},
        {"cube_s", &kk_db_l::cube_s},
        {"cube_end_s", &kk_db_l::cube_end_s},
        {"o_block1_s", &kk_db_l::o_block1_s},
        {"o_block2_s", &kk_db_l::o_block2_s},
        {"o_block3_s", &kk_db_l::o_block3_s},
        {"o_fd_s", &kk_db_l::o_fd_s},
        {"o_fs_s", &kk_db_l::o_fs_s},
        {"o_wd_s", &kk_db_l::o_wd_s},
        {"o_ws_s", &kk_db_l::o_ws_s},
        {"o_end_sw_s", &kk_db_l::o_end_sw_s},
        {"o_cursor_s", &kk_db_l::o_cursor_s},
        {"o_cursor_end_s", &kk_db_l::o_cursor_end_s},
        {"o_fetch_s", &kk_db_l::o_fetch_s},
        {"o_fetch_check_s", &kk_db_l::o_fetch_check_s},
        {"o_loop_end_s", &kk_db_l::o_loop_end_s},
        {"o_tail1_s", &kk_db_l::o_tail1_s},
        {"o_tail2_s", &kk_db_l::o_tail2_s},
        {"o_tail3_s", &kk_db_l::o_tail3_s},
        {"o_tail4_s", &kk_db_l::o_tail4_s},
        {"func_returns_s", &kk_db_l::func_returns_s},
        {"func_begin_s", &kk_db_l::func_begin_s},
        {"func_end_s", &kk_db_l::func_end_s},
        {"o_in1_s", &kk_db_l::o_in1_s},
        {"o_in2_s", &kk_db_l::o_in2_s},
        {"o_set_s", &kk_db_l::o_set_s},
        {"o_equal_s", &kk_db_l::o_equal_s},
        {"o_from_s", &kk_db_l::o_from_s},
        {"o_default_s", &kk_db_l::o_default_s},
        {"o_data_s", &kk_db_l::o_data_s},
        {"o_data_sql_s", &kk_db_l::o_data_sql_s},
        {"o_if_l_s", &kk_db_l::o_if_l_s},
        {"o_if_r_s", &kk_db_l::o_if_r_s},
        {"o_then_s", &kk_db_l::o_then_s},
        {"o_end_if_s", &kk_db_l::o_end_if_s},
        {"o_new_s", &kk_db_l::o_new_s},
        {"o_old_s", &kk_db_l::o_old_s},
        {"o_end_s", &kk_db_l::o_end_s},
        {"o_declare_s", &kk_db_l::o_declare_s},
        {"trigger_on_s", &kk_db_l::trigger_on_s},
        {"trigger_each_s", &kk_db_l::trigger_each_s},
        {"trigger_call_s", &kk_db_l::trigger_call_s},
        {"object_begin_s", &kk_db_l::object_begin_s},
        {"object_end_s", &kk_db_l::object_end_s},
        {"object_as_s", &kk_db_l::object_as_s},
        {"object_main_s", &kk_db_l::object_main_s},
        {"proc_s", &kk_db_l::proc_s},
        {"proc_l_s", &kk_db_l::proc_l_s},
        {"proc_r_s", &kk_db_l::proc_r_s},
        {"o_if_s", &kk_db_l::o_if_s},
        {"instr_l_s", &kk_db_l::instr_l_s},
        {"instr_s", &kk_db_l::instr_s},
        {"instr_r_s", &kk_db_l::instr_r_s},
        {"trunc_s", &kk_db_l::trunc_s},
        {"trunc_end_s", &kk_db_l::trunc_end_s},
        {"day_add_l_s", &kk_db_l::day_add_l_s},
        {"day_add_s", &kk_db_l::day_add_s},
        {"day_add_r_s", &kk_db_l::day_add_r_s},
        {"week_l_s", &kk_db_l::week_l_s},
        {"week_r_s", &kk_db_l::week_r_s},
        {"to_date_l_s", &kk_db_l::to_date_l_s},
        {"to_date1_s", &kk_db_l::to_date1_s},
        {"to_date2_s", &kk_db_l::to_date2_s},
        {"to_date_r_s", &kk_db_l::to_date_r_s},
    };
    return fields;
}

// The five lists have to exist before construction_v runs, since it empties them through their
// pointers. The map stays empty until set_b is called. z is kept but not owned.
kk_db_l::kk_db_l(kk_z_l* z) : z_n(z) {
    s_function_n = new s_l;
    s_function_sql_n = new s_l;
    s_function_end_n = new s_l;
    i_function_args_n = new i_l;
    i_function_cast_n = new i_l;
    construction_v();
}

// Frees the lists the constructor made; z_n belongs to someone else and is left alone.
kk_db_l::~kk_db_l() {
    delete s_function_n;
    delete s_function_sql_n;
    delete s_function_end_n;
    delete i_function_args_n;
    delete i_function_cast_n;
}

// Brings the record back to its starting state: listed texts empty, a few defaults set, map lists
// emptied but not freed, so pointers to the lists stay good across a change of product.
void kk_db_l::construction_v() {
    for (const text_field_l& f : text_fields())
        (this->*f.member).clear();
    // Defaults come after the clearing loop, which would wipe them. They hold unless the common or
    // product texts in set_b replace them, so they are also what an unknown kind can fall back on.
    check_type_s = "CHAR,NCHAR,DECIMAL,INT,FLOAT,VARCHAR,NVARCHAR,DATETIME,DATE";
    from_s = ",";
    for_s = ",";
    trunc_s = "TRUNC";
    utf8_get_i = 1;
    utf8_set_i = 1;
    s_function_n->v.clear();
    s_function_sql_n->v.clear();
    s_function_end_n->v.clear();
    i_function_args_n->v.clear();
    i_function_cast_n->v.clear();
}

bool kk_db_l::set_b(QChar kind, QString system, QString product) {
    // From scratch: a product switched to within one run must not inherit texts
    // or map entries of the one before.
    construction_v();
    // Common texts go first so that a product's value for the same field, applied next, wins.
    for (const text_value_l& t : common_texts())
        this->*t.member = QString::fromLatin1(t.value);

    // For a kind that names no product this block is skipped: the record keeps the defaults and
    // common texts, and the map is still filled below.
    if (const dialect_l* d = dialect_of(kind)) {
        // Each "{S}" in a product's text becomes the system code; with system AB, "X{S}" turns
        // into "XAB".
        for (const text_value_l& t : d->texts)
            this->*t.member = QString::fromLatin1(t.value).replace("{S}", system);
        utf8_get_i = d->utf8_get;
        utf8_set_i = d->utf8_set;
        // Runs after the "{S}" replacement, so the system code is lowered along with the name:
        // "XAB" becomes "xab". Only the four names change, not the dot texts.
        if (d->lower_names) {
            real_master_s = real_master_s.toLower();
            real_work_s = real_work_s.toLower();
            test_master_s = test_master_s.toLower();
            test_work_s = test_work_s.toLower();
        }
        // The values that depend on more than the product.
        if (kind == 'M' && product.startsWith("M2000"))
            grant_view_s.clear();
        // These assignments come after the product's texts because they override them. z_n is
        // dereferenced only for kind I, so it must be set by then.
        if (kind == 'I' && z_n->platform_letter == 'W')
            login_id_admin_s = "db2admin";
        // The account name is taken from the environment at the time of the call; if USERNAME is
        // not set, the field ends up empty.
        if (kind == 'F')
            login_id_admin_s = qEnvironmentVariable("USERNAME");
    }

    // Must stay last: it copies the current values of the fields, so a text changed later does not
    // reach the map until the next set_b.
    for (const function_entry& e : function_entries)
        p_v(e.name, e.sql_name ? this->*e.sql_name : QString(), e.end ? this->*e.end : QString(),
            e.args, e.cast);
    return false;
}

// Appends to all five lists together, which keeps index i pointing at one function in each. Names
// are not checked for duplicates, and entries added from elsewhere last until the next set_b.
void kk_db_l::p_v(QString name, QString sql_name, QString end, int args, int cast) {
    s_function_n->v.append(name);
    s_function_sql_n->v.append(sql_name);
    s_function_end_n->v.append(end);
    i_function_args_n->v.append(args);
    i_function_cast_n->v.append(cast);
}

// Joins database name, class letter, separator, owner and dot text into a qualifier, then adds the
// start of the table name. The third character of code picks the master or work side. The name
// texts come from the fields and the letters from kind, so kind has to be the one set_b was last
// given.
QString kk_db_l::db_s(QString code, QString environment, QString user_class, QString permission,
                      QString part, QChar kind) {
    const bool master = char_at(code, 2) == 'M';
    // Only the exact text "REAL" selects the real names; anything else, empty included, gets the
    // test ones.
    const bool real = environment == "REAL";
    const QString user_letter = user_class.left(1);

    QString head;
    if (master)
        head = real ? real_master_s : test_master_s;
    else
        head = real ? real_work_s : test_work_s;
    // owner is a separate copy because the product may lower or drop it here, while the table name
    // further down still needs permission as it was given.
    QString owner = permission;
    // A kind without a dialect gets no class letter and keeps the permission unchanged. Otherwise,
    // on the work side, a work_letter of "*" with user class INP appends "I".
    if (const dialect_l* d = dialect_of(kind)) {
        if (master)
            head += QString::fromLatin1(d->master_letter);
        else
            head += qstrcmp(d->work_letter, "*") == 0 ? user_letter : QString::fromLatin1(d->work_letter);
        if (d->permission_form == 'L')
            owner = permission.toLower();
        else if (d->permission_form == 'N')
            owner.clear();
    }
    // The separator is written even when the owner has been left out.
    head += db_separator_s + owner;
    if (master)
        head += real ? real_master_dot_s : test_master_dot_s;
    else
        head += real ? real_work_dot_s : test_work_dot_s;

    // An 'X' as fourth character asks for the bare qualifier, without any table name part. The
    // size test guards at(3) for shorter codes.
    if (code.size() >= 4 && code.at(3) == 'X')
        return head;
    // Permission P1, part CD and user class OUT on the work side end in "P1CDO". With '_' as the
    // second character of code the part gives way to "__", so the ending is "P1__O"; on the master
    // side it gives way to nothing, and no user letter follows.
    QString middle = part;
    if (char_at(code, 1) == '_')
        middle = master ? QString() : QString("__");
    return head + permission + middle + (master ? QString() : user_letter);
}

namespace {

const QChar postgresql_kind = QChar('P');
const QChar mariadb_kind = QChar('L');

// MySQL and MariaDB, and PostgreSQL before its literals became standard, read a
// backslash in a literal as an escape; left single it would swallow the next character,
// the closing quote included.
bool backslash_escapes_b(QChar kind, const QString& product) {
    // The product text is tested without regard to kind: exactly "P90", or anything starting with
    // "P8". MariaDB's kind letter counts whatever its product text says.
    return product == "P90" || product.startsWith("P8") || kind == mariadb_kind;
}

}  // namespace

// In "_MM" the third character chooses the master side, and the second is not '_', so the part is
// kept: the result is the qualifier followed by "ZZZZ" and "ZZ", the "ZZZZZZ" that system table
// names begin with.
QString kk_db_l::system_tables_s(QString environment, QChar kind) {
    return db_s("_MM", environment, "DBO", "ZZZZ", "ZZ", kind);
}

QString kk_db_l::login_s(QChar kind, QString system, QString environment, QString user_class,
                         QString permission) const {
    const QString& h = db_header_s;
    QString login = kind == QChar('I') ? QString() : "K" + h;
    login += system + h + environment.left(1) + h + user_class.left(1) + h + permission;
    // These two fold unquoted names to lower case, so their logins are made that way.
    if (kind == postgresql_kind || kind == QChar('I'))
        login = login.toLower();
    return login;
}

// Lower case throughout, so the name reads the same quoted or unquoted on PostgreSQL: system AB
// gives "k_ab".
QString kk_db_l::system_database_s(QString system) { return "k_" + system.toLower(); }

// Returns only the inside of the literal; the caller writes the surrounding quotes. The session
// has to be in the mode set by literal_mode_s for the same kind and product, or backslashes would
// be read differently from how they were written here.
QString kk_db_l::string_s(QString text, QChar kind, QString product) {
    // With escapes in force a\b'c becomes a\\b''c; without them the backslash stays single and
    // only the quote is doubled.
    if (backslash_escapes_b(kind, product))
        text.replace("\\", "\\\\");
    return text.replace("'", "''");
}

// Shares backslash_escapes_b with string_s so that the session setting and the written literals
// agree; a change to one side has to be made through that test.
QString kk_db_l::literal_mode_s(QChar kind, QString product) {
    // "off" makes PostgreSQL treat backslashes in ordinary literals as escapes, "on" makes it take
    // them as plain characters.
    if (kind == postgresql_kind)
        return backslash_escapes_b(kind, product) ? "SET standard_conforming_strings = off;"
                                                  : "SET standard_conforming_strings = on;";
    // The mode list is wrapped in commas so that the entry is matched whole at either end of the
    // list too, and the other modes are kept. "ANSI,NO_BACKSLASH_ESCAPES" becomes
    // ",ANSI,NO_BACKSLASH_ESCAPES,", then ",ANSI,", and TRIM leaves "ANSI". An empty list stays
    // empty.
    if (kind == mariadb_kind)
        return "SET SESSION sql_mode = TRIM(BOTH ',' FROM REPLACE(CONCAT(',', @@sql_mode, ','), "
               "',NO_BACKSLASH_ESCAPES,', ','));";
    return {};
}
