// Menus, jobs and program text: the menu file and program files, the menu-row query and
// the program-line query of a job (on the recording stand-in per kind), and a job's
// lines loaded from the real servers, copy chains included.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "kk_read_l.h"
#include "kk_system_window.h"

namespace {

using answer = kk_recording_driver::answer;

// The order is shared with the values in menu_row and the columns in menu_query; a field moved in
// one place has to move in all three.
const QStringList menu_fields = {"SYSTEM_COPY1", "SYSTEM_COPY2",      "SYSTEM_COPY3",    "SYSTEM_COPY4",
                                 "SYSTEM_COPY5", "SYSTEM_PERMISSION", "SYSTEM_PART",     "SYSTEM_SECURITY",
                                 "SYSTEM_PROGRAM_KIND", "SYSTEM_MENU"};

// One menu row as the stand-in answers it.
answer menu_row(QStringList copies, QString permission = "SALE", QString part = "01", QString security = "A",
                QString kind = "INPUT", QString name = "Sales entry") {
    QVector<QVariant> row;
    for (int i = 0; i < 5; ++i)
        row << (i < copies.size() ? copies.at(i) : QString(" "));
    row << permission << part << security << kind << name;
    return kk_recording_driver::rows(menu_fields, {row});
}

// An answer with the columns but no row, which is how a menu path that does not exist looks, as
// opposed to a refused query.
answer no_rows() { return kk_recording_driver::rows(menu_fields, {}); }

// The default environments are those of a run outside TEST, which sees just the rows with a blank
// SYSTEM_TEST.
QString menu_query(QString prefix, QString permission_column, QString conditions, QString environments = "' '") {
    return "SELECT SYSTEM_COPY1,SYSTEM_COPY2,SYSTEM_COPY3,SYSTEM_COPY4,SYSTEM_COPY5," + permission_column +
           ",SYSTEM_PART,SYSTEM_SECURITY,SYSTEM_PROGRAM_KIND,SYSTEM_MENU FROM " + prefix +
           "_K_MENU_TABLE WHERE SYSTEM_LANG='JA' AND " + conditions + " AND SYSTEM_TEST IN(" + environments +
           ") AND Z_CANCEL=' '";
}

// One source's share of the line query. The marker is the source's place in program_files and
// comes back as the first column, so ORDER BY 1,2 sorts by source and then by SYSTEM_SEQ. Lines
// starting with * are left out by the server.
QString part_of(QString prefix, int marker, QString job) {
    return "SELECT " + QString::number(marker) + ",SYSTEM_SEQ,SYSTEM_PROGRAM FROM " + prefix +
           "_K_PROGRAM_TABLE WHERE SYSTEM_JOB='" + job + "' AND Z_CANCEL=' ' AND SYSTEM_PROGRAM NOT LIKE '*%'";
}

// The path SALE010203 cut into 4, 2, 2 and 2 characters.
const char* const sales_conditions =
    "SYSTEM_MENU0='SALE' AND SYSTEM_MENU1='01' AND SYSTEM_MENU2='02' AND SYSTEM_MENU3='03'";

}  // namespace

