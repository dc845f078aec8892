// The file and directory statements: DIR, DIR_NEXT, DIR_DIR, DIR_DIR_NEXT, MAKE_DIR,
// ERASE_FILE, ERASE_DIR, ZIP, COPY_FILE and RENAME_FILE.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_dir_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zip_l.h"
#include "kk_zz_l.h"

// A name inside the temp folder: one with the separator would reach out of it, and an
// empty name, "." or ".." would name the temp folder itself or its parent.
bool kk_section_l::temp_name_b(QString name, QString message) {
    const QString& separator = z_p->path_separator;
    if (name.contains(separator) || name.isEmpty() || name == "." || name == "..") {
        fail_check_b(message + "\"" + separator + "\"");
        return false;
    }
    return true;
}

// DIR and DIR_DIR share this handler: slot 0 of dir_n lists files with kind F, slot 1 directories
// with kind D. Having separate slots, a file listing and a directory listing can be open at once,
// each read on by its own NEXT statement.
void kk_section_l::dir_v(run_l& run) {
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    kk_dir_l* lister = program ? program->dir_n[command_s == "DIR" ? 0 : 1] : nullptr;
    sw = sw_done_command;
    if (!lister) {
        result_i = z_p->result_codes[3];
        return;
    }
    lister->open_b(z_mt_p->get_tmp_file_s(operand1_s), command_s == "DIR" ? QChar('F') : QChar('D'));
    result_i = 0;
}

// Each run moves the lister opened by dir_v one entry on and stores it in the names listed in the
// operand. It ends in sw_skip_next when an entry was delivered, in sw_next when there is no lister
// or no further entry, and in sw_error for a bad name list.
void kk_section_l::dir_next_v(run_l& run) {
    keep_no_operands_v();
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    const bool files = command_s == "DIR_NEXT";
    kk_dir_l* lister = program ? program->dir_n[files ? 0 : 1] : nullptr;
    if (!lister || !lister->next_b()) {
        sw = sw_next;
        return;
    }
    // edit_word_b works from this text and cursor, so both are set before the first word is taken.
    operand_s = operand1_s;
    operand_cursor_i = 0;
    const QString values[2] = {lister->name_s, lister->time_s};
    const int words = files ? 2 : 1;
    for (int i = 0; i < words; ++i) {
        kk_zz_l word;
        if (!edit_word_b(&word, QStringLiteral(",}"))) {
            sw = sw_error;
            return;
        }
        // The last allowed name may not be followed by a comma: DIR_NEXT takes "a,b}" but fails
        // "a,b,c}" at b, when a has already been assigned.
        const bool last = i == words - 1;
        if (last && delimiter_c == QChar(',')) {
            z_p->error_text = "find ','";
            sw = sw_error;
            return;
        }
        const QString name = z_p->trim_s(word.word_s);
        // An empty name passes its value over, so ",t}" stores only the time.
        if (!name.isEmpty()) {
            if (!w_set_name_b(name)) {
                sw = sw_error;
                return;
            }
            // As written: a refused assignment does not stop the listing.
            w_set_data(values[i]);
        }
        // With "a}" the loop ends after the name, and the time is not delivered.
        if (delimiter_c == QChar('}'))
            break;
    }
    sw = sw_skip_next;
}

void kk_section_l::make_dir_v(run_l& run) {
    // This comes before skipped_b, so a statement that would be skipped also ends in sw_job_error
    // in another run mode.
    if (z_mt_p && z_mt_p->run_mode != QChar('F')) {
        sw = sw_job_error;
        return;
    }
    if (skipped_b(run))
        return;
    result_i = z_p->make_directory_b(operand1_s, command_s + "{") ? 0 : z_p->result_codes[3];
    sw = sw_done_command;
}

void kk_section_l::erase_v(run_l& run) {
    if (skipped_b(run))
        return;
    const bool file = command_s == "ERASE_FILE";
    // The name is checked before it is joined to the temp path; temp_name_b has already reported
    // the failure, so a plain return is enough.
    if (!temp_name_b(operand1_s, file ? "bad file QChar " : "bad dir QChar "))
        return;
    const QString path = z_p->get_tmp_path_s(z_p->path_separator) + operand1_s;
    const bool done = file ? z_p->delete_file_b(path, command_s + "{") : z_p->delete_dir_b(path, command_s + "{");
    result_i = done ? 0 : z_p->result_codes[3];
    sw = sw_done_command;
}

void kk_section_l::zip_v(run_l& run) {
    if (skipped_b(run))
        return;
    if (!temp_name_b(operand1_s, "bad zip QChar "))
        return;
    // The code from zip becomes the result as it stands, without the mapping to result_codes[3]
    // used by the other file statements.
    result_i = z_mt_p->zip_n->zip(z_p->get_tmp_path_s(z_p->path_separator) + operand1_s);
    sw = sw_done_command;
}

// The two names of the parameter forms of COPY_FILE and RENAME_FILE.
bool kk_section_l::two_names_b(QString& first, QString& second) {
    if (parameter_sx.size() != 2)
        return fail_check_b("not e (parameter count)!=2");
    first = parameter_sx[0];
    second = parameter_sx[1];
    if (first.isEmpty())
        return fail_check_b("(parameter1) is null");
    if (second.isEmpty())
        return fail_check_b("(parameter2) is null");
    if (first == second)
        return fail_check_b("e (parameter1,parameter2)");
    return true;
}

void kk_section_l::copy_file_v(run_l& run) {
    if (skipped_b(run))
        return;
    QString target = operand1_s;
    QString source = operand2_s;
    // With one operand both names are replaced from its parameters, target first: "new,old" copies
    // old to new.
    if (run.operands == 1 && !two_names_b(target, source))
        return;
    result_i = z_p->copy_file_b(source, target, command_s + "{") ? 0 : z_p->result_codes[3];
    sw = sw_done_command;
}

void kk_section_l::rename_file_v(run_l& run) {
    if (skipped_b(run))
        return;
    QString new_name;
    QString old_name;
    // The new name comes first in the parameters, while rename_file_b takes the old one first.
    if (!two_names_b(new_name, old_name))
        return;
    result_i = z_p->rename_file_b(old_name, new_name, command_s + "{") ? 0 : z_p->result_codes[3];
    sw = sw_done_command;
}
