// The access checks of a running job: control statements and privileged SQL, part
// code changes and permission changes, from the job's menu row and the person.
#include <gtest/gtest.h>

#include "kk_test_home.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const char* const ok = "";  // no refusal: the error text stays as it was

// The facts a check reads.
struct job {
    const char* program;     // the runtime's name
    const char* permission;  // the menu row's permission
    const char* security;    // the menu row's security mark
    const char* person;      // the person's permission
};

// Holds one case's runtime and window context. The constructor copies the four facts of the job
// into the shared runtime object, and the checks in mt read them from there, so every case needs
// an access_home of its own.
struct access_home {
    explicit access_home(const job& j) : home(j.program), mt(nullptr, nullptr, home.z) {
        kk_z_l* z = home.z;
        z->menu_permission = j.permission;
        z->menu_security = j.security;
        z->person_permission = j.person;
        // A marker text: it shows whether a check wrote to the error text. A check that refuses
        // without setting a message would hand back "before", which matches no refusal in the
        // tables.
        z->error_text = "before";
    }
    // The refusal text, or "" when the check passed and left the error text alone.
    QString outcome(bool passed) const {
        if (passed) {
            EXPECT_EQ(home.z->error_text, "before");
            return "";
        }
        return home.z->error_text;
    }
    // Must stay declared before mt. Members are built in declaration order and mt takes home.z in
    // its constructor; they are destroyed in reverse, so mt goes while the runtime object still
    // exists.
    kk_test_home home;
    kk_z_mt_l mt;
};

}  // namespace

// Under MENU either permission ZZZZ or mark "A" is enough, so SALE with "A" passes and ZZZZ with
// "X" passes. Under ROOT the mark does not count: SALE with "A" is refused for its permission.
// Both comparisons are case-sensitive, as "zzzz" and "a" show.
TEST(access_checks, control_statements_need_a_system_job_or_security_a) {
    struct menu_case {
        job j;
        const char* refusal;
    };
    const menu_case cases[] = {
        {{"MENU", "ZZZZ", "X", ""}, ok},
        {{"MENU", "ZZZZ", " ", ""}, ok},
        {{"ROOT", "ZZZZ", "X", ""}, ok},
        {{"MENU", "SALE", "A", ""}, ok},
        {{"MENU", "SALE", "X", ""}, "(CONTROL=) _MENU_SECURITY!='A'"},
        {{"MENU", "SALE", "a", ""}, "(CONTROL=) _MENU_SECURITY!='A'"},
        {{"ROOT", "SALE", "A", ""}, "(CONTROL=) _MENU_PERMISSION!='ZZZZ'"},
        {{"MENU", "zzzz", "X", ""}, "(CONTROL=) _MENU_SECURITY!='A'"},
    };
    for (const menu_case& c : cases) {
        SCOPED_TRACE(std::string(c.j.program) + "/" + c.j.permission + "/" + c.j.security);
        access_home h(c.j);
        // The check runs first, as the argument, and outcome() reads the error text afterwards.
        // The text passed in becomes the start of the refusal in brackets.
        EXPECT_EQ(h.outcome(h.mt.menu_check_b("CONTROL=")), QString(c.refusal));
    }
}

