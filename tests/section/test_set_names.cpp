// SET on the settable system names and the setting names, each through a real run of
// the statement: what the name stores (read back by its data name where one exists),
// the run modes and jobs that allow it, its refusals and its trace line.
#include <gtest/gtest.h>

#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// What a case looks at: a data name read back by the evaluator, or one of the settings
// that no data name shows.
QString looked_at(kk_section_window& w, const QString& what) {
    kk_program_l* p = w.top();
    kk_z_l* z = w.z;
    if (what == "=sql_limit")
        return QString::number(p->sql_limit_i);
    if (what == "=random")
        return QString::number(p->random_i);
    if (what == "=environment")
        return z->environment + "/" + z->system_environment;
    if (what == "=trace")
        return z->trace_switch;
    if (what == "=job")
        return z->job_code;
    if (what == "=title")
        return z->title_extra;
    if (what == "=restore")
        return p->system_value_s.value("_RESTORE_DB");
    if (what == "=url_code")
        return p->url_code_s;
    if (what == "=esc")
        return p->sw_esc ? "1" : "0";
    if (what == "=exe_option")
        return z->exe_option;
    return w.value(what);
}

struct name_case {
    char mode;              // window run mode
    const char* job;        // job code; nullptr keeps the default
    const char* text;
    int result;             // of the run: 0 or 1
    int status;             // window status: 5 refused or a run-time failure, 9 a syntax error
    const char* message;    // nullptr: not looked at
    const char* what;
    const char* expected;
};

void run_cases(const name_case* cases, size_t n, void (*prepare)(kk_section_window&) = nullptr) {
    for (size_t i = 0; i < n; ++i) {
        const name_case& c = cases[i];
        SCOPED_TRACE(std::string(1, c.mode) + " " + (c.job ? c.job : "") + " " + c.text);
        kk_section_window w;
        w.mt.run_mode = QChar(c.mode);
        w.top()->option_values[5] = 1;  // a run-time failure ends with status 5
        if (c.job)
            w.z->job_code = c.job;
        if (prepare)
            prepare(w);
        w.z->error_text = "";
        EXPECT_EQ(w.run(c.text), c.result);
        EXPECT_EQ(w.mt.status_code, c.status);
        if (c.message) {
            EXPECT_EQ(s(w.z->error_text), c.message);
        }
        EXPECT_EQ(s(looked_at(w, c.what)), c.expected);
    }
}

// A statement that a job run of the default job takes without a message, and what the
// name it sets shows afterwards.
struct stored_case {
    const char* text;
    const char* what;
    const char* expected;
};

template <size_t n>
void run_stored_cases(const stored_case (&cases)[n]) {
    for (const stored_case& c : cases) {
        const name_case full = {'J', nullptr, c.text, 0, 0, "", c.what, c.expected};
        run_cases(&full, 1);
    }
}

}  // namespace

