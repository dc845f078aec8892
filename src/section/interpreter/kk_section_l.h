#ifndef KK_SECTION_L_H
#define KK_SECTION_L_H

#include <QChar>
#include <QPair>
#include <QString>
#include <QVector>

#include "da_l.h"
#include "s_l.h"

class kk_data_l;
class kk_read_l;
class kk_write_l;
class kk_z_l;
class kk_z_mt_l;
class kk_zz_l;
class kk_xml_json_l;
class kk_program_l;

// The section interpreter of one program level: it reads a section's statement text
// one statement at a time with the context's program cursor, decodes prefixes, hands
// the word to its handler and keeps the state that the handlers share. The level
// makes it with itself and frees it with itself.
class kk_section_l {
public:
    kk_section_l(kk_z_l* z, kk_z_mt_l* z_mt);
    ~kk_section_l();
    kk_section_l(const kk_section_l&) = delete;
    kk_section_l& operator=(const kk_section_l&) = delete;

    // ---- running a section ----
    // The section of the current program's current item, under the kind "?".
    int section(int position);
    // Runs the text of item chosen by kind ("CLICK" the click text, "INPUT" the input
    // text, any other the two section texts) from position start: 0 ran to its end, 1
    // failed (message, location and window status set), 9 aborted. Re-entrant: a run
    // nested in a waiting statement leaves the outer run's reading state as it was.
    int section(QString kind, kk_data_l* item, int start);
    // Where the last run stopped reading: after the calling statement of EXIT{+1}.
    int stop_position_i = 0;

    // ---- operand readers ----
    bool next_operand_b();
    // evaluated: the operand is one the runtime evaluates itself, not a text for the
    // server (see evaluated_operand_b).
    bool prog_edit1_b(bool lower, bool evaluated = false);
    bool prog_edit2_b(bool evaluated = false);
    // Whether operand n of the bare statement word is evaluated by the runtime: the
    // assignments of SET, the comparisons of IF and the name=value lists of INSERT,
    // PROGRAM and PROGRAM2.
    static bool evaluated_operand_b(const QString& word, int n);
    // The prefixes of a statement word, in the order the reader takes them off, and what
    // is left of it.
    struct word_prefixes_l {
        bool restore_db = false;
        bool error_handler = false;
        bool continue_on = false;
        const char* owner = nullptr;  // "DBO", "LOGIN", "OUT" or none
        QString bare;
    };
    static word_prefixes_l word_prefixes(QString word);
    // The prefixes that word_prefixes takes off, in its order.
    static QVector<QString> word_prefix_texts_sx();
    // The statement word without the prefixes that the reader takes off it.
    static QString bare_word_s(const QString& word) { return word_prefixes(word).bare; }
    // The forms of the statement words, in the order of their table: the word and the
    // number of operands it is written with (1 in the simple and the parameter form). A
    // form that only reads on to a longer one is none of its own.
    struct statement_form_l {
        QString word;
        int operands;
    };
    static QVector<statement_form_l> statement_forms();
    bool edit_e_left_b(QString word, QString text);
    bool edit_left_b(QString word);
    bool edit_word_b(kk_zz_l* out, const QString& delimiters);
    bool edit_opt_b(kk_zz_l* out);
    void opt1_sx_v();
    QString shift_comma_s(QString text, int n);
    bool get_data_b(kk_zz_l* value, kk_zz_l* kind, QString name);
    // The same for a word that edit_word_b read: the characters a marker gave it keep
    // their case where the evaluator writes a text of the name (_O_SQL( and its kin).
    bool get_data_b(kk_zz_l* value, kk_zz_l* kind, const kk_zz_l& word);
    void table_found_v(QString name);

    // ---- statement bodies ----
    // COMPUTE{t=a+b,..}: 0 done, 9 syntax or name error, 5 an operand not numeric or
    // the result refused by its target. The argument has no effect.
    int compute(int cut);
    // SET{target=value,..}: the strict form for SET itself, the list form (plain names
    // skipped) for the assignment operands of other statements. Always false: the
    // outcome is in sw (10 done, 24 syntax or name error, 18 a setting name outside
    // file mode, 26 refused), result_i and the error text.
    bool set_set_b(bool strict);

    // ---- assignment targets ----
    bool w_set_name_b(QString name);
    int w_set_data(QString value);

