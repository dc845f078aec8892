#ifndef KK_PROGRAM_L_H
#define KK_PROGRAM_L_H

// One running program level of a window: its item lists, section texts, result rows,
// form state, option table, SQL clause texts, login and the service objects it owns.
// A level is made by the program stack (kk_program_list_l) and filled by the program
// text compiler; the constructor gives every member its start value. The data-name
// evaluator and its lookups are members too; their sources are in program/names.

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "da_l.h"
#include "i_l.h"
#include "kk_name_index_l.h"
#include "s_l.h"
#include "xm_l.h"

class kk_data_l;
class kk_dir_l;
class kk_keyboard_l;
class kk_paint_list_l;
class kk_read_l;
class kk_section_l;
class kk_serialport_l;
class kk_write_l;
class kk_z_l;
class kk_z_mt_l;
class kk_zz_l;
struct kk_name_l;

class kk_program_l {
public:
    // The parent is the level below (the current top when this one is pushed), null
    // for the first level; only its login is taken over, and it is not kept.
    kk_program_l(kk_z_l* z, kk_z_mt_l* z_mt, kk_program_l* parent = nullptr);
    // Frees what the level owns, and touches neither the stack nor the window context.
    // It does not close the level's files first; only the freed readers and writers
    // close what they still hold.
    ~kk_program_l();
    kk_program_l(const kk_program_l&) = delete;
    kk_program_l& operator=(const kk_program_l&) = delete;

    // What a program text can name, each once, in the order of the tables that take it:
    // the words of declaration, section and comment lines; the built-in functions,
    // without their "("; the exact system names.
    static QVector<QString> declaration_words_sx();
    static QVector<QString> built_in_functions_sx();
    static QVector<QString> system_names_sx();

    // ---- links ----
    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;

    // ---- item lists and the current position ----
    da_l* da_set_n = nullptr;      // SET items, the record lines
    da_l* da_data_n = nullptr;     // DATA items; item 0 is _START
    da_l* da_work_n = nullptr;     // WORK items made by assignment
    da_l* da_section_n = nullptr;  // the seven program sections
    da_l* da_form_n = nullptr;     // fixed texts painted for each record line
    da_l* da_table_n = nullptr;    // TABLE items, names beginning with "&"
    da_l* current_list_n = nullptr;    // one of the lists above, or null
    int data_index_i = 0;
    kk_data_l* current_item_n = nullptr;
    da_l* saved_list_n = nullptr;      // the position while a program section runs
    int saved_index_i = 0;
    // Results of the last find_name_b.
    int find_index_i = 0;
    QString find_list_s;
    kk_data_l* found_item_n = nullptr;

    // ---- system items ----
    const int section_begin_i = 0;
    const int section_stop_before_i = 1;
    const int section_stop_after_i = 2;
    const int section_end_i = 3;
    const int section_sql_i = 4;
    const int section_color_i = 5;
    const int section_judge_i = 6;
    kk_data_l* message_item = nullptr;  // the message line; in no list

    // ---- phase and section words ----
    QString kind_s;          // START, DATA, SET, JUDGE, PASSWORD, or the running section's kind
    QString saved_kind_s;
    QString traced_section_s;
    QString program_kind_s;  // INPUT, OUTPUT or NOT
    QString resume_kind_s;
    int resume_position_i = 0;
    int resume_key_i = 0;

    // ---- form state of the state machine ----
    int section_result_i = 0;
    int exit_index_i = 0;
    int last_index_i = 0;
    int first_index_i = 0;
    int jump_index_i = -1;
    int record_message_i = -1;
    int exit2_index_i = 0;
    int key_mode_i = 0;
    bool sw_first_enter = true;
    bool sw_click = false;
    QString paging_s;
    int key_index_i = 0;
    int last_data_input_i = 0;
    int last_set_input_i = 0;
    int set_first_i = 0;
    int set_begin_i = 0;
    int program_index_i = 0;
    int program_block_i = 0;
    QString key_columns_s;

    // ---- record grid ----
    int page_no_i = 0;
    int page_records_i = 0;
    int page_base_i = 0;
    int record_no_i = 0;
    int record_row_i = 0;
    int record_column_i = 0;
    int record_rows_i = 0;
    int record_columns_i = 0;
    int record_line_i = 0;
    int record_high_i = 1;
    int record_width_i = 0;
    int record_x_i = 0;
    int record_y_i = 0;
    int record_count_i = 0;
    int click_row_i = 0;
    int click_column_i = 0;
    int begin_record_y_i = 4;  // the first line of the record area when the level starts
    int random_i = 100;        // the range of _RANDOM

    // ---- result slots and lists ----
    // Slot 0 the form's own query, then SQL1, SQL2, PROGRAM, SQL_SET, SQL_REPEAT.
    int row_count_i[6] = {0, 0, 0, 0, 0, 0};
    int row_index_i[6] = {0, 0, 0, 0, 0, 0};
    int column_count_i[6] = {0, 0, 0, 0, 0, 0};
    int slot_state_i[6] = {0, 0, 0, 0, 0, 0};
    i_l* record_state_n = nullptr;
    i_l* block_starts_n = nullptr;
    i_l* block_ends_n = nullptr;
    i_l* include_ends_n = nullptr;
    i_l* include_returns_n = nullptr;
    s_l* form_line_n = nullptr;
    s_l* s_rows_n = nullptr;
    s_l* s_sql1_rows_n = nullptr;
    s_l* s_sql2_rows_n = nullptr;
    s_l* s_set_rows_n = nullptr;
    s_l* join_alias_n = nullptr;
    s_l* join_partner_n = nullptr;
    s_l* join_column_n = nullptr;
    s_l* join_partner_column_n = nullptr;
    s_l* from_list_n = nullptr;
    s_l* table_name_n = nullptr;
    s_l* table_alias_n = nullptr;
    s_l* block_names_n = nullptr;
    xm_l* xm_xml_n = nullptr;
    xm_l* xm_json_n = nullptr;

