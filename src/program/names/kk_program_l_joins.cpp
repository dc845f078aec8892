// The FROM list of a program: the main table of its FROM declaration first, then one
// JOIN clause per joined table with its ON conditions and the live-row test of the
// joined table. The fragment names _FROM1 .. _FROM<_FROM_COUNT> read it back.

#include "kk_program_l.h"
#include "kk_z_l.h"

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
