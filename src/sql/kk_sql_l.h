#ifndef KK_SQL_L_H
#define KK_SQL_L_H

#include <QString>
#include <QVector>

#include "da_l.h"
#include "s_l.h"

class kk_sql2_l;
class kk_zz_l;
class kk_z_l;
class kk_z_mt_l;

// The SQL entry of one window: the one road of every statement to the database, the
// qualified-name parser and the column definitions of generated DDL.
class kk_sql_l {
public:
    kk_sql_l(kk_z_l* z, kk_z_mt_l* z_mt);
    ~kk_sql_l();
    kk_sql_l(const kk_sql_l&) = delete;
    kk_sql_l& operator=(const kk_sql_l&) = delete;

    // ---- execution ----
    // One statement as a user class ("DBO", "INP", "OUT": the generated login of the
    // environment and permission; "LOGIN": the program's own login; any other text: that
    // login). Kind "SQL" fills out flat, a kind starting with "FILE" writes the file.
    // With a password key the stored password of that environment is inserted at
    // execution. 0 done, 5 failed, 9 an empty statement.
    int sql(s_l* out, QString kind, QString environment, QString user_class, QString permission,
            QString statement, QString file_name, QString file_mode, QString file_options,
            QString password_key);
    // While ready, with the ready value 0: ends the connection's open transaction with
    // the mode (commit code commits, rollback code rolls back, keep code keeps it) and
    // drops the ready switch, so the next statement connects anew; a commit or
    // rollback that fails sets the window's status to failed, the driver's message in
    // the context's error text. With the ready value 1 nothing changes: an open
    // transaction stays open.
    void sql_close_v(int mode, int ready);

    // The generated login of an environment, user class and permission.
    QString get_login_id_s(QString environment, QString user_class, QString permission);
    // The common argument sets of the entry; those without a result list put the rows
    // into s_result_n, which the caller reads before the next statement.
    int sql_dbo_zzzz1(QString statement);
    int sql_dbo_zzzz2(s_l* out, QString statement);
    int sql_dbo_zzzz_real_test(QString statement);
    int sql_usr3(s_l* out, QString statement, QString user_class);
    int sql_usr2(QString statement, QString user_class);
    int sql_sel(s_l* out, QString user_class, QString environment, QString statement);
    // The database server's clock as 17 and 8 digits; the local clock while not ready,
    // question marks when the server gives no usable answer.
    QString sql_time_s();
    QString sql_date_s();
    // Switch SQL Server's current database to that of the last parsed table name and
    // back; 0 and nothing run elsewhere.
    int use_on(QString user_class);
    int use_off(QString user_class);
    // The qualified prefixes of the system tables, REAL and TEST.
    QString m_real_dbo_zzzzzz_s();
    QString m_test_dbo_zzzzzz_s();

    kk_sql2_l* sql2_n = nullptr;
    int sw_ready = 0;
    QString login_s;
    QString password_env_s;
    // A text of the next login statement that no trace or error text shows (the extra
    // text of a login creation); handed to the connection with the statement.
    QString statement_extra_s;
    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    s_l* s_result_n = nullptr;
    // ---- end of execution ----

    // ---- dictionary rows ----
    // The current rows, the index rows and the link rows, owned by the object.
    s_l* rows_n = nullptr;
    s_l* index_rows = nullptr;
    s_l* s_link_n = nullptr;
    // Positions of the columns within a dictionary row.
    int pos_name_i = 0;
    int pos_table_type_i = 1;
    int pos_table_length1_i = 2;
    int pos_table_length2_i = 3;
    int pos_default_i = 4;
    int pos_null_i = 5;
    int pos_no_i = 6;
    int pos_type1_i = 7;
    int pos_type2_i = 8;
    int pos_length1_i = 9;
    int pos_length2_i = 10;
    int pos_title_i = 11;
    int pos_message_i = 12;
    int pos_check_i = 13;
    int pos_check61_i = 14;
    int pos_check62_i = 15;
    int pos_check63_i = 16;
    int pos_check64_i = 17;
    int pos_check65_i = 18;
    int pos_check66_i = 19;
    int pos_dictionary_type_i = 20;
    int pos_dictionary_length1_i = 21;
    int pos_dictionary_length2_i = 22;
    // The type words whose column definition takes a length.
    QVector<QString> length_types;
    // The eight audit columns in create order, and per column "1" when the table last
    // made into items has it.
    QVector<QString> system_columns{"Z_CANCEL", "Z_CANCEL_PERSON", "Z_CHANGE", "Z_CHANGE_PERSON",
                                    "Z_ADD",    "Z_ADD_PERSON",    "Z_LAST_COMPUTER", "Z_LAST_JOB"};
    QVector<QString> system_column_flags{"0", "0", "0", "0", "0", "0", "0", "0"};
    // The dictionary row(s) of a data name for a permission into rows_n, read on REAL
    // as the user class; the audit columns are answered without a statement. 0 found,
    // 1 no live row ("not found dictionary (name)"), else the statement's status; rows_n
    // changes only on 0.
    int get_dictionary(QString data_name, QString user_class, QString permission);
    // The type a column really has, from the row starting at value index row_start of
    // rows_n: the dictionary's national type wins over a plain or MCHAR one, in every
    // other disagreement the table's type.
    QString type_set_b(int row_start);
    // ---- end of dictionary rows ----

