// INSERT_FILE: the batches it sends (recording stand-in), and on both test servers the
// literals per column type, the audit columns, the checks before a batch with their
// messages, and that a refused load leaves the table as it was.
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextCodec>
#include <gtest/gtest.h>

#include "kk_db_l.h"
#include "kk_recording_driver.h"
#include "kk_sql2_l.h"
#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The columns of the recorded catalogue read: name and type, lengths 10 and 0.
kk_recording_driver::answer catalogue(const QStringList& pairs) {
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        rows.append({pairs.at(i), pairs.at(i + 1), "10", "0", "", "1", ""});
    return kk_recording_driver::rows({"N", "T", "L1", "L2", "D", "NU", "NO"}, rows);
}

// The INSERTs that a load of content into T_I16 sends on the product, the catalogue
// holding the columns it names (name and type pairs).
QStringList inserts_of(const char* product, const QStringList& columns, const QByteArray& content) {
    kk_section_window w(1, product);
    kk_recording_driver driver(w.z);
    driver.exec_answers = {catalogue(columns)};
    write_file(w.home.path("K/TMP/IN.TXT"), content);
    QStringList names;
    for (int i = 0; i < columns.size(); i += 2)
        names.append(columns.at(i));
    EXPECT_EQ(w.run("DBO_INSERT_FILE{T_I16,IN.TXT,UTF-8," + names.join(',') + "}"), 0) << s(w.z->error_text);
    return driver.lines("exec INSERT");
}

}  // namespace

TEST(insertfile_batches, sixty_three_rows_a_statement_in_one_transaction) {
    // PostgreSQL and MariaDB take each batch as one VALUES list; the other products as a
    // chain of single-row SELECTs over the dummy table.
    const struct {
        const char* product;
        const char* row;  // what begins every row but the first
        const char* third;  // the third statement up to its second row, "@" the time
    } cases[] = {
        {"P15", ",\n(", "INSERT INTO T_I16(K,QTY,Z_ADD)\nVALUES('K127',127,@),\n('K128',128,"},
        {"MRDB10", ",\n(", "INSERT INTO T_I16(K,QTY,Z_ADD)\nVALUES('K127',127,@),\n('K128',128,"},
        {"M2019", "\nUNION ALL SELECT ",
         "INSERT INTO T_I16(K,QTY,Z_ADD)\nSELECT 'K127',127,@ \nUNION ALL SELECT 'K128',128,"},
        {"O12", "\nUNION ALL SELECT ",
         "INSERT INTO T_I16(K,QTY,Z_ADD)\nSELECT 'K127',127,@ FROM DUAL\nUNION ALL SELECT 'K128',128,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        kk_section_window w(1, c.product);
        kk_recording_driver driver(w.z);
        driver.exec_answers = {catalogue({"K", "VARCHAR", "QTY", "DECIMAL", "Z_ADD", "CHAR", "Z_CHANGE", "CHAR"})};
        QByteArray lines;
        for (int i = 1; i <= 130; ++i)
            lines += "K" + QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
        write_file(w.home.path("K/TMP/IN.CSV"), lines);
        ASSERT_EQ(w.run("DBO_INSERT_FILE{T_I16,IN.CSV,UTF-8,K,QTY}"), 0) << s(w.z->error_text);
        const QStringList inserts = driver.lines("exec INSERT");
        ASSERT_EQ(inserts.size(), 3);
        const int rows[] = {63, 63, 4};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(inserts.at(i).count(c.row) + 1, rows[i]) << i;
        const QString third = QString(c.third).replace("@", w.mt.db_n->now17_s);
        EXPECT_TRUE(inserts.at(2).startsWith("exec " + third)) << s(inserts.at(2));
        // The transaction opens before the first batch and commits after the last.
        const int begin = driver.log.indexOf("begin");
        ASSERT_GE(begin, 0) << s(driver.log.join('\n'));
        EXPECT_LT(begin, driver.log.indexOf(QRegExp("exec INSERT.*")));
        EXPECT_EQ(driver.log.last(), "commit");
    }

    // An empty file sends nothing and succeeds.
    kk_section_window e;
    kk_recording_driver empty(e.z);
    empty.exec_answers = {catalogue({"K", "VARCHAR"})};
    write_file(e.home.path("K/TMP/EMPTY.TXT"), "");
    ASSERT_EQ(e.run("DBO_INSERT_FILE{T_I16}{K}{EMPTY.TXT}{}"), 0) << s(e.z->error_text);
    EXPECT_TRUE(empty.lines("exec INSERT").isEmpty());
}

// A numeric field goes into the statement unquoted, so only a plain decimal passes,
// perhaps with an exponent and blanks around it.
TEST(insertfile_batches, numeric_fields_are_plain_decimals) {
    struct number_case {
        const char* field;
        const char* literal;  // nullptr: refused
    };
    const number_case cases[] = {
        {"12.5", "12.5"}, {"+1", "+1"}, {"-2.", "-2."}, {".5", ".5"}, {"", "0"},
        {" 3", "3"}, {"  4", "4"}, {"1e5", "1e5"}, {"1.5E-3", "1.5E-3"}, {"-2e+2", "-2e+2"},
        {"1.2.3", nullptr}, {"+", nullptr}, {".", nullptr}, {"1;DROP", nullptr}, {"1e", nullptr},
        {"e5", nullptr}, {"1e5.5", nullptr}, {"1 2", nullptr}, {"0x10", nullptr}, {"1e+", nullptr},
    };
    for (const number_case& c : cases) {
        SCOPED_TRACE(c.field);
        kk_section_window w;
        kk_recording_driver driver(w.z);
        driver.exec_answers = {catalogue({"K", "VARCHAR", "QTY", "DECIMAL"})};
        // A TAB field keeps its leading blanks.
        write_file(w.home.path("K/TMP/IN.TXT"), QByteArray("K1\t") + c.field + "\n");
        const int result = w.run("DBO_INSERT_FILE{T_I16,IN.TXT,UTF-8,K,QTY}");
        const QStringList inserts = driver.lines("exec INSERT");
        if (!c.literal) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(s(w.z->error_text), s("not numeric (QTY) (" + w.home.path("K/TMP/IN.TXT") + " line 1)"));
            EXPECT_TRUE(inserts.isEmpty());
            continue;
        }
        ASSERT_EQ(result, 0) << s(w.z->error_text);
        ASSERT_EQ(inserts.size(), 1);
        EXPECT_TRUE(inserts.at(0).contains(QString("\nVALUES('K1',") + c.literal + ")")) << s(inserts.at(0));
    }
}

