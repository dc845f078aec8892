// CURSOR and CURSOR2: the generated block of every kind (recording stand-in), and on
// both test servers group totals written by the server, cancelled rows, a piece that
// _O_SQL( wrote with the database a marker names, and the refusals of the column list.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdexcept>
#include <vector>

#include "kk_recording_driver.h"
#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

struct cursor_window : kk_section_window {
    explicit cursor_window(kk_test_db::product p) : kk_section_window(1, kk_test_db::product_text_s(p)) {
        const QString prefix = mt.sql_n->m_real_dbo_zzzzzz_s().chopped(6);
        // The tests of this file run side by side in processes of their own: each keeps
        // its tables and its procedure apart.
        const QString own = QString::number(QCoreApplication::applicationPid());
        mt.window_number = own;
        rows = prefix + "TST_I16_CROWS" + own;
        totals = prefix + "TST_I16_CTOTALS" + own;
        drop_v();
        dbo("CREATE TABLE " + rows +
            " (N INT NOT NULL PRIMARY KEY, CUST VARCHAR(6) NOT NULL, QTY DECIMAL(9,2) NOT NULL,"
            " Z_CANCEL CHAR(17) NOT NULL)");
        dbo("CREATE TABLE " + totals + " (CUST VARCHAR(6) NOT NULL, TOTAL DECIMAL(9,2) NOT NULL, CNT INT NOT NULL)");
        dbo("INSERT INTO " + rows +
            " VALUES (1,'A',1.5,' '),(2,'A',2,' '),(3,'B',10,' '),(4,'B',99,'20261215000000000'),"
            "(5,'C',4,' ')");
    }
    // The procedure or function is dropped by the statement's own text.
    ~cursor_window() { drop_v(); }
    void drop_v() {
        dbo("DROP TABLE IF EXISTS " + rows);
        dbo("DROP TABLE IF EXISTS " + totals);
    }
    int dbo(QString text) {
        return mt.sql_n->sql(mt.sql_n->s_result_n, "SQL", "REAL", "DBO", "ZZZZ", text, "", "", "", "");
    }
    QString rows_of(QString query) {
        dbo(query);
        return QStringList(QVector<QString>(mt.sql_n->s_result_n->v).toList()).join("|");
    }
    QString rows;
    QString totals;
};

// The block each kind sends for the column list CUST,K,QTY,,N,D and the work variables
// TOTAL and CNT; {W} stands for the window's work-table name, {R} for the table read, {Z}
// for CURSOR's condition, {5}, {6} and {7} for operands 5 to 7. Kinds H and L send four
// texts: the leftover drop, the procedure, its call and its drop; kind P the last three.
struct kind_text {
    const char* product;
    std::vector<const char*> texts;
};

