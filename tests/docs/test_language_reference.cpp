// The language reference for authors, docs/language.md, against the compiler and the
// interpreter: every example in it compiles and reads through, and every word the code
// takes is named in it.
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include "kk_kept_window.h"
#include "kk_language_reference.h"
#include "kk_recording_driver.h"
#include "kk_section_l.h"
#include "kk_test_db.h"

namespace {

using namespace kk_reference;

// The statements of a section text as the interpreter's reader splits them: a word,
// then its operands, each in braces up to the first "}" (a quoted text may hold any
// delimiter); labels ("NAME:") and the ends of groups (";") stand apart.
struct statement {
    QString word;
    int operands = 0;
};
struct section_reading {
    QVector<statement> statements;
    QString fault;
    QString never_run;  // the text with every group behind an IF that does not hold
};

section_reading read_section(const QString& text) {
    const QString never = "IF{'1'='2'}";
    section_reading r;
    r.never_run = never;
    QString word;
    int i = 0;
    const auto take = [&](QString stops) {
        // Up to the first stop outside a quoted text; the stop, or a null character at
        // the end.
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            r.never_run += c;
            if (c == QChar('\'')) {
                const int closed = text.indexOf(QChar('\''), i + 1);
                if (closed < 0)
                    break;
                r.never_run += text.mid(i + 1, closed - i);
                i = closed;
            } else if (stops.contains(c)) {
                return text.at(i++);
            } else {
                word += c;
            }
        }
        i = text.size();
        return QChar(0);
    };
    for (;;) {
        word.clear();
        const QChar stop = take("{:;*");
        if (stop == QChar(0))
            return r;
        if (stop == QChar(';'))
            r.never_run += never;
        if (stop != QChar('{'))
            continue;
        statement s{word.trimmed().toUpper(), 0};
        for (;;) {
            ++s.operands;
            if (take("}") == QChar(0)) {
                r.fault = "operand " + QString::number(s.operands) + " of " + s.word + " does not close";
                return r;
            }
            int next = i;
            while (next < text.size() && text.at(next).unicode() <= 32)
                ++next;
            if (next >= text.size() || text.at(next) != QChar('{'))
                break;
            r.never_run += text.mid(i, next + 1 - i);
            i = next + 1;
        }
        r.statements << s;
    }
}

// The fault of the first statement written in no form the interpreter takes; the words
// unknown to it that the example shows it refuse are no fault.
QString form_fault_s(const QVector<statement>& statements, const QStringList& refused_words = {}) {
    static const QVector<kk_section_l::statement_form_l> forms = kk_section_l::statement_forms();
    for (const statement& s : statements) {
        const QString bare = kk_section_l::bare_word_s(s.word);
        if (refused_words.contains(s.word))
            continue;
        QStringList counts;
        for (const auto& form : forms)
            if (form.word == bare)
                counts << QString::number(form.operands);
        if (!counts.contains(QString::number(s.operands)))
            return s.word + " with " + QString::number(s.operands) + " operands" +
                   (counts.isEmpty() ? QString(": no such statement") : ", not " + counts.join(" or "));
    }
    return QString();
}

// A window in file mode, kept across the examples and put back as new before each. On
// the test server it reads the tables of the test system; without it, a statement a
// compilation sends is recorded and answered with no rows.
struct reference_window : kk_kept_window {
    explicit reference_window(bool server = false) {
        z->menu_permission = "ZZZZ";
        if (server) {
            kk_test_db::settings_v(z);
            z->language_system = "EN";
            mt.set_db_soft_v(kk_test_db::product_text_s(kk_test_db::postgresql));
        } else {
            driver.reset(new kk_recording_driver(z));
        }
        keep_as_new_v();
    }