    // ---- SQL clause texts and codes ----
    QString where_clause_s = "WHERE";
    QString order_by_s = "ORDER BY ";
    QString group_by_s = "GROUP BY ";
    QString group_close_s;
    QString current_alias_s = "X1";
    QString permission_code_s = "ZZZZ";
    QString part_code_s = "ZZ";
    QString menu_permission_s = "ZZZZ";  // what the job permission returns to around a section
    QString sql_permission_s = "ZZZZ";
    QString url_code_s = "UTF-8";
    QString form_user_class_s = "INP";
    QString form_environment_s;  // "" the context's current environment
    QString main_table_s;
    QString join_kind_s;
    QString join_table_s;
    QString join_key_s;
    QString join_where_s;
    QString sql_select_s;
    int order_mark_count_i = 0;
    QString data_names_s;
    QString data_alias_columns_s;
    QString program_data_s;
    QString program_key_s;
    QString foreign_name_s;
    QString continue_text_s;
    // The same with what markers gave in its own case (function_frame_l::given_name).
    QString continue_given_s;

    // ---- login ----
    QString login_id_s;
    QString login_password_s;
    bool sw_login = false;
    int person_index_i = 0;   // positions in the context's login items
    int password_item_i = 1;

    // ---- option table of the program text ----
    QString option_words[32];
    int option_values[32];
    int option_index_i[32];
    // The value of an option word; 0 for a word that is not in the table.
    int option_value_i(QString word);

    // ---- flags ----
    bool sw_esc = true;
    bool sw_resize = false;
    bool sw_input_set = false;
    bool sw_key_input = false;
    bool sw_keep_operands = true;

    // ---- text vectors and result texts ----
    QVector<QString> last_operands_sx;
    QVector<QString> raw_operands_sx;
    QVector<QString> o_column_sx;
    QVector<QString> o_table_sx;
    QVector<QString> word_parts_sx;
    // The texts that SET stores under the settable system names; "" for a name never set.
    QHash<QString, QString> system_value_s;
    QString read_data_s;
    QString o_into_s;
    QString o_sql_s;
    QString o_where_s;
    QString o_qualifier_s;
    int sql_file_count_i = 0;
    int sql_file_column_i = 0;
    int split_char_count_i = 0;
    int split_form_count_i = 0;

    // ---- owned service objects ----
    kk_zz_l* work_holder_n[11] = {};
    kk_paint_list_l* paint_list_n = nullptr;
    kk_read_l* read_n[2] = {nullptr, nullptr};
    kk_write_l* write_n[2] = {nullptr, nullptr};
    kk_dir_l* dir_n[2] = {nullptr, nullptr};  // DIR/DIR_NEXT, DIR_DIR/DIR_DIR_NEXT
    kk_section_l* section_n = nullptr;
    kk_keyboard_l* keyboard_n = nullptr;
    kk_serialport_l* serialport_n[2] = {nullptr, nullptr};  // not owned while empty

    // ---- constants ----
    int state_i[17];
    int stage_i[8];
    const QString operator_chars_s = "+-*/%";
    const QString sign_chars_s = "+-";

    // ---- program text compiler ----
    // Compiles the context's source list into this level: its own PROGRAM= block (the
    // n-th for the level at stack depth n), its items, section texts, options, tables
    // and form layout. True when the level is ready; false on a compile error, with the
    // message in the context's error text, the failing line in its error location and
    // the window's status 9. Runs once per level.
    bool fetch_b();
    // A line of the source as the compiler reads it: the blanks at either end trimmed.
    static QString source_line_s(QString text);
    // The position of the next word from the position on: past the blanks and control
    // characters, which the compiler passes over before a word, a mark or a comment's *.
    // The check of a job file reads the lines with it as well.
    static int next_word_i(const QString& line, int from);
    // True when the compiler passes such a line by from the position on: it holds only
    // blanks and tabs there, or it is a comment (a * before any character but blanks
    // and control characters). A line of other control characters is no blank line: it
    // is read as a command, which the program's own block refuses.
    static bool passed_line_b(const QString& line, int from);
    // The words that open and close comment blocks, and what each sets the two block
    // flags to; -1 leaves a flag as it is.
    struct comment_mark_l {
        const char* word;
        int block;
        int block2;
    };
    static const comment_mark_l comment_marks[4];
    // True when a COMMENT_BEGIN, COMMENT2_BEGIN, COMMENT_END or COMMENT2_END stands at
    // the position: the two block flags take what the word does to them.
    static bool comment_mark_b(const QString& line, int from, int* comment_block, int* comment2_block);
    // True when a source of these lines (as read, before source_line_s) would start a
    // program at the first level: a PROGRAM= line stands outside the comment blocks, or
    // a COPY=@ line, whose source the database holds, may bring one. Switch prefixes
    // before the word are taken to hold, since what they test is known only when a
    // window runs the text. Without one the first level ends with "program is null".
    // The set-up command judges a job file with it (kk_job_file_l).
    static bool program_line_b(const QStringList& lines);
    // The program kinds of a PROGRAM= line, and of a menu row, which gives the kind of a
    // PROGRAM= line that names none: INPUT runs as the INP login, the others as OUT.
    static constexpr const char* program_kinds[] = {"OUTPUT", "INPUT", "NOT"};
    // The bounds of the REPEAT line at the cursor into repeat_to_i and repeat_from_i.
    bool repeat_set_b();
    // The operand of the current line into out's word: markers expanded, "$" names
    // replaced by the caller's value, upper-cased; mode 2 trims and cuts at the first
    // blank, mode 1 only cuts, mode 0 leaves it whole. False with the message set.
    bool data_set_b(kk_zz_l* out, int mode);
    bool data_set_b(kk_zz_l* out);