const kind_text kind_texts[] = {
    {"M2019",
     {" BEGIN  DECLARE @O_END_SW INT=0;DECLARE @F_CUST VARCHAR(6);DECLARE @F_QTY DECIMAL(9,2);DECLARE @F_N INT;"
      "DECLARE @W_CUST VARCHAR(6)=' ';DECLARE @W_QTY DECIMAL(9,2)=0;DECLARE @W_N INT=0;DECLARE @W_TOTAL DECIMAL(9,2)=0;"
      "DECLARE @W_CNT INT=0;DECLARE O_CURSOR CURSOR FOR SELECT CUST,QTY,N FROM {R} X1 {Z} ORDER BY CUST,N DESC; BEGIN  "
      "OPEN O_CURSOR; WHILE 0 = 0 BEGIN FETCH O_CURSOR INTO @F_CUST,@F_QTY,@F_N;IF @@FETCH_STATUS<>0 SET @O_END_SW=1;\n"
      " IF  @W_CUST<>@F_CUST OR @O_END_SW<>0   BEGIN\n"
      "{7}\n"
      " IF  @O_END_SW=0   BEGIN SET @W_CUST=@F_CUST;\n"
      "{5}\n"
      " END;  \n"
      " END;  \n"
      " IF  @O_END_SW=0   BEGIN\n"
      "{6}\n"
      " END;  IF @O_END_SW<>0 BREAK;END; CLOSE O_CURSOR; DEALLOCATE O_CURSOR; END;END "}},
    // A row record in place of fetch variables.
    {"O19",
     {" BEGIN  DECLARE O_END_SW INT DEFAULT 0;W_CUST VARCHAR2(6) DEFAULT ' ';W_QTY DECIMAL(9,2) DEFAULT 0;"
      "W_N INT DEFAULT 0;W_TOTAL DECIMAL(9,2) DEFAULT 0;W_CNT INT DEFAULT 0; CURSOR O_CURSOR IS SELECT CUST,QTY,N "
      "FROM {R} X1 {Z} ORDER BY CUST,N DESC;F O_CURSOR%ROWTYPE; BEGIN  OPEN O_CURSOR; LOOP FETCH O_CURSOR INTO F;"
      "IF (O_CURSOR%NOTFOUND) THEN O_END_SW:=1;END IF;\n"
      " IF  W_CUST<>F.CUST OR O_END_SW<>0  THEN  BEGIN\n"
      "{7}\n"
      " IF  O_END_SW=0  THEN  BEGIN W_CUST:=F.CUST;\n"
      "{5}\n"
      " END;  END IF;\n"
      " END;  END IF;\n"
      " IF  O_END_SW=0  THEN  BEGIN\n"
      "{6}\n"
      " END;  END IF;EXIT WHEN (O_END_SW<>0);END LOOP; CLOSE O_CURSOR; END;END;"}},
    {"I11",
     {" BEGIN  DECLARE O_END_SW INT DEFAULT 0;DECLARE F_CUST VARCHAR(6);DECLARE F_QTY DECIMAL(9,2);DECLARE F_N INT;"
      "DECLARE W_CUST VARCHAR(6) DEFAULT ' ';DECLARE W_QTY DECIMAL(9,2) DEFAULT 0;DECLARE W_N INT DEFAULT 0;"
      "DECLARE W_TOTAL DECIMAL(9,2) DEFAULT 0;DECLARE W_CNT INT DEFAULT 0;DECLARE O_CURSOR CURSOR FOR SELECT "
      "CUST,QTY,N FROM {R} X1 {Z} ORDER BY CUST,N DESC;DECLARE EXIT HANDLER FOR NOT FOUND SET O_END_SW=1; BEGIN  OPEN "
      "O_CURSOR;O_LOOP: LOOP FETCH O_CURSOR INTO F_CUST,F_QTY,F_N;\n"
      " IF  W_CUST<>F_CUST OR O_END_SW<>0  THEN  BEGIN\n"
      "{7}\n"
      " IF  O_END_SW=0  THEN  BEGIN SET W_CUST=F_CUST;\n"
      "{5}\n"
      " END;  END IF;\n"
      " END;  END IF;\n"
      " IF  O_END_SW=0  THEN  BEGIN\n"
      "{6}\n"
      " END;  END IF;IF O_END_SW<>0 THEN LEAVE O_LOOP;END IF;END LOOP O_LOOP; CLOSE O_CURSOR; END;END "}},
    {"P15",
     {"CREATE OR REPLACE FUNCTION {W}__() RETURNS INT  AS $SENTENCE__SENTENCE$  DECLARE O_END_SW INT:=0;F_CUST "
      "VARCHAR(6);F_QTY DECIMAL(9,2);F_N INT;W_CUST VARCHAR(6):=' ';W_QTY DECIMAL(9,2):=0;W_N INT:=0;W_TOTAL "
      "DECIMAL(9,2):=0;W_CNT INT:=0;O_CURSOR CURSOR IS SELECT CUST,QTY,N FROM {R} X1 {Z} ORDER BY CUST,N DESC; BEGIN  "
      "OPEN O_CURSOR; LOOP FETCH O_CURSOR INTO F_CUST,F_QTY,F_N;IF NOT FOUND THEN O_END_SW:=1;END IF;\n"
      " IF  W_CUST<>F_CUST OR O_END_SW<>0  THEN  BEGIN\n"
      "{7}\n"
      " IF  O_END_SW=0  THEN  BEGIN W_CUST:=F_CUST;\n"
      "{5}\n"
      " END;  END IF;\n"
      " END;  END IF;\n"
      " IF  O_END_SW=0  THEN  BEGIN\n"
      "{6}\n"
      " END;  END IF;IF O_END_SW<>0 THEN EXIT;END IF;END LOOP; CLOSE O_CURSOR; RETURN 0; END; $SENTENCE__SENTENCE$ "
      "LANGUAGE 'plpgsql';",
      "SELECT {W}__()", "DROP FUNCTION {W}__()"}},
    // Its driver takes one statement a call: the texts of kind H's road, cut from the
    // one text at its statements' ends.
    {"MRDB10",
     {"DROP PROCEDURE IF EXISTS {W}__",
      "CREATE PROCEDURE {W}__() BEGIN  DECLARE O_END_SW INT DEFAULT 0;"
      "DECLARE F_CUST VARCHAR(6);DECLARE F_QTY DECIMAL(9,2);DECLARE F_N INT;DECLARE W_CUST VARCHAR(6) DEFAULT ' ';"
      "DECLARE W_QTY DECIMAL(9,2) DEFAULT 0;DECLARE W_N INT DEFAULT 0;DECLARE W_TOTAL DECIMAL(9,2) DEFAULT 0;"
      "DECLARE W_CNT INT DEFAULT 0;DECLARE O_CURSOR CURSOR FOR SELECT CUST,QTY,N FROM {R} X1 {Z} ORDER BY CUST,N DESC;"
      "DECLARE CONTINUE HANDLER FOR NOT FOUND SET O_END_SW=1; BEGIN  OPEN O_CURSOR;O_LOOP: LOOP FETCH O_CURSOR INTO "
      "F_CUST,F_QTY,F_N;\n"
      " IF  W_CUST<>F_CUST OR O_END_SW<>0  THEN  BEGIN\n"
      "{7}\n"
      " IF  O_END_SW=0  THEN  BEGIN SET W_CUST=F_CUST;\n"
      "{5}\n"
      " END;  END IF;\n"
      " END;  END IF;\n"
      " IF  O_END_SW=0  THEN  BEGIN\n"
      "{6}\n"
      " END;  END IF;IF O_END_SW<>0 THEN LEAVE O_LOOP;END IF;END LOOP; CLOSE O_CURSOR; END;END ",
      "CALL {W}__()", "DROP PROCEDURE IF EXISTS {W}__"}},
    // Fetch targets read ":F_", the conditions stand in parentheses, and no END IF.
    {"D3",
     {"EXECUTE BLOCK AS   DECLARE O_END_SW INT DEFAULT 0;DECLARE F_CUST VARCHAR(6);DECLARE F_QTY DECIMAL(9,2);"
      "DECLARE F_N INT;DECLARE W_CUST VARCHAR(6) DEFAULT ' ';DECLARE W_QTY DECIMAL(9,2) DEFAULT 0;DECLARE W_N INT "
      "DEFAULT 0;DECLARE W_TOTAL DECIMAL(9,2) DEFAULT 0;DECLARE W_CNT INT DEFAULT 0;DECLARE O_CURSOR CURSOR FOR "
      "(SELECT CUST,QTY,N FROM {R} X1 {Z} ORDER BY CUST,N DESC); BEGIN  OPEN O_CURSOR; WHILE (0=0) DO  BEGIN FETCH "
      "O_CURSOR INTO :F_CUST,:F_QTY,:F_N;IF (ROW_COUNT=0) THEN O_END_SW=1;\n"
      " IF ( W_CUST<>F_CUST OR O_END_SW<>0 ) THEN  BEGIN\n"
      "{7}\n"
      " IF ( O_END_SW=0 ) THEN  BEGIN W_CUST=F_CUST;\n"
      "{5}\n"
      " END  \n"
      " END  \n"
      " IF ( O_END_SW=0 ) THEN  BEGIN\n"
      "{6}\n"
      " END  IF (O_END_SW<>0) THEN LEAVE;END CLOSE O_CURSOR; END "}},
    // The common texts: no loop open, end test or loop close.
    {"SYMF12",
     {" BEGIN  DECLARE O_END_SW INT DEFAULT 0;DECLARE F_CUST VARCHAR(6);DECLARE F_QTY DECIMAL(9,2);DECLARE F_N INT;"
      "DECLARE W_CUST VARCHAR(6) DEFAULT ' ';DECLARE W_QTY DECIMAL(9,2) DEFAULT 0;DECLARE W_N INT DEFAULT 0;"
      "DECLARE W_TOTAL DECIMAL(9,2) DEFAULT 0;DECLARE W_CNT INT DEFAULT 0;DECLARE O_CURSOR CURSOR FOR SELECT "
      "CUST,QTY,N FROM {R} X1 {Z} ORDER BY CUST,N DESC; BEGIN FETCH O_CURSOR INTO F_CUST,F_QTY,F_N;\n"
      " IF  W_CUST<>F_CUST OR O_END_SW<>0  THEN  BEGIN\n"
      "{7}\n"
      " IF  O_END_SW=0  THEN  BEGIN SET W_CUST=F_CUST;\n"
      "{5}\n"
      " END;  END IF;\n"
      " END;  END IF;\n"
      " IF  O_END_SW=0  THEN  BEGIN\n"
      "{6}\n"
      " END;  END IF; END;END "}},
    // The end test leaves the loop itself; the loop's end comes where the others return.
    {"H1",
     {"DROP PROCEDURE {W}__",
      "CREATE PROCEDURE {W}__()  BEGIN  DECLARE O_END_SW INT DEFAULT 0;DECLARE F_CUST VARCHAR(6);DECLARE F_QTY "
      "DECIMAL(9,2);DECLARE F_N INT;DECLARE W_CUST VARCHAR(6) DEFAULT ' ';DECLARE W_QTY DECIMAL(9,2) DEFAULT 0;DECLARE "
      "W_N INT DEFAULT 0;DECLARE W_TOTAL DECIMAL(9,2) DEFAULT 0;DECLARE W_CNT INT DEFAULT 0;DECLARE O_CURSOR CURSOR "
      "FOR SELECT CUST,QTY,N FROM {R} X1 {Z} ORDER BY CUST,N DESC; BEGIN  OPEN O_CURSOR;O_LOOP: WHILE 0 = 0 DO FETCH "
      "O_CURSOR INTO F_CUST,F_QTY,F_N;IF SQLCODE = 100 THEN LEAVE O_LOOP; END IF;\n"
      " IF  W_CUST<>F_CUST OR O_END_SW<>0  THEN  BEGIN\n"
      "{7}\n"
      " IF  O_END_SW=0  THEN  BEGIN SET W_CUST=F_CUST;\n"
      "{5}\n"
      " END;  END IF;\n"
      " END;  END IF;\n"
      " IF  O_END_SW=0  THEN  BEGIN\n"
      "{6}\n"
      " END;  END IF; END O_LOOP;CLOSE O_CURSOR; END;END ",
      "CALL {W}__()", "DROP PROCEDURE {W}__"}},
};