TEST(section_set_names, search_family_positions) {
    const stored_case cases[] = {
        {"SET{_FIND_CHAR='ab-cd'+'-'}", "_FIND_CHAR", "3"},
        {"SET{_FIND_CHAR='abc'}", "_FIND_CHAR", "0"},  // one part: A is empty
        {"SET{_FIND_CHAR='abc'+''}", "_FIND_CHAR", "0"},
        {"SET{_FIND_CHAR_NOT='  ab'+' '}", "_FIND_CHAR_NOT", "3"},
        {"SET{_FIND_CHAR_NOT='  '+' '}", "_FIND_CHAR_NOT", "0"},
        {"SET{_FIND_CHAR_LAST='a-b-c'+'-'}", "_FIND_CHAR_LAST", "4"},
        {"SET{_FIND_CHAR_LAST_NOT='ab  '+' '}", "_FIND_CHAR_LAST_NOT", "2"},
        {"SET{_FIND_COUNT='aaaa'+'aa'}", "_FIND_COUNT", "2"},
        {"SET{_FIND_COUNT='aaa'+'aa'}", "_FIND_COUNT", "1"},
        {"SET{_FIND_STRING='xabab'+'ab'}", "_FIND_STRING", "2"},
        {"SET{_FIND_STRING='x'+''}", "_FIND_STRING", "0"},
        {"SET{_FIND_STRING_LAST='xabab'+'ab'}", "_FIND_STRING_LAST", "4"},
        {"SET{_FIND_STRING_NOT='0000125'+'00'}", "_FIND_STRING_NOT", "5"},
        {"SET{_FIND_STRING_NOT='0000'+'00'}", "_FIND_STRING_NOT", "0"},
        {"SET{_FIND_STRING_NOT='000'+'00'}", "_FIND_STRING_NOT", "3"},
        {"SET{_FIND_STRING_NOT='0'+'00'}", "_FIND_STRING_NOT", "1"},
        {"SET{_FIND_STRING_NOT='ab'+''}", "_FIND_STRING_NOT", "1"},
        {"SET{_FIND_STRING_LAST_NOT='ABC0000'+'00'}", "_FIND_STRING_LAST_NOT", "2"},
        {"SET{_FIND_STRING_LAST_NOT='0000'+'00'}", "_FIND_STRING_LAST_NOT", "0"},
        {"SET{_FIND_STRING_LAST_NOT='A00'+'00'}", "_FIND_STRING_LAST_NOT", "1"},
        {"SET{_FIND_STRING_LAST_NOT='abc'+''}", "_FIND_STRING_LAST_NOT", "3"},
        {"SET{_FIND_STRING_LAST_NOT='x1x'+'x'}", "_FIND_STRING_LAST_NOT", "2"},
    };
    run_stored_cases(cases);

    // With an empty first operand every search of the family stores 0.
    for (const char* name : {"_FIND_CHAR", "_FIND_CHAR_NOT", "_FIND_CHAR_LAST", "_FIND_CHAR_LAST_NOT", "_FIND_COUNT",
                             "_FIND_STRING", "_FIND_STRING_NOT", "_FIND_STRING_LAST", "_FIND_STRING_LAST_NOT"}) {
        SCOPED_TRACE(name);
        kk_section_window w;
        ASSERT_EQ(w.run(QString("SET{") + name + "='abc'+'b',A=''+'x'}"), 0) << s(w.z->error_text);
        EXPECT_NE(s(w.value(name)), "0");
        ASSERT_EQ(w.run(QString("SET{") + name + "=''+'b'}"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.value(name)), "0");
    }
}

