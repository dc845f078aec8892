/*
 * Stands in for a database: the factory sets itself in z, and the connections it makes log their
 * calls and take their results from its scripted answers. All connections of one factory share its
 * log and its queues, so answers are used up in the order of the calls, whichever connection makes
 * them. A call with no answer left succeeds. Connections hold a plain pointer to the factory,
 * which must therefore outlive their use.
 */
#include "kk_recording_driver.h"

#include "kk_sql_driver_l.h"
#include "kk_z_l.h"

namespace {

// One connection: the answer of its last statement, a cursor that stands before the first row at
// -1, and the last error, which a later success does not clear.
class recorded_driver : public kk_sql_driver_l {
public:
    explicit recorded_driver(kk_recording_driver* owner) : owner_p(owner) {}

    bool open_b(QString host, QString database, QString user, QString password, int wait_s) override {
        owner_p->log.append("open " + host + "|" + database + "|" + user + "|" + password);
        owner_p->open_waits.append(wait_s);
        return take_b(owner_p->open_answers);
    }
    bool begin_b() override { return transaction_b("begin"); }
    bool commit_b() override { return transaction_b("commit"); }
    bool rollback_b() override { return transaction_b("rollback"); }

    bool exec_b(QString statement) override {
        owner_p->log.append("exec " + statement);
        current = kk_recording_driver::answer();
        // Unscripted, it tells no count of the rows it touched, as a driver that cannot.
        current.affected = -1;
        row_i = -1;
        if (!owner_p->exec_answers.isEmpty())
            current = owner_p->exec_answers.takeFirst();
        // A refused statement keeps only its error; the emptied answer leaves no fields or rows to
        // read.
        if (current.error.type() != QSqlError::NoError) {
            error_e = current.error;
            current = kk_recording_driver::answer();
            return false;
        }
        return true;
    }
    int affected_i() override { return current.affected; }
    int field_count_i() override { return current.fields.size(); }
    QString field_name_s(int i) override { return current.fields.value(i); }
    QVariant::Type field_type_n(int i) override {
        return i < current.types.size() ? current.types.at(i) : QVariant::String;
    }
    // The cursor stays on the last row at the end: with two rows it goes -1, 0, 1, and the third
    // call is false. A scripted cut becomes the error only then, after the rows before it were
    // given.
    bool next_b() override {
        if (row_i + 1 >= current.rows.size()) {
            if (current.cut.type() != QSqlError::NoError)
                error_e = current.cut;
            return false;
        }
        ++row_i;
        return true;
    }
    bool cut_b() override { return row_i + 1 >= current.rows.size() && current.cut.type() != QSqlError::NoError; }
    // Off the rows, as before the first next_b, this gives an invalid QVariant rather than
    // failing.
    QVariant value_n(int i) override { return current.rows.value(row_i).value(i); }
    QSqlError error_n() override { return error_e; }

private:
    // Begin, commit and rollback draw on one queue, so a refused commit after a good begin needs a
    // NoError entry ahead of its error.
    bool transaction_b(const QString& call) {
        owner_p->log.append(call);
        return take_b(owner_p->transaction_answers);
    }
    bool take_b(QList<QSqlError>& answers) {
        if (answers.isEmpty())
            return true;
        const QSqlError e = answers.takeFirst();
        if (e.type() == QSqlError::NoError)
            return true;
        error_e = e;
        return false;
    }

    kk_recording_driver* owner_p;
    kk_recording_driver::answer current;
    int row_i = -1;
    QSqlError error_e;
};

}  // namespace

kk_recording_driver::kk_recording_driver(kk_z_l* z) : z_p(z) { z->sql_driver_factory = this; }

kk_recording_driver::~kk_recording_driver() {
    // A factory set in z after this one stays in place.
    if (z_p->sql_driver_factory == this)
        z_p->sql_driver_factory = nullptr;
}

kk_sql_driver_l* kk_recording_driver::make_n(QString driver_name) {
    log.append("driver " + driver_name);
    return new recorded_driver(this);
}

// The type StatementError is what makes exec_b take an answer with this error as refused.
QSqlError kk_recording_driver::native_error(QString code, QString text) {
    return QSqlError("", text, QSqlError::StatementError, code);
}

kk_recording_driver::answer kk_recording_driver::rows(QStringList fields, QVector<QVector<QVariant>> values) {
    answer a;
    a.fields = fields;
    a.rows = values;
    return a;
}

kk_recording_driver::answer kk_recording_driver::refusal(QString code, QString text) {
    answer a;
    a.error = native_error(code, text);
    return a;
}

QStringList kk_recording_driver::lines(QString start) const {
    QStringList found;
    for (const QString& line : log)
        if (line.startsWith(start))
            found.append(line);
    return found;
}
