// SET on a settable system name or a setting name: each name computes a text that the
// data name of the same name reads back, or changes a setting of the program level, of
// the run, or (in a program file) of the database. The names are one table; a row
// either stores a program value or carries an action of its own.

#include <QStorageInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "kk_section_l.h"

#include "kk_keyboard_l.h"
#include "kk_password_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

using S = kk_section_l;

// One assignment to a name: A all parts of the value but the last, B the last part, V
// both. An action leaves the text it stored in shown (V when it stores none), a state
// in stop when the statement ends, a run-time failure in failed.
struct set_call {
    S& s;
    kk_z_l* z;
    kk_z_mt_l* mt;
    kk_program_l* p;
    QString a;
    QString b;
    QString v;
    QString word;   // as written
    QString upper;  // upper-cased
    QString shown;
    int stop = 0;
    bool failed = false;
    QString failure;
};

// ---- the search family: 1-based positions, 0 for none ----

QString position_s(int at) { return QString::number(at); }

QString find_char(set_call& c) {
    for (int i = 0; i < c.a.size(); ++i)
        if (c.b.contains(c.a.at(i)))
            return position_s(i + 1);
    return "0";
}

QString find_char_not(set_call& c) {
    for (int i = 0; i < c.a.size(); ++i)
        if (!c.b.contains(c.a.at(i)))
            return position_s(i + 1);
    return "0";
}

QString find_char_last(set_call& c) {
    for (int i = c.a.size() - 1; i >= 0; --i)
        if (c.b.contains(c.a.at(i)))
            return position_s(i + 1);
    return "0";
}

QString find_char_last_not(set_call& c) {
    for (int i = c.a.size() - 1; i >= 0; --i)
        if (!c.b.contains(c.a.at(i)))
            return position_s(i + 1);
    return "0";
}

// Occurrences do not overlap: the search goes on after the end of each one.
QString find_count(set_call& c) {
    if (c.a.isEmpty() || c.b.isEmpty())
        return "0";
    int count = 0;
    for (int at = c.a.indexOf(c.b); at >= 0; at = c.a.indexOf(c.b, at + c.b.size()))
        ++count;
    return position_s(count);
}

QString find_string(set_call& c) {
    if (c.a.isEmpty() || c.b.isEmpty())
        return "0";
    return position_s(c.a.indexOf(c.b) + 1);
}

QString find_string_last(set_call& c) {
    if (c.a.isEmpty() || c.b.isEmpty())
        return "0";
    return position_s(c.a.lastIndexOf(c.b) + 1);
}

// The first character after the leading blocks that equal B; 0 when they cover A.
QString find_string_not(set_call& c) {
    const int n = c.a.size();
    const int l = c.b.size();
    if (n == 0)
        return "0";
    if (l == 0 || l > n)
        return "1";
    int at = 0;
    while (at + l <= n && c.a.midRef(at, l) == c.b)
        at += l;
    return at == n ? QString("0") : position_s(at + 1);
}

// The first character of the last block, read from the end, that differs from B.
QString find_string_last_not(set_call& c) {
    const int n = c.a.size();
    const int l = c.b.size();
    if (n == 0)
        return "0";
    if (l == 0)
        return position_s(n);
    if (l > n)
        return "1";
    int end = n;
    while (end - l >= 0 && c.a.midRef(end - l, l) == c.b)
        end -= l;
    if (end == 0)
        return "0";
    return end < l ? QString("1") : position_s(end - l + 1);
}

// ---- texts of the whole value ----