TEST(section_set_names, texts_codes_and_program_settings) {
    const name_case cases[] = {
        {'J', nullptr, "SET{_UPPER='ab'+'c'}", 0, 0, "", "_UPPER", "ABC"},
        {'J', nullptr, "SET{_UPPER+='ab'}", 0, 0, "", "_UPPER", "AB"},  // += acts as =
        {'J', nullptr, "SET{_LOWER='AB'}", 0, 0, "", "_LOWER", "ab"},
        {'J', nullptr, "SET{_HAVING='  SUM(A)>1 '}", 0, 0, "", "_HAVING", "HAVING SUM(A)>1"},
        {'J', nullptr, "SET{_HAVING='HAVING X'}", 0, 0, "", "_HAVING", "HAVING X"},
        {'J', nullptr, "SET{_HAVING=''}", 0, 0, "", "_HAVING", ""},
        {'J', nullptr, "SET{_CODE=''}", 0, 0, "", "_CODE", "1"},
        {'J', nullptr, "SET{_CODE='a'}", 0, 0, "", "_CODE", "1"},
        {'J', nullptr, "SET{_SPACE_ERASE=' a b '}", 0, 0, "", "_SPACE_ERASE", "ab"},
        {'J', nullptr, "SET{_AND_SPACE='X=1'}", 0, 0, "", "_AND_SPACE", " AND(X=1)"},
        {'J', nullptr, "SET{_X='q'}", 0, 0, "", "_X", "q"},
        {'J', nullptr, "SET{_TRIM='  q '}", 0, 0, "", "_TRIM", "q"},
        {'J', nullptr, "SET{_LOGIN_ID='u1'}", 0, 0, "", "_LOGIN_ID", "u1"},
        {'J', nullptr, "SET{_RESTORE_DB='R1'}", 0, 0, "", "=restore", "R1"},
        {'J', nullptr, "SET{_URL_ENCODE_DECODE='SJIS'}", 0, 0, "", "=url_code", "SJIS"},
        {'J', nullptr, "SET{_ESC='0'}", 0, 0, "", "=esc", "0"},
        {'J', nullptr, "SET{_DRIVE_FREE='C'}", 0, 0, "", "_DRIVE_FREE", "0"},
        {'J', nullptr, "SET{_DRIVE_TYPE='C'}", 0, 0, "", "_DRIVE_TYPE", "UNKNOWN"},
        {'J', nullptr, "SET{_WMI='x'}", 0, 0, "", "_WMI", ""},
        {'J', nullptr, "SET{_REGISTRY='SOFTWARE\\X'+'Count'}", 0, 0, "", "_REGISTRY", ""},
        // The row limit: no message and no check.
        {'J', nullptr, "SET{_SQL_LIMIT='-5'}", 0, 0, "", "=sql_limit", "-5"},
        {'J', nullptr, "SET{_SQL_LIMIT='x'}", 0, 0, "", "=sql_limit", "0"},
        // _RANDOM refuses a range below 1, and the list goes on.
        {'J', nullptr, "SET{_RANDOM='7'}", 0, 0, "", "=random", "7"},
        {'J', nullptr, "SET{_RANDOM='0',A='x'}", 1, 5, "0 is bad(_RANDOM)", "A", "x"},
        {'J', nullptr, "SET{_RANDOM='0'}", 1, 5, "0 is bad(_RANDOM)", "=random", "100"},
        // An empty target word that repeats a name has no action.
        {'J', nullptr, "SET{_UPPER='a',='b'}", 1, 9, "program error \"\"", "_UPPER", "A"},
        // The part code only in a program file, and only of two characters.
        {'F', nullptr, "SET{_PART='AB'}", 0, 0, "", "_PART", "AB"},
        {'J', nullptr, "SET{_PART='AB'}", 1, 9, nullptr, "_PART", "ZZ"},
        {'F', nullptr, "SET{_PART='ABC'}", 1, 9, nullptr, "_PART", "ZZ"},
        // A refused permission check ends the statement in state 26 with its message.
        {'M', nullptr, "SET{_JOB_PERMISSION='AB'}", 1, 5, "(SET{_JOB_PERMISSION=) @LENGTH!=4 (AB)", "_JOB_PERMISSION",
         "ZZZZ"},
        {'M', nullptr, "SET{_SQL_PERMISSION='ABCD'}", 1, 5, "(SET{_SQL_PERMISSION=) _PERSON_PERMISSION!='ABCD'",
         "_SQL_PERMISSION", "ZZZZ"},
        {'M', nullptr, "SET{_JOB_PART='A'}", 1, 5, "(SET{_JOB_PART=) @LENGTH!=2 (A)", "_JOB_PART", "ZZ"},
        // _JOB and _TITLE per run mode.
        {'J', nullptr, "SET{_JOB='AB12'}", 1, 9, "not use (not menu-job,file-job) \"_JOB\"", "=job", "ZZZZ000000"},
        {'M', nullptr, "SET{_JOB='AB12'}", 0, 0, "", "=job", "AB12"},
        {'F', nullptr, "SET{_JOB='AB12'}", 0, 0, "", "=job", "AB12"},
        {'J', nullptr, "SET{_TITLE='ABC'}", 0, 0, "", "=title", ""},
        {'J', nullptr, "SET{_HEAD='ABC'}", 0, 0, "", "_JOB_NAME", ""},
        {'M', nullptr, "SET{_HEAD='ABC'}", 0, 0, "", "_JOB_NAME", "ABC"},
        // Setting names only in a program file; the message carries the word as written.
        {'J', nullptr, "SET{_db_soft='P15'}", 1, 9, "(SET{_db_soft=...})error", "_SYSTEM_NAME", ""},
        {'M', nullptr, "SET{_SYSTEM_NAME='X'}", 1, 9, "(SET{_SYSTEM_NAME=...})error", "_SYSTEM_NAME", ""},
        {'F', nullptr, "SET{_SYSTEM_NAME='X'}", 0, 0, "", "_SYSTEM_NAME", "X"},
        {'F', nullptr, "SET{_LANG_SYSTEM='EN'}", 0, 0, "", "_LANG_SYSTEM", "EN"},
        {'F', nullptr, "SET{_SETUP='k1'}", 0, 0, "", "_SETUP", "k1"},
    };
    run_cases(cases, sizeof cases / sizeof cases[0]);

    // _EDIT expands the markers of its value; its failure replaces one recorded before
    // and lets the list go on, _EDIT_ERROR ignores it.
    const name_case edits[] = {
        {'J', nullptr, "SET{_EDIT=B}", 0, 0, "", "_EDIT", "xqy"},
        {'J', nullptr, "SET{W2N='bad',_EDIT=C,A='z'}", 1, 5, "not found (data name) (ZZ) ", "A", "z"},
        {'J', nullptr, "SET{_EDIT=C,W2N='bad'}", 1, 5, "not found (data name) (ZZ) ", "_EDIT", "x?ZZ?y"},
        {'J', nullptr, "SET{_EDIT_ERROR=C}", 0, 0, "", "_EDIT_ERROR", "x?ZZ?y"},
    };
    run_cases(edits, sizeof edits / sizeof edits[0], [](kk_section_window& w) {
        w.run("SET{W2N=''}");  // a numeric work item
        w.set("A", "q");
        w.set("B", "x?A?y");
        w.set("C", "x?ZZ?y");
    });
}