    // The one masking of passwords in statement texts: the value of every SET item
    // whose target is a secret (secret_target_b) and operand 3 of ZZ_ADDLOGIN become "???". Used
    // for the trace line, the error detail, the last command and the failing text.
    static QString mask_s(QString text);

    // ---- fields ----
    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    kk_zz_l* command_word_n = nullptr;
    kk_zz_l* work_word_n = nullptr;
    const int mode_none = -1;
    const int mode_run = 0;
    const int mode_skip = 1;
    const int mode_else = 2;
    const int mode_error_handler = 3;
    kk_data_l* target_item_n = nullptr;
    kk_read_l* read_n = nullptr;
    bool substitute_pending_b = true;
    bool program_flag_b = false;
    int repeat_counter_i = 1;
    int counter_len_i = 1;
    int counter_minus_len_i = 1;
    int counter_plus_len_i = 1;
    int prev_counter_len_i = 1;
    int prev_counter_minus_len_i = 1;
    int prev_counter_plus_len_i = 1;
    int operand_cursor_i = 0;
    int statement_start_i = 0;
    int continue_flag_i = 0;
    int error_handler_flag_i = 0;
    int if_group_flag_i = 0;
    int semicolon_pos_i = 0;
    QVector<QString> system_name_sx;
    QVector<QString> setting_name_sx;
    QChar delimiter_c = QChar(0);
    QString operand_s;
    // operand_s with the '}' that ends it, and the text it was made from: the operand's
    // words are read from it one by one.
    QString closed_operand_s;
    QString closed_from_s;
    QString target_kind_s;
    QString command_s;
    QString target_prefix_s;
    QString operand1_s;
    QString operand2_s;
    QString operand3_s;
    QString operand4_s;
    QString operand5_s;
    QString operand6_s;
    QString operand7_s;
    // The operands of the statement being read that markers filled, each with the
    // stretches that the markers' values fill (kk_z_mt_l::edit_b); an operand text is
    // known by its data, which operand_s and operandN_s share with it.
    struct given_operand_l {
        QString text;
        QVector<QPair<int, int>> given;
    };
    QVector<given_operand_l> given_operands;
    s_l* sql_list1_n = nullptr;
    s_l* sql_list2_n = nullptr;
    s_l* sql_list3_n = nullptr;
    s_l* sql_list4_n = nullptr;
    s_l* sql_list5_n = nullptr;
    s_l* sql_list6_n = nullptr;
    QString owner_s;
    QString work_texts_s[7];
    kk_zz_l* operand_expanded_n = nullptr;
    kk_zz_l* operand_raw_n = nullptr;
    // The interpreter states; 7, 9 and 16 have none.
    const int sw_skip_next = 1;
    const int sw_next = 2;
    const int sw_substitute = 3;
    const int sw_statement = 4;
    const int sw_after_if = 5;
    const int sw_server_call = 6;
    const int sw_rows = 8;
    const int sw_done_command = 10;
    const int sw_operand_null = 11;
    const int sw_operand2_null = 12;
    const int sw_operand3_null = 13;
    const int sw_operand4_null = 14;
    const int sw_operand5_null = 15;
    const int sw_unused17 = 17;
    const int sw_set_error = 18;
    const int sw_job_error = 19;
    const int sw_command_error = 20;
    const int sw_table_space = 21;
    const int sw_object_space = 22;
    const int sw_menu_not_use = 23;
    const int sw_error = 24;
    const int sw_error_a = 25;
    const int sw_error_b = 26;
    const int sw_error_context = 27;
    const int sw_fail = 28;
    const int sw_end = 29;
    const int sw_return = 30;
    int set_result_i = 0;
    int set_name_index_i = 0;
    int result_i = 0;
    int sw = 0;
    QString set_texts_s[3];
    kk_zz_l* set_name_n = nullptr;
    kk_zz_l* set_work_n = nullptr;
    // SET: all parts of the value but the last, the last part, its kind letter, and
    // the text a property assignment stored.
    kk_zz_l* set_sum_n = nullptr;
    kk_zz_l* value_word_n = nullptr;
    kk_zz_l* value_kind_n = nullptr;
    kk_zz_l* set_result_n = nullptr;
    QChar operand_kind_c = QChar(' ');
    // SET: the target word without its property, the property from its '@', the
    // first run-time failure's message, and whether the name is a setting name.
    QString target_name_s;
    QString property_s;
    QString set_error_s;
    bool set_setting_b = false;
    kk_zz_l* if_work_n = nullptr;
    kk_zz_l* row_work_n = nullptr;
    bool sw_handled = false;
    bool set_flag_b = false;
    QChar if_kind_c[2] = {QChar(' '), QChar(' ')};
    QString work2_texts_s[4];
    QVector<QString> parameter_sx;

