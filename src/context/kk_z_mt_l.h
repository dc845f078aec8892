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

#include <QChar>
#include <QPoint>
#include <QSize>
#include <QString>
#include <atomic>

#include "re_l.h"
#include "wr_l.h"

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
    // Written by the receive thread after the received fields (release), read by the
    // datagram timer on the GUI thread (acquire).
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

    // ---- SQL text helpers ----
    // The text escaped for the inside of a character literal of the connected product:
    // quotes doubled, and backslashes too where the product reads them as escapes.
    QString sql_string_s(QString text);
    // A quoted character literal; an empty text gives one blank between the quotes.
    QString sql_char_s(QString text);
    // The same behind the dialect's national prefix.
    QString sql_nchar_s(QString text);
    // The audit columns: definitions for CREATE TABLE, and the names and values that an
    // INSERT puts first.
    QString z_char_s(QString length);
    QString z_create_s(QString word);
    QString z_create_s();
    QString z_z_s(QString word, QString quote);
    QString z_last_s(QString quote);
    QString z_insert_name_s();
    QString z_insert_value_s();
    // The bare column names of a comma list, from element start on.
    QString set_column_names_s(QString list, int start);
    // The current program's job permission, "ZZZZ" while no program runs.
    QString sql_permission_s();
    // ---- end of SQL text helpers ----

private:
    // The empty item made by set_v; found_data_n moves on to items owned elsewhere.
    kk_data_l* spare_data_n = nullptr;
};

#endif