    // What the statement lines and item text lines of the source currently feed.
    static const int section_none_i = 0;
    static const int section_data_i = 1;
    static const int section_set_i = 2;
    static const int section_work_i = 3;
    static const int section_start_i = 4;
    static const int section_begin_end_i = 5;
    static const int section_program_i = 6;
    // How many lines and characters REPEAT and COPY may read beyond those the source
    // list holds; a compilation reads each stored line once plus at most these.
    static const int most_lines_i = 10000;
    static const int most_chars_i = 1000000;

    // Compile state; fetch_b starts it afresh.
    int line_index_i = 0;          // entry index of the current line (three entries a line)
    QString line_file_s;           // the current line's file index as stored
    QString line_number_s;         // the current line's number as stored, trimmed
    int comment_block_i = 0;
    int comment2_block_i = 0;
    int alternative_i = 0;         // 0 none, 1 a "|" alternative failed, 2 one held
    QString command_word_s;
    int section_kind_i = 0;
    int saved_section_kind_i = 0;  // kept across a WORK= declaration
    kk_data_l* section_item_n = nullptr;
    kk_data_l* decl_item_n = nullptr;
    int block_count_i = 0;         // PROGRAM= lines counted
    // REPEAT levels, 0 REPEAT0 (outermost), 1 REPEAT, 2 REPEAT2 (innermost): the start
    // entry index, the last value and the counter; all 0 while closed.
    int repeat_start_i[3] = {0, 0, 0};
    int repeat_last_i[3] = {0, 0, 0};
    int repeat_counter_i[3] = {0, 0, 0};
    int repeat_to_i = 0;
    int repeat_from_i = 0;
    int name_start_i = 0;          // first entry of the open NAME= block, 0 none
    int name2_start_i = 0;
    QString name_open_s;
    QString name2_open_s;
    QString name_last_s;           // the operand of the last NAME= line
    QVector<QString> include_blocks_sx;  // the names of the active includes, innermost last
    int lines_read_i = 0;
    qint64 chars_read_i = 0;
    qint64 source_chars_i = 0;     // the characters of the source list's line texts
    // Whether CHECK=, CHECK2=, TITLE= and MESSAGE= have had a line since the last new item.
    bool check_seen_b = false;
    bool check2_seen_b = false;
    bool title_seen_b = false;
    bool message_seen_b = false;
    QString data_columns_s;        // short names of the unmarked DATA items
    QString sql_text_s;            // the SQL= lines
    QString sql_place_s;           // where the first SQL= line stands: its source and line
    bool set_overflow_b = false;   // the SET header needed more than its ten lines
    // Where each SET= item was declared (its source, line and text), by its index in
    // da_set_n; the place of an error that the end of the source finds, as the error
    // ending shows it.
    QStringList set_places_sx;
    QString end_error_place_s;

    // Form layout and geometry.
    int record_start_line_i = -1;  // form-line index where the record area starts
    int form2_open_i = 0;
    int line_limit_i = 0;          // LINE=: most record rows on a page, 0 no limit
    int set_first_line_i = -1;
    int x_fixed_line_i = -1;
    int y_fixed_line_i = 0;
    int ruler_top_i = -1;
    int ruler_bottom_i = -1;
    int form_width_i = 0;
    int form_width_all_i = 0;
    int form_high_i = 0;
    int form_high_all_i = 0;       // all laid-out lines, the visible ones and the rest
    int form_lines_i = 0;
    int sw_x_scroll = 0;           // 1 the form scrolls across
    int sw_y_scroll = 0;           // 0 no, 1 line scrolling, 2 record list
    int y_position_i = 1;
    int y_scroll_start_i = 0;
    int y_page_i = 0;
    int y_offset_max_i = 0;
    int y_max_i = 0;
    int record_room_i = 0;
    int record_last_i = 0;
    int cancel_column_i = 0;
    // Written by the automatic layout: the right-most column its rulers reach, whether an
    // OUTPUT list scrolls across, the first item still visible when it does, the line
    // above the top-most title and the record line a NOT form started with.
    int used_width_i = 0;
    int sw_output_scroll = 0;
    int scroll_first_item_i = 0;
    int title_top_line_i = 0;
    int record_line_saved_i = 0;

