/*
 * Pins the SQL texts that kk_db_l holds for eight database kinds, each named by a letter, and
 * checks them field by field. Most tests build a kk_dialect_window, pick a kind through use() or
 * set_b(), then read db() back. The golden tests share one path: a list of field names and a table
 * with one row per kind go to expect_golden, which looks each name up in text_fields(). Further
 * tests cover the state before the first set, unknown kinds, switching from one kind to another,
 * and the function map, whose five lists run in parallel. Kind F reads USERNAME from the
 * environment, so tests that expect a fixed login set it first.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "kk_dialect_window.h"

namespace {

// Finds a text by its field name through the table of member pointers, so the golden tables can
// name columns as strings. It is a linear search and returns a copy.
QString field(kk_db_l* db, const QString& name) {
    for (const kk_db_l::text_field_l& f : kk_db_l::text_fields())
        if (name == f.name)
            return db->*f.member;
    // A misspelt column must fail even where its golden value is empty: the empty string returned
    // below would match "", so the failure is recorded here. It is non-fatal, and the remaining
    // columns are still compared.
    ADD_FAILURE() << "no field " << name.toStdString();
    return QString();
}

// Sets USERNAME for one test, the administrator login of kind F.
struct username_guard {
    // The old value is read in the initializers, before the body overwrites it. The flag is kept
    // apart from the text because qgetenv gives an empty array both for an unset variable and for
    // an empty one.
    explicit username_guard(const char* value) : had(qEnvironmentVariableIsSet("USERNAME")), old(qgetenv("USERNAME")) {
        qputenv("USERNAME", value);
    }
    // Runs also when an ASSERT returns early, so a failed test does not leak its USERNAME into the
    // next one. A variable that was unset is removed again instead of being left empty.
    ~username_guard() {
        if (had)
            qputenv("USERNAME", old);
        else
            qunsetenv("USERNAME");
    }
    // Declared before old and initialized in that order; both must be filled before USERNAME is
    // replaced.
    bool had;
    QByteArray old;
};

// One row of a golden table. The values match the name list by position, so inserting a name means
// inserting a value at the same place in every row.
struct golden {
    char kind;
    QVector<QString> values;
};

// Compares a whole table, one row per kind. The ASSERT macros need a void function and leave this
// helper only, not the test that called it. The system code matters to the group with the database
// names, which passes "Ab"; the others keep "S".
void expect_golden(const QVector<QString>& names, const QVector<golden>& rows, QString system = "S") {
    // Must exist before use() is called, since kind F takes its administrator login from the
    // environment at that moment.
    username_guard user("kuser");
    // Catches a forgotten kind. It counts rows and does not compare letters, so a letter entered
    // twice in place of another would pass here.
    ASSERT_EQ(rows.size(), 8);
    for (const golden& row : rows) {
        // Without this, a row that is too short would be read past its end in the loop below, and
        // one that is too long would leave values unchecked.
        ASSERT_EQ(row.values.size(), names.size()) << row.kind;
        // A new window for each row, so no text set for the previous kind can hide one that this
        // kind fails to set.
        kk_dialect_window w;
        w.use(QChar(row.kind), system);
        // EXPECT lets the loop go on, so one run lists every wrong column of the row. Both sides
        // become std::string to print as readable text.
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(field(w.db(), names[i]).toStdString(), row.values[i].toStdString())
                << "kind " << row.kind << ", " << names[i].toStdString();
    }
}

// The same list is expected right after construction and for all eight kinds, so choosing a kind
// must leave check_type_s as it was.
const QString CT = "CHAR,NCHAR,DECIMAL,INT,FLOAT,VARCHAR,NVARCHAR,DATETIME,DATE";

}  // namespace

// Fixes the state of a window on which neither use() nor set_b() has run. Four fields already hold
// text at this point, and any other field must be empty.
TEST(DialectConstruction, OnlyTheGenericTextsBeforeTheFirstSet) {
    kk_dialect_window w;
    // Walks the field table instead of a list of names, so a newly added field is expected to
    // start empty until it gets a branch here.
    for (const kk_db_l::text_field_l& f : kk_db_l::text_fields()) {
        const QString name = f.name;
        QString expected;
        if (name == "check_type_s")
            expected = CT;
        else if (name == "from_s" || name == "for_s")
            expected = ",";
        else if (name == "trunc_s")
            expected = "TRUNC";
        EXPECT_EQ((w.db()->*f.member).toStdString(), expected.toStdString()) << f.name;
    }
    // One byte per character is the starting value; kinds I, L and D raise it later, as
    // BytesPerCharacter shows.
    EXPECT_EQ(w.db()->utf8_get_i, 1);
    EXPECT_EQ(w.db()->utf8_set_i, 1);
    // The function map is filled when a kind is set, not by the constructor.
    // PvAppendsOneEntryToEachList depends on this empty start.
    EXPECT_TRUE(w.db()->s_function_n->v.isEmpty());
    EXPECT_TRUE(w.db()->i_function_cast_n->v.isEmpty());
}

// Order is the contract: value n of each row below belongs to name n here. The same holds for
// every fields_ list in this file.
const QVector<QString> fields_database_names_and_separators = {
    "real_master_s", "real_work_s", "test_master_s", "test_work_s", "real_master_dot_s", "real_work_dot_s",
    "test_master_dot_s", "test_work_dot_s", "db_header_s", "db_separator_s"
};

// With system code "Ab", M builds "K_" + "Ab" + "_R_M". O ends at "_R_", so its master and work
// names are equal. F and H drop the underscores and give "KAbR", while D uses no system code and
// is left with "R" and "T".
TEST(DialectGolden, DatabaseNamesAndSeparators) {
    // A mixed-case system code: L lower-cases it with the rest, the others keep it.
    expect_golden(fields_database_names_and_separators,
                  {
                      {'M', {"K_Ab_R_M", "K_Ab_R_W", "K_Ab_T_M", "K_Ab_T_W",
                             ".DBO.", ".DBO.", ".DBO.", ".DBO.", "_", "_"}},
                      {'O', {"K_Ab_R_", "K_Ab_R_", "K_Ab_T_", "K_Ab_T_", ".", ".", ".", ".", "_", "_"}},
                      {'I', {"K_Ab_R_M", "K_Ab_R_W", "K_Ab_T_M", "K_Ab_T_W", ".", ".", ".", ".", "", "_"}},
                      {'P', {"K_Ab_R_M", "K_Ab_R_W", "K_Ab_T_M", "K_Ab_T_W", ".", ".", ".", ".", "_", "_"}},
                      {'L', {"k_ab_r_m", "k_ab_r_w", "k_ab_t_m", "k_ab_t_w", ".", ".", ".", ".", "_", "_"}},
                      {'D', {"R", "R", "T", "T", "", "", "", "", "_", ""}},
                      {'F', {"KAbR", "KAbR", "KAbT", "KAbT", ".", ".", ".", ".", "", ""}},
                      {'H', {"KAbR", "KAbR", "KAbT", "KAbT", ".", ".", ".", ".", "", ""}},
                  },
                  "Ab");
}

// The rollup and cube texts come in pairs, one for before the column list and one for after it,
// because L writes them as a suffix.
const QVector<QString> fields_statement_syntax_and_select_helpers = {
    "assign_s", "statement_end_s", "variable_prefix_s", "declare_end_s", "from_dual_s", "lock1_s",
    "lock2_s", "rollup_s", "rollup_end_s", "cube_s", "cube_end_s", "assign_head_s"
};

// M locks with a hint in lock1_s, the others with a clause in lock2_s, so one of the two is empty
// for each kind. For L, rollup_s is empty and rollup_end_s is " WITH ROLLUP"; the leading space
// keeps it apart from the text before it.
TEST(DialectGolden, StatementSyntaxAndSelectHelpers) {
    expect_golden(fields_statement_syntax_and_select_helpers,
                  {
                      {'M', {"=", "", "@", ",", "", "(UPDLOCK)", "", "ROLLUP", "", "CUBE", "", "SELECT"}},
                      {'O', {":=", ";", "D", ";", "FROM DUAL", "", " FOR UPDATE", "ROLLUP", "", "CUBE", "", ""}},
                      {'I', {"=", ";", "D", ";", "FROM SYSIBM.SYSDUMMY1", "", " FOR UPDATE WITH RS",
                             "ROLLUP", "", "CUBE", "", ""}},
                      {'P', {"=", ";", "D", ";", "", "", " FOR UPDATE", "ROLLUP", "", "CUBE", "", ""}},
                      {'L', {"=", ";", "D", ";", "", "", " FOR UPDATE", "", " WITH ROLLUP", "", " WITH CUBE", ""}},
                      {'D', {"=", ";", "D", ";", "FROM RDB$DATABASE", "", " FOR UPDATE", "ROLLUP", "", "CUBE", "", ""}},
                      {'F', {"=", ";", "D", ";", "FROM RDBII_SYSTEM.RDBII_ASSISTTABLE", "", " FOR UPDATE",
                             "ROLLUP", "", "CUBE", "", ""}},
                      {'H', {"=", ";", "D", ";", "FROM K*DZZZZ.ZZZZZZ_DUAL_TABLE", "", " FOR UPDATE",
                             "ROLLUP", "", "CUBE", "", ""}},
                  });
}

// These are fragments to be put around arguments, so brackets and separators belong to the texts
// and are split between neighbouring columns.
const QVector<QString> fields_text_functions = {
    "substr_s", "from_s", "for_s", "concat_s", "concat_l_s", "concat_r_s", "sql_length_s", "repeat_s",
    "instr_l_s", "instr_s", "instr_r_s"
};

TEST(DialectGolden, TextFunctions) {
    expect_golden(fields_text_functions,
                  {
                      {'M', {"SUBSTRING", ",", ",", "+", "", "", "DATALENGTH", "REPLICATE", "CHARINDEX(", ",", ")"}},
                      {'O', {"SUBSTR", ",", ",", "||", "", "", "LENGTH", "LPAD", "INSTR(", ",", ")"}},
                      {'I', {"SUBSTR", ",", ",", "||", "", "", "LENGTH", "REPEAT",
                             "POSSTR(", ",CAST(", " AS VARCHAR(3000)))"}},
                      {'P', {"SUBSTR", ",", ",", "||", "", "", "LENGTH", "REPEAT", "POSITION(", " IN ", ")"}},
                      {'L', {"SUBSTRING", ",", ",", ",", "CONCAT(", ")", "LENGTH", "REPEAT", "INSTR(", ",", ")"}},
                      {'D', {"SUBSTRING", " FROM ", " FOR ", "||", "", "", "CHAR_LENGTH", "LPAD",
                             "POSITION(", " IN ", ")"}},
                      {'F', {"SUBSTRING", " FROM ", " FOR ", "||", "", "", "LENGTH", "LPAD", "", "", ""}},
                      {'H', {"SUBSTR", ",", ",", "||", "", "", "LENGTH", "LPAD", "", "", ""}},
                  });
}

// The digit in the name is the length of the result: now8_s gives YYYYMMDD, now6_s gives YYYYMM
// and now17_s adds the time down to milliseconds.
const QVector<QString> fields_current_date_and_time = {
    "now_date_s", "now0_s", "now8_s", "now17_s", "now6_s"
};

TEST(DialectGolden, CurrentDateAndTime) {
    expect_golden(fields_current_date_and_time,
        {
            {'M', {"GETDATE()", "GETDATE()", "CONVERT(CHAR(8),GETDATE(),112)",
                   "REPLACE(REPLACE(REPLACE(REPLACE(CONVERT(CHAR(23),GETDATE(),121),'-',''),':',''),'.',''),' ','')",
                   "CONVERT(CHAR(6),GETDATE(),112)"}},
            {'O', {"SYSDATE", "SYSDATE", "TO_CHAR(SYSDATE,'YYYYMMDD')", "TO_CHAR(SYSDATE,'YYYYMMDDHH24MISS')||'000'",
                   "TO_CHAR(SYSDATE,'YYYYMM')"}},
            {'I', {"CURRENT DATE", "CURRENT TIMESTAMP", "REPLACE(CHAR(CURRENT DATE),'-','')",
                   "CAST(REPLACE(REPLACE(CHAR(CURRENT TIMESTAMP),'-',''),'.','') AS CHAR(17))",
                   "CAST(REPLACE(CHAR(CURRENT DATE),'-','') AS CHAR(6))"}},
            // Formatted, not cast: 8 and 17 digits whatever the fraction and the time zone.
            {'P', {"CURRENT_DATE", "CURRENT_TIMESTAMP", "TO_CHAR(CURRENT_DATE,'YYYYMMDD')",
                   "TO_CHAR(CURRENT_TIMESTAMP,'YYYYMMDDHH24MISSMS')", "REPLACE(CAST(CURRENT_DATE AS CHAR(7)),'-','')"}},
            {'L', {"CURRENT_DATE", "NOW()", "LEFT(REPLACE(CURRENT_DATE,'-',''),8)",
                   "LEFT(CONCAT(REPLACE(REPLACE(REPLACE(REPLACE(NOW(),'-',''),':',''),'.',''),' ',''),'000'),17)",
                   "LEFT(REPLACE(CURRENT_DATE,'-',''),6)"}},
            {'D', {"CURRENT_DATE", "CURRENT_TIMESTAMP", "LEFT(REPLACE(CURRENT_DATE,'-',''),8)",
                   "LEFT(REPLACE(REPLACE(REPLACE(REPLACE(CURRENT_TIMESTAMP,'-',''),':',''),'.',''),' ',''),17)",
                   "LEFT(REPLACE(CURRENT_DATE,'-',''),6)"}},
            {'F', {"CURRENT_DATE", "CURRENT_TIMESTAMP",
                   "SUBSTRING(REPLACE(CAST(CURRENT_DATE AS CHAR(10)),'-','') FROM 1 FOR 8)",
                   "SUBSTRING(REPLACE(REPLACE(REPLACE(REPLACE(CAST(CURRENT_TIMESTAMP AS CHAR(24)),'-',''),':',''),"
                   "'.',''),' ','') FROM 1 FOR 17)",
                   "SUBSTRING(REPLACE(CAST(CURRENT_DATE AS CHAR(8)),'-','') FROM 1 FOR 6)"}},
            {'H', {"CURRENT_DATE", "CURRENT_TIMESTAMP", "REPLACE(CAST(CURRENT_DATE AS CHAR(10)),'-','')",
                   "REPLACE(REPLACE(REPLACE(CAST(CURRENT_TIMESTAMP AS CHAR(20)),'-',''),':',''),' ','')||'000'",
                   "SUBSTR(REPLACE(CAST(CURRENT_DATE AS CHAR(10)),'-',''),1,6)"}},
        });
}

// The to_date texts have two middle parts because some kinds must repeat the argument.
const QVector<QString> fields_date_arithmetic = {
    "to_date_l_s", "to_date1_s", "to_date2_s", "to_date_r_s", "day_add_l_s", "day_add_s", "day_add_r_s",
    "week_l_s", "week_r_s"
};

// L and D take the date apart, so x appears three times: L gives
// CONCAT(SUBSTRING(x,1,4),'-',SUBSTRING(x,5,2),'-',SUBSTRING(x,7,2)). The other kinds have empty
// middle texts. For weekdays, P adds 1 because DOW counts from 0 on Sunday. D counts days from a
// Sunday: 6 days later gives 1+6=7 for Saturday, 7 days later gives 1 again. F and H have no texts
// here.
TEST(DialectGolden, DateArithmetic) {
    expect_golden(fields_date_arithmetic,
        {
            {'M', {"CONVERT(DATE,", "", "", ")", "CONVERT(CHAR(8),DATEADD(DAY,", ",", "),112)", "DATEPART(DW,", ")"}},
            {'O', {"TO_DATE(SUBSTR(", "", "", ",1,8),'YYYYMMDD')", "TO_CHAR(", "+(", "),'YYYYMMDD')", "TO_CHAR(",
                   ",'D')"}},
            {'I', {"TIMESTAMP(CAST(", "", "", " AS CHAR(8))||'000000')", "SUBSTR(REPLACE(CHAR(", "+(",
                   ") DAYS),'-',''),1,8)", "DAYOFWEEK(", ")"}},
            {'P', {"TO_DATE(CAST(", "", "", " AS CHAR(8)),'YYYYMMDD')", "TO_CHAR(", "+(", "),'YYYYMMDD')",
                   "CAST(EXTRACT(DOW FROM ", ")+1 AS INT)"}},
            {'L', {"CONCAT(SUBSTRING(", ",1,4),'-',SUBSTRING(", ",5,2),'-',SUBSTRING(", ",7,2))",
                   "LEFT(REPLACE(ADDDATE(", ",", "),'-',''),8)", "DAYOFWEEK(", ")"}},
            {'D', {"CAST(SUBSTRING(", " FROM 1 FOR 4)||'-'||SUBSTRING(", " FROM 5 FOR 2)||'-'||SUBSTRING(",
                   " FROM 7 FOR 2) AS DATE)", "REPLACE(DATEADD(DAY,", ",", "),'-','')",
                   "1+MOD(DATEDIFF(DAY,CAST('0001-01-07' AS DATE),", "),7)"}},
            {'F', {"", "", "", "", "", "", "", "", ""}},
            {'H', {"", "", "", "", "", "", "", "", ""}},
        });
}

// Functions that need more than a name carry an _end_s partner, which stays empty where the name
// alone is enough.
const QVector<QString> fields_numeric_functions = {
    "atan2_s", "ceil_s", "log_s", "log10_s", "log10_end_s", "radians_s", "radians_end_s", "degrees_s",
    "degrees_end_s", "stdevs_s", "stdevp_s", "vars_s", "varp_s", "rand_s", "cot_s"
};

TEST(DialectGolden, NumericFunctions) {
    expect_golden(fields_numeric_functions,
                  {
                      {'M', {"ATN2", "CEILING", "LOG", "LOG10", "", "RADIANS", "", "DEGREES", "", "STDEV", "STDEVP",
                             "VAR", "VARP", "RAND()", "COT"}},
                      {'O', {"ATAN2", "CEIL", "LN", "LOG(10,", ")", "(", ")*ATAN2(0,-1)/180", "(", ")*180/ATAN2(0,-1)",
                             "STDDEV", "STDDEV_POP", "VARIANCE", "VAR_POP", "DBMS_RANDOM.VALUE", "1/TAN"}},
                      {'I', {"ATAN2", "CEILING", "LOG", "LOG10", "", "RADIANS", "", "DEGREES", "", "STDDEV_SAMP",
                             "STDDEV", "VARIANCE_SAMP", "VARIANCE", "RAND()", "COT"}},
                      {'P', {"ATAN2", "CEILING", "LN", "LOG(10,", ")", "RADIANS", "", "DEGREES", "", "STDDEV",
                             "STDDEV_POP", "VARIANCE", "VAR_POP", "RANDOM()", "COT"}},
                      {'L', {"ATAN2", "CEILING", "LOG", "LOG10", "", "RADIANS", "", "DEGREES", "", "STDDEV_SAMP",
                             "STDDEV", "VAR_SAMP", "VARIANCE", "RAND()", "COT"}},
                      {'D', {"ATAN2", "CEILING", "LN", "LOG10", "", "(", ")*PI()/180", "(", ")*180/PI()", "STDDEV_SAMP",
                             "STDDEV_POP", "VAR_SAMP", "VAR_POP", "RAND()", "COT"}},
                      {'F', {"ATAN2", "CEILING", "LOG", "LOG10", "", "RADIANS", "", "DEGREES", "", "STDDEV", "STDDEV",
                             "VARIANCE", "VARIANCE", "RAND()", "COT"}},
                      {'H', {"ATAN2", "CEILING", "LOG", "LOG10", "", "RADIANS", "", "DEGREES", "", "STDDEV", "STDDEV",
                             "VARIANCE", "VARIANCE", "RAND()", "COT"}},
                  });
}

// The remainder has three parts because it is an infix operator for M and a function call for the
// rest.
const QVector<QString> fields_remainder_division_truncation_and_lengths = {
    "mod_l_s", "mod_s", "mod_r_s", "div_l_s", "div_r_s", "number_l_s", "number_r_s", "trunc_s",
    "trunc_end_s", "len_s", "len_end_s", "lenb_s", "lenb_end_s"
};

// 7 and 2 give 7%2 for M and MOD(7,2) elsewhere. O and L wrap a division, since 7/2 is 3.5 there
// and TRUNC or TRUNCATE brings it to 3. For M, truncation is ROUND(x,n,1), where the non-zero
// third argument cuts instead of rounding. Its byte length trims first, so lenb_end_s has to close
// two brackets.
TEST(DialectGolden, RemainderDivisionTruncationAndLengths) {
    expect_golden(fields_remainder_division_truncation_and_lengths,
                  {
                      {'M', {"", "%", "", "", "", "", "", "ROUND(", ",1)", "LEN", "", "DATALENGTH(RTRIM(", "))"}},
                      {'O', {"MOD(", ",", ")", "TRUNC(", ")", "CAST(", " AS NUMBER(38,15))", "TRUNC", "", "LENGTH", "",
                             "LENGTHB", ""}},
                      {'I', {"MOD(", ",", ")", "", "", "", "", "TRUNC", "", "CHARACTER_LENGTH(RTRIM(", "),CODEUNITS32)",
                             "LENGTH", ""}},
                      {'P', {"MOD(", ",", ")", "", "", "", "", "TRUNC", "", "LENGTH", "", "OCTET_LENGTH", ""}},
                      {'L', {"MOD(", ",", ")", "TRUNCATE(", ",0)", "", "", "TRUNCATE", "",
                             "CHAR_LENGTH", "", "LENGTH", ""}},
                      {'D', {"MOD(", ",", ")", "", "", "", "", "TRUNC", "", "CHAR_LENGTH", "",
                             "OCTET_LENGTH(TRIM(TRAILING FROM ", "))"}},
                      {'F', {"MOD(", ",", ")", "", "", "", "", "TRUNC", "", "LENGTH", "", "LENGTH", ""}},
                      {'H', {"MOD(", ",", ")", "", "", "", "", "TRUNC", "", "LENGTH", "", "LENGTH", ""}},
                  });
}

// Includes check_type_s, which is the same for all kinds but still needs a column to satisfy
// EveryTextFieldHasAGoldenColumn.
const QVector<QString> fields_column_types_and_storage = {
    "sql_datetime_s", "sql_null_s", "n_s", "sql_nchar_s", "sql_nvarchar_s", "sql_varchar_s",
    "sql_char_set_s", "check_type_s", "table_space_s", "index_space_s"
};

// The national types and the N prefix for literals belong to M and O; H has its own MCHAR and
// MVARCHAR. D is the one kind with a character set clause, H the one with storage clauses, whose
// leading space lets them follow other text directly.
TEST(DialectGolden, ColumnTypesAndStorage) {
    expect_golden(fields_column_types_and_storage,
                  {
                      {'M', {"DATETIME", "NULL", "N", "NCHAR", "NVARCHAR", "VARCHAR", "", CT, "", ""}},
                      {'O', {"TIMESTAMP", "NULL", "N", "NCHAR", "NVARCHAR2", "VARCHAR2", "", CT, "", ""}},
                      {'I', {"TIMESTAMP", "", "", "CHAR", "VARCHAR", "VARCHAR", "", CT, "", ""}},
                      {'P', {"TIMESTAMP", "", "", "CHAR", "VARCHAR", "VARCHAR", "", CT, "", ""}},
                      {'L', {"DATETIME", "", "", "CHAR", "VARCHAR", "VARCHAR", "", CT, "", ""}},
                      {'D', {"TIMESTAMP", "", "", "CHAR", "VARCHAR", "VARCHAR", "CHARACTER SET UTF8", CT, "", ""}},
                      {'F', {"TIMESTAMP", "NULL", "", "CHAR", "VARCHAR", "VARCHAR", "", CT, "", ""}},
                      {'H', {"TIMESTAMP", "NULL", "", "MCHAR", "MVARCHAR", "VARCHAR", "", CT, " IN(RDDATA10)",
                             " IN(RDINDX10)"}},
                  });
}

// Two of these, login_id_admin_s and grant_view_s, depend on more than the kind;
// ProductPlatformAndUserNameDecide covers the other outcomes.
const QVector<QString> fields_logins_and_own_error_codes = {
    "login_id_admin_s", "exist_code_s", "not_exist_code_s", "grant_view_s"
};

// M2714 and M208 carry SQL Server's numbers for an object that already exists and for an unknown
// object name. The remaining kinds leave both codes empty.
TEST(DialectGolden, LoginsAndOwnErrorCodes) {
    // Linux build, no product text, USERNAME "kuser".
    expect_golden(fields_logins_and_own_error_codes,
                  {
                      {'M', {"SA", "M2714", "M208", "VIEW DEFINITION,"}},
                      {'O', {"SYSTEM", "", "", ""}},
                      {'I', {"db2inst1", "", "", ""}},
                      {'P', {"postgres", "", "", ""}},
                      {'L', {"K_ROOT", "", "", ""}},
                      {'D', {"SYSDBA", "", "", ""}},
                      {'F', {"kuser", "", "", ""}},
                      {'H', {"root", "", "", ""}},
                  });
}

// In order: the head of a wrapping routine, the variable prefixes, the cursor and its loop, then
// the tail that runs and removes the routine.
const QVector<QString> fields_cursor_loop = {
    "o_block1_s", "o_block2_s", "o_block3_s", "o_fd_s", "o_fs_s", "o_wd_s", "o_ws_s", "o_end_sw_s",
    "o_cursor_s", "o_cursor_end_s", "o_fetch_s", "o_fetch_check_s", "o_loop_end_s", "o_tail1_s",
    "o_tail2_s", "o_tail3_s", "o_tail4_s"
};

TEST(DialectGolden, CursorLoop) {
    expect_golden(fields_cursor_loop,
        {
            {'M', {"", "", "", "@F_", "@F_", "@W_", "@W_", "@O_END_SW", "DECLARE O_CURSOR CURSOR FOR ", ";",
                   " OPEN O_CURSOR; WHILE 0 = 0 BEGIN FETCH O_CURSOR INTO ", "IF @@FETCH_STATUS<>0 SET @O_END_SW=1;",
                   "IF @O_END_SW<>0 BREAK;END; CLOSE O_CURSOR; DEALLOCATE O_CURSOR;", "", "", "", ""}},
            {'O', {"", "", "", "F.", "F.", "W_", "W_", "O_END_SW", " CURSOR O_CURSOR IS ", ";",
                   " OPEN O_CURSOR; LOOP FETCH O_CURSOR INTO ", "IF (O_CURSOR%NOTFOUND) THEN O_END_SW:=1;END IF;",
                   "EXIT WHEN (O_END_SW<>0);END LOOP; CLOSE O_CURSOR;", "", "", "", ""}},
            {'I', {"", "", "", "F_", "F_", "W_", "W_", "O_END_SW", "DECLARE O_CURSOR CURSOR FOR ",
                   ";DECLARE EXIT HANDLER FOR NOT FOUND SET O_END_SW=1;",
                   " OPEN O_CURSOR;O_LOOP: LOOP FETCH O_CURSOR INTO ", "",
                   "IF O_END_SW<>0 THEN LEAVE O_LOOP;END IF;END LOOP O_LOOP; CLOSE O_CURSOR;", "", "", "", ""}},
            {'P', {"CREATE OR REPLACE FUNCTION ", "__() RETURNS INT ", "", "F_", "F_", "W_", "W_", "O_END_SW",
                   "O_CURSOR CURSOR IS ", ";", " OPEN O_CURSOR; LOOP FETCH O_CURSOR INTO ",
                   "IF NOT FOUND THEN O_END_SW:=1;END IF;", "IF O_END_SW<>0 THEN EXIT;END IF;END LOOP; CLOSE O_CURSOR;",
                   " RETURN 0;", " SELECT ", "__(); DROP FUNCTION ", "__();"}},
            {'L', {"DROP PROCEDURE IF EXISTS ", "__;CREATE PROCEDURE ", "__()", "F_", "F_", "W_", "W_", "O_END_SW",
                   "DECLARE O_CURSOR CURSOR FOR ", ";DECLARE CONTINUE HANDLER FOR NOT FOUND SET O_END_SW=1;",
                   " OPEN O_CURSOR;O_LOOP: LOOP FETCH O_CURSOR INTO ", "",
                   "IF O_END_SW<>0 THEN LEAVE O_LOOP;END IF;END LOOP; CLOSE O_CURSOR;", "", ";CALL ",
                   "__(); DROP PROCEDURE IF EXISTS ", "__;"}},
            {'D', {"EXECUTE BLOCK AS ", "", "", "F_", ":F_", "W_", ":W_", "O_END_SW", "DECLARE O_CURSOR CURSOR FOR (",
                   ");", " OPEN O_CURSOR; WHILE (0=0) DO  BEGIN FETCH O_CURSOR INTO ",
                   "IF (ROW_COUNT=0) THEN O_END_SW=1;",
                   "IF (O_END_SW<>0) THEN LEAVE;END CLOSE O_CURSOR;", "", "", "", ""}},
            // Symfoware: the common loop, no end test and no loop end.
            {'F', {"", "", "", "F_", "F_", "W_", "W_", "O_END_SW", "DECLARE O_CURSOR CURSOR FOR ", ";",
                   "FETCH O_CURSOR INTO ", "", "", "", "", "", ""}},
            {'H', {"CREATE PROCEDURE ", "__() ", "", "F_", "F_", "W_", "W_", "O_END_SW", "DECLARE O_CURSOR CURSOR FOR ",
                   ";", " OPEN O_CURSOR;O_LOOP: WHILE 0 = 0 DO FETCH O_CURSOR INTO ",
                   "IF SQLCODE = 100 THEN LEAVE O_LOOP; END IF;", "", " END O_LOOP;CLOSE O_CURSOR;", "", "", ""}},
        });
}

// Data variables have two prefixes, o_data_s and o_data_sql_s, because D marks a variable with a
// colon when it stands inside an SQL statement.
const QVector<QString> fields_procedural_statements = {
    "o_in1_s", "o_in2_s", "o_declare_s", "o_set_s", "o_equal_s", "o_from_s", "o_default_s", "o_data_s",
    "o_data_sql_s", "o_if_s", "o_if_l_s", "o_if_r_s", "o_then_s", "o_end_if_s", "o_end_s", "o_new_s",
    "o_old_s"
};

// The IF texts must balance when joined. D opens the condition in o_if_s and closes it in
// o_then_s, giving " IF (c) THEN ", while o_if_l_s and o_if_r_s add brackets around single parts.
// M has neither THEN nor END IF, so both become a space. D ends a block without a semicolon.
TEST(DialectGolden, ProceduralStatements) {
    expect_golden(fields_procedural_statements,
        {
            {'M', {" ", " ", "DECLARE ", "SET ", "=", "=", "=", " @_", " @_", " IF ", "", "", " ", " ", " END;",
                   " @_NEW_", " @_OLD_"}},
            {'O', {" ", " IN ", "", "", ":=", ":=", " DEFAULT ", " D_", " D_", " IF ", "", "", " THEN ", " END IF;",
                   " END;", " :NEW.", " :OLD."}},
            {'I', {" ", " ", "DECLARE ", "SET ", "=", "=", " DEFAULT ", " D_", " D_", " IF ", "", "", " THEN ",
                   " END IF;", " END;", " XNEW.", " XOLD."}},
            {'P', {" ", " ", "", "", ":=", ":=", ":=", " D_", " D_", " IF ", "", "", " THEN ", " END IF;", " END;",
                   " NEW.", " OLD."}},
            {'L', {" ", " ", "DECLARE ", "SET ", "=", "=", " DEFAULT ", " D_", " D_", " IF ", "", "", " THEN ",
                   " END IF;", " END;", " NEW.", " OLD."}},
            {'D', {" ", " ", "DECLARE ", "", "=", "=", " DEFAULT ", " D_", " :D_", " IF (", "(", ")", ") THEN ", "",
                   " END ", " NEW.", " OLD."}},
            {'F', {" ", " ", "DECLARE ", "SET ", "=", "=", " DEFAULT ", " D_", " D_", " IF ", "", "", " THEN ",
                   " END IF;", " END;", " NEW.", " OLD."}},
            {'H', {" IN ", " ", "DECLARE ", "SET ", "=", "=", " DEFAULT ", " D_", " D_", " IF ", "", "", " THEN ",
                   " END IF;", " END;", " XNEW.", " XOLD."}},
        });
}

// Some texts here depend on others: the XNEW and XOLD names, and the quoting tag of P.
const QVector<QString> fields_functions_triggers_and_routines = {
    "func_returns_s", "func_begin_s", "func_end_s", "trigger_on_s", "trigger_each_s", "trigger_call_s",
    "object_begin_s", "object_end_s", "object_as_s", "object_main_s", "proc_s", "proc_l_s", "proc_r_s"
};

TEST(DialectGolden, FunctionsTriggersAndRoutines) {
    expect_golden(fields_functions_triggers_and_routines,
        {
            {'M', {" RETURNS ", " AS BEGIN RETURN ", " END ", " ON ", " AFTER UPDATE,INSERT,DELETE AS ", "", " BEGIN ",
                   " END;END ", " AS ", " BEGIN ", "EXEC", "", ""}},
            {'O', {" RETURN ", " AS ", " ", " AFTER UPDATE OR INSERT OR DELETE ON ", " FOR EACH ROW ", "", " BEGIN ",
                   " END;END;", " AS ", " BEGIN ", "CALL", "(", ")"}},
            {'I', {" RETURNS ", " LANGUAGE SQL CONTAINS SQL NO EXTERNAL ACTION DETERMINISTIC RETURN ", " ",
                   " AFTER UPDATE OR INSERT OR DELETE ON ",
                   " REFERENCING NEW ROW AS XNEW OLD ROW AS XOLD FOR EACH ROW MODE DB2SQL ", "", " BEGIN ", " END;END ",
                   "", " BEGIN ", "CALL", "(", ")"}},
            {'P', {" RETURNS ", " AS $SENTENCE__SENTENCE$ ", " $SENTENCE__SENTENCE$ LANGUAGE SQL;",
                   " AFTER UPDATE OR INSERT OR DELETE ON ", " FOR EACH ROW EXECUTE PROCEDURE ", "()",
                   " AS $SENTENCE__SENTENCE$ ", " END; $SENTENCE__SENTENCE$ LANGUAGE 'plpgsql';", " RETURNS INT ",
                   " BEGIN ", "SELECT", "(", ")"}},
            {'L', {" RETURNS ", " RETURN (", ")", " AFTER UPDATE OR INSERT OR DELETE ON ", " FOR EACH ROW ", "",
                   " BEGIN ", " END;END ", "", " BEGIN ", "CALL", "(", ")"}},
            {'D', {" RETURNS ", "", "", " FOR ", " AFTER UPDATE OR INSERT OR DELETE AS ", "", " ", " END ", " AS ",
                   " BEGIN ", "EXECUTE PROCEDURE", "(", ")"}},
            {'F', {" RETURNS ", "", "", " AFTER UPDATE OR INSERT OR DELETE ON ", "", "", " BEGIN ", " END;END ", "",
                   " BEGIN ", "CALL", "(", ")"}},
            {'H', {" RETURNS ", "  LANGUAGE SQL BEGIN RETURN ", " END ", " AFTER UPDATE OR INSERT OR DELETE ON ",
                   " REFERENCING NEW ROW AS XNEW OLD ROW AS XOLD FOR EACH ROW ", "", " BEGIN ", " END;END ", "",
                   " BEGIN ", "CALL", "(", ")"}},
        });
}

// Makes a new text field fail until some group lists it. The opposite mistake, a listed name
// without a field, is caught by field() while the golden tests run.
TEST(DialectGolden, EveryTextFieldHasAGoldenColumn) {
    QSet<QString> covered;
    // A new group has to be added here by hand, or its fields are reported as missing. Pointers
    // avoid copying the lists.
    const QVector<const QVector<QString>*> groups = {
        &fields_database_names_and_separators, &fields_statement_syntax_and_select_helpers,
        &fields_text_functions, &fields_current_date_and_time, &fields_date_arithmetic,
        &fields_numeric_functions, &fields_remainder_division_truncation_and_lengths,
        &fields_column_types_and_storage, &fields_logins_and_own_error_codes, &fields_cursor_loop,
        &fields_procedural_statements, &fields_functions_triggers_and_routines
    };
    // A set, so a name listed in two groups does no harm.
    for (const QVector<QString>* group : groups)
        for (const QString& name : *group)
            covered.insert(name);
    for (const kk_db_l::text_field_l& f : kk_db_l::text_fields())
        EXPECT_TRUE(covered.contains(f.name)) << f.name;
}

TEST(DialectGolden, BytesPerCharacter) {
    const struct {
        char kind;
        int get, set;
    } cases[] = {{'M', 1, 1}, {'O', 1, 1}, {'I', 3, 3}, {'P', 1, 1},
                 {'L', 3, 1}, {'D', 4, 1}, {'F', 1, 1}, {'H', 1, 1}};
    for (const auto& c : cases) {
        kk_dialect_window w;
        w.use(QChar(c.kind));
        EXPECT_EQ(w.db()->utf8_get_i, c.get) << c.kind;
        EXPECT_EQ(w.db()->utf8_set_i, c.set) << c.kind;
    }
}

// Covers the values that the kind alone does not settle. The product is matched from its start:
// "M2000SP4" drops the grant text like "M2000" does, but "XM2000" keeps it. An empty product
// counts as one that has the grant. The O row shows that the text belongs to M whatever the
// product says.
TEST(DialectComputed, ProductPlatformAndUserNameDecide) {
    // Differs from the "kuser" of the golden tests, so the F row proves that the login follows the
    // environment.
    username_guard user("symuser");
    const struct {
        char kind;
        const char* product;
        char platform;
        const char* field;
        const char* expected;
    } cases[] = {
        {'M', "M2000", 'U', "grant_view_s", ""},
        {'M', "M2000SP4", 'W', "grant_view_s", ""},
        {'M', "M2008", 'U', "grant_view_s", "VIEW DEFINITION,"},
        {'M', "XM2000", 'U', "grant_view_s", "VIEW DEFINITION,"},
        {'M', "", 'U', "grant_view_s", "VIEW DEFINITION,"},
        {'O', "M2000", 'U', "grant_view_s", ""},
        {'I', "", 'W', "login_id_admin_s", "db2admin"},
        {'I', "", 'U', "login_id_admin_s", "db2inst1"},
        {'F', "", 'U', "login_id_admin_s", "symuser"},
    };
    for (const auto& c : cases) {
        kk_dialect_window w;
        w.z()->platform_letter = QChar(c.platform);
        w.z()->db_kind = QChar(c.kind);
        // Called directly instead of through use(), so that the platform and kind set just above
        // are the ones in effect.
        w.db()->set_b(QChar(c.kind), "S", c.product);
        EXPECT_EQ(field(w.db(), c.field).toStdString(), c.expected) << c.kind << " " << c.product;
    }
}

// The result says nothing about success: a known kind gives false just like a blank or unknown
// one, so callers cannot use it to detect an unsupported letter.
TEST(DialectSet, ResultIsAlwaysFalse) {
    kk_dialect_window w;
    for (QChar k : QString(" ") + kk_all_kinds + "X")
        EXPECT_FALSE(w.db()->set_b(k, "S", ""));
}

// An unknown letter is no error. It gets the values shared by the kinds, while texts that each
// kind sets for itself stay empty.
TEST(DialectSet, UnknownKindGetsTheCommonValuesOnly) {
    for (QChar k : QString(" X")) {
        kk_dialect_window w;
        w.use(k);
        kk_db_l* db = w.db();
        EXPECT_EQ(db->statement_end_s, ";");
        EXPECT_EQ(db->db_header_s, "_");
        EXPECT_EQ(db->db_separator_s, "_");
        // From here to assign_s come texts without a shared default, so they must be empty and not
        // left undefined.
        EXPECT_EQ(db->from_dual_s, "");
        EXPECT_EQ(db->real_master_s, "");
        EXPECT_EQ(db->test_work_s, "");
        EXPECT_EQ(db->real_master_dot_s, "");
        EXPECT_EQ(db->assign_s, "");
        EXPECT_EQ(db->ceil_s, "CEILING");
        EXPECT_EQ(db->log_s, "LOG");
        // The shared cursor opening is there but the loop end is not, the same state that the F
        // row of CursorLoop expects.
        EXPECT_EQ(db->o_cursor_s, "DECLARE O_CURSOR CURSOR FOR ");
        EXPECT_EQ(db->o_loop_end_s, "");
        // The function map is complete even without a known kind. ASSERT is needed because at(5)
        // on a shorter list would be out of range.
        ASSERT_EQ(db->s_function_sql_n->v.size(), 25);
        // Index 5 is CEIL in the fixed order, and its text follows ceil_s checked above.
        EXPECT_EQ(db->s_function_sql_n->v.at(5), "CEILING");
    }
}

// Tries each ordered pair, including a kind followed by itself, and compares with a window that
// never had another kind. An example of what it catches: D sets from_s to " FROM ", so going from
// D to M must bring back ",", although the constructor set that value once already.
TEST(DialectSet, KindChangeLeavesNothingOfTheOldKind) {
    const QString kinds = QString(" ") + kk_all_kinds;
    for (QChar before : kinds) {
        for (QChar after : kinds) {
            kk_dialect_window changed;
            // System code and product differ from the second call on purpose: a leftover "OLD" in
            // a database name or a grant text still blanked by "M2000" then shows up as a
            // difference.
            changed.use(before, "OLD", "M2000");
            changed.use(after, "S", "");
            // Built inside the same iteration, so both windows read the same USERNAME and kind F
            // needs no guard here.
            kk_dialect_window fresh;
            fresh.use(after, "S", "");
            const std::string pair = std::string(1, before.toLatin1()) + "->" + after.toLatin1();
            for (const kk_db_l::text_field_l& f : kk_db_l::text_fields())
                EXPECT_EQ((changed.db()->*f.member).toStdString(), (fresh.db()->*f.member).toStdString())
                    << pair << " " << f.name;
            EXPECT_EQ(changed.db()->utf8_get_i, fresh.db()->utf8_get_i) << pair;
            EXPECT_EQ(changed.db()->utf8_set_i, fresh.db()->utf8_set_i) << pair;
            // The lists are compared whole, so entries left over from the first call would show as
            // extra length as well as wrong text.
            EXPECT_EQ(changed.db()->s_function_n->v, fresh.db()->s_function_n->v) << pair;
            EXPECT_EQ(changed.db()->s_function_sql_n->v, fresh.db()->s_function_sql_n->v) << pair;
            EXPECT_EQ(changed.db()->s_function_end_n->v, fresh.db()->s_function_end_n->v) << pair;
            EXPECT_EQ(changed.db()->i_function_args_n->v, fresh.db()->i_function_args_n->v) << pair;
            EXPECT_EQ(changed.db()->i_function_cast_n->v, fresh.db()->i_function_cast_n->v) << pair;
        }
    }
}

// The five lists are linked by index alone, so the order and length have to be the same for each
// kind, even a blank one. Inserting a function shifts all entries after it in every list.
TEST(FunctionMap, TwentyFiveEntriesInFixedOrder) {
    const QVector<QString> names = {"ACOS", "ASIN", "ATAN", "ATAN2", "AVG", "CEIL", "COS", "COT", "CUBE",
                                    "DEGREES", "EXP", "LEN", "LENB", "LOG", "LOG10", "RADIANS", "ROLLUP",
                                    "SIN", "SQRT", "STDEVS", "STDEVP", "TAN", "TRUNC", "VARS", "VARP"};
    // ATAN2 at index 3 and TRUNC at index 22 take two arguments, the rest one.
    const QVector<int> args = {1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1};
    // The zeros belong to CEIL, CUBE, LEN, LENB, ROLLUP and TRUNC, at indexes 5, 8, 11, 12, 16 and
    // 22.
    const QVector<int> cast = {1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1};
    for (QChar k : QString(" ") + kk_all_kinds) {
        kk_dialect_window w;
        w.use(k);
        w.use(k);  // a second call does not append a second set
        EXPECT_EQ(w.db()->s_function_n->v, names) << k.toLatin1();
        EXPECT_EQ(w.db()->i_function_args_n->v, args) << k.toLatin1();
        EXPECT_EQ(w.db()->i_function_cast_n->v, cast) << k.toLatin1();
        // These nine have no product text at all, neither name nor closing part. The other sixteen
        // are checked in ProductNamesAndClosingTexts, which together makes 25.
        for (const char* fixed : {"ACOS", "ASIN", "ATAN", "AVG", "COS", "EXP", "SIN", "SQRT", "TAN"}) {
            const int i = names.indexOf(fixed);
            EXPECT_EQ(w.db()->s_function_sql_n->v.at(i), "") << k.toLatin1() << fixed;
            EXPECT_EQ(w.db()->s_function_end_n->v.at(i), "") << k.toLatin1() << fixed;
        }
    }
}

// Checks that the map carries the same pieces as the single text fields, such as log10_s and
// log10_end_s for LOG10.
TEST(FunctionMap, ProductNamesAndClosingTexts) {
    // Name, or name + "+" + closing text, of the entries whose text differs by product.
    const QVector<QString> names = {"ATAN2", "CEIL", "COT", "CUBE", "DEGREES", "LEN", "LENB", "LOG",
                                    "LOG10", "RADIANS", "ROLLUP", "STDEVS", "STDEVP", "TRUNC", "VARS", "VARP"};
    // The plus sign marks where the argument goes: "LOG(10,+)" is the text "LOG(10," with the
    // closing ")". A leading plus, as in "+ WITH CUBE" for L, means an empty first part. An entry
    // without a plus has no closing text.
    const QVector<golden> rows = {
        {'M', {"ATN2", "CEILING", "COT", "CUBE", "DEGREES", "LEN", "DATALENGTH(RTRIM(+))", "LOG", "LOG10", "RADIANS",
               "ROLLUP", "STDEV", "STDEVP", "ROUND(+,1)", "VAR", "VARP"}},
        {'O', {"ATAN2", "CEIL", "1/TAN", "CUBE", "(+)*180/ATAN2(0,-1)", "LENGTH", "LENGTHB", "LN", "LOG(10,+)",
               "(+)*ATAN2(0,-1)/180", "ROLLUP", "STDDEV", "STDDEV_POP", "TRUNC", "VARIANCE", "VAR_POP"}},
        {'I', {"ATAN2", "CEILING", "COT", "CUBE", "DEGREES", "CHARACTER_LENGTH(RTRIM(+),CODEUNITS32)", "LENGTH", "LOG",
               "LOG10", "RADIANS", "ROLLUP", "STDDEV_SAMP", "STDDEV", "TRUNC", "VARIANCE_SAMP", "VARIANCE"}},
        {'P', {"ATAN2", "CEILING", "COT", "CUBE", "DEGREES", "LENGTH", "OCTET_LENGTH", "LN", "LOG(10,+)", "RADIANS",
               "ROLLUP", "STDDEV", "STDDEV_POP", "TRUNC", "VARIANCE", "VAR_POP"}},
        {'L', {"ATAN2", "CEILING", "COT", "+ WITH CUBE", "DEGREES", "CHAR_LENGTH", "LENGTH", "LOG", "LOG10", "RADIANS",
               "+ WITH ROLLUP", "STDDEV_SAMP", "STDDEV", "TRUNCATE", "VAR_SAMP", "VARIANCE"}},
        {'D', {"ATAN2", "CEILING", "COT", "CUBE", "(+)*180/PI()", "CHAR_LENGTH", "OCTET_LENGTH(TRIM(TRAILING FROM +))",
               "LN", "LOG10", "(+)*PI()/180", "ROLLUP", "STDDEV_SAMP", "STDDEV_POP", "TRUNC", "VAR_SAMP", "VAR_POP"}},
        {'F', {"ATAN2", "CEILING", "COT", "CUBE", "DEGREES", "LENGTH", "LENGTH", "LOG", "LOG10", "RADIANS", "ROLLUP",
               "STDDEV", "STDDEV", "TRUNC", "VARIANCE", "VARIANCE"}},
        {'H', {"ATAN2", "CEILING", "COT", "CUBE", "DEGREES", "LENGTH", "LENGTH", "LOG", "LOG10", "RADIANS", "ROLLUP",
               "STDDEV", "STDDEV", "TRUNC", "VARIANCE", "VARIANCE"}},
    };
    for (const golden& row : rows) {
        kk_dialect_window w;
        w.use(QChar(row.kind));
        const kk_db_l* db = w.db();
        for (int i = 0; i < names.size(); ++i) {
            // Looks the position up by name, then uses it for the other lists; this works because
            // they share one index.
            const int at = db->s_function_n->v.indexOf(names[i]);
            // indexOf gives -1 for a missing name, and at(-1) below would be out of range, so the
            // test stops here.
            ASSERT_GE(at, 0) << names[i].toStdString();
            const QString end = db->s_function_end_n->v.at(at);
            const QString text = db->s_function_sql_n->v.at(at) + (end.isEmpty() ? QString() : "+" + end);
            EXPECT_EQ(text.toStdString(), row.values[i].toStdString()) << row.kind << " " << names[i].toStdString();
        }
    }
}

// Works on a window without a kind, where the lists are still empty, so comparing whole lists
// proves that exactly one entry went into each of the five. Skipping one list would shift it
// against the others for all later entries.
TEST(FunctionMap, PvAppendsOneEntryToEachList) {
    kk_dialect_window w;
    // The arguments are the name, the SQL text, the closing text, the argument count and the cast
    // flag. All five values differ, so a mix-up between two lists would be noticed.
    w.db()->p_v("MYFN", "MY_FN(", ")", 3, 0);
    EXPECT_EQ(w.db()->s_function_n->v, QVector<QString>{"MYFN"});
    EXPECT_EQ(w.db()->s_function_sql_n->v, QVector<QString>{"MY_FN("});
    EXPECT_EQ(w.db()->s_function_end_n->v, QVector<QString>{")"});
    EXPECT_EQ(w.db()->i_function_args_n->v, QVector<int>{3});
    EXPECT_EQ(w.db()->i_function_cast_n->v, QVector<int>{0});
}
