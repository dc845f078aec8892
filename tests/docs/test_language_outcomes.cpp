// The examples of the language reference, docs/language.md, run as an author's job runs
// them, on the REAL side of each test server, PostgreSQL and MariaDB, and each ends there
// with the outcome the reference writes beside it. How an outcome is written, and the fixture the examples
// run in, stand in the reference itself (How the examples are checked).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QUdpSocket>

#include "kk_example_form.h"
#include "kk_kept_window.h"
#include "kk_language_reference.h"
#include "kk_person_login.h"
#include "kk_port_holder.h"
#include "kk_section_l.h"
#include "kk_sql_l.h"
#include "kk_test_channels.h"
#include "kk_test_connection.h"
#include "kk_test_db.h"
#include "kk_test_pty.h"
#include "kk_test_script.h"

namespace {

using namespace kk_reference;

// A row of a checked table or a kx block without an Outcome fails.
const bool outcome_required = true;

// What the Does cell says of a statement that runs in a program file and not in a job.
const QString file_alone = "in a program file alone";
// The word of an outcome's texts that are taken of a second run of the example, as a
// job's statement: how a job refuses a statement of a program file alone.
const QString in_job_word = "in a job:";
// The word of an outcome's texts that are taken of a second run on the same computer, in a
// window of its own, as another person's job: the example runs first as the job of the
// test system's person, and the second run, as the job of a second person, runs the
// fixture's, the declared and the given statements without the example, then the texts.
const QString other_person_word = "another person:";
// The second person's code: the reference's own, as the first person's is.
const QString other_person = "TSTTWO";
// The menu row of an author's job: an INPUT job of the system permission, whose security X
// asks for no login and refuses DBO_; a line that writes DBO_ runs under a row without the
// mark.
const QString job_security = "X";
// A job whose statements are DBO_ has a menu row whose security asks for a person's login
// (the guide's "A person logs in"), and runs after the test system's person logs in.
const QString person_job_security = "A";
// A job that the outcome's `person: MARK/PERMISSION` runs has a menu row whose security a
// person of the mark PERSON passes as well, and runs after the test system's person, of
// that mark and permission, logs in.
const QString any_person_job_security = "P";
const QString dbo_prefix = "DBO_";
// The error text with which a condition of the outcome that does not hold ends the check.
const QString not_holding = "(the condition does not hold)";

// The products the examples run on, each by the word that takes a text of an Outcome for
// it alone ("on MariaDB: ...").
const struct {
    kk_test_db::product product;
    const char* word;
} product_words[] = {{kk_test_db::postgresql, "on PostgreSQL:"}, {kk_test_db::mariadb, "on MariaDB:"}};

// One text of an Outcome, by its form.
struct outcome_step {
    enum kind_e {
        declaration,
        given,
        statements,
        condition,
        fails,
        message,
        file,
        not_run,
        keys,
        at,
        screen,
        started,
        setting,
        section,
        ends,
        refused,
        person
    } kind;
    QString text;
};

const struct {
    const char* word;
    outcome_step::kind_e kind;
} outcome_words[] = {
    {"declare:", outcome_step::declaration}, {"given:", outcome_step::given},  {"fails:", outcome_step::fails},
    {"message:", outcome_step::message},     {"file:", outcome_step::file},    {"not run:", outcome_step::not_run},
    {"keys:", outcome_step::keys},           {"at:", outcome_step::at},        {"screen:", outcome_step::screen},
    {"started:", outcome_step::started},     {"setting:", outcome_step::setting}, {"section:", outcome_step::section},
    {"ends:", outcome_step::ends},           {"refused:", outcome_step::refused},  {"person:", outcome_step::person},
};

// Whether the example is seen through its form: what is typed into it, the field it waits
// at or what it shows, the option set its window starts with, a settings row that its
// window reads when it starts, the field whose section it is, or the window's end.
bool in_form_b(const QVector<outcome_step>& steps) {
    return std::any_of(steps.begin(), steps.end(), [](const outcome_step& s) {
        return s.kind == outcome_step::keys || s.kind == outcome_step::at || s.kind == outcome_step::screen ||
               s.kind == outcome_step::started || s.kind == outcome_step::setting || s.kind == outcome_step::section ||
               s.kind == outcome_step::ends;
    });
}

// The option set of the command line that a form's window starts with: the outcome's
// `started:`, else the one every job of the suite is started with.
QString start_options_s(const QVector<outcome_step>& steps) {
    for (const outcome_step& s : steps)
        if (s.kind == outcome_step::started)
            return s.text;
    return kk_example_form::job_options;
}

// The field whose section the example is (`section: NAME`), or none: it runs in the BEGIN
// section.
QString section_field_s(const QVector<outcome_step>& steps) {
    for (const outcome_step& s : steps)
        if (s.kind == outcome_step::section)
            return s.text.toUpper();
    return QString();
}

// Puts the lines, each a statement line, into the section of the field: after the line
// that declares it (DATA= or SET=, with its marks) and the statement lines after that
// one. False when no line declares the field.
bool into_section_b(QStringList& program, const QString& field, const QStringList& lines) {
    const QRegularExpression declares("^(DATA|SET)=(\\{[^}]*\\})?\\$?" + QRegularExpression::escape(field) + "\\{",
                                      QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < program.size(); ++i) {
        if (!declares.match(program.at(i).trimmed()).hasMatch())
            continue;
        int at = i + 1;
        while (at < program.size() && program.at(at).trimmed().startsWith(QChar('=')))
            ++at;
        for (int j = lines.size() - 1; j >= 0; --j)
            program.insert(at, lines.at(j));
        return true;
    }
    return false;
}

// The message line as the form paints it: its cells on line 2 from column 4, 77 of them.
QString painted_message_s(const QStringList& screen) {
    return screen.value(2).mid(4, 77).trimmed();
}

// A text of no word is statements when it starts as one, else a condition: a condition
// may well start as a declaration does (NAME='Eden'), so a declaration always has its word.
// A text that starts with a product's word is taken on that product alone, without it.
QVector<outcome_step> outcome_steps(const QStringList& texts, kk_test_db::product product) {
    static const QRegularExpression statement("^\\s*([A-Za-z_][A-Za-z0-9_]*:)*\\s*[A-Za-z_][A-Za-z0-9_]*\\{");
    QVector<outcome_step> steps;
    for (QString text : texts) {
        bool other_product = false;
        for (const auto& p : product_words) {
            if (text.startsWith(QLatin1String(p.word))) {
                other_product = p.product != product;
                text = text.mid(int(strlen(p.word))).trimmed();
            }
        }
        if (other_product)
            continue;
        bool worded = false;
        for (const auto& w : outcome_words) {
            if (text.startsWith(QLatin1String(w.word))) {
                steps << outcome_step{w.kind, text.mid(int(strlen(w.word))).trimmed()};
                worded = true;
            }
        }
        if (worded)
            continue;
        if (statement.match(text).hasMatch())
            steps << outcome_step{outcome_step::statements, text};
        else
            steps << outcome_step{outcome_step::condition, text};
    }
    return steps;
}

// The lines of the program text with the lines put in after the first PROGRAM= line, or
// before the first BEGIN line, or at the top.
QStringList with_lines(QStringList program, const QStringList& lines) {
    int at = 0;
    for (int i = 0; i < program.size(); ++i) {
        const QString line = program.at(i).trimmed().toUpper();
        if (line.startsWith(QLatin1String("PROGRAM="))) {
            at = i + 1;
            break;
        }
    }
    for (int i = lines.size() - 1; i >= 0; --i)
        program.insert(at, lines.at(i));
    return program;
}

// The statements of the fixture's BEGIN section: the reset of the tables.
QString fixture_reset_s(const example& fixture) {
    QStringList statements;
    bool in_begin = false;
    for (const QString& line : fixture.text.split(QChar('\n'))) {
        const QString t = line.trimmed();
        if (t.toUpper() == "BEGIN")
            in_begin = true;
        else if (in_begin && t.startsWith(QChar('=')))
            statements << t.mid(1);
        else if (!t.isEmpty() && !t.startsWith(QChar('*')))
            in_begin = false;
    }
    return statements.join(QChar('\n'));
}

// The fixture's lines without its BEGIN section, so that a row's program is the fixture's
// items and the row's own declarations.
QStringList fixture_declarations(const example& fixture) {
    QStringList lines;
    bool in_begin = false;
    for (const QString& line : fixture.text.split(QChar('\n'))) {
        const QString t = line.trimmed();
        if (t.toUpper() == "BEGIN") {
            in_begin = true;
            continue;
        }
        if (in_begin && t.startsWith(QChar('=')))
            continue;
        in_begin = false;
        lines << line;
    }
    return lines;
}

// A job's window on a test server, without a window: the context of an INPUT job of
// the system permission, whose statements run as its INP login. It is kept across the
// examples and put back as new before each.
struct job_window : kk_kept_window {
    job_window(QChar mode, kk_test_db::product product) : kk_kept_window(mode) {
        kk_test_db::settings_v(z);
        z->language = "EN";
        z->language_system = "EN";
        mt.set_db_soft_v(kk_test_db::product_text_s(product));
        z->menu_permission = "ZZZZ";
        z->menu_kind = "INPUT";
        z->default_owner = "INP";
        z->menu_security = job_security;
        z->job_code = "TST0101010";
        // The machine's name has a '-' and a dot, so that what the names make of them shows.
        z->hostname_program = kk_test_script(home, "hostname.sh", "echo sales-pc-2.example.com\n");
        QDir().mkpath(z->get_tmp_path_s(z->path_separator));
        // The repeat counter and the KEEP carrier, which a window makes first.
        mt.common_counter_v();
        z->add_da(z->common_data, new kk_data_l("!", z));
        if (qEnvironmentVariableIsSet("KK_REFERENCE_TRACE"))
            z->trace_switch = "1";
        keep_as_new_v();
    }
    // The trace of the run, when KK_REFERENCE_TRACE asks for it.
    QString trace_s() {
        QFile file(kk_evaluate(top(), "_TMP").value + z->trace_file);
        return file.open(QIODevice::ReadOnly) ? "\n" + QString::fromUtf8(file.readAll()) : QString();
    }
    // Runs the statements as the program's BEGIN section and commits, as the runtime does
    // when the form waits: 0 ran, 1 failed, 9 aborted.
    int run(const QString& text) {
        kk_data_l* begin = section(top()->section_begin_i);
        begin->section1_s.clear();
        begin->section2_s = text;
        z->error_text.clear();
        const int result = top()->section("BEGIN", top()->section_begin_i);
        if (mt.sql_n)
            mt.sql_n->sql_close_v(z->commit_code, 1);
        return result;
    }
    QString value_s(const QString& name) {
        const kk_evaluation e = kk_evaluate(top(), name);
        return e.ok ? "'" + e.value + "'" : "not valued (" + e.error + ")";
    }
};

// The part of a condition before its first operator, for the message of one that does
// not hold.
QString left_side_s(const QString& condition) {
    for (int i = 1; i < condition.size(); ++i) {
        const QChar c = condition.at(i);
        if (c == QChar('\'')) {
            const int closed = condition.indexOf(QChar('\''), i + 1);
            if (closed < 0)
                break;
            i = closed;
        } else if (QString("=<>!/%,").contains(c)) {
            return condition.left(i).trimmed();
        }
    }
    return condition.trimmed();
}

// What an example's run gave: the fault (empty when the outcome holds), whether it ran,
// why not, and how many texts of its outcome it checked.
struct run_result {
    QString fault;
    QString not_run;
    int checked = 0;
};

run_result run_in(job_window& w, const example& e, const example& fixture, kk_test_db::product product,
                  const QString& person);

// An example of a serial line runs against a pair of pseudo terminals joined end to end,
// linked into its temporary folder as TTY1 (the line) and TTY2 (the device at its other
// end); none for the other examples.
std::unique_ptr<kk_test_pty_pair> serial_pair_n(job_window& w, const example& e) {
    if (!e.row.contains("SERIALPORT") && !e.text.contains("SERIALPORT"))
        return nullptr;
    auto pair = std::make_unique<kk_test_pty_pair>(w.home);
    const QString tmp = w.z->get_tmp_path_s(w.z->path_separator);
    QFile::link(pair->line, tmp + "TTY1");
    QFile::link(pair->device, tmp + "TTY2");
    return pair;
}

// The reference's examples run on both servers at once, each in a program of its own,
// and send and listen on channel 5: an example that sends or listens holds the channels
// (kk_test_channels) for its time, its windows gone, so that the channel is free again;
// the other examples hold nothing.
class channel_hold {
public:
    explicit channel_hold(const example& e) {
        static const QRegularExpression uses("(?:\\b|_)(?:RECEIVE(?:_BEEP)?|SEND)\\{(\\d+)\\}");
        for (const QString& text : {e.row, e.text})
            for (auto m = uses.globalMatch(text); m.hasNext();) {
                const int channel = m.next().captured(1).toInt();
                if (!used.contains(channel))
                    used << channel;
            }
        if (!used.isEmpty())
            channels = std::make_unique<kk_test_channels>();
    }
    // The example sent or listened.
    bool held() const { return channels != nullptr; }
    // Who holds the ports of the example's channels now that its windows are gone, for
    // the fault of an example that could not bind one while it held the channels.
    QString holders_s() const {
        QStringList holders;
        for (const int channel : used)
            holders << kk_channel_holder_s(channel);
        return holders.join("; ");
    }

private:
    QList<int> used;
    std::unique_ptr<kk_test_channels> channels;
};

// Runs the statements in the form's level as its BEGIN section, and commits: 0 ran.
int run_in_level(kk_example_form& f, const QString& text) {
    kk_program_l* p = f.home.top();
    kk_data_l* begin = f.home.z->at_da(p->da_section_n, p->section_begin_i);
    begin->section1_s.clear();
    begin->section2_s = text;
    f.home.z->error_text.clear();
    const int result = p->section("BEGIN", p->section_begin_i);
    if (f.window->z_mt_n->sql_n)
        f.window->z_mt_n->sql_n->sql_close_v(f.home.z->commit_code, 1);
    return result;
}

// The fixed rows of the settings table of REAL that the outcome's `setting: NAME=VALUE`
// texts give, there from before the example's window starts, which reads them then, until
// it is gone: written through a DBO connection of their own, and removed again.
class settings_rows {
public:
    settings_rows(kk_test_db::product product, const QVector<outcome_step>& steps) {
        for (const outcome_step& s : steps)
            if (s.kind == outcome_step::setting)
                names << s.text.section(QChar('='), 0, 0).trimmed();
        if (names.isEmpty())
            return;
        db = kk_test_db::open(product, connection, kk_test_connection::login_s(product, "REAL", "DBO"),
                              kk_test_db::password_s("REAL"));
        remove_v();
        for (const outcome_step& s : steps) {
            if (s.kind != outcome_step::setting)
                continue;
            QSqlQuery q(db);
            q.prepare("INSERT INTO " + table + " (SYSTEM_KEY1,SYSTEM_KEY2,SYSTEM_ETC) VALUES ('ZZZZZZ_@',?,?)");
            q.addBindValue(s.text.section(QChar('='), 0, 0).trimmed());
            q.addBindValue(s.text.section(QChar('='), 1));
            if (!q.exec())
                fault += q.lastError().text() + " ";
        }
    }
    ~settings_rows() {
        if (names.isEmpty())
            return;
        remove_v();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    }
    settings_rows(const settings_rows&) = delete;
    settings_rows& operator=(const settings_rows&) = delete;
    QString fault;  // why a row is not written

private:
    void remove_v() {
        for (const QString& name : names) {
            QSqlQuery q(db);
            q.prepare("DELETE FROM " + table + " WHERE SYSTEM_KEY1='ZZZZZZ_@' AND SYSTEM_KEY2=?");
            q.addBindValue(name);
            q.exec();
        }
    }
    const QString connection = "reference_settings_rows";
    const QString table = "k_tst_r_m_zzzz.ZZZZZZ_ETC_TABLE";
    QStringList names;
    QSqlDatabase db;
};

// An example seen through its form: its program, with the fixture's and the given
// statements first in its BEGIN section and a row's statements after them, runs as a job
// in a window; the outcome's texts are taken in their order there.
run_result run_in_form(const example& e, QStringList program, const QString& first,
                       const QVector<outcome_step>& steps, kk_test_db::product product) {
    run_result r;
    QStringList begin_lines;
    for (const QString& line : first.split(QChar('\n'), Qt::SkipEmptyParts))
        begin_lines << "=" + line;
    QStringList example_lines;
    if (e.kind != program_kind)
        for (const QString& line : e.text.split(QChar('\n'), Qt::SkipEmptyParts))
            example_lines << "=" + line;
    const QString field = section_field_s(steps);
    if (field.isEmpty()) {
        begin_lines << example_lines;
    } else if (!into_section_b(program, field, example_lines)) {
        r.fault = "no field " + field + " for the example's section";
        return r;
    }
    int at = -1;
    for (int i = 0; i < program.size(); ++i)
        if (program.at(i).trimmed().toUpper() == "BEGIN")
            at = i + 1;
    if (at < 0) {
        program << "BEGIN";
        at = program.size();
    }
    for (int i = begin_lines.size() - 1; i >= 0; --i)
        program.insert(at, begin_lines.at(i));
    const settings_rows settings(product, steps);
    if (!settings.fault.isEmpty()) {
        r.fault = "the settings rows are not written: " + settings.fault;
        return r;
    }
    kk_example_form f(product, program, start_options_s(steps));
    // A window whose end the outcome expects waits for no input after it: the keys that
    // end it, or its BEGIN, are no fault.
    const bool end_expected = std::any_of(steps.begin(), steps.end(),
                                          [](const outcome_step& s) { return s.kind == outcome_step::ends; });
    r.fault = f.not_waiting_s();
    if (!r.fault.isEmpty() && !(end_expected && f.window->closed_b()))
        return r;
    r.fault.clear();
    for (const outcome_step& s : steps) {
        QString fault;
        if (s.kind == outcome_step::declaration || s.kind == outcome_step::given || s.kind == outcome_step::started ||
            s.kind == outcome_step::setting || s.kind == outcome_step::section)
            continue;
        if (s.kind == outcome_step::ends) {
            ++r.checked;
            fault = f.not_ended_s(s.text);
        } else if (f.window->closed_b()) {
            fault = "the window ended before `" + s.text + "`: " + f.home.abort_lines().join(" ");
        } else if (s.kind == outcome_step::statements) {
            if (run_in_level(f, s.text) != 0)
                fault = "the outcome's `" + s.text + "` fails: " + f.home.z->error_text;
        } else if (s.kind == outcome_step::keys) {
            fault = f.typed_s(s.text);
            if (end_expected && f.window->closed_b())
                fault.clear();
        } else {
            ++r.checked;
            if (s.kind == outcome_step::at) {
                fault = f.not_at_s(s.text);
            } else if (s.kind == outcome_step::screen) {
                const QStringList lines = f.screen_sx();
                if (!std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(s.text); }))
                    fault = "the form shows no `" + s.text + "`:\n" + lines.join(QChar('\n'));
            } else if (s.kind == outcome_step::message) {
                // The message item holds the status line once the form has waited: the
                // line as painted is what a person reads.
                const QString shown = painted_message_s(f.screen_sx());
                if (shown != s.text)
                    fault = "shows the message `" + shown + "`, not `" + s.text + "`";
            } else if (s.kind == outcome_step::condition) {
                const int held = run_in_level(f, "IF_NOT{" + s.text + "}ERROR{" + not_holding + "};");
                if (held != 0)
                    fault = "`" + s.text + "` does not hold: " + left_side_s(s.text) + " is " +
                            [&] {
                                const kk_evaluation v = kk_evaluate(f.home.top(), left_side_s(s.text));
                                return v.ok ? "'" + v.value + "'" : "not valued (" + v.error + ")";
                            }() +
                            " (" + f.home.z->error_text + ")";
            } else {
                fault = "a form's example takes no `" + s.text + "`";
            }
        }
        if (!fault.isEmpty()) {
            r.fault = fault;
            return r;
        }
    }
    return r;
}

