#ifndef KK_LANGUAGE_REFERENCE_H
#define KK_LANGUAGE_REFERENCE_H

// The reader of the language reference for authors, docs/language.md: its examples,
// each with the outcome written beside it, and the names its tables give. The file is
// read from the source tree; KK_LANGUAGE_REFERENCE names another file to read by the
// same rules (from the tree's top unless absolute).

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>

#include "kk_test_connection.h"
#include "kk_test_db.h"

namespace kk_reference {

const QString root_dir = QString(KK_FIXTURES_DIR) + "/../..";

inline QString reference_path() {
    const QString named = qEnvironmentVariable("KK_LANGUAGE_REFERENCE", "docs/language.md");
    return QDir::isAbsolutePath(named) ? named : root_dir + "/" + named;
}

// The kinds of table whose rows are examples; a fenced block "kx" is a whole program,
// and the block "kx fixture" the program every example runs in.
const QStringList section_kinds = {"Statement", "Function", "Name"};
const QString declaration_kind = "Declaration";
const QString program_kind = "kx";
const QString fixture_word = "fixture";
// The column of a table, and the line after a block, that hold the outcome.
const QString outcome_column = "Outcome";
const QString outcome_line = "Outcome:";
// The statements that every run mode refuses: their examples show the refusal.
const QStringList refused_everywhere = {"BAT_SERVER"};
// The first line of the templates: a program of no table.
const QString program_line = "PROGRAM=NOT";

struct example {
    example() = default;
    example(QString kind_s, QStringList names_s, QString text_s, int at)
        : kind(kind_s), names(names_s), text(text_s), line(at) {}
    QString kind;
    QStringList names;  // the texts in backticks of the row's first cell
    QString text;
    int line = 0;  // where it stands in the file, from 1
    QString row;   // the whole line of a table row
    bool outcome_written = false;
    QStringList outcome;  // the texts of its Outcome
    bool fixture = false;
};

// What the file holds: its examples, the names each kind of table gives, and the rows
// that break the format.
struct reference {
    QVector<example> examples;
    QHash<QString, QStringList> named;
    QStringList faults;
};

// A name counts up to its first character that is no capital, digit or "_".
inline QString stem_s(const QString& name) {
    int n = 0;
    while (n < name.size() && (name.at(n).isUpper() || name.at(n).isDigit() || name.at(n) == QChar('_')))
        ++n;
    return name.left(n);
}

// The cells of a table line, split at every "|" that is not written "\|".
inline QStringList cells_of(QString line) {
    line = line.trimmed();
    if (line.startsWith(QChar('|')))
        line.remove(0, 1);
    if (line.endsWith(QChar('|')) && !line.endsWith(QLatin1String("\\|")))
        line.chop(1);
    QStringList cells;
    QString cell;
    for (int i = 0; i < line.size(); ++i) {
        if (line.at(i) == QChar('\\') && i + 1 < line.size() && line.at(i + 1) == QChar('|')) {
            cell += QChar('|');
            ++i;
        } else if (line.at(i) == QChar('|')) {
            cells << cell.trimmed();
            cell.clear();
        } else {
            cell += line.at(i);
        }
    }
    cells << cell.trimmed();
    return cells;
}

// The lines of an Example cell, one text in backticks each, separated by blanks; a
// null string when the cell holds anything else.
inline QString example_lines_s(const QString& cell) {
    QStringList lines;
    int at = 0;
    for (;;) {
        while (at < cell.size() && cell.at(at) == QChar(' '))
            ++at;
        if (at == cell.size())
            return lines.isEmpty() ? QString() : lines.join(QChar('\n'));
        int ticks = 0;
        while (at + ticks < cell.size() && cell.at(at + ticks) == QChar('`'))
            ++ticks;
        const QString fence(ticks, QChar('`'));
        const int closed = ticks == 0 ? -1 : cell.indexOf(fence, at + ticks);
        if (closed < 0)
            return QString();
        QString text = cell.mid(at + ticks, closed - at - ticks);
        if (ticks > 1 && text.startsWith(QChar(' ')) && text.endsWith(QChar(' ')))
            text = text.mid(1, text.size() - 2);
        if (text.trimmed().isEmpty())
            return QString();
        lines << text;
        at = closed + ticks;
    }
}

inline QStringList code_spans(const QString& cell) {
    static const QRegularExpression span("(`+) ?(.+?) ?\\1");
    QStringList spans;
    for (auto m = span.globalMatch(cell); m.hasNext();)
        spans << m.next().captured(2);
    return spans;
}

// The texts of an Outcome, each in backticks, separated by blanks; none when it holds
// anything else.
inline QStringList outcome_texts(const QString& cell) {
    const QString lines = example_lines_s(cell.trimmed());
    return lines.isNull() ? QStringList() : lines.split(QChar('\n'));
}

inline bool table_separator_b(const QString& line) {
    static const QRegularExpression separator("^\\s*\\|?\\s*:?-{3,}:?\\s*(\\|\\s*:?-{3,}:?\\s*)*\\|?\\s*$");
    return separator.match(line).hasMatch();
}

inline reference read_reference(const QString& path) {
    reference ref;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ref.faults << path + ": cannot be read";
        return ref;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QChar('\n'));
    const QStringList kinds = section_kinds + QStringList{declaration_kind};
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(QLatin1String("```"))) {
            const QStringList info = line.mid(3).trimmed().split(QChar(' '), Qt::SkipEmptyParts);
            example block{program_kind, {}, {}, i + 1};
            block.fixture = info.size() == 2 && info.at(0) == program_kind && info.at(1) == fixture_word;
            const bool program = block.fixture || info == QStringList{program_kind};
            QStringList text;
            for (++i; i < lines.size() && !lines.at(i).trimmed().startsWith(QLatin1String("```")); ++i)
                text << lines.at(i);
            if (i == lines.size())
                ref.faults << QString("line %1: the fenced block is not closed").arg(block.line);
            block.text = text.join(QChar('\n'));
            if (!program)
                continue;
            // The first line after the block that holds anything may give its outcome.
            int next = i + 1;
            while (next < lines.size() && lines.at(next).trimmed().isEmpty())
                ++next;
            const QString after = lines.value(next).trimmed();
            if (after.startsWith(outcome_line)) {
                block.outcome_written = true;
                block.outcome = outcome_texts(after.mid(outcome_line.size()));
                if (block.outcome.isEmpty())
                    ref.faults << QString("line %1: the outcome is not texts in backticks").arg(next + 1);
            }
            ref.examples << block;
            continue;
        }
        if (!line.startsWith(QChar('|')) || i + 1 >= lines.size() || !table_separator_b(lines.at(i + 1)))
            continue;
        const QStringList head = cells_of(line);
        const QString kind = head.value(0);
        const int example_column = head.indexOf("Example");
        const int outcome_at = head.indexOf(outcome_column);
        i += 1;
        const bool checked = kinds.contains(kind);
        if (checked && example_column < 1)
            ref.faults << QString("line %1: a table of %2 has no column Example").arg(i).arg(kind);
        for (; i + 1 < lines.size() && lines.at(i + 1).trimmed().startsWith(QChar('|')); ++i) {
            if (!checked || example_column < 1)
                continue;
            const QStringList cells = cells_of(lines.at(i + 1));
            example row{kind, code_spans(cells.value(0)), example_lines_s(cells.value(example_column)), i + 2};
            row.row = lines.at(i + 1);
            const QString outcome = outcome_at > 0 ? cells.value(outcome_at) : QString();
            row.outcome_written = !outcome.isEmpty();
            row.outcome = outcome_texts(outcome);
            ref.named[kind] << row.names;
            if (row.names.isEmpty())
                ref.faults << QString("line %1: the first cell names nothing in backticks").arg(row.line);
            else if (row.text.isNull())
                ref.faults << QString("line %1: the Example cell is not texts in backticks").arg(row.line);
            else if (row.outcome_written && row.outcome.isEmpty())
                ref.faults << QString("line %1: the Outcome cell is not texts in backticks").arg(row.line);
            else
                ref.examples << row;
        }
    }
    return ref;
}

