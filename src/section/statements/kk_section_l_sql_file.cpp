// SQL_FILE and SQL_FILE2: a query's rows written to a text file by the SQL entry, in
// the parameter form {name,options..}{text} and the operand form
// {name}{mode}{options}{text}.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include <QFileInfo>

#include <memory>

#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_staged_file_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// A file that is written anew goes first to a hidden name beside its target (or, where
// its folder takes no new name, in the system's temporary folder) and takes the target's
// place only when the whole result reached it: a query, a write or a close that fails
// leaves the old file as it was. The name ends as the target's, so that the rows get the
// target's layout.
struct beside_file {
    QString target;                            // the file replaced, links followed
    std::unique_ptr<kk_staged_file_l> staged;  // none: the target is written in place
};

// False when the target is refused (the message in error_text), before the query: one
// the user may not write, as the writer's open would refuse it, and one whose new content
// can be made neither beside it nor in the system's temporary folder ("write error"), as
// writing into it could cut it short. Where the target is no plain file (a device the
// author names, which a rename would replace with a file) or is not there, it is written
// in place: a failure half way leaves no old content behind.
bool beside_b(kk_z_l* z, const QString& name, beside_file& out) {
    const QFileInfo info(name);
    // Anyone may plant a name in a temporary folder; the rename would replace what was
    // planted, but the author is told.
    if (z->in_tmp_folder_b(name) && z->planted_b(name))
        return false;
    out.target = name;
    if (info.isSymLink()) {
        out.target = info.canonicalFilePath();
        if (out.target.isEmpty())
            return true;
    }
    const QFileInfo target(out.target);
    if (target.exists() && !target.isFile())
        return true;
    if (!z->may_write_b(out.target, false)) {
        z->error_text = "Open Write error(" + name + ")";
        return false;
    }
    out.staged = std::make_unique<kk_staged_file_l>(z, target.absoluteFilePath(), "", "." + target.fileName());
    if (out.staged->made_b())
        return true;
    out.staged.reset();
    if (target.isFile()) {
        z->error_text = "write error(" + name + ")";
        return false;
    }
    return true;
}

// The entry's result for the file written beside: put in place on success, dropped on
// any failure.
int beside_done_i(kk_z_l* z, const QString& name, beside_file& beside, int result) {
    if (result == 0) {
        if (beside.staged->commit_b(name))
            return 0;
        z->sql_counts[kk_z_l::rows_fetched] = 0;
        result = z->result_codes[3];
    }
    // The messages name the file the author asked for.
    z->error_text.replace(beside.staged->name_s, name);
    beside.staged.reset();
    return result;
}

}  // namespace

// SQL_FILE writes only into the temporary folder under the job code, so a name that
// climbs out of it or names another folder is refused; SQL_FILE2 takes any path.
bool kk_section_l::sql_file_name_b(QString name, QString& path) {
    if (command_s == "SQL_FILE2") {
        path = name;
        return true;
    }
    const QString separator = z_p->path_separator;
    if (name.contains(separator) || name.contains(QChar('/'))) {
        z_p->error_text = "bad file QChar \"" + separator + "\"";
        return false;
    }
    path = z_p->get_tmp_path_s(separator) + z_p->job_code + name;
    return true;
}

void kk_section_l::sql_file_run_v(run_l& run, QString name, QString mode, QString options, QString text) {
    kk_program_l* program = program_n();
    sw = sw_done_command;
    // The counts of an earlier statement must not stand for a file this one never wrote.
    z_p->sql_counts[kk_z_l::rows_fetched] = 0;
    z_p->sql_counts[kk_z_l::columns] = 0;
    QString path;
    if (!sql_file_name_b(name, path)) {
        result_i = 5;
        return;
    }
    z_p->sql_row_limit = program ? program->sql_limit_i : 0;
    if (program)
        program->sql_limit_i = 0;
    kk_sql_l* sql = z_mt_p->sql_n;
    // The entry would open the file first, and OT would empty a file that no query
    // then fills.
    if (text.isEmpty()) {
        z_p->error_text = "sql is null";
        result_i = z_p->result_codes[4];
    } else {
        // An appended file is cut back to what it held by the entry itself.
        beside_file beside;
        if (mode != "ADD" && !beside_b(z_p, path, beside)) {
            result_i = z_p->result_codes[3];
        } else {
            const QString written = beside.staged ? beside.staged->name_s : path;
            result_i = sql->sql(sql->s_result_n, command_s.mid(4), z_p->environment, owner_s, "", text, written,
                                mode, options, "");
            if (beside.staged)
                result_i = beside_done_i(z_p, path, beside, result_i);
        }
    }
    // The limit belongs to this one query.
    z_p->sql_row_limit = 0;
    if (program) {
        program->sql_file_count_i = z_p->sql_counts[kk_z_l::rows_fetched];
        program->sql_file_column_i = z_p->sql_counts[kk_z_l::columns];
    }
    run.db_trace = true;
}

void kk_section_l::sql_file_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    opt1_sx_v();
    add_ot_s = "";
    w_u_s = "";
    encode_s = "";
    for (int i = 1; i < parameter_sx.size(); ++i) {
        const QString word = z_p->upper_s(parameter_sx.at(i));
        if (word == "ADD" || word == "OT")
            add_ot_s = word;
        else if (word == "W" || word == "U")
            w_u_s = word;
        else
            encode_s = parameter_sx.at(i);
    }
    sql_file_run_v(run, parameter_sx.value(0), add_ot_s, encode_s + "," + w_u_s, operand2_s);
}

void kk_section_l::sql_file4_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    if (!z_p->e4s_b(operand2_s, "OT", "ADD", "")) {
        z_p->error_text = z_p->mismatch_text;
        result_i = 5;
        sw = sw_done_command;
        return;
    }
    sql_file_run_v(run, operand1_s, operand2_s, operand3_s, operand4_s);
}