// The example runs as the job of the person named, logged in first, when one is named; a
// DBO_ of its own runs it as the test system's person's job.
run_result run_in(job_window& w, const example& e, const example& fixture, kk_test_db::product product,
                  const QString& person) {
    run_result r;
    const QVector<outcome_step> steps = outcome_steps(e.outcome, product);
    QStringList declarations;
    QStringList given;
    QString expected_failure;
    bool failure_expected = false;
    bool dbo = e.text.contains(dbo_prefix);
    // DBO_ in the given statements or the outcome's alone prepares or reads back what the
    // example did, which itself runs as the job of no person logged in.
    bool given_dbo = false;
    QString person_rights;
    for (const outcome_step& s : steps) {
        if (s.kind == outcome_step::person)
            person_rights = s.text;
        if (s.kind == outcome_step::not_run) {
            r.not_run = s.text;
            return r;
        }
        if (s.kind == outcome_step::declaration)
            declarations << s.text;
        if (s.kind == outcome_step::given)
            given << s.text;
        if (s.kind == outcome_step::fails) {
            failure_expected = true;
            expected_failure = s.text;
        }
        given_dbo = given_dbo ||
                    ((s.kind == outcome_step::statements || s.kind == outcome_step::given) && s.text.contains(dbo_prefix));
    }
    const QStringList program = e.kind == program_kind ? with_lines(e.text.split(QChar('\n')), declarations)
                                                       : with_lines(fixture_declarations(fixture), declarations);
    // A program that must not compile: the compiler's message is the outcome.
    for (const outcome_step& s : steps) {
        if (s.kind != outcome_step::refused)
            continue;
        w.load_lines(program);
        ++r.checked;
        if (w.fetch())
            r.fault = "compiles, not refused with `" + s.text + "`";
        else if (without_end_blanks_s(w.z->error_text) != s.text)
            r.fault = "is refused with `" + w.z->error_text + "`, not `" + s.text + "`";
        return r;
    }
    if (in_form_b(steps)) {
        if (!person.isEmpty())
            return run_result{"a form's example takes no `" + other_person_word + "`", {}, 0};
        return run_in_form(e, program, fixture_reset_s(fixture) + "\n" + given.join(QString()), steps, product);
    }
    w.load_lines(program);
    if (!w.fetch()) {
        r.fault = "does not compile: " + w.z->error_text + " at " + w.z->error_location;
        return r;
    }
    kk_data_l* begin = w.section(w.top()->section_begin_i);
    const QString own_begin = begin->section1_s + begin->section2_s;
    const bool person_job = dbo || !person.isEmpty();
    const QString person_code = person.isEmpty() ? QString(kk_person_login::person()) : person;
    w.z->menu_security = !person_rights.isEmpty()  ? any_person_job_security
                         : person_job || given_dbo ? person_job_security
                                                   : job_security;
    const QStringList rights = person_rights.split(QChar('/'));
    if (!person_rights.isEmpty() && rights.size() != 2) {
        r.fault = "`person: " + person_rights + "` names no MARK/PERMISSION";
        return r;
    }
    if (person_job || !person_rights.isEmpty()) {
        const int made = person_rights.isEmpty()
                             ? kk_person_login::make_i(&w.mt, person_code)
                             : kk_person_login::make_i(&w.mt, person_code, rights[0], rights[1]);
        if (made != 0 || !kk_person_login::log_in_b(w.top(), person_code)) {
            r.fault = "the person does not log in: " + w.z->error_text;
            return r;
        }
    }
    if (w.run(fixture_reset_s(fixture)) != 0) {
        r.fault = "the fixture's statements fail: " + w.z->error_text;
        return r;
    }
    if (!given.isEmpty() && w.run(given.join(QString())) != 0) {
        r.fault = "the given statements fail: " + w.z->error_text;
        return r;
    }
    const int result = w.run(e.kind == program_kind ? own_begin : e.text);
    const QString error = w.z->error_text;
    if (failure_expected) {
        ++r.checked;
        if (result == 0)
            return run_result{"runs through, not failing with `" + expected_failure + "`", {}, r.checked};
        if (without_end_blanks_s(error) != expected_failure)
            return run_result{"fails with `" + error + "`, not `" + expected_failure + "`", {}, r.checked};
    } else if (result != 0) {
        r.fault = "fails: " + error + " at " + w.z->error_source;
        return r;
    }
    for (const outcome_step& s : steps) {
        if (s.kind == outcome_step::declaration || s.kind == outcome_step::given || s.kind == outcome_step::fails ||
            s.kind == outcome_step::person)
            continue;
        if (s.kind == outcome_step::statements) {
            if (w.run(s.text) != 0)
                return run_result{"the outcome's `" + s.text + "` fails: " + w.z->error_text, {}, r.checked};
            continue;
        }
        ++r.checked;
        if (s.kind == outcome_step::message) {
            const QString shown = w.top()->message_item->value_s;
            if (shown != s.text)
                return run_result{"shows the message `" + shown + "`, not `" + s.text + "`", {}, r.checked};
        } else if (s.kind == outcome_step::file) {
            const QString path = s.text.contains(QChar('/')) ? s.text : kk_evaluate(w.top(), "_TMP").value + s.text;
            if (!QFileInfo::exists(path))
                return run_result{"makes no file " + path, {}, r.checked};
        } else {
            const int held = w.run("IF_NOT{" + s.text + "}ERROR{" + not_holding + "};");
            if (held != 0 && w.z->error_text == not_holding)
                return run_result{
                    "`" + s.text + "` does not hold: " + left_side_s(s.text) + " is " + w.value_s(left_side_s(s.text)),
                    {},
                    r.checked};
            if (held != 0)
                return run_result{"`" + s.text + "` cannot be valued: " + w.z->error_text, {}, r.checked};
        }
    }
    return r;
}