    // Painting the form's cells onto the paint list.
    // A plain text in the context's form font and the brush of a colour letter.
    void display_v(QString text, int line, int column, int width, QChar colour);
    // An item at its place plus the offsets: mode 0 its raw value in the base colour,
    // 2 the formatted value in its current colour, any other mode the formatted value
    // in the base colour. Nothing for a null item or one marked 'N'.
    void display_v(int mode, kk_data_l* item, int line_offset, int column_offset);
    // The form's fixed texts of the form lines first_line to last_line, shifted down.
    void form_display_v(int first_line, int last_line, int line_offset);
    // The form needs this many columns or lines: the visible size grows up to the
    // window's largest, beyond it the form scrolls.
    void form_width_v(int columns);
    void form_high_v(int lines);

    // ---- running sections ----
    // Every section of a level (program sections, COLOR) runs here: the item that holds
    // the text and the statement position to start from; 0 done, 1 or 5 failed, 9 abort.
    // It goes to the level's section interpreter, or to section_runner when that is set
    // (the form runtime's tests answer sections from a table with it).
    std::function<int(QString kind, kk_data_l* item, int position)> section_runner;
    int run_section_i(QString kind, kk_data_l* item, int position);
    // True when the section item has statement text.
    bool section_text_b(int index);

    // ---- form query and result pages ----
    int page_count_i = 0;
    int output_rows_i = 0;     // rows and values per row that OUTPUT left in s_rows_n
    int output_columns_i = 0;
    QString main_table_sql_s;  // main_table_s with its markers expanded
    // Runs the form query and paints the first page; true when all went well.
    bool run_sql_b();
    // Paints the page that page_no_i / page_base_i select: fill 0 empty slots, 1 the
    // rows. False when a record's SQL or COLOR section failed.
    bool form_data_b(int fill);
    // The SELECT that reads the record the key items designate; lock 1 adds the
    // dialect's row lock.
    QString get_sql_select_s(QString columns, int lock);

    // ---- record update step ----
    QString data_separator_s;  // "," once data_columns_s has an entry
    int transaction_open_i = 0;
    // How the step stood when its STOP_AFTER section called another level: the
    // resumed step ends as it would have, a failure still rolled back.
    int suspended_level_i = 0;
    // The error text, database code and status word the failing statement left, kept
    // across the STOP_AFTER section (which clears them when it succeeds) and across a
    // call that section makes.
    QString failure_text_s;
    QString failure_code_s;
    QString failure_word_s;
    const int update_step_i[7] = {1, 2, 3, 4, 5, 6, 7};
    // What the step's re-read under the lock found of the record in the table it
    // stores to: -1 nothing yet, 0 no live row, 1 a live row.
    int reread_found_i = -1;
    // The records of the list that a try left not done, each until it is stored or the
    // list is read again: the record's row keeps what was typed, so what the table
    // holds is kept here for the next try to start from.
    struct refused_records_l {
        // Per record number: the DATA items' values from item 1 on that the table
        // holds, those the first try started from.
        QHash<int, QStringList> values_h;
        // Per record number: whether the table holds the record live.
        QHash<int, bool> present_h;
        // After a try left the record not done; items are the DATA items.
        void keep_v(kk_z_l* z, da_l* items, int record, bool present);
        // The record's items as the next try starts: their old values from the table's.
        void restore_v(kk_z_l* z, da_l* items, int record) const;
        // The record stored: forgotten. True when it was a cancel of a kept record, and
        // the items' values went back to those the table holds.
        bool forget_b(kk_z_l* z, da_l* items, int record, bool cancelled);
        // The list read again: every record forgotten.
        void forget_v();
        // -1 for a record no try left not done, else 1 when the table holds it live.
        int present_i(int record) const;
    };
    refused_records_l refused_records_n;
    // The update step of the record: 0 committed (or suspended in a called level), 1
    // rolled back. lenient 0 is the strict mode.
    int program_i(int lenient, QString environment);
    int program_change(int lenient);
    int program_cancel();
    int program_add_v();
    // The UPDATE text for "CHANGE", "CANCEL" or "ADD"; empty when a change changes
    // nothing (record_message_i is then NG_SAME).
    QString update_s(QString mode);
    // Phase helpers of the state machine.
    void begin_data_v();
    bool begin_set_b(int index);
    void data_save_v(QString list);
    // The SET items back to what they held when the SET phase began, painted again.
    void set_cancel_v();
    void data_to_sql0_v();
    // The DATA items of the current record from s_rows_n ("" where the rows hold
    // nothing): what the record shows.
    void data_from_sql0_v();
    // INPUT programs: the record's row painted again with the values s_rows_n holds,
    // the context's error texts kept.
    void data_show_sql0_v();
    // A record-state entry for the record number, extending the list with -1 first.
    void record_state_set_v(int record, int state);
    // True when the table holds the record live, as far as the list knows: read and
    // untouched, stored live by the last try, or found live by a try left not done.
    bool record_present_b(int record);
private:
    // The stages of the update step, in turn. Each answers with the stage to go on
    // with and moves *level, the end the step is heading for.
    // The start: a step resumed after a call, or a fresh one.
    int program_start_i(int* level);
    // The STOP_BEFORE section; suspended when it called another level.
    int program_before_i(QString environment, int* level);
    // The work on the main table: the re-read under the lock and the operation.
    int program_work_i(QString op, int lenient, QString environment, int* level);
    // The outcome of work done, and the transaction STOP_AFTER runs in.
    void program_success_v(QString op, int* level);
    // The STOP_AFTER section, after a failure too; true when it called another level.
    bool program_after_b(QString environment, bool resumed, int* level);
    // COMMIT or ROLLBACK, and the record's row in the result rows.
    int program_end_i(QString op, QString environment, int level);
    // Opens the step's transaction unless one is open; false when BEGIN failed.
    bool program_begin_b();
    // One write of the operation; a write that touches no row is refused, as the
    // server did not do the work. done_index is the outcome when it went through.
    int program_write_i(QString statement, int done_index);
    // The record after a try left not done: it keeps what was typed, and the list
    // keeps what the table holds; present tells whether the table holds it live.
    void record_refused_v(bool present);
    // The record after its work stood: the rows hold what the table now holds.
    void record_stored_v(QString op);
public:

    // ---- display and message line ----
    // An item with the record offsets for the lists "DATA" and "START", else none.
    void display_v(int mode, kk_data_l* item, QString list);
    // The current item at the record offsets.
    void display_v(int mode);
    // The status line: page part, the current item's lengths and types, its check
    // list and title.
    void display_page_v();
    // The message line: 0 empty, -1 the stored text, else the current item's message
    // or, after a failure, the error text in red.
    void display_msg_v(int mode);
    void display_msg_v(QString text);
    // The database server's clock in the top right corner.
    void display_time_v();
    // The program's COLOR section, in the phases DATA, SQL and START; 0 done.
    int section_color();
    // The record offsets of the current record's row and column.
    void set_line_column_v();
    // A language text by its index, without its state character.
    QString language_text_s(int index);

    // ---- scrolling and screen mapping ----
    int x_offset_i = 0;
    int y_offset_i = 0;
    void scroll_x_v(int column);
    void scroll_x_page_up_v();
    void scroll_x_line_up_v();
    void scroll_x_page_down_v();
    void scroll_x_line_down_v();
    bool scroll_x_check_b(int column);
    void scroll_y_v(int position, int mode);
    void scroll_y_page_down_v(int mode);
    void scroll_y_page_up_v(int mode);
    void scroll_y_line_down_v(int mode);
    void scroll_y_line_up_v(int mode);
    int offset_x_i(int line);
    int offset_y_i(int line, int unused);
    // Clip test of one cell; the two positions are shifted in place.
    bool scroll_set_b(kk_zz_l* column, kk_zz_l* line);
    // The state machine's key entry, reached by the scroll bar in the START phase
    // (a Left-arrow key first); main_v unless a test puts its own in.
    std::function<void(int key, bool shift, int mode)> key_runner;

    // ---- login and rights ----
    // Mode 0 full login, 1 the rights check alone; true when the person may run the job.
    bool password_b(int mode);
    // The rule part of the rights check.
    bool security_check_b();

private:
    // The command words of the word before "=": where each is read and its step.
    struct command_row_l {
        const char* word;
        int scope;
        int (kk_program_l::*step_i)();
    };
    static const command_row_l command_rows[];
    static const command_row_l join_rows[];
    // One step of the compiler's state loop each; each answers the next state.
    int read_line_i();
    int line_kind_i();
    int switch_prefix_i();
    int switch_held_i();
    int switch_failed_i();
    int header_or_command_i();
    int not_command_i(QString word);
    int next_line_i();
    int include_end_i();
    int repeat_back_i(int level);
    int end_of_source_i();
    int error_end_i();
    // The failing step's message, and the error state.
    int fail_i(QString message);
    // The error location of the current line.
    QString error_location_s();
    // Where the current line comes from: the kind of its source ("job", "file" or
    // "copy"), the source's name and the line's number as shown, six digits.
    void line_place_v(QString* kind, QString* name, QString* number);
    // The text of the current line and the cursor position in it.
    QString line_text_s();
    int cursor_i();
    void set_cursor_v(int position);
    void skip_blanks_v();
    bool own_block_b() { return !program_kind_s.isEmpty(); }
    int depth_i();
    // Commands of the word before "=".
    int command_copy_i();
    int command_name_i();
    int command_name2_i();
    int command_permission_i();
    int command_program_i();
    int command_repeat_i();
    int command_switch_set_i();
    int command_form_i();
    int command_line_limit_i();
    int command_declare_i();
    int command_item_text_i();
    int command_sql_i();
    int command_control_i();
    int command_from_i();
    int command_table_i();
    int command_join_key_i();
    int command_join_where_i();
    int command_dictionary_i();
    // REPEAT and named blocks.
    bool repeat_below_b(int level);
    void repeat_close_v(int level);
    bool close_block_b(int* start, QString* name, QString word);
    int named_block_i(QString name);
    // The named blocks by name, for named_block_i.
    kk_name_index_l<QString> block_index_n;
    bool copy_fetch_b(QString name, int* start, int* end);
    // Declarations.
    int declare_marks_i(QString marks);
    int declare_name_i(kk_data_l* item);
    // find_name_b(name) through the indexes of the four lists, with its results and trace.
    bool declared_b(QString name);
    kk_name_index_l<kk_data_l*> declared_index_n[4];
    int declare_type_i(kk_data_l* item);
    int declare_texts_i(kk_data_l* item);
    int declare_end_i(kk_data_l* item);
    void declare_width_v(kk_data_l* item);
    QString expand_s(QString text);
    // The end of source and the layout.
    bool layout_set_header_b();
    void paint_banner_v();
    void login_form_v();
    void layout_form_lines_v(int* indent, int* rows, int* last_taken, bool* field_seen);
    void layout_record_list_v();
    void layout_one_record_v();
    void layout_buffers_v();
    // The main table of FROM= or a PROGRAM= line.
    int main_table_i(QString alias, QString table);
    // Completes the pending join, when there is one.
    void join_complete_v();

public:
    // ---- end of program text compiler ----

