// DBO_ in a job that a person logged into, without a window: the person of
// tests/support/kk_person_login.h logs in as the login form would take it, and a job
// whose menu row asks for the login (security A) runs DBO_ statements, where the
// security X refuses them.
#include <gtest/gtest.h>

#include "kk_person_login.h"
#include "kk_section_window.h"

namespace {

std::string s(const QString& text) {
    return text.toStdString();
}

class person_login : public ::testing::TestWithParam<kk_test_db::product> {};

// A person of this test's own: the reference's examples make and remove theirs meanwhile.
const QString person = "S62PPERS";

}  // namespace

TEST_P(person_login, a_person_logged_in_runs_dbo_in_a_job_that_asks_for_the_login) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_section_window w(1, kk_test_db::product_text_s(GetParam()));
    w.z->menu_permission = "ZZZZ";
    w.z->menu_kind = "INPUT";
    w.z->job_code = "TST0101010";
    ASSERT_EQ(kk_person_login::make_i(&w.mt, person), 0) << s(w.z->error_text);
    const struct removed {
        kk_z_mt_l* mt;
        ~removed() { kk_person_login::remove_i(mt, person); }
    } row{&w.mt};
    const QString make = "IF_TABLE{?_WX?S62P}DBO_DROP_TABLE{?_WX?S62P};DBO_CREATE_TABLE2{?_WX?S62P}{A,C,1}{B,C,1};";

    w.z->menu_security = "X";
    EXPECT_EQ(w.run(make), 1);
    EXPECT_EQ(s(w.z->error_text), "BAD DBO_...(MENU_SECURITY='X')");

    w.z->menu_security = "A";
    ASSERT_TRUE(kk_person_login::log_in_b(w.top(), person)) << s(w.z->error_text);
    EXPECT_EQ(s(w.z->security), "ADMIN");
    EXPECT_EQ(s(w.z->person), s(person));
    ASSERT_EQ(w.run(make + "SET{A='none'};IF_TABLE{?_WX?S62P}SET{A='made'};DBO_DROP_TABLE{?_WX?S62P};"), 0)
        << s(w.z->error_text);
    EXPECT_EQ(s(w.value("A")), "made");
}

INSTANTIATE_TEST_SUITE_P(servers, person_login, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
                         });