const char* const column_list = "CUST,K,QTY,,N,D";
const char* const work_variables = "TOTAL,DECIMAL,9,2,CNT,INT";

const kind_text& kind_text_of(const QString& product) {
    for (const kind_text& k : kind_texts)
        if (product == k.product)
            return k;
    throw std::logic_error("no golden text for " + product.toStdString());
}

// The golden texts with their stand-ins filled in.
struct golden_values {
    QString work, rows, word, o5, o6, o7;
    QStringList of(const kind_text& k) const {
        QStringList out;
        for (const char* text : k.texts)
            out << QString(text)
                       .replace("{W}", work)
                       .replace("{R}", rows)
                       .replace("{Z}", word.endsWith("2") ? "" : " WHERE Z_CANCEL=' '")
                       .replace("{5}", o5)
                       .replace("{6}", o6)
                       .replace("{7}", o7);
        return out;
    }
};

// A recorded window whose catalogue read gives the columns of the server test's table.
struct recorded_cursor : kk_section_window {
    explicit recorded_cursor(QString product) : kk_section_window(1, product), driver(z) {
        QVector<QVector<QVariant>> columns;
        const auto column = [&](const char* name, const char* type, const char* l1, const char* l2, const char* key) {
            QVector<QVariant> row(23, QVariant(QString()));
            row[0] = name;
            row[1] = type;
            row[2] = l1;
            row[3] = l2;
            row[5] = "0";
            row[6] = key;
            columns.append(row);
        };
        column("N", "INT", "0", "0", "0");
        column("CUST", "VARCHAR", "6", "0", "");
        column("QTY", "DECIMAL", "9", "2", "");
        column("Z_CANCEL", "CHAR", "17", "0", "");
        QStringList fields;
        for (int i = 0; i < 23; ++i)
            fields << "F" + QString::number(i);
        driver.exec_answers = {kk_recording_driver::rows(fields, columns),
                               kk_recording_driver::rows({"IX", "NO", "NAME"}, {{"0", "1", "N"}})};
    }
    // What the statement sent, without the catalogue and reserved-word reads before it.
    QStringList sent() const {
        QStringList out;
        for (QString line : driver.lines("exec "))
            if (!out.isEmpty() || !line.startsWith("exec SELECT "))
                out << line.mid(5);
        return out;
    }
    kk_recording_driver driver;
};

}  // namespace