    // Shared by every section object of the process: the kind and item of the section
    // that runs, and the file options of the file-writing statements.
    static QString in_kind_s;
    static kk_data_l* in_data_n;
    static QString add_ot_s;
    static QString w_u_s;
    static QString encode_s;

private:
    struct frame_l;
    struct run_l;
    struct word_row_l {
        const char* word;
        int chain;     // 1 simple form, 2 parameter form, 3 operand form
        int operands;  // operands read before the word is compared (chain 3)
        void (kk_section_l::*run_v)(run_l& run);
    };
    static const word_row_l word_rows[];

    void save_v(frame_l& frame);
    void restore_v(const frame_l& frame);
    void run_v(run_l& run);
    void substitute_v(run_l& run);
    bool label_scan_b(run_l& run);
    void statement_v(run_l& run);
    bool prefixes_b(run_l& run);
    void dispatch_v(run_l& run);
    void done_command_v(run_l& run);
    void after_if_v(run_l& run);
    void exit_steps_v(run_l& run);
    void trace_statement_v(run_l& run);
    const word_row_l* find_word(int chain, int operands);
    kk_program_l* program_n();
    int stack_count_i();
    QString operand_n_s(int n);
    void set_operand_v(int n, QString text);

    // Flow control.
    void if_v(run_l& run);
    void if_file_v(run_l& run);
    void if_name_v(run_l& run);
    void if_table_v(run_l& run);
    bool skipped_b(run_l& run);
    void keep_no_operands_v();
    void go_to_label_v(run_l& run, const QString& label, bool forward);
    void jump_v(run_l& run);
    void back_v(run_l& run);
    void exit_v(run_l& run);
    void exit23_v(run_l& run);
    void error_v(run_l& run);
    void nop_v(run_l& run);
    void set_v(run_l& run);
    void compute_v(run_l& run);
    bool set_target_b(QString word);
    bool set_value_b(QChar ended);
    bool set_assign_b();
    void find_repeat_v(run_l& run);

    // SQL statements.
    bool sql_refused_b(run_l& run);
    bool slot_ready_b(kk_program_l* program, int slot);
    void sql_v(run_l& run);
    void sql12_v(run_l& run);
    void sql_first_v(run_l& run);
    void sql_next_v(run_l& run);
    void sql_set_v(run_l& run);
    void sql_real_test_v(run_l& run);
    void rows_v(run_l& run);
    void end_of_rows_v(run_l& run);
    void sql1_menu_v(run_l& run);

public:
    // The query of SQL1_MENU for the context's menu path, person and database kind,
    // listing entries up to the number given; empty with the error text set when the
    // number is not one or two digits.
    QString menu_query_s(QString highest);

    // Device and network statements: SERIALPORT1_/SERIALPORT2_ OPEN, READ, WRITE and
    // CLOSE, SEND, RECEIVE, RECEIVE_BEEP, SERVER_PUT, SERVER_GET, SERVER_BAT,
    // BAT_SERVER, URL, URL_POST and the XML and JSON statements.
    // The server paths the server statements fill for the server call.
    QString server_path1_s;
    QString server_path2_s;

private:
    bool device_refused_b();
    void serial_open_v(run_l& run);
    void serial_read_v(run_l& run);
    void serial_write_v(run_l& run);
    void serial_close_v(run_l& run);
    void send_v(run_l& run);
    void receive_v(run_l& run);
    void server_v(run_l& run);
    void server_call_v(run_l& run);
    void bat_server_v(run_l& run);
    void url_v(run_l& run);
    void xml_begin_v(run_l& run);
    void xml_continue_v(run_l& run);
    void xml_run_v(run_l& run);
    void xml_end_v(run_l& run);
    kk_xml_json_l* last_reader_n();
    kk_xml_json_l* begun_reader_n();

public:
    // KCHART and KPRINT.
    // Writes the definition and data files of the chart or print definition name and
    // starts the outside program of the statement word; result_i 0 done, 5 failed.
    void kchart_kprint_v(QString name, QString mode, QString file_part, QString data_query);
    // The definition queries, behind the prefix of the master tables.
    QString chart_definition_query_s(QString name, QString prefix);
    QString print_definition_query_s(QString name, QString prefix);

private:
    void kchart_kprint_statement_v(run_l& run);
    QString hand_off_file_s(QString file_part, int number);
    bool hand_off_query_b(QString query, QString file);

public:
    // SET of the settable system names and setting names.
    // Whether the value of this SET target is a secret (a password or the set-up text):
    // its trace line and every masked statement text show "???" in its place.
    static bool secret_target_b(QString name);
    // The target word of the current assignment was empty and repeats the previous one.
    bool set_repeat_b = false;

