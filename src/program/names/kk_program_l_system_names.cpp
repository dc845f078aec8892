// The exact system names: person, rights and run state; clocks, machine and paths;
// results, counters and program texts; escapes, constants and dialect texts; the fixed
// object-name prefixes and the plain trigger and statement texts. They are one table:
// a name is looked up whole, and its row says where the value comes from and whether
// it goes on as a text or as a number. A program item can never hide one of them.

#include <QHash>
#include <QVector>

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_keyboard_l.h"
#include "kk_listbox_l.h"
#include "kk_name_l.h"
#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_read_l.h"
#include "kk_sql_l.h"
#include "kk_version_l.h"
#include "kk_xml_json_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

using P = kk_program_l;
using D = kk_db_l;
using Z = kk_z_l;

// What a name yields; the name is handed in for rows that share one reader.
using text_fn = QString (*)(P& p, const QString& name);
// A name that hands an item on, sets a kind of its own or can fail: 0 when it
// answered, else non-zero with the failure's message in the error text.
using answer_fn = int (*)(P& p, kk_name_l* e);

// One exact name. Exactly one source is set: a text of the context, of the program or
// of the dialect, a reader, or an answer of its own.
struct system_name_row {
    // The key is compared whole and with its case, so a name has to arrive in the table's
    // spelling. Brackets are ordinary characters of a key: "_C(" and "_RAND()" are found like any
    // other name, with no arguments read from them.
    const char* name;
    // Only '+' is tested for: it sends the value to stage_i[4], and another letter sends it to
    // stage_i[5]. A row with an answer of its own never has this field read, because such a reader
    // chooses its stage itself.
    char kind;                       // ' ' goes on as a text, '+' as a number
    // The three member pointers say where a value lives, not what it is. The table is static and
    // shared by all programs, so the value is fetched from the current context, program or dialect
    // at each lookup and a later change to a field shows at once.
    QString Z::*context;
    QString P::*program;
    QString D::*dialect;
    // A text reader has no way to report failure: whatever it returns becomes the value and the
    // name counts as taken. A reader that has to refuse belongs in the answer field.
    text_fn text;
    // The reader fills in the result itself, including the next stage in sw_i, since system_name_i
    // returns straight after it. It has to set item_n too, either to the item it hands on or to
    // null.
    answer_fn answer;
    // Tested before a source is read, so a guarded value is not even fetched without a login. Of
    // the row builders only guarded_row sets it.
    bool needs_login;                // "not ready" before a person has logged in
};

// These builders keep the rule of one source per row. Their initialisers go by position and
// nullptr fits each pointer field, so the compiler may not notice a shifted column: a field added
// to or moved in the struct has to be followed in all the builders.
system_name_row context_row(const char* name, QString Z::*member) {
    return {name, ' ', member, nullptr, nullptr, nullptr, nullptr, false};
}
system_name_row program_row(const char* name, QString P::*member) {
    return {name, ' ', nullptr, member, nullptr, nullptr, nullptr, false};
}
// The kind is a parameter because a few dialect texts, "_FROM", "_FOR" and "_SQL_LENGTH", go on
// through the number stage, while the rest keep the default blank.
system_name_row dialect_row(const char* name, QString D::*member, char kind = ' ') {
    return {name, kind, nullptr, nullptr, member, nullptr, nullptr, false};
}
system_name_row text_row(const char* name, text_fn text) {
    return {name, ' ', nullptr, nullptr, nullptr, text, nullptr, false};
}
// Differs from text_row only in the kind. The reader still returns a text, and nothing here checks
// that it is numeric: a result slot that was never filled goes to the number stage as an empty
// text.
system_name_row number_row(const char* name, text_fn text) {
    return {name, '+', nullptr, nullptr, nullptr, text, nullptr, false};
}
// The blank kind only fills the position; the answer reader decides the stage, and counter_i sets
// the type letter as well.
system_name_row answer_row(const char* name, answer_fn answer) {
    return {name, ' ', nullptr, nullptr, nullptr, nullptr, answer, false};
}
// Takes the kind as an argument because the names that need a login are of both sorts: "_PERSON"
// goes on as a text, "_PERSON_ADMIN" through the number stage.
system_name_row guarded_row(const char* name, char kind, text_fn text) {
    return {name, kind, nullptr, nullptr, nullptr, text, nullptr, true};
}

// Before a window context is set up the dialect is the blank record of a new window.
D& dialect(P& p) {
    // One record serves all programs without a dialect and lives until the process ends, so the
    // reference handed out stays valid. It is not const: a caller must only read it, or the change
    // would show up in other programs too.
    static D blank(nullptr);
    // Both pointers are tested because a window context can exist before its dialect is set.
    // Callers can therefore use the result without a null check of their own.
    return p.z_mt_p && p.z_mt_p->db_n ? *p.z_mt_p->db_n : blank;
}

QString number_s(int n) { return QString::number(n); }

// The result slots of the SET statements, one text per name.
QString slot_s(P& p, const QString& name) { return p.system_value_s.value(name); }

// The result has a length of one even for a null character, so a letter that was never set does
// not come out as an empty text.
QString letter_s(QChar c) { return QString(c); }

QString path_program_s(P& p, const QString& name) {
    // KPRINT and KCHART, in the bin folder, for this platform and framework.
    Z& z = *p.z_p;
    // Dropping the first character turns "_KPRINT" into "KPRINT", so one reader serves both
    // program names. With the letters X and Y the result is the folder followed by "KPRINTXY.EXE".
    // Nothing is put between folder and name, so the folder text has to bring its own closing
    // separator.
    return z.get_bin_path_s() + name.mid(1) + z.platform_letter + z.framework_letter + ".EXE";
}

