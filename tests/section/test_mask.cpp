// Masking of statement texts: a text that names no secret comes back unchanged, and a
// secret is masked however its name is written, also in letters outside ASCII that
// upper-case into the secret's name.
#include <gtest/gtest.h>

#include "kk_section_l.h"

TEST(section_mask, texts_without_secrets_stay_and_every_spelling_of_a_secret_is_masked) {
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"SET{B=A}", "SET{B=A}"},
        {"L:SET{A='{x}',B=':;*'}COMPUTE{A=A+1}IF{A<9}BACK{L};", "L:SET{A='{x}',B=':;*'}COMPUTE{A=A+1}IF{A<9}BACK{L};"},
        {"SQL1{SELECT 'a}b' FROM T} {x}\n{y", "SQL1{SELECT 'a}b' FROM T} {x}\n{y"},
        {"SET{A='\xc3\xa9t\xc3\xa9'}", "SET{A='\xc3\xa9t\xc3\xa9'}"},
        {"SET{_Password='p',A='1'}", "SET{_Password=???,A='1'}"},
        {"DBO_SET{ _SETUP = 'k'}", "DBO_SET{ _SETUP =???}"},
        // U+017F and U+0131 upper-case to S and I.
        {"SET{_\xc5\xbf" "etup='k'}", "SET{_\xc5\xbf" "etup=???}"},
        {"zz_addlog\xc4\xb1n{REAL}{K_X}{s3cret}", "zz_addlog\xc4\xb1n{REAL}{K_X}{???}"},
        {"ZZ_ADDLOGIN{REAL}{K_X}{s3cret}", "ZZ_ADDLOGIN{REAL}{K_X}{???}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kk_section_l::mask_s(QString::fromUtf8(c.text)).toStdString(), c.masked) << c.text;
}