TEST(job_program, the_menu_row_and_program_line_queries_per_kind) {
    struct kind_case {
        char kind;
        const char* prefix;
        const char* permission_column;
    };
    // The prefix differs per kind in its separator, its letter case and whether it has
    // underscores. Kind D also wraps the permission column in a CAST, so its query differs in the
    // column list as well.
    const kind_case cases[] = {
        {'M', "K_TST_R_M_ZZZZ.DBO.ZZZZZZ", "SYSTEM_PERMISSION"},
        {'O', "K_TST_R_D_ZZZZ.ZZZZZZ", "SYSTEM_PERMISSION"},
        {'I', "K_TST_R_M_ZZZZ.ZZZZZZ", "SYSTEM_PERMISSION"},
        {'P', "K_TST_R_M_ZZZZ.ZZZZZZ", "SYSTEM_PERMISSION"},
        {'L', "k_tst_r_m_zzzz.ZZZZZZ", "SYSTEM_PERMISSION"},
        {'D', "RDZZZZZZ", "CAST(SYSTEM_PERMISSION AS VARCHAR(4))"},
        {'F', "KTSTRMZZZZ.ZZZZZZ", "SYSTEM_PERMISSION"},
        {'H', "KTSTRDZZZZ.ZZZZZZ", "SYSTEM_PERMISSION"},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.kind);
        QString product;
        // Looks up a product text by kind letter, since the window is opened by product. There is
        // no break, so the last entry of that kind wins, and a kind without an entry leaves the
        // text empty.
        for (const kk_kind_product& p : kk_kind_products)
            if (p.kind == c.kind)
                product = p.product;
        kk_recorded_window w(product);
        w.z->job_code = "SALE010203";
        // Answers are handed out in the order of the statements, so they have to be queued before
        // the call.
        w.driver.exec_answers = {menu_row({"", "", "COPY010101"})};
        ASSERT_TRUE(w.mt.job_program_b()) << w.z->error_text.toStdString();
        // One statement only: job_program_b builds the line query into job_query but does not run
        // it. The blank copies add no part to its UNION.
        EXPECT_EQ(w.statements(), QStringList{menu_query(c.prefix, c.permission_column, sales_conditions)});
        // Empty copy entries stay in the list and keep their places, so that each
        // source's number is its place there.
        EXPECT_EQ(w.z->job_query, part_of(c.prefix, 0, "SALE010203") + " UNION " + part_of(c.prefix, 3, "COPY010101") +
                                      " ORDER BY 1,2");
    }
}

TEST(job_program, conditions_follow_the_environment_and_quote_every_value) {
    struct condition_case {
        const char* label;
        const char* product;
        const char* environment;
        const char* path;
        const char* conditions;
        const char* environments;
    };
    // Quoting has to come after the cut into parts: S'LE01'203 is cut into S'LE, 01, '2 and 03,
    // and doubling the quotes first would move the later parts. MariaDB also needs the backslash
    // doubled, because it escapes the next character in a literal.
    const condition_case cases[] = {
        {"test_run_sees_test_rows", "P15", "TEST", "SALE010203", sales_conditions, "' ','TEST','REAL'"},
        {"quote_doubled", "P15", "REAL", "S'LE01'203",
         "SYSTEM_MENU0='S''LE' AND SYSTEM_MENU1='01' AND SYSTEM_MENU2='''2' AND SYSTEM_MENU3='03'", "' '"},
        {"backslash_doubled_on_mariadb", "MRDB10", "REAL", "S\\LE010203",
         "SYSTEM_MENU0='S\\\\LE' AND SYSTEM_MENU1='01' AND SYSTEM_MENU2='02' AND SYSTEM_MENU3='03'", "' '"},
        // Parts are taken by position and not padded; an empty part is a blank literal.
        {"short_path", "P15", "REAL", "SALE0",
         "SYSTEM_MENU0='SALE' AND SYSTEM_MENU1='0' AND SYSTEM_MENU2=' ' AND SYSTEM_MENU3=' '", "' '"},
    };
    for (const condition_case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_recorded_window w(c.product);
        w.z->system_environment = c.environment;
        w.z->job_code = c.path;
        w.driver.exec_answers = {menu_row({})};
        ASSERT_TRUE(w.mt.job_program_b()) << w.z->error_text.toStdString();
        EXPECT_EQ(w.statements().value(0), menu_query(w.prefix(), "SYSTEM_PERMISSION", c.conditions, c.environments));
    }
    // Copy names come from the menu row and not from the path, yet go into the line query as
    // literals too, so a quote in one has to be doubled as well.
    kk_recorded_window w("P15");
    w.z->job_code = "SALE010203";
    w.driver.exec_answers = {menu_row({"O'NE010101"})};
    ASSERT_TRUE(w.mt.job_program_b());
    EXPECT_TRUE(w.z->job_query.contains("SYSTEM_JOB='O''NE010101'")) << w.z->job_query.toStdString();
}