// _URL_ENCODE makes a value safe in any part of an address: every byte of its UTF-8
// but the unreserved characters is %XX, so a value with & or = keeps a query string
// whole; _URL_DECODE gives the value back.
TEST(section_set_names, url_encode_percent_encodes_every_character_but_the_unreserved_ones) {
    const stored_case cases[] = {
        {"SET{_URL_ENCODE='Brook & Sons'}", "_URL_ENCODE", "Brook%20%26%20Sons"},
        {"SET{_URL_ENCODE='a/b=c#d+e'}", "_URL_ENCODE", "a%2Fb%3Dc%23d%2Be"},
        {"SET{_URL_ENCODE=0x3F}", "_URL_ENCODE", "%3F"},
        {"SET{_URL_ENCODE='50%41%'}", "_URL_ENCODE", "50%2541%25"},
        {"SET{_URL_ENCODE='1:2'}", "_URL_ENCODE", "1%3A2"},
        {"SET{_URL_ENCODE='!*()[]@$,;'}", "_URL_ENCODE", "%21%2A%28%29%5B%5D%40%24%2C%3B"},
        {"SET{_URL_ENCODE='\u00e9\u6771'}", "_URL_ENCODE", "%C3%A9%E6%9D%B1"},
        {"SET{_URL_ENCODE='Az09-._~'}", "_URL_ENCODE", "Az09-._~"},
        {"SET{_URL_ENCODE=''}", "_URL_ENCODE", ""},
        {"SET{_URL_ENCODE='q=a&b/c'};SET{_URL_DECODE=_URL_ENCODE}", "_URL_DECODE", "q=a&b/c"},
    };
    run_stored_cases(cases);
}

