/*
 * Sets up and tears down one running program level, and looks up the values of its option words.
 * The constructor creates the lists first, then puts in the system items that must stand before a
 * compiled program text adds its own, then makes the service objects around the shared window
 * context. The destructor empties the lists through that same context before it deletes them, so
 * the context has to outlive the level. The parent is read only during construction.
 */
#include "kk_program_l.h"

#include "kk_data_l.h"
#include "kk_dir_l.h"
#include "kk_keyboard_l.h"
#include "kk_paint_list_l.h"
#include "kk_read_l.h"
#include "kk_section_l.h"
#include "kk_serialport_l.h"
#include "kk_write_l.h"
#include "kk_z_l.h"
#include "kk_zz_l.h"

namespace {

// The option words of a program text, in the order of the option table.
const char* const option_word_texts[32] = {
    "0",          "1",         "2",          "3",          "BEGIN_ENTER", "ERROR",     "ERROR_SQL",
    "IF_ERROR",   "JUDGE",     "MAX",        "PROGRAM",    "PROGRAM_ERROR", "PROGRAM_TEST", "SAME",
    "SCROLL",     "SMTP",      "SQL_DBO",    "SQL_D",      "SQL_OUT",     "SQL_O",     "SQL_LOGIN",
    "SQL_TEST",   "WIDTH",     "HIGH",       "2_KEY",      "1_TABLE",     "1_PROGRAM", "2_PROGRAM",
    "3_PROGRAM",  "RESTORE_DB", "ROLLUP",    "CUBE",
};

// The program sections, in the order of their index constants.
const char* const section_names[7] = {" BEGIN", " STOP_BEFORE", " STOP_AFTER", "_END", " SQL", " COLOR", " JUDGE"};

}  // namespace

kk_program_l::kk_program_l(kk_z_l* z, kk_z_mt_l* z_mt, kk_program_l* parent) : z_p(z), z_mt_p(z_mt) {
    // The array holds the addresses of the members, so each new list lands in the member itself.
    // This comes first because the add_da calls below need the lists.
    da_l** item_lists[] = {&da_set_n, &da_data_n, &da_work_n, &da_section_n, &da_form_n, &da_table_n};
    for (da_l** list : item_lists)
        *list = new da_l;

    // Items go in by index, so a section's position in da_section_n equals its section_..._i
    // constant: " SQL" is added at i = 4, which is section_sql_i. A section put in between would
    // shift the later ones.
    for (int i = 0; i < 7; ++i) {
        if (i == section_judge_i) {
            // JUDGE has a cell on the form, unlike the plain text sections, so it gets explicit
            // lengths and a title.
            kk_data_l* judge = new kk_data_l(section_names[i], "", "9", 2, 1, 1, 1, 0, z);
            judge->title_s = section_names[i];
            z->add_da(da_section_n, judge);
        } else {
            z->add_da(da_section_n, new kk_data_l(section_names[i], z));
        }
    }
    // _START has to be the first entry of the DATA list: lookups by name begin at item 1 and so
    // pass it over.
    kk_data_l* start = new kk_data_l("_START", z);
    start->length0 = 1;
    start->length1 = 1;
    start->title_s = "_START";
    z->add_da(da_data_n, start);
    z->add_da(da_set_n, new kk_data_l("_DUMMY", "", "!", 2, 1, 2, 2, 0, z));
    message_item = new kk_data_l(z);
    message_item->length0 = 77;
    message_item->length1 = 77;

    i_l** int_lists[] = {&record_state_n, &block_starts_n, &block_ends_n, &include_ends_n, &include_returns_n};
    for (i_l** list : int_lists)
        *list = new i_l;
    s_l** text_lists[] = {&form_line_n,   &s_rows_n,       &s_sql1_rows_n, &s_sql2_rows_n,         &s_set_rows_n,
                          &join_alias_n,  &join_partner_n, &join_column_n, &join_partner_column_n, &from_list_n,
                          &table_name_n,  &table_alias_n,  &block_names_n};
    for (s_l** list : text_lists)
        *list = new s_l;
    xm_xml_n = new xm_l;
    xm_json_n = new xm_l;

    for (int i = 0; i < 32; ++i) {
        option_words[i] = option_word_texts[i];
        option_values[i] = 0;
        option_index_i[i] = i;
    }
    // The word "3" starts with the value 2, all others with 0.
    option_values[option_index_i[3]] = 2;

    last_operands_sx = QVector<QString>(9, "?");
    raw_operands_sx = QVector<QString>(9, "?");

    // A new level starts with no last command and no statement log of its own.
    z->command_text.clear();
    z->error_detail.clear();

    for (kk_zz_l*& holder : work_holder_n)
        holder = new kk_zz_l;
    paint_list_n = new kk_paint_list_l(z, z_mt);
    read_n[0] = new kk_read_l(z);
    write_n[0] = new kk_write_l(z);
    read_n[1] = new kk_read_l(z);
    write_n[1] = new kk_write_l(z);
    dir_n[0] = new kk_dir_l(z);
    dir_n[1] = new kk_dir_l(z);
    section_n = new kk_section_l(z, z_mt);
    keyboard_n = new kk_keyboard_l(z, z_mt);
    // The keyboard object points back to this level, which owns it and deletes it in the
    // destructor.
    keyboard_n->program_p = this;
    // The lambda captures this level's address; that holds because a level cannot be copied. A
    // test may replace the runner afterwards.
    key_runner = [this](int key, bool shift, int mode) { main_v(key, shift, mode); };

    // States are numbered from 1 to 17, which leaves 0 free for the step methods' answer that the
    // following states act in turn.
    for (int i = 0; i < 17; ++i)
        state_i[i] = i + 1;
    for (int i = 0; i < 8; ++i)
        stage_i[i] = i + 1;
    compute_value_n = new kk_zz_l;
    compute_kind_n = new kk_zz_l;

    // A called program runs for the person who logged in below it.
    if (parent) {
        // The login is copied, so a later change in either level does not reach the other.
        login_id_s = parent->login_id_s;
        login_password_s = parent->login_password_s;
        sw_login = parent->sw_login;
    }
}