    // ---- data-name evaluation ----
    // The value of a data name into value's word and its kind into kind's character:
    // ' ' text, '-' a literal number, '+' a computed number, else the type letter of
    // the item it came from. False with the message in the context's error text.
    // The five-argument form evaluates prefix + name ("" or "$"); the four-argument
    // form retries a name that this level lacks in the calling levels; sw is 1 in an
    // existence test and 0 everywhere else. given_case is the name as an operand's
    // markers left it, in capitals but the characters they gave
    // (kk_z_mt_l::given_case_s), or empty: the texts of _O_SQL(, _O_IF( and _O_SET(
    // take it.
    bool get_data_b(kk_zz_l* value, kk_zz_l* kind, QString prefix, QString name, int sw,
                    const QString& given_case = QString());
    bool get_data_b(kk_zz_l* value, kk_zz_l* kind, QString name, int sw, const QString& given_case = QString());
    bool get_data_b(kk_zz_l* value, kk_zz_l* kind, QString name);
    // The value alone; "" when the name has none.
    QString get_data_s(QString name);

    // Results of the last set_data_data_b or set_old_data_data_b.
    QString matched_value_s;
    QChar matched_kind_c = QChar(' ');
    kk_data_l* matched_item_n = nullptr;
    // State of compute_b.
    int compute_result_i = 0;
    kk_zz_l* compute_value_n = nullptr;
    kk_zz_l* compute_kind_n = nullptr;

    // ---- name lookup ----
    // Searches list from find_index_i (a negative start counts as 0) for the name in
    // upper case; leaves the position and the item, or -1 and null after a miss.
    bool find_name_b(QString name, da_l* list);
    // DATA from item 1, then SET, WORK and TABLE; the list word goes to find_list_s.
    bool find_name_b(QString name);
    // Exact match (no case change) from the first item; the match's value, type letter
    // and item go to the matched members.
    bool set_data_data_b(QString name, da_l* list);
    // The same over the DATA, SET, WORK and TABLE lists of each calling level, nearest
    // first; "&." names take each caller's own alias.
    bool set_old_data_data_b(QString name);
    // The two "not found" messages; both return false.
    bool set_data_err_b(QString name);
    bool set_data_err2_b(QString name);
    // True while the phase word is one of the running phases.
    bool now_kind_b();
    // The levels below this one on the window's stack, nearest first; none when this
    // level is not on the stack.
    int caller_count_i();
    kk_program_l* caller_n(int nearest);

    // ---- integer expressions, exit targets and switch columns ----
    // One operand, or two with one of "+-*/%"; true with the value in compute_result_i.
    // Operands and result are worked in 64 bits: a result outside the int range fails
    // with "over flow (", a zero divisor with "divide by zero (".
    bool compute_b(QString text);
    // The EXIT target at or after the current item (EXIT2 and EXIT3 need a later one);
    // true with its position in exit_index_i.
    bool exit_b(QString name, QString word);
    // The compiler's switch column at the program cursor: 0 no switch line, 2 the
    // condition holds, 1 it does not.
    int sw_check_b(int width, QString word1, QString word2);

    // ---- program events ----
    // Runs program section index of da_section_n under the phase word kind, with the
    // level's phase, list and item as they were afterwards; the interpreter's result.
    // A section that called another program leaves where it goes on in
    // resume_position_i and resume_kind_s.
    int section(QString kind, int index);
    // Starts the level: its BEGIN section (a failure sets the window's status 9).
    void begin2_v();
    // The END section of a level that is left; true when it ran to its end.
    bool end_b();
    // The record number of the page and grid position: mode 0 the page's first record
    // (the grid position goes to row 1, column 1), any other the current grid position.
    void set_record_cnt_v(int mode);
    void set_record_cnt_first_v();
    void set_record_cnt_v();
    // The one-shot row limit of the next SQL1 or SQL2.
    int sql_limit_i = 0;

