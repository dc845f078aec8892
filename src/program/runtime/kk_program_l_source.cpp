// The program text compiler's loop: reading the source list line by line, comments,
// switch prefixes and their alternatives, section headers, statement lines, the word
// before "=" and the common error ending. Declarations, REPEAT and COPY, tables and the
// form layout have files of their own.
//
// A program text is outside input: every read of the source list and of a line is
// bounded, and every failure ends in the error ending with a message.

#include <climits>

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// The states of the loop. A step answers the state to run next.
const int state_read = 1;
const int state_kind = 2;
const int state_switch = 3;
const int state_switch_held = 4;
const int state_switch_failed = 5;
const int state_command = 6;
const int state_next_line = 14;
const int state_include_end = 15;
const int state_repeat = 16;
const int state_repeat0 = 17;
const int state_repeat2 = 18;
const int state_end_of_source = 19;
const int state_ready = 20;
const int state_error = 99;
// A called level that has no block of its own: ready without running anything.
const int state_leave = 100;

// Section headers, tested in this order as prefixes: STOP_BEFORE and STOP_AFTER before
// STOP, BEGIN_END before BEGIN. The item is an index of the section list, or -1 for
// "_START", item 0 of the DATA list.
struct header_row {
    const char* word;
    int kind;
    int item;
};
const header_row header_rows[] = {
    {"START", kk_program_l::section_start_i, -1},
    {"STOP_BEFORE", kk_program_l::section_program_i, 1},
    {"STOP_AFTER", kk_program_l::section_program_i, 2},
    {"STOP", kk_program_l::section_program_i, 2},
    {"BEGIN_END", kk_program_l::section_begin_end_i, 0},
    {"BEGIN", kk_program_l::section_program_i, 0},
    {"END", kk_program_l::section_program_i, 3},
    {"COLOR", kk_program_l::section_program_i, 5},
};

// Where a command word is read: only in the level's own block, everywhere, or
// everywhere but in another level's block (before the first PROGRAM= line too).
enum scope_t { own_block, everywhere, outside_other_blocks, outside_includes };

bool is_digit(QChar c) { return c >= QChar('0') && c <= QChar('9'); }

}  // namespace

const kk_program_l::command_row_l kk_program_l::command_rows[] = {
    {"COPY", everywhere, &kk_program_l::command_copy_i},
    {"DICTIONARY", own_block, &kk_program_l::command_dictionary_i},
    {"FORM1", own_block, &kk_program_l::command_form_i},
    {"FORM", own_block, &kk_program_l::command_form_i},
    {"FORM0", own_block, &kk_program_l::command_form_i},
    {"FORM2", own_block, &kk_program_l::command_form_i},
    {"LINE", own_block, &kk_program_l::command_line_limit_i},
    {"NAME", everywhere, &kk_program_l::command_name_i},
    {"NAME2", outside_includes, &kk_program_l::command_name2_i},
    {"JOB_PART", own_block, &kk_program_l::command_permission_i},
    {"JOB_PERMISSION", own_block, &kk_program_l::command_permission_i},
    {"PERMISSION", own_block, &kk_program_l::command_permission_i},
    {"FROM", outside_other_blocks, &kk_program_l::command_from_i},
    {"PROGRAM", everywhere, &kk_program_l::command_program_i},
    {"REPEAT", everywhere, &kk_program_l::command_repeat_i},
    {"REPEAT0", everywhere, &kk_program_l::command_repeat_i},
    {"REPEAT2", everywhere, &kk_program_l::command_repeat_i},
    {"COMMA", own_block, &kk_program_l::command_table_i},
    {"INNER", own_block, &kk_program_l::command_table_i},
    {"INNER2", own_block, &kk_program_l::command_table_i},
    {"RIGHT2", own_block, &kk_program_l::command_table_i},
    {"RIGHT", own_block, &kk_program_l::command_table_i},
    {"LEFT2", own_block, &kk_program_l::command_table_i},
    {"LEFT", own_block, &kk_program_l::command_table_i},
    {"FULL2", own_block, &kk_program_l::command_table_i},
    {"FULL", own_block, &kk_program_l::command_table_i},
    {"TABLE", own_block, &kk_program_l::command_table_i},
    {"MINUS", everywhere, &kk_program_l::command_switch_set_i},
    {"PLUS", everywhere, &kk_program_l::command_switch_set_i},
    {"WORK", own_block, &kk_program_l::command_declare_i},
    {"CHECK1", own_block, &kk_program_l::command_item_text_i},
    {"CHECK", own_block, &kk_program_l::command_item_text_i},
    {"CHECK2", own_block, &kk_program_l::command_item_text_i},
    {"CLICK", own_block, &kk_program_l::command_item_text_i},
    {"DATA", own_block, &kk_program_l::command_declare_i},
    {"INPUT", own_block, &kk_program_l::command_item_text_i},
    {"SET", own_block, &kk_program_l::command_declare_i},
    {"SQL", own_block, &kk_program_l::command_sql_i},
    {"SQL_SELECT", own_block, &kk_program_l::command_sql_i},
    {"CONTROL", own_block, &kk_program_l::command_control_i},
    {"MESSAGE", own_block, &kk_program_l::command_item_text_i},
    {"TITLE", own_block, &kk_program_l::command_item_text_i},
    {"SELECT", own_block, &kk_program_l::command_item_text_i},
};