QString upper(set_call& c) { return c.z->upper_s(c.v); }
QString lower(set_call& c) { return c.z->lower_s(c.v); }
QString url_decode(set_call& c) { return c.z->url_decode_s(c.v, c.p->url_code_s); }
// A value for a part of an address, such as a query value: its UTF-8 bytes, each but
// the unreserved letters, digits and - . _ ~ as %XX, so that & = / ? # + and % in the
// value stay data. (@URL_ENCODE reads a whole address instead.)
QString url_encode(set_call& c) { return QString::fromLatin1(c.v.toUtf8().toPercentEncoding()); }
QString itself(set_call& c) { return c.v; }
QString arg(set_call& c) { return c.z->arg_set_s(c.v); }
QString code(set_call& c) { return c.v.isEmpty() ? QString("1") : QString::number(c.z->kind_code(c.v.at(0))); }
QString code39(set_call& c) { return c.z->code39_s(c.v); }
QString digit11(set_call& c) { return c.z->digit11_s(c.v); }
QString jan(set_call& c) { return c.z->jan_s(c.v); }
QString next(set_call& c) { return c.z->next_s(c.v); }
QString full_size(set_call& c) { return c.z->full_size_s(c.v); }
QString environment(set_call& c) { return c.z->environment_s(c.v); }
QString date(set_call& c) { return c.z->date_good_s(c.v, 0); }
QString date_time(set_call& c) { return c.z->date_time_edit_s(c.v, 2); }
QString date_time_good(set_call& c) { return c.z->date_time_good_s(c.v); }

QString space(set_call& c) {
    QString text = c.v;
    for (QChar& ch : text)
        if (ch.unicode() < 0x20)
            ch = QChar(' ');
    return text;
}

QString space_erase(set_call& c) { return QString(c.v).remove(QChar(' ')); }

QString having(set_call& c) {
    const QString text = c.z->trim_s(c.v);
    return text.isEmpty() || text.startsWith("HAVING ") ? text : "HAVING " + text;
}

// The expansion's own failure replaces one recorded before; _EDIT_ERROR ignores it.
QString edit(set_call& c) {
    kk_zz_l out;
    if (!c.mt || !c.mt->edit_b(&out, c.v)) {
        c.failed = c.upper == "_EDIT";
        c.failure = c.mt ? c.z->error_text : QString("not found (window)");
    }
    return out.word_s;
}

QString drive_free(set_call& c) {
    const QStorageInfo storage(c.b.left(1) + ":\\");
    const qint64 free = storage.isValid() ? storage.bytesFree() : -1;
    return free < 0 ? QString("0") : QString::number(free);
}

QString drive_type(set_call& c) {
#ifdef Q_OS_WIN
    const QString root = c.b.left(1) + ":\\";
    switch (GetDriveTypeW(reinterpret_cast<const wchar_t*>(root.utf16()))) {
    case DRIVE_FIXED:
        return "FIXED";
    case DRIVE_REMOTE:
        return "NETWORK";
    case DRIVE_CDROM:
        return "CDROM";
    case DRIVE_REMOVABLE:
        return "REMOVABLE";
    case DRIVE_RAMDISK:
        return "RAM";
    default:
        return "UNKNOWN";
    }
#else
    (void)c;
    return "UNKNOWN";
#endif
}

QString wmi(set_call& c) {
#ifdef Q_OS_WIN
    c.z->dialog_box_error_v("_WMI: this name has no function in this build", "SET");
#else
    (void)c;
#endif
    return QString();
}

// ---- names with an action of their own ----

bool file_mode_b(set_call& c) { return c.mt && c.mt->run_mode == QChar('F'); }
bool menu_or_file_b(set_call& c) {
    return c.mt && (c.mt->run_mode == QChar('M') || c.mt->run_mode == QChar('F'));
}
void title_v(set_call& c) {
    if (c.mt)
        c.mt->title_bar_v();
}

void part(set_call& c) {
    if (!file_mode_b(c) || c.b.size() != 2) {
        c.stop = c.s.sw_error;
        return;
    }
    c.z->menu_part = c.b;
    c.shown = c.b;
}

// The checks name the statement and the name in their message.
void checked(set_call& c, bool permission, QString kk_program_l::*field) {
    const QString where = c.s.command_s + "{" + c.upper + "=";
    const bool accepted = !c.mt ? false
                          : permission ? c.mt->check_permission_b(c.b, where)
                                       : c.mt->check_part_b(c.b, where);
    if (!accepted) {
        if (!c.mt)
            c.z->error_text = "not found (window)";
        c.stop = c.s.sw_error_b;
        return;
    }
    c.p->*field = c.b;
    c.shown = c.b;
}

void job_part(set_call& c) { checked(c, false, &kk_program_l::part_code_s); }
void job_permission(set_call& c) { checked(c, true, &kk_program_l::permission_code_s); }
void sql_permission(set_call& c) { checked(c, true, &kk_program_l::sql_permission_s); }