// Shared by "_XML" and "_JSON", which differ only in the list they hand in. Of several readers the
// last one in the list speaks for all; the states of the earlier ones are not looked at.
QString xml_json_state_s(xm_l* readers, Z& z) {
    const int count = z.count_xm_i(readers);
    // Returning here keeps the index below from becoming -1 for an empty list.
    if (count == 0)
        return "0";
    kk_xml_json_l* last = z.at_xm(readers, count - 1);
    // An entry without a reader gives 0 as well, so a caller cannot tell it from an empty list or
    // from a reader whose own state is 0.
    return number_s(last ? last->fill_state : 0);
}

// The list box belongs to the window context rather than to the program, so programs sharing that
// context read the same comment. With no context or no list box the value is empty and the name
// still counts as taken.
QString list_box_comment_s(P& p, const QString&) {
    return p.z_mt_p && p.z_mt_p->listbox_n ? p.z_mt_p->listbox_n->comment_s : QString();
}

// A reader slot that is null and a reader standing on an empty line both give an empty text; the
// value alone does not tell them apart.
QString read_line_s(kk_read_l* reader) { return reader ? reader->line_s : QString(); }

// The administrator rule: a person of the two working marks counts only for a menu
// entry open to every permission or to the person's own.
QString person_admin_s(P& p, const QString&) {
    Z& z = *p.z_p;
    // For a person marked ADMIN with permission "A001", a menu permission of "ZZZZ" or "A001"
    // gives "ADMIN", while "B002" gives an empty text. The mark itself is returned, so a caller
    // can still tell ADMIN from PERSON.
    if (z.security == "ADMIN" || z.security == "PERSON")
        return z.menu_permission == "ZZZZ" || z.menu_permission == z.person_permission ? z.security
                                                                                         : QString();
    // The guest mark counts whatever permission the menu entry has. A mark other than the three
    // named here gives an empty text, the same value a person without the matching permission
    // gets.
    return z.security == "GUEST" ? QString("GUEST") : QString();
}

QString db_header_s(P& p, const QString&) {
    Z& z = *p.z_p;
    // Only the first letter goes into the header: "TEST" gives "T" and "REAL" gives "R".
    const QString environment = z.environment.left(1);
    // For this product the letter alone is the whole header. Returning here skips the separator,
    // the system code and the change to lower case below.
    if (z.db_kind == QChar('D'))
        return environment;
    // Before a product is set, and on DB2 whose logins have none, the header still
    // carries the separator.
    const QString s = z.db_kind == QChar('I') || z.db_kind == QChar(' ') ? QString("_") : dialect(p).db_header_s;
    // With system code "ABC", environment "TEST" and separator "_" this gives "K_ABC_T", which
    // becomes "k_abc_t" for the kinds P and L. The separator stands on both sides of the code, so
    // an empty one gives "KABCT".
    const QString header = "K" + s + z.system_code + s + environment;
    // In lower case where the system's own schema and database names are: a MariaDB
    // database name is case-sensitive, and the upper-case head would name none of them.
    return z.db_kind == QChar('P') || z.db_kind == QChar('L') ? header.toLower() : header;
}

// Returns a new text, so "_COMPUTER" can replace the hyphens in it without touching a stored name.
// For a machine called "pc-7" that name gives "PC_7", while "_COMPUTER_NAME" gives "PC-7".
QString machine_s(P& p) { return p.z_p->machine_name_s().toUpper(); }

// The clock of the machine the program runs on. The callers cut the date off as the first eight
// characters, so the layout chosen by the 0 has to keep an eight-character date in front.
QString client_time_s(P& p) { return p.z_p->date_time_s(p.z_p->date_time_now_s(), 0); }

// Serves "_TODAY" and "_TODAY_TIME". The flag picks the date alone or the date with the time, and
// both names share the same rule for when the client clock stands in.
QString server_clock_s(P& p, bool date) {
    kk_sql_l* sql = p.z_mt_p ? p.z_mt_p->sql_n : nullptr;
    // The client clock stands in only when there is no SQL object at all. With one present its
    // answer is passed on unchanged, whatever it is, so the two clocks are never mixed within one
    // value.
    if (!sql)
        return date ? client_time_s(p).left(8) : client_time_s(p);
    return date ? sql->sql_date_s() : sql->sql_time_s();
}

// _DATA: the item the program works on, in the phases that have one.
int data_i(P& p, kk_name_l* e) {
    // Both tests are needed: the phase has to be one that works on an item, and there has to be an
    // item. Either one missing makes the name fail with a data error instead of giving an empty
    // value.
    if (!p.now_kind_b() || !p.current_item_n) {
        p.set_data_err_b(e->name_s);
        // Only zero or non-zero matters to system_name_i, which turns this 4 and the 10 of table_i
        // into the same failure.
        return 4;
    }
    // The item itself is handed on and work_s is left alone, unlike the other rows, which set a
    // text and clear the item. That is why the evaluation goes on at stage_i[3] here and not at
    // one of the text or number stages.
    e->item_n = p.current_item_n;
    e->sw_i = p.stage_i[3];
    return 0;
}

