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

// The comma before the next entry of a list, none before the first.
QString comma_after(const QString& list) {
    return list.isEmpty() ? QString() : QString(",");
}

// The texts of a procedure that the statement makes, runs and drops. No text to make:
// the block goes as one text.
struct procedure_texts {
    QVector<QString> leftover;  // drops of what a broken earlier run left behind
    QString make;
    QString call;
    QString drop;
};

// Kind H: the leftover drop, the procedure, its call and its drop. Kinds L and P: each
// statement goes alone, so that a failure is reported with the statement that failed
// and a failed call still drops the procedure; MariaDB's driver takes one statement a
// call besides. The texts around the body hold the statements before the procedure (a
// drop) and after it (the call and the drop), ';' between them; the body's own end
// closes the procedure. Every other kind takes the block as one text, and so does a
// tail of another shape than the call and the drop: which of its parts is the call is
// not known.
procedure_texts procedure_texts_of(QChar kind, const QString& work_table, const QString& head, const QString& body,
                                   const QString& tail) {
    QStringList sent;
    int procedure_at = -1;
    if (kind == h_kind) {
        const QString drop = "DROP PROCEDURE " + work_table + "__";
        sent = QStringList{drop, head + body + tail, "CALL " + work_table + "__()", drop};
        procedure_at = 1;
    } else if (kind == l_kind || kind == p_kind) {
        QStringList before = head.split(';');
        const QString procedure = before.takeLast() + body;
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
    procedure_texts texts;
    if (procedure_at < 0 || sent.size() != procedure_at + 3)
        return texts;
    texts.leftover = sent.mid(0, procedure_at).toVector();
    texts.make = sent.at(procedure_at);
    texts.call = sent.at(procedure_at + 1);
    texts.drop = sent.at(procedure_at + 2);
    return texts;
}

}  // namespace

void kk_section_l::cursor_v(run_l& run) {
    if (sql_refused_b(run))
        return;
    if (skipped_b(run))
        return;
    sw = sw_done_command;
    const QString table = cursor_table_s();
    if (!cursor_columns_b())
        return;
    kk_zz_l declarations;
    if (!cursor_declarations_b(&declarations))
        return;
    const QString work_table = z_mt_p->work_table_s();
    const QString head = cursor_head_s(work_table);
    const QString body = cursor_body_s(table, declarations.word_s);
    const QString tail = cursor_tail_s(work_table);
    const procedure_texts texts = procedure_texts_of(z_p->db_kind, work_table, head, body, tail);
    if (texts.make.isEmpty()) {
        result_i = z_mt_p->sql_n->sql_usr2(head + body + tail, owner_s);
        return;
    }
    if (cursor_leftover_dropped_b(run, texts.leftover))
        cursor_procedure_v(texts.make, texts.call, texts.drop);
}

// The tables of operand 1, the first of them the one read, with its column definitions.
QString kk_section_l::cursor_table_s() {
    kk_program_l* program = program_n();
    kk_zz_l tables;
    z_mt_p->edit_b(&tables, operand1_s);
    const QVector<QString> table_names = z_p->split_sx(tables.word_s, QChar(','));
    if (program)
        program->o_table_sx = table_names;
    const QString table = table_names.value(0);
    z_p->clear_da_v(&cursor_items);
    result_i = z_mt_p->sql_n->set_table_da_i(&cursor_items, "", table, owner_s, 1);
    return table;
}

// The column list in pairs of column and kind, into the texts the block is made of.
bool kk_section_l::cursor_columns_b() {
    z_p->split_comma_s_v(sql_list3_n, operand2_s + ",");
    QString* texts[] = {&cursor_select_s, &cursor_into_s, &cursor_define_s, &cursor_key_s,
                        &cursor_sort_s,   &cursor_change_s, &cursor_save_s};
    for (QString* text : texts)
        text->clear();
    if (z_p->db_kind == oracle_kind)
        cursor_into_s = "F";
    QVector<QString>& parts = sql_list3_n->v;
    result_i = 0;
    for (int p = 0; p + 1 < parts.size(); p += 2) {
        parts[p] = z_p->trim_s(parts.at(p));
        parts[p + 1] = z_p->trim_s(parts.at(p + 1));
        if (!cursor_column_b(parts.at(p), parts.at(p + 1))) {
            result_i = 5;
            return false;
        }
    }
    return true;
}

// One column: selected and fetched, and a key or a sort column by its kind.
bool kk_section_l::cursor_column_b(const QString& column, const QString& mark) {
    kk_db_l* db = z_mt_p->db_n;
    cursor_select_s += (cursor_select_s.isEmpty() ? "SELECT " : ",") + column;
    if (z_p->db_kind != oracle_kind)
        cursor_into_s += comma_after(cursor_into_s) + db->o_fs_s + column;
    kk_data_l* item = nullptr;
    for (kk_data_l* candidate : cursor_items.v) {
        if (candidate->name_s == "&C&" + column) {
            item = candidate;
            break;
        }
    }
    if (!item) {
        z_p->error_text = "not found (column name)(" + column + ")";
        return false;
    }
    cursor_define_s += comma_after(cursor_define_s) + item->value_s;
    if (mark == "K") {
        cursor_key_s += comma_after(cursor_key_s) + column;
        cursor_change_s += db->o_wd_s + column + "<>" + db->o_fd_s + column + " OR ";
        cursor_save_s += db->o_set_s + db->o_wd_s + column + db->o_equal_s + db->o_fd_s + column + ";";
    } else if (mark == "D" || mark == "A") {
        cursor_sort_s += comma_after(cursor_sort_s) + column + (mark == "D" ? " DESC" : "");
    } else if (!mark.isEmpty()) {
        z_p->error_text = "bad in(K,A,D,) (" + mark + ")";
        return false;
    }
    return true;
}