TEST(section_set_names, environment_switch_obeys_its_jobs_and_trace_only_turns) {
    // The statement environment lasts until the section ends, so each case reads it
    // inside. The run started on TEST: REAL is not reachable.
    const name_case on_test[] = {
        {'J', "IFBR380000", "SET{_REAL_TEST='REAL'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "TEST"},
        {'J', "ZZZZ990000", "SET{_REAL_TEST='REAL'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "TEST"},
        {'J', "ABCD000000", "SET{_REAL_TEST='REAL'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "TEST"},
    };
    run_cases(on_test, 3, [](kk_section_window& w) {
        w.z->system_environment = w.z->environment = "TEST";
        w.z->menu_permission = "AB12";
    });
    const name_case on_real[] = {
        {'J', "IFBR380000", "SET{_REAL_TEST='TEST'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "TEST"},
        {'J', "IFBR380000", "SET{_REAL_TEST='x'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "TEST"},
        {'J', "IFBR380000", "SET{_REAL_TEST='TEST'};SET{_REAL_TEST='REAL'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "REAL"},
        {'J', "IFBR380000", "SET{_REAL_TEST='TEST',_REAL_TEST='REAL'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "REAL"},
        // Neither a permitted job nor a system-wide menu: nothing happens.
        {'J', "ABCD000000", "SET{_REAL_TEST='TEST'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "REAL"},
        // ALTER only in its own job.
        {'J', "IFBR380000", "SET{_REAL_TEST='ALTER'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "REAL"},
        // The permitted jobs are settings of the context.
        {'J', "QQ12000000", "SET{_REAL_TEST='TEST'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "REAL"},
    };
    run_cases(on_real, 7, [](kk_section_window& w) { w.z->menu_permission = "AB12"; });
    const name_case other_jobs[] = {
        {'J', "QQ12000000", "SET{_REAL_TEST='TEST'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "TEST"},
        {'J', "IFBR380000", "SET{_REAL_TEST='TEST'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "REAL"},
    };
    run_cases(other_jobs, 2, [](kk_section_window& w) {
        w.z->menu_permission = "AB12";
        w.z->real_test_jobs[0] = "QQ12";
    });
    // A system-wide menu may choose too.
    const name_case menu[] = {{'J', "ABCD000000", "SET{_REAL_TEST='TEST'};SET{WE=_REAL_TEST}", 0, 0, "", "WE", "TEST"}};
    run_cases(menu, 1);

    const struct {
        const char* before;
        const char* value;
        const char* after;
    } traces[] = {{"", "1", ""}, {"0", "1", "1"}, {"1", "0", "0"}, {"1", "1", "1"}, {"0", "2", "0"}};
    for (const auto& t : traces) {
        SCOPED_TRACE(std::string(t.before) + " " + t.value);
        kk_section_window w;
        w.z->trace_switch = t.before;
        EXPECT_EQ(w.run(QString("SET{_TRACE='") + t.value + "'}"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.z->trace_switch), t.after);
    }
}

TEST(section_set_names, title_paints_in_a_menu_and_system_names_the_settings_file) {
    kk_section_window w;
    w.mt.run_mode = QChar('M');
    ASSERT_EQ(w.run("SET{_TITLE='ABC'}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.z->title_extra), "ABC");
    kk_paint_l* painted = w.top()->paint_list_n->find_n(1, 28);
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(s(painted->text_s), "[ABC]");

    kk_section_window f;
    f.mt.run_mode = QChar('F');
    f.z->server_name = "HOST1";
    ASSERT_EQ(f.run("SET{_SYSTEM='S9'}"), 0) << s(f.z->error_text);
    EXPECT_EQ(s(f.z->system_code), "S9");
    EXPECT_EQ(s(f.z->exe_option), "30/600 HOST1_S9.K");
}

TEST(section_set_names, secrets_never_reach_the_trace) {
    kk_section_window w;
    w.mt.run_mode = QChar('F');
    ASSERT_EQ(w.run("SET{_SETUP='key-7',_PASSWORD_TEST='pw-7',_LOGIN_PASSWORD='lp-7',_PASSWORD='a'+'pp-7',"
                    "_UPPER='u'}"),
              0)
        << s(w.z->error_text);
    EXPECT_EQ(s(w.z->setup_text), "key-7");
    EXPECT_EQ(s(w.top()->login_password_s), "lp-7");
    EXPECT_FALSE(w.z->password_test.isEmpty());
    const QString trace = w.trace();
    for (const char* line : {":_SETUP=\"???\"", ":_PASSWORD_TEST=\"???\"", ":_LOGIN_PASSWORD=\"???\"",
                             ":_PASSWORD=\"???\"", ":_UPPER=\"U\""})
        EXPECT_TRUE(trace.contains(line)) << line << "\n" << s(trace);
    for (const char* secret : {"key-7", "pw-7", "lp-7", "pp-7"})
        EXPECT_FALSE(trace.contains(secret)) << secret << "\n" << s(trace);

    EXPECT_EQ(s(kk_section_l::mask_s("SET{_setup='k',A='1'}")), "SET{_setup=???,A='1'}");
}

TEST(section_set_names, names_that_need_the_program_end_in_state_24_without_one) {
    kk_section_window w;
    kk_section_l* section = w.top()->section_n;
    kk_program_l* kept = w.mt.kk_program_n;
    w.mt.kk_program_n = nullptr;
    for (const char* operand : {"_UPPER=", "_SQL_LIMIT=", "_TITLE="}) {
        SCOPED_TRACE(operand);
        section->operand_s = operand;
        section->operand_cursor_i = 0;
        section->command_s = "SET";
        w.z->error_text = "";
        section->set_set_b(true);
        EXPECT_EQ(section->sw, 24);
        EXPECT_EQ(s(w.z->error_text), "no current program");
    }
    w.mt.kk_program_n = kept;
}