// The join conditions: they refine the pending join instead of completing it.
const kk_program_l::command_row_l kk_program_l::join_rows[] = {
    {"JOIN_KEY", own_block, &kk_program_l::command_join_key_i},
    {"JOIN_WHERE", own_block, &kk_program_l::command_join_where_i},
    {"JOIN_ON", own_block, &kk_program_l::command_join_where_i},
};

QVector<QString> kk_program_l::declaration_words_sx() {
    QVector<QString> words;
    const auto add = [&words](const char* word) {
        if (!words.contains(word))
            words.append(word);
    };
    for (const header_row& header : header_rows)
        add(header.word);
    for (const comment_mark_l& mark : comment_marks)
        add(mark.word);
    for (const command_row_l& row : command_rows)
        add(row.word);
    for (const command_row_l& row : join_rows)
        add(row.word);
    return words;
}

bool kk_program_l::fetch_b() {
    z_p->t_v(3, "fetch_b(");
    // The compiler works on a window's state; a level without one has nothing to compile.
    if (!z_mt_p) {
        z_p->error_text = "program is null";
        return false;
    }
    line_index_i = 0;
    line_file_s.clear();
    line_number_s.clear();
    comment_block_i = comment2_block_i = 0;
    alternative_i = 0;
    command_word_s.clear();
    section_kind_i = saved_section_kind_i = section_none_i;
    section_item_n = decl_item_n = nullptr;
    for (int level = 0; level < 3; ++level)
        repeat_close_v(level);
    repeat_to_i = repeat_from_i = 0;
    name_start_i = name2_start_i = 0;
    name_open_s.clear();
    name2_open_s.clear();
    name_last_s.clear();
    z_p->clear_s_v(block_names_n);
    block_index_n.clear_v();
    for (kk_name_index_l<kk_data_l*>& index : declared_index_n)
        index.clear_v();
    z_p->clear_i_v(block_starts_n);
    z_p->clear_i_v(block_ends_n);
    z_p->clear_i_v(include_ends_n);
    z_p->clear_i_v(include_returns_n);
    include_blocks_sx.clear();
    lines_read_i = 0;
    chars_read_i = 0;
    source_chars_i = 0;
    for (int i = 2; i < z_p->count_s_i(z_p->program_lines); i += 3)
        source_chars_i += z_p->at_s(z_p->program_lines, i).size();
    check_seen_b = check2_seen_b = title_seen_b = message_seen_b = false;
    set_overflow_b = false;
    set_places_sx.clear();
    end_error_place_s.clear();
    program_index_i = 1;
    program_block_i = 0;
    last_data_input_i = last_set_input_i = -1;

    // Tables and joins.
    for (s_l* list : {table_alias_n, table_name_n, join_alias_n, join_partner_n, join_column_n,
                      join_partner_column_n, from_list_n})
        z_p->clear_s_v(list);
    join_kind_s.clear();
    join_table_s.clear();
    join_key_s.clear();
    join_where_s.clear();

    // The form.
    z_p->clear_s_v(form_line_n);
    form_width_i = form_width_all_i = z_p->min_columns;
    form_high_i = form_lines_i = z_p->min_rows;
    sw_x_scroll = sw_y_scroll = 0;
    x_fixed_line_i = set_first_line_i = ruler_top_i = ruler_bottom_i = -1;
    y_fixed_line_i = INT_MAX;
    record_line_i = 4;
    record_high_i = 1;
    record_width_i = 0;
    record_rows_i = record_columns_i = 0;
    page_records_i = 0;
    page_no_i = 0;
    page_base_i = record_no_i = y_position_i = 1;
    record_x_i = 0;
    record_y_i = 4;
    sw_resize = false;
    record_start_line_i = -1;
    form2_open_i = 0;
    line_limit_i = 0;

    z_p->program_return = -1;
    if (z_mt_p && z_mt_p->run_mode == QChar('M')) {
        // The menu file is one program of its own, with no PROGRAM= blocks.
        program_kind_s = "NOT";
        block_count_i = 1;
    } else {
        program_kind_s.clear();
        block_count_i = 0;
    }

    int sw = 0;
    for (;;) {
        switch (sw) {
        case 0:
        case state_read: sw = read_line_i(); break;
        case state_kind: sw = line_kind_i(); break;
        case state_switch: sw = switch_prefix_i(); break;
        case state_switch_held: sw = switch_held_i(); break;
        case state_switch_failed: sw = switch_failed_i(); break;
        case state_command: sw = header_or_command_i(); break;
        case state_next_line: sw = next_line_i(); break;
        case state_include_end: sw = include_end_i(); break;
        case state_repeat: sw = repeat_back_i(1); break;
        case state_repeat0: sw = repeat_back_i(0); break;
        case state_repeat2: sw = repeat_back_i(2); break;
        case state_end_of_source: sw = end_of_source_i(); break;
        case state_ready:
            z_p->t_v(3, "fetch_b)20");
            begin2_v();
            return true;
        case state_leave:
            z_p->t_v(3, "fetch_b)1");
            return true;
        default:
            error_end_i();
            z_p->t_v(3, "fetch_b)9");
            return false;
        }
    }
}

