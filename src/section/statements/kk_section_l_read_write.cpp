// The bodies of READ, WRITE and OUTPUT: a line of a text file spread over the names of
// the current operand, the values of its words joined into one line, and one more row
// of the current program's result rows.

#include "kk_section_l.h"

#include "kk_program_l.h"
#include "kk_read_l.h"
#include "kk_write_l.h"
#include "kk_z_l.h"
#include "kk_zz_l.h"

int kk_section_l::read(kk_read_l* reader) {
    return read(reader, 0);
}

int kk_section_l::read(kk_read_l* reader, int skip) {
    const int status = reader->read();
    if (status != 0)
        return status;
    s_l fields;
    z_p->csv_in_v(&fields, reader->line_s, reader->path_s);
    const int count = z_p->count_s_i(&fields);
    kk_zz_l word;
    for (int i = 0;; ++i) {
        if (!edit_word_b(&word, QStringLiteral(",}")))
            return 9;
        for (; skip > 0; --skip) {
            if (delimiter_c == QChar('}'))
                return 0;
            if (!edit_word_b(&word, QStringLiteral(",}")))
                return 9;
        }
        if (!word.word_s.isEmpty()) {
            if (!w_set_name_b(word.word_s))
                return 9;
            if (w_set_data(i < count ? z_p->at_s(&fields, i) : QString()) != 0)
                return 9;
        }
        if (delimiter_c == QChar('}'))
            return 0;
    }
}

int kk_section_l::write(kk_write_l* writer) {
    return write(writer, 0);
}

int kk_section_l::write(kk_write_l* writer, int skip) {
    QString line;
    QString separator;
    kk_zz_l word;
    kk_zz_l value;
    kk_zz_l kind;
    kk_zz_l chosen;
    for (;;) {
        // A line cut short at a bad word would later read back as a whole record, so
        // nothing is written then.
        if (!edit_word_b(&word, QStringLiteral(",}")))
            return 9;
        if (skip > 0) {
            --skip;
            if (delimiter_c == QChar('}'))
                break;
            continue;
        }
        if (!get_data_b(&value, &kind, word))
            return 9;
        line += separator + z_p->csv_out_s(&chosen, value.word_s, writer->file_name_s);
        separator = chosen.word_s;
        if (delimiter_c == QChar('}'))
            break;
    }
    return writer->write_b(line) ? 0 : 5;
}

int kk_section_l::output() {
    kk_program_l* program = program_n();
    if (!program) {
        z_p->error_text = "no current program";
        return 9;
    }
    // A failed row takes its values back, so that the rows always hold whole rows of
    // output_columns_i values.
    s_l* rows = program->s_rows_n;
    const int kept = z_p->count_s_i(rows);
    const auto fail = [&]() {
        rows->v.resize(kept);
        return 9;
    };
    int columns = 0;
    kk_zz_l word;
    kk_zz_l value;
    kk_zz_l kind;
    for (;;) {
        if (!edit_word_b(&word, QStringLiteral(",}")))
            return fail();
        if (!get_data_b(&value, &kind, word))
            return fail();
        z_p->add_s(rows, value.word_s);
        ++columns;
        if (delimiter_c == QChar('}'))
            break;
    }
    program->output_columns_i = columns;
    ++program->output_rows_i;
    return 0;
}

int kk_section_l::output_clear_v() {
    if (kk_program_l* program = program_n()) {
        program->output_rows_i = 0;
        program->output_columns_i = 0;
        z_p->clear_s_v(program->s_rows_n);
    }
    return 0;
}