TEST(cursor_texts, each_kind_sends_the_block_of_its_dialect) {
    for (const kind_text& k : kind_texts) {
        for (const char* word : {"DBO_CURSOR", "DBO_CURSOR2"}) {
            SCOPED_TRACE(std::string(k.product) + " " + word);
            recorded_cursor w(k.product);
            const QString text =
                QString(word) + "{TST_CROWS}{" + column_list + "}{}{" + work_variables + "}{S5;}{S6;}{S7;}";
            ASSERT_EQ(w.run(text), 0) << s(w.z->error_text);
            const golden_values g{w.mt.work_table_s(), "TST_CROWS", word, "S5;", "S6;", "S7;"};
            EXPECT_EQ(s(w.sent().join("\n----\n")), s(g.of(k).join("\n----\n")));
        }
    }
}

// The query and the blocks from the column list, condition and work variables, on kind
// P: the text between the end switch's declaration and the loop close.
TEST(cursor_texts, query_and_blocks_follow_the_column_list) {
    struct shape_case {
        const char* text;
        const char* middle;
    };
    const shape_case cases[] = {
        // Sort columns alone order the query; empty operands 5 to 7 leave empty lines.
        {"DBO_CURSOR2{TST_CROWS}{CUST,,QTY,A}{}{}{}{}{}",
         "F_CUST VARCHAR(6);F_QTY DECIMAL(9,2);O_CURSOR CURSOR IS SELECT CUST,QTY FROM TST_CROWS X1  ORDER BY QTY; "
         "BEGIN  OPEN O_CURSOR; LOOP FETCH O_CURSOR INTO F_CUST,F_QTY;IF NOT FOUND THEN O_END_SW:=1;END IF;\n"
         " IF  O_END_SW=0  THEN  BEGIN\n\n\n\n END;  END IF;"},
        // No key and no sort column: no ORDER BY, and operands 5, 6 and 7 run for each row.
        {"DBO_CURSOR{TST_CROWS}{CUST,,QTY}{QTY>0}{}{S5;}{S6;}{S7;}",
         "F_CUST VARCHAR(6);F_QTY DECIMAL(9,2);O_CURSOR CURSOR IS SELECT CUST,QTY FROM TST_CROWS X1  WHERE "
         "Z_CANCEL=' ' AND (\nQTY>0); BEGIN  OPEN O_CURSOR; LOOP FETCH O_CURSOR INTO F_CUST,F_QTY;IF NOT FOUND THEN "
         "O_END_SW:=1;END IF;\n"
         " IF  O_END_SW=0  THEN  BEGIN\nS5;\nS6;\nS7;\n END;  END IF;"},
        // CURSOR2's condition opens the WHERE; work variables for every column and entry.
        {"DBO_CURSOR2{TST_CROWS}{CUST,,QTY,D}{QTY>0}{CNT,INT}{}{S6;}{}",
         "F_CUST VARCHAR(6);F_QTY DECIMAL(9,2);W_CUST VARCHAR(6):=' ';W_QTY DECIMAL(9,2):=0;W_CNT INT:=0;O_CURSOR "
         "CURSOR IS SELECT CUST,QTY FROM TST_CROWS X1  WHERE (\nQTY>0) ORDER BY QTY DESC; BEGIN  OPEN O_CURSOR; LOOP "
         "FETCH O_CURSOR INTO F_CUST,F_QTY;IF NOT FOUND THEN O_END_SW:=1;END IF;\n"
         " IF  O_END_SW=0  THEN  BEGIN\n\nS6;\n\n END;  END IF;"},
        // A key column declares its work variable also without operand 4.
        {"DBO_CURSOR2{TST_CROWS}{CUST,K}{}{}{S5;}{S6;}{S7;}",
         "F_CUST VARCHAR(6);W_CUST VARCHAR(6):=' ';O_CURSOR CURSOR IS SELECT CUST FROM TST_CROWS X1  ORDER BY CUST; "
         "BEGIN  OPEN O_CURSOR; LOOP FETCH O_CURSOR INTO F_CUST;IF NOT FOUND THEN O_END_SW:=1;END IF;\n"
         " IF  W_CUST<>F_CUST OR O_END_SW<>0  THEN  BEGIN\nS7;\n IF  O_END_SW=0  THEN  BEGIN W_CUST:=F_CUST;\nS5;\n"
         " END;  END IF;\n END;  END IF;\n IF  O_END_SW=0  THEN  BEGIN\nS6;\n END;  END IF;"},
    };
    for (const shape_case& c : cases) {
        SCOPED_TRACE(c.text);
        recorded_cursor w("P15");
        ASSERT_EQ(w.run(c.text), 0) << s(w.z->error_text);
        const QString sent = w.sent().value(0);
        const QString head = "DECLARE O_END_SW INT:=0;";
        const int from = sent.indexOf(head) + head.size();
        const int to = sent.indexOf("IF O_END_SW<>0 THEN EXIT;");
        ASSERT_TRUE(from >= head.size() && to > from) << s(sent);
        EXPECT_EQ(s(sent.mid(from, to - from)), c.middle);
    }
}