// ---- reading a line ----

int kk_program_l::read_line_i() {
    const int entries = z_p->count_s_i(z_p->program_lines);
    if (z_p->count_i_i(include_ends_n) == 0 && line_index_i >= qMin(z_p->program_line_count, entries)) {
        join_complete_v();
        line_file_s.clear();
        line_number_s.clear();
        z_p->program_line->word_s.clear();
        set_cursor_v(0);
        return state_end_of_source;
    }
    if (line_index_i >= entries)
        return state_next_line;

    line_file_s = z_p->at_s(z_p->program_lines, line_index_i);
    line_number_s = z_p->trim_s(z_p->at_s(z_p->program_lines, line_index_i + 1));
    QString text = source_line_s(z_p->at_s(z_p->program_lines, line_index_i + 2));
    // A counter may stand at the int limit; the one after it is still written.
    const qint64 k = repeat_counter_i[0] != 0 ? repeat_counter_i[0] : repeat_counter_i[2];
    if (k != 0) {
        text.replace("$$", QString::number(k));
        text.replace("$-", QString::number(k - 1));
        text.replace("$+", QString::number(k + 1));
    }
    const qint64 r = repeat_counter_i[1];
    if (r != 0) {
        text.replace("##", QString::number(r));
        text.replace("#-", QString::number(r - 1));
        text.replace("#+", QString::number(r + 1));
    }
    z_p->program_line->word_s = text;
    alternative_i = 0;
    set_cursor_v(0);
    // REPEAT and COPY can multiply a short text without end; a compilation stays
    // within a bound of what the source holds, in lines and in characters.
    ++lines_read_i;
    chars_read_i += text.size();
    if (lines_read_i > entries / 3 + most_lines_i || chars_read_i > source_chars_i + most_chars_i)
        return fail_i("over (" + QString::number(most_lines_i) + " line) (REPEAT,COPY)");
    return state_kind;
}

int kk_program_l::next_line_i() {
    line_index_i += 3;
    return state_include_end;
}

int kk_program_l::include_end_i() {
    while (z_p->count_i_i(include_ends_n) > 0) {
        const int top = z_p->count_i_i(include_ends_n) - 1;
        if (line_index_i < z_p->at_i(include_ends_n, top))
            break;
        line_index_i = z_p->at_i(include_returns_n, top);
        z_p->remove_i_v(include_ends_n, top);
        z_p->remove_i_v(include_returns_n, top);
        if (!include_blocks_sx.isEmpty())
            include_blocks_sx.removeLast();
    }
    return state_read;
}

