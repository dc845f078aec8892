// The text-file statements: the program level's numbered readers and writers (READ1_,
// READ2_, WRITE1_, WRITE2_), the window's named ones (READ_OPEN .. WRITE_CLOSE), OUTPUT
// and OUTPUT_CLEAR, SPLIT_CHAR and SPLIT_FORM.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_program_l.h"
#include "kk_read_l.h"
#include "kk_write_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// Reader or writer 1 or 2 of a numbered statement word (READ1_NEXT, WRITE2, ...).
int file_number(const QString& word) {
    return word.startsWith("READ2") || word.startsWith("WRITE2") ? 1 : 0;
}

// The newest entry of a window list of named files that bears the name.
template <typename T, typename At>
T* last_named_n(int count, At at, const QString& name, int* index) {
    for (int i = count - 1; i >= 0; --i) {
        T* entry = at(i);
        if (entry->spare_s == name) {
            if (index)
                *index = i;
            return entry;
        }
    }
    return nullptr;
}

}  // namespace

// The numbered files and the split counts belong to the level: a statement that runs
// gets it, and with no current program ends the section; a skipped one gets none.
kk_program_l* kk_section_l::file_program_n(run_l& run) {
    if (skipped_b(run))
        return nullptr;
    kk_program_l* program = program_n();
    if (!program) {
        z_p->error_text = "no current program";
        sw = sw_error;
    }
    return program;
}

kk_read_l* kk_section_l::named_reader_n(const QString& name, int* index) {
    re_l* list = z_mt_p->read_list_n;
    return last_named_n<kk_read_l>(z_p->count_re_i(list), [&](int i) { return z_p->at_re(list, i); }, name, index);
}

kk_write_l* kk_section_l::named_writer_n(const QString& name, int* index) {
    wr_l* list = z_mt_p->write_list_n;
    return last_named_n<kk_write_l>(z_p->count_wr_i(list), [&](int i) { return z_p->at_wr(list, i); }, name, index);
}

// ---- result rows ----

void kk_section_l::output_clear_statement_v(run_l& run) {
    keep_no_operands_v();
    if (skipped_b(run))
        return;
    result_i = output_clear_v();
    sw = sw_done_command;
}

void kk_section_l::output_statement_v(run_l& run) {
    if (skipped_b(run))
        return;
    operand_s = operand1_s;
    operand_cursor_i = 0;
    result_i = output();
    sw = sw_done_command;
}

// ---- numbered readers and writers ----

void kk_section_l::read12_open_v(run_l& run) {
    kk_program_l* program = file_program_n(run);
    if (!program)
        return;
    kk_read_l* reader = program->read_n[file_number(command_s)];
    result_i = reader->open_b(z_mt_p->get_tmp_file_s(operand1_s), operand2_s) ? 0 : z_p->result_codes[3];
    sw = sw_done_command;
}

// A line read skips the group after the statement; the end of the file runs it; any
// other outcome ends the section whatever the prefixes.
void kk_section_l::read_next_state_v(int status) {
    result_i = status;
    sw = status == 0 ? sw_skip_next : status == 1 ? sw_next : sw_error;
}

void kk_section_l::read12_next_v(run_l& run) {
    keep_no_operands_v();
    kk_program_l* program = file_program_n(run);
    if (!program)
        return;
    operand_s = operand1_s;
    operand_cursor_i = 0;
    read_next_state_v(read(program->read_n[file_number(command_s)]));
}

void kk_section_l::read12_close_v(run_l& run) {
    keep_no_operands_v();
    kk_program_l* program = file_program_n(run);
    if (!program)
        return;
    program->read_n[file_number(command_s)]->read_close_v();
    result_i = 0;
    sw = sw_done_command;
}

void kk_section_l::write12_open_v(run_l& run) {
    kk_program_l* program = file_program_n(run);
    if (!program)
        return;
    sw = sw_done_command;
    if (!z_p->e4s_b(operand2_s, "", "ADD", "OT")) {
        z_p->error_text = z_p->mismatch_text;
        result_i = z_p->result_codes[3];
        return;
    }
    kk_write_l* writer = program->write_n[file_number(command_s)];
    const bool opened = writer->open_b(z_mt_p->get_tmp_file_s(operand1_s), operand2_s, operand3_s);
    result_i = opened ? 0 : z_p->result_codes[3];
}

void kk_section_l::write12_v(run_l& run) {
    keep_no_operands_v();
    kk_program_l* program = file_program_n(run);
    if (!program)
        return;
    operand_s = operand1_s;
    operand_cursor_i = 0;
    result_i = write(program->write_n[file_number(command_s)]);
    sw = sw_done_command;
}

