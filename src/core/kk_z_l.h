#ifndef KK_Z_L_H
#define KK_Z_L_H

// The context object: one per process, created first and never freed. It holds the
// run's identity, settings and state, and its members form the toolbox of the whole
// system. The implementation is split by topic into kk_z_l_<topic>.cpp files; the
// declarations below are grouped the same way.

#include <QBrush>
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QVector>

#include "b_l.h"
#include "c_l.h"
#include "da_l.h"
#include "f_l.h"
#include "i_l.h"
#include "p_l.h"
#include "pa_l.h"
#include "pr_l.h"
#include "re_l.h"
#include "s_l.h"
#include "wr_l.h"
#include "xm_l.h"

class QMessageBox;
class QPainter;
class QThread;
class kk_password_l;
class kk_version_l;
class kk_zz_l;

class kk_z_l {
public:
    kk_z_l(QString name, int argc, char** argv);
    explicit kk_z_l(QString name);
    ~kk_z_l();
    kk_z_l(const kk_z_l&) = delete;
    kk_z_l& operator=(const kk_z_l&) = delete;

    void sub_v(QString name);

    // ---- run identity and font ----
    int font_size = 12;
    const QString empty_text;
    QChar platform_letter = QChar(' ');
    QChar framework_letter = QChar('C');
    QString program_name;
    QString path_separator = "/";
    QString delete_command = "RM";
    QString mismatch_text;
    bool conversion_ok = false;
    int char_pixel_width = 0;
    QString font_family = "MS Gothic";
    QString current_font_family = "MS Gothic";
    kk_version_l* version = nullptr;
    s_l* arguments = nullptr;