// The worked example's tables on the REAL side of the test system, on a test server:
// the customers with their dictionary rows (docs/example/) and the orders that point at
// them, with the customers' audit columns. Empty, or why they could not be made.
inline QString example_tables_fault_s(kk_test_db::product product = kk_test_db::postgresql) {
    QString fault;
    QStringList texts{product == kk_test_db::postgresql ? "SET search_path TO k_tst_r_m_zzzz" : "USE k_tst_r_m_zzzz"};
    for (const char* name : {"customer.sql", "dictionary.sql"}) {
        QFile file(root_dir + "/docs/example/" + name);
        if (!file.open(QIODevice::ReadOnly))
            return file.fileName() + " cannot be read";
        // One statement a text: the ODBC driver of MariaDB runs one at a time.
        const QString text = QString::fromUtf8(file.readAll());
        static const QRegularExpression statement_end(";\\s*\\n");
        for (const QString& statement : (text + "\n").split(statement_end, Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                texts << statement;
    }
    static const QRegularExpression audit_column("^\\s*Z_\\w+ .*,$", QRegularExpression::MultilineOption);
    QStringList audit;
    for (auto m = audit_column.globalMatch(texts.join(QChar('\n'))); m.hasNext();)
        audit << m.next().captured(0);
    texts << "DROP TABLE IF EXISTS ORDERS"
          << "CREATE TABLE ORDERS (ORDER_NO CHAR(6) NOT NULL, CUST_CODE CHAR(6) DEFAULT ' ' NOT NULL, QTY DECIMAL(9,2) "
             "DEFAULT 0 NOT NULL, PRICE DECIMAL(9,2) DEFAULT 0 NOT NULL,\n" +
                 audit.join("\n") + "\nPRIMARY KEY (ORDER_NO))"
          << "CREATE INDEX ORDERS1 ON ORDERS (CUST_CODE)";
    const QString connection = "reference_" + kk_test_db::product_name_s(product);
    {
        QSqlDatabase db =
            kk_test_db::open(product, connection, kk_test_connection::login_s(product, "REAL", "DBO"),
                                         kk_test_db::password_s("REAL"));
        if (!db.isOpen())
            fault = "the DBO login of REAL does not log in: " + db.lastError().text();
        for (const QString& text : texts) {
            QSqlQuery query(db);
            if (fault.isEmpty() && !query.exec(text))
                fault = query.lastError().text() + "\n" + text;
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return fault;
}

// The schemas of REAL that the examples change; what an example makes in them beyond the
// objects found before the first one is dropped after it.
const QStringList example_schemas = {"k_tst_r_m_zzzz", "k_tst_r_w_zzzz"};

// The objects of the schemas the examples change, "schema.name kind" each: tables, views
// and indexes, an index with " ON schema.table" after it (on MariaDB its name is its
// table's alone, and it is dropped on it).
inline QSet<QString> schema_objects(QSqlDatabase& db, kk_test_db::product product) {
    QSet<QString> objects;
    const QString schemas = "('" + example_schemas.join("','") + "')";
    const QString indexes =
        product == kk_test_db::postgresql
            ? "SELECT schemaname, indexname, 'INDEX ON ' || schemaname || '.' || tablename FROM pg_indexes WHERE "
              "schemaname IN " +
                  schemas
            : "SELECT DISTINCT table_schema, index_name, CONCAT('INDEX ON ', table_schema, '.', table_name) FROM "
              "information_schema.statistics WHERE index_name <> 'PRIMARY' AND table_schema IN " +
                  schemas;
    QSqlQuery q(db);
    q.exec(
        "SELECT table_schema, table_name, CASE table_type WHEN 'VIEW' THEN 'VIEW' ELSE 'TABLE' END FROM "
        "information_schema.tables WHERE table_schema IN " +
        schemas + " UNION ALL " + indexes);
    while (q.next())
        objects.insert(q.value(0).toString() + "." + q.value(1).toString() + " " + q.value(2).toString());
    return objects;
}

// Drops what is there beyond the objects kept: what the examples made. Other test
// programs make tables of their own in the same schemas while the examples run (named
// after the system's table prefix, itself a word of the reference), so a table or view
// counts as the examples' only when its name is a word of the reference, and an index
// only when its table's is.
inline void drop_made(QSqlDatabase& db, const QSet<QString>& kept, kk_test_db::product product) {
    static const QSet<QString> words = [] {
        QSet<QString> found;
        QFile file(reference_path());
        if (file.open(QIODevice::ReadOnly)) {
            static const QRegularExpression word("[A-Za-z0-9_]+");
            for (auto m = word.globalMatch(QString::fromUtf8(file.readAll())); m.hasNext();)
                found.insert(m.next().captured(0).toUpper());
        }
        return found;
    }();
    // The tables first: on MariaDB an index goes with its table, and the name of one
    // dropped with it is not there to drop.
    QStringList now = schema_objects(db, product).values();
    std::sort(now.begin(), now.end(), [](const QString& a, const QString& b) {
        return a.section(QChar(' '), 1, 1) == "INDEX" ? false : b.section(QChar(' '), 1, 1) == "INDEX";
    });
    for (const QString& object : now) {
        if (kept.contains(object))
            continue;
        const QStringList parts = object.split(QChar(' '));
        const QString name = (parts.size() > 3 ? parts.value(3) : parts.value(0)).section(QChar('.'), 1);
        if (!words.contains(name.toUpper()))
            continue;
        QSqlQuery q(db);
        if (product == kk_test_db::postgresql)
            q.exec("DROP " + parts.value(1) + " IF EXISTS " + parts.value(0) + " CASCADE");
        else if (parts.value(1) == "INDEX")
            q.exec("DROP INDEX IF EXISTS " + parts.value(0).section(QChar('.'), 1) + " ON " + parts.value(3));
        else
            q.exec("DROP " + parts.value(1) + " IF EXISTS " + parts.value(0));
    }
}

// An error text without the blanks at its end, which a cell of the reference cannot hold:
// a failure is written as its error shows with those blanks left off.
inline QString without_end_blanks_s(QString text) {
    while (text.endsWith(QChar(' ')))
        text.chop(1);
    return text;
}

// The outcome's `refused: TEXT`: the example's lines must not compile, and the compiler's
// message is the text. A null text where the outcome has none.
const QString refused_word = "refused:";
inline QString refusal_s(const example& e) {
    for (const QString& text : e.outcome)
        if (text.startsWith(refused_word))
            return text.mid(refused_word.size()).trimmed();
    return QString();
}

}  // namespace kk_reference

#endif