// Runs examples one after the other, each as if it ran alone: in a job's window of its
// run mode that is kept across them and put back as new before each, or, alone, in a
// window of its own; what an example made in the schemas is dropped after it.
class example_runner {
public:
    explicit example_runner(kk_test_db::product p = kk_test_db::postgresql, bool alone = false)
        : product(p), alone_b(alone) {
        db = kk_test_db::open(product, connection_name, kk_test_connection::login_s(product, "REAL", "DBO"),
                              kk_test_db::password_s("REAL"));
        kept = schema_objects(db, product);
    }
    ~example_runner() {
        for (auto& w : windows)
            w.reset();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_name);
    }
    example_runner(const example_runner&) = delete;
    example_runner& operator=(const example_runner&) = delete;

    // The example, then, when its outcome has texts for a job, the example once more as a
    // job's statement, with the same declarations and given statements and those texts;
    // when it has texts for another person, it runs as the test system's person's job, and
    // then a window of its own, another person's job on the same computer, runs the same
    // declarations and given statements, without the example, and those texts.
    run_result run(const example& e, const example& fixture) {
        example own = e;
        example in_job = e;
        example other = e;
        own.outcome.clear();
        in_job.outcome.clear();
        in_job.row.clear();
        other.outcome.clear();
        other.text.clear();
        bool job_texts = false;
        bool other_texts = false;
        for (const QString& text : e.outcome) {
            if (text.startsWith(in_job_word)) {
                in_job.outcome << text.mid(in_job_word.size()).trimmed();
                job_texts = true;
                continue;
            }
            if (text.startsWith(other_person_word)) {
                other.outcome << text.mid(other_person_word.size()).trimmed();
                other_texts = true;
                continue;
            }
            own.outcome << text;
            const QVector<outcome_step> step = outcome_steps({text}, product);
            if (!step.isEmpty() && (step[0].kind == outcome_step::declaration || step[0].kind == outcome_step::given)) {
                in_job.outcome << text;
                other.outcome << text;
            }
        }
        if (other_texts && e.kind == program_kind)
            return run_result{"a block takes no `" + other_person_word + "`", {}, 0};
        run_result r = run_once(own, fixture, other_texts ? QString(kk_person_login::person()) : QString());
        if ((!job_texts && !other_texts) || !r.fault.isEmpty() || !r.not_run.isEmpty())
            return r;
        if (job_texts) {
            const run_result job = run_once(in_job, fixture);
            r.checked += job.checked;
            if (!job.fault.isEmpty()) {
                r.fault = "in a job: " + job.fault;
                return r;
            }
        }
        if (other_texts) {
            for (auto& kept_window : windows)
                kept_window.reset();
            const run_result second = run_once(other, fixture, other_person);
            r.checked += second.checked;
            if (!second.fault.isEmpty())
                r.fault = other_person_word + " " + second.fault;
            for (auto& kept_window : windows)
                kept_window.reset();
            gone_v(other_person);
        }
        return r;
    }