void kk_section_l::write12_close_v(run_l& run) {
    keep_no_operands_v();
    kk_program_l* program = file_program_n(run);
    if (!program)
        return;
    // The last lines reach the file only now: a disk that refused them fails the close.
    const bool closed = program->write_n[file_number(command_s)]->write_close_b();
    result_i = closed ? 0 : z_p->result_codes[3];
    sw = sw_done_command;
}

// ---- named readers and writers ----

// The checks both named opens make before opening: the result stays the failure code
// until the file is open.
bool kk_section_l::named_open_checked_b(bool reader) {
    sw = sw_done_command;
    result_i = z_p->result_codes[3];
    if (parameter_sx.size() < 2) {
        z_p->error_text = "file name not found";
        return false;
    }
    const QString& name = parameter_sx[0];
    if (parameter_sx[1].isEmpty()) {
        z_p->error_text = "file name is space";
        return false;
    }
    if (reader ? named_reader_n(name, nullptr) != nullptr : named_writer_n(name, nullptr) != nullptr) {
        z_p->error_text = "name(" + name + ") found";
        return false;
    }
    return true;
}

void kk_section_l::named_read_open_v(run_l& run) {
    if (skipped_b(run))
        return;
    if (!named_open_checked_b(true))
        return;
    const QString name = parameter_sx[0];
    re_l* list = z_mt_p->read_list_n;
    kk_read_l* reader = z_p->add_re(list, new kk_read_l(z_p));
    reader->spare_s = name;
    // The code page is the rest after the second comma, commas of its own included.
    if (!reader->open_b(z_mt_p->get_tmp_file_s(parameter_sx[1]), shift_comma_s(operand1_s, 2))) {
        reader->read_close_v();
        z_p->remove_re_v(list, z_p->count_re_i(list) - 1);
        return;
    }
    result_i = 0;
}

void kk_section_l::named_read_next_v(run_l& run) {
    keep_no_operands_v();
    if (skipped_b(run))
        return;
    kk_read_l* reader = named_reader_n(parameter_sx.value(0), nullptr);
    if (!reader) {
        z_p->error_text = "name(" + operand1_s + ") not found";
        result_i = z_p->result_codes[3];
        sw = sw_done_command;
        return;
    }
    operand_s = operand1_s;
    operand_cursor_i = 0;
    const int status = read(reader, 1);
    if (status == 0)
        if (kk_program_l* program = program_n())
            program->read_data_s = reader->line_s;
    read_next_state_v(status);
}

void kk_section_l::named_read_close_v(run_l& run) {
    if (skipped_b(run))
        return;
    int index = 0;
    if (kk_read_l* reader = named_reader_n(operand1_s, &index)) {
        reader->read_close_v();
        z_p->remove_re_v(z_mt_p->read_list_n, index);
    }
    result_i = 0;
    sw = sw_done_command;
}

void kk_section_l::named_write_open_v(run_l& run) {
    if (skipped_b(run))
        return;
    if (!named_open_checked_b(false))
        return;
    const QString name = parameter_sx[0];
    add_ot_s = "";
    w_u_s = "";
    encode_s = "";
    for (int i = 2; i < parameter_sx.size(); ++i) {
        const QString option = z_p->upper_s(parameter_sx[i]);
        if (option == "ADD" || option == "OT")
            add_ot_s = option;
        else if (option == "W" || option == "U")
            w_u_s = option;
        else
            encode_s = parameter_sx[i];
    }
    wr_l* list = z_mt_p->write_list_n;
    kk_write_l* writer = z_p->add_wr(list, new kk_write_l(z_p));
    writer->spare_s = name;
    if (!writer->open_b(z_mt_p->get_tmp_file_s(parameter_sx[1]), add_ot_s, encode_s + "," + w_u_s)) {
        writer->write_close_v();
        z_p->remove_wr_v(list, z_p->count_wr_i(list) - 1);
        delete writer;
        return;
    }
    result_i = 0;
}

void kk_section_l::named_write_v(run_l& run) {
    if (skipped_b(run))
        return;
    sw = sw_done_command;
    const QString name = parameter_sx.value(0);
    kk_write_l* writer = named_writer_n(name, nullptr);
    if (!writer) {
        z_p->error_text = "name(" + name + ") not found";
        result_i = z_p->result_codes[3];
        return;
    }
    operand_s = operand1_s;
    operand_cursor_i = 0;
    result_i = write(writer, 1);
}