// The declarations: one fetch variable per selected column, and a work variable per
// selected column and per entry of operand 4 wherever key columns compare against them.
bool kk_section_l::cursor_declarations_b(kk_zz_l* declarations) {
    kk_sql_l* sql = z_mt_p->sql_n;
    kk_db_l* db = z_mt_p->db_n;
    const auto declare = [&](const QString& prefix, const QString& entries) {
        kk_zz_l names;
        names.word_s = prefix;
        kk_zz_l separator;
        return sql->create_table(declarations, &names, z_p->split_sx(entries, QChar(',')), "", owner_s, &separator, 1,
                                 "") == 0;
    };
    if (z_p->db_kind != oracle_kind && !declare(db->o_fd_s, cursor_define_s)) {
        result_i = 5;
        return false;
    }
    if ((!operand4_s.isEmpty() || !cursor_key_s.isEmpty()) &&
        !declare(db->o_wd_s, cursor_define_s + (operand4_s.isEmpty() ? QString() : "," + operand4_s))) {
        result_i = 5;
        return false;
    }
    return true;
}

// The query of the cursor: its columns, the condition and the order.
QString kk_section_l::cursor_query_s(const QString& table) {
    QString where = command_s == "CURSOR" ? " WHERE Z_CANCEL=' '" : "";
    if (!operand3_s.isEmpty())
        where += (where.isEmpty() ? " WHERE (" : " AND (") + z_p->new_line_s() + operand3_s + ")";
    QString order;
    if (!cursor_key_s.isEmpty())
        order = " ORDER BY " + cursor_key_s + (cursor_sort_s.isEmpty() ? "" : "," + cursor_sort_s);
    else if (!cursor_sort_s.isEmpty())
        order = " ORDER BY " + cursor_sort_s;
    return cursor_select_s + " FROM " + table + " X1 " + where + order;
}

// The procedure head and its name, where the kind makes a procedure.
QString kk_section_l::cursor_head_s(const QString& work_table) {
    kk_db_l* db = z_mt_p->db_n;
    QString head = db->o_block1_s;
    if (!db->o_block2_s.isEmpty())
        head += work_table + db->o_block2_s;
    if (!db->o_block3_s.isEmpty())
        head += work_table + db->o_block3_s;
    return head;
}

// The block: the declarations, the cursor over the query, and the loop that fetches
// row after row and runs operands 5 to 7.
QString kk_section_l::cursor_body_s(const QString& table, const QString& declarations) {
    kk_db_l* db = z_mt_p->db_n;
    QString body = db->o_body_open_s + " DECLARE " + db->o_end_sw_s + " INT" + db->o_default_s + "0;" + declarations;
    body += db->o_cursor_s + cursor_query_s(table);
    if (z_p->db_kind == oracle_kind)
        body += ";F O_CURSOR%ROWTYPE";
    body += db->o_cursor_end_s + db->o_loop_block_s + db->o_fetch_s + cursor_into_s + ";" + db->o_fetch_check_s;
    body += cursor_row_blocks_s();
    body += db->o_loop_end_s + db->o_tail1_s + db->o_body_close_s;
    return body;
}

// What runs for each row fetched: with key columns the group block at each change of
// the key before the row block, without them operands 5 to 7 in the row block.
QString kk_section_l::cursor_row_blocks_s() {
    kk_db_l* db = z_mt_p->db_n;
    const QString nl = z_p->new_line_s();
    const QString end_sw = db->o_end_sw_s;
    const bool groups = !cursor_change_s.isEmpty();
    QString text;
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
    return text;
}

// The call and the drop of the procedure, where the kind makes one.
QString kk_section_l::cursor_tail_s(const QString& work_table) {
    kk_db_l* db = z_mt_p->db_n;
    QString tail = db->o_tail2_s;
    if (!db->o_tail3_s.isEmpty())
        tail += work_table + db->o_tail3_s;
    if (!db->o_tail4_s.isEmpty())
        tail += work_table + db->o_tail4_s;
    return tail;
}

// What a broken earlier run left behind: the procedure this statement makes. A drop
// that finds nothing is no failure; any other ends the statement as a database one.
bool kk_section_l::cursor_leftover_dropped_b(run_l& run, const QVector<QString>& drops) {
    for (const QString& drop : drops) {
        result_i = z_mt_p->sql_n->sql_usr2(drop, owner_s);
        if (result_i == 0)
            continue;
        if (z_p->status_word != "NOT_EXIST") {
            run.db_trace = true;
            return false;
        }
        z_p->db_error_code = "";
        z_p->status_word = "";
        result_i = 0;
    }
    return true;
}

// The procedure made, called and dropped: the drop runs whatever the call gives, and a
// failure of the making or the call is the one reported.
void kk_section_l::cursor_procedure_v(const QString& make, const QString& call, const QString& drop) {
    kk_sql_l* sql = z_mt_p->sql_n;
    result_i = sql->sql_usr2(make, owner_s);
    if (result_i == 0)
        result_i = sql->sql_usr2(call, owner_s);
    const QString code = z_p->db_error_code;
    const QString word = z_p->status_word;
    const QString message = z_p->error_text;
    const int dropped = sql->sql_usr2(drop, owner_s);
    if (result_i == 0) {
        result_i = dropped;
    } else {
        z_p->db_error_code = code;
        z_p->status_word = word;
        z_p->error_text = message;
    }
}