private:
    // The person's row is removed again, through the runner's own DBO connection.
    void gone_v(const QString& person) {
        QSqlQuery q(db);
        q.prepare("DELETE FROM k_tst_r_m_zzzz.ZZZZZZ_K_SECURITY_TABLE WHERE SYSTEM_PERSON=?");
        q.addBindValue(person);
        q.exec();
    }

    run_result run_once(const example& e, const example& fixture, const QString& person = QString()) {
        const channel_hold channel(e);
        const bool file_mode = e.row.contains(file_alone);
        // The runtime's connections share one name, and the newest window's takes it
        // over: the other window's handle reaches no server any more, so a change of run
        // mode makes both windows anew.
        if (windows[file_mode ? 0 : 1])
            for (auto& kept_window : windows)
                kept_window.reset();
        std::unique_ptr<job_window>& w = windows[file_mode ? 1 : 0];
        if (w && !alone_b) {
            w->start_afresh_v();
        } else {
            w.reset();
            w.reset(new job_window(file_mode ? QChar('F') : QChar('J'), product));
        }
        const std::unique_ptr<kk_test_pty_pair> serial_pair = serial_pair_n(*w, e);
        if (serial_pair && !serial_pair->ready)
            return run_result{"no pair of pseudo terminals for the serial line (socat)", {}, 0};
        run_result r = run_in(*w, e, fixture, product, person);
        if (!r.fault.isEmpty())
            r.fault += w->trace_s();
        // A form's window takes the connections over, and a window that listened may
        // still hold its channel: the kept windows are made anew.
        if (in_form_b(outcome_steps(e.outcome, product)) || channel.held())
            for (auto& kept_window : windows)
                kept_window.reset();
        if (!r.fault.isEmpty() && channel.held())
            r.fault += "\n" + channel.holders_s();
        drop_made(db, kept, product);
        return r;
    }

    const QString connection_name = "reference_outcomes";
    kk_test_db::product product;
    bool alone_b;
    QSqlDatabase db;
    QSet<QString> kept;
    std::unique_ptr<job_window> windows[2];  // a job's and a program file's
};