TEST(job_program, the_job_row_sets_the_menu_members) {
    struct row_case {
        const char* kind;
        const char* owner;
    };
    // Only the exact text INPUT gives the owner INP. Lower case, an empty kind or another word
    // falls to OUT.
    const row_case cases[] = {{"INPUT", "INP"}, {"OUTPUT", "OUT"}, {"input", "OUT"}, {"", "OUT"}};
    for (const row_case& c : cases) {
        SCOPED_TRACE(c.kind);
        kk_recorded_window w("P15");
        w.z->job_code = "SALE010203";
        w.driver.exec_answers = {menu_row({}, "SALE", "07", "X", c.kind, "Sales entry")};
        ASSERT_TRUE(w.mt.job_program_b());
        EXPECT_EQ(w.z->menu_permission, "SALE");
        // The permission is kept in two places, in the context and in the program object, and both
        // have to be set from the row.
        EXPECT_EQ(w.program.menu_permission_s, "SALE");
        EXPECT_EQ(w.z->menu_part, "07");
        EXPECT_EQ(w.z->menu_security, "X");
        EXPECT_EQ(w.z->menu_kind, c.kind);
        EXPECT_EQ(w.z->default_owner, c.owner);
        EXPECT_EQ(w.z->menu_name, "Sales entry");
        // The job itself is source 0, followed by its five copies; the blanks of the row arrive as
        // empty entries.
        EXPECT_EQ(QVector<QString>(w.z->program_files->v).toList(),
                  (QStringList{"SALE010203", "", "", "", "", ""}));
    }
}

TEST(job_program, a_copy_chain_keeps_the_first_row_and_takes_the_last_rows_programs) {
    kk_recorded_window w("P15");
    w.z->job_code = "SALE010203";
    // ZZZZZZZZZZ as the second copy says that the first copy is another menu to follow, not a
    // program. CHAIN10101 is therefore looked up like a job path, cut into CHAI, N1, 01 and 01.
    w.driver.exec_answers = {menu_row({"CHAIN10101", "ZZZZZZZZZZ"}, "SALE", "01", "A", "INPUT", "first"),
                             menu_row({"PROG010101", "", "PROG020202"}, "ZZZZ", "99", "X", "OUTPUT", "second")};
    ASSERT_TRUE(w.mt.job_program_b()) << w.z->error_text.toStdString();
    EXPECT_EQ(w.statements().value(1), menu_query(w.prefix(), "SYSTEM_PERMISSION",
                                                  "SYSTEM_MENU0='CHAI' AND SYSTEM_MENU1='N1' AND SYSTEM_MENU2='01' "
                                                  "AND SYSTEM_MENU3='01'"));
    // The job, the menu it was sent on to, then the five copies of the last row. The ZZZZZZZZZZ
    // mark gets no place, so PROG010101 is source 2 here.
    EXPECT_EQ(QVector<QString>(w.z->program_files->v).toList(),
              (QStringList{"SALE010203", "CHAIN10101", "PROG010101", "", "PROG020202", "", ""}));
    EXPECT_EQ(w.z->menu_permission, "SALE");
    EXPECT_EQ(w.z->menu_name, "first");
    EXPECT_EQ(w.z->default_owner, "INP");
}

