#ifndef KK_DB_L_H
#define KK_DB_L_H

#include <QChar>
#include <QString>
#include <QVector>

#include "i_l.h"
#include "s_l.h"

class kk_z_l;

// The SQL dialect of the database product a window talks to. Every part that writes
// SQL reads these fields directly rather than testing the kind letter itself, so the
// differences between the products live here and nowhere else. The per-product values
// are data (kk_db_l_texts.cpp); set_b copies them in.
class kk_db_l {
public:
    explicit kk_db_l(kk_z_l* z);
    ~kk_db_l();
    kk_db_l(const kk_db_l&) = delete;
    kk_db_l& operator=(const kk_db_l&) = delete;

    // Rebuilds the record for a kind letter, a system code and the product text.
    // Nothing of an earlier kind survives, the function map included. The result is
    // always false; its caller ignores it.
    bool set_b(QChar kind, QString system, QString product);
    // Appends one entry to the function-name map.
    void p_v(QString name, QString sql_name, QString end, int args, int cast);
    // The qualified prefix under which the tables of a code, environment, user class,
    // permission and part live for the kind.
    QString db_s(QString code, QString environment, QString user_class, QString permission,
                 QString part, QChar kind);
    // The qualifier of the system tables (ZZZZZZ_K_...) of an environment, REAL or TEST,
    // that the runtime's statements write before a table's name from _K_ on.
    QString system_tables_s(QString environment, QChar kind);
    // The generated login of a system of the kind for an environment, user class (its
    // first letter counts: DBO, INP, OUT, LNK) and permission, as the server keeps it.
    QString login_s(QChar kind, QString system, QString environment, QString user_class, QString permission) const;
    // The database a PostgreSQL system lives in, the one every login of it opens.
    static QString system_database_s(QString system);
    // A text inside a literal of the product's statements: quotes doubled, and
    // backslashes too where the product (its kind and product text) reads them as escapes.
    static QString string_s(QString text, QChar kind, QString product);
    // The statement that puts a session into the mode string_s writes its literals for,
    // whatever mode the server was started in; empty where the product has no such mode.
    static QString literal_mode_s(QChar kind, QString product);

    kk_z_l* z_n = nullptr;

    // ---- function-name map: five parallel lists, entry i of each is one function ----
    s_l* s_function_n = nullptr;
    s_l* s_function_sql_n = nullptr;
    s_l* s_function_end_n = nullptr;
    i_l* i_function_args_n = nullptr;
    i_l* i_function_cast_n = nullptr;

    // ---- database and schema names ----
    QString real_master_s;
    QString real_work_s;
    QString test_master_s;
    QString test_work_s;
    QString real_master_dot_s;
    QString real_work_dot_s;
    QString test_master_dot_s;
    QString test_work_dot_s;

    // ---- dialect texts ----
    QString assign_s;
    QString assign_head_s;  // the word before a variable assignment (SELECT on M)
    QString statement_end_s;
    QString variable_prefix_s;
    QString from_dual_s;
    QString substr_s;
    QString lock1_s;
    QString now_date_s;
    QString now0_s;
    QString now8_s;
    QString now17_s;
    QString concat_s;
    QString concat_l_s;
    QString concat_r_s;
    QString atan2_s;
    QString lock2_s;
    QString declare_end_s;
    QString now6_s;
    QString sql_datetime_s;
    QString sql_null_s;
    QString sql_length_s;
    QString len_s;
    QString len_end_s;
    QString lenb_s;
    QString lenb_end_s;
    QString login_id_admin_s;
    QString exist_code_s;
    QString not_exist_code_s;
    QString n_s;
    QString grant_view_s;
    QString sql_nchar_s;
    QString sql_nvarchar_s;
    QString sql_varchar_s;
    QString repeat_s;
    QString db_header_s;
    QString db_separator_s;
    QString check_type_s;
    QString table_space_s;
    QString index_space_s;
    QString sql_char_set_s;
    QString from_s;
    QString for_s;
    QString mod_l_s;
    QString mod_s;
    QString mod_r_s;
    QString ceil_s;
    QString log_s;
    QString log10_s;
    QString log10_end_s;
    QString radians_s;
    QString radians_end_s;
    QString stdevs_s;
    QString stdevp_s;
    QString vars_s;
    QString varp_s;
    QString degrees_s;
    QString degrees_end_s;
    QString rand_s;
    QString cot_s;
    QString div_l_s;
    QString div_r_s;
    QString number_l_s;
    QString number_r_s;
    QString rollup_s;
    QString rollup_end_s;
    QString cube_s;
    QString cube_end_s;
    qint32 utf8_get_i = 1;
    qint32 utf8_set_i = 1;