// ---- line kinds ----

int kk_program_l::line_kind_i() {
    if (passed_line_b(line_text_s(), cursor_i()) ||
        comment_mark_b(line_text_s(), cursor_i(), &comment_block_i, &comment2_block_i))
        return state_next_line;
    if (comment_block_i != 0 || comment2_block_i != 0)
        return state_switch;
    if (z_p->prog_left_b(QStringLiteral("="))) {
        if (!own_block_b())
            return state_next_line;
        if (section_kind_i == section_none_i || !section_item_n)
            return fail_i("not after (DATA=,SET=,SQL=,START,STOP_BEFORE,STOP_AFTER,BEGIN_END,END)");
        const QString statement = line_text_s().mid(cursor_i()) + z_p->new_line_s();
        section_item_n->section2_s += statement;
        if (section_kind_i == section_begin_end_i)
            z_p->at_da(da_section_n, section_end_i)->section2_s += statement;
        return state_next_line;
    }
    return state_switch;
}

// ---- switch prefixes ----

int kk_program_l::switch_prefix_i() {
    const QString line = line_text_s();
    if (z_p->prog_left_b(QStringLiteral("%"))) {
        const int from = cursor_i();
        const int sign_at = z_p->index3sc_i(line, "+-", from);
        // The switch list holds its names upper-cased, as every item list does.
        const QString name = sign_at < 0 ? QString() : z_p->upper_s(z_p->trim_s(line.mid(from, sign_at - from)));
        if (name.isEmpty())
            return fail_i("bad (switch) (" + line + ")");
        const QChar value = z_mt_p && z_mt_p->get_name_b(z_p->switches, name) &&
                                    z_mt_p->found_data_n->value_s == "-"
                                ? QChar('-')
                                : QChar('+');
        set_cursor_v(sign_at + 1);
        return line.at(sign_at) == value ? state_switch_held : state_switch_failed;
    }

    // A REPEAT iteration column (03+) and a REPEAT0 or REPEAT2 one ($03+).
    const auto digits_at = [&](int from) {
        int n = 0;
        while (from + n < line.size() && is_digit(line.at(from + n)))
            ++n;
        return n;
    };
    int n = digits_at(cursor_i());
    if (n > 0) {
        const int answer = sw_check_b(n, z_p->pad_start_s(QString::number(repeat_counter_i[1]), n, QChar('0')), "");
        if (answer != 0)
            return answer == 2 ? state_switch_held : state_switch_failed;
    }
    const int before = cursor_i();
    if (z_p->prog_left_b(QStringLiteral("$"))) {
        n = digits_at(cursor_i());
        const int k = repeat_counter_i[0] != 0 ? repeat_counter_i[0] : repeat_counter_i[2];
        const int answer = n > 0 ? sw_check_b(n, z_p->pad_start_s(QString::number(k), n, QChar('0')), "") : 0;
        if (answer != 0)
            return answer == 2 ? state_switch_held : state_switch_failed;
        set_cursor_v(before);
    }

    // Fixed-width columns: platform or database kind, language, program kind, run
    // environment, menu kind.
    const QString menu_kind = "MENU_" + z_p->menu_kind;
    const struct {
        int width;
        QString a;
        QString b;
    } columns[] = {
        {1, QString(z_p->platform_letter), QString(z_p->db_kind)},
        {2, z_p->language, ""},
        {3, program_kind_s, ""},
        {4, z_p->system_environment, ""},
        {5, program_kind_s, ""},
        {6, program_kind_s, ""},
        {10, menu_kind, ""},
        {11, menu_kind, ""},
    };
    for (const auto& column : columns) {
        // An empty text to compare against would match every column.
        if (column.a.isEmpty() && column.b.isEmpty())
            continue;
        const int answer = sw_check_b(column.width, column.a, column.b);
        if (answer != 0)
            return answer == 2 ? state_switch_held : state_switch_failed;
    }

    if (comment_block_i != 0 || comment2_block_i != 0 || alternative_i == 1)
        return state_next_line;
    return state_command;
}

int kk_program_l::switch_held_i() {
    alternative_i = z_p->prog_left_b(QStringLiteral("|")) ? 2 : 0;
    skip_blanks_v();
    return state_kind;
}

