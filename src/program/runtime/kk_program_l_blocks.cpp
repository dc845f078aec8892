// REPEAT blocks, named blocks (NAME=, NAME2=) and their inclusion by COPY=, with the
// "@" sources that COPY fetches from the settings table once per run.
//
// Every include is named while it is active, so a block that copies itself, directly
// or through another, stops with a message instead of nesting without end.

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// Each command here returns the state that runs next: state_read after it has set line_index_i
// itself, state_next_line to go on below, state_error with the command given up. The program is a
// flat list with three entries to a line, so line_index_i + 3 is the next line and all stored
// starts and ends are positions in that list. Repeats and includes are both jumps of line_index_i.
// A named block is recorded only when a later NAME or NAME2 line closes it, and COPY finds it from
// then on.
const int state_read = 1;
const int state_next_line = 14;
const int state_repeat = 16;
const int state_repeat0 = 17;
const int state_repeat2 = 18;
const int state_error = 99;

// The REPEAT words and their levels: REPEAT0 outermost, REPEAT2 innermost.
const int level_repeat0 = 0;
const int level_repeat = 1;
const int level_repeat2 = 2;

}  // namespace

// ---- REPEAT ----

bool kk_program_l::repeat_below_b(int level) {
    // A counter of 0 marks a closed level, which is why an open one has to count from 1 or higher.
    return repeat_counter_i[level] != 0 && repeat_counter_i[level] < repeat_last_i[level];
}

void kk_program_l::repeat_close_v(int level) {
    repeat_start_i[level] = repeat_last_i[level] = repeat_counter_i[level] = 0;
}

int kk_program_l::command_repeat_i() {
    // A REPEAT line first ends the levels inside its own, then its own level, and then
    // opens its level anew.
    const struct {
        int level;
        const char* word;
        int back;
    } levels[] = {
        {level_repeat2, "REPEAT2", state_repeat2},
        {level_repeat, "REPEAT", state_repeat},
        {level_repeat0, "REPEAT0", state_repeat0},
    };
    for (const auto& l : levels) {
        // Passes left at an inner level win over the word on this line. A REPEAT0 line met while
        // REPEAT2 stands at 1 of 3 sends control back into REPEAT2, and its own operand is not
        // evaluated until the inner levels have run out.
        if (repeat_below_b(l.level))
            return l.back;
        repeat_close_v(l.level);
        if (command_word_s != l.word)
            continue;
        if (!repeat_set_b())
            return state_error;
        // With REPEAT=5,3 the counter runs 3, 4, 5, so the body is passed three times. When the
        // first value is below the second, the level stays closed and the lines below are passed
        // without a jump back.
        if (repeat_from_i <= repeat_to_i) {
            repeat_counter_i[l.level] = repeat_from_i;
            repeat_last_i[l.level] = repeat_to_i;
            // The start is the line after the REPEAT line, so a jump back does not evaluate the
            // operand again.
            repeat_start_i[l.level] = line_index_i + 3;
        }
        return state_next_line;
    }
    // A word that matches none of the three gets here after every level has run out and been
    // closed.
    return state_next_line;
}

// Inner levels are already closed when an outer one goes back, since command_repeat_i tests them
// first; their REPEAT lines in the body therefore open them afresh.
int kk_program_l::repeat_back_i(int level) {
    ++repeat_counter_i[level];
    line_index_i = repeat_start_i[level];
    return state_read;
}

bool kk_program_l::repeat_set_b() {
    repeat_to_i = 0;
    repeat_from_i = 1;
    kk_zz_l expanded;
    if (!z_mt_p || !z_mt_p->edit_b(&expanded, line_text_s()))
        return false;
    const QString text = expanded.word_s;
    const int equals = text.indexOf(QChar('='));
    const QString operand = z_mt_p->space_cut_s(equals < 0 ? QString() : text.mid(equals + 1));
    const QVector<QString> parts = z_p->split_sx(operand, QChar(','));
    // value(0) gives an empty string when there is no part, where at(0) would be out of range.
    if (!compute_b(z_p->trim_s(parts.value(0))))
        return false;
    // Saved at once, because the second compute_b call reuses compute_result_i.
    repeat_to_i = compute_result_i;
    if (parts.size() > 1) {
        if (!compute_b(z_p->trim_s(parts.at(1))))
            return false;
        // Zero or a negative start becomes 1, which keeps the counter of an open level away from
        // the 0 that means closed.
        repeat_from_i = compute_result_i <= 0 ? 1 : compute_result_i;
    }
    return true;
}

