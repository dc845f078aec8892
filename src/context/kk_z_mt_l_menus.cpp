// What a window runs comes into the context's source list, three entries a line (file
// index, line number, text): the menu file in menu mode, program files in program-file
// mode, and for a job its lines from the program table, gathered by one query over the
// job, its copy menus and its copy programs.
//
// Every menu path part and job code goes into the SQL as a literal with its quotes
// doubled: the values come from menu rows and command lines, which must not be able to
// change what a statement does.

#include "kk_menu_path_l.h"
#include "kk_program_l.h"
#include "kk_read_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const char* const copy_menu_mark = "ZZZZZZZZZZ";
const int most_copy_menus = 5;
const int copy_programs = 5;
// Positions of the values of a menu row, as the menu-row query selects them.
const int copy1_value = 0;
const int copy2_value = 1;
const int permission_value = 5;
const int part_value = 6;
const int security_value = 7;
const int kind_value = 8;
const int name_value = 9;

const QChar firebird_kind = QChar('D');

}  // namespace

QString kk_z_mt_l::menu_row_query_s(QString path) {
    const QString permission =
        z_p->db_kind == firebird_kind ? QString("CAST(SYSTEM_PERMISSION AS VARCHAR(4))") : QString("SYSTEM_PERMISSION");
    QString query = "SELECT SYSTEM_COPY1,SYSTEM_COPY2,SYSTEM_COPY3,SYSTEM_COPY4,SYSTEM_COPY5," + permission +
                    ",SYSTEM_PART,SYSTEM_SECURITY,SYSTEM_PROGRAM_KIND,SYSTEM_MENU FROM " +
                    sql_n->m_real_dbo_zzzzzz_s() + "_K_MENU_TABLE WHERE SYSTEM_LANG=" + sql_char_s(z_p->language);
    // A shorter copy path gives shorter or empty parts, as they come.
    const QStringList parts = kk_menu_path_l::parts_sx(path);
    for (int n = 0; n < parts.size(); ++n)
        query += " AND SYSTEM_MENU" + QString::number(n) + "=" + sql_char_s(parts.at(n));
    query += " AND SYSTEM_TEST IN(' '";
    if (z_p->system_environment == "TEST")
        query += ",'TEST','REAL'";
    return query + ") AND Z_CANCEL=' '";
}

bool kk_z_mt_l::job_program_b() {
    z_p->job_query = "";
    const QString job = z_p->job_code;
    s_l* row = sql_n->s_result_n;
    if (sql_n->sql_dbo_zzzz1(menu_row_query_s(job)) != 0)
        return false;
    if (z_p->count_s_i(row) == 0) {
        z_p->error_text = "not found menu (" + job + ")";
        return false;
    }

    const QString kind = z_p->at_s(row, kind_value);
    z_p->menu_permission = z_p->at_s(row, permission_value);
    if (kk_program_n)
        kk_program_n->menu_permission_s = z_p->menu_permission;
    z_p->menu_part = z_p->at_s(row, part_value);
    z_p->menu_security = z_p->at_s(row, security_value);
    z_p->menu_kind = kind;
    z_p->default_owner = kind == "INPUT" ? "INP" : "OUT";
    z_p->menu_name = z_p->at_s(row, name_value);
    z_p->add_s(z_p->program_files, job);

    // A chain that runs back on itself ends at the limit like any other long chain.
    int copy_menus = 0;
    while (z_p->at_s(row, copy2_value) == copy_menu_mark) {
        const QString copy = z_p->trim_s(z_p->at_s(row, copy1_value));
        z_p->add_s(z_p->program_files, copy);
        if (sql_n->sql_dbo_zzzz1(menu_row_query_s(copy)) != 0)
            return false;
        if (z_p->count_s_i(row) == 0) {
            z_p->error_text = "not found copy menu (" + copy + "(" + job + "))";
            return false;
        }
        if (++copy_menus > most_copy_menus) {
            z_p->error_text = "over (5) menu 'ZZZZZZZZZZ'(" + copy + "(" + job + "))";
            return false;
        }
    }
    for (int i = 0; i < copy_programs; ++i)
        z_p->add_s(z_p->program_files, z_p->trim_s(z_p->at_s(row, copy1_value + i)));

    // The first column is the source's place in program_files, a plain number, so that
    // the lines come grouped in the order of that list and name their source.
    QString query;
    const QString table = sql_n->m_real_dbo_zzzzzz_s() + "_K_PROGRAM_TABLE";
    for (int i = 0; i < z_p->count_s_i(z_p->program_files); ++i) {
        const QString entry = z_p->at_s(z_p->program_files, i);
        if (entry.isEmpty())
            continue;
        if (!query.isEmpty())
            query += " UNION ";
        query += "SELECT " + QString::number(i) + ",SYSTEM_SEQ,SYSTEM_PROGRAM FROM " + table +
                 " WHERE SYSTEM_JOB=" + sql_char_s(entry) + " AND Z_CANCEL=' ' AND SYSTEM_PROGRAM NOT LIKE '*%'";
    }
    z_p->job_query = query + " ORDER BY 1,2";
    return true;
}

bool kk_z_mt_l::program_file_b(QString file_name, kk_read_l* reader) {
    z_p->add_s(z_p->program_files, file_name);
    const QString index = QString::number(z_p->count_s_i(z_p->program_files) - 1);
    if (!reader->open_b(file_name, "")) {
        status_code = z_p->result_codes[4];
        return false;
    }
    int result = 0;
    for (int line = 0; (result = reader->read()) == 0; ++line) {
        z_p->add_s(z_p->program_lines, index);
        z_p->add_s(z_p->program_lines, QString::number(line));
        z_p->add_s(z_p->program_lines, reader->line_s);
    }
    reader->read_close_v();
    // A file the reader could not read to its end would run as a shorter program, its
    // later lines silently missing; it fails like a file that does not open.
    if (result != 1) {
        status_code = z_p->result_codes[4];
        return false;
    }
    z_p->program_line_count = z_p->count_s_i(z_p->program_lines);
    return true;
}

bool kk_z_mt_l::read_program_b() {
    z_p->clear_s_v(z_p->program_files);
    z_p->clear_s_v(z_p->program_lines);
    z_p->program_line_count = 0;
    z_p->clear_s_v(z_p->included_names);
    z_p->clear_i_v(z_p->include_starts);
    z_p->clear_i_v(z_p->include_ends);

    const bool menu_file = z_p->program_name == "MENU" && run_mode == QChar('M');
    if (menu_file) {
        z_p->default_owner = "OUT";
        kk_read_l reader(z_p);
        if (!program_file_b(z_p->get_bin_path_s() + z_p->version_name + "_MENU.TXT", &reader))
            return false;
    } else {
        if (!job_program_b())
            return false;
        if (sql_n->sql_dbo_zzzz2(z_p->program_lines, z_p->job_query) != 0)
            return false;
    }

    if (z_p->count_s_i(z_p->program_lines) == 0) {
        z_p->error_text = "program is null";
        // The place is the job that has no lines, not the item that chose it.
        if (!menu_file) {
            z_p->error_location = "(job " + z_p->job_code + ")";
            z_p->error_detail.clear();
        }
        return false;
    }
    z_p->program_line_count = z_p->count_s_i(z_p->program_lines);
    return true;
}