    // ---- dictionary items, catalogue and table items ----
    // The items of the dictionary rows of each comma-separated name, named "&" + property
    // word + "&" + name, into list. 0 all found, else the status of the first lookup that
    // failed; the items of the names before it stay.
    int set_dictionary_da_i(da_l* list, QString names, QString user_class, QString permission);
    // The 35 items of the row of rows_n that starts at base, under the item prefix; the
    // row is left normalised. The last argument is not read.
    int set_dictionary2_da_i(da_l* list, int base, QString prefix, QString unused);
    // Sets the value and type of the named item of list, appending it when missing.
    void set_table_add_da_v(da_l* list, QString name, QString value, QString type);
    // The column rows of a table into rows_n at a depth of 0 (name, type), 1 (and
    // lengths, default, NULL flag, key position) or 2 (and the dictionary row); with
    // depth 1 or 2 the index rows too. 0 read, 1 no column ("not found table (name)"),
    // 9 a name the parser refuses, else the statement's status.
    int get_table(QString table, int depth, QString user_class);
    // The same for the table the parser took apart last.
    int get_table(int depth, QString user_class);
    // Index number, position and column of every index column of that table into
    // index_rows; no row is no error.
    int get_index(QString user_class);
    // head object alias tail, or its OPENQUERY form for a four-part object on SQL Server.
    QString link_set_b(QString head, QString object, QString alias, QString tail);
    // The usage check before a master record is cancelled: 0 when no live row of another
    // table of the permission holds the current program's key, else the status, which is
    // also stored as the window's status.
    int table_1(QString names, QString table);
    // Pieces of the Symfoware catalogue reads.
    QString f_column_view_s();
    QString f_index_view_s();
    QString f_where_db_schema_s();
    // Items of a table's columns, keys, indexes, counts and audit flags under the alias;
    // with sw other than 0 only the column-definition items. 0 made, 5 a refused alias or
    // table, 9 a name the parser refuses, else the status of the reads.
    int set_table_da_i(da_l* list, QString alias, QString table, QString user_class, int sw);
    // ---- end of dictionary items, catalogue and table items ----

    // ---- qualified table names ----
    // Takes a table name apart into the members below; false when the table name is
    // too long (message in the context's error text). The second argument is unused.
    bool define_table_b(QString name, QString unused);
    QString schema_prefix_s;
    QString schema_s;
    QString owner_prefix_s;
    QString database_s;
    QString table_environment_s = "REAL";
    QString table_class_s;
    QString table_name_s;
    QString table_user_s;
    QString table_permission_s;
    QString schema_table_s;
    // ---- end of qualified table names ----

    // ---- grants ----
    QString grant_users_s;
    QString grant_verb_s;
    QString grant_rights_s;
    QString grant_error_s;
    QString grant_error_code_s;
    QString grant_status_s;
    QString object_kind_s;
    // ---- end of grants ----

    // ---- column definitions ----
    // Dictionary type code to SQL type word, and back.
    QString get_type_long_s(QString code);
    QString get_type_short_s(QString type);
    // One column for CREATE TABLE, or with a declaration prefix one variable of a
    // procedural block.
    QString define_s(QString name, QString type, QString length, QString decimals,
                     QString default_value, QString nullable, QString declaration);
    // The type-and-length text of the dictionary row starting at index row of rows_n.
    QString get_create_s(int row, QString type);
    // ---- end of column definitions ----