// _COUNTER: the value and the type letter of the first common item, without the item.
int counter_i(P& p, kk_name_l* e) {
    // The counter is simply the item at position 0 of the common data, so the order of that list
    // matters. If there is no such item the name still succeeds, with an empty value and a blank
    // type letter.
    kk_data_l* counter = p.z_p->at_da(p.z_p->common_data, 0);
    e->work_s = counter ? counter->value_s : QString();
    // The length is tested before at(0) because reading the first character of an empty text is
    // out of range. An item without a type is treated as blank, like a text.
    e->kind_n->char_c = counter && !counter->type1_s.isEmpty() ? counter->type1_s.at(0) : QChar(' ');
    e->item_n = nullptr;
    // A stage apart from the text and number stages, because the kind has already been set above
    // from the item's type and does not follow from the row.
    e->sw_i = p.stage_i[6];
    return 0;
}

// The program's table text with its markers expanded; a failed expansion gives what
// was expanded, as the table text would be used.
QString expanded_table_s(P& p) {
    kk_zz_l out;
    // Without a window context nothing can expand the markers, so the text comes back as the
    // program wrote it, markers included.
    if (!p.z_mt_p)
        return p.main_table_s;
    p.z_mt_p->edit_b(&out, p.main_table_s);
    return out.word_s;
}

int table_i(P& p, kk_name_l* e) {
    // A program without a table text makes "_TABLE" fail, so that a statement is not built with a
    // gap where the table should stand. The test looks at the unexpanded text; one that only
    // becomes empty through expansion passes.
    if (p.main_table_s.isEmpty()) {
        p.set_data_err_b(e->name_s);
        return 10;
    }
    e->work_s = expanded_table_s(p);
    e->item_n = nullptr;
    e->sw_i = p.stage_i[5];
    return 0;
}

QString foreign_table_s(P& p, const QString&) {
    // A table text without a qualifier is the table name already.
    const QString table = expanded_table_s(p);
    // For "DB.dbo.T1" the last dot is at position 6, so the text from 7 on, "T1", is the result.
    // Without a dot lastIndexOf gives -1, and adding 1 makes mid start at 0 and return the whole
    // text.
    return table.mid(table.lastIndexOf('.') + 1);
}

QString where_and_s(P& p, const QString&) {
    // Reading this name changes the program: the stored word is given once and "AND" from then on.
    // If "WHERE" is stored, three uses give "WHERE", "AND", "AND", so conditions can be strung
    // together without knowing which comes first. A new statement needs the word set again
    // beforehand, and evaluating the name an extra time uses up the first word.
    const QString word = p.where_clause_s;
    p.where_clause_s = "AND";
    return word;
}

QString and_space_s(P& p, const QString& name) {
    const QString stored = slot_s(p, name);
    // The brackets hold the stored condition together: "A=1 OR B=2" becomes " AND(A=1 OR B=2)",
    // whereas without them the OR would split the whole condition. An empty slot gives nothing, so
    // the statement around it stays complete.
    return stored.isEmpty() ? QString() : " AND(" + stored + ")";
}

QString check2_type1_s(P& p, const QString&) {
    const QString* legends = p.z_p->type_legends;
    // The positions match the single names in the table below: 4 is CHAR, 2 NCHAR, 0 DECIMAL, 7
    // DATETIME and 5 FLOAT. If the legends are rearranged, this list and those rows have to change
    // together.
    return legends[4] + "," + legends[2] + "," + legends[0] + "," + legends[7] + "," + legends[5];
}

// The whole name is passed on because its parts carry the choice. "_W_REAL_OUT" is split at the
// underscores, REAL replaces the current environment and OUT is shortened to "O"; plain "_W" keeps
// the current environment and the default direction. Permission and part come from the program's
// own codes.
QString object_name_s(P& p, const QString& name) { return p.object_name_s(name); }
// Here the name stands without brackets, so no columns come with it: the text is built from the
// column list the program already holds, for instance the one left by an earlier bracketed form
// such as "_O_INSERT(". The name only selects the shape and whether the system columns are added.
QString insert_update_s(P& p, const QString& name) { return p.o_insert_update_s(name); }