int kk_program_l::switch_failed_i() {
    if (z_p->prog_left_b(QStringLiteral("|"))) {
        if (alternative_i == 0)
            alternative_i = 1;
        skip_blanks_v();
        return state_kind;
    }
    // The last alternative failed after one that held: the line goes on as after a held
    // switch, past the blanks and control characters there.
    if (alternative_i == 2) {
        alternative_i = 0;
        skip_blanks_v();
        return state_kind;
    }
    return state_next_line;
}

// ---- section headers and commands ----

int kk_program_l::header_or_command_i() {
    if (own_block_b()) {
        for (const header_row& header : header_rows) {
            if (!z_p->prog_left_b(header.word))
                continue;
            section_kind_i = header.kind;
            section_item_n = header.item < 0 ? z_p->at_da(da_data_n, 0) : z_p->at_da(da_section_n, header.item);
            decl_item_n = section_item_n;
            return state_next_line;
        }
    }

    // The command word is read as the keyword test reads one: past every character of
    // code 32 or less before it. Control characters with no word after them stay the
    // command, which is none: only blanks and tabs make a blank line.
    const int word_at = next_word_i(line_text_s(), cursor_i());
    if (word_at < line_text_s().size())
        set_cursor_v(word_at);
    kk_zz_l word;
    const QString error = z_p->error_text;
    const bool found = z_p->prog_word_b(&word, "=");
    z_p->error_text = error;
    if (!found)
        return own_block_b() ? not_command_i(word.word_s) : state_next_line;
    command_word_s = z_p->upper_s(z_p->trim_s(word.word_s));

    const auto in_scope = [&](int scope) {
        switch (scope) {
        case own_block: return own_block_b();
        case everywhere: return true;
        case outside_other_blocks: return own_block_b() || block_count_i == 0;
        case outside_includes: return z_p->count_i_i(include_ends_n) == 0;
        }
        return false;
    };
    for (const command_row_l& row : join_rows)
        if (command_word_s == row.word)
            return in_scope(row.scope) ? (this->*row.step_i)() : state_next_line;
    join_complete_v();
    for (const command_row_l& row : command_rows)
        if (command_word_s == row.word)
            return in_scope(row.scope) ? (this->*row.step_i)() : state_next_line;
    return own_block_b() ? not_command_i(word.word_s) : state_next_line;
}

int kk_program_l::not_command_i(QString word) {
    if (word.isEmpty() || word.at(0) == QChar(0))
        return state_next_line;
    return fail_i("bad (command) (" + word + ")");
}

// ---- program blocks, permissions and switches ----

int kk_program_l::command_program_i() {
    if (z_mt_p && z_mt_p->run_mode == QChar('M'))
        return fail_i("not use (k?_menu.txt)");
    const int depth = depth_i();
    if (block_count_i == depth) {
        // The next block is another program, which the run loop calls after this one.
        program_block_i = 1;
        return state_end_of_source;
    }
    ++block_count_i;
    if (block_count_i < depth)
        return state_next_line;

    permission_code_s = z_p->menu_permission;
    menu_permission_s = z_p->menu_permission;
    part_code_s = z_p->menu_part;
    word_parts_sx = z_p->split_sx(line_text_s().mid(cursor_i()), QChar(','));
    QString kind = z_p->upper_s(z_p->trim_s(word_parts_sx.value(0)));
    if (kind.isEmpty())
        kind = z_p->menu_kind;
    if (!z_p->e4s_b(kind, program_kinds[0], program_kinds[1], program_kinds[2]))
        return fail_i(z_p->mismatch_text);
    program_kind_s = kind;
    if (kind == "INPUT")
        program_index_i = 0;
    section_kind_i = section_program_i;
    section_item_n = decl_item_n = z_p->at_da(da_section_n, section_begin_i);
    form_user_class_s = z_p->default_owner;
    if (z_mt_p) {
        const bool output = kind == "OUTPUT";
        z_mt_p->set_name_data_b(z_p->switches, "Z_CANCEL_SELECT", output ? "-" : "+");
        z_mt_p->set_name_data_b(z_p->switches, "Z_CANCEL_WHERE", output ? "+" : "-");
        for (const char* name : {"ZZZZZZ_SQL_SELECT", "ZZZZZZ_SQL_FROM", "ZZZZZZ_SQL_LEFT", "ZZZZZZ_SQL_WHERE",
                                 "ZZZZZZ_SQL_GROUP", "ZZZZZZ_SQL_HAVING", "ZZZZZZ_SQL_ORDER"})
            z_mt_p->set_name_data_b(z_p->switches, name, "+");
    }
    if (word_parts_sx.size() > 2)
        return main_table_i(word_parts_sx.at(1), word_parts_sx.at(2));
    return state_next_line;
}