// The examples of the reference run one by one, each alone; its faults, what could not
// run and why, the examples without an outcome, and counts.
struct outcome_report {
    QStringList faults;
    QStringList not_run;
    QStringList unchecked;
    int run = 0;
    int checked = 0;
};

QString shown_s(const example& e) {
    return QString("line %1 (%2 `%3`)").arg(e.line).arg(e.kind).arg(e.text.left(60).replace(QChar('\n'), " "));
}

// How the examples of a kind run, as KK_REFERENCE_RUN asks: in the file's order in the
// kept windows (unset), last first ("reverse"), or each in a window of its own ("alone").
// The last two show that no example leans on what the ones before it did or left.
const QString run_reverse = "reverse";
const QString run_alone = "alone";

outcome_report run_reference(const reference& ref, const QString& kind, kk_test_db::product product) {
    outcome_report report;
    const example* fixture = nullptr;
    QVector<const example*> examples;
    for (const example& e : ref.examples) {
        if (e.fixture)
            fixture = &e;
        else if (e.kind == kind)
            examples << &e;
    }
    if (!fixture) {
        report.faults << "no block `kx " + fixture_word + "` gives the fixture";
        return report;
    }
    const QString order = qEnvironmentVariable("KK_REFERENCE_RUN");
    if (order == run_reverse)
        std::reverse(examples.begin(), examples.end());
    example_runner runner(product, order == run_alone);
    for (const example* e : examples) {
        if (!e->outcome_written) {
            report.unchecked << shown_s(*e);
            continue;
        }
        const run_result r = runner.run(*e, *fixture);
        if (!r.not_run.isEmpty()) {
            report.not_run << shown_s(*e) + ": " + r.not_run;
            continue;
        }
        ++report.run;
        report.checked += r.checked;
        if (!r.fault.isEmpty())
            report.faults << shown_s(*e) + ": " + r.fault;
    }
    return report;
}

// The kinds of example on each product, each a case of its own: the rows of the
// Statement, Function and Name tables, and the program blocks, each on PostgreSQL and on
// MariaDB. The cases of a product share its schemas, so they never run at the same time;
// those of the two products may (tests/CMakeLists.txt).
struct examples_on {
    kk_test_db::product product;
    QString kind;
};

void PrintTo(const examples_on& e, std::ostream* os) {
    *os << kk_test_db::product_name_s(e.product).toStdString() << " " << e.kind.toStdString();
}

class language_outcomes : public testing::TestWithParam<examples_on> {};

std::string kind_name(const testing::TestParamInfo<examples_on>& info) {
    return info.param.kind == program_kind ? std::string("program") : info.param.kind.toStdString();
}

QVector<examples_on> kinds_on(kk_test_db::product product) {
    QVector<examples_on> cases;
    for (const QString& kind : section_kinds + QStringList{program_kind})
        cases << examples_on{product, kind};
    return cases;
}