    // ---- procedural texts: cursor loops, functions, triggers, routines ----
    QString o_block1_s;
    QString o_block2_s;
    QString o_block3_s;
    // The body around a cursor loop's declarations and block.
    QString o_body_open_s;
    QString o_loop_block_s;
    QString o_body_close_s;
    QString o_fd_s;
    QString o_fs_s;
    QString o_wd_s;
    QString o_ws_s;
    QString o_end_sw_s;
    QString o_cursor_s;
    QString o_cursor_end_s;
    QString o_fetch_s;
    QString o_fetch_check_s;
    QString o_loop_end_s;
    QString o_tail1_s;
    QString o_tail2_s;
    QString o_tail3_s;
    QString o_tail4_s;
    QString func_returns_s;
    QString func_begin_s;
    QString func_end_s;
    QString o_in1_s;
    QString o_in2_s;
    QString o_set_s;
    QString o_equal_s;
    QString o_from_s;
    QString o_default_s;
    QString o_data_s;
    QString o_data_sql_s;
    QString o_if_l_s;
    QString o_if_r_s;
    QString o_then_s;
    QString o_end_if_s;
    QString o_new_s;
    QString o_old_s;
    QString o_end_s;
    QString o_declare_s;
    QString trigger_on_s;
    QString trigger_each_s;
    QString trigger_call_s;
    QString object_begin_s;
    QString object_end_s;
    QString object_as_s;
    QString object_main_s;
    QString proc_s;
    QString proc_l_s;
    QString proc_r_s;
    QString o_if_s;

    // ---- position search, truncation and date arithmetic ----
    QString instr_l_s;
    QString instr_s;
    QString instr_r_s;
    QString trunc_s;
    QString trunc_end_s;
    QString day_add_l_s;
    QString day_add_s;
    QString day_add_r_s;
    QString week_l_s;
    QString week_r_s;
    QString to_date_l_s;
    QString to_date1_s;
    QString to_date2_s;
    QString to_date_r_s;

    // The products' tables (kk_db_l_texts.cpp) are built of these.
    // One field's value for a product.
    struct text_value_l {
        QString kk_db_l::*member;
        const char* value;
    };
    // One product's dialect: the texts it sets, its byte counts per character, and
    // how db_s writes its class letter and permission.
    struct dialect_l {
        QChar kind;
        QVector<text_value_l> texts;
        qint32 utf8_get;
        qint32 utf8_set;
        bool lower_names;           // database names lower-cased, system code included
        const char* master_letter;  // after the name on the master side
        const char* work_letter;    // on the work side; "*": the user class's first letter
        char permission_form;       // 'G' as given, 'L' lower case, 'N' left out
    };
    // Every text field by name, in declaration order, for whoever must walk the
    // whole record (the rebuild of set_b, traces, tests).
    struct text_field_l {
        const char* name;
        QString kk_db_l::*member;
    };
    static const QVector<text_field_l>& text_fields();

private:
    // The values a product starts from before its own are applied.
    static const QVector<text_value_l>& common_texts();
    // The product of a kind letter; null for a letter that names none.
    static const dialect_l* dialect_of(QChar kind);

    void construction_v();
};

#endif