    // ---- state machine of a running form ----
    // One turn of the running form: mode 1 a key that ends a field, 0 an internal turn
    // (the level has started or is top again). What the window is to do next is left in
    // the context's exit level and the window's status.
    void main_v(int key, bool shift, int mode);
    // The number of levels on the window's stack (1 without a stack).
    int level_count_i();
private:
    // The steps of one turn. Each answers with the state to start the loop again at,
    // or minus the exit number; the steps of the state loop also with 0, when the
    // states after them act in turn.
    // A level that is top again after a call continues what made the call: the state
    // to go on with, 0 when nothing is to be resumed.
    int main_resume_i(int* key);
    // The start of a turn: an internal turn, or the key that ended a field.
    int main_entry_i(int* key, bool shift, int mode);
    // The current item before its section: the record read into the DATA items in the
    // record list, its alias and where texts.
    int main_prepare_i();
    // Runs the current item's section.
    int main_section_i(int key);
    // Refuses the key of a new record that a live row holds already.
    void main_key_check_v();
    // The item's outcome: back to the last awaited item, leave, or on to the next item
    // by the EXIT kind; from the record list into the record's input or its JUDGE step.
    int main_outcome_i(int* key);
    // Past the last item of the list: the JUDGE step, or *sw becomes the state that goes
    // on: 6 or 7 the update, 10 the query or login.
    int main_list_end_i(int* sw);
    // The update step, first in TEST when the program asks for it.
    int main_update_i(int sw);
    // After the update: back to the record list, the next level, leave, or the next record.
    int main_after_update_i();
    // The end of the SET lines or of the login form: the query or the login.
    int main_query_i(int* key);
    // Back to the record list, from a dropped record (11, 12) or from the SET lines (13).
    void main_record_list_v(int sw);
    // The operation code picked in the record list (the value of "_START").
    QString main_code_s();
    // The key dispatch by phase: the state to go on with, or minus the exit number.
    int main_key_i(int* key, bool shift);
    // The keys of each phase: the first SET item pages the result, the other SET and
    // the DATA items move between fields, the record list moves between records, the
    // login form goes back to the person.
    int main_key_paging_i(int k, bool shift);
    int main_key_field_i(int k, bool shift);
    int main_key_record_i(int* key, bool shift);
    int main_key_password_i(int k);
    // The record list's moves: to the next or previous column, down, up, to the end.
    int main_key_column_i(int k, bool shift);
    int main_key_down_i();
    int main_key_up_i();
    int main_key_end_i();
    // The input wait from the states that lead to it: the state to start the loop
    // again at, or minus the exit number. walked counts the items passed over in
    // this call because they take no input.
    int main_wait_i(int state, int* key, int mode, int* walked);
    // The steps of the wait, in turn. The item steps answer as main_wait_i does, or
    // with 0 when the wait goes on: the item to wait at (one that takes no input is
    // passed over), then the item reached.
    void main_wait_enter_v(int state, int* key, int mode);
    int main_wait_item_i(int* walked);
    int main_wait_at_i(int* key);
    // The scroll position, the outcome of the last record, and the status line with
    // the choices of the record as it stands.
    void main_wait_show_v();
    // The operation codes the current record of an input form's list offers.
    void main_wait_choices_v();
    // The selection list and the field editor opened at the item.
    void main_wait_keyboard_v(int* key);
    // True when the key moves on past the item instead of waiting there.
    bool main_wait_passes_b(int key);
    // The wait itself: the transaction closed and the turn ended.
    int main_wait_stop_i();
    // The move on: the key handed to the selection list or the field editor.
    int main_wait_pass_i(int* key);
    // Starts the JUDGE step at its section item.
    void main_judge_v();
    // Empties the JUDGE item's cell as the step ends, however it ends.
    void main_judge_end_v();
    // The trace of an exit; returns nothing so that a call can end with it.
    void main_exit_v(int number);
public:

    // ---- kept values ----
    // Reads the kept row of this computer and name into the SQL entry's scratch list
    // (SYSTEM_KEEP, Z_CANCEL); the SQL entry's result, 0 done.
    int get_keep(QString name);
    // Stores the value under the name for this computer, reviving a cancelled row; false
    // with the message in the context's error text for a name wider than 30 cells, a
    // value wider than 80 or a failing statement.
    bool set_keep_b(QString name, QString value);

    // ---- SQL fragments of the items ----
    // The items marked with mark (@MARK1; 'K' takes the key items of SET first, then
    // those of DATA) each as name=literal (names on, 1; an empty date-time as name IS
    // NULL) or literal alone (0), the first after a blank and the others after the
    // separator. In mode "CHANGE" of an INPUT
    // program an item still holding its saved value gives nothing.
    QString sql_data_all_s(QString separator, QChar mark, int with_name, QString mode);
    // One such fragment, after the holder's word, which then becomes the separator.
    QString sql_data_s(kk_zz_l* holder, kk_data_l* item, QString separator, int with_name, QString mode);

    // ---- conditions, functions, fragments and joins ----
    // The argument handling that every function name shares (the function frame), in
    // its order: the argument text is what stands between the opening parenthesis and
    // the name's last character ")"; written "(NAME)" (no ";", no blank) it is replaced
    // by NAME's value; the text that _CONTINUE( parked goes in front of it (and is
    // consumed); it is split at every ";" into the arguments; fewer than the minimum
    // fail; each argument is trimmed and, written "(X)" or "\"X\"", replaced by the
    // value of X (the second form as a quoted character literal); an argument that
    // then begins with "." gets the current alias in front. A caller that needs less
    // stops the frame early and reads what it has so far.
    enum function_stop {
        function_stop_text = 0,       // after the continuation: frame.text only
        function_stop_split = 1,      // after the split: raw arguments, no count
        function_stop_arguments = 2,  // every step: trimmed and valued arguments
    };
    struct function_frame_l {
        QString name;        // the working name: upper case, without its suffixes
        int open = 0;        // index of the opening parenthesis in name
        int minimum = 1;     // the fewest arguments
        int stop = function_stop_arguments;
        bool sw_alias = true;      // false: "." arguments take no alias (_R()
        bool sw_continue = false;  // true: park the argument text and stop (_CONTINUE()
        // The working name with what markers gave in its own case (given_case_part_s),
        // or empty: _CONTINUE( parks its text beside the other, and the texts of _O_SQL(
        // and its kin are taken from it, after what it parked.
        QString given_name;
        QString text;                // out: the argument text, continuation included
        QVector<QString> arguments;  // out
    };
    // False with the message in the context's error text. A failure before the
    // continuation step leaves the parked text as it was.
    bool function_frame_b(function_frame_l* frame);
    // The SQL date expression of a date: kind 1 takes it as a date expression already,
    // any other kind as a yyyyMMdd text that the dialect converts.
    QString func_date_s(QString date, int kind);
    // The select-list text of an item: its expanded @SELECT, else its column reference
    // with the alias. The item becomes (and stays) the current item first, so that
    // markers in @SELECT that name the current item mean it.
    QString select_s(kk_data_l* item);
    // The FROM declaration's main table (main_table_s under current_alias_s): the first
    // entry of the FROM chain and list, the declared lists, the table items. False when
    // the table read fails (its status and message stay in the context).
    bool set_table_b();
    // Completes the pending joined table (join_kind_s not empty): its clause, with the
    // ON conditions and the live-row test, goes to the FROM list and the pending join
    // is cleared.
    void s_join_after_v();