int kk_program_l::command_permission_i() {
    if (z_mt_p && z_mt_p->run_mode == QChar('M'))
        return fail_i("not use (k?_menu.txt)");
    kk_zz_l operand;
    if (!data_set_b(&operand, 2))
        return state_error;
    const QString command = command_word_s + "=";
    if (command_word_s == "JOB_PART") {
        if (!z_mt_p || !z_mt_p->check_part_b(operand.word_s, command))
            return state_error;
        part_code_s = operand.word_s;
        return state_next_line;
    }
    if (!z_mt_p || !z_mt_p->check_permission_b(operand.word_s, command))
        return state_error;
    // The interpreter sets the job permission back to the kept one after each section.
    permission_code_s = operand.word_s;
    menu_permission_s = operand.word_s;
    return state_next_line;
}

int kk_program_l::command_switch_set_i() {
    kk_zz_l operand;
    if (!data_set_b(&operand, 2))
        return state_error;
    const QString text = operand.word_s;
    // The message says what the operand lacks: the switch's % or its name after it.
    if (!text.startsWith(QChar('%')))
        return fail_i("bad (" + command_word_s + "=) (" + text + ": no % before the switch name)");
    if (text.size() < 2)
        return fail_i("bad (" + command_word_s + "=) (" + text + ": no switch name after the %)");
    if (z_mt_p)
        z_mt_p->set_name_data_b(z_p->switches, text.mid(1), command_word_s == "MINUS" ? "-" : "+");
    return state_next_line;
}

// ---- the error ending ----

int kk_program_l::fail_i(QString message) {
    z_p->error_text = message;
    return state_error;
}

int kk_program_l::error_end_i() {
    z_p->error_location = line_file_s.isEmpty() ? end_error_place_s : error_location_s();
    z_p->error_source.clear();
    if (z_mt_p)
        z_mt_p->status_code = z_p->result_codes[4];
    return state_error;
}

QString kk_program_l::error_location_s() {
    if (line_file_s.isEmpty())
        return QString();
    QString kind, name, number;
    line_place_v(&kind, &name, &number);
    return name + " [" + number + "] " + line_text_s();
}

void kk_program_l::line_place_v(QString* kind, QString* name, QString* number) {
    // A line that COPY fetched names its "@" source; any other its program file, by
    // the file's place in the list of program files.
    name->clear();
    bool from_file = z_mt_p && (z_mt_p->run_mode == QChar('M') || z_mt_p->run_mode == QChar('F'));
    *kind = from_file ? "file" : "job";
    if (line_index_i >= z_p->program_line_count) {
        from_file = false;
        *kind = "copy";
        for (int i = 0; i < z_p->count_s_i(z_p->included_names); ++i)
            if (line_index_i >= z_p->at_i(z_p->include_starts, i) && line_index_i < z_p->at_i(z_p->include_ends, i))
                *name = z_p->at_s(z_p->included_names, i);
    } else {
        bool ok = false;
        const int file = line_file_s.trimmed().toInt(&ok);
        if (ok)
            *name = z_p->at_s(z_p->program_files, file);
    }
    // The loader counts the lines of a file from 0, an editor from 1.
    *number = line_number_s;
    bool numeric = false;
    const int n = number->toInt(&numeric);
    if (from_file && numeric && n < INT_MAX)
        *number = QString::number(n + 1);
    *number = z_p->pad_start_s(*number, 6, QChar('0'));
}

// ---- the cursor ----

QString kk_program_l::line_text_s() { return z_p->program_line->word_s; }

int kk_program_l::cursor_i() {
    return qBound(0, z_p->program_cursor->position_i, line_text_s().size());
}

void kk_program_l::set_cursor_v(int position) { z_p->program_cursor->position_i = position; }

void kk_program_l::skip_blanks_v() {
    set_cursor_v(next_word_i(line_text_s(), cursor_i()));
}

int kk_program_l::depth_i() { return caller_count_i() + 1; }