TEST(job_program, failures_name_the_menu_path) {
    const answer refused = kk_recording_driver::refusal("42P01", "relation does not exist");
    // Six rows that each send on to the next copy menu, CHN1010101 to CHN6010101, and a last row
    // without copies. The first five plus such a last row make the longest chain that still loads.
    QList<answer> six_copies;
    for (int i = 1; i <= 6; ++i)
        six_copies << menu_row({"CHN" + QString::number(i) + "010101", "ZZZZZZZZZZ"});
    six_copies << menu_row({});
    QList<answer> five_copies = six_copies.mid(0, 5);
    five_copies << menu_row({});

    struct failure_case {
        const char* label;
        QList<answer> answers;
        bool passes;
        const char* message;
        int statements;
    };
    // The counts are the menu queries sent. Five copy menus take 1 + 5 = 6. With six, the row of
    // CHN6010101 is still fetched as the seventh before the chain is refused. A refused query
    // passes on the server's message, while a missing row gets a text naming the path, with the
    // job behind the copy menu.
    const failure_case cases[] = {
        {"no_menu_row", {no_rows()}, false, "not found menu (SALE010203)", 1},
        {"menu_query_refused", {refused}, false, "relation does not exist", 1},
        {"copy_menu_missing", {menu_row({"GONE010101", "ZZZZZZZZZZ"}), no_rows()}, false,
         "not found copy menu (GONE010101(SALE010203))", 2},
        {"copy_menu_query_refused", {menu_row({"GONE010101", "ZZZZZZZZZZ"}), refused}, false,
         "relation does not exist", 2},
        {"five_copy_menus_load", five_copies, true, "", 6},
        {"a_sixth_copy_menu_is_over", six_copies, false, "over (5) menu 'ZZZZZZZZZZ'(CHN6010101(SALE010203))", 7},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.label);
        kk_recorded_window w("P15");
        w.z->job_code = "SALE010203";
        w.driver.exec_answers = c.answers;
        EXPECT_EQ(w.mt.job_program_b(), c.passes);
        if (!c.passes) {
            EXPECT_EQ(w.z->error_text, QString(c.message));
        }
        EXPECT_EQ(w.statements().size(), c.statements);
    }
}

TEST(read_program, a_job_fills_the_source_list_from_the_line_query) {
    kk_recorded_window w("P15");
    w.z->job_code = "SALE010203";
    // Leftovers of an earlier program, which read_program_b has to clear; otherwise include names
    // and starts would point into lines that are gone.
    w.z->add_s(w.z->included_names, "@OLD");
    w.z->add_i(w.z->include_starts, 3);
    answer lines = kk_recording_driver::rows({"A", "SYSTEM_SEQ", "SYSTEM_PROGRAM"},
                                             {{0, 10, "PROGRAM{SALE}"}, {0, 20, "EXIT"}, {3, 5, "DATA=X"}});
    // The first answer serves the menu query and the second the line query that was built from it.
    // Source 3 in the lines is COPY010101, the third copy.
    w.driver.exec_answers = {menu_row({"", "", "COPY010101"}), lines};
    ASSERT_TRUE(w.mt.read_program_b()) << w.z->error_text.toStdString();
    EXPECT_EQ(w.statements().value(1), w.z->job_query);
    EXPECT_EQ(QVector<QString>(w.z->program_lines->v).toList(),
              (QStringList{"0", "10", "PROGRAM{SALE}", "0", "20", "EXIT", "3", "5", "DATA=X"}));
    // Counts the entries of the list and not the program lines: three lines of source, sequence
    // and text make 9.
    EXPECT_EQ(w.z->program_line_count, 9);
    EXPECT_EQ(w.z->count_s_i(w.z->included_names), 0);
    EXPECT_EQ(w.z->count_i_i(w.z->include_starts), 0);

    kk_recorded_window empty("P15");
    empty.z->job_code = "SALE010203";
    // No answer is queued for the line query, so the menu row is found but no lines come back, and
    // that is an error of its own.
    empty.driver.exec_answers = {menu_row({})};
    EXPECT_FALSE(empty.mt.read_program_b());
    EXPECT_EQ(empty.z->error_text, "program is null");
    EXPECT_EQ(empty.z->program_line_count, 0);
}

