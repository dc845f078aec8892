#ifndef KK_KEPT_WINDOW_H
#define KK_KEPT_WINDOW_H

// A window context that many examples of the reference run in one after the other. A new
// context asks the host for its name (a program run) and a new connection logs in anew,
// which together cost more than most examples; so the context is kept, with its
// connection, and before each example it is put back as it was when new: a new program
// level (its items, sections, result slots, readers and writers), an empty source list,
// no files of the READ and WRITE statements open, the fields that statements set and the common items as
// they were, the home's files as they were (the temporary folder empty again), and no
// transaction, and nothing a lost one left, on the kept connection.

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <vector>

#include "../program/kk_compile_window.h"
#include "kk_sql2_l.h"
#include "kk_sql_l.h"

struct kk_kept_window : kk_compile_window {
    explicit kk_kept_window(QChar mode = QChar('F')) : kk_compile_window(mode) {}

    // Takes the context as it is now as the one each example starts from; the
    // constructor of a window made for a purpose calls it last.
    void keep_as_new_v() {
        restores.clear();
        // The fields of the context and the window context that statements set.
        for (QString* field :
             {&z->error_text,   &z->error_location, &z->error_source,      &z->error_detail, &z->db_error_code,
              &z->status_word,  &z->command_text,   &z->environment,       &z->security,     &z->menu_security,
              &z->person,       &z->person_name,    &z->person_permission, &z->work_text,    &z->set_mark,
              &z->sql_text,     &z->sql_text_old,   &z->trace_switch,      &z->date_order,   &z->date_separator,
              &mt.restore_db_s, &mt.pass_day_s,     &mt.display_time_s})
            keep_v(*field);
        for (int* field : {&z->program_return, &z->return_sql, &z->timer_ms, &z->timer_beep, &z->sql_row_limit,
                           &z->sql_count, &z->split_count, &mt.status_code, &mt.sw_exit, &mt.sw_use_job,
                           &mt.sw_keyboard, &mt.sw_on_keyboard, &mt.running_sections_i, &mt.deferred_removals_i})
            keep_v(*field);
        for (int& count : z->sql_counts)
            keep_v(count);
        keep_v(z->conversion_ok);
        keep_v(z->program_state_letter);
        keep_v(mt.run_mode);
        // The run-wide lists of items: those there now keep their values, what an example
        // adds goes.
        for (da_l* list : {z->common_data, z->login_items, z->fixed_settings, z->switches}) {
            const int count = z->count_da_i(list);
            for (int i = 0; i < count; ++i)
                keep_v(z->at_da(list, i)->value_s);
            restores.push_back([this, list, count] {
                while (z->count_da_i(list) > count)
                    z->remove_da_v(list, z->count_da_i(list) - 1);
            });
        }
        home_paths.clear();
        for (QDirIterator it(home.root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            home_paths.insert(it.next());
    }

    // Puts the context back as keep_as_new_v took it.
    void start_afresh_v() {
        // A transaction left open would hold the next example's statements; a connection
        // that lost one keeps that in its state. Either goes, and the next statement
        // connects anew.
        kk_sql2_l* connection = mt.sql_n->sql2_n;
        if (mt.sql_n->sw_ready != 0 && connection &&
            (connection->sw_transaction != 0 || connection->sw_lost != 0 || !connection->committed_by_s.isEmpty()))
            mt.sql_n->sql_close_v(z->rollback_code, 0);
        // No section runs between examples: a level goes at once, not when one ends.
        mt.running_sections_i = 0;
        while (z->count_pr_i(stack.pr_list_n) > 0)
            stack.del_last_v();
        stack.add_last_v();
        mt.read_write_all_close_v();
        // The source list, emptied as the runtime empties it before it reads a program.
        z->clear_s_v(z->program_files);
        z->clear_s_v(z->program_lines);
        z->program_line_count = 0;
        z->clear_s_v(z->included_names);
        z->clear_i_v(z->include_starts);
        z->clear_i_v(z->include_ends);
        mt.common_index_n.clear_v();
        for (const std::function<void()>& restore : restores)
            restore();
        // The deepest first, so that a folder is empty when it goes.
        QStringList made;
        for (QDirIterator it(home.root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            if (!home_paths.contains(path))
                made.prepend(path);
        }
        for (const QString& path : made) {
            const QFileInfo info(path);
            if (info.isDir() && !info.isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }

    std::vector<std::function<void()>> restores;
    QSet<QString> home_paths;

private:
    template <typename T>
    void keep_v(T& field) {
        restores.push_back([&field, value = field] { field = value; });
    }
};

#endif