// ---- named blocks ----

int kk_program_l::named_block_i(QString name) {
    return block_index_n.find_i(block_names_n->v, name, [](const QString& block) { return block; });
}

// Records the open block, if there is one, as ending just before the current line; a start of 0
// means none is open. With NAME=A at index 30 and the closing line at 45, the block is 33 to 45,
// end excluded, which is four lines. A closing line directly below the opening one is an error.
bool kk_program_l::close_block_b(int* start, QString* name, QString word) {
    if (*start == 0)
        return true;
    if (*start == line_index_i) {
        z_p->error_text = "program is null(" + word + "=" + *name + ")";
        return false;
    }
    // The three lists run in parallel: one index gives a block's name, start and end.
    z_p->add_s(block_names_n, *name);
    z_p->add_i(block_starts_n, *start);
    z_p->add_i(block_ends_n, line_index_i);
    *start = 0;
    name->clear();
    return true;
}

int kk_program_l::command_name_i() {
    // NAME2 lies inside NAME, so it closes first. Both are recorded before the new name is looked
    // up, so reusing the name of the block just closed is caught as a duplicate.
    if (!close_block_b(&name2_start_i, &name2_open_s, "NAME2") || !close_block_b(&name_start_i, &name_open_s, "NAME"))
        return state_error;
    kk_zz_l operand;
    if (!data_set_b(&operand, 1))
        return state_error;
    const QString name = operand.word_s;
    // Kept for command_name2_i: the enclosing NAME is not in the block lists until it closes, so a
    // lookup alone would miss a NAME2 with the same name.
    name_last_s = name;
    if (named_block_i(name) >= 0)
        return fail_i("same (NAME) (NAME?=" + name + ")");
    if (!name.isEmpty()) {
        name_start_i = line_index_i + 3;
        name_open_s = name;
    }
    return state_next_line;
}

int kk_program_l::command_name2_i() {
    // Only the previous NAME2 ends here; the surrounding NAME stays open and will include this
    // block's lines.
    if (!close_block_b(&name2_start_i, &name2_open_s, "NAME2"))
        return state_error;
    kk_zz_l operand;
    if (!data_set_b(&operand, 1))
        return state_error;
    const QString name = operand.word_s;
    // An empty name only closes; it clashes with no other.
    if (!name.isEmpty() && (named_block_i(name) >= 0 || name == name_last_s))
        return fail_i("find (same name) (NAME?=" + name + ")");
    if (!name.isEmpty()) {
        name2_start_i = line_index_i + 3;
        name2_open_s = name;
    }
    return state_next_line;
}

// ---- COPY ----

int kk_program_l::command_copy_i() {
    kk_zz_l operand;
    if (!data_set_b(&operand, 2))
        return state_error;
    const QString name = operand.word_s;
    if (name.isEmpty())
        return fail_i("COPY is null");

    int start = 0;
    int end = 0;
    const int block = named_block_i(name);
    if (block >= 0) {
        start = z_p->at_i(block_starts_n, block);
        end = z_p->at_i(block_ends_n, block);
    } else if (!name.startsWith(QChar('@'))) {
        return fail_i("not found (NAME? =" + name + ")");
    } else {
        if (!copy_fetch_b(name, &start, &end))
            return state_error;
        // Once listed as a block, the fetched source is found by named_block_i at the next COPY,
        // without another call to copy_fetch_b.
        z_p->add_s(block_names_n, name);
        z_p->add_i(block_starts_n, start);
        z_p->add_i(block_ends_n, end);
    }
    if (include_blocks_sx.contains(name))
        return fail_i("COPY loop (NAME?=" + name + ")");
    // An empty range is skipped before anything is pushed, so no include becomes active for it.
    if (start >= end)
        return state_next_line;
    // Return position, end and name are pushed together, one entry in each list per active
    // include. The return position is the line after COPY.
    z_p->add_i(include_returns_n, line_index_i + 3);
    z_p->add_i(include_ends_n, end);
    include_blocks_sx.append(name);
    line_index_i = start;
    return state_read;
}