TEST(read_program, menu_mode_reads_the_menu_file_of_the_bin_folder) {
    kk_recorded_window w("P15");
    w.mt.run_mode = QChar('M');
    // Set to the other owner first, so that the OUT checked below must come from the call, which
    // sets it even though the file cannot be read.
    w.z->default_owner = "INP";
    const QString file = w.z->get_bin_path_s() + "K32_MENU.TXT";
    EXPECT_FALSE(w.mt.read_program_b());
    EXPECT_EQ(w.z->error_text, "open read error(" + file + ")");
    EXPECT_EQ(w.mt.status_code, 9);
    EXPECT_EQ(w.z->default_owner, "OUT");

    QDir().mkpath(w.z->get_bin_path_s());
    QFile f(file);
    // Opening and closing creates an empty file, which can be read but holds no line, so the error
    // changes from the open error to the null program.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The failed read left 9 here, so it is cleared before the next try.
    w.mt.status_code = 0;
    EXPECT_FALSE(w.mt.read_program_b());
    EXPECT_EQ(w.z->error_text, "program is null");

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("* menu\n\nPROGRAM{MENU}\n");
    f.close();
    ASSERT_TRUE(w.mt.read_program_b()) << w.z->error_text.toStdString();
    // Comment and blank lines stay and count, unlike the lines of a job, where the query leaves
    // comments out. The source is 0 and the numbers start at 0.
    EXPECT_EQ(QVector<QString>(w.z->program_lines->v).toList(),
              (QStringList{"0", "0", "* menu", "0", "1", "", "0", "2", "PROGRAM{MENU}"}));
    // Exactly one entry, although this is the third read: the tries that failed before did not add
    // theirs.
    EXPECT_EQ(QVector<QString>(w.z->program_files->v).toList(), QStringList{file});
    EXPECT_TRUE(w.statements().isEmpty());
}