    // The fault of the compilation of the lines, or an empty text.
    QString compile_fault_s(const QStringList& lines) {
        load_lines(lines);
        if (fetch())
            return QString();
        return "does not compile: " + z->error_text + " at " + z->error_location;
    }
    // The fault of the section text: a statement in no form of its word, or one the
    // interpreter refuses when it reads the text through with every statement skipped.
    QString read_fault_s(const QString& text) {
        const section_reading reading = read_section(text);
        if (!reading.fault.isEmpty())
            return reading.fault;
        const QString form = form_fault_s(reading.statements, refused_words);
        if (!form.isEmpty())
            return form;
        // A statement that a program file may not run is read as in a job.
        for (const QChar mode : {QChar('F'), QChar('J')}) {
            mt.run_mode = mode;
            kk_data_l item("F1", z);
            item.section2_s = reading.never_run;
            z->error_text.clear();
            const int result = top()->section_n->section("?", &item, 0);
            mt.run_mode = QChar('F');
            if (result == 0)
                return QString();
            for (const QString& word : refused_words)
                if (z->error_text == "not found \"{\" or bad command \"" + word + "\"" ||
                    z->error_text == "commnd (" + word + ") error")
                    return QString();
            static const QRegularExpression refusal("^(file|menu)-job command \\((.*)\\) error$");
            const auto refused = refusal.match(z->error_text);
            if (!refused.hasMatch())
                return "is refused: " + z->error_text + " at " + z->error_source;
            if (refused_everywhere.contains(kk_section_l::bare_word_s(refused.captured(2))))
                return QString();
        }
        return "is refused in a program file and in a job: " + z->error_text;
    }
    // The fault of every section text the compiled program declares.
    QString sections_fault_s() {
        for (da_l* list : {top()->da_section_n, top()->da_data_n, top()->da_set_n, top()->da_work_n}) {
            for (int i = 0; i < z->count_da_i(list); ++i) {
                kk_data_l* item = z->at_da(list, i);
                for (const QString& text : {item->section1_s + item->section2_s, item->click_s, item->input_s}) {
                    const QString fault = text.isEmpty() ? QString() : read_fault_s(text);
                    if (!fault.isEmpty())
                        return "section of " + item->name_s + " " + fault;
                }
            }
        }
        return QString();
    }

    std::unique_ptr<kk_recording_driver> driver;
    // The words that the example's outcome shows the reader refuse as unknown.
    QStringList refused_words;
};

// A block whose outcome is the reader's refusal of a word it does not know may hold that
// word: `fails: not found "{" or bad command "WORD"`.
QStringList refused_words_of(const example& e) {
    static const QRegularExpression unknown("^fails: not found \"\\{\" or bad command \"([A-Z0-9_]+)\"$");
    QStringList words;
    for (const QString& text : e.outcome) {
        const auto m = unknown.match(text);
        if (m.hasMatch())
            words << m.captured(1);
    }
    return words;
}

QString example_fault_s(reference_window& w, const example& e) {
    if (e.kind != program_kind) {
        bool uses = false;
        for (const QString& name : e.names)
            uses = uses || e.text.contains(name) || (!stem_s(name).isEmpty() && e.text.contains(stem_s(name)));
        if (!uses)
            return "uses none of " + e.names.join(", ");
    }
    w.start_afresh_v();
    w.refused_words = e.kind == program_kind ? refused_words_of(e) : QStringList();
    QString fault;
    const QStringList lines = e.text.split(QChar('\n'));
    const QString refusal = refusal_s(e);
    if (!refusal.isNull() && e.kind != declaration_kind && e.kind != program_kind)
        return "a " + e.kind + " example cannot be refused by the compiler";
    if (!refusal.isNull()) {
        w.load_lines(e.kind == program_kind || e.text.startsWith(QLatin1String("PROGRAM=")) ? lines
                                                                                           : QStringList{program_line} + lines);
        if (w.fetch())
            return "compiles, not refused with `" + refusal + "`";
        const QString said = without_end_blanks_s(w.z->error_text);
        return said == refusal ? QString() : "is refused with `" + said + "`, not `" + refusal + "`";
    }
    if (e.kind == declaration_kind) {
        fault =
            w.compile_fault_s(e.text.startsWith(QLatin1String("PROGRAM=")) ? lines : QStringList{program_line} + lines);
    } else if (e.kind == program_kind) {
        fault = w.compile_fault_s(lines);
        if (fault.isEmpty())
            fault = w.sections_fault_s();
    } else {
        QStringList program{program_line, "BEGIN"};
        for (const QString& line : lines)
            program << "=" + line;
        fault = w.compile_fault_s(program);
        if (fault.isEmpty())
            fault = w.read_fault_s(w.section(w.top()->section_begin_i)->section2_s);
    }
    return fault;
}