void registry(set_call& c) {
    c.z->registry_key = "";
    c.z->registry_value = "";
    c.shown = "";
#ifdef Q_OS_WIN
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<const wchar_t*>(c.a.utf16()), 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS) {
        c.failed = true;
        c.failure = "_REGISTRY KEY NOT FOUND";
        return;
    }
    DWORD number = 0;
    DWORD size = sizeof(number);
    const LONG read = RegQueryValueExW(key, reinterpret_cast<const wchar_t*>(c.b.utf16()), nullptr, nullptr,
                                       reinterpret_cast<LPBYTE>(&number), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS) {
        c.failed = true;
        c.failure = "_REGISTRY SUBKEY NOT FOUND";
        return;
    }
    c.z->registry_key = c.a;
    c.z->registry_value = QString::number(quint32(number));
    c.shown = c.z->registry_value;
#endif
}

void registry_write(set_call& c) {
#ifdef Q_OS_WIN
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<const wchar_t*>(c.z->registry_key.utf16()), 0,
                        nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        c.failed = true;
        c.failure = "_REGISTRY_WRITE KEY ERROR";
        return;
    }
    bool ok = false;
    DWORD number = DWORD(c.b.toUInt(&ok));
    if (!ok)
        number = 0;
    if (RegSetValueExW(key, reinterpret_cast<const wchar_t*>(c.a.utf16()), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&number), sizeof(number)) != ERROR_SUCCESS) {
        c.failed = true;
        c.failure = "_REGISTRY_WRITE WRITE ERROR";
    }
    RegCloseKey(key);
#else
    (void)c;
#endif
}

void person(set_call& c) { c.shown = c.z->person = c.b; }

void password(set_call& c) {
    c.shown = "";
    if (c.z->password)
        c.shown = c.z->password_text = c.z->password->pwd_s(c.a, c.z->setup_text, c.b);
}

void url_code(set_call& c) { c.shown = c.p->url_code_s = c.v; }
void language_system(set_call& c) { c.shown = c.z->language_system = c.v; }

void random_range(set_call& c) {
    const int n = c.z->to_int1s_i(c.v);
    if (n < 1) {
        c.failed = true;
        c.failure = c.v + " is bad(_RANDOM)";
        return;
    }
    c.p->random_i = n;
    c.shown = QString::number(n);
}

void sql_limit(set_call& c) {
    c.p->sql_limit_i = c.z->to_int_check(c.v, QChar('+'), 0, 0);
    c.shown = QString::number(c.p->sql_limit_i);
}

void restore_db(set_call& c) { c.shown = c.p->system_value_s["_RESTORE_DB"] = c.v; }
void esc(set_call& c) { c.p->sw_esc = c.v == "1"; }
void return_sql(set_call& c) { c.z->return_sql = c.v == "1" ? 1 : 0; }

void click(set_call& c) {
    if (c.p->keyboard_n)
        c.p->keyboard_n->auto_v(1, c.v);
    if (S::in_kind_s == "CLICK")
        c.z->click_flag = true;
}

void trim(set_call& c) { c.shown = c.z->trim_text = c.z->trim_s(c.v); }
void x(set_call& c) { c.z->work_text = c.v; }
void set_mark(set_call& c) { c.z->set_mark = c.v; }
void job_cgi(set_call& c) { c.z->job_cgi = c.v; }
void page_switch(set_call& c) { c.z->page_switch = c.v; }
void login_id(set_call& c) { c.p->login_id_s = c.v; }
void login_password(set_call& c) { c.p->login_password_s = c.v; }

void job(set_call& c) {
    if (!menu_or_file_b(c)) {
        c.z->error_text = "not use (not menu-job,file-job) \"_JOB\"";
        c.stop = c.s.sw_error;
        return;
    }
    c.z->job_code = c.v;
    title_v(c);
}

void head(set_call& c) {
    if (!menu_or_file_b(c))
        return;
    c.z->menu_name = c.v;
    title_v(c);
}

void title(set_call& c) {
    if (!menu_or_file_b(c))
        return;
    c.z->title_extra = c.v;
    title_v(c);
    c.p->display_v("[" + c.v + "]", 1, 28, 34, c.z->program_state_letter);
}

