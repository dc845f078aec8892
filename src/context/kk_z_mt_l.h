#ifndef KK_Z_MT_L_H
#define KK_Z_MT_L_H

// The window context: the state of the one form window of a process and the owner of
// that window's service objects. The window creates it first and keeps it for the
// life of the process; every class that works on the window's state receives it
// beside the context object. Its operations are split by topic into
// kk_z_mt_l_<topic>.cpp files; the declarations below are grouped the same way, and
// each topic keeps its declarations between its own marker comments.
//
// The window is reached only through kk_window_l, so that the language layers run
// without one (tests pass null for both window pointers).

#include <QBrush>
#include <QChar>
#include <QColor>
#include <QFont>
#include <QPair>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>
#include <atomic>

#include "da_l.h"
#include "kk_name_index_l.h"
#include "re_l.h"
#include "wr_l.h"

class QPainter;
class kk_data_l;
class kk_db_l;
class kk_format_l;
class kk_listbox_l;
class kk_paint_l;
class kk_program_l;
class kk_program_list_l;
class kk_socket_l;
class kk_sql_l;
class kk_url_l;
class kk_window_l;
class kk_write_l;
class kk_z_l;
class kk_zip_l;
class kk_zz_l;

class kk_z_mt_l {
public:
    // The window, the same window as the widget, and the context.
    kk_z_mt_l(kk_window_l* window, kk_window_l* widget, kk_z_l* z);
    // A real run never frees the window context; tests make and drop many.
    ~kk_z_mt_l();
    kk_z_mt_l(const kk_z_mt_l&) = delete;
    kk_z_mt_l& operator=(const kk_z_mt_l&) = delete;

    // ---- open files of the READ and WRITE statements ----
    re_l* read_list_n = nullptr;
    wr_l* write_list_n = nullptr;

    // ---- program and service objects ----
    // The item of the last name lookup, null after one that found nothing.
    kk_data_l* found_data_n = nullptr;
    kk_program_list_l* program_list_n = nullptr;  // set by the window; not owned
    kk_program_l* kk_program_n = nullptr;         // the top of the program stack
    kk_db_l* db_n = nullptr;
    kk_sql_l* sql_n = nullptr;
    kk_url_l* url_n = nullptr;
    kk_zip_l* zip_n = nullptr;

    // ---- run state ----
    QChar run_mode = QChar('M');  // M menu, S switching to a job, J job, F program file
    int status_code = 0;          // 0 ok, 5 failed, 9 abort
    int sw_exit = 0;              // EXIT kind of the last section: 0, 1 EXIT{n}, 2 EXIT2, 3 EXIT3
    int sw_use_job = 0;
    // Sections running now, nested ones counted; while any runs, removing a program
    // level waits, and the levels asked for go when the outermost section returns.
    int running_sections_i = 0;
    int deferred_removals_i = 0;
    QString window_number = "00";
    QString pass_day_s;
    QString restore_db_s;
    kk_socket_l* socket_n = nullptr;
    kk_z_l* z_p = nullptr;

    // ---- keyboard, mouse and list box ----
    bool sw_listbox_move = false;
    int sw_listbox = 0;
    kk_paint_l* mouse_paint_n = nullptr;
    kk_window_l* window_n = nullptr;
    kk_window_l* widget_n = nullptr;
    int caret_state = -2;
    int sw_keyboard = 0;     // 0 input closed, 1 waiting for input, 2 a key is in work
    int sw_on_keyboard = 0;

    // ---- screen geometry ----
    int screen_columns = 80;
    int screen_rows = 25;
    // The cell width equals the advance of "W" and of "i" in the main font.
    bool sw_fixed_pitch = false;

    // ---- language-message indices ----
    int xx_1_index = 0;
    int ok_0_index = 0;
    int ok_1_index = 0;
    int ok_2_index = 0;
    int ok_3_index = 0;
    int ng_1_index = 0;
    int xx_none_index = 0;
    int ng_none_index = 0;
    int ng_same_index = 0;
    int ng_xxxx_index = 0;
    int ng_find_index = 0;
    int ng_data_index = 0;
    int person_index = 0;
    int person_width = 0;
    int password_index = 0;
    int password_width = 0;
    int run_index = 0;
    int not_found_index = 0;
    int start_0_index = 0;
    int start_1_index = 0;
    int start_2_index = 0;
    int start_3_index = 0;