// The names the code takes that no table of the kind names, by the whole text or its
// stem.
QStringList unnamed(const reference& ref, const QString& kind, const QVector<QString>& taken) {
    QSet<QString> named;
    for (const QString& name : ref.named.value(kind)) {
        named.insert(name);
        named.insert(stem_s(name));
    }
    QStringList missing;
    for (const QString& name : taken)
        if (!named.contains(name))
            missing << name;
    return missing;
}

// What the examples make on the test server while it lives, dropped when it goes.
class made_objects {
public:
    explicit made_objects(bool server) {
        if (!server)
            return;
        db = kk_test_db::open(kk_test_db::postgresql, name,
                              kk_test_connection::login_s(kk_test_db::postgresql, "REAL", "DBO"),
                              kk_test_db::password_s("REAL"));
        kept = schema_objects(db, kk_test_db::postgresql);
    }
    ~made_objects() {
        if (!db.isValid())
            return;
        drop_made(db, kept, kk_test_db::postgresql);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    made_objects(const made_objects&) = delete;
    made_objects& operator=(const made_objects&) = delete;

private:
    const QString name = "language_examples_made";
    QSqlDatabase db;
    QSet<QString> kept;
};

// Every example of the file compiles and, where it holds statements, reads through. The
// tables the examples read are the worked example's, on the test server; without it
// the examples that read a table cannot be checked.
TEST(language_examples, every_example_of_the_reference_is_taken) {
    const reference ref = read_reference(reference_path());
    EXPECT_TRUE(ref.faults.isEmpty()) << kk_q(ref.faults.join("\n"));
    ASSERT_FALSE(ref.examples.isEmpty()) << kk_q(reference_path()) << " holds no example";
    const QString unavailable = kk_test_db::unavailable_s(kk_test_db::postgresql);
    const bool server = unavailable.isEmpty();
    if (server) {
        ASSERT_EQ(example_tables_fault_s(), QString());
    }
    static const QRegularExpression wants_table("not found (table|dictionary) \\(");
    QStringList faults;
    QStringList unchecked;
    {
        // A compilation on the server makes the tables the example declares: they go again
        // after the last, so that the outcomes' examples that make them find none.
        made_objects made(server);
        reference_window w(server);
        for (const example& e : ref.examples) {
            const QString fault = example_fault_s(w, e);
            const QString shown =
                QString("line %1 (%2 `%3`): %4").arg(e.line).arg(e.kind).arg(e.text.left(60)).arg(fault);
            if (!server && wants_table.match(fault).hasMatch())
                unchecked << shown;
            else if (!fault.isEmpty())
                faults << shown;
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " of " << ref.examples.size() << " examples fail:\n"
                                  << kk_q(faults.join("\n"));
    if (!unchecked.isEmpty()) {
        const std::string why = kk_q(unavailable + "; " + QString::number(unchecked.size()) +
                                     " examples that read a table are not checked:\n" + unchecked.join("\n"));
        if (kk_test_db::in_ci())
            FAIL() << why;
        GTEST_SKIP() << why;
    }
}

// The checker itself: a fault in an example is found, and the format's forms are read.
TEST(language_examples, faulty_examples_are_found) {
    const struct {
        const char* kind;
        const char* name;
        const char* text;
        bool taken;
        const char* outcome = "";
    } cases[] = {
        {"Statement", "SET", "SET{A='1'};", true},
        {"Statement", "SQL_SET", "SQL_SET{A}{SELECT 1};", true},
        {"Statement", "SQL_SET", "SQL_SET{A};", false},   // too few operands
        {"Statement", "SET", "SETT{A='1'};", false},      // no such word
        {"Statement", "SET", "SET{A='1';", false},        // the brace does not close
        {"Statement", "SET", "SET{A='1'}{B};", false},    // an operand too many
        {"Statement", "SET", "SET{A='};{'};", true},      // delimiters in a quoted text
        {"Statement", "CURSOR", "CURSOR{T}{A};", false},  // a form that only reads on
        {"Statement", "SQL_FILE", "SQL_FILE{SELECT 1}{F}{OT}{,};", true},
        {"Statement", "IF", "IF{A='1'}SET{B='2'};SET{C='3'};", true},
        {"Statement", "IF", "IF{A='1'};", false},        // an IF that governs nothing
        {"Statement", "SET", "COMPUTE{A=1+2};", false},  // not the row's word
        {"Statement", "DBO_", "DBO_SQL{DELETE FROM T};", true},
        {"Statement", "MAKE_DIR", "MAKE_DIR{/tmp/x};", true},    // in a program file alone
        {"Statement", "SEND", "SEND{5}{}{'x'};", true},          // in a job alone
        {"Statement", "BAT_SERVER", "BAT_SERVER{B}{A};", true},  // in no run mode
        {"Statement", "JUMP", "JUMP{L};SET{A='1'};L:NOP{};", true},
        {"Declaration", "DATA=", "DATA=A{5}", true},
        {"Declaration", "DATA=", "DATA=A{5", false},
        {"Declaration", "LINE=", "LINES=10", false},
        // A declaration or a block whose outcome is the compiler's refusal must be refused
        // with exactly that message; other kinds cannot be.
        {"Declaration", "DATA=", "DATA={KK}X{1}", true, "refused: bad mark \"K\""},
        {"Declaration", "DATA=", "DATA={KK}X{1}", false, "refused: bad mark \"X\""},
        {"Declaration", "DATA=", "DATA={K}X{1}", false, "refused: bad mark \"K\""},
        {"kx", "", "PROGRAM=NOT\nDATA=NAME", true, "refused: not found ('}')"},
        {"kx", "", "PROGRAM=NOT\nDATA=NAME{5}", false, "refused: not found ('}')"},
        {"Statement", "SET", "SET{A='1'};", false, "refused: bad mark \"K\""},
    };
    reference_window w;
    for (const auto& c : cases) {
        example e{c.kind, {c.name}, c.text, 1};
        if (*c.outcome)
            e.outcome = QStringList{c.outcome};
        const QString fault = example_fault_s(w, e);
        EXPECT_EQ(fault.isEmpty(), c.taken) << c.kind << " " << c.text << ": " << kk_q(fault);
    }
    const example program{program_kind, {}, "PROGRAM=NOT\nBEGIN\n=SET{A='1'};\nDATA=B{2}{{SETT{B='2'};}}", 1};
    EXPECT_NE(example_fault_s(w, program), QString()) << "the section of a declared item is read too";
}

TEST(language_examples, tables_and_blocks_are_read) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/reference.md";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "| Statement | Does | Example |\n"
        "|---|---|---|\n"
        "| `SQL1`, `SQL2` | a query | `SQL1{SELECT A \\|\\| B FROM T};` |\n"
        "| `NOP` | nothing | NOP{}; |\n"
        "\n"
        "| Declaration | Example |\n"
        "|---|---|\n"
        "| `CHECK=` | `DATA=A{1}` `` CHECK=`A` `` |\n"
        "\n"
        "| Key | Does |\n"
        "|---|---|\n"
        "| `F1` | help |\n"
        "\n"
        "```\n| Statement | Example |\n|---|---|\n| `X` | `X{}` |\n```\n"
        "```kx\nBEGIN\n=NOP{};\n```\n"
        "\n"
        "| Name | Does | Example | Outcome |\n"
        "|---|---|---|---|\n"
        "| `_TODAY` | the date | `SET{W=_TODAY};` | `SET{W='1'};` `W=_TODAY` `fails: a \\| b` |\n"
        "| `_TMP` | the folder | `SET{W=_TMP};` | |\n"
        "| `_K` | the folder | `SET{W=_K};` | W=_K |\n"
        "```kx fixture\nPROGRAM=NOT\n```\n"
        "```kx other\nPROGRAM=NOT\n```\n"
        "```kx\nPROGRAM=NOT\n```\n"
        "\n"
        "Outcome: `A=''` `B=''`\n");
    file.close();
    const reference ref = read_reference(path);
    ASSERT_EQ(ref.examples.size(), 7);
    EXPECT_EQ(ref.examples[0].names, QStringList({"SQL1", "SQL2"}));
    EXPECT_EQ(ref.examples[0].text, "SQL1{SELECT A || B FROM T};");
    EXPECT_EQ(ref.examples[0].line, 3);
    EXPECT_FALSE(ref.examples[0].outcome_written);
    EXPECT_EQ(ref.examples[1].text, "DATA=A{1}\nCHECK=`A`");
    EXPECT_EQ(ref.examples[2].kind, program_kind);
    EXPECT_EQ(ref.examples[2].text, "BEGIN\n=NOP{};");
    EXPECT_FALSE(ref.examples[2].outcome_written);
    EXPECT_EQ(ref.examples[3].outcome, QStringList({"SET{W='1'};", "W=_TODAY", "fails: a | b"}));
    EXPECT_FALSE(ref.examples[4].outcome_written);
    EXPECT_TRUE(ref.examples[5].fixture);
    EXPECT_FALSE(ref.examples[6].fixture);
    EXPECT_EQ(ref.examples[6].outcome, QStringList({"A=''", "B=''"}));
    EXPECT_EQ(ref.faults, QStringList({"line 4: the Example cell is not texts in backticks",
                                       "line 28: the Outcome cell is not texts in backticks"}));
}

QVector<QString> statement_words() {
    QVector<QString> words;
    for (const auto& form : kk_section_l::statement_forms())
        if (!words.contains(form.word))
            words << form.word;
    return words;
}

// The words of a CONTROL= line, from the compiler's own table, as a line writes them.
QVector<QString> control_words() {
    kk_compile_window w;
    QVector<QString> words;
    for (const QString& word : w.top()->option_words)
        words << "CONTROL=" + word;
    return words;
}

// Every word the code takes is named in a table of its kind.

TEST(language_coverage, every_word_the_code_takes_is_named) {
    const reference ref = read_reference(reference_path());
    const struct {
        const char* kind;
        QVector<QString> taken;
    } kinds[] = {
        {"Statement", statement_words()},
        {"Statement", kk_section_l::word_prefix_texts_sx()},
        {"Declaration", kk_program_l::declaration_words_sx()},
        {"Declaration", control_words()},
        {"Function", kk_program_l::built_in_functions_sx()},
        {"Name", kk_program_l::system_names_sx()},
    };
    for (const auto& k : kinds) {
        const QStringList missing = unnamed(ref, k.kind, k.taken);
        EXPECT_TRUE(missing.isEmpty()) << missing.size() << " of " << k.taken.size()
                                       << " taken by the code, named in no " << k.kind << " table:\n"
                                       << kk_q(missing.join(" "));
    }
}

// A statement the reference names that the interpreter no longer takes is found too.
TEST(language_coverage, every_statement_the_reference_names_is_taken) {
    const reference ref = read_reference(reference_path());
    const QVector<QString> taken = statement_words() + kk_section_l::word_prefix_texts_sx();
    QStringList unknown;
    for (const QString& name : ref.named.value("Statement"))
        if (!taken.contains(name) && !taken.contains(stem_s(name)))
            unknown << name;
    EXPECT_TRUE(unknown.isEmpty()) << "named in a Statement table, taken by no chain: " << kk_q(unknown.join(" "));
}

// The prefixes the code lists are those the statement reader takes off a word.
TEST(language_coverage, statement_prefixes_are_those_the_reader_takes) {
    const QVector<QString> prefixes = kk_section_l::word_prefix_texts_sx();
    for (const QString& prefix : prefixes)
        EXPECT_EQ(kk_section_l::bare_word_s(prefix + "SQL"), "SQL") << kk_q(prefix);
    EXPECT_EQ(kk_section_l::bare_word_s("RESTORE_DB_IF_ERROR_DBO_SQL"), "SQL");
    EXPECT_EQ(kk_section_l::bare_word_s("IF_ERROR_IF"), "IF_ERROR_IF");
}

}  // namespace
