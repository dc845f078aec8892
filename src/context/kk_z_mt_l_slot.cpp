#include "kk_z_mt_l.h"

#include <QFile>

#include "kk_program_list_l.h"
#include "kk_socket_l.h"
#include "kk_window_l.h"
#include "kk_write_l.h"
#include "kk_z_l.h"

namespace {

const int slot_count = 100;

}  // namespace

bool kk_z_mt_l::window_begin_b() {
    for (int n = 0; n < slot_count; ++n) {
        const QString number = z_p->to2_i_s(n, 2);
        const QString path = z_p->get_tmp_path_s(z_p->path_separator) + "$WINDOW" + number + "$.$$$";
        // Testing for the file and creating it are one step, so of two windows that
        // start together only one can win a free slot. A file that is already there,
        // readable or not, keeps its slot taken.
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        claim.close();
        if (!lock_write_n->open_b(path, "", "")) {
            z_p->delete_file_b(path, "");
            continue;
        }
        window_number = number;
        lock_file_s = path;
        return true;
    }
    z_p->error_text = "over (99) window";
    status_code = 9;
    return false;
}

void kk_z_mt_l::window_end_v() {
    socket_n->receive_cancel();
    if (lock_file_s.isEmpty())
        return;
    lock_write_n->write_close_v();
    z_p->delete_file_b(lock_write_n->file_name_s, "");
    // A second call must not delete the file of a window that has taken the slot since.
    lock_file_s.clear();
}

void kk_z_mt_l::title_bar_v() {
    const int programs =
        program_list_n && program_list_n->pr_list_n ? z_p->count_pr_i(program_list_n->pr_list_n) : 0;
    QString title = window_number + " " + z_p->to1_i_s(programs) + "/" + z_p->job_code + "/" +
                    z_p->system_code + "/" + z_p->server_name;
    if (!z_p->e2s_b(z_p->instance, "") && z_p->db_kind != QChar('D'))
        title += "\\" + z_p->instance;
    title += "/" + z_p->language + " ";
    if (!z_p->e2s_b(z_p->menu_name, ""))
        title += "(" + z_p->menu_name + ")";
    if (!z_p->e2s_b(z_p->title_extra, ""))
        title += "[" + z_p->title_extra + "]";
    title += " K " + z_p->version_text + " " + z_p->exe_name;
    window_title_s = title;
    if (widget_n)
        widget_n->set_title_v(title);
}

void kk_z_mt_l::on_ime_v() {
    if (widget_n)
        widget_n->input_method_v(true);
}

void kk_z_mt_l::off_ime_v() {
    if (widget_n)
        widget_n->input_method_v(false);
}