bool kk_program_l::copy_fetch_b(QString name, int* start, int* end) {
    // A source that an earlier level of the window fetched is there already.
    const int known = z_p->index2as_i(z_p->included_names, name);
    if (known >= 0) {
        *start = z_p->at_i(z_p->include_starts, known);
        *end = z_p->at_i(z_p->include_ends, known);
        return true;
    }
    // The statement uses the name without its "@", while the lists keep it with the "@", as the
    // lookup above expects.
    const QString bare = name.mid(1);
    kk_sql_l* sql = z_mt_p ? z_mt_p->sql_n : nullptr;
    kk_db_l* db = z_mt_p ? z_mt_p->db_n : nullptr;
    if (!sql || !db) {
        z_p->error_text = "bad (program) ZZZZZZ_ETC_TABLE/ZZZZZZ_COPY(" + bare + ")";
        return false;
    }
    const QString& s = db->substr_s;
    // The first 25 characters of SYSTEM_KEY2 hold the source name and the next 5 order its lines,
    // by ORDER BY 2. The name part is trimmed so that padding does not spoil the comparison.
    const QString name_part = s + "(SYSTEM_KEY2" + db->from_s + "1" + db->for_s + "25)";
    const QString trimmed = z_p->db_kind == QChar('F') ? "TRIM(" + name_part + ")" : z_mt_p->sql_trim_end_s(name_part);
    // The source name reaches the statement only as a literal.
    const QString statement = "SELECT '9'," + s + "(SYSTEM_KEY2" + db->from_s + "26" + db->for_s +
                              "5),SYSTEM_ETC FROM " + sql->m_real_dbo_zzzzzz_s() +
                              "_ETC_TABLE WHERE SYSTEM_KEY1='ZZZZZZ_COPY' AND " + trimmed + "=" +
                              z_mt_p->sql_char_s(bare) + " AND Z_CANCEL=' ' ORDER BY 2";
    if (sql->sql_dbo_zzzz1(statement) != 0) {
        z_p->error_text = "bad (program) ZZZZZZ_ETC_TABLE/ZZZZZZ_COPY(" + bare + ")";
        return false;
    }
    s_l* rows = sql->s_result_n;
    const int values = z_p->count_s_i(rows);
    if (values == 0) {
        z_p->error_text = "not found ZZZZZZ_ETC_TABLE/ZZZZZZ_COPY(" + bare + ")";
        return false;
    }
    *start = z_p->count_s_i(z_p->program_lines);
    // Rows arrive as a flat list of three values each, the same shape as program_lines. They go at
    // the end, so positions already stored stay valid: with 300 entries before and 4 rows fetched,
    // the source is 300 to 312. An incomplete last group is not added.
    for (int i = 0; i + 2 < values; i += 3) {
        z_p->add_s(z_p->program_lines, z_p->at_s(rows, i));
        z_p->add_s(z_p->program_lines, z_p->at_s(rows, i + 1));
        z_p->add_s(z_p->program_lines, z_p->at_s(rows, i + 2));
        source_chars_i += z_p->at_s(rows, i + 2).size();
    }
    *end = z_p->count_s_i(z_p->program_lines);
    // Registered only after the lines are in place, so a failed fetch leaves no entry behind.
    z_p->add_s(z_p->included_names, name);
    z_p->add_i(z_p->include_starts, *start);
    z_p->add_i(z_p->include_ends, *end);
    z_p->clear_s_v(rows);
    return true;
}
