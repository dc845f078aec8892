#ifndef KK_SCRATCH_TABLES_H
#define KK_SCRATCH_TABLES_H

#include <QRegExp>
#include <QString>
#include <QStringList>

#include "kk_dictionary_window.h"

// Tables of one test on a real server, made by plain DDL as the DBO login of an
// environment in the master (or work) schema of permission ZZZZ, and dropped again
// whatever the test's outcome. Each test names its own tables: tests run side by side.
struct kk_scratch_tables {
    kk_scratch_tables(kk_dictionary_window& window, QString environment = "REAL", QString table_class = "M")
        : w(window), env(environment) {
        // The qualified prefix of the system tables without "ZZZZZZ", the other class
        // put in where asked for.
        prefix = (env == "REAL" ? w.sql->m_real_dbo_zzzzzz_s() : w.sql->m_test_dbo_zzzzzz_s()).chopped(6);
        if (table_class != "M") {
            const int at = prefix.lastIndexOf(QRegExp("[mM]_[zZ]{4}\\.$"));
            prefix[at] = prefix.at(at).isLower() ? table_class.toLower().at(0) : table_class.at(0);
        }
    }
    ~kk_scratch_tables() {
        for (const QString& name : made)
            run("DROP TABLE IF EXISTS " + prefix + name);
    }
    kk_scratch_tables(const kk_scratch_tables&) = delete;
    kk_scratch_tables& operator=(const kk_scratch_tables&) = delete;

    // Runs a statement as the DBO of the environment; the entry's status.
    int run(const QString& text) {
        return w.sql->sql(w.sql->s_result_n, "SQL", env, "DBO", "ZZZZ", text, "", "", "", "");
    }
    // CREATE TABLE prefix + name (columns), after a DROP of what an earlier run left.
    int create(const QString& name, const QString& columns) {
        run("DROP TABLE IF EXISTS " + prefix + name);
        made << name;
        return run("CREATE TABLE " + prefix + name + " (" + columns + ")");
    }
    QString name(const QString& base) const { return prefix + base; }

    kk_dictionary_window& w;
    QString env;
    QString prefix;
    QStringList made;
};

#endif
