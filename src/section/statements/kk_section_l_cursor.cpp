// CURSOR and CURSOR2: a loop over one table's rows generated as a block of the
// database's procedural SQL and run in the server; no row reaches the program.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include <QStringList>

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

const QChar oracle_kind('O');
const QChar h_kind('H');
const QChar l_kind('L');
const QChar p_kind('P');

}  // namespace

void kk_section_l::cursor_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    kk_sql_l* sql = z_mt_p->sql_n;
    kk_db_l* db = z_mt_p->db_n;
    const QChar kind = z_p->db_kind;
    sw = sw_done_command;

    // The table and its column definitions.
    kk_zz_l tables;
    z_mt_p->edit_b(&tables, operand1_s);
    const QVector<QString> table_names = z_p->split_sx(tables.word_s, QChar(','));
    if (program)
        program->o_table_sx = table_names;
    const QString table = table_names.value(0);
    z_p->clear_da_v(&cursor_items);
    result_i = sql->set_table_da_i(&cursor_items, "", table, owner_s, 1);

    // The column list in pairs of column and kind.
    z_p->split_comma_s_v(sql_list3_n, operand2_s + ",");
    QString* texts[] = {&cursor_select_s, &cursor_into_s, &cursor_define_s, &cursor_key_s,
                        &cursor_sort_s,   &cursor_change_s, &cursor_save_s};
    for (QString* text : texts)
        text->clear();
    if (kind == oracle_kind)
        cursor_into_s = "F";
    const auto joined = [](const QString& text) { return text.isEmpty() ? QString() : QString(","); };
    QVector<QString>& parts = sql_list3_n->v;
    result_i = 0;
    for (int p = 0; p + 1 < parts.size(); p += 2) {
        parts[p] = z_p->trim_s(parts.at(p));
        parts[p + 1] = z_p->trim_s(parts.at(p + 1));
        const QString& column = parts.at(p);
        const QString& mark = parts.at(p + 1);
        cursor_select_s += (cursor_select_s.isEmpty() ? "SELECT " : ",") + column;
        if (kind != oracle_kind)
            cursor_into_s += joined(cursor_into_s) + db->o_fs_s + column;
        kk_data_l* item = nullptr;
        for (kk_data_l* candidate : cursor_items.v) {
            if (candidate->name_s == "&C&" + column) {
                item = candidate;
                break;
            }
        }
        if (!item) {
            z_p->error_text = "not found (column name)(" + column + ")";
            result_i = 5;
            return;
        }
        cursor_define_s += joined(cursor_define_s) + item->value_s;
        if (mark == "K") {
            cursor_key_s += joined(cursor_key_s) + column;
            cursor_change_s += db->o_wd_s + column + "<>" + db->o_fd_s + column + " OR ";
            cursor_save_s += db->o_set_s + db->o_wd_s + column + db->o_equal_s + db->o_fd_s + column + ";";
        } else if (mark == "D" || mark == "A") {
            cursor_sort_s += joined(cursor_sort_s) + column + (mark == "D" ? " DESC" : "");
        } else if (!mark.isEmpty()) {
            z_p->error_text = "bad in(K,A,D,) (" + mark + ")";
            result_i = 5;
            return;
        }
    }

    // The declarations: one fetch variable per selected column, and a work variable
    // per selected column and per entry of operand 4 wherever key columns compare
    // against them.
    const auto declare = [&](kk_zz_l* out, const QString& prefix, const QString& entries) {
        kk_zz_l names;
        names.word_s = prefix;
        kk_zz_l separator;
        return sql->create_table(out, &names, z_p->split_sx(entries, QChar(',')), "", owner_s, &separator, 1, "") ==
               0;
    };
    kk_zz_l declarations;
    if (kind != oracle_kind && !declare(&declarations, db->o_fd_s, cursor_define_s)) {
        result_i = 5;
        return;
    }
    if ((!operand4_s.isEmpty() || !cursor_key_s.isEmpty()) &&
        !declare(&declarations, db->o_wd_s,
                 cursor_define_s + (operand4_s.isEmpty() ? QString() : "," + operand4_s))) {
        result_i = 5;
        return;
    }

    QString where = command_s == "CURSOR" ? " WHERE Z_CANCEL=' '" : "";
    if (!operand3_s.isEmpty())
        where += (where.isEmpty() ? " WHERE (" : " AND (") + z_p->new_line_s() + operand3_s + ")";
    QString order;
    if (!cursor_key_s.isEmpty())
        order = " ORDER BY " + cursor_key_s + (cursor_sort_s.isEmpty() ? "" : "," + cursor_sort_s);
    else if (!cursor_sort_s.isEmpty())
        order = " ORDER BY " + cursor_sort_s;

    const QString work_table = z_mt_p->work_table_s();
    const QString nl = z_p->new_line_s();
    const QString end_sw = db->o_end_sw_s;
    QString head = db->o_block1_s;
    if (!db->o_block2_s.isEmpty())
        head += work_table + db->o_block2_s;
    if (!db->o_block3_s.isEmpty())
        head += work_table + db->o_block3_s;
    QString text = db->o_body_open_s + " DECLARE " + end_sw + " INT" + db->o_default_s + "0;" + declarations.word_s;
    text += db->o_cursor_s + cursor_select_s + " FROM " + table + " X1 " + where + order;
    if (kind == oracle_kind)
        text += ";F O_CURSOR%ROWTYPE";
    text += db->o_cursor_end_s + db->o_loop_block_s + db->o_fetch_s + cursor_into_s + ";" + db->o_fetch_check_s;
    const bool groups = !cursor_change_s.isEmpty();
    if (groups)
        text += nl + db->o_if_s + " " + cursor_change_s + end_sw + "<>0 " + db->o_then_s + " BEGIN" + nl + operand7_s +
                nl + db->o_if_s + " " + end_sw + "=0 " + db->o_then_s + " BEGIN " + cursor_save_s + nl + operand5_s +
                nl + db->o_end_s + " " + db->o_end_if_s + nl + db->o_end_s + " " + db->o_end_if_s;
    text += nl + db->o_if_s + " " + end_sw + "=0 " + db->o_then_s + " BEGIN";
    if (!groups)
        text += nl + operand5_s;
    text += nl + operand6_s;
    if (!groups)
        text += nl + operand7_s;
    text += nl + db->o_end_s + " " + db->o_end_if_s;
    text += db->o_loop_end_s + db->o_tail1_s + db->o_body_close_s;
    QString tail = db->o_tail2_s;
    if (!db->o_tail3_s.isEmpty())
        tail += work_table + db->o_tail3_s;
    if (!db->o_tail4_s.isEmpty())
        tail += work_table + db->o_tail4_s;

    // The leftover drop, the procedure, its call and its drop, or the one text.
    QStringList sent;
    int procedure_at = -1;
    if (kind == h_kind) {
        const QString drop = "DROP PROCEDURE " + work_table + "__";
        sent = QStringList{drop, head + text + tail, "CALL " + work_table + "__()", drop};
        procedure_at = 1;
    } else if (kind == l_kind || kind == p_kind) {
        // Each statement goes alone, so that a failure is reported with the statement
        // that failed and a failed call still drops the procedure; MariaDB's driver takes
        // one statement a call besides. The texts around the body hold the statements
        // before the procedure (a drop) and after it (the call and the drop), ';' between
        // them; the body's own end closes the procedure.
        QStringList before = head.split(';');
        const QString procedure = before.takeLast() + text;
        const auto add = [&sent](const QStringList& parts) {
            for (const QString& part : parts)
                if (!part.trimmed().isEmpty())
                    sent << part.trimmed();
        };
        add(before);
        procedure_at = sent.size();
        sent << procedure;
        add(tail.split(';'));
    }
    // Every other kind takes the block as one text, and so does a tail of another shape
    // than the call and the drop: which of its parts is the call is not known.
    if (procedure_at < 0 || sent.size() != procedure_at + 3) {
        result_i = sql->sql_usr2(head + text + tail, owner_s);
        return;
    }

    // What a broken earlier run left behind: the procedure this statement makes.
    for (int i = 0; i < procedure_at; ++i) {
        result_i = sql->sql_usr2(sent.at(i), owner_s);
        if (result_i == 0)
            continue;
        if (z_p->status_word != "NOT_EXIST") {
            run.db_trace = true;
            return;
        }
        z_p->db_error_code = "";
        z_p->status_word = "";
        result_i = 0;
    }
    result_i = sql->sql_usr2(sent.at(procedure_at), owner_s);
    if (result_i == 0)
        result_i = sql->sql_usr2(sent.at(procedure_at + 1), owner_s);
    const QString code = z_p->db_error_code;
    const QString word = z_p->status_word;
    const QString message = z_p->error_text;
    const int dropped = sql->sql_usr2(sent.at(procedure_at + 2), owner_s);
    if (result_i == 0) {
        result_i = dropped;
    } else {
        z_p->db_error_code = code;
        z_p->status_word = word;
        z_p->error_text = message;
    }
}
