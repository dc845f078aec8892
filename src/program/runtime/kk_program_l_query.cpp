// The form's own query: its rows kept flat in memory, the page arithmetic, and the
// painting of one page record slot by record slot; and the one-record SELECT that the
// update step re-reads a record with.

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_sql_l.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// The text with every line break that follows another dropped.
QString without_empty_lines_s(const QString& text, const QString& line_break) {
    // A break is added only while the text so far does not end in one: a, break, break, b becomes
    // a, break, b. Breaks at the very start shrink to one, and a line of blanks stays.
    QString out;
    const QStringList lines = text.split(line_break);
    for (int i = 0; i < lines.size(); ++i) {
        out += lines.at(i);
        if (i + 1 < lines.size() && !out.endsWith(line_break))
            out += line_break;
    }
    return out;
}

}  // namespace

// Gets the rows, sets the page state back to record 1 and has form_data_b paint the first page.
// False means that the text did not expand, the status code was set, or a section answered other
// than 0.
bool kk_program_l::run_sql_b() {
    where_clause_s = "WHERE";
    order_by_s = "ORDER BY ";
    group_by_s = "GROUP BY ";
    z_p->sql_row_limit = sql_limit_i;
    sql_limit_i = 0;
    z_p->error_location = "SQL=";
    // What the server refuses is the author's text: its job and line tell where it is.
    z_p->error_detail = sql_place_s.isEmpty() ? QString() : "(" + sql_place_s + ")";
    const int levels = z_mt_p->program_list_n ? z_p->count_pr_i(z_mt_p->program_list_n->pr_list_n) : 0;
    z_mt_p->trace_v(0, "*=(" + QString::number(levels) + ",SQL=)=*");

    kk_zz_l expanded;
    if (!z_mt_p->edit_b(&expanded, sql_text_s)) {
        z_mt_p->status_code = 5;
        return false;
    }
    const QString text = without_empty_lines_s(expanded.word_s, z_p->new_line_s());
    row_index_i[0] = 0;

    int rows = output_rows_i;
    int columns = output_columns_i;
    int affected = 0;
    int cancel = -1;
    // With output_rows_i set no query runs: the counts taken above hold, and there is no cancel
    // column.
    if (output_rows_i == 0) {
        display_time_v();
        display_msg_v(z_p->at_s(z_p->lang_values, z_mt_p->run_index));
        if (option_value_i("RESTORE_DB") == 1)
            z_mt_p->restore_db_s = get_data_s("_RESTORE_DB");
        if (z_mt_p->sql_n->sql_sel(s_rows_n, form_user_class_s, form_environment_s, text) != 0)
            z_mt_p->status_code = option_value_i("ERROR_SQL") == 0 ? 9 : 5;
        rows = z_p->sql_counts[kk_z_l::rows_fetched];
        columns = z_p->sql_counts[kk_z_l::columns];
        affected = z_p->sql_counts[kk_z_l::rows_affected];
        cancel = z_p->sql_counts[kk_z_l::cancel_column];
    }
    display_msg_v(QString());
    if (z_mt_p->status_code != 0)
        return false;

    row_count_i[0] = rows;
    column_count_i[0] = columns;
    z_p->sql_count = affected;
    cancel_column_i = cancel;
    page_no_i = page_base_i = record_no_i = y_position_i = 1;
    record_row_i = record_column_i = 1;
    record_count_i = rows;
    z_p->clear_i_v(record_state_n);
    // Index 0 is filled so that a record's number, counted from 1, is its index in the list.
    z_p->add_i(record_state_n, 0);
    // Every row shows what the table holds again.
    refused_records_n.forget_v();

    // A form without a record list pages one record at a time.
    const int page = qMax(page_records_i, 1);
    // 23 rows at 10 a page leave a rest of 3: 3 pages with room for 30 records, or 4 pages and 40
    // once the room for new records is added.
    const int rest = rows % page;
    page_count_i = rows / page + (rest != 0 ? 1 : 0);
    record_room_i = rows + (page - rest);
    record_last_i = rows;
    if (program_kind_s == "INPUT" && option_value_i("2") == 0 && option_value_i("MAX") == 0) {
        // Room for new records behind the rows read.
        record_room_i += page;
        record_last_i = record_room_i;
        page_count_i += 1;
        // The room ends at most two pages behind the rows, so three pages of empty values cover
        // every record number in it.
        for (int i = 0; i < page * columns * 3; ++i)
            z_p->add_s(s_rows_n, QString());
    }

    const bool ok = form_data_b(1);
    if (ok) {
        if (paging_s.isEmpty())
            paging_s = "PAGE";
        // The bar counts records: 4 pages of 10 give step 10 and maximum 39, a single page gives
        // maximum 0, at which scroll_y_v does nothing.
        const int step = page_count_i <= 1 ? 1 : page;
        const int maximum = qMax(page_count_i, 1) * step - 1;
        y_page_i = step;
        y_max_i = maximum;
        if (z_mt_p->window_n)
            z_mt_p->window_n->y_scroll_set_max_large_v(maximum, step);
    }
    return ok;
}