    // ---- drawing ----
    int screen_painting = 0;
    int printing = 0;
    int form_offsets[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int background_grey = 210;
    QVector<QBrush> palette;
    int colour_index[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    QString colour_letters = "WLNDXYRGBEP";
    int print_offset[2] = {0, 0};
    kk_password_l* password = nullptr;
    bool spare_flag = true;
    int time_job_flag = 0;
    int key_wait_count = 0;
    QString cgi_info[4];

    // ---- version, server and numeric constants ----
    QString version_text;
    QString server_program_name;
    int server_port = 65432;
    int min_columns = 80;
    int min_rows = 25;
    const int commit_code = 0;
    const int rollback_code = 1;
    const int keep_code = -1;
    QChar program_state_letter = QChar('N');
    QChar input_letter = QChar(' ');
    QString version_name;
    QString default_owner = "INP";

    // ---- received message, start parameter and window control ----
    QString receive_fields[7] = {"", "", "", "", "", "", "0"};
    QVector<QString> exe_param_parts;
    da_l* login_items = nullptr;
    bool click_flag = false;
    int program_return = -1;
    int job_mode = 0;
    int mouse_mode = -1;
    int spare_int = 0;
    int return_sql = 0;
    int saved_geometry[4] = {0, 0, 0, 0};
    int timer_ms = 0;
    int timer_beep = 0;
    int udp_beep = 0;
    int sql_row_limit = 0;
    int sql_count = 0;
    int split_count = 0;
    int timeout_connect = 30;
    int timeout_sql = 600;
    // How long a waited program may take to start, and then to run, before it is ended.
    int process_wait_ms = 30000;
    int zoom_percent = 0;

    // ---- person, system and database settings ----
    QString security;
    QString setup_text;
    QString spare_texts[2];
    QString menu_permission = "ZZZZ";
    QString menu_part = "ZZ";
    QString language = "JA";
    QString language_system;
    QString environment = "REAL";
    QString system_environment = "REAL";
    QString machine_name;
    QString server_name;
    QString system_code;
    QString system_name;

    // ---- results and errors ----
    QString status_word;
    QString error_text;
    QString command_text;
    QString error_location;
    QString error_detail;
    QString error_source;
    QString spare_text;
    QString spare_text2;
    QString trace_file = "_TRACE.TXT";
    QString trace_mode = "OT";
    QString trace_switch;

    // ---- paths and start values ----
    QString machine_code;
    QString home_root;
    QString os_version;
    QString exe_name;
    QString exe_option;
    QString exe_param = "30/600";
    QString exe_path;
    QString password_text;
    QString menu_name;
    QString title_extra;
    QString menu_kind = "INPUT";
    QString password_test;
    QString password_real;
    QString menu_security = "A";
    QString password_link;
    QString instance;
    QString registry_key;
    QString work_text;
    QString set_mark;
    QString trim_text;
    QString db_error_code;
    QString registry_value;
    QString person_permission;
    QString sql_text;
    QString sql_text_old;
    QString job_query;
    QString date_order = "Y";
    QString date_separator = "-";
    QString job_code = "ZZZZ000000";
    QString job_cgi = "zzzz800000";
    QString time_job_login[2];
    QString person = " ";
    QString person_name;
    QString db_soft;
    QChar db_kind = QChar(' ');
    QString type_legends[12];
    QString page_switch;
    // What the last statement gave, indexed by sql_count: the rows it fetched (no
    // more than a row limit lets through), the columns of its result, the rows it
    // touched (-1 where the driver cannot tell), and which column of its result is
    // Z_CANCEL (-1 for none).
    enum sql_count { rows_fetched, columns, rows_affected, cancel_column };
    int sql_counts[4] = {0, 0, 0, -1};

    // ---- run-wide lists ----
    da_l* common_data = nullptr;
    da_l* fixed_settings = nullptr;
    da_l* switches = nullptr;
    s_l* lang_values = nullptr;
    s_l* lang_keys = nullptr;
    s_l* program_lines = nullptr;
    s_l* program_files = nullptr;
    s_l* included_names = nullptr;
    i_l* include_starts = nullptr;
    i_l* include_ends = nullptr;

    // ---- constants, cursors and drawing objects ----
    int program_line_count = 0;
    int error_log_switch = 0;
    const int state_codes[4] = {-2, -1, 0, 1};
    const int result_codes[5] = {2, 0, 1, 5, 9};
    kk_zz_l* program_cursor = nullptr;
    kk_zz_l* program_line = nullptr;
    kk_zz_l* program_delimiter = nullptr;
    const int kind_codes[5] = {0, 1, 2, 3, 4};
    QFont main_font;
    QPainter* screen_painter_arg = nullptr;
    QPainter* current_painter = nullptr;
    QFont spare_font;
    QBrush spare_brush;
    int cell_size[2] = {8, 16};
    QMessageBox* message_box = nullptr;
    QString message_log_file;
    QString message_log_mode = "OT";

    // ---- outside facts a test can set ----
    // The program that names this computer, the clock, and the answers of the
    // dialog boxes. A run leaves them as they are; a test sets them before use.
    QString hostname_program = "hostname";
    QDateTime clock_override;         // invalid: the system clock
    QVector<bool> dialog_answers;     // non-empty: dialogs take the first answer instead of showing

    // ---- database driver ----
    // Null in a run: connection objects use the Qt drivers. A test sets a factory of
    // its own (not owned) to stand in for a database product it cannot start.
    class kk_sql_driver_factory_l* sql_driver_factory = nullptr;
    // ---- end of database driver ----

    // ---- device waits ----
    // Upper bounds, in milliseconds, of the waits of the network and serial classes;
    // every wait ends as soon as its event comes, these only end one that never does.
    int udp_wait_ms = 10000;        // one host's lookup and connect, its disconnect; a receive's bind
    int server_connect_ms = 10000;  // the connection to the server program
    int server_wait_ms = 300000;    // each later answer of the server program (a batch may run long)
    // A block of the server program has ended when the stream is this long quiet: one poll
    // of the one-second wait, longer than a lost segment takes to come again.
    int server_quiet_ms = 1000;
    int url_wait_ms = 60000;        // an HTTP transfer that makes no progress
    int serial_wait_ms = 30000;     // the data of a serial read
    // ---- end of device waits ----

    // ---- drawing helpers ----
#ifndef KK_ROOT_BUILD
    QBrush Brush_n(QChar letter);
    QFont font_n(QString family, float size);
    int x_font_size(QString text);
    float get_x_offset2_f();
    float get_y_offset2_f();
    void fill_rect_v(QPainter* painter, QBrush brush, float x, float y, float width, float height);
#endif
    int error_log(QString text);

    // ---- typed lists ----
    // An index outside the list never fails: reading gives the list's empty value
    // (32, a blank, 0, 0.0, an empty text or null); writing, inserting and removing
    // do nothing. Pointer lists own their elements and destroy them on clear, and on
    // remove except the writer and XML/JSON lists, whose remove only takes the pointer out.
    signed char add_b(b_l* list, signed char value);
    signed char at_b(b_l* list, int i);
    int count_b_i(b_l* list);
    void clear_b_v(b_l* list);
    void remove_b_v(b_l* list, int i);

    QChar add_c(c_l* list, QChar value);
    QChar at_c(c_l* list, int i);
    int count_c_i(c_l* list);
    void clear_c_v(c_l* list);
    void remove_c_v(c_l* list, int i);
    void set_c_v(c_l* list, int i, QChar value);
    void insert_c_v(c_l* list, int i, QChar value);
    int index2ac_i(c_l* list, QChar character);
    int index3ac_i(c_l* list, QChar character, int start);
    void to_ca_v(c_l* target, c_l* source);
    QString to_ca_s(c_l* list);
    void remove_range_c_v(c_l* list, int a, int b);

    float add_f(f_l* list, float value);
    float at_f(f_l* list, int i);
    int count_f_i(f_l* list);
    void clear_f_v(f_l* list);

    int add_i(i_l* list, int value);
    int at_i(i_l* list, int i);
    int count_i_i(i_l* list);
    void clear_i_v(i_l* list);
    void remove_i_v(i_l* list, int i);
    void set_i_v(i_l* list, int i, int value);

    QString add_s(s_l* list, QString value);
    QString at_s(s_l* list, int i);
    int count_s_i(s_l* list);
    void clear_s_v(s_l* list);
    void remove_s_v(s_l* list, int i);
    void set_s_v(s_l* list, int i, QString value);
    void insert_s_v(s_l* list, int i, QString value);
    int index2as_i(s_l* list, QString text);
    int index3as_i(s_l* list, QString text, int start);
    void to_sa_v(s_l* target, s_l* source);
    void split_s_v(s_l* list, QString text, QChar separator);

    int index2sx_i(QVector<QString> vector, QString text);
    int index3sx_i(QVector<QString> vector, QString text, int start);
    int count_sx_i(QVector<QString> vector);
    QVector<QString> split_sx(QString text, QChar separator);
    int length(QVector<signed char> vector);

    kk_print_l* add_p(p_l* list, kk_print_l* value);
    kk_print_l* at_p(p_l* list, int i);
    int count_p_i(p_l* list);
    void clear_p_v(p_l* list);

    // The launcher's reduced build has none of the classes held by these lists.
#ifndef KK_ROOT_BUILD
    kk_data_l* add_da(da_l* list, kk_data_l* value);
    kk_data_l* at_da(da_l* list, int i);
    int count_da_i(da_l* list);
    void clear_da_v(da_l* list);
    void remove_da_v(da_l* list, int i);
    void to_daa_v(da_l* target, da_l* source);

    kk_paint_l* add_pa(pa_l* list, kk_paint_l* value);
    kk_paint_l* at_pa(pa_l* list, int i);
    int count_pa_i(pa_l* list);
    void clear_pa_v(pa_l* list);
    void remove_pa_v(pa_l* list, int i);
    void insert_pa_v(pa_l* list, int i, kk_paint_l* value);

    kk_program_l* add_pr(pr_l* list, kk_program_l* value);
    kk_program_l* at_pr(pr_l* list, int i);
    int count_pr_i(pr_l* list);
    void clear_pr_v(pr_l* list);
    void remove_pr_v(pr_l* list, int i);

    kk_read_l* add_re(re_l* list, kk_read_l* value);
    kk_read_l* at_re(re_l* list, int i);
    int count_re_i(re_l* list);
    void clear_re_v(re_l* list);
    void remove_re_v(re_l* list, int i);

    kk_write_l* add_wr(wr_l* list, kk_write_l* value);
    kk_write_l* at_wr(wr_l* list, int i);
    int count_wr_i(wr_l* list);
    void clear_wr_v(wr_l* list);
    void remove_wr_v(wr_l* list, int i);

    kk_xml_json_l* add_xm(xm_l* list, kk_xml_json_l* value);
    kk_xml_json_l* at_xm(xm_l* list, int i);
    int count_xm_i(xm_l* list);
    void clear_xm_v(xm_l* list);
    void remove_xm_v(xm_l* list, int i);
#endif
    // ---- end of typed lists ----

    // ---- parser cursor and statement scanner ----
    bool word_b(kk_zz_l* out, kk_zz_l* cursor, kk_zz_l* found, QString line, QString delimiters, int mode);
    bool prog_word_b(kk_zz_l* out, QString delimiters);
    bool prog_skip_b(QString delimiters);
    bool e_left_b(kk_zz_l* cursor, QString word, QString line);
    bool e_left_b(QString word, QString line);
    bool prog_left_b(QString word);
    // Whether the line from at, in upper case, starts with the word in upper case.
    static bool upper_starts_b(const QString& line, int at, const QString& word);
    int find_string(kk_zz_l* cursor, QString line, QString word);
    QString type_s(QString type_name);
    bool dot_dot_check_b(QString text);
    QString dot_string_s(QString text);
    bool find_char_b(QChar character, QString text);
    // ---- end of parser cursor and statement scanner ----

    // ---- strings and characters ----
    // Positions and lengths are clamped, never refused; a character read at or past
    // the end is a blank. Safe on any thread.
    int length(QString text);
    QChar at_s_c(QString text, int i);
    int at_s_i(QString text, int i);
    int to_c_i(QChar c);
    QString to_c_s(QChar c);
    QString to_cx_s(QChar* characters, int n);
    QString substring2_s(QString text, int start);
    QString substring3_s(QString text, int start, int length);
    bool is_surrogate_b(QChar c);

    QString trim_s(QString text);
    QString trim_start_s(QString text);
    QString trim_end_s(QString text);
    QString pad_start_s(QString text, int n, QChar fill);
    QString pad_start_s(QString text, int n);
    QString pad_end_s(QString text, int n, QChar fill);
    QString pad_end_s(QString text, int n);
    QString lower_s(QString text);
    QString upper_s(QString text);
    QChar to_upper_c(QChar c);
    QChar to_lower_c(QChar c);
    QString replace_c_s(QString text, QChar before, QChar after);
    QString replace_s_s(QString text, QString before, QString after);
    QString name_only_s(QString list);

    int index3s_i(QString text, QString part, int start);
    int index2s_i(QString text, QString part);
    int index3c_i(QString text, QChar c, int start);
    int index2c_i(QString text, QChar c);
    int last_index2s_i(QString text, QString part);
    int last_index3s_i(QString text, QString part, int from);
    int last_index2c_i(QString text, QChar c);
    int last_index3c_i(QString text, QChar c, int from);
    int index3sc_i(QString text, QString set, int start);
    int index2sc_i(QString text, QString set);
    bool starts_with_b(QString text, QString part);
    bool ends_with_b(QString text, QString part);

    QString to1_i_s(int n);
    QString to_i_s(int n);
    QString to2_i_s(int n, int width);
    QString to_o_s(double d);
    // The text of a computed value that an item keeps: up to 15 significant digits, in
    // plain digits below 10^15, so that no digit of a count or an amount is lost.
    QString value_o_s(double d);
    int to_int1s_i(QString text);
    int to_int2s_i(QString text, int base);
    int to_int_c_i(QChar c);
    int max_value();

    bool is_upper_b(QChar c);
    bool is_lower_b(QChar c);
    bool is_digit_b(QChar c);
    bool is_letter_b(QChar c);

    QString url_encode_s(QString text, QString code_page);
    QString url_decode_s(QString text, QString code_page);
    // ---- end of strings and characters ----

    // ---- equality tests and the mismatch text ----
    // A failing text test (and e2k_b, e3k_b) explains itself in mismatch_text, but only
    // on the thread that made the context: other threads compare and record nothing.
    static QThread* current_thread_n();
    QThread* owner_thread = current_thread_n();

    bool e2s_b(QString value, QString a);
    bool e3s_b(QString value, QString a, QString b);
    bool e4s_b(QString value, QString a, QString b, QString c);
    bool e5s_b(QString value, QString a, QString b, QString c, QString d);
    bool e6s_b(QString value, QString a, QString b, QString c, QString d, QString e);
    bool e7s_b(QString value, QString a, QString b, QString c, QString d, QString e, QString f);
    bool e8s_b(QString value, QString a, QString b, QString c, QString d, QString e, QString f,
               QString g);
    bool e9s_b(QString value, QString a, QString b, QString c, QString d, QString e, QString f,
               QString g, QString h);
    bool e10s_b(QString value, QString a, QString b, QString c, QString d, QString e, QString f,
                QString g, QString h, QString i);

    bool e2c_b(QChar value, QChar a);
    bool e3c_b(QChar value, QChar a, QChar b);
    bool e4c_b(QChar value, QChar a, QChar b, QChar c);
    bool e5c_b(QChar value, QChar a, QChar b, QChar c, QChar d);
    bool e6c_b(QChar value, QChar a, QChar b, QChar c, QChar d, QChar e);
    bool e7c_b(QChar value, QChar a, QChar b, QChar c, QChar d, QChar e, QChar f);
    bool e8c_b(QChar value, QChar a, QChar b, QChar c, QChar d, QChar e, QChar f, QChar g);
    bool e9c_b(QChar value, QChar a, QChar b, QChar c, QChar d, QChar e, QChar f, QChar g,
               QChar h);
    bool e10c_b(QChar value, QChar a, QChar b, QChar c, QChar d, QChar e, QChar f, QChar g,
                QChar h, QChar i);

    bool e2i_b(int value, int a);
    bool e3i_b(int value, int a, int b);
    bool e4i_b(int value, int a, int b, int c);
    bool e5i_b(int value, int a, int b, int c, int d);
    bool e6i_b(int value, int a, int b, int c, int d, int e);
    bool e7i_b(int value, int a, int b, int c, int d, int e, int f);
    bool e8i_b(int value, int a, int b, int c, int d, int e, int f, int g);
    bool e9i_b(int value, int a, int b, int c, int d, int e, int f, int g, int h);
    bool e10i_b(int value, int a, int b, int c, int d, int e, int f, int g, int h, int i);

    bool e2k_b(int value, int a);
    bool e3k_b(int value, int a, int b);
    // ---- end of equality tests and the mismatch text ----

    // ---- character cells ----
    // Cells of the character grid: a half-width character takes one cell, a full-width
    // character two. A surrogate unit is taken with the unit after it as one two-cell
    // character, but a walk never steps past the end of the text.
    int kind_code(QChar c);
    int form_length(QChar c);
    int form_length(kk_zz_l* cursor, QChar c);
    int form_length(QString text, int count);
    int form_length(QString text);
    int draw_string_len(QString text, int index);
    int form_position(QString text, int cell);
    bool form_position_code(QString text, int cell);
    int form_position_sub(kk_zz_l* cursor, QString text, int cell);
    QString set_form_length_s(QString text, int cells);
    QString fix_form_length_s(QString text, int width);
    QString set_display_s(QChar modifier, QString text);
    int unicode_length(QString text);
    QString set_unicode_s(QString text, int start, int count, int mode);
    QString full_size_s(QString text);
    int hex(QChar c);
    // ---- end of character cells ----

    // ---- numbers and comparison ----
    // Each conversion sets conversion_ok; with report 1 a failure also overwrites
    // error_text. compare leaves "?" then "<", "=" or ">" in the cursor's word.
    double to_double_o(QString text, QChar sign, double fallback, int report);
    int to_int_check(QString text, QChar sign, int fallback, int report);
    int compare(kk_zz_l* cursor, QString a, QChar kind, int if_greater, int if_equal,
                int if_less, QString b);
    QString comma_s(QString text);
    // ---- end of numbers and comparison ----

    // ---- dates and times ----
    // Dates are 8 digits yyyyMMdd, timestamps 17 digits yyyyMMddHHmmsszzz, times of
    // day 6 digits HHmmss; the display form follows date_order and date_separator.
    QString date_good_s(QString text, int mode);
    QString date_time_good_s(QString text);
    QString date_time_s(QDateTime value, int mode);
    QString date_time_edit_s(QString text, int mode);
    // The same appended to out, for a loader that builds its statement in place.
    void date_time_edit_v(QString* out, QStringView text, int mode);
    QString before_one_sec_s(QString time);
    // ---- end of dates and times ----

    // ---- codes and check digits ----
    QString code39_s(QString text);
    QString digit11_s(QString text);
    QString jan_s(QString text);
    QString next_s(QString text);
    QString numeric_revision_s(QString text);
    // ---- end of codes and check digits ----

    // ---- argument escape code ----
    // Values on a command line keep '#', the double quote, '%', '!', '`', the backslash,
    // '$' and the blank out of the shell's way as '#' and a capital letter.
    QString arg_set_s(QString text);
    QString arg_get_s(QString text);
    QString message_s(const class QException& e);
    // ---- end of argument escape code ----

    // ---- paths, folders and environment ----
    // The clock of the run: clock_override when a test set it, else local now.
    QDateTime date_time_now_s();
    // Product folders under home_root; "SRVC" and "TIME" keep theirs per system.
    QString server_k_file_path_s();
    QString get_k_path_s();
    QString get_bin_path_s();
    QString get_tmp_path_s(QString tail, QString name);
    QString get_tmp_path_s(QString tail);
    QString server_file_path_s();
    bool check_path_b(QString name);
    QString get_tmp_file_s(QString name);
    // True when the path lies in one of the temporary folders (the product's or the
    // system's) or below one.
    bool in_tmp_folder_b(QString path);
    QString get_current_directory_s();
    int change_dir(QString path);
    QString environment_s(QString name);
    QString user_name_s();
    QString drives_s();
    QString new_line_s();
    // ---- end of paths, folders and environment ----

    // ---- processes, commands and file operations ----
    // 0 started (and, waiting, ended or killed after process_wait_ms); 5 refused or not started.
    // The text form splits program + " " + arguments by Qt's command-line rules; the
    // list form hands each value over as one argument, blanks and line ends included.
    int process(QString program, QString arguments, bool wait);
    int process(QString program, QStringList arguments, bool wait);
    // Command lines run through "cmd /c" on 'W' only; elsewhere nothing runs. Always 0.
    int command2(QString command_line, QString unused);
    int command(QString command_line);
#ifndef KK_ROOT_BUILD
    int server_bat(QString exit_name, QString batch);
#endif
    bool delete_file_b(QString name, QString unused);
    bool rename_file_b(QString old_name, QString new_name, QString unused);
    bool make_directory_b(QString name, QString unused);
    bool copy_file_b(QString source, QString target, QString statement);
    bool delete_dir_b(QString name, QString unused);
    // ---- end of processes, commands and file operations ----

    // ---- console, trace levels, dialogs and waits ----
    void console_write_v(QString text);
    // Levels 0 to 2 reach the console; the entry and exit marks use 3 and above.
    void t_v(int level, QString text);
    // Most marks are literals of levels that print nothing: those make no text at all.
    void t_v(int level, const char* text) {
        if (level < 3)
            t_v(level, QString(text));
    }
    QString machine_name_s();
    // A nested event loop: input, paint and timers go on during the wait.
    void sleep_v(int milliseconds);
    // The boxes take their answer from dialog_answers (front first) when it holds any.
    bool dialog_box_b(QString text, QString title, int unused);
    void dialog_box_error_v(QString text, QString title);
    bool dialog_box_yes_no_b(QString text, QString title);
    void set_clipboard_v(QString text);
    QString get_clipboard_s();
    void beep_v();
    QString lang_find_s(QString key);
#ifndef KK_ROOT_BUILD
    void log_file_v(int level, QString text, QString name);
#endif
    // ---- end of console, trace levels, dialogs and waits ----

    // ---- text files and code pages ----
#ifndef KK_ROOT_BUILD
    int read(QString file, QString code_page, kk_zz_l* cursor);
    bool write_b(QString file, QString mode, QString options, QString line);
#endif
    // Opens a file for writing, emptied or (append) at its end, created when missing.
    // Where the file lies in a temporary folder, or where refuse_link asks, a symbolic
    // link at its name is refused, in the open itself: 0 opened; 1 a link, with
    // "symbolic link refused(" + name + ")" in error_text; 2 not opened, error_text as it was.
    // A pipe, a device or anything else that is no regular file is refused the same
    // way, with "not regular file(" + name + ")", and the open never waits for it.
    int open_write_i(class QFile* file, bool append, bool refuse_link);
    // Opens a file for reading (text: in text mode); where it lies in a temporary
    // folder, or where refuse_link asks, only a regular file; where refuse_link asks, a
    // symbolic link at its name is refused in the open itself: 0, 1 and 2 and the
    // messages as for open_write_i.
    int open_read_i(class QFile* file, bool text, bool refuse_link = false);
    // For a name that someone else opens the plain way (a printer, a rename onto it),
    // where no open of this system can refuse it: true when a symbolic link or anything
    // else that is no regular file stands at the name, with the message of open_write_i
    // in error_text. Looked at by name, so only the plainly planted is caught.
    bool planted_b(const QString& name);
    // A hidden folder of its own beside target, in the same folder, so that what is
    // unpacked there can take target's place in one rename: "." + head + a random part,
    // made empty before it is returned. Empty when no such folder could be made. A file's
    // new content is made by kk_staged_file_l.
    QString beside_folder_s(const QString& target, const QString& head);
    // Whether the user may write the file at path, or (folder) add to the folder at
    // path, as an open would find; true where nothing is there.
    bool may_write_b(const QString& path, bool folder);
    QString encode_s(QString name);
    QByteArray to_utf8_yx(QString text);
    QString to_yx_s(QByteArray bytes);
    QString to_utf8_s(QByteArray bytes, int start, int length);
    QByteArray to_encode_yx(QString text, QString code_page);
    // ---- end of text files and code pages ----

    // ---- CSV ----
    void csv_in_v(s_l* list, QString line, QString kind);
    // Whether a file of that name is CSV (else its fields are TAB-separated).
    static bool csv_kind_b(const QString& kind);
    // The fields csv_in_v gives, as views for a reader that takes them in place: a field
    // without a double quote is a view of the line, one with a double quote a view of its
    // unquoted text, kept in unquoted. The views hold while line and unquoted stay.
    // False when a CSV line ends inside double quotes: the last field is then the rest of
    // the line from its opening quote on, commas and all (a field that holds a line
    // break, cut there by the line reader, or a lone quote). keep_nul: a NUL at a
    // field's end stays in it, where the other control characters there are cut, for a
    // reader that refuses a NUL in a field.
    bool csv_views_v(QVector<QStringView>* views, QVector<QString>* unquoted, const QString& line, bool csv,
                     bool keep_nul = false);
    QString csv_out_s(kk_zz_l* cursor, QString value, QString kind);
    QString replace_rn_s(QString text, QChar c);
    void split_comma_s_v(s_l* list, QString text);
    // ---- end of CSV ----

    // ---- SET{_REAL_TEST=..} ----
    // The job whose SET{_REAL_TEST='ALTER'} turns the run's environment over, and the
    // job-code beginnings under which the statement environment may be chosen.
    QString real_test_alter_job = "LEVH242589";
    QString real_test_jobs[2] = {"IFBR38", "ZZZZ99"};
    // ---- end of SET{_REAL_TEST=..} ----

private:
    void defaults_v();
};

#endif