// Kind H makes, calls and drops a procedure in texts of their own: a missing leftover
// is no failure, a failed call is reported after the drop, any other failure of the
// leftover drop ends the statement as a database statement.
TEST(cursor_texts, kind_h_drops_its_procedure_whatever_the_call_gives) {
    struct h_case {
        int refused;  // the text refused: 0 the leftover drop, 2 the call, -1 none
        const char* code;
        int result;
        int sent;
        const char* db_error;
    };
    const h_case cases[] = {
        {0, "-204", 0, 4, ""},
        {2, "-440", 1, 4, "H-440"},
        {0, "-551", 1, 1, "H-551"},
    };
    for (const h_case& c : cases) {
        SCOPED_TRACE(c.code);
        recorded_cursor w("H1");
        // The catalogue reads, then one reserved-word read for the fetch variable and
        // one for the work variable.
        while (w.driver.exec_answers.size() < 4)
            w.driver.exec_answers.append(kk_recording_driver::answer());
        for (int i = 0; i < c.refused; ++i)
            w.driver.exec_answers.append(kk_recording_driver::answer());
        w.driver.exec_answers.append(kk_recording_driver::refusal(c.code, QString("refused ") + c.code));
        EXPECT_EQ(w.run("DBO_CURSOR2{TST_CROWS}{CUST,K}{}{}{}{}{}"), c.result) << s(w.z->error_text);
        const QStringList sent = w.sent();
        ASSERT_EQ(sent.size(), c.sent) << s(sent.join("\n"));
        EXPECT_EQ(s(sent.last()), s("DROP PROCEDURE " + w.mt.work_table_s() + "__"));
        EXPECT_EQ(s(w.z->db_error_code), c.db_error);
        if (c.result != 0) {
            EXPECT_TRUE(w.z->error_text.contains(QString("refused ") + c.code)) << s(w.z->error_text);
        }
        EXPECT_EQ(w.trace().contains("*?(db_error)?*="), c.sent == 1) << s(w.trace());
    }
}