// The cases with two faults fix the order of the tests: permission, then length, then mark. SALE
// with "ABC" reports the permission, and ZZZZ with mark "X" and "ABC" reports the length. ROOT
// skips the mark but not the length.
TEST(access_checks, a_part_code_change_needs_a_system_job_two_characters_and_no_x) {
    struct part_case {
        job j;
        const char* part;
        const char* refusal;
    };
    const part_case cases[] = {
        {{"MENU", "ZZZZ", "A", ""}, "AB", ok},
        {{"MENU", "ZZZZ", " ", ""}, "01", ok},
        {{"MENU", "ZZZZ", "A", ""}, "ABC", "(JOB_PART=) @LENGTH!=2 (ABC)"},
        {{"MENU", "ZZZZ", "A", ""}, "", "(JOB_PART=) @LENGTH!=2 ()"},
        {{"MENU", "SALE", "A", ""}, "AB", "(JOB_PART=) _MENU_PERMISSION!='ZZZZ'"},
        {{"MENU", "SALE", "A", ""}, "ABC", "(JOB_PART=) _MENU_PERMISSION!='ZZZZ'"},
        {{"MENU", "ZZZZ", "X", ""}, "AB", "(JOB_PART=) _MENU_SECURITY='X'"},
        {{"MENU", "ZZZZ", "X", ""}, "ABC", "(JOB_PART=) @LENGTH!=2 (ABC)"},
        {{"ROOT", "ZZZZ", "X", ""}, "AB", ok},
        // Lengths count UTF-16 units: two full-width characters are two.
        {{"MENU", "ZZZZ", "A", ""}, "部品", ok},
    };
    for (const part_case& c : cases) {
        SCOPED_TRACE(std::string(c.j.program) + "/" + c.j.permission + "/" + c.j.security + "/" + c.part);
        access_home h(c.j);
        // The literal must be decoded from UTF-8 before it is measured: the full-width pair is six
        // bytes in the source but has length 2 as a QString.
        EXPECT_EQ(h.outcome(h.mt.check_part_b(QString::fromUtf8(c.part), "JOB_PART=")), QString(c.refusal));
    }
}

// The job itself must have ZZZZ. Under MENU the mark must not be "X", and the person must hold
// ZZZZ or the wanted permission; a change to ZZZZ passes even for a SALE person. ROOT skips the
// mark and the person, so ROOT with "X" and SALE may change to BUYS, but the length of four still
// holds.
TEST(access_checks, a_permission_change_follows_the_job_the_mark_and_the_person) {
    struct permission_case {
        job j;
        // The permission being asked for, as opposed to j.permission, which the job already has.
        const char* permission;
        const char* refusal;
    };
    const permission_case cases[] = {
        {{"MENU", "ZZZZ", "A", "SALE"}, "ZZZZ", ok},
        {{"MENU", "ZZZZ", " ", "SALE"}, "ZZZZ", ok},
        {{"MENU", "ZZZZ", "A", "ZZZZ"}, "BUYS", ok},
        {{"MENU", "ZZZZ", "A", "BUYS"}, "BUYS", ok},
        {{"MENU", "ZZZZ", "A", "SALE"}, "BUYS", "(_JOB_PERMISSION) _PERSON_PERMISSION!='BUYS'"},
        {{"MENU", "ZZZZ", "A", ""}, "BUYS", "(_JOB_PERMISSION) _PERSON_PERMISSION!='BUYS'"},
        {{"MENU", "ZZZZ", "X", "ZZZZ"}, "ZZZZ", "(_JOB_PERMISSION) _MENU_SECURITY='X'"},
        {{"MENU", "ZZZZ", "X", "ZZZZ"}, "BUYS", "(_JOB_PERMISSION) _MENU_SECURITY='X'"},
        {{"MENU", "ZZZZ", "A", "ZZZZ"}, "BUY", "(_JOB_PERMISSION) @LENGTH!=4 (BUY)"},
        {{"MENU", "ZZZZ", "A", "ZZZZ"}, "BUYERS", "(_JOB_PERMISSION) @LENGTH!=4 (BUYERS)"},
        {{"MENU", "SALE", "A", "ZZZZ"}, "ZZZZ", "(_JOB_PERMISSION) _MENU_PERMISSION!='ZZZZ'"},
        {{"ROOT", "ZZZZ", "X", "SALE"}, "BUYS", ok},
        {{"ROOT", "ZZZZ", "X", "SALE"}, "BUY", "(_JOB_PERMISSION) @LENGTH!=4 (BUY)"},
        {{"ROOT", "SALE", "A", "ZZZZ"}, "BUYS", "(_JOB_PERMISSION) _MENU_PERMISSION!='ZZZZ'"},
    };
    for (const permission_case& c : cases) {
        SCOPED_TRACE(std::string(c.j.program) + "/" + c.j.permission + "/" + c.j.security + "/" + c.j.person +
                     "/" + c.permission);
        access_home h(c.j);
        EXPECT_EQ(h.outcome(h.mt.check_permission_b(c.permission, "_JOB_PERMISSION")), QString(c.refusal));
    }
}