// The temporary folder of the process, TMPDIR, made long for as long as it lives: the
// homes of the examples, and so the paths in their error texts, are as long as they are
// on a machine whose temporary folder lies deep, so that no outcome leans on a short one.
// Its path has the same length wherever the suite runs, unless the machine's own
// temporary folder is deeper still: an outcome does not depend on where it runs.
struct long_temporary_folder {
    long_temporary_folder() : old(qgetenv("TMPDIR")) {
        QDir().mkpath(path);
        qputenv("TMPDIR", path.toLocal8Bit());
    }
    ~long_temporary_folder() {
        if (old.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", old);
    }
    long_temporary_folder(const long_temporary_folder&) = delete;
    long_temporary_folder& operator=(const long_temporary_folder&) = delete;

    // The characters of the folder's path where the machine's own is shorter.
    static constexpr int deep = 120;
    static QString deep_s(const QString& made) {
        const QString names =
            "/a-temporary-folder-as-deep-as-some-machines-have/with-a-second-level-of-names-that-run-on-and-on";
        QString path = made + names.left(std::max(0, deep - int(made.size())));
        if (path.endsWith(QChar('/')))
            path.chop(1);
        return path;
    }

    const QByteArray old;
    QTemporaryDir made;  // removes the deep folder with it
    const QString path = deep_s(made.path());
};

// Every example of the reference with an outcome runs and ends with it.
TEST_P(language_outcomes, every_example_ends_with_its_outcome) {
    const kk_test_db::product product = GetParam().product;
    KK_REQUIRE_TEST_DB(product);
    const long_temporary_folder deep;
    ASSERT_GE(QDir::tempPath().size(), 100) << kk_q(QDir::tempPath());
    const reference ref = read_reference(reference_path());
    ASSERT_TRUE(ref.faults.isEmpty()) << kk_q(ref.faults.join("\n"));
    ASSERT_EQ(example_tables_fault_s(product), QString());
    const outcome_report report = run_reference(ref, GetParam().kind, product);
    EXPECT_TRUE(report.faults.isEmpty()) << report.faults.size() << " examples do not end with their outcome:\n"
                                         << kk_q(report.faults.join("\n"));
    std::cout << report.run << " examples ran, " << report.checked << " outcomes checked, " << report.not_run.size()
              << " not run, " << report.unchecked.size() << " without an outcome\n";
    if (!report.not_run.isEmpty())
        std::cout << "not run:\n" << kk_q(report.not_run.join("\n")) << "\n";
    if (outcome_required) {
        EXPECT_TRUE(report.unchecked.isEmpty()) << "examples without an outcome:\n"
                                                << kk_q(report.unchecked.join("\n"));
    }
}

// The block `kx fixture` of the reference, or none.
const example* fixture_of(const reference& ref) {
    for (const example& e : ref.examples)
        if (e.fixture)
            return &e;
    return nullptr;
}

// A row of the runner's own checks: a Statement row's example and outcome, and whether the
// outcome holds.
struct runner_case {
    const char* text;
    QStringList outcome;
    bool holds;
};

// The runner itself: an outcome that holds passes, and a line changed so that it no
// longer says what the example does fails, in each form of the outcome. The outcomes seen
// through a form, and a window's end, are the cases after this one, entries of their own
// that run beside this one, and the form's on the other server (tests/CMakeLists.txt).
TEST_F(language_outcomes, an_outcome_that_does_not_hold_is_found) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const reference ref = read_reference(reference_path());
    const example* fixture = fixture_of(ref);
    ASSERT_NE(fixture, nullptr) << "no block `kx fixture` in " << kk_q(reference_path());
    ASSERT_EQ(example_tables_fault_s(), QString());
    const runner_case cases[] = {
        {"SET{A='x'};", {"A='x'"}, true},
        {"SET{A='x'};", {"A='y'"}, false},
        {"SET{B=A};", {"given: SET{A='1'};", "B='1'"}, true},
        {"SET{B=A};", {"SET{A='1'};", "B='1'"}, false},  // statements after the example
        {"SET{Q='1'};", {"declare: WORK=Q{5}", "Q='1'"}, true},
        // A condition that starts as a declaration does is a condition all the same.
        {"SET{NAME='Eden'};", {"NAME='Eden'"}, true},
        {"SET{NAME='Eden'};", {"NAME='Adam'"}, false},
        {"SET{NAME='Eden'};", {"NAME='Eden'", "NAME<>'Adam'"}, true},
        {"SET{Q='1'};", {"Q='1'"}, false},  // not declared: the example fails
        // A text of one product is taken there alone (these run on PostgreSQL).
        {"SET{A='x'};", {"on PostgreSQL: A='y'"}, false},
        {"SET{A='x'};", {"on MariaDB: A='y'"}, true},
        {"SET{A='x'};", {"on MariaDB: fails: no such customer", "on PostgreSQL: A='x'"}, true},
        {"SQL_SET{N}{SELECT COUNT(*) FROM ?_MX?CUSTOMER};", {"N=3"}, true},
        {"SQL_SET{N}{SELECT COUNT(*) FROM ?_MX?CUSTOMER};", {"N=2"}, false},
        {"SQL_SET{N}{SELECT COUNT(*) FORM ?_MX?CUSTOMER};", {"N=3"}, false},  // a broken SELECT
        {"SQL{DELETE FROM ?_MX?CUSTOMER};", {"_SQL_COUNT_123=3"}, true},
        {"SQL{UPDATE ?_MX?CUSTOMER SET CUST_CITY='Hull'};",
         {"SQL_SET{N}{SELECT COUNT(*) FROM ?_MX?CUSTOMER WHERE CUST_CITY='Hull'};", "N=3"},
         true},
        {"SQL{UPDATE ?_MX?CUSTOMER SET CUST_CITY='Hull' WHERE CUST_CODE='C001'};",
         {"SQL_SET{N}{SELECT COUNT(*) FROM ?_MX?CUSTOMER WHERE CUST_CITY='Hull'};", "N=3"},
         false},
        {"DBO_SQL{DELETE FROM ?_MX?ORDERS};", {"_SQL_COUNT_123=3"}, true},  // a line that writes DBO_
        {"ERROR{no such customer};", {"fails: no such customer"}, true},
        {"ERROR{no such customer};", {"fails: no such code"}, false},
        // An error that ends in a blank, as a name not found does.
        {"SET{W=_DATA};", {"fails: not found (data name) (_DATA)"}, true},
        {"SET{W=_DATA};", {"fails: not found (data name) (_DATA"}, false},
        {"ERROR{no such customer };", {"fails: no such customer"}, true},
        {"SET{A='x'};", {"fails: no such customer"}, false},
        {"ERROR{no such customer};", {"A=''"}, false},
        {"MESSAGE{saved};", {"message: saved"}, true},
        {"MESSAGE{saved};", {"message: stored"}, false},
        {"WRITE1_OPEN{OUT.TXT}{OT}{UTF-8,U};WRITE1{A};WRITE1_CLOSE{};", {"file: OUT.TXT"}, true},
        {"NOP{};", {"file: OUT.TXT"}, false},
        {"NOP{};", {"A=NO_SUCH_NAME"}, false},  // a condition that cannot be valued
        // The person of the mark and permission named is logged in; without one none is.
        {"SET{W=_SECURITY+'/'+_PERMISSION};", {"person: PERSON/ABCD", "W='PERSON/ABCD'"}, true},
        {"SET{W=_SECURITY+'/'+_PERMISSION};", {"person: ADMIN/ABCD", "W='PERSON/ABCD'"}, false},
        {"SET{W=_SECURITY+'/'+_PERMISSION};", {"W='PERSON/ABCD'"}, false},
        {"SET{W=_SECURITY};", {"person: PERSON", "W='PERSON'"}, false},
        {"NOP{};", {"A=''", "SETT{A='1'};", "A=''"}, false},
        // A serial line's example has the two ends of a line in its temporary folder.
        {"SERIALPORT1_OPEN{?_TMP?TTY1,9600}{};SERIALPORT2_OPEN{?_TMP?TTY2,9600}{};SET{A='x'};SERIALPORT1_WRITE{A};",
         {"SERIALPORT2_READ{B}{1};", "B='x'"},
         true},
        // The texts of another person are taken of a second run on the same computer, as the
        // second person's job: the example ran as the first person's, and the second run has
        // the declarations but not the example, nor what the first run left in its items. The
        // kept value's name is the runner's own.
        {"SET{!TSTKEPT='x'};", {"another person: SET{A=!TSTKEPT};", "another person: A='x'"}, true},
        {"SET{!TSTKEPT='y'};", {"another person: A='y'"}, false},
        {"SET{A=_PERSON};", {"A='TSTDBO'", "another person: SET{A=_PERSON};", "another person: A='TSTTWO'"}, true},
        {"SET{A=_PERSON};", {"another person: SET{B=A};", "another person: B='TSTDBO'"}, false},
        {"SET{Q='1'};", {"declare: WORK=Q{5}", "Q='1'", "another person: Q=''"}, true},
        {"SET{A='x'};", {"another person: at: CUST_CODE"}, false},
    };
    example_runner runner;
    for (const auto& c : cases) {
        example e{"Statement", {"X"}, c.text, 1};
        e.outcome_written = true;
        e.outcome = c.outcome;
        const run_result r = runner.run(e, *fixture);
        EXPECT_EQ(r.fault.isEmpty(), c.holds) << c.text << " " << kk_q(c.outcome.join(" ")) << ": " << kk_q(r.fault);
    }
    // Each example starts afresh: the rows the last one deleted are back.
    example e{"Statement", {"X"}, "SQL_SET{N}{SELECT COUNT(*) FROM ?_MX?CUSTOMER};", 1};
    e.outcome_written = true;
    e.outcome = QStringList{"N=3"};
    EXPECT_EQ(runner.run(e, *fixture).fault, QString());
    e.outcome = QStringList{"not run: needs a serial line"};
    EXPECT_EQ(runner.run(e, *fixture).not_run, "needs a serial line");
    // A block refused by the compiler holds when its message is the outcome's.
    const struct {
        const char* text;
        const char* outcome;
        bool holds;
    } refusals[] = {
        {"PROGRAM=NOT\nDATA={KK}X{1}", "refused: bad mark \"K\"", true},
        {"PROGRAM=NOT\nDATA={KK}X{1}", "refused: bad mark \"X\"", false},
        {"PROGRAM=NOT\nDATA={K}X{1}", "refused: bad mark \"K\"", false},
    };
    for (const auto& c : refusals) {
        example block{program_kind, {}, c.text, 1};
        block.outcome_written = true;
        block.outcome = QStringList{c.outcome};
        EXPECT_EQ(runner.run(block, *fixture).fault.isEmpty(), c.holds) << c.text << " " << c.outcome;
    }
    // A statement of a program file alone runs there, and its `in a job:` texts are taken
    // of a second run as a job's statement, the declarations and given statements again.
    const QString file_row = "| `X` | " + file_alone + " |";
    const struct {
        const char* text;
        QStringList outcome;
        bool holds;
    } in_job[] = {
        {"MAKE_DIR{?_TMP?OUT};", {"file: OUT", "in a job: fails: file-job command (MAKE_DIR) error"}, true},
        {"MAKE_DIR{?_TMP?OUT};", {"in a job: fails: menu-job command (MAKE_DIR) error"}, false},
        {"SET{A='x'};", {"A='x'", "in a job: fails: file-job command (SET) error"}, false},
        {"SET{Q=A};", {"declare: WORK=Q{5}", "given: SET{A='1'};", "Q='1'", "in a job: Q='1'"}, true},
        {"SET{Q=A};", {"declare: WORK=Q{5}", "given: SET{A='1'};", "Q='1'", "in a job: Q='2'"}, false},
    };
    for (const auto& c : in_job) {
        example e{"Statement", {"X"}, c.text, 1};
        e.row = file_row;
        e.outcome_written = true;
        e.outcome = c.outcome;
        const run_result r = runner.run(e, *fixture);
        EXPECT_EQ(r.fault.isEmpty(), c.holds) << c.text << " " << kk_q(c.outcome.join(" ")) << ": " << kk_q(r.fault);
    }
}