// Built on the first call and never changed afterwards, which lets the lookup keep plain positions
// and hand out pointers to rows. The readers are plain function pointers, so a lambda written here
// cannot capture anything; what it needs has to be reached through the program or the name.
const QVector<system_name_row>& system_name_rows() {
    static const QVector<system_name_row> rows = {
        // ---- person, rights and run state ----
        guarded_row("_PERSON", ' ', [](P& p, const QString&) { return p.z_p->person; }),
        guarded_row("_PERSON_NAME", ' ', [](P& p, const QString&) { return p.z_p->person_name; }),
        guarded_row("_SECURITY", ' ', [](P& p, const QString&) { return p.z_p->security; }),
        guarded_row("_PERMISSION", ' ', [](P& p, const QString&) { return p.z_p->person_permission; }),
        guarded_row("_PERSON_ADMIN", '+', person_admin_s),
        text_row("_PASS_DAY",
                 [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->pass_day_s.mid(6, 2) : QString(); }),
        context_row("_PASSWORD", &Z::password_text),
        context_row("_PASSWORD_LINK", &Z::password_text),
        program_row("_LOGIN_ID", &P::login_id_s),
        context_row("_JOB", &Z::job_code),
        context_row("_JOB_NAME", &Z::menu_name),
        context_row("_JOB_CGI", &Z::job_cgi),
        program_row("_JOB_PART", &P::part_code_s),
        program_row("_JOB_PERMISSION", &P::permission_code_s),
        program_row("_SQL_PERMISSION", &P::sql_permission_s),
        context_row("_MENU_KIND", &Z::menu_kind),
        context_row("_MENU_PERMISSION", &Z::menu_permission),
        context_row("_PP1", &Z::menu_permission),
        context_row("_MENU_SECURITY", &Z::menu_security),
        context_row("_PART", &Z::menu_part),
        context_row("_PP2", &Z::menu_part),
        text_row("_PP", [](P& p, const QString&) { return p.z_p->menu_permission + p.z_p->menu_part; }),
        context_row("_INP_OUT", &Z::default_owner),
        text_row("_CGI_INFO", [](P& p, const QString&) { return p.z_p->cgi_info[0]; }),
        text_row("_CGI_INFO_BEGIN", [](P& p, const QString&) { return p.z_p->cgi_info[1]; }),
        text_row("_CGI_INFO_JOB", [](P& p, const QString&) { return p.z_p->cgi_info[2]; }),
        text_row("_CGI_INFO_END", [](P& p, const QString&) { return p.z_p->cgi_info[3]; }),
        text_row("_WINDOW", [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->window_number : QString("00"); }),
        number_row("_PROGRAM_NO",
                   [](P& p, const QString&) {
                       // A level outside any stack is a program of its own.
                       const bool stack = p.z_mt_p && p.z_mt_p->program_list_n;
                       // The number is the length of the window's program list, not this program's
                       // own place in it.
                       return number_s(stack ? p.z_p->count_pr_i(p.z_mt_p->program_list_n->pr_list_n) : 1);
                   }),
        context_row("_SET", &Z::set_mark),
        text_row("_INPUT", [](P& p, const QString&) { return letter_s(p.z_p->input_letter); }),
        number_row("_INPUT_POSITION",
                   [](P& p, const QString&) { return number_s((p.keyboard_n ? p.keyboard_n->get_unicode() : 0) + 1); }),
        context_row("_PAGE_SW", &Z::page_switch),
        context_row("_ERROR", &Z::error_text),
        context_row("_FONT", &Z::font_family),
        number_row("_FONT_SIZE", [](P& p, const QString&) { return number_s(p.z_p->font_size); }),
        number_row("_TIMEOUT_CONNECT", [](P& p, const QString&) { return number_s(p.z_p->timeout_connect); }),
        number_row("_TIMEOUT_SQL", [](P& p, const QString&) { return number_s(p.z_p->timeout_sql); }),
        context_row("_SYSTEM", &Z::system_code),
        text_row("_SYSTEM_L", [](P& p, const QString&) { return p.z_p->lower_s(p.z_p->system_code); }),
        context_row("_SYSTEM_NAME", &Z::system_name),
        context_row("_LANG", &Z::language),
        context_row("_LANG_SYSTEM", &Z::language_system),
        context_row("_REAL_TEST", &Z::environment),
        text_row("_REAL_TEST_L", [](P& p, const QString&) { return p.z_p->lower_s(p.z_p->environment); }),
        context_row("_SERVER_NAME", &Z::server_name),
        text_row("_SERVER", [](P& p, const QString&) { return QString(p.z_p->server_name).replace('-', '_'); }),
        context_row("_INSTANCE", &Z::instance),
        context_row("_SETUP", &Z::setup_text),
        text_row("_DB", [](P& p, const QString&) { return letter_s(p.z_p->db_kind); }),
        context_row("_DB_SOFT", &Z::db_soft),
        text_row("_DB_HEADER", db_header_s),
        text_row(
            "_KDB_L",
            [](P& p, const QString&) { return p.z_p->lower_s("K_" + p.z_p->system_code + "_" + p.z_p->environment); }),
        context_row("_KV", &Z::version_name),
        number_row("_VERSION1",
                   [](P& p, const QString&) { return number_s(p.z_p->version ? p.z_p->version->major : 0); }),
        number_row("_VERSION2",
                   [](P& p, const QString&) { return number_s(p.z_p->version ? p.z_p->version->revision : 0); }),
        // The received fields are written on this thread only, whole messages at a time.
        text_row("_RECEIVE_LANG", [](P& p, const QString&) { return p.z_p->receive_fields[0]; }),
        text_row("_RECEIVE_SYSTEM", [](P& p, const QString&) { return p.z_p->receive_fields[1]; }),
        text_row("_RECEIVE_JOB", [](P& p, const QString&) { return p.z_p->receive_fields[2]; }),
        text_row("_RECEIVE_PERSON", [](P& p, const QString&) { return p.z_p->receive_fields[3]; }),
        text_row("_RECEIVE_COMPUTER_NAME", [](P& p, const QString&) { return p.z_p->receive_fields[4]; }),
        text_row("_RECEIVE", [](P& p, const QString&) { return p.z_p->receive_fields[5]; }),
        text_row("_RECEIVE_SW", [](P& p, const QString&) { return p.z_p->receive_fields[6]; }),

        // ---- clocks, machine and paths ----
        text_row("_TODAY", [](P& p, const QString&) { return server_clock_s(p, true); }),
        text_row("_TODAY_TIME", [](P& p, const QString&) { return server_clock_s(p, false); }),
        text_row("_TODAY_CLIENT", [](P& p, const QString&) { return client_time_s(p).left(8); }),
        text_row("_TODAY_TIME_CLIENT", [](P& p, const QString&) { return client_time_s(p); }),
        text_row("_HHMM", [](P& p, const QString&) { return p.z_p->spare_texts[0] + p.z_p->spare_texts[1]; }),
        text_row("_COMPUTER", [](P& p, const QString&) { return machine_s(p).replace('-', '_'); }),
        text_row("_COMPUTER_NAME", [](P& p, const QString&) { return machine_s(p); }),
        text_row("_USER", [](P& p, const QString&) { return p.z_p->user_name_s(); }),
        text_row("_USER_DOMAIN", [](P&, const QString&) { return QString(); }),
        text_row("_OS", [](P& p, const QString&) { return letter_s(p.z_p->platform_letter); }),
        text_row("_FRAMEWORK", [](P& p, const QString&) { return letter_s(p.z_p->framework_letter); }),
        context_row("_OS_DRIVE", &Z::home_root),
        context_row("_OS_VERSION", &Z::os_version),
        context_row("_EXE_NAME", &Z::exe_name),
        context_row("_EXE_OPTION", &Z::exe_option),
        context_row("_EXE_PARAM", &Z::exe_param),
        context_row("_EXE_PATH", &Z::exe_path),
        text_row("_PATH", [](P& p, const QString&) { return p.z_p->get_tmp_path_s(""); }),
        text_row("_TMP", [](P& p, const QString&) { return p.z_p->get_tmp_path_s(p.z_p->path_separator); }),
        text_row("_K", [](P& p, const QString&) { return p.z_p->get_bin_path_s(); }),
        text_row("_KPRINT", path_program_s),
        text_row("_KCHART", path_program_s),
        text_row("_KPRINT2", [](P&, const QString&) { return QString(); }),
        text_row("_KCHART2", [](P&, const QString&) { return QString(); }),
        text_row("_DRIVES", [](P& p, const QString&) { return p.z_p->drives_s(); }),
        number_row("_DRIVE_FREE", slot_s),
        text_row("_DRIVE_TYPE", slot_s),
        text_row("_WMI", slot_s),
        context_row("_REGISTRY", &Z::registry_value),
        text_row("_NEW_LINE", [](P& p, const QString&) { return p.z_p->new_line_s(); }),
        text_row("_WORK", [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->work_s() : QString(); }),
        text_row("_WORK_TABLE", [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->work_table_s() : QString(); }),
        number_row("_RANDOM",
                   [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->random_s(p.random_i) : QString("1"); }),
        text_row("_SQL_FILE",
                 [](P& p, const QString&) { return p.z_p->job_code + p.z_p->spare_texts[0] + p.z_p->spare_texts[1]; }),

        // ---- results of SET statements ----
        text_row("_CODE", slot_s),
        text_row("_CODE39", slot_s),
        text_row("_DATE", slot_s),
        text_row("_DATE_GOOD", slot_s),
        text_row("_DATETIME", slot_s),
        text_row("_DATETIME_GOOD", slot_s),
        text_row("_DIGIT11", slot_s),
        text_row("_JAN", slot_s),
        text_row("_FULL_SIZE", slot_s),
        text_row("_EDIT", slot_s),
        text_row("_EDIT_ERROR", slot_s),
        text_row("_ENVIRONMENT", slot_s),
        text_row("_SPACE", slot_s),
        text_row("_SPACE_ERASE", slot_s),
        context_row("_TRIM", &Z::trim_text),
        text_row("_UPPER", slot_s),
        text_row("_LOWER", slot_s),
        text_row("_NEXT", slot_s),
        text_row("_HAVING", slot_s),
        text_row("_AND_SPACE", and_space_s),
        text_row("_ARG", slot_s),
        text_row("_VARIABLE", slot_s),
        context_row("_X", &Z::work_text),
        text_row("_URL", slot_s),
        text_row("_URL_DECODE", slot_s),
        text_row("_URL_ENCODE", slot_s),
        number_row("_FIND_CHAR", slot_s),
        number_row("_FIND_CHAR_NOT", slot_s),
        number_row("_FIND_CHAR_LAST", slot_s),
        number_row("_FIND_CHAR_LAST_NOT", slot_s),
        number_row("_FIND_COUNT", slot_s),
        number_row("_FIND_REPEAT", slot_s),
        number_row("_FIND_STRING", slot_s),
        number_row("_FIND_STRING_NOT", slot_s),
        number_row("_FIND_STRING_LAST", slot_s),
        number_row("_FIND_STRING_LAST_NOT", slot_s),

        // ---- counters ----
        number_row("_SQL_COUNT", [](P& p, const QString&) { return number_s(p.row_count_i[0]); }),
        number_row("_SQL1_COUNT", [](P& p, const QString&) { return number_s(p.row_count_i[1]); }),
        number_row("_SQL2_COUNT", [](P& p, const QString&) { return number_s(p.row_count_i[2]); }),
        number_row("_PROGRAM_COUNT", [](P& p, const QString&) { return number_s(p.row_count_i[3]); }),
        number_row("_SQL_SET_COUNT", [](P& p, const QString&) { return number_s(p.row_count_i[4]); }),
        number_row("_SQL_REPEAT_COUNT", [](P& p, const QString&) { return number_s(p.row_count_i[5]); }),
        number_row("_SQL_COLUMN", [](P& p, const QString&) { return number_s(p.column_count_i[0]); }),
        number_row("_SQL1_COLUMN", [](P& p, const QString&) { return number_s(p.column_count_i[1]); }),
        number_row("_SQL2_COLUMN", [](P& p, const QString&) { return number_s(p.column_count_i[2]); }),
        number_row("_SQL_SET_COLUMN", [](P& p, const QString&) { return number_s(p.column_count_i[4]); }),
        number_row("_SQL_REPEAT_COLUMN", [](P& p, const QString&) { return number_s(p.column_count_i[5]); }),
        number_row("_SQL_FILE_COUNT", [](P& p, const QString&) { return number_s(p.sql_file_count_i); }),
        number_row("_SQL_FILE_COLUMN", [](P& p, const QString&) { return number_s(p.sql_file_column_i); }),
        number_row("_SQL_COUNT_123", [](P& p, const QString&) { return number_s(p.z_p->sql_count); }),
        number_row("_SQL_1_UPDATE",
                   [](P& p, const QString&) { return number_s(p.z_p->sql_counts[kk_z_l::rows_fetched]); }),
        number_row("_SPLIT_COUNT", [](P& p, const QString&) { return number_s(p.z_p->split_count); }),
        number_row("_SPLIT_CHAR_COUNT", [](P& p, const QString&) { return number_s(p.split_char_count_i); }),
        number_row("_SPLIT_FORM_COUNT", [](P& p, const QString&) { return number_s(p.split_form_count_i); }),
        number_row("_XML", [](P& p, const QString&) { return xml_json_state_s(p.xm_xml_n, *p.z_p); }),
        number_row("_JSON", [](P& p, const QString&) { return xml_json_state_s(p.xm_json_n, *p.z_p); }),

        // ---- readers, database texts and program texts ----
        program_row("_READ_DATA", &P::read_data_s),
        text_row("_READ1_DATA", [](P& p, const QString&) { return read_line_s(p.read_n[0]); }),
        text_row("_READ2_DATA", [](P& p, const QString&) { return read_line_s(p.read_n[1]); }),
        context_row("_SQL", &Z::sql_text),
        context_row("_SQL_OLD", &Z::sql_text_old),
        context_row("_DB_ERROR", &Z::db_error_code),
        context_row("_DB_K_ERROR", &Z::status_word),
        text_row("_START",
                 [](P& p, const QString&) {
                     // The value is that of the first item in the program's data list; a list that
                     // yields no item gives an empty text instead of a failure.
                     kk_data_l* start = p.z_p->at_da(p.da_data_n, 0);
                     return start ? start->value_s : QString();
                 }),
        answer_row("_COUNTER", counter_i),
        answer_row("_DATA", data_i),
        answer_row("_TABLE", table_i),
        text_row("_FOREIGN_TABLE", foreign_table_s),
        program_row("_T", &P::current_alias_s),
        program_row("_FOREIGN", &P::foreign_name_s),
        text_row("_WHERE_AND", where_and_s),
        program_row("_DATA_ALL", &P::data_names_s),
        program_row("_DATA_ALL_SQL", &P::data_alias_columns_s),
        program_row("_PROGRAM_DATA", &P::program_data_s),
        program_row("_PROGRAM_KEY", &P::program_key_s),
        text_row("_LIST_BOX_COMMENT", list_box_comment_s),
        text_row("_CHECK2", list_box_comment_s),

        // ---- escapes and constants ----
        text_row("_A", [](P&, const QString&) { return QString("@"); }),
        text_row("_L", [](P&, const QString&) { return QString("{"); }),
        text_row("_R", [](P&, const QString&) { return QString("}"); }),
        text_row("_Q", [](P&, const QString&) { return QString("?"); }),
        text_row("_S", [](P&, const QString&) { return QString("#"); }),
        text_row("_YEN", [](P&, const QString&) { return QString("\\"); }),
        context_row("_P", &Z::path_separator),
        number_row("_PI", [](P&, const QString&) { return QString("3.14159265358979"); }),
        text_row("_STRING_0_9", [](P&, const QString&) { return QString("0123456789"); }),
        text_row("_STRING_A_Z", [](P&, const QString&) { return QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ"); }),
        text_row("_SQL_CHAR", [](P&, const QString&) { return QString("CHAR"); }),
        text_row("_SQL_DECIMAL", [](P&, const QString&) { return QString("DECIMAL"); }),
        text_row("_SQL_DATE", [](P&, const QString&) { return QString("DATE"); }),
        text_row("_SQL_FLOAT", [](P&, const QString&) { return QString("FLOAT"); }),
        text_row("_SQL_INT", [](P&, const QString&) { return QString("INT"); }),

        // ---- type legends ----
        dialect_row("_CHECK_TYPE", &D::check_type_s),
        dialect_row("_CHECK1_TYPE", &D::check_type_s),
        text_row("_CHECK2_TYPE1_CHAR", [](P& p, const QString&) { return p.z_p->type_legends[4]; }),
        text_row("_CHECK2_TYPE1_NCHAR", [](P& p, const QString&) { return p.z_p->type_legends[2]; }),
        text_row("_CHECK2_TYPE1_DECIMAL", [](P& p, const QString&) { return p.z_p->type_legends[0]; }),
        text_row("_CHECK2_TYPE1_INT", [](P& p, const QString&) { return p.z_p->type_legends[6]; }),
        text_row("_CHECK2_TYPE1_FLOAT", [](P& p, const QString&) { return p.z_p->type_legends[5]; }),
        text_row("_CHECK2_TYPE1_DATETIME", [](P& p, const QString&) { return p.z_p->type_legends[7]; }),
        text_row("_CHECK2_TYPE1", check2_type1_s),
        text_row("_CHECK2_TYPE2_CHAR", [](P& p, const QString&) { return p.z_p->type_legends[10]; }),
        text_row("_CHECK2_TYPE2_NCHAR", [](P& p, const QString&) { return p.z_p->type_legends[8]; }),
        text_row("_CHECK2_TYPE2_DECIMAL", [](P& p, const QString&) { return p.z_p->type_legends[1]; }),

        // ---- dialect texts ----
        dialect_row("_C", &D::concat_s),
        dialect_row("_CL", &D::concat_l_s),
        dialect_row("_C(", &D::concat_l_s),
        dialect_row("_(C", &D::concat_l_s),
        dialect_row("_CR", &D::concat_r_s),
        dialect_row("_C)", &D::concat_r_s),
        dialect_row("_)C", &D::concat_r_s),
        dialect_row("_N", &D::n_s),
        dialect_row("_D", &D::variable_prefix_s),
        dialect_row("_E", &D::statement_end_s),
        dialect_row("_EC", &D::declare_end_s),
        dialect_row("_SET1", &D::assign_head_s),
        dialect_row("_SET2", &D::assign_s),
        dialect_row("_SUBSTR", &D::substr_s),
        dialect_row("_FROM", &D::from_s, '+'),
        dialect_row("_FOR", &D::for_s, '+'),
        dialect_row("_REPEAT", &D::repeat_s),
        dialect_row("_LOCK1", &D::lock1_s),
        dialect_row("_LOCK2", &D::lock2_s),
        dialect_row("_SQL_DATETIME", &D::sql_datetime_s),
        dialect_row("_SQL_VARCHAR", &D::sql_varchar_s),
        dialect_row("_SQL_NCHAR", &D::sql_nchar_s),
        dialect_row("_SQL_NVARCHAR", &D::sql_nvarchar_s),
        dialect_row("_SQL_NULL", &D::sql_null_s),
        dialect_row("_SQL_LENGTH", &D::sql_length_s, '+'),
        dialect_row("_SQL_CHAR_SET", &D::sql_char_set_s),
        dialect_row("_NOW_DATE", &D::now_date_s),
        dialect_row("_NOW0", &D::now0_s),
        dialect_row("_NOW8", &D::now8_s),
        dialect_row("_NOW17", &D::now17_s),
        text_row("_RAND()",
                 [](P& p, const QString&) {
                     // Puts together SQL text for the database to evaluate, with the random
                     // expression framed by the dialect's number conversion. "_RANDOM" is
                     // different: it enters a value obtained from the window context while the
                     // name is being evaluated.
                     const D& db = dialect(p);
                     return db.number_l_s + db.rand_s + db.number_r_s;
                 }),
        number_row("_UTF8_GET", [](P& p, const QString&) { return number_s(dialect(p).utf8_get_i); }),
        number_row("_UTF8_SET", [](P& p, const QString&) { return number_s(dialect(p).utf8_set_i); }),
        dialect_row("_LOGIN_ID_ADMIN", &D::login_id_admin_s),
        dialect_row("_FUNC_RETURNS", &D::func_returns_s),
        dialect_row("_FUNC_BEGIN", &D::func_begin_s),
        dialect_row("_FUNC_END", &D::func_end_s),
        dialect_row("_OBJECT_BEGIN", &D::object_begin_s),
        dialect_row("_OBJECT_END", &D::object_end_s),
        dialect_row("_OBJECT_AS", &D::object_as_s),
        dialect_row("_OBJECT_MAIN", &D::object_main_s),
        dialect_row("_PROC", &D::proc_s),
        dialect_row("_PROC_L", &D::proc_l_s),
        dialect_row("_PROC_R", &D::proc_r_s),

        // ---- fixed object-name prefixes ----
        text_row("_M", object_name_s),
        text_row("_MM", object_name_s),
        text_row("_MX", object_name_s),
        text_row("_M_TEST", object_name_s),
        text_row("_M_REAL", object_name_s),
        text_row("_MM_TEST", object_name_s),
        text_row("_MM_REAL", object_name_s),
        text_row("_W", object_name_s),
        text_row("_WW", object_name_s),
        text_row("_WX", object_name_s),
        text_row("_W_OUT", object_name_s),
        text_row("_W_O", object_name_s),
        text_row("_W_INP", object_name_s),
        text_row("_W_I", object_name_s),
        text_row("_W_TEST", object_name_s),
        text_row("_W_REAL", object_name_s),
        text_row("_W_TEST_OUT", object_name_s),
        text_row("_W_TEST_O", object_name_s),
        text_row("_W_TEST_INP", object_name_s),
        text_row("_W_TEST_I", object_name_s),
        text_row("_W_REAL_OUT", object_name_s),
        text_row("_W_REAL_O", object_name_s),
        text_row("_W_REAL_INP", object_name_s),
        text_row("_W_REAL_I", object_name_s),
        text_row("_WW_OUT", object_name_s),
        text_row("_WW_O", object_name_s),
        text_row("_WW_INP", object_name_s),
        text_row("_WW_I", object_name_s),
        text_row("_WW_TEST", object_name_s),
        text_row("_WW_REAL", object_name_s),
        text_row("_WW_TEST_OUT", object_name_s),
        text_row("_WW_TEST_O", object_name_s),
        text_row("_WW_TEST_INP", object_name_s),
        text_row("_WW_TEST_I", object_name_s),
        text_row("_WW_REAL_OUT", object_name_s),
        text_row("_WW_REAL_O", object_name_s),
        text_row("_WW_REAL_INP", object_name_s),
        text_row("_WW_REAL_I", object_name_s),

        // ---- trigger and statement texts ----
        program_row("_O", &P::o_qualifier_s),
        program_row("_O_INTO", &P::o_into_s),
        program_row("_O_SQL", &P::o_sql_s),
        text_row("_O_WHERE", [](P& p, const QString&) { return p.o_where_s + " AND Z_CANCEL=' '"; }),
        program_row("_O_WHERE2", &P::o_where_s),
        dialect_row("_O_FD", &D::o_fd_s),
        dialect_row("_O_FS", &D::o_fs_s),
        dialect_row("_O_WD", &D::o_wd_s),
        dialect_row("_O_WS", &D::o_ws_s),
        dialect_row("_O_DATA", &D::o_data_s),
        dialect_row("_O_DATA_SQL", &D::o_data_sql_s),
        dialect_row("_O_DECLARE", &D::o_declare_s),
        dialect_row("_O_DEFAULT", &D::o_default_s),
        dialect_row("_O_SET", &D::o_set_s),
        dialect_row("_O_EQUAL", &D::o_equal_s),
        dialect_row("_O_FROM", &D::o_from_s),
        dialect_row("_O_IF", &D::o_if_s),
        dialect_row("_O_THEN", &D::o_then_s),
        dialect_row("_O_END", &D::o_end_s),
        dialect_row("_O_END_IF", &D::o_end_if_s),
        dialect_row("_O_NEW", &D::o_new_s),
        dialect_row("_O_OLD", &D::o_old_s),
        dialect_row("_O_IN1", &D::o_in1_s),
        dialect_row("_O_IN2", &D::o_in2_s),
        text_row("_O_ELSE", [](P& p, const QString&) { return dialect(p).o_end_s + " " + " ELSE BEGIN "; }),
        text_row("_O_IF_END", [](P& p, const QString&) { return dialect(p).o_end_s + " " + dialect(p).o_end_if_s; }),
        text_row("_O_INSERT", insert_update_s),
        text_row("_O_INSERT2", insert_update_s),
        text_row("_O_UPDATE_ADD", insert_update_s),
        text_row("_O_UPDATE_ADD2", insert_update_s),
        text_row("_O_UPDATE_CHANGE", insert_update_s),
        text_row("_O_UPD_CHA", insert_update_s),
        text_row("_O_UPDATE_CHANGE2", insert_update_s),
        text_row("_O_UPD_CHA2", insert_update_s),
        text_row("_Z_ALL_NAME", [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->z_all_name_s("") : QString(); }),
        text_row("_Z_ALL_NAME_VALUE",
                 [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->z_all_name_s("'") : QString(); }),
        text_row("_Z_CREATE", [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->z_create_s() : QString(); }),
        text_row("_Z_INSERT_NAME",
                 [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->z_insert_name_s() : QString(); }),
        text_row("_Z_INSERT_VALUE",
                 [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->z_insert_value_s() : QString(); }),
        text_row("_Z_UPDATE_ADD",
                 [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->z_update_s("ADD", "", "") : QString(); }),
        text_row("_Z_UPDATE_CANCEL",
                 [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->z_update_s("CANCEL", "", "") : QString(); }),
        text_row("_Z_UPDATE_CHANGE",
                 [](P& p, const QString&) { return p.z_mt_p ? p.z_mt_p->z_update_s("CHANGE", "", "") : QString(); }),
    };
    return rows;
}

// Where each name stands in the table; the first row of a name answers.
const system_name_row* system_name_row_n(const QString& name) {
    // The index is built once, on the first lookup, and later calls only read it. It holds
    // positions and not copies of the rows, so the table remains the one place where a row is
    // defined.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> at;
        const QVector<system_name_row>& rows = system_name_rows();
        // The rows are taken from the top and a name already present is skipped. This matters
        // because insert on a QHash replaces an existing value: without the test the last row of a
        // repeated name would answer.
        for (int i = 0; i < rows.size(); ++i)
            if (!at.contains(rows[i].name))
                at.insert(rows[i].name, i);
        return at;
    }();
    // Searching by iterator keeps an unknown name apart from the row at position 0; a lookup with
    // a default of 0 would take the two for the same.
    const auto found = index.constFind(name);
    // The pointer leads into the static table, so it stays valid for the life of the process and
    // the caller does not own it.
    return found == index.constEnd() ? nullptr : &system_name_rows()[found.value()];
}

}  // namespace