    // ---- object-name prefixes ----
    // The qualified object prefix of a code for the window's database kind: a code
    // without 'M' or 'W' as its third character gets a leading "_", an environment
    // other than "REAL" counts as "TEST", a user class other than "O"/"OUT" as "I".
    QString _pmx_s(QString kind, QString mode, QString dir, QString permission, QString part);

    // ---- system names, properties and statement texts ----
    // The single-form work prefix of the running job (its permission, part, environment
    // and default user class), as the stored-procedure form of CURSOR needs it.
    QString _pmx_wp_s();
    // The prefix that a fixed object name (_M, _MM, _WW_TEST_O, ...) stands for: class,
    // tail form, environment and direction are read from the name itself, the rest from
    // the context and the job.
    QString object_name_s(QString name);
    // The column and value lists of an INSERT (a name beginning "_O_INSERT"), or the SET
    // list of an UPDATE, from o_column_sx, with the audit part that the name asks for.
    // The W. and F. marks are taken off the entries as they are written.
    QString o_insert_update_s(QString name);
private:
    // The families of this block (see family_rows): the trigger-text function forms,
    // the object names that carry a permission or look it up in the settings table,
    // and _O_TABLE + n.
    int o_function_i(kk_name_l* e);
    int object_prefix_i(kk_name_l* e);
    int o_table_i(kk_name_l* e);
    // _MA_ + key: the permission and part kept in the settings table under the key.
    int settings_prefix_i(kk_name_l* e);
    // The trigger-text function forms after the function frame: the text forms (_O_IF(,
    // _O_SET(, _O_SQL() take the argument text whole, _O_INTO( its variables and
    // expressions, the INSERT and UPDATE forms their marked columns (form without "(").
    QString o_text_form_s(QString form, QString text);
    QString o_into_form_s(QVector<QString> arguments);
    QString o_column_form_s(QString form, QVector<QString> arguments);
    // The W., F. and C. marks of a neutral text written with the given prefixes.
    QString o_marks_s(QString text, QString f_prefix, QString w_prefix);
    // ---- end of system names, properties and statement texts ----

private:
    // What a family of names answers for a name part. A family that takes a name sets
    // the stage to go on with: 6 with its text in work_s (no item), 5 with a number in
    // work_s (kind '+'), 4 with item_n for that item's value and type letter, or 7 with
    // work_s and the kind it set itself. A family that fails leaves its message in the
    // context's error text.
    enum family_answer {
        family_pass = 0,    // not one of its names: the chain goes on
        family_taken = 1,   // work value, item and next stage are set
        family_failed = 2,  // the message is in the context's error text
    };
    // One link of the chain that "_" names walk: the shape a name must have to be
    // offered to the family, and the family.
    struct family_row_l {
        bool (*shape_b)(const QString& name);
        int (kk_program_l::*family_i)(kk_name_l* name);
    };
    static const family_row_l family_rows[];

    // The stages of one evaluation.
    bool evaluate_b(kk_name_l* e);
    bool suffix_b(kk_name_l* e);
    // The name part with what markers gave in its own case, the rest in capitals, where
    // the evaluation knows it; else the name part.
    QString given_case_part_s(const kk_name_l* e);
    int underscore_name_i(kk_name_l* e);
    int prefix_name_i(kk_name_l* e);
    int caller_result_i(kk_name_l* e);
    bool property_step_b(kk_name_l* e);
    // One operand of compute_b as a 64-bit number.
    bool operand_b(QString text, qint64* number);

    // The families of "_" names, in the order the chain tries them, and the two halves
    // of the property step. Each answers with a family_answer; a family that has not
    // been built yet passes every name on.
    int system_name_i(kk_name_l* e);    // exact system names
    int function_map_i(kk_name_l* e);   // the dialect's function map
    int function_call_i(kk_name_l* e);  // built-in and passed-through functions
    int condition_name_i(kk_name_l* e); // comparison conditions
    int fragment_name_i(kk_name_l* e);  // SQL fragments and object-name prefixes
    int value_property_i(kk_name_l* e); // properties of the value
    int item_property_i(kk_name_l* e);  // properties of the item
};

#endif