    // INSERT, PROGRAM and PROGRAM2, and the name lists they build their SQL from.
    // Fills the name list with the comma list's names as written and the value list
    // with the SQL literals of their items; false with "not found (name) \"..\"" at
    // the first name that is no item of the program, the lists kept as filled so far.
    bool split_data_b(s_l* names, s_l* values, QString text);
    // first or separator + column name (+ op + value) for every entry of the names.
    QString sql_data_s(QString first, QString separator, s_l* names, QString op, s_l* values);
    QString sql_data_s(QString first, QString separator, s_l* names);
    // "(columns)VALUES(values)" of PROGRAM's add, from the key and the data lists.
    QString sql_insert_s(bool audit);
    // INSERT of one row from the named items: 0 added, 9 a name no item, else the SQL
    // layer's status.
    int insert(QString table, QString names);
    int program(QString code, QString assignments, QString table, QString keys, QString condition);
    bool program_e_b = false;
    bool program_p_b = false;
    bool program_n_b = false;

private:
    void insert_v(run_l& run);
    void program_v(run_l& run);
    // Runs an assignment list in the list form of SET; false when it did not complete,
    // the statement then failed with result 5 and the SET's message.
    bool set_list_b(QString list);
    // The action of the system or setting name at set_name_index_i with the value read:
    // true lets the list go on, false ends the statement with sw set.
    bool set_name_b();

public:
    // UPDATE from a source query and the REPLACE family.
    // Brings the output table in line with the input table for the statement word in
    // command_s: 0 done, 1 an empty table or key operand, else the failing step's status.
    int replace(QString output_table, QString input_table, QString keys, QString columns, QString output_condition,
                QString input_condition);

private:
    // UPDATE's text for the database kind.
    QString update_s(QChar kind, QString table, QString columns, QString values, QString source);
    void update_v(run_l& run);
    void replace_v(run_l& run);

public:
    // Table, index, object, login and grant statements; file and directory statements;
    // COMMAND, EXE, EXE_WAIT, EXE_K, MESSAGE, BEEP, TIMER, TIMER_BEEP, SLEEP, SMTP.
    QString grant_link_s;
    QString permission_link_s;
    QString grant_kind_s;

private:
    bool ddl_refused_b(run_l& run);
    bool operand_read_b(run_l& run, int n);
    bool read_operand_b(run_l& run, int n);
    bool table_operand_b(QString& table);
    bool parameter1_name_b(const QString& name);
    void check_failed_v(const QString& message);
    bool fail_check_b(QString message);
    bool index_number_b(QString text, int& number);
    void drop_table_v(run_l& run);
    void create_table_v(run_l& run);
    void copy_table_v(run_l& run);
    void create_index_v(run_l& run);
    void drop_index_v(run_l& run);
    void set_table_v(run_l& run);
    void set_dictionary_v(run_l& run);
    void create_object_v(run_l& run);
    void drop_object_v(run_l& run);
    void grant_v(run_l& run);
    void grant_permission_v(run_l& run);
    void zz_addlogin_v(run_l& run);
    void link_set_v(run_l& run);
    bool temp_name_b(QString name, QString message);
    void dir_v(run_l& run);
    void dir_next_v(run_l& run);
    void make_dir_v(run_l& run);
    void erase_v(run_l& run);
    void zip_v(run_l& run);
    bool two_names_b(QString& first, QString& second);
    void copy_file_v(run_l& run);
    void rename_file_v(run_l& run);
    void command_v(run_l& run);
    void exe_v(run_l& run);
    void message_v(run_l& run);
    void beep_v(run_l& run);
    void timer_v(run_l& run);
    void sleep_v(run_l& run);
    void smtp_v(run_l& run);

public:
    // SQL_FILE, SQL_FILE2, CURSOR, CURSOR2, INSERT_FILE.
    QString cursor_select_s;
    QString cursor_into_s;
    QString cursor_define_s;
    QString cursor_key_s;
    QString cursor_sort_s;
    QString cursor_change_s;
    QString cursor_save_s;
    // The column-definition items of the table CURSOR read last.
    da_l cursor_items;

private:
    bool reads_on_b(const word_row_l* row, int operands);
    void read_on_v(run_l& run);
    void sql_file_v(run_l& run);
    void sql_file4_v(run_l& run);
    bool sql_file_name_b(QString name, QString& path);
    void sql_file_run_v(run_l& run, QString name, QString mode, QString options, QString text);
    // CURSOR, CURSOR2.
    void cursor_v(run_l& run);
    QString cursor_table_s();
    bool cursor_columns_b();
    bool cursor_column_b(const QString& column, const QString& mark);
    bool cursor_declarations_b(kk_zz_l* declarations);
    QString cursor_query_s(const QString& table);
    QString cursor_head_s(const QString& work_table);
    QString cursor_body_s(const QString& table, const QString& declarations);
    QString cursor_row_blocks_s();
    QString cursor_tail_s(const QString& work_table);
    bool cursor_leftover_dropped_b(run_l& run, const QVector<QString>& drops);
    void cursor_procedure_v(const QString& make, const QString& call, const QString& drop);
    // INSERT_FILE.
    void insert_file_v(run_l& run);
    void insert_file4_v(run_l& run);
    struct insert_load_l;
    void insert_file_load_v(QString table, QString names, QString file, QString code_page);
    bool insert_file_table_b(insert_load_l& load);
    bool insert_file_columns_b(insert_load_l& load, const QString& names);
    void insert_file_audit_v(insert_load_l& load);
    void insert_file_batch_texts_v(insert_load_l& load);
    bool insert_file_open_b(insert_load_l& load, const QString& file, const QString& code_page);
    void insert_file_rows_v(const insert_load_l& load);
    QString insert_file_values_s(const insert_load_l& load, const QVector<QStringView>& fields, QString& batch,
                                 QString& date);
    void insert_file_end_v(const insert_load_l& load);

public:
    // Text files and result rows: the READ/WRITE/OUTPUT bodies on the current operand
    // and the handlers of the numbered and named readers and writers, OUTPUT and SPLIT.
    // read: 0 a line assigned, 1 end of the file, 5 not open or unreadable, 9 a name
    // not resolved or not assigned; the first skip words are passed over.
    int read(kk_read_l* reader, int skip);
    int read(kk_read_l* reader);
    // write: 0 written, 5 not open or not written, 9 a word not read or not valued (no
    // line is written then).
    int write(kk_write_l* writer, int skip);
    int write(kk_write_l* writer);
    // output: 0 one row appended, 9 nothing appended and no row counted.
    int output();
    int output_clear_v();

private:
    kk_program_l* file_program_n(run_l& run);
    kk_read_l* named_reader_n(const QString& name, int* index);
    kk_write_l* named_writer_n(const QString& name, int* index);
    bool named_open_checked_b(bool reader);
    void output_statement_v(run_l& run);
    void output_clear_statement_v(run_l& run);
    void read12_open_v(run_l& run);
    void read12_next_v(run_l& run);
    void read12_close_v(run_l& run);
    void write12_open_v(run_l& run);
    void write12_v(run_l& run);
    void write12_close_v(run_l& run);
    void named_read_open_v(run_l& run);
    void named_read_next_v(run_l& run);
    void named_read_close_v(run_l& run);
    void named_write_open_v(run_l& run);
    void named_write_v(run_l& run);
    void named_write_close_v(run_l& run);
    void read_next_state_v(int status);
    bool split_store_b(const QString& base, const QString& part);
    bool split_operands_b(QString& base, QString& text);
    void split_char_v(run_l& run);
    void split_form_v(run_l& run);
};

#endif