QVector<QString> kk_program_l::system_names_sx() {
    QVector<QString> names;
    // Goes through the rows in table order and lists a repeated name once, so the result matches
    // what the lookup can find. Names that need a login are listed whether or not there is one.
    for (const system_name_row& row : system_name_rows())
        if (!names.contains(row.name))
            names.append(row.name);
    return names;
}

// Looks the name up and either passes, fails or takes it. An unknown name leaves the evaluation
// record untouched, so another family of names can still try it. For a known name the login is
// checked first, then the row's source is read, and at the end the stage is set from the row's
// kind unless the row answered for itself.
int kk_program_l::system_name_i(kk_name_l* e) {
    const system_name_row* row = system_name_row_n(e->name_part_s);
    if (!row)
        return family_pass;
    // A guarded name such as "_PERSON" fails here with a message naming it, so a missing login is
    // not mistaken for an empty person. The record is not changed in that case.
    if (row->needs_login && !sw_login) {
        z_p->error_text = "not ready (" + e->name_part_s + ")";
        return family_failed;
    }
    // Has to come before the other sources: an answer row has none of them set, and falling
    // through would end in a call through a null text pointer. Returning here also preserves the
    // item and the stage that the reader chose.
    if (row->answer) {
        return row->answer(*this, e) == 0 ? family_taken : family_failed;
    }
    // The sources are tried until one is set, and the last branch calls the text reader without
    // testing it. This relies on each row having exactly one source, so a row with none would call
    // a null pointer.
    if (row->context)
        e->work_s = z_p->*row->context;
    else if (row->program)
        e->work_s = this->*row->program;
    else if (row->dialect)
        e->work_s = dialect(*this).*row->dialect;
    else
        e->work_s = row->text(*this, e->name_part_s);
    // The value is a bare text with no item behind it. Clearing the pointer keeps an item left
    // from earlier work on this record from being taken as the source of the value.
    e->item_n = nullptr;
    // The kind decides only how the evaluation goes on; the value in work_s is a text either way.
    // "_FONT_SIZE" continues at stage_i[4] and "_FONT" at stage_i[5].
    e->sw_i = row->kind == '+' ? stage_i[4] : stage_i[5];
    return family_taken;
}