void kk_section_l::named_write_close_v(run_l& run) {
    if (skipped_b(run))
        return;
    sw = sw_done_command;
    const QString name = parameter_sx.value(0);
    int index = 0;
    kk_write_l* writer = named_writer_n(name, &index);
    if (!writer) {
        z_p->error_text = "name(" + name + ") not found";
        result_i = z_p->result_codes[3];
        return;
    }
    const bool closed = writer->write_close_b();
    // Taking a writer out of the list leaves it to the one who took it.
    z_p->remove_wr_v(z_mt_p->write_list_n, index);
    delete writer;
    result_i = closed ? 0 : z_p->result_codes[3];
}

// ---- SPLIT_CHAR and SPLIT_FORM ----

// One part under the base name and the next running number.
bool kk_section_l::split_store_b(const QString& base, const QString& part) {
    ++z_p->split_count;
    if (!w_set_name_b(base + QString::number(z_p->split_count)) || w_set_data(part) != 0) {
        result_i = z_p->result_codes[3];
        sw = sw_done_command;
        return false;
    }
    return true;
}

// The base name and the text both split statements read; false when the statement
// has ended.
bool kk_section_l::split_operands_b(QString& base, QString& text) {
    base = z_p->trim_s(operand1_s);
    if (base.isEmpty()) {
        sw = sw_operand_null;
        return false;
    }
    kk_zz_l value;
    operand_s = operand2_s;
    operand_cursor_i = 0;
    if (!edit_opt_b(&value)) {
        result_i = z_p->result_codes[3];
        sw = sw_done_command;
        return false;
    }
    text = value.word_s;
    return true;
}

void kk_section_l::split_char_v(run_l& run) {
    kk_program_l* program = file_program_n(run);
    if (!program)
        return;
    z_p->split_count = 0;
    program->split_char_count_i = 0;
    QString separators = " ";
    if (!operand3_s.isEmpty()) {
        kk_zz_l set;
        operand_s = operand3_s;
        operand_cursor_i = 0;
        if (!edit_opt_b(&set)) {
            result_i = z_p->result_codes[3];
            sw = sw_done_command;
            return;
        }
        if (!set.word_s.isEmpty())
            separators = set.word_s;
    }
    QString base;
    QString text;
    if (!split_operands_b(base, text))
        return;
    // One blank as the set separates like a run of blanks; a blank that ends the text
    // leaves no empty part behind it either.
    const bool one_blank = separators == " ";
    const int n = text.size();
    bool quoted = false;
    int start = 0;
    for (int i = 0; i <= n; ++i) {
        if (i < n) {
            const QChar c = text.at(i);
            if (c == QChar('\'')) {
                quoted = !quoted;
                continue;
            }
            if (quoted || !separators.contains(c))
                continue;
        }
        const QString part = text.mid(start, i - start);
        const bool after_blank = i == n && n > 0 && start == n && text.at(n - 1) == QChar(' ');
        start = i + 1;
        if (part.isEmpty() && (one_blank || after_blank))
            continue;
        if (!split_store_b(base, part))
            return;
    }
    program->split_char_count_i = z_p->split_count;
    result_i = 0;
    sw = sw_done_command;
}

void kk_section_l::split_form_v(run_l& run) {
    kk_program_l* program = file_program_n(run);
    if (!program)
        return;
    z_p->split_count = 0;
    program->split_form_count_i = 0;
    kk_zz_l value;
    kk_zz_l kind;
    if (!get_data_b(&value, &kind, operand3_s.isEmpty() ? QString("80") : operand3_s)) {
        result_i = z_p->result_codes[3];
        sw = sw_done_command;
        return;
    }
    const int width = z_p->to_int_check(value.word_s, QChar('+'), 0, 1);
    if (!z_p->conversion_ok) {
        result_i = z_p->result_codes[3];
        sw = sw_done_command;
        return;
    }
    QString base;
    QString text;
    if (!split_operands_b(base, text))
        return;
    int at = 0;
    do {
        int end = at;
        int cells = 0;
        while (end < text.size()) {
            const int cell = z_p->form_length(text.at(end));
            if (cells + cell > width)
                break;
            cells += cell;
            end += z_p->draw_string_len(text, end);
        }
        if (end == at && !text.isEmpty()) {
            z_p->error_text = "length==0 found";
            result_i = z_p->result_codes[3];
            sw = sw_done_command;
            return;
        }
        if (!split_store_b(base, text.mid(at, end - at)))
            return;
        program->split_form_count_i = z_p->split_count;
        at = end;
    } while (at < text.size());
    result_i = 0;
    sw = sw_done_command;
}
