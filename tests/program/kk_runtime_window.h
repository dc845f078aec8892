#ifndef KK_RUNTIME_WINDOW_H
#define KK_RUNTIME_WINDOW_H

#include <QStringList>

#include "kk_db_l.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_program_window.h"
#include "kk_window_l.h"

// A window context of the running form with no window: a plain window interface
// (its scroll bars are values), the language texts the form runtime shows, and a
// stand-in of the section interpreter that logs each section it is handed and answers
// from a table by phase word.
struct kk_runtime_window : kk_program_window {
    kk_runtime_window() {
        mt.window_n = &window;
        // Texts of the language file; the first character is the state code.
        const struct {
            const char* text;
            int kk_z_mt_l::*index;
        } texts[] = {
            {"XCancelled", &kk_z_mt_l::xx_1_index}, {"0OK 0", &kk_z_mt_l::ok_0_index},
            {"1Cancel OK", &kk_z_mt_l::ok_1_index}, {"2Add OK", &kk_z_mt_l::ok_2_index},
            {"3Change OK", &kk_z_mt_l::ok_3_index}, {"9Cancelled", &kk_z_mt_l::ng_1_index},
            {"9No record", &kk_z_mt_l::ng_none_index}, {"9No change", &kk_z_mt_l::ng_same_index},
            {"9Error", &kk_z_mt_l::ng_xxxx_index},     {"9Exists", &kk_z_mt_l::ng_find_index},
            {"9Changed", &kk_z_mt_l::ng_data_index},   {"Running", &kk_z_mt_l::run_index},
        };
        z->clear_s_v(z->lang_values);
        for (const auto& t : texts) {
            mt.*(t.index) = z->count_s_i(z->lang_values);
            z->add_s(z->lang_values, t.text);
        }
        top()->section_runner = [this](QString kind, kk_data_l* item, int position) {
            const bool has_text = item && (!item->section1_s.isEmpty() || !item->section2_s.isEmpty());
            sections << kind + (has_text ? "*" : "") + (position ? "@" + QString::number(position) : "");
            if (on_section)
                on_section(kind);
            return results.value(kind, 0);
        };
    }

    // The painted text at exactly (row, column), or "(none)".
    QString cell(int row, int column) {
        kk_paint_l* item = top()->paint_list_n->find_n(row, column);
        return item ? item->text_s : QString("(none)");
    }
    // The database kind letter and its dialect texts, for the system TST.
    void use_kind(QChar kind) {
        z->db_kind = kind;
        mt.db_n->set_b(kind, "TST", "");
    }
    // The section text that makes a program section count as present.
    void section_text(int index, QString text) { z->at_da(top()->da_section_n, index)->section2_s = text; }

    void option(QString word, int value) {
        for (int i = 0; i < 32; ++i)
            if (top()->option_words[i] == word)
                top()->option_values[i] = value;
    }
    // A record form of the given kind: 5 records down, 2 across, one line each, from
    // screen line 6; DATA items CODE (key, number) and NAME after _START.
    void record_form(QString kind) {
        kk_program_l* p = top();
        p->program_kind_s = kind;
        p->record_rows_i = 5;
        p->record_columns_i = 2;
        p->page_records_i = 10;
        p->record_line_i = 6;
        p->record_high_i = 1;
        p->record_width_i = 40;
        p->sw_y_scroll = 2;
        p->main_table_s = "TST_RT_ITEM";
        p->key_columns_s = "CODE";
        p->data_columns_s = "NAME";
        p->data_separator_s = ",";
        z->at_da(p->da_data_n, 0)->column = 12;
        code = add(p->da_data_n, "CODE", "", "+");
        code->mark1_c = QChar('K');
        code->column = 14;
        code->length0 = code->length1 = 5;
        name = add(p->da_data_n, "NAME", "", "X");
        name->column = 20;
        name->length0 = name->length1 = 10;
    }

    kk_data_l* code = nullptr;
    kk_data_l* name = nullptr;
    kk_window_l window;
    QStringList sections;
    QHash<QString, int> results;
    std::function<void(QString kind)> on_section;
};

#endif
