#include "kk_test_firebird.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

#include "kk_program_end.h"
#include "kk_sql_qt_driver_l.h"
#include "kk_test_environment.h"
#include "kk_z_l.h"

namespace {

const char* const isql = "isql-fb";
const char* const fixture = KK_FIXTURES_DIR "/firebird.sql";

// The runtime's driver for kind D with the ODBC connection text turned into the file
// and the login it names; everything else is Qt's QIBASE driver as a run would use it.
class firebird_driver : public kk_sql_driver_l {
public:
    explicit firebird_driver(QString path) : path_s(path) {}

    bool open_b(QString, QString database, QString, QString, int wait_s) override {
        const QRegularExpressionMatch m = QRegularExpression("Uid=([^;]*);").match(database);
        return qibase.open_b(QString(), path_s, m.hasMatch() ? m.captured(1) : QString(), QString(), wait_s);
    }
    bool begin_b() override { return qibase.begin_b(); }
    bool commit_b() override { return qibase.commit_b(); }
    bool rollback_b() override { return qibase.rollback_b(); }
    bool exec_b(QString statement) override { return qibase.exec_b(statement); }
    int affected_i() override { return qibase.affected_i(); }
    int field_count_i() override { return qibase.field_count_i(); }
    QString field_name_s(int i) override { return qibase.field_name_s(i); }
    QVariant::Type field_type_n(int i) override { return qibase.field_type_n(i); }
    // Qt's QIBASE driver crashes when asked for a row of a statement without result
    // columns (an EXECUTE PROCEDURE without output, for one); such a statement has none.
    bool next_b() override { return qibase.field_count_i() > 0 && qibase.next_b(); }
    bool cut_b() override { return qibase.cut_b(); }
    QVariant value_n(int i) override { return qibase.value_n(i); }
    QSqlError error_n() override { return qibase.error_n(); }

private:
    QString path_s;
    kk_sql_qt_driver_l qibase{"QIBASE"};
};

// The embedded engine keeps threads, pools and loaded libraries of its own to the end,
// and the leak check at exit now and then crashes while it looks at them ("Tracer
// caught signal 11"), failing a test that passed. So a test program that used the
// engine shuts it down and ends without that check (end_program); the same code runs
// leak-checked in the tests on the database servers. The engine's libraries are kept
// loaded meanwhile, so that none goes away under a running test's threads.
const char* const client_library = "libfbclient.so.2";
void* client_handle = nullptr;

void keep_engine_libraries() {
    client_handle = dlopen(client_library, RTLD_LAZY | RTLD_NODELETE);
    // The engine also loads and unloads its helper library once for each user
    // management call, under both of its names.
    for (const char* folder : {"firebird/3.0/plugins", "firebird/3.0/intl", "firebird/3.0/lib", ""}) {
        const QDir dir(QStringLiteral("/usr/lib/x86_64-linux-gnu/") + folder);
        for (const QString& name : dir.entryList({*folder ? "*.so" : "libib_util.so"}, QDir::Files))
            dlopen(dir.filePath(name).toLocal8Bit().constData(), RTLD_LAZY | RTLD_NODELETE);
    }
}

}  // namespace

kk_test_firebird::kk_test_firebird(kk_z_l* z) : z_p(z) {
    static const bool kept = (keep_engine_libraries(), true);
    (void)kept;
    z->sql_driver_factory = this;
    if (!dir.isValid()) {
        error_s = "no temporary folder";
        return;
    }
    QFile source(fixture);
    if (!source.open(QIODevice::ReadOnly)) {
        error_s = QString("cannot read ") + fixture;
        return;
    }
    const QString script_path = dir.filePath("fixture.sql");
    QFile script(script_path);
    if (!script.open(QIODevice::WriteOnly)) {
        error_s = "cannot write " + script_path;
        return;
    }
    script.write("CREATE DATABASE '" + path().toUtf8() + "' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n");
    script.write(source.readAll());
    script.close();

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(isql, {"-q", "-bail", "-i", script_path});
    if (!kk_program_ended_b(&process) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error_s = QString(isql) + " did not make the database: " + QString::fromUtf8(process.readAll());
        return;
    }
    ready_b = true;
}

void kk_test_firebird::end_program(int status) {
    if (!client_handle)
        return;
    using shutdown_call = int (*)(unsigned int, int);
    const int reason_application_stopped = -3;
    if (auto call = reinterpret_cast<shutdown_call>(dlsym(client_handle, "fb_shutdown")))
        call(0, reason_application_stopped);
    fflush(stdout);
    fflush(stderr);
    // No static destructor runs after this: the runtime folder goes first.
    kk_test_environment_end();
    _exit(status);
}

kk_test_firebird::~kk_test_firebird() {
    if (z_p->sql_driver_factory == this)
        z_p->sql_driver_factory = nullptr;
}

kk_sql_driver_l* kk_test_firebird::make_n(QString) { return new firebird_driver(path()); }

QString kk_test_firebird::path() const { return dir.filePath("k_tst.fdb"); }

QSqlDatabase kk_test_firebird::open(const QString& connection_name, const QString& login) const {
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", connection_name);
    db.setDatabaseName(path());
    db.setUserName(login);
    db.open();
    return db;
}

QString kk_test_firebird::unavailable_s() {
    QStringList missing;
    if (QStandardPaths::findExecutable(isql).isEmpty())
        missing << "isql-fb (package firebird3.0-utils)";
    if (!QSqlDatabase::isDriverAvailable("QIBASE"))
        missing << "Qt's QIBASE driver (package libqt5sql5-ibase)";
    if (missing.isEmpty())
        return QString();
    return "Firebird cannot run here: " + missing.join(", ") + " missing; scripts/setup.sh installs them";
}
