// The FROM list of a program: the main table of its FROM declaration first, then one
// JOIN clause per joined table with its ON conditions and the live-row test of the
// joined table. The fragment names _FROM1 .. _FROM<_FROM_COUNT> read it back.

#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

bool kk_program_l::set_table_b() {
    if (current_alias_s.isEmpty())
        current_alias_s = "X1";
    z_p->add_s(join_alias_n, current_alias_s);
    z_p->add_s(join_partner_n, QString());
    z_p->add_s(from_list_n, "FROM " + main_table_s + " " + current_alias_s);
    z_p->add_s(table_alias_n, current_alias_s);
    z_p->add_s(table_name_n, main_table_s);
    kk_sql_l* sql = z_mt_p ? z_mt_p->sql_n : nullptr;
    if (!sql) {
        z_p->error_text = "not found table (" + main_table_s + ")";
        return false;
    }
    if (sql->set_table_da_i(da_table_n, "&" + current_alias_s, z_mt_p->edit_s(main_table_s), z_p->default_owner, 0) !=
        0)
        return false;
    // Without the audit column every row is live: the form's query tests none.
    if (sql->system_column_flags.value(0) == "0")
        z_mt_p->set_name_data_b(z_p->switches, "Z_CANCEL_WHERE", "-");
    return true;
}

void kk_program_l::s_join_after_v() {
    z_p->t_v(5, "s_join_after_v(");
    if (join_kind_s.isEmpty())
        return;

    // JOIN_KEY names the partner's columns by position; an empty piece keeps the
    // index column there.
    const QVector<QString> keys = z_p->split_sx(join_key_s, QChar(','));
    for (int i = 0; i < keys.size() && i < z_p->count_s_i(join_partner_column_n); ++i) {
        const QString key = z_p->trim_s(keys.at(i));
        if (!key.isEmpty())
            z_p->set_s_v(join_partner_column_n, i, key);
    }

    const int chain = z_p->count_s_i(join_alias_n);
    const QString alias = z_p->at_s(join_alias_n, chain - 1);
    const QString partner = z_p->at_s(join_partner_n, z_p->count_s_i(join_partner_n) - 1);
    const QString line_end = z_p->new_line_s();
    const bool comma = join_kind_s == "COMMA";
    const bool live_rows_only = !join_kind_s.endsWith('2');
    QString word = join_kind_s;
    if (!live_rows_only)
        word.chop(1);

    QString head = ",";
    if (!comma)
        head = word + (word == "INNER" ? QString() : QString(" OUTER")) + " JOIN ";
    QString clause = head + join_table_s + " " + alias + line_end;
    if (!comma) {
        QVector<QString> conditions;
        for (int i = 0; i < z_p->count_s_i(join_column_n); ++i)
            conditions.append(alias + "." + z_p->at_s(join_column_n, i) + "=" + partner + "." +
                              z_p->at_s(join_partner_column_n, i));
        if (!z_p->trim_s(join_where_s).isEmpty())
            conditions.append("(" + join_where_s + ")");
        if (live_rows_only)
            conditions.append(alias + ".Z_CANCEL=' '");
        for (int i = 0; i < conditions.size(); ++i)
            clause += (i == 0 ? " ON  " : " AND ") + conditions.at(i) + line_end;
    }
    z_p->add_s(from_list_n, clause);

    join_kind_s.clear();
    join_key_s.clear();
    join_where_s.clear();
    z_p->clear_s_v(join_column_n);
    z_p->clear_s_v(join_partner_column_n);
}
