/*
 * Checks how define_table_b takes a table name apart into the members of the SQL object, for
 * databases known by a kind letter. One test compares the members with values written out by hand,
 * another lets db_s compose the prefix and reads it back, and the rest cover the length limit and
 * the state before any name was read. Where a name is read, each case has its own
 * kk_dialect_window, chooses the kind with use and only then calls define_table_b, so nothing
 * carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include "kk_dialect_window.h"

namespace {

// The result and ten members, filled by position in the cases below. Since the ten are all const
// char*, a value in the wrong place still compiles and shows only as a failed comparison.
struct parts {
    bool result;
    const char* schema_prefix;
    const char* schema;
    // The master qualifier of the same system and environment with permission ZZZZ: the work name
    // K_S_T_W_ABCD.DBO. has K_S_T_M_ZZZZ.DBO. as its owner.
    const char* owner_prefix;
    // Filled only for SQL Server names with a full qualifier. It keeps the case of the input,
    // k_s_t_w_abcd, while the schema members are upper-cased.
    const char* database;
    const char* environment;
    const char* table_class;
    const char* table_name;
    // Used by the kinds O and H alone, where a bare name also gets D; the other kinds leave it
    // empty.
    const char* table_user;
    // A bare name gives its first four characters, Orders giving Orde; one shorter than four, such
    // as abc or the empty name, gives ZZZZ.
    const char* permission;
    // On SQL Server this is the name from DBO. on, without the database. The other kinds keep the
    // whole name in the case it was given, as with k_s_r_m_zzzz.
    const char* schema_table;
};

// Goes on after a mismatch, so one run shows every wrong member. p.result is not looked at here;
// the caller compares it with what define_table_b returned.
void expect_parts(kk_sql_l* sql, const parts& p, const std::string& what) {
    EXPECT_EQ(sql->schema_prefix_s.toStdString(), p.schema_prefix) << what;
    EXPECT_EQ(sql->schema_s.toStdString(), p.schema) << what;
    EXPECT_EQ(sql->owner_prefix_s.toStdString(), p.owner_prefix) << what;
    EXPECT_EQ(sql->database_s.toStdString(), p.database) << what;
    EXPECT_EQ(sql->table_environment_s.toStdString(), p.environment) << what;
    EXPECT_EQ(sql->table_class_s.toStdString(), p.table_class) << what;
    EXPECT_EQ(sql->table_name_s.toStdString(), p.table_name) << what;
    EXPECT_EQ(sql->table_user_s.toStdString(), p.table_user) << what;
    EXPECT_EQ(sql->table_permission_s.toStdString(), p.permission) << what;
    EXPECT_EQ(sql->schema_table_s.toStdString(), p.schema_table) << what;
}

}  // namespace

// In a full qualifier R or T gives the environment, and the letter after it tells master from
// work: K_S_T_W_ABCD reads as TEST, WORK and permission ABCD.
TEST(TableNames, NameFormsOfEveryKind) {
    const struct {
        char kind;
        const char* name;
        parts expected;
    } cases[] = {
        // Bare names: no length check, case kept, the context's environment (TEST here).
        {'M', "ZZZZZZ_ETC_TABLE",
         {true, "", "", "", "", "TEST", "MAST", "ZZZZZZ_ETC_TABLE", "", "ZZZZ", "ZZZZZZ_ETC_TABLE"}},
        {'P', "Orders", {true, "", "", "", "", "TEST", "MAST", "Orders", "", "Orde", "Orders"}},
        {'L', "abc", {true, "", "", "", "", "TEST", "MAST", "abc", "", "ZZZZ", "abc"}},
        {'I', "", {true, "", "", "", "", "TEST", "MAST", "", "", "ZZZZ", ""}},
        {'F', "A_BARE_TABLE_NAME_FAR_LONGER_THAN_THIRTY_CELLS",
         {true, "", "", "", "", "TEST", "MAST", "A_BARE_TABLE_NAME_FAR_LONGER_THAN_THIRTY_CELLS", "", "A_BA",
          "A_BARE_TABLE_NAME_FAR_LONGER_THAN_THIRTY_CELLS"}},
        {'O', "ORDERS", {true, "", "", "", "", "TEST", "MAST", "ORDERS", "D", "ORDE", "ORDERS"}},
        {'H', "ORDERS", {true, "", "", "", "", "TEST", "MAST", "ORDERS", "D", "ORDE", "ORDERS"}},
        // SQL Server: the REAL master qualifier and a TEST work qualifier.
        {'M', "K_S_R_M_ZZZZ.DBO.ZZZZZZ_ETC_TABLE",
         {true, "K_S_R_M_ZZZZ.DBO.", "K_S_R_M_ZZZZ.DBO", "K_S_R_M_ZZZZ.DBO.", "K_S_R_M_ZZZZ", "REAL", "MAST",
          "ZZZZZZ_ETC_TABLE", "", "ZZZZ", "DBO.ZZZZZZ_ETC_TABLE"}},
        {'M', "k_s_t_w_abcd.dbo.abcd__iorders",
         {true, "K_S_T_W_ABCD.DBO.", "K_S_T_W_ABCD.DBO", "K_S_T_M_ZZZZ.DBO.", "k_s_t_w_abcd", "TEST", "WORK",
          "ABCD__IORDERS", "", "ABCD", "DBO.ABCD__IORDERS"}},
        {'M', "SRV.K_S_R_M_ZZZZ.DBO.ZZZZZZ_ETC_TABLE",
         {true, "SRV.K_S_R_M_ZZZZ.DBO.", "SRV.K_S_R_M_ZZZZ.DBO", "SRV.K_S_R_M_ZZZZ.DBO.", "SRV.K_S_R_M_ZZZZ", "REAL",
          "MAST", "ZZZZZZ_ETC_TABLE", "", "ZZZZ", "DBO.ZZZZZZ_ETC_TABLE"}},
        // Oracle: class letter D on the master side, the user class on the work side.
        {'O', "K_S_R_D_ZZZZ.ZZZZZZ_ETC_TABLE",
         {true, "K_S_R_D_ZZZZ.", "K_S_R_D_ZZZZ", "K_S_R_D_ZZZZ.", "", "REAL", "MAST", "ZZZZZZ_ETC_TABLE", "D", "ZZZZ",
          "K_S_R_D_ZZZZ.ZZZZZZ_ETC_TABLE"}},
        {'O', "K_S_R_I_ABCD.ABCD__IORDERS",
         {true, "K_S_R_I_ABCD.", "K_S_R_I_ABCD", "K_S_R_D_ZZZZ.", "", "REAL", "WORK", "ABCD__IORDERS", "I", "ABCD",
          "K_S_R_I_ABCD.ABCD__IORDERS"}},
        // DB2, PostgreSQL, MySQL: M or W in the qualifier.
        {'I', "K_S_T_M_ABCD.ABCDORDERS",
         {true, "K_S_T_M_ABCD.", "K_S_T_M_ABCD", "K_S_T_M_ZZZZ.", "", "TEST", "MAST", "ABCDORDERS", "", "ABCD",
          "K_S_T_M_ABCD.ABCDORDERS"}},
        {'P', "K_S_R_W_ABCD.ABCD__O_TABLE",
         {true, "K_S_R_W_ABCD.", "K_S_R_W_ABCD", "K_S_R_M_ZZZZ.", "", "REAL", "WORK", "ABCD__O_TABLE", "", "ABCD",
          "K_S_R_W_ABCD.ABCD__O_TABLE"}},
        {'L', "k_s_r_m_zzzz.ZZZZZZ_ETC_TABLE",
         {true, "K_S_R_M_ZZZZ.", "K_S_R_M_ZZZZ", "K_S_R_M_ZZZZ.", "", "REAL", "MAST", "ZZZZZZ_ETC_TABLE", "", "ZZZZ",
          "k_s_r_m_zzzz.ZZZZZZ_ETC_TABLE"}},
        // Firebird: the prefix is the first two characters of the name.
        {'D', "RDZZZZZZ_ETC_TABLE",
         {true, "RD", "RD", "RD", "", "REAL", "MAST", "ZZZZZZ_ETC_TABLE", "", "ZZZZ", "RDZZZZZZ_ETC_TABLE"}},
        {'D', "TIABCD__IORDERS",
         {true, "TI", "TI", "TD", "", "TEST", "WORK", "ABCD__IORDERS", "", "ABCD", "TIABCD__IORDERS"}},
        // The short qualifiers of H and F.
        {'H', "KSRDZZZZ.ZZZZZZ_ETC_TABLE",
         {true, "KSRDZZZZ.", "KSRDZZZZ", "KSRDZZZZ.", "", "REAL", "MAST", "ZZZZZZ_ETC_TABLE", "D", "ZZZZ",
          "KSRDZZZZ.ZZZZZZ_ETC_TABLE"}},
        {'H', "KSTIABCD.ABCD__IORDERS",
         {true, "KSTIABCD.", "KSTIABCD", "KSTDZZZZ.", "", "TEST", "WORK", "ABCD__IORDERS", "I", "ABCD",
          "KSTIABCD.ABCD__IORDERS"}},
        {'F', "KSRMZZZZ.ZZZZZZ_ETC_TABLE",
         {true, "KSRMZZZZ.", "KSRMZZZZ", "KSRMZZZZ.", "", "REAL", "MAST", "ZZZZZZ_ETC_TABLE", "", "ZZZZ",
          "KSRMZZZZ.ZZZZZZ_ETC_TABLE"}},
        {'F', "KSTWABCD.ABCD__IORDERS",
         {true, "KSTWABCD.", "KSTWABCD", "KSTMZZZZ.", "", "TEST", "WORK", "ABCD__IORDERS", "", "ABCD",
          "KSTWABCD.ABCD__IORDERS"}},
        // A longer system code is read from the end all the same.
        {'H', "KSALESRDZZZZ.ZZZZZZ_ETC_TABLE",
         {true, "KSALESRDZZZZ.", "KSALESRDZZZZ", "KSALESRDZZZZ.", "", "REAL", "MAST", "ZZZZZZ_ETC_TABLE", "D", "ZZZZ",
          "KSALESRDZZZZ.ZZZZZZ_ETC_TABLE"}},
        {'F', "KSALESTWABCD.ABCD__IORDERS",
         {true, "KSALESTWABCD.", "KSALESTWABCD", "KSALESTMZZZZ.", "", "TEST", "WORK", "ABCD__IORDERS", "", "ABCD",
          "KSALESTWABCD.ABCD__IORDERS"}},
        // A short qualifier that fits no layout yields nothing of it.
        {'M', "ab.t", {true, "AB.", "AB", "AB.", "", "TEST", "MAST", "T", "", "ZZZZ", "ab.t"}},
    };
    for (const auto& c : cases) {
        kk_dialect_window w;
        w.use(QChar(c.kind));
        // A new object starts with REAL, so a bare name that ends as TEST proves that the context
        // was read, and the REAL rows prove that a qualifier outranks it.
        w.z()->environment = "TEST";
        EXPECT_EQ(w.sql()->define_table_b(c.name, "unused"), c.expected.result) << c.kind << " " << c.name;
        expect_parts(w.sql(), c.expected, std::string(1, c.kind) + " " + c.name);
    }
}

// Whatever db_s writes, define_table_b reads back: environment, class, permission,
// user letter, and as owner the master qualifier of the system permission.
TEST(TableNames, ReadsBackWhatThePrefixWrote) {
    // Eight combinations for each kind: two system codes, two environments, master or work. SALES
    // moves the later letters four places to the right of where S puts them, so reading at fixed
    // positions from the start would fail.
    for (QChar kind : kk_all_kinds) {
        for (const char* system : {"S", "SALES"}) {
            for (const char* environment : {"REAL", "TEST"}) {
                for (bool master : {true, false}) {
                    kk_dialect_window w;
                    w.use(kind, system);
                    const QString code = master ? "_MM" : "__W";
                    const QString name = w.db()->db_s(code, environment, "INP", "ABCD", "XY", kind) + "ORDERS";
                    const std::string what = std::string(1, kind.toLatin1()) + " " + name.toStdString();
                    EXPECT_TRUE(w.sql()->define_table_b(name, "")) << what;
                    EXPECT_EQ(w.sql()->table_environment_s, environment) << what;
                    EXPECT_EQ(w.sql()->table_class_s, master ? "MAST" : "WORK") << what;
                    EXPECT_EQ(w.sql()->table_permission_s, "ABCD") << what;
                    QString user;
                    if (kind == 'O' || kind == 'H')
                        user = master ? "D" : "I";
                    EXPECT_EQ(w.sql()->table_user_s, user) << what;
                    // The expected owner is composed on its own, not cut from the name. It is
                    // upper-cased because define_table_b stores prefixes in upper case while a
                    // kind may write them in lower case.
                    const QString owner = w.db()->db_s("__MX", environment, "DBO", "ZZZZ", "", kind);
                    EXPECT_EQ(w.sql()->owner_prefix_s, owner.toUpper()) << what;
                }
            }
        }
    }
}

// The limit is 30 cells, but 28 for a name with the ending: 22 letters and _TABLE make 28 and
// pass, 23 make 29 and fail, while 29 letters without the ending pass.
TEST(TableNames, LengthOfTheTableNameInCells) {
    // Two full-width characters, four cells, that count as an ending just as _TABLE does: 12
    // full-width letters and these make 24 + 4 = 28.
    const QString table_word = QString(QChar(0x5B9F)) + QChar(0x8868);
    const QString full_a = QString(QChar(0xFF21));  // one full-width letter, two cells
    const QString half_ka = QString(QChar(0xFF76));  // one half-width katakana, one cell
    const struct {
        QString table;
        bool result;
        // The beginning of the error text; the test appends the upper-cased table name and the
        // closing bracket.
        const char* message;
    } cases[] = {
        {QString(22, 'A') + "_TABLE", true, ""},                        // 28 cells with the ending
        {QString(23, 'A') + "_TABLE", false, "length(form) > 28 ("},    // 29
        {QString(29, 'A'), true, ""},                                   // 29 without the ending
        {QString(30, 'A'), true, ""},
        {QString(31, 'A'), false, "length(form) > 30 ("},
        {full_a.repeated(12) + table_word, true, ""},                   // 28 cells
        {full_a.repeated(13) + table_word, false, "length(form) > 28 ("},
        {full_a.repeated(15), true, ""},                                // 30 cells
        {full_a.repeated(15) + "A", false, "length(form) > 30 ("},
        {half_ka.repeated(30), true, ""},
        {QString(QChar(0xD842)) + QChar(0xDFB7) + QString(27, 'A') + "_TABLE", false, "length(form) > 28 ("},
    };
    for (const auto& c : cases) {
        kk_dialect_window w;
        w.use('M');
        // The mark shows that success leaves error_text alone and that a refusal replaces it.
        w.z()->error_text = "before";
        // The qualifier adds 17 characters that must not count; with them even the first case
        // would come to 45.
        const QString name = "K_S_R_W_ABCD.DBO." + c.table;
        EXPECT_EQ(w.sql()->define_table_b(name, ""), c.result) << c.table.toStdString();
        // The members are filled either way.
        EXPECT_EQ(w.sql()->table_name_s, c.table.toUpper()) << c.table.toStdString();
        // Since a refused name fills the members as well, a caller can learn of the refusal only
        // from the result and error_text.
        EXPECT_EQ(w.sql()->table_class_s, "WORK") << c.table.toStdString();
        if (c.result)
            EXPECT_EQ(w.z()->error_text, "before");
        else
            EXPECT_EQ(w.z()->error_text, c.message + c.table.toUpper() + ")");
    }
}

// Neither use nor define_table_b is called, so these are the values a new object has. The class is
// empty here, whereas each name in the cases above gives MAST or WORK.
TEST(TableNames, InitialMembers) {
    kk_dialect_window w;
    EXPECT_EQ(w.sql()->table_environment_s, "REAL");
    EXPECT_EQ(w.sql()->table_class_s, "");
    EXPECT_EQ(w.sql()->table_name_s, "");
    EXPECT_EQ(w.sql()->schema_prefix_s, "");
    EXPECT_EQ(w.sql()->table_permission_s, "");
    EXPECT_EQ(w.sql()->sw_ready, 0);
    // sql2_n starts as null and has to be tested before use; s_result_n and rows_n already point
    // to objects, which are merely empty.
    EXPECT_EQ(w.sql()->sql2_n, nullptr);
    EXPECT_TRUE(w.sql()->s_result_n->v.isEmpty());
    EXPECT_TRUE(w.sql()->rows_n->v.isEmpty());
    EXPECT_EQ(w.sql()->pos_table_length1_i, 2);
    EXPECT_EQ(w.sql()->pos_dictionary_length2_i, 22);
}