// Walks the record slots of the page, setting and painting each item. A fill of 0 blanks the
// items, other values load them from the flat rows, and only 1 also runs the SQL and COLOR
// sections for the records read. page_no_i, page_base_i and row_index_i[0] must point to the same
// record before the call.
bool kk_program_l::form_data_b(int fill) {
    const QString kind_before = kind_s;
    const int index_before = data_index_i;
    const int x_before = record_x_i;
    const int y_before = record_y_i;
    saved_list_n = current_list_n;
    z_p->page_switch.clear();

    const int columns = column_count_i[0];
    const bool input = program_kind_s == "INPUT";
    kk_data_l* start = z_p->at_da(da_data_n, 0);
    const int data_count = z_p->count_da_i(da_data_n);
    const int values = z_p->count_s_i(s_rows_n);

    // The mark of a record number not marked yet: cancelled, read or empty.
    const auto computed_mark = [&](int record) {
        // Record 3 of 5 columns with cancel column 2 looks at 2 * 5 + 2 = 12; text there marks the
        // record as cancelled.
        const int at = (record - 1) * columns + cancel_column_i;
        if (cancel_column_i != -1 && at >= 0 && at < values && !z_p->at_s(s_rows_n, at).trimmed().isEmpty())
            return z_mt_p->xx_1_index;
        return record <= record_count_i ? -2 : -1;
    };

    // slot is a record number from 1 and off the index of its first value, so slot 11 goes with an
    // off of 10 * columns. Both move on together below, for empty slots too.
    int slot = (page_no_i - 1) * page_records_i + page_base_i;
    int off = row_index_i[0];
    record_x_i = 0;
    for (int c = 0; c < record_columns_i; ++c) {
        record_y_i = record_line_i;
        for (int r = 0; r < record_rows_i; ++r) {
            int mark = -1;
            if (input) {
                if (fill != 0) {
                    if (slot >= 0 && slot < z_p->count_i_i(record_state_n)) {
                        mark = z_p->at_i(record_state_n, slot);
                    } else {
                        // Every record number below gets its own mark first.
                        for (int n = z_p->count_i_i(record_state_n); n <= slot; ++n)
                            z_p->add_i(record_state_n, computed_mark(n));
                        mark = z_p->at_i(record_state_n, slot);
                    }
                }
                display_v(mark < 0 ? QString() : language_text_s(mark), record_y_i + start->line, record_x_i + 1, 10,
                          QChar('L'));
                display_v(" ", record_y_i + start->line, record_x_i + 12, 1, QChar('W'));
            } else if (program_kind_s == "OUTPUT" && option_value_i("0") != 0) {
                display_v(" ", record_y_i + start->line, record_x_i + 1, 1, QChar('W'));
            }
            for (int i = 1; i < data_count; ++i) {
                kk_data_l* item = z_p->at_da(da_data_n, i);
                // The value lies at off + i - 1, so with off 6 the third item needs 9 values.
                // Items beyond the query's columns stay empty, and so does a slot behind the rows
                // read while its mark is below 0.
                bool from_rows = fill != 0 && i <= columns && values >= off + i &&
                                 !(slot > record_count_i && mark < 0);
                item->value_s = from_rows ? z_p->at_s(s_rows_n, off + i - 1) : QString();
                if (item->mark2_c != QChar('N') && item->length0 != 0)
                    display_v(from_rows ? 1 : 0, item, record_y_i, record_x_i);
            }
            if (fill == 1 && slot <= record_count_i) {
                int result = section("SQL", section_sql_i);
                if (result == 0) {
                    // section_color does nothing unless the phase is DATA, SQL or START, so the
                    // word is set before the call.
                    kind_s = "SQL";
                    result = section_color();
                }
                if (result != 0)
                    return false;
            }
            ++slot;
            off += columns;
            record_y_i += record_high_i;
        }
        record_x_i += record_width_i;
    }

    kind_s = kind_before;
    data_index_i = index_before;
    current_list_n = saved_list_n;
    record_y_i = y_before;
    record_x_i = x_before;
    return true;
}

// With lock 1 the locking words go after the table name and at the end, as kinds of database
// differ in where they take them. main_table_sql_s keeps the expanded table name after the call.
QString kk_program_l::get_sql_select_s(QString columns, int lock) {
    kk_zz_l expanded;
    z_mt_p->edit_b(&expanded, main_table_s);
    main_table_sql_s = expanded.word_s;
    kk_db_l* db = z_mt_p->db_n;
    const QString hint = lock == 1 ? db->lock1_s : QString();
    const QString tail = lock == 1 ? db->lock2_s : QString();
    return "SELECT " + columns + " FROM " + main_table_sql_s + hint + " WHERE" +
           sql_data_all_s(" AND ", QChar('K'), 1, QString()) + tail;
}