TEST(insertfile_batches, character_fields_are_literals_as_the_product_reads_them) {
    const struct {
        const char* product;
        const char* row;  // the first row as sent
    } cases[] = {
        {"MRDB10", "VALUES('it''s a\\\\b',' ','x')"},
        {"P15", "VALUES('it''s a\\b',' ','x')"},
        {"M2019", "SELECT 'it''s a\\b',' ',N'x' "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        const QStringList inserts =
            inserts_of(c.product, {"A", "VARCHAR", "B", "CHAR", "C", "NVARCHAR"}, "it's a\\b\t\tx\n");
        ASSERT_EQ(inserts.size(), 1);
        EXPECT_EQ(s(inserts.at(0)), s(QString("exec INSERT INTO T_I16(A,B,C)\n") + c.row)) << s(inserts.at(0));
    }
}

// In a VALUES list every value takes its column's type, so a date goes as the plain
// character literal of its display form and an empty one as NULL, with no cast.
TEST(insertfile_batches, date_fields_are_plain_literals_in_a_values_list) {
    for (const char* product : {"P15", "MRDB10"}) {
        SCOPED_TRACE(product);
        const QStringList inserts = inserts_of(product, {"K", "VARCHAR", "D", "DATE", "T", "TIMESTAMP"},
                                               "K1\t20261215\t20261215103000123\nK2\t\t\n");
        ASSERT_EQ(inserts.size(), 1);
        EXPECT_EQ(s(inserts.at(0)),
                  "exec INSERT INTO T_I16(K,D,T)\nVALUES('K1','2026-12-15','2026-12-15 10:30:00.123'),"
                  "\n('K2',NULL,NULL)");
    }
}

// No literal carries a NUL, wherever it stands in a listed field: at the field's end,
// where the blanks and control characters are cut, it is refused as one inside it is.
// One in a field passed over is not read.
TEST(insertfile_batches, a_nul_in_a_listed_field_is_refused) {
    const QByteArray nul(1, '\0');
    const struct {
        const char* label;
        const char* file;
        QByteArray line;
        bool refused;
    } cases[] = {
        {"inside", "IN.CSV", "K1,x,N" + nul + "M\n", true},
        {"at the end", "IN.CSV", "K1,x,N" + nul + "\n", true},
        {"at the end before a blank", "IN.CSV", "K1,x,N" + nul + " \n", true},
        {"alone", "IN.CSV", "K1,x," + nul + "\n", true},
        {"after the quotes", "IN.CSV", "K1,x,\"N\"" + nul + "\n", true},
        {"at a TAB field's end", "IN.TXT", "K1\tx\tN" + nul + "\n", true},
        {"at a TAB field's end before the next", "IN.TXT", "K1\tx\tN" + nul + "\t\n", true},
        {"in the field passed over", "IN.CSV", "K1,x" + nul + ",N\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kk_section_window w;
        kk_recording_driver driver(w.z);
        driver.exec_answers = {catalogue({"K", "VARCHAR", "NAME", "VARCHAR"})};
        const QString path = w.home.path(QString("K/TMP/") + c.file);
        write_file(path, c.line);
        const int result = w.run(QString("DBO_INSERT_FILE{T_I16,") + c.file + ",UTF-8,K,,NAME}");
        if (!c.refused) {
            EXPECT_EQ(result, 0) << s(w.z->error_text);
            EXPECT_EQ(driver.lines("exec INSERT").size(), 1);
            continue;
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(s(w.z->error_text), s("NUL character (NAME) (" + path + " line 1)"));
        EXPECT_TRUE(driver.lines("exec INSERT").isEmpty());
    }
}

TEST(insertfile_batches, refusals_before_any_row) {
    struct refusal_case {
        const char* text;
        const char* message;
    };
    const refusal_case cases[] = {
        {"INSERT_FILE{T_I16,IN.CSV,UTF-8}", "under (parameter count/operand1)<4"},
        {"INSERT_FILE{T I16,IN.CSV,UTF-8,K}", "find (parameter1/operand1) (' ')"},
        {"INSERT_FILE{,IN.CSV,UTF-8,K}", "(parameter1/operand1) is null"},
        {"INSERT_FILE{T_I16,,UTF-8,K}", "(parameter2/operand1) is null"},
        {"INSERT_FILE{T_I16,IN.CSV,UTF-8,K,NOPE}", "not found (Table data name (NOPE)) "},
        {"INSERT_FILE{T_I16,IN.CSV,UTF-8,,}", "INSERT_FILE{.}{} data name is null"},
        {"INSERT_FILE{T_I16,MISSING.CSV,UTF-8,K}", "open read error(@/K/TMP/MISSING.CSV)"},
        {"INSERT_FILE{ T I16 }{K}{IN.CSV}{}", "table name space found [INSERT_FILE{T I16}]"},
        {"INSERT_FILE{T_I16}{}{IN.CSV}{}", " operand2 is null"},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w;
        kk_recording_driver driver(w.z);
        driver.exec_answers = {catalogue({"K", "VARCHAR"})};
        write_file(w.home.path("K/TMP/IN.CSV"), "a\n");
        EXPECT_EQ(w.run(c.text), 1);
        EXPECT_TRUE(w.z->error_text.contains(QString(c.message).replace("@", w.home.root())))
            << s(w.z->error_text);
        EXPECT_TRUE(driver.lines("exec INSERT").isEmpty());
    }
    kk_section_window m;
    m.mt.run_mode = QChar('M');
    EXPECT_EQ(m.run("INSERT_FILE{T_I16,IN.CSV,UTF-8,K}"), 1);
    EXPECT_EQ(s(m.z->error_text), "menu not use(INSERT_FILE{})");
}

// A refused begin, batch or commit fails the load with the refusal's text and code (not
// the rollback's), and the file is closed on every road: the next load of it runs.
TEST(insertfile_batches, a_refused_transaction_or_batch_fails_the_load) {
    struct refusal_case {
        const char* label;
        int transaction;   // the transaction call refused: 0 the begin, 1 the commit; -1 none
        bool batch;        // the batch refused
        const char* last;  // the last call logged
    };
    const refusal_case cases[] = {
        {"begin", 0, false, "begin"},
        {"batch", -1, true, "rollback"},
        {"commit", 1, false, "commit"},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_section_window w;
        kk_recording_driver driver(w.z);
        driver.exec_answers = {catalogue({"K", "VARCHAR"})};
        // After the catalogue, its index read.
        if (c.batch)
            driver.exec_answers << kk_recording_driver::answer()
                                << kk_recording_driver::refusal("23505", "refused here");
        for (int i = 0; i < c.transaction; ++i)
            driver.transaction_answers.append(QSqlError());
        if (c.transaction >= 0)
            driver.transaction_answers.append(kk_recording_driver::native_error("40001", "refused here"));
        write_file(w.home.path("K/TMP/IN.TXT"), "a\n");
        const QString load = "DBO_INSERT_FILE{T_I16,IN.TXT,UTF-8,K}";
        EXPECT_EQ(w.run(load), 1);
        EXPECT_TRUE(w.z->error_text.contains("refused here")) << s(w.z->error_text);
        EXPECT_EQ(s(w.z->db_error_code), c.batch ? "P23505" : "P40001");
        EXPECT_EQ(s(driver.log.last()), c.last) << s(driver.log.join('\n'));
        driver.exec_answers = {catalogue({"K", "VARCHAR"})};
        EXPECT_EQ(w.run(load), 0) << s(w.z->error_text);
    }
}

namespace {

// A load table of one test on one server, dropped whatever the outcome.
struct load_window : kk_section_window {
    load_window(kk_test_db::product p, QString name)
        : kk_section_window(1, kk_test_db::product_text_s(p)), product(p) {
        table = mt.sql_n->m_real_dbo_zzzzzz_s().chopped(6) + name;
        z->job_code = "JOBI160001";
        z->person = "P16";
        dbo("DROP TABLE IF EXISTS " + table);
        dbo("CREATE TABLE " + table +
            " (K VARCHAR(6) NOT NULL PRIMARY KEY, NAME VARCHAR(10) NOT NULL, QTY DECIMAL(9,2) NOT NULL,"
            " D DATE NOT NULL, Z_ADD CHAR(17) NOT NULL, Z_ADD_PERSON CHAR(8) NOT NULL,"
            " Z_LAST_COMPUTER CHAR(15) NOT NULL, Z_LAST_JOB CHAR(10) NOT NULL)");
    }
    ~load_window() { dbo("DROP TABLE IF EXISTS " + table); }
    QString rows_of(QString query) {
        dbo(query);
        return QStringList(QVector<QString>(mt.sql_n->s_result_n->v).toList()).join("|");
    }
    QString count() { return rows_of("SELECT COUNT(*) FROM " + table); }
    QString load(QString file) { return "DBO_INSERT_FILE{" + table + "}{K,NAME,QTY,D}{" + file + "}{UTF-8}"; }
    kk_test_db::product product;
    QString table;
};

class insertfile_servers : public ::testing::TestWithParam<kk_test_db::product> {};

QByteArray lines_of(int n, char separator) {
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += "K" + QByteArray::number(i) + separator + "N" + separator + QByteArray::number(i) + separator +
               "20261215\n";
    return out;
}

}  // namespace

TEST_P(insertfile_servers, csv_and_tab_with_every_column_kind) {
    KK_REQUIRE_TEST_DB(GetParam());
    load_window w(GetParam(), "TST_I16_LOAD1");
    write_file(w.home.path("K/TMP/IN.TXT"), "B1\tO'Neil  \t12.5\t20261215\nB2\t\t-4\t20270101\n");
    write_file(w.home.path("K/TMP/IN.CSV"), "A1,O'Neil,12.5,20261215\nA2,\"Smith, J\",3,20270101,surplus\n");
    // A lone CR ends a line as CR LF does.
    write_file(w.home.path("K/TMP/CR.CSV"), "C1,x,1,20261215\rC2,\"y\",2,20270101\r\nC3,z,3,20270102\r");
    ASSERT_EQ(w.run(w.load("IN.CSV")), 0) << s(w.z->error_text);
    ASSERT_EQ(w.run(w.load("IN.TXT")), 0) << s(w.z->error_text);
    ASSERT_EQ(w.run(w.load("CR.CSV")), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.rows_of("SELECT K,NAME,QTY,D,Z_ADD_PERSON,Z_LAST_JOB FROM " + w.table + " ORDER BY K")),
              "A1|O'Neil|12.50|2026-12-15|P16|JOBI160001|"
              "A2|Smith, J|3.00|2027-01-01|P16|JOBI160001|"
              "B1|O'Neil|12.50|2026-12-15|P16|JOBI160001|"
              "B2||-4.00|2027-01-01|P16|JOBI160001|"
              "C1|x|1.00|2026-12-15|P16|JOBI160001|"
              "C2|y|2.00|2027-01-01|P16|JOBI160001|"
              "C3|z|3.00|2027-01-02|P16|JOBI160001");
    // The add time is the server's, 17 digits.
    EXPECT_TRUE(QRegExp("[0-9]{17}").exactMatch(w.rows_of("SELECT Z_ADD FROM " + w.table + " WHERE K='A1'")))
        << s(w.rows_of("SELECT Z_ADD FROM " + w.table));
}

TEST_P(insertfile_servers, a_bad_line_in_the_second_batch_leaves_the_table_unchanged) {
    KK_REQUIRE_TEST_DB(GetParam());
    load_window w(GetParam(), "TST_I16_LOAD2");
    write_file(w.home.path("K/TMP/OLD.CSV"), "OLD,kept,1,20260101\n");
    ASSERT_EQ(w.run(w.load("OLD.CSV")), 0) << s(w.z->error_text);
    struct bad_case {
        const char* label;
        QByteArray line66;
        const char* message;  // "@" stands for the file's path
    };
    const bad_case cases[] = {
        {"not numeric", "K66,N,12x,20261215\n", "not numeric (QTY) (@ line 66)"},
        {"not numeric sign", "K66,N,1-2,20261215\n", "not numeric (QTY) (@ line 66)"},
        {"over length", "K66,ABCDEFGHIJK,1,20261215\n", "over length (NAME) (@ line 66)"},
        {"duplicate key", "K1,N,1,20261215\n", " (@ lines 64-70)"},
        {"read error", "K66,N,1,\xff\xfe\xfd\n", "read error(@) (@ line 66)"},
        // A spreadsheet's field with a line break: the line ends inside its quotes.
        {"a line break in quotes", "K66,\"N\nM\",1,20261215\n", "double quote not closed (field 2) (@ line 66)"},
        {"a lone quote", "K66,N\"M,1,20261215\n", "double quote not closed (field 2) (@ line 66)"},
        {"NUL in a text", QByteArray("K66,N\0M,1,20261215\n", 19), "NUL character (NAME) (@ line 66)"},
        {"NUL in a date", QByteArray("K66,N,1,2026\0001215\n", 18), "NUL character (D) (@ line 66)"},
        {"NUL at a text's end", QByteArray("K66,N\0,1,20261215\n", 18), "NUL character (NAME) (@ line 66)"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray bytes = lines_of(70, ',');
        const QList<QByteArray> split = bytes.split('\n');
        QByteArray file;
        for (int i = 0; i < 70; ++i)
            file += i == 65 ? c.line66 : split.at(i) + "\n";
        const QString path = w.home.path("K/TMP/BAD.CSV");
        write_file(path, file);
        EXPECT_EQ(w.run(w.load("BAD.CSV")), 1);
        const QString message = QString(c.message).replace("@", path);
        EXPECT_TRUE(w.z->error_text.endsWith(message)) << s(w.z->error_text) << " / " << s(message);
        EXPECT_EQ(s(w.count()), "1");
    }
}

// The CRs next to an LF are part of its line end: a file whose lines end in CR CR LF (a
// CSV writer's CR LF after the platform's own) or LF CR loads its rows and no blank one
// after each, also into a table without a key, where no server refuses the blank rows.
TEST_P(insertfile_servers, a_cr_beside_an_lf_adds_no_row) {
    KK_REQUIRE_TEST_DB(GetParam());
    load_window w(GetParam(), "TST_I16_LOAD5");
    w.dbo("DROP TABLE " + w.table);
    ASSERT_EQ(w.dbo("CREATE TABLE " + w.table + " (K VARCHAR(6) NOT NULL, NAME VARCHAR(10) NOT NULL)"), 0)
        << s(w.z->error_text);
    const struct {
        const char* label;
        QByteArray text;
    } cases[] = {
        {"CR CR LF", "A1,x\r\r\nA2,y\r\r\nA3,z\r\r\n"},
        {"LF CR", "A1,x\n\rA2,y\n\rA3,z\n\r"},
        {"a lone CR", "A1,x\rA2,y\rA3,z\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(w.dbo("DELETE FROM " + w.table), 0) << s(w.z->error_text);
        write_file(w.home.path("K/TMP/IN.CSV"), c.text);
        ASSERT_EQ(w.run("DBO_INSERT_FILE{" + w.table + "}{K,NAME}{IN.CSV}{UTF-8}"), 0) << s(w.z->error_text);
        EXPECT_EQ(s(w.rows_of("SELECT K,NAME FROM " + w.table + " ORDER BY K")), "A1|x|A2|y|A3|z");
        EXPECT_EQ(s(w.count()), "3");
    }
}

// A U+FFFD written in the file is stored as written, from UTF-8 and from UTF-16 of either
// byte order and UTF-32; bytes that are no character (in UTF-16 a surrogate without its
// partner, in UTF-32 a unit that is none), or a character that the file's end cuts off,
// fail the load with their line named and nothing stored.
TEST_P(insertfile_servers, a_replacement_character_in_the_file_is_stored_as_written) {
    KK_REQUIRE_TEST_DB(GetParam());
    load_window w(GetParam(), "TST_I16_LOAD6");
    const QString fffd(QChar(0xFFFD));
    const auto encoded = [](const char* codec, const QString& text) {
        return QTextCodec::codecForName(codec)->fromUnicode(text);  // its byte-order mark first
    };
    // The codec writes no unit of no character: the surrogate D800 is put between.
    const auto utf32_surrogate = [](const QString& before, const QString& after) {
        QTextCodec* codec = QTextCodec::codecForName("UTF-32LE");
        QTextCodec::ConverterState no_mark(QTextCodec::IgnoreHeader);
        return codec->fromUnicode(before) + QByteArray::fromHex("00d80000") +
               codec->fromUnicode(after.constData(), after.size(), &no_mark);
    };
    const QString text = "R1,a" + fffd + "b,1,20261215\nR2," + fffd + ",2,20261215\n";
    const QString high(QChar(0xD83D));
    const struct {
        const char* label;
        QByteArray bytes;
        const char* message;  // "" where it loads; "@" stands for the file's path
    } cases[] = {
        {"UTF-8", text.toUtf8(), ""},
        {"UTF-16 LE", encoded("UTF-16LE", text), ""},
        {"UTF-16 BE", encoded("UTF-16BE", text), ""},
        {"UTF-32 LE", encoded("UTF-32LE", text), ""},
        {"a lone high surrogate in UTF-16 BE", encoded("UTF-16BE", "R1,a,1,20261215\nR2," + high + "b,2,20261215\n"),
         "read error(@) (@ line 2)"},
        {"a UTF-16 pair cut off by the end", encoded("UTF-16LE", "R1,a,1,20261215\nR2,b,2,20261215\n" + high),
         "read error(@) (@ line 3)"},
        {"a UTF-32 surrogate", utf32_surrogate("R1,a,1,20261215\nR2,", "b,2,20261215\n"), "read error(@) (@ line 2)"},
        {"bytes of no character beside it", "R1,a\xef\xbf\xbd\xff,1,20261215\n", "read error(@) (@ line 1)"},
        {"a character cut off by the end", "R1,a,1,20261215\nR2,b,2,2026121\xe6", "read error(@) (@ line 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(w.dbo("DELETE FROM " + w.table), 0) << s(w.z->error_text);
        const QString path = w.home.path("K/TMP/IN.CSV");
        write_file(path, c.bytes);
        if (*c.message) {
            EXPECT_EQ(w.run(w.load("IN.CSV")), 1);
            const QString message = QString(c.message).replace("@", path);
            EXPECT_TRUE(w.z->error_text.endsWith(message)) << s(w.z->error_text) << " / " << s(message);
            EXPECT_EQ(s(w.count()), "0");
        } else {
            ASSERT_EQ(w.run(w.load("IN.CSV")), 0) << s(w.z->error_text);
            EXPECT_EQ(w.rows_of("SELECT K,NAME FROM " + w.table + " ORDER BY K"), "R1|a" + fffd + "b|R2|" + fffd);
        }
    }
}

TEST_P(insertfile_servers, inside_an_open_transaction_the_program_ends_it) {
    KK_REQUIRE_TEST_DB(GetParam());
    load_window w(GetParam(), "TST_I16_LOAD3");
    write_file(w.home.path("K/TMP/T.TXT"), lines_of(3, '\t'));
    ASSERT_EQ(w.run("DBO_SQL{BEGIN TRAN}" + w.load("T.TXT")), 0) << s(w.z->error_text);
    EXPECT_EQ(w.mt.sql_n->sql2_n->sw_transaction, 1);
    ASSERT_EQ(w.run("DBO_SQL{ROLLBACK TRAN}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.count()), "0");
    ASSERT_EQ(w.run("DBO_SQL{BEGIN TRAN}" + w.load("T.TXT") + "DBO_SQL{COMMIT TRAN}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.count()), "3");
}

TEST_P(insertfile_servers, numbers_with_blanks_or_exponents_and_empty_dates_load) {
    KK_REQUIRE_TEST_DB(GetParam());
    load_window w(GetParam(), "TST_I16_LOAD4");
    w.dbo("DROP TABLE " + w.table);
    ASSERT_EQ(w.dbo("CREATE TABLE " + w.table +
                    " (K VARCHAR(6) NOT NULL PRIMARY KEY, N INT NOT NULL, QTY DECIMAL(9,4) NOT NULL,"
                    " F DOUBLE PRECISION NOT NULL, D DATE NULL, T TIMESTAMP NULL)"),
              0)
        << s(w.z->error_text);
    write_file(w.home.path("K/TMP/IN.TXT"), "A1\t 3\t1.5E-3\t1e5\t\t\nA2\t1e2\t -2.5\t-1.25e-1\t20261215\t\n");
    ASSERT_EQ(w.run("DBO_INSERT_FILE{" + w.table + "}{K,N,QTY,F,D,T}{IN.TXT}{UTF-8}"), 0) << s(w.z->error_text);
    EXPECT_EQ(s(w.rows_of("SELECT K,N,QTY FROM " + w.table + " ORDER BY K")), "A1|3|0.0015|A2|100|-2.5000");
    EXPECT_EQ(s(w.rows_of("SELECT K FROM " + w.table + " WHERE F=100000 OR F=-0.125 ORDER BY K")), "A1|A2");
    EXPECT_EQ(s(w.rows_of("SELECT K FROM " + w.table + " WHERE D IS NULL AND T IS NULL")), "A1");
    EXPECT_EQ(s(w.rows_of("SELECT K FROM " + w.table + " WHERE D IS NOT NULL AND T IS NULL")), "A2");
}

INSTANTIATE_TEST_SUITE_P(servers, insertfile_servers, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return std::string(info.param == kk_test_db::postgresql ? "postgresql" : "mariadb");
                         });