namespace {

class cursor_servers : public ::testing::TestWithParam<kk_test_db::product> {};

}  // namespace

TEST_P(cursor_servers, group_totals_written_by_the_server) {
    KK_REQUIRE_TEST_DB(GetParam());
    cursor_window w(GetParam());
    const bool pg = GetParam() == kk_test_db::postgresql;
    const QString set = pg ? "" : "SET ";
    const QString as = pg ? ":=" : "=";
    // The first row ends a group of no rows, which the program's SQL passes over.
    const QString start = set + "W_TOTAL" + as + "0;" + set + "W_CNT" + as + "0;";
    const QString row = set + "W_TOTAL" + as + "W_TOTAL+F_QTY;" + set + "W_CNT" + as + "W_CNT+1;";
    const QString end = "IF W_CNT>0 THEN INSERT INTO " + w.totals + " VALUES (W_CUST,W_TOTAL,W_CNT);END IF;";
    for (const char* word : {"DBO_CURSOR", "DBO_CURSOR2"}) {
        SCOPED_TRACE(word);
        ASSERT_EQ(w.dbo("DELETE FROM " + w.totals), 0) << s(w.z->error_text);
        const QString text = QString(word) + "{" + w.rows + "}{" + column_list + "}{}{" + work_variables + "}{" +
                             start + "}{" + row + "}{" + end + "}";
        const golden_values g{w.mt.work_table_s(), w.rows, word, start, row, end};
        // The last text sent: the one text, or the drop after the call.
        const QString golden = g.of(kind_text_of(kk_test_db::product_text_s(GetParam()))).last();
        ASSERT_EQ(w.run(text), 0) << s(w.z->error_text) << "\n" << s(w.z->sql_text);
        EXPECT_EQ(s(w.z->sql_text), s(golden));
        const QString b = QString(word) == "DBO_CURSOR" ? "B|10.00|1" : "B|109.00|2";
        EXPECT_EQ(s(w.rows_of("SELECT CUST,TOTAL,CNT FROM " + w.totals + " ORDER BY CUST")),
                  s("A|3.50|2|" + b + "|C|4.00|1"))
            << s(w.z->sql_text);
    }
}