    // ---- window, title and start menu ----
    QSize window_size = QSize(0, 0);
    QString window_title_s;
    QString display_time_s;
    QString menu0_s = "ZZZZ";
    QString menu1_s = "00";
    QString menu2_s = "00";
    QString menu3_s = "00";
    const int brush_index[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // The received flag of a UDP receive: 0 waiting (set when the receive starts), 1 a
    // message was accepted, -1 the receive ended by a socket error. Read and written on
    // the GUI thread only: the receive worker hands its message over by a call queued
    // to the GUI thread, which stores the context's fields first and this flag last.
    std::atomic<int> sw_udp{0};
    QString lock_file_s;
    kk_write_l* lock_write_n = nullptr;
    kk_listbox_l* listbox_n = nullptr;  // set by the window; not owned
    kk_format_l* format_n = nullptr;
    QPoint window_point = QPoint(0, 0);
    QString separator_s = ":\\/";

    // ---- construction and files ----
    // Keeps the context and creates the service objects; the constructor calls it.
    void set_v(kk_z_l* z);
    // Closes and drops every file of the READ and WRITE statements.
    void read_write_all_close_v();
    // ---- end of construction and files ----

    // ---- trace file ----
    // One line into the temporary folder's trace file when the context's trace switch
    // lets it through: "1" every line, "0" the level-1 (error) lines only. The text is
    // written as given: callers put "???" where a password would stand. A line that
    // cannot be written is lost and leaves the context's error text as it was.
    void trace_v(int level, QString text);
    // Whether trace_v writes a line of this level now: a caller whose line costs work
    // to make asks first.
    bool traced_b(int level) const;
    // What the last lost trace line met ("write error(" + file + ")" and the like),
    // kept until it is reported; empty while every line reached the file.
    QString trace_lost_s;
    // ---- end of trace file ----

    // ---- settings file and database kind ----
    // Reads the per-system settings file of the bin folder: one line of exactly
    // settings_field_count TAB-separated fields. False with the reason in the
    // context's error text; nothing of the settings is changed then.
    bool option_b(QString file_name);
    // Stores the database product text, derives the kind letter and refills the dialect.
    void set_db_soft_v(QString product);
    // Hands kind, system and product to the dialect and drops the SQL layer's
    // connection, so that the next statement connects with the new settings.
    void set_db_v();
    // The clear database password of an environment word ("REAL", "TEST", else LINK's).
    QString password_s(QString environment);
    static const int settings_field_count = 11;
    // ---- end of settings file and database kind ----

    // ---- window slot and title ----
    // Claims the first free slot 00 to 99: its lock file is created only when it does
    // not exist yet, in one step, so two windows starting at once never share a number.
    // False with "over (99) window" and status 9 when none is free.
    bool window_begin_b();
    // Stops a running datagram receive and gives the slot back (lock file deleted).
    void window_end_v();
    // Rebuilds window_title_s and shows it in the window's title bar.
    void title_bar_v();
    // Input-method switches; nothing in the system relies on their effect.
    void on_ime_v();
    void off_ime_v();
    // ---- end of window slot and title ----

    // ---- common items and work names ----
    // Names compare exactly (case-sensitive); items made here get upper-case names.
    void common_counter_v();
    kk_data_l* common_set_data_n(QString name, QString value);
    // The common items by name, for common_set_data_n.
    kk_name_index_l<kk_data_l*> common_index_n;
    // NAME=VALUE into "#" + NAME (first cursor's word) and VALUE (second's); false
    // when the text holds no '='.
    bool name_value_b(kk_zz_l* name, kk_zz_l* value, QString text);
    // The item found (or, with add 1, appended) is left in found_data_n.
    bool get_name3_b(da_l* list, QString name, int add);
    bool get_name_add_b(da_l* list, QString name);
    bool get_name_b(da_l* list, QString name);
    // False only when the named item already held that value.
    bool set_name_data_b(da_l* list, QString name, QString value);
    // Per-window work names: they end in the window number, so windows never collide.
    QString work_mt_s();
    QString work_s();
    QString bat_param_s();
    QString work_table_s();
    QString get_tmp_file_s(QString name);
    bool write_b(QString file, QString mode, QString options, QString line);
    // 1 to n from the platform's unseeded generator: the same sequence in every run.
    QString random_s(int n);
    // ---- end of common items and work names ----

    // ---- child runtimes ----
    // Starts the own executable detached for a menu path or program id, with the
    // person hand-off pairs while someone is logged in, then the caller's extra pairs.
    // Every value is one argument of its own. 0 started, 5 refused or not started.
    int process_i(QString path, QString extra, QString environment);
    // The hand-off token for the logged-in person, this window's login day and hhmmss.
    QString pass_menu_s(QString security, QString hhmmss);
    // The one gate for person, permission, name and security mark that arrive on a
    // command line (values already decoded): they are taken over only when pass is the
    // token of a parent for these values, today as the login day, the start path and
    // one of the last ten seconds. Nothing changes otherwise.
    bool hand_off_b(QString person, QString permission, QString person_name, QString security,
                    QString pass, QString path);
    // ---- end of child runtimes ----

    // ---- cell-grid rendering ----
    // Columns and rows count from 1; drawing goes to the context's current painter,
    // the painter arguments are carried along only.
    void window_point_v();
    void window_size_v(int width, int height);
    int x_desktop_size();
    int y_desktop_size();
    void fill_rect_geta_v(QPainter* painter, QBrush brush, float x, float y, float width,
                          float height);
    void draw_string_geta_v(QPainter* painter, QString text, QFont font, QColor colour, float x,
                            float y);
    bool text_renderer2_b(QPainter* painter, QString text, float x, float y, QFont font,
                          QColor colour);
    int font_width(QString text);
    bool text_renderer_b(QPainter* painter, int mode, QString text, int column, int row, QFont font,
                         QColor colour, QBrush brush, float x_offset, float y_offset, int box_cells,
                         int cell_width, int cell_height);
    bool text_renderer_b(QPainter* painter, QString text, int column, int row, QFont font,
                         QColor colour, QBrush brush, float x_offset, float y_offset, int box_cells);
    // ---- end of cell-grid rendering ----

    // ---- SQL text helpers ----
    // The text escaped for the inside of a character literal of the connected product:
    // quotes doubled, and backslashes too where the product reads them as escapes.
    QString sql_string_s(QString text);
    // A quoted character literal; an empty text gives one blank between the quotes.
    QString sql_char_s(QString text);
    // The same behind the dialect's national prefix.
    QString sql_nchar_s(QString text);
    // The national prefix that literals of the item's values need, or an empty text.
    QString sql_nchar_s(kk_data_l* item);
    // The literal of the item's current value by its type; a LIKE mode "L", "I" or "E"
    // puts "%" after, around or before the value. Only a plain decimal number of a
    // numeric item is written unquoted.
    QString sql_data_s(kk_data_l* item, QString mode);
    // Expands the ?name? markers of a statement text into the cursor's word through the
    // current program's evaluator; a value inside a quoted literal is escaped: for the
    // server as sql_string_s does, or, for a text the runtime evaluates itself
    // (evaluated), by doubling its apostrophes alone. False when a marker could not be
    // expanded: it stays as written, and the first message is left in the error text.
    // given, when asked for, receives the stretches of the expanded text that the
    // markers' values fill, in their order.
    bool edit_b(kk_zz_l* out, QString text, bool evaluated = false, QVector<QPair<int, int>>* given = nullptr);
    // The size characters of an expanded text from from, in capitals but where the
    // given stretches (edit_b's) fill them: what a marker gave keeps its case. Empty
    // when no marker gave any of them.
    QString given_case_s(const QString& text, const QVector<QPair<int, int>>& given, int from, int size);
    // The expanded text, whatever the outcome.
    QString edit_s(QString text);
    // The current program's job permission, "ZZZZ" while no program runs.
    QString sql_permission_s();
    // A text expression without its trailing blanks, in the product's SQL.
    QString sql_trim_end_s(QString expression);

    // The audit columns: definitions for CREATE TABLE, the names and values that an
    // INSERT puts first, name lists, and the audit part of an UPDATE by audit mode
    // ("ADD", "CHANGE", "CANCEL", the "ADD_CHANGE" family). The time is the server's.
    QString z_char_s(QString length);
    QString z_create_s(QString word);
    QString z_create_s();
    QString z_z_s(QString word, QString quote);
    QString z_last_s(QString quote);
    QString z_all_name_s(QString quote);
    QString z_insert_name_s();
    QString z_insert_value_s();
    // The qualifier goes before the columns that a CASE test reads, the prefix before
    // the columns assigned or listed.
    QString z_update_s(QString mode, QString qualifier, QString prefix);

    // Aliases, search conditions and column lists. A reference without an alias takes
    // the current program's current alias.
    QString alias_s(QString text);
    QString set_alias_s(QString reference);
    QString set_alias_column_name_s(QString reference);
    // The alias of the item's alias text; the counts of its leading "#", "@", "*" and
    // "&" go into the positions of the four cursors.
    QString alias_s(kk_zz_l* hash, kk_zz_l* at, kk_zz_l* star, kk_zz_l* amp, kk_data_l* item);
    // The search condition of a form item holding a value.
    QString set_where_s(kk_data_l* item);
    // The bare column names of a comma list, from element start on.
    QString set_column_names_s(QString list, int start);
    QString set_column_names_s(QString list);
    // The text up to its first blank.
    QString space_cut_s(QString text);
    // The extra condition of a dictionary check: the condition columns joined (the first
    // left out for the SECTION2, SELECT2 and LISTBOX2 forms), trimmed, as " AND(...)" and
    // a line end; empty for none, the bare marker for "?_AND_SPACE?".
    QString check_and_s(QString directive, QString c63, QString c64, QString c65, QString c66);
    // ---- end of SQL text helpers ----

    // ---- language file ----
    // Reads the language file of the context's language and platform: every "key=value"
    // line into the context's language lists, the "CP" font entry into the font and
    // grid members, the two login items, and the place of each required message in the
    // index members. False with the reason in the context's error text; what was done
    // before a missing key stays done.
    bool lang_b();
    // The most characters of the login form's person field and password field, text fields
    // of type S; the password field's type code (letters turned into capitals as they are
    // typed) and its modifier (masked).
    static const int login_person_length = 8;
    static const int login_password_length = 16;
    static constexpr char login_password_type = 'S';
    static constexpr char login_password_modifier = '*';
    // The file lang_b reads.
    QString lang_file_s();
    // Applies a font entry: family, size, cell width and height, the eight offsets,
    // zoom; a missing or empty field keeps its member, a cell never becomes narrower
    // or lower than 1 pixel.
    void lang_font_v(QString entry);
    // ---- end of language file ----

    // ---- menus and program text ----
    // Fills the context's source list for the run mode: the menu file in the form
    // runner's menu mode, else the job's lines from the database. False with the
    // reason in the context's error text; "program is null" when nothing was loaded.
    bool read_program_b();
    // Reads the job's menu row and its copy chain into the menu members and
    // program_files, and builds the context's job_query.
    bool job_program_b();
    // The menu-row query of a menu path for the context's language and environment.
    // The path's four parts are taken by position, clamped to the text.
    QString menu_row_query_s(QString path);
    // Appends a text file to program_files and its lines to the source list, read with
    // the given reader (the window passes its own). False, with the window's status
    // set to abort, when the file cannot be opened.
    bool program_file_b(QString file_name, kk_read_l* reader);
    // ---- end of menus and program text ----

    // ---- settings rows ----
    // The switch rows and the fixed rows of the settings table into the context's
    // switches and fixed_settings.
    bool init_sw_b();
    bool init_fix_b();
    // Both loads, then the schema version check for the context's job code (the
    // window's read_etc_b is this).
    bool read_etc_b();
    // The schema version check on the loaded fixed settings: menus and the system's
    // own repair jobs pass always. False with the message naming the job to run.
    bool version_check_b(QString job_code);
    // ---- end of settings rows ----

    // ---- use counter ----
    // Counts one use of the job when force is not 0 or the use flag is up: 0 nothing to
    // do, a TEST run, or counted; 5 a statement failed.
    int use_job(int force);
    // ---- end of use counter ----

    // ---- access checks ----
    // May the running job use control statements and privileged SQL, set this part
    // code, set this permission? A refusal names the command in the context's error text.
    bool menu_check_b(QString command);
    bool check_part_b(QString part, QString command);
    bool check_permission_b(QString permission, QString command);
    // ---- end of access checks ----

    // ---- error log ----
    // Traces the error and, in a run started on REAL, ends the failed work's open
    // transaction by rolling it back and writes the error into the error table.
    void error_log_v(QString text);
    // A file the runtime closed for the program (a numbered writer at its level's end,
    // a named one with the window's files) or the trace lost lines, and no statement is
    // left to fail: the message goes into the error text, the trace and, in a run on
    // REAL, the error table (not while a transaction is open: the row would end it).
    void file_lost_v(QString text);
    // Reports the trace's lost lines once, when it lost any since the last report.
    void trace_lost_v();
    // ---- end of error log ----

private:
    bool sw_reporting_lost = false;
    // The empty item made by set_v; found_data_n moves on to items owned elsewhere.
    kk_data_l* spare_data_n = nullptr;
    // password_s's last answer and what it was made of: every statement of a generated
    // login asks for it, and each answer costs a keyed hash.
    QString password_stored_s, password_label_s, password_setup_s, password_clear_s;
};

#endif
