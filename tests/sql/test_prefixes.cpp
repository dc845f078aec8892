#include <gtest/gtest.h>

#include "kk_dialect_window.h"

namespace {

struct call {
    const char* code;
    const char* environment;
    const char* user_class;
    const char* permission;
    const char* part;
};

// The calls of the golden table below, one column each.
const call calls[] = {
    {"_MM", "REAL", "DBO", "ZZZZ", "ZZ"},   // the REAL system tables
    {"_MM", "TEST", "DBO", "ZZZZ", "ZZ"},   // the TEST system tables
    {"__W", "REAL", "INP", "ABCD", "XY"},   // work side, no part
    {"__M", "TEST", "OUT", "ABCD", "XY"},   // master side, no part
    {"__WX", "REAL", "OUT", "ABCD", "XY"},  // the head alone
    {"AMW", "TEST", "OUT", "abcd", "XY"},   // with the part; a lower-case permission
    {"M", "REAL", "DBO", "ZZZZ", "ZZ"},     // too short: blanks read, so the work side
};

struct golden {
    char kind;
    QVector<QString> prefixes;
};

}  // namespace

TEST(QualifiedPrefix, PerKindEnvironmentSideAndUserClass) {
    const golden rows[] = {
        {'M', {"K_S_R_M_ZZZZ.DBO.ZZZZZZ", "K_S_T_M_ZZZZ.DBO.ZZZZZZ", "K_S_R_W_ABCD.DBO.ABCD__I",
               "K_S_T_M_ABCD.DBO.ABCD", "K_S_R_W_ABCD.DBO.", "K_S_T_W_abcd.DBO.abcdXYO", "K_S_R_W_ZZZZ.DBO.ZZZZZZD"}},
        {'O', {"K_S_R_D_ZZZZ.ZZZZZZ", "K_S_T_D_ZZZZ.ZZZZZZ", "K_S_R_I_ABCD.ABCD__I", "K_S_T_D_ABCD.ABCD",
               "K_S_R_O_ABCD.", "K_S_T_O_abcd.abcdXYO", "K_S_R_D_ZZZZ.ZZZZZZD"}},
        {'I', {"K_S_R_M_ZZZZ.ZZZZZZ", "K_S_T_M_ZZZZ.ZZZZZZ", "K_S_R_W_ABCD.ABCD__I", "K_S_T_M_ABCD.ABCD",
               "K_S_R_W_ABCD.", "K_S_T_W_abcd.abcdXYO", "K_S_R_W_ZZZZ.ZZZZZZD"}},
        {'P', {"K_S_R_M_ZZZZ.ZZZZZZ", "K_S_T_M_ZZZZ.ZZZZZZ", "K_S_R_W_ABCD.ABCD__I", "K_S_T_M_ABCD.ABCD",
               "K_S_R_W_ABCD.", "K_S_T_W_abcd.abcdXYO", "K_S_R_W_ZZZZ.ZZZZZZD"}},
        // The name and the permission of the head lower-cased, the tail as given.
        {'L', {"k_s_r_m_zzzz.ZZZZZZ", "k_s_t_m_zzzz.ZZZZZZ", "k_s_r_w_abcd.ABCD__I", "k_s_t_m_abcd.ABCD",
               "k_s_r_w_abcd.", "k_s_t_w_abcd.abcdXYO", "k_s_r_w_zzzz.ZZZZZZD"}},
        // The prefix becomes part of the table name.
        {'D', {"RDZZZZZZ", "TDZZZZZZ", "RIABCD__I", "TDABCD", "RO", "TOabcdXYO", "RDZZZZZZD"}},
        {'F', {"KSRMZZZZ.ZZZZZZ", "KSTMZZZZ.ZZZZZZ", "KSRWABCD.ABCD__I", "KSTMABCD.ABCD", "KSRWABCD.",
               "KSTWabcd.abcdXYO", "KSRWZZZZ.ZZZZZZD"}},
        {'H', {"KSRDZZZZ.ZZZZZZ", "KSTDZZZZ.ZZZZZZ", "KSRIABCD.ABCD__I", "KSTDABCD.ABCD", "KSROABCD.",
               "KSTOabcd.abcdXYO", "KSRDZZZZ.ZZZZZZD"}},
    };
    for (const golden& row : rows) {
        kk_dialect_window w;
        w.use(QChar(row.kind));
        for (int i = 0; i < int(std::size(calls)); ++i) {
            const call& c = calls[i];
            EXPECT_EQ(w.db()->db_s(c.code, c.environment, c.user_class, c.permission, c.part, QChar(row.kind))
                          .toStdString(),
                      row.prefixes[i].toStdString())
                << row.kind << " " << c.code << " " << c.environment << " " << c.user_class;
        }
    }
}

TEST(QualifiedPrefix, OnlyExactlyRealIsTheRealSide) {
    kk_dialect_window w;
    w.use('M');
    for (const char* environment : {"TEST", "real", "REAL ", "", "LINK"})
        EXPECT_EQ(w.db()->db_s("_MM", environment, "DBO", "ZZZZ", "ZZ", 'M'), "K_S_T_M_ZZZZ.DBO.ZZZZZZ")
            << environment;
}

TEST(QualifiedPrefix, SettingsTableOfTheSystemCode) {
    kk_dialect_window w;
    w.use('M', "SALES");
    EXPECT_EQ(w.db()->db_s("_MM", "REAL", "DBO", "ZZZZ", "ZZ", 'M') + "_ETC_TABLE",
              "K_SALES_R_M_ZZZZ.DBO.ZZZZZZ_ETC_TABLE");
}

TEST(QualifiedPrefix, NoKindSetGivesNoDatabasePart) {
    kk_dialect_window w;
    // Before the first set: the permission and the tail alone.
    EXPECT_EQ(w.db()->db_s("_MM", "REAL", "DBO", "ZZZZ", "ZZ", ' '), "ZZZZ" "ZZZZZZ");
    // An unknown kind: the common permission separator in front.
    w.use(' ');
    EXPECT_EQ(w.db()->db_s("_MM", "REAL", "DBO", "ZZZZ", "ZZ", ' '), "_ZZZZ" "ZZZZZZ");
}