kk_program_l::~kk_program_l() {
    for (kk_zz_l*& holder : work_holder_n) {
        delete holder;
        holder = nullptr;
    }
    delete compute_value_n;
    delete compute_kind_n;
    paint_list_n->clear_v();
    delete paint_list_n;

    da_l* item_lists[] = {da_set_n, da_data_n, da_work_n, da_section_n, da_form_n, da_table_n};
    // The entries are cleared while the list objects still exist; the loops further down delete
    // the lists themselves. The other order would hand freed lists to the context.
    for (da_l* list : item_lists)
        z_p->clear_da_v(list);
    i_l* int_lists[] = {record_state_n, block_starts_n, block_ends_n, include_ends_n, include_returns_n};
    for (i_l* list : int_lists)
        z_p->clear_i_v(list);
    s_l* text_lists[] = {form_line_n,  s_rows_n,       s_sql1_rows_n, s_sql2_rows_n,         s_set_rows_n,
                         join_alias_n, join_partner_n, join_column_n, join_partner_column_n, from_list_n,
                         table_name_n, table_alias_n,  block_names_n};
    for (s_l* list : text_lists)
        z_p->clear_s_v(list);
    z_p->clear_xm_v(xm_xml_n);
    z_p->clear_xm_v(xm_json_n);
    for (da_l* list : item_lists)
        delete list;
    for (i_l* list : int_lists)
        delete list;
    for (s_l* list : text_lists)
        delete list;
    delete xm_xml_n;
    delete xm_json_n;

    delete read_n[0];
    delete write_n[0];
    delete read_n[1];
    delete write_n[1];
    delete dir_n[0];
    delete dir_n[1];
    delete section_n;
    delete keyboard_n;
    // The message item is in no list, so clearing the lists does not reach it.
    delete message_item;
    // A level that ends leaves no serial port open.
    delete serialport_n[0];
    // A slot never filled is still null, and deleting null does nothing.
    delete serialport_n[1];
}

// Compares case-sensitively and goes through option_index_i to the value: "3" is found at i = 3,
// whose index entry is 3, giving 2 unless the program text changed it. A result of 0 does not tell
// an unknown word from one set to 0.
int kk_program_l::option_value_i(QString word) {
    for (int i = 0; i < 32; ++i)
        if (option_words[i] == word)
            return option_values[option_index_i[i]];
    return 0;
}