// The run's environment turns over only in the one job; the statement environment
// may be chosen in the permitted jobs or a system-wide menu, and REAL only in a run
// started on REAL.
void real_test(set_call& c) {
    kk_z_l* z = c.z;
    if (c.v == "ALTER") {
        if (z->job_code != z->real_test_alter_job)
            return;
        z->system_environment = z->system_environment == "REAL" ? "TEST" : "REAL";
        z->environment = z->system_environment;
        if (c.mt && !c.mt->init_fix_b()) {
            c.failed = true;
            c.failure = z->error_text;
        }
        c.shown = z->environment;
        return;
    }
    bool permitted = z->menu_permission == "ZZZZ";
    for (const QString& prefix : z->real_test_jobs)
        permitted = permitted || z->job_code.startsWith(prefix);
    if (!permitted)
        return;
    if (c.v != "REAL")
        z->environment = "TEST";
    else if (z->system_environment == "REAL")
        z->environment = "REAL";
    c.shown = z->environment;
}

// Tracing is only turned between its two states; it is never switched on from off.
void trace(set_call& c) {
    QString& state = c.z->trace_switch;
    c.shown = "";
    if ((state == "0" && c.v == "1") || (state == "1" && c.v == "0"))
        c.shown = state = c.v;
}

// ---- database and set-up settings (program files only) ----

void db_soft(set_call& c) {
    if (c.mt)
        c.mt->set_db_soft_v(c.v);
}

void server_name(set_call& c) {
    c.z->server_name = c.v;
    if (c.mt)
        c.mt->set_db_v();
}

// The option text handed to child runtimes names the settings file of the new system.
void system_code(set_call& c) {
    kk_z_l* z = c.z;
    z->system_code = c.v;
    if (c.mt)
        c.mt->set_db_v();
    if (menu_or_file_b(c))
        title_v(c);
    z->exe_option = z->exe_param + " " + z->server_name + "_" + z->system_code + ".K";
}

void system_name(set_call& c) { c.z->system_name = c.v; }

void instance(set_call& c) {
    c.z->instance = c.v;
    if (c.mt && c.mt->sql_n)
        c.mt->sql_n->sql_close_v(c.z->commit_code, 0);
}

void setup(set_call& c) { c.z->setup_text = c.v; }

void stored_password(set_call& c, QString kk_z_l::*field) {
    c.shown = "";
    if (c.z->password)
        c.shown = c.z->*field = c.z->password->pwddb_s(c.v, c.word, "IN");
}

void password_real(set_call& c) { stored_password(c, &kk_z_l::password_real); }
void password_test(set_call& c) { stored_password(c, &kk_z_l::password_test); }
void password_link(set_call& c) { stored_password(c, &kk_z_l::password_link); }

// A row either computes the program value of its name or acts on its own.
struct name_row {
    const char* name;
    QString (*value)(set_call& c);
    void (*action)(set_call& c);
    bool program;  // needs the current program level
};

name_row value_row(const char* name, QString (*value)(set_call&)) { return {name, value, nullptr, true}; }
name_row action_row(const char* name, void (*action)(set_call&), bool program = false) {
    return {name, nullptr, action, program};
}