TEST_P(cursor_servers, the_column_list_is_refused_by_name_and_kind) {
    KK_REQUIRE_TEST_DB(GetParam());
    cursor_window w(GetParam());
    struct refusal_case {
        const char* columns;
        const char* message;
    };
    const refusal_case cases[] = {
        {"", "not found (column name)()"},
        {"CUST,k", "bad in(K,A,D,) (k)"},
        {"CUST,K,NOPE,", "not found (column name)(NOPE)"},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.columns);
        EXPECT_EQ(w.run("DBO_CURSOR{" + w.rows + "}{" + c.columns + "}{}{}{}{}{}"), 1);
        EXPECT_EQ(s(w.z->error_text), c.message);
    }
    // Fewer than seven operands is no statement.
    EXPECT_EQ(w.run("DBO_CURSOR{" + w.rows + "}{CUST,K}{}"), 1);
}

// A body that the server refuses at run time fails the statement with the server's
// error, and the procedure or function is dropped all the same.
TEST_P(cursor_servers, a_body_that_fails_in_the_server_fails_the_statement) {
    KK_REQUIRE_TEST_DB(GetParam());
    cursor_window w(GetParam());
    const bool pg = GetParam() == kk_test_db::postgresql;
    struct failure_case {
        const char* label;
        QString row;  // operand 6
        const char* status;
        const char* code[2];  // PostgreSQL, MariaDB
        const char* text[2];
    };
    const failure_case cases[] = {
        {"missing table", "INSERT INTO " + w.rows + "_NONE VALUES (1);", "NOT_EXIST", {"P42P01", "L1146"},
         {"does not exist", "doesn't exist"}},
        {"duplicate key", "INSERT INTO " + w.rows + " VALUES (1,'X',0,' ');", "DUPLICATE_KEY", {"P23505", "L1062"},
         {"duplicate key value", "Duplicate entry"}},
    };
    const QString procedures = pg ? "SELECT COUNT(*) FROM pg_proc WHERE UPPER(proname)=UPPER('"
                                  : "SELECT COUNT(*) FROM information_schema.ROUTINES"
                                    " WHERE UPPER(ROUTINE_NAME)=UPPER('";
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(w.run("DBO_CURSOR2{" + w.rows + "}{CUST,,QTY,}{}{}{}{" + c.row + "}{}"), 1) << s(w.z->sql_text);
        EXPECT_EQ(s(w.z->db_error_code), c.code[pg ? 0 : 1]);
        EXPECT_EQ(s(w.z->status_word), c.status);
        EXPECT_TRUE(w.z->error_text.contains(c.text[pg ? 0 : 1])) << s(w.z->error_text);
        EXPECT_EQ(s(w.rows_of(procedures + w.mt.work_table_s() + "__')")), "0");
    }
}

