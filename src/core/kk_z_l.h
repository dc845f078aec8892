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
class kk_password_l;
class kk_version_l;
class kk_zz_l;

class kk_z_l {
public:
    kk_z_l(QString name, int argc, char** argv);
    explicit kk_z_l(QString name);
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
    // ---- end of typed lists ----

    // ---- parser cursor and statement scanner ----
    // ---- end of parser cursor and statement scanner ----

    // ---- strings and characters ----
    // ---- end of strings and characters ----

    // ---- equality tests and the mismatch text ----
    // ---- end of equality tests and the mismatch text ----

    // ---- character cells ----
    // ---- end of character cells ----

    // ---- numbers and comparison ----
    // ---- end of numbers and comparison ----

    // ---- dates and times ----
    // ---- end of dates and times ----

    // ---- codes and check digits ----
    // ---- end of codes and check digits ----

    // ---- argument escape code ----
    // ---- end of argument escape code ----

    // ---- paths, folders and environment ----
    // ---- end of paths, folders and environment ----

    // ---- processes, commands and file operations ----
    // ---- end of processes, commands and file operations ----

    // ---- console, trace levels, dialogs and waits ----
    QString machine_name_s();
    // ---- end of console, trace levels, dialogs and waits ----

    // ---- text files and code pages ----
    // ---- end of text files and code pages ----

    // ---- CSV ----
    // ---- end of CSV ----

private:
    void defaults_v();
};

#endif