const QVector<name_row>& name_rows() {
    static const QVector<name_row> rows = {
        // Two operands, or the last part only.
        action_row("_PART", part),
        action_row("_JOB_PART", job_part, true),
        action_row("_JOB_PERMISSION", job_permission, true),
        action_row("_SQL_PERMISSION", sql_permission, true),
        value_row("_DRIVE_FREE", drive_free),
        value_row("_DRIVE_TYPE", drive_type),
        value_row("_WMI", wmi),
        action_row("_REGISTRY", registry),
        action_row("_REGISTRY_WRITE", registry_write),
        action_row("_PERSON", person),
        action_row("_PASSWORD", password),
        value_row("_FIND_CHAR", find_char),
        value_row("_FIND_CHAR_NOT", find_char_not),
        value_row("_FIND_CHAR_LAST", find_char_last),
        value_row("_FIND_CHAR_LAST_NOT", find_char_last_not),
        value_row("_FIND_COUNT", find_count),
        value_row("_FIND_STRING", find_string),
        value_row("_FIND_STRING_NOT", find_string_not),
        value_row("_FIND_STRING_LAST", find_string_last),
        value_row("_FIND_STRING_LAST_NOT", find_string_last_not),
        // The whole value.
        value_row("_UPPER", upper),
        value_row("_LOWER", lower),
        value_row("_URL_DECODE", url_decode),
        value_row("_URL_ENCODE", url_encode),
        action_row("_URL_ENCODE_DECODE", url_code, true),
        action_row("_LANG_SYSTEM", language_system),
        value_row("_AND_SPACE", itself),
        value_row("_VARIABLE", itself),
        value_row("_ARG", arg),
        value_row("_CODE", code),
        value_row("_CODE39", code39),
        value_row("_DIGIT11", digit11),
        value_row("_JAN", jan),
        value_row("_NEXT", next),
        value_row("_FULL_SIZE", full_size),
        value_row("_ENVIRONMENT", environment),
        value_row("_DATE", date),
        value_row("_DATE_GOOD", date),
        value_row("_DATETIME", date_time),
        value_row("_DATETIME_GOOD", date_time_good),
        value_row("_SPACE", space),
        value_row("_SPACE_ERASE", space_erase),
        value_row("_HAVING", having),
        value_row("_EDIT", edit),
        value_row("_EDIT_ERROR", edit),
        action_row("_RANDOM", random_range, true),
        action_row("_SQL_LIMIT", sql_limit, true),
        action_row("_RESTORE_DB", restore_db, true),
        action_row("_ESC", esc, true),
        action_row("_RETURN_SQL", return_sql),
        action_row("_CLICK", click, true),
        action_row("_TRIM", trim),
        action_row("_X", x),
        action_row("_SET", set_mark),
        action_row("_JOB_CGI", job_cgi),
        action_row("_PAGE_SW", page_switch),
        action_row("_LOGIN_ID", login_id, true),
        action_row("_LOGIN_PASSWORD", login_password, true),
        action_row("_JOB", job),
        action_row("_HEAD", head),
        action_row("_TITLE", title, true),
        action_row("_REAL_TEST", real_test),
        action_row("_TRACE", trace),
        // Database and set-up settings.
        action_row("_DB_SOFT", db_soft),
        action_row("_SERVER_NAME", server_name),
        action_row("_SYSTEM", system_code),
        action_row("_SYSTEM_NAME", system_name),
        action_row("_INSTANCE", instance),
        action_row("_SETUP", setup),
        action_row("_PASSWORD_REAL", password_real),
        action_row("_PASSWORD_TEST", password_test),
        action_row("_PASSWORD_LINK", password_link),
    };
    return rows;
}

}  // namespace

bool kk_section_l::set_name_b() {
    const QString word = set_name_n->word_s;
    const QString name = z_p->upper_s(word);
    const name_row* row = nullptr;
    if (!set_repeat_b) {
        for (const name_row& r : name_rows())
            if (name == r.name)
                row = &r;
    }
    // An empty target word repeating a name, or a listed name no row handles.
    if (!row) {
        z_p->error_text = "program error \"" + (set_repeat_b ? QString() : name) + "\"";
        sw = sw_error;
        return false;
    }
    kk_program_l* program = program_n();
    if (row->program && !program) {
        z_p->error_text = "no current program";
        sw = sw_error;
        return false;
    }
    const QString a = set_sum_n->word_s;
    const QString b = value_word_n->word_s;
    set_call c{*this, z_p, z_mt_p, program, a, b, a + b, word, name, a + b, 0, false, QString()};
    if (row->value) {
        c.shown = row->value(c);
        program->system_value_s[name] = c.shown;
    } else {
        row->action(c);
    }
    if (c.stop != 0) {
        sw = c.stop;
        return false;
    }
    // These failures let the list go on and replace one recorded before.
    if (c.failed) {
        set_result_i = 5;
        set_error_s = c.failure;
    }
    set_result_n->word_s = c.shown;
    if (z_mt_p)
        z_mt_p->trace_v(0, ":" + word + "=\"" + (secret_target_b(name) ? QString("???") : c.shown) + "\"");
    return true;
}