// Runs each case's example on the product and sees its outcome hold, or fail, as the case
// says.
void expect_outcomes_v(kk_test_db::product product, const QVector<runner_case>& cases) {
    const reference ref = read_reference(reference_path());
    const example* fixture = fixture_of(ref);
    ASSERT_NE(fixture, nullptr) << "no block `kx fixture` in " << kk_q(reference_path());
    ASSERT_EQ(example_tables_fault_s(product), QString());
    example_runner runner(product);
    for (const runner_case& c : cases) {
        example e{"Statement", {"X"}, c.text, 1};
        e.outcome_written = true;
        e.outcome = c.outcome;
        const run_result r = runner.run(e, *fixture);
        EXPECT_EQ(r.fault.isEmpty(), c.holds) << c.text << " " << kk_q(c.outcome.join(" ")) << ": " << kk_q(r.fault);
    }
}

// The runner on an outcome seen through its form: the option set its window starts with, a
// settings row, the message line as painted, a field's section. On the other server, so
// that its windows run beside the cases on PostgreSQL (tests/CMakeLists.txt).
TEST(language_outcome_forms, an_outcome_seen_through_its_form_that_does_not_hold_is_found) {
    KK_REQUIRE_TEST_DB(kk_test_db::mariadb);
    const QVector<runner_case> cases = {
        // A form's window starts with the option set of its outcome, else with the suite's.
        {"SET{W=_EXE_PARAMETER3};", {"started: 30/600/trace", "W='TRACE'"}, true},
        {"SET{W=_EXE_PARAMETER3};", {"at: CUST_CODE", "W='TRACE'"}, false},
        // A fixed settings row is there when the example's window starts, and gone after it.
        {"SET{W=@TST_REFERENCE_ROW};", {"setting: TST_REFERENCE_ROW=kept", "W='kept'"}, true},
        {"SET{W=@TST_REFERENCE_ROW};", {"setting: TST_REFERENCE_ROW=kept", "W='other'"}, false},
        {"SET{W=@TST_REFERENCE_ROW};", {"declare: CONTROL=ERROR", "at: CUST_CODE", "W=''"}, true},
        // Seen through its form: the message line as painted, which the wait gives the
        // field's own message; an example of several lines; a field's section, which runs
        // when the input leaves the field.
        {"MESSAGE{saved};", {"at: CUST_CODE", "message:"}, true},
        {"MESSAGE{saved};", {"at: CUST_CODE", "message: saved"}, false},
        {"MESSAGE{saved};", {"at: CUST_CODE", "MESSAGE{stored};", "message: stored"}, true},
        {"SET{A='1'};\nSET{B='2'};", {"at: CUST_CODE", "A='1'", "B='2'"}, true},
        {"SET{A='left'};", {"section: CUST_CODE", "keys: x Enter", "at: CUST_NAME", "A='left'"}, true},
        {"SET{A='left'};", {"section: CUST_CODE", "at: CUST_CODE", "A='left'"}, false},
        {"SET{A='left'};", {"section: CUST_NAME", "keys: x Enter", "A='left'"}, false},
        {"SET{A='left'};", {"section: NO_FIELD", "at: CUST_CODE"}, false},
        // Keys held with Ctrl and with Shift: a copy and a selection, pasted into the next
        // field; a paste of what was never copied gives no such text.
        {"SET{A='x'};", {"keys: ab Home Ctrl+C Enter", "at: CUST_NAME", "keys: Ctrl+V Enter", "at: CUST_CITY",
                         "CUST_NAME='AB'"}, true},
        {"SET{A='x'};", {"keys: ab Home Shift+Right Enter", "at: CUST_NAME", "keys: Ctrl+V Enter", "at: CUST_CITY",
                         "CUST_NAME='A'"}, true},
        {"SET{A='x'};", {"keys: cd Enter", "at: CUST_NAME", "keys: Ctrl+V Enter", "at: CUST_CITY", "CUST_NAME='CD'"},
         false},
        // A section that runs through leaves the window waiting, not ended.
        {"SET{A='x'};", {"section: CUST_CODE", "keys: x Enter", "ends: bad (data name STOP.. !..)"}, false},
    };
    expect_outcomes_v(kk_test_db::mariadb, cases);
}

// The runner on a window's end: one that a fault ends, one that its timer's Enter ends
// later, and one that waits for input.
TEST(language_outcome_ends, a_window_that_does_not_end_as_its_outcome_says_is_found) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const QVector<runner_case> cases = {
        // A window that a fault of the program ends, with the text of its abort line; the
        // outcome takes nothing else after it.
        {"SERIALPORT1_WRITE{A};", {"ends: not open serialport"}, true},
        {"SERIALPORT1_WRITE{A};", {"ends: time out serialport"}, false},
        {"SERIALPORT1_WRITE{A};", {"ends: not open serialport", "A=''"}, false},
        {"SET{A='x'};", {"ends: not open serialport"}, false},
        // A form that waits with its timer running is waited for: the timer's Enter runs
        // the field's section, whose fault ends the window.
        {"SERIALPORT1_WRITE{A};", {"section: CUST_CODE", "given: TIMER{1};", "ends: not open serialport"}, true},
    };
    expect_outcomes_v(kk_test_db::postgresql, cases);
}

