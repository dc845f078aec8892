// CURSOR and CURSOR2 on both test servers: the generated block per kind, group totals
// written by the server, cancelled rows, and the refusals of the column list.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "kk_section_window.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

struct cursor_window : kk_section_window {
    explicit cursor_window(kk_test_db::product p) : kk_section_window(1, kk_test_db::product_text_s(p)) {
        const QString prefix = mt.sql_n->m_real_dbo_zzzzzz_s().chopped(6);
        // The tests of this file run side by side in processes of their own: each keeps
        // its tables apart.
        const QString own = QString::number(QCoreApplication::applicationPid());
        rows = prefix + "TST_I16_CROWS" + own;
        totals = prefix + "TST_I16_CTOTALS" + own;
        drop_v();
        dbo("CREATE TABLE " + rows + " (N INT NOT NULL PRIMARY KEY, CUST VARCHAR(6) NOT NULL, QTY DECIMAL(9,2) NOT NULL,"
            " Z_CANCEL CHAR(17) NOT NULL)");
        dbo("CREATE TABLE " + totals + " (CUST VARCHAR(6) NOT NULL, TOTAL DECIMAL(9,2) NOT NULL, CNT INT NOT NULL)");
        dbo("INSERT INTO " + rows + " VALUES (1,'A',1.5,' '),(2,'A',2,' '),(3,'B',10,' '),(4,'B',99,'20261215000000000'),"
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

const char* const postgresql_text =
    "CREATE OR REPLACE FUNCTION @W__() RETURNS INT  AS $SENTENCE__SENTENCE$  DECLARE O_END_SW INT:=0;F_CUST VARCHAR(6);F_QTY DECIMAL(9,2);F_N INT;W_CUST VARCHAR(6):=' ';W_QTY DECIMAL(9,2):=0;W_N INT:=0;W_TOTAL DECIMAL(9,2):=0;W_CNT INT:=0;O_CURSOR CURSOR IS SELECT CUST,QTY,N FROM @R X1 @Z ORDER BY CUST,N DESC; BEGIN  OPEN O_CURSOR; LOOP FETCH O_CURSOR INTO F_CUST,F_QTY,F_N;IF NOT FOUND THEN O_END_SW:=1;END IF;\n"
    " IF  W_CUST<>F_CUST OR O_END_SW<>0  THEN  BEGIN\n"
    "IF W_CNT>0 THEN INSERT INTO @T VALUES (W_CUST,W_TOTAL,W_CNT);END IF;\n"
    " IF  O_END_SW=0  THEN  BEGIN W_CUST:=F_CUST;\n"
    "W_TOTAL:=0;W_CNT:=0;\n"
    " END;  END IF;\n"
    " END;  END IF;\n"
    " IF  O_END_SW=0  THEN  BEGIN\n"
    "W_TOTAL:=W_TOTAL+F_QTY;W_CNT:=W_CNT+1;\n"
    " END;  END IF;IF O_END_SW<>0 THEN EXIT;END IF;END LOOP; CLOSE O_CURSOR; RETURN 0; END; $SENTENCE__SENTENCE$ LANGUAGE 'plpgsql'; SELECT @W__(); DROP FUNCTION @W__();";

const char* const mariadb_text =
    "DROP PROCEDURE IF EXISTS @W__;CREATE PROCEDURE @W__() BEGIN  DECLARE O_END_SW INT DEFAULT 0;"
    "DECLARE F_CUST VARCHAR(6);DECLARE F_QTY DECIMAL(9,2);DECLARE F_N INT;DECLARE W_CUST VARCHAR(6) DEFAULT ' ';"
    "DECLARE W_QTY DECIMAL(9,2) DEFAULT 0;DECLARE W_N INT DEFAULT 0;DECLARE W_TOTAL DECIMAL(9,2) DEFAULT 0;"
    "DECLARE W_CNT INT DEFAULT 0;DECLARE O_CURSOR CURSOR FOR SELECT CUST,QTY,N FROM @R X1 @Z ORDER BY CUST,N DESC;"
    "DECLARE CONTINUE HANDLER FOR NOT FOUND SET O_END_SW=1; BEGIN  OPEN O_CURSOR;O_LOOP: LOOP FETCH O_CURSOR INTO "
    "F_CUST,F_QTY,F_N;\n"
    " IF  W_CUST<>F_CUST OR O_END_SW<>0  THEN  BEGIN\n"
    "IF W_CNT>0 THEN INSERT INTO @T VALUES (W_CUST,W_TOTAL,W_CNT);END IF;\n"
    " IF  O_END_SW=0  THEN  BEGIN SET W_CUST=F_CUST;\n"
    "SET W_TOTAL=0;SET W_CNT=0;\n"
    " END;  END IF;\n"
    " END;  END IF;\n"
    " IF  O_END_SW=0  THEN  BEGIN\n"
    "SET W_TOTAL=W_TOTAL+F_QTY;SET W_CNT=W_CNT+1;\n"
    " END;  END IF;IF O_END_SW<>0 THEN LEAVE O_LOOP;END IF;END LOOP; CLOSE O_CURSOR; END;END ;CALL @W__(); "
    "DROP PROCEDURE IF EXISTS @W__;";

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
        const QString text = QString(word) + "{" + w.rows + "}{CUST,K,QTY,,N,D}{}{TOTAL,DECIMAL,9,2,CNT,INT}{" +
                             start + "}{" + row + "}{" + end + "}";
        const QString work = w.mt.work_table_s();
        const auto golden = [&](const char* text) {
            return s(QString(text).replace("@W", work).replace("@R", w.rows).replace("@T", w.totals)
                         .replace("@Z", QString(word).endsWith("2") ? "" : " WHERE Z_CANCEL=' '"));
        };
        if (!pg) {
            // The MariaDB ODBC driver splits a text of several statements at every
            // semicolon, also inside the procedure's body, so the server never gets
            // the procedure whole: the text is pinned, and the statement fails.
            EXPECT_EQ(w.run(text), 1);
            EXPECT_EQ(s(w.z->sql_text), golden(mariadb_text));
            continue;
        }
        ASSERT_EQ(w.run(text), 0) << s(w.z->error_text) << "\n" << s(w.z->sql_text);
        EXPECT_EQ(s(w.z->sql_text), golden(postgresql_text));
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

INSTANTIATE_TEST_SUITE_P(servers, cursor_servers, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return std::string(info.param == kk_test_db::postgresql ? "postgresql" : "mariadb");
                         });