TEST(read_program, program_files_append_in_order_and_number_their_lines) {
    kk_system_window w("P15");
    QDir().mkpath(w.home.path("src"));
    struct file_case {
        const char* name;
        const char* text;
    };
    const file_case files[] = {{"a.txt", "one\ntwo\n"}, {"empty.txt", ""}, {"c.txt", "x\ny\nz\n"}};
    // One reader serves the files one after another, so nothing of one file may carry over into
    // the next.
    kk_read_l reader(w.z);
    for (const file_case& c : files) {
        QFile f(w.home.path(QString("src/") + c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        // An empty file is no failure at this level; the check for a null program shows up in
        // read_program_b.
        EXPECT_TRUE(w.mt.program_file_b(f.fileName(), &reader));
    }
    // The source number is the file's place in program_files. The empty file takes 1 without
    // giving a line, so c.txt gets 2. Line numbers start again at 0 in each file.
    EXPECT_EQ(QVector<QString>(w.z->program_lines->v).toList(),
              (QStringList{"0", "0", "one", "0", "1", "two", "2", "0", "x", "2", "1", "y", "2", "2", "z"}));
    EXPECT_EQ(w.z->program_line_count, 15);
    EXPECT_EQ(w.z->count_s_i(w.z->program_files), 3);

    EXPECT_FALSE(w.mt.program_file_b(w.home.path("src/none.txt"), &reader));
    EXPECT_EQ(w.mt.status_code, 9);
    // A file that cannot be opened still takes its place in program_files, but the lines loaded
    // before stay as they are.
    EXPECT_EQ(w.z->count_s_i(w.z->program_files), 4);
    EXPECT_EQ(w.z->program_line_count, 15);

    // A file that breaks off in bytes of no character is no whole program.
    w.mt.status_code = 0;
    const QString broken = w.home.path("src/broken.txt");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes FF and FE never occur in UTF-8. The good line before them is not kept either: the
    // count stays at 15 and no part of the file is taken.
    f.write("one\n\xFF\xFEtwo\nthree\n");
    f.close();
    EXPECT_FALSE(w.mt.program_file_b(broken, &reader));
    EXPECT_EQ(w.mt.status_code, 9);
    EXPECT_EQ(w.z->error_text, "read error(" + broken + ")");
    EXPECT_EQ(w.z->program_line_count, 15);
}

// ---- the real servers ----

namespace {

// Menu rows and program lines of the test's own menu codes, removed again at the end.
struct menu_rows {
    // Removing first clears what a broken-off run left behind, and the destructor clears up even
    // when an ASSERT leaves the test early.
    menu_rows(kk_system_window& window, QStringList codes) : w(window), menu_codes(codes) { remove(); }
    ~menu_rows() { remove(); }

    // The codes are the first four characters of a path: menu rows are matched on SYSTEM_MENU0,
    // program lines on job codes starting with them. At least one code is needed, because an empty
    // IN() is no valid SQL. A code used by a test but not listed here would stay in the tables.
    void remove() {
        QStringList menus, jobs;
        for (const QString& code : menu_codes) {
            menus << "'" + code + "'";
            jobs << "SYSTEM_JOB LIKE '" + code + "%'";
        }
        EXPECT_EQ(w.run("DELETE FROM " + w.prefix() + "_K_MENU_TABLE WHERE SYSTEM_MENU0 IN(" + menus.join(",") + ")"),
                  0)
            << w.z->error_text.toStdString();
        EXPECT_EQ(w.run("DELETE FROM " + w.prefix() + "_K_PROGRAM_TABLE WHERE " + jobs.join(" OR ")), 0);
    }
    // The path must have ten characters to fill the four key columns, and it doubles as the menu
    // name. The values go into the statement as they are, so they must hold no quote. A test of
    // blank makes the row visible to runs outside TEST.
    void menu(QString path, QStringList copies, QString test = " ", QString permission = "SALE") {
        while (copies.size() < 5)
            copies << " ";
        ASSERT_EQ(w.run("INSERT INTO " + w.prefix() +
                        "_K_MENU_TABLE(SYSTEM_LANG,SYSTEM_MENU0,SYSTEM_MENU1,SYSTEM_MENU2,SYSTEM_MENU3,SYSTEM_TEST,"
                        "SYSTEM_MENU,SYSTEM_SECURITY,SYSTEM_PERMISSION,SYSTEM_PART,SYSTEM_PROGRAM_KIND,SYSTEM_COPY1,"
                        "SYSTEM_COPY2,SYSTEM_COPY3,SYSTEM_COPY4,SYSTEM_COPY5) VALUES('JA','" +
                        path.mid(0, 4) + "','" + path.mid(4, 2) + "','" + path.mid(6, 2) + "','" + path.mid(8, 2) +
                        "','" + test + "','" + path + "','A','" + permission + "','01','INPUT','" +
                        copies.join("','") + "')"),
                  0)
            << w.z->error_text.toStdString();
    }
    // A cancel value other than blank keeps the line out of the line query, which asks for
    // Z_CANCEL=' '.
    void line(QString job, int seq, QString text, QString cancel = " ") {
        ASSERT_EQ(w.run("INSERT INTO " + w.prefix() + "_K_PROGRAM_TABLE(SYSTEM_JOB,SYSTEM_SEQ,SYSTEM_PROGRAM,Z_CANCEL) "
                        "VALUES('" + job + "'," + QString::number(seq) + ",'" + text + "','" + cancel + "')"),
                  0)
            << w.z->error_text.toStdString();
    }

    // Held by reference and still used in the destructor, so the window has to be declared before
    // this object.
    kk_system_window& w;
    QStringList menu_codes;
};

class real_job : public ::testing::TestWithParam<kk_test_db::product> {};

std::string product_label(const ::testing::TestParamInfo<kk_test_db::product>& info) {
    return info.param == kk_test_db::postgresql ? "postgresql" : "mariadb";
}

}  // namespace

TEST_P(real_job, a_chain_of_five_copy_menus_and_its_copy_programs_load_in_order) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_system_window w(kk_test_db::product_text_s(GetParam()));
    const QStringList menus = {"QCH1", "QCH2", "QCH3", "QCH4", "QCH5", "QCH6"};
    menu_rows rows(w, menus + QStringList{"QCP1", "QCP2"});
    // QCH1 is the job and sends on to QCH2, and so on to QCH6: five copy menus, the most a chain
    // may have.
    for (int i = 0; i < 5; ++i)
        rows.menu(menus.at(i) + "010101", {menus.at(i + 1) + "010101", "ZZZZZZZZZZ"});
    // The blank in the middle keeps its place, so QCP2010101 comes out as source 8 and not 7.
    rows.menu("QCH6010101", {"QCP1010101", " ", "QCP2010101"});
    // Lines in SYSTEM_SEQ order whatever the order of insertion; comments and
    // cancelled lines stay out.
    for (const QString& job : menus + QStringList{"QCP1", "QCP2"}) {
        // Inserted as 100, 20, 3, which is also the order these numbers would have as text, so a
        // missing or a textual sort shows up in the result.
        rows.line(job + "010101", 100, job + " last");
        rows.line(job + "010101", 20, job + " second");
        rows.line(job + "010101", 3, job + " first");
        rows.line(job + "010101", 50, "* " + job + " comment");
        rows.line(job + "010101", 60, job + " cancelled", "20240101000000000");
    }
    w.z->job_code = "QCH1010101";
    ASSERT_TRUE(w.mt.read_program_b()) << w.z->error_text.toStdString();

    QStringList expected;
    // Each menu on the chain adds its own program lines, not just the last one: places 0 to 5 are
    // QCH1 to QCH6, then come the copies of the last row. The empty entry keeps place 7 without
    // giving lines.
    const QStringList sources = menus + QStringList{"QCP1", "", "QCP2"};
    for (int i = 0; i < sources.size(); ++i) {
        if (sources.at(i).isEmpty())
            continue;
        const QString n = QString::number(i);
        expected << n << "3" << sources.at(i) + " first" << n << "20" << sources.at(i) + " second" << n << "100"
                 << sources.at(i) + " last";
    }
    EXPECT_EQ(QVector<QString>(w.z->program_lines->v).toList(), expected);
    // Eight sources with three lines of three entries each, so 72.
    EXPECT_EQ(w.z->program_line_count, expected.size());
    EXPECT_EQ(w.z->at_s(w.z->program_files, 8), "QCP2010101");
    EXPECT_EQ(w.z->menu_permission, "SALE");
}

TEST_P(real_job, a_sixth_copy_menu_fails_and_test_rows_show_only_in_test_runs) {
    KK_REQUIRE_TEST_DB(GetParam());
    kk_system_window w(kk_test_db::product_text_s(GetParam()));
    const QStringList menus = {"QSX1", "QSX2", "QSX3", "QSX4", "QSX5", "QSX6", "QSX7"};
    menu_rows rows(w, menus + QStringList{"QTE1"});
    // One link more than the chain that loads: QSX2 to QSX7 are six copy menus. QSX7 has a row and
    // a line of its own, so the failure comes from the limit and not from a missing menu.
    for (int i = 0; i < 6; ++i)
        rows.menu(menus.at(i) + "010101", {menus.at(i + 1) + "010101", "ZZZZZZZZZZ"});
    rows.menu("QSX7010101", {});
    rows.line("QSX7010101", 1, "never loaded");
    w.z->job_code = "QSX1010101";
    EXPECT_FALSE(w.mt.read_program_b());
    EXPECT_EQ(w.z->error_text, "over (5) menu 'ZZZZZZZZZZ'(QSX7010101(QSX1010101))");

    // A row marked TEST is reported as not found while the run is outside TEST, just like a path
    // that does not exist. The same window then loads it once system_environment is TEST, so the
    // environment is read anew at each call.
    rows.menu("QTE1010101", {}, "TEST");
    rows.line("QTE1010101", 1, "test only");
    w.z->job_code = "QTE1010101";
    EXPECT_FALSE(w.mt.read_program_b());
    EXPECT_EQ(w.z->error_text, "not found menu (QTE1010101)");
    w.z->system_environment = "TEST";
    ASSERT_TRUE(w.mt.read_program_b()) << w.z->error_text.toStdString();
    EXPECT_EQ(QVector<QString>(w.z->program_lines->v).toList(), (QStringList{"0", "1", "test only"}));
}

INSTANTIATE_TEST_SUITE_P(servers, real_job, ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         product_label);