// A window that waits for a person where its outcome says it ends fails as soon as it
// waits, with where it waits, not when a wait for its end gives up at the bound: after
// its BEGIN, and after the keys typed into it.
TEST(language_outcome_ends, a_window_that_waits_for_input_is_found_not_ending_at_once) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const reference ref = read_reference(reference_path());
    const example* fixture = fixture_of(ref);
    ASSERT_NE(fixture, nullptr) << "no block `kx fixture` in " << kk_q(reference_path());
    ASSERT_EQ(example_tables_fault_s(kk_test_db::postgresql), QString());
    const struct {
        const char* text;
        QStringList outcome;
        const char* fault;
    } cases[] = {
        {"SET{A='x'};", {"ends: not open serialport"}, "the window does not end, but waits at DATA=CUST_CODE"},
        {"SET{A='x'};",
         {"section: CUST_CODE", "keys: x Enter", "ends: bad (data name STOP.. !..)"},
         "the window does not end, but waits at DATA=CUST_NAME"},
    };
    example_runner runner(kk_test_db::postgresql);
    for (const auto& c : cases) {
        example e{"Statement", {"X"}, c.text, 1};
        e.outcome_written = true;
        e.outcome = c.outcome;
        QElapsedTimer took;
        took.start();
        const run_result r = runner.run(e, *fixture);
        EXPECT_TRUE(r.fault.startsWith(c.fault)) << c.text << " " << kk_q(c.outcome.join(" ")) << ": " << kk_q(r.fault);
        EXPECT_LT(took.elapsed(), kk_wait_bound_ms) << c.text << " " << kk_q(c.outcome.join(" "));
    }
}

// An example that listens on a channel whose port another holds fails, and its fault
// says who holds the port: here the test itself, on a channel free until then, held
// while the test holds the channels.
TEST_F(language_outcomes, an_example_that_cannot_bind_its_channel_names_who_holds_it) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const reference ref = read_reference(reference_path());
    const example* fixture = fixture_of(ref);
    ASSERT_NE(fixture, nullptr) << "no block `kx fixture` in " << kk_q(reference_path());
    ASSERT_EQ(example_tables_fault_s(), QString());
    const kk_test_channels channels;
    std::unique_ptr<QUdpSocket> holder;
    int channel = 0;
    for (int n = 1; n <= 99 && channel == 0; ++n) {
        holder = std::make_unique<QUdpSocket>();
        if (holder->bind(QHostAddress::Any, static_cast<quint16>(65400 + n), QAbstractSocket::DontShareAddress))
            channel = n;
    }
    ASSERT_NE(channel, 0) << "no channel's port is free";
    example e{"Statement", {"X"}, "RECEIVE{" + QString::number(channel) + "};", 1};
    e.outcome_written = true;
    e.outcome = QStringList{"_RECEIVE=''"};
    example_runner runner;
    const QString fault = runner.run(e, *fixture).fault;
    EXPECT_TRUE(fault.startsWith("fails: ")) << kk_q(fault);
    const QString held = QString("UDP port %1 of channel %2 is held by ").arg(65400 + channel).arg(channel);
    EXPECT_TRUE(fault.contains(QRegularExpression(QRegularExpression::escape(held) + ".*\\(pid " +
                                                  QString::number(QCoreApplication::applicationPid()) +
                                                  ", this test program\\)")))
        << kk_q(fault);
}

// The runner again: what an example leaves in the kept window, in its files and on the
// server is gone when the next starts, so that it passes as it would alone.
TEST_F(language_outcomes, an_example_starts_afresh_after_any_other) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const reference ref = read_reference(reference_path());
    const example* fixture = fixture_of(ref);
    ASSERT_NE(fixture, nullptr) << "no block `kx fixture` in " << kk_q(reference_path());
    ASSERT_EQ(example_tables_fault_s(), QString());
    const QString gone = "SET{A='gone'};IF_FILE{OUT.TXT}SET{A='there'};";
    const struct {
        const char* left;  // what the example before leaves
        const char* text;
        QStringList outcome;
        QString next;
        QStringList next_outcome;
    } cases[] = {
        {"a value", "SET{A='x'};", {"A='x'"}, "NOP{};", {"A=''"}},
        {"an item of its own",
         "SET{Q='1'};",
         {"declare: WORK=Q{5}", "Q='1'"},
         "SET{Q='1'};",
         {"fails: not found (data name) \"Q\""}},
        {"its failure", "ERROR{no such customer};", {"fails: no such customer"}, "SET{A='1'};", {"A='1'"}},
        {"a file",
         "WRITE1_OPEN{OUT.TXT}{OT}{UTF-8,U};WRITE1{A};WRITE1_CLOSE{};",
         {"file: OUT.TXT"},
         gone,
         {"A='gone'"}},
        {"an open writer", "WRITE1_OPEN{OUT.TXT}{OT}{UTF-8,U};WRITE1{A};", {}, gone, {"A='gone'"}},
        // A table of a name the reference uses: the tables of other names are other test
        // programs', and stay.
        {"a table",
         "DBO_SQL{CREATE TABLE ?_WX?WORK1 (A INT)};",
         {},
         "SET{A='none'};IF_TABLE{?_WX?WORK1}SET{A='made'};",
         {"A='none'"}},
    };
    example_runner runner;
    for (const auto& c : cases) {
        example before{"Statement", {"X"}, c.text, 1};
        before.outcome_written = true;
        before.outcome = c.outcome;
        ASSERT_EQ(runner.run(before, *fixture).fault, QString()) << c.left;
        example next{"Statement", {"X"}, c.next, 2};
        next.outcome_written = true;
        next.outcome = c.next_outcome;
        EXPECT_EQ(runner.run(next, *fixture).fault, QString()) << "after " << c.left;
    }
    // A job's example, one that runs in a program file, and a job's again that logs a
    // person in: each window reaches the server, whichever ran last.
    const struct {
        const char* row;
        const char* text;
        QStringList outcome;
    } modes[] = {
        {"", "SQL_SET{N}{SELECT COUNT(*) FROM ?_MX?CUSTOMER};", {"N=3"}},
        {"| `X` | runs in a program file alone |", "SQL_SET{N}{SELECT COUNT(*) FROM ?_MX?ORDERS};", {"N=3"}},
        {"", "DBO_SQL{DELETE FROM ?_MX?ORDERS};", {"_SQL_COUNT_123=3"}},
        {"| `X` | runs in a program file alone |", "SQL_SET{N}{SELECT COUNT(*) FROM ?_MX?ORDERS};", {"N=3"}},
    };
    for (const auto& m : modes) {
        example e{"Statement", {"X"}, m.text, 1};
        e.row = m.row;
        e.outcome_written = true;
        e.outcome = m.outcome;
        EXPECT_EQ(runner.run(e, *fixture).fault, QString()) << m.text;
    }
}

INSTANTIATE_TEST_SUITE_P(postgresql, language_outcomes, testing::ValuesIn(kinds_on(kk_test_db::postgresql)), kind_name);
INSTANTIATE_TEST_SUITE_P(mariadb, language_outcomes, testing::ValuesIn(kinds_on(kk_test_db::mariadb)), kind_name);

}  // namespace