    // ---- settings table ----
    // The live rows of one group of the settings table ("%" the switches, "@" the fixed
    // settings) of the run's environment, in name order, as items (name, value) that
    // replace what the list held. The fixed row "DATE_" + language also sets the date
    // order and separator. 0 read, 1 the statement failed (the list then stays empty).
    int select_etc(struct da_l* items, QString key);
    // ---- end of settings table ----

    // ---- tables ----
    // A copy under the name table of the table whose column and index rows (rows_n,
    // index_rows) get_table left at depth 1: the same columns, then each index of the
    // rows again (index 0 the primary key). 0 made, 9 a refused table name, 5 a failed
    // index, else the failing statement's code.
    int create_table(QString table, QString unused, QString user_class);
    // CREATE TABLE from a list of key items and one of data items (each a name, a type
    // item and the type's lengths; a type "*" takes them from the dictionary), then the
    // primary key on the key columns. The word CREATE_TABLE2 leaves out the audit
    // columns, CREATE_TABLE0 the reserved-word check. 0 made, 9 a refused table name,
    // else the failing step's code. key_names, when given, gets the key columns' names
    // joined by commas once the key list compiled ("" before).
    int create_table(QString table, QString keys, QString data, QString unused, QString user_class, QString word,
                     QString* key_names = nullptr);
    // Compiles a definition list into column definitions appended to text (mode 0,
    // each preceded by separator, the key columns gathered in keys when key_mark is
    // set), or into variable declarations named by the prefix in keys (mode 1). 0, or
    // 5 with the reason in the context's error text.
    int create_table(kk_zz_l* text, kk_zz_l* keys, QVector<QString> items, QString key_mark,
                     QString user_class, kk_zz_l* separator, int mode, QString word);
    // ---- end of tables ----

    // ---- indexes ----
    // Index 0 is the primary key; 1 to 9 are named by the table and the number. 0 made
    // or 5.
    int create_index(QString table, QString number, QString columns, QString unique, QString user_class,
                     int start);
    // Mode 1 takes the table name apart first; mode 0 uses the last parsed name.
    int drop_index(QString table, int number, int mode, QString user_class);
    // All ten; 5 when any drop failed.
    int drop_index(QString table, int mode, QString user_class);
    // ---- end of indexes ----

    // ---- storage objects ----
    // The DSO and DSI of Symfoware for a table and for one index, named after the
    // last parsed table name.
    int f_table_dso_dsi(QString table, QString user_class);
    int f_index_dso_dsi(int number, QString columns, QString table, QString user_class);
    // ---- end of storage objects ----

    // ---- functions, procedures, triggers and views ----
    // The object kind of a statement's kind word.
    QString kind_s(QString word);
    // The table a trigger belongs to, by the ending of its name.
    QString trig_table_s(QString name);
    int create_object(QString name, QString word, QString body, QString unused, QString user_class);
    int drop_object(QString name, QString word, QString user_class);
    // ---- end of functions, procedures, triggers and views ----

    // ---- logins and grantee lists ----
    // Append generated logins to grant_users_s, leaving out the login that runs the
    // grant (executing is its user class).
    void add_user_v(QString environment, QString user_class, QString permission, QString executing);
    void add_user2_v(QString environment, QString user_class, QString permission, QString executing);
    void add_user2_v(QString user_class, QString permission, QString executing);
    void add_user2_v(QString user_class, QString executing);
    void add_user4_v(QString user_class, QString executing);
    void add_user2_permission_v(QString link_mark, QString permission, QString executing);
    // Creates a login whose password is the stored database password of the key's
    // environment; the password never stands in the statement text or the trace.
    int zz_addlogin(QString password_key, QString login, QString extra, QString user_class);
    // ---- end of logins and grantee lists ----

    // ---- grants and permissions ----
    QString get_grant_s(QString kind_word, QString privileges);
    // One GRANT or REVOKE from the grant members; an untolerated failure is kept in the
    // holder's position and in grant_error_s / grant_error_code_s / grant_status_s.
    void grant_sql_v(kk_zz_l* holder, QString object, QString executing);
    // The permission rows of the last parsed object into rows_n.
    int get_permission(QString executing);
    int grant_permission(QString verb, QString object, QString kind_word, QString permission,
                         QString link_mark, QString executing);
    // The standard privileges of an object; mode "PUBLIC", "LINK" or empty.
    int grant_all(QString object, QString kind_word, QString mode, QString executing, int revoke);
    // ---- end of grants and permissions ----
};

#endif