// A piece that _O_SQL( writes from a text holding a marker: the database the marker
// names keeps its case, so that the block reaches the table on MariaDB too, where a
// database name is not the same in capitals.
TEST_P(cursor_servers, a_piece_written_by_o_sql_reaches_the_database_its_marker_names) {
    KK_REQUIRE_TEST_DB(GetParam());
    cursor_window w(GetParam());
    const QString prefix = w.mt.sql_n->m_real_dbo_zzzzzz_s().chopped(6);
    ASSERT_EQ(s(w.value("_MX")), s(prefix));
    ASSERT_EQ(w.dbo("INSERT INTO " + w.totals + " VALUES ('A',0,0),('B',0,0),('C',0,0)"), 0) << s(w.z->error_text);
    w.set("W", "");
    ASSERT_EQ(w.run("SET{W=_O_SQL(UPDATE ?_MX?" + w.totals.mid(prefix.size()) +
                    " SET C.CNT=C.CNT-F.N WHERE C.CUST=F.CUST)}"),
              0)
        << s(w.z->error_text);
    EXPECT_EQ(s(w.value("W")), s("UPDATE " + w.totals + " SET CNT=CNT-F_N WHERE CUST=F_CUST"));
    ASSERT_EQ(w.run("DBO_CURSOR2{" + w.rows + "}{CUST,K,N,}{}{}{}{?W?;}{}"), 0)
        << s(w.z->error_text) << "\n" << s(w.z->sql_text);
    EXPECT_EQ(s(w.rows_of("SELECT CUST,CNT FROM " + w.totals + " ORDER BY CUST")), "A|-3|B|-7|C|-5");
}

INSTANTIATE_TEST_SUITE_P(servers, cursor_servers, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return std::string(info.param == kk_test_db::postgresql ? "postgresql" : "mariadb");
                         });
