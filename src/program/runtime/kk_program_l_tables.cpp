// Tables of a program text: the main table (FROM= or the PROGRAM= line), further tables
// (TABLE=), joined tables with their kind, partner and index (COMMA=, INNER=, LEFT=, ...)
// and their conditions (JOIN_KEY=, JOIN_WHERE=, JOIN_ON=), and items described by the
// data dictionary (DICTIONARY=). Every table gets its items under its alias; the main
// table and each join add one clause text to the FROM list.

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// Handlers below return one of these two states: carry on with the following line, or stop with an
// error.
const int state_next_line = 14;
const int state_error = 99;

const char* const join_refusal = "not after (INNER=,LEFT=,RIGHT=,FULL=)";
// Index numbers of a table run from 0 to 9.
const int most_index = 9;

}  // namespace

// A non-empty join_kind_s marks a join in progress; without one the call does nothing.
void kk_program_l::join_complete_v() {
    if (!join_kind_s.isEmpty())
        s_join_after_v();
}

// Both members are set before set_table_b, which takes no arguments. The alias set here also lets
// a later join pass its check in command_table_i.
int kk_program_l::main_table_i(QString alias, QString table) {
    current_alias_s = z_mt_p->alias_s(z_p->trim_s(alias));
    main_table_s = z_p->trim_s(table);
    return set_table_b() ? state_next_line : state_error;
}

int kk_program_l::command_from_i() {
    if (z_mt_p->run_mode == QChar('M'))
        return fail_i("not use (k?_menu.txt)");
    if (z_mt_p->run_mode == QChar('J'))
        return fail_i("not use (MENU)");
    // The test counts registered aliases, so a TABLE= accepted earlier also rules out FROM=.
    if (z_p->count_s_i(table_alias_n) > 0)
        return fail_i("only one (FROM)");
    word_parts_sx = z_p->split_sx(line_text_s().mid(cursor_i()), QChar(','));
    // Unlike in command_table_i, a missing table part is no error: the line is passed over and no
    // main table is set.
    if (word_parts_sx.size() < 2)
        return state_next_line;
    return main_table_i(word_parts_sx.at(0), word_parts_sx.at(1));
}

// Serves TABLE= and the joins alike; a word other than TABLE is taken as the join kind, which
// JOIN_KEY= and JOIN_WHERE= test later.
int kk_program_l::command_table_i() {
    const bool join = command_word_s != "TABLE";
    if (join) {
        join_kind_s = command_word_s;
        if (current_alias_s.isEmpty())
            return fail_i("not after(PROGRAM=...TABLE)");
    }
    // Parts are alias, table, partner, index: LEFT=b,orders,a,2 joins orders as b to a over index
    // 2. TABLE= uses the first two only.
    word_parts_sx = z_p->split_sx(line_text_s().mid(cursor_i()), QChar(','));
    if (word_parts_sx.size() < 2)
        return fail_i("not found (,) (" + command_word_s + "=" + z_p->trim_s(word_parts_sx.value(0)) +
                      ": no table after the alias and a comma)");
    const QString alias = z_mt_p->alias_s(z_p->trim_s(word_parts_sx.at(0)));
    const QString table = z_p->trim_s(word_parts_sx.at(1));
    const QString same = "find (same alias name) \"&" + alias + "\"";
    if (z_p->index2as_i(table_alias_n, alias) >= 0)
        return fail_i(same);
    // Alias and name are added together, so one position in both lists means the same table.
    z_p->add_s(table_alias_n, alias);
    z_p->add_s(table_name_n, table);
    kk_sql_l* sql = z_mt_p->sql_n;
    if (!sql)
        return fail_i("not found table (" + table + ")");
    if (sql->set_table_da_i(da_table_n, "&" + alias, expand_s(table), z_p->default_owner, 0) != 0)
        return state_error;
    // A plain table ends here; what follows concerns joins only.
    if (!join)
        return state_next_line;

    if (z_p->index2as_i(join_alias_n, alias) >= 0)
        return fail_i(same);
    z_p->add_s(join_alias_n, alias);
    join_table_s = table;
    QString partner = word_parts_sx.size() >= 3 ? z_mt_p->alias_s(z_p->trim_s(word_parts_sx.at(2))) : QString();
    if (!partner.isEmpty() && z_p->index2as_i(join_alias_n, partner) < 0)
        return fail_i("not found (alias name) (&" + partner + ") ");
    // With no partner named, the join goes to the first alias in the join list.
    if (partner.isEmpty())
        partner = z_p->at_s(join_alias_n, 0);
    z_p->add_s(join_partner_n, partner);

    QString index = word_parts_sx.size() >= 4 ? z_p->trim_s(word_parts_sx.at(3)) : QString("0");
    // With * or COMMA= no index columns are collected.
    if (index == "*" || command_word_s == "COMMA")
        return state_next_line;
    if (index.isEmpty())
        index = "0";
    // The number serves the range check only; rows are matched by the text of index.
    const int number = z_p->to_int_check(index, QChar('+'), 0, 0);
    if (!z_p->conversion_ok)
        return fail_i("bad (index not plus) index2c_i(" + index + ")");
    if (number > most_index)
        return fail_i("over (index) (" + index + ">9)");
    // Index rows come as triples: index number, position in the index, column.
    s_l* rows = z_mt_p->sql_n ? z_mt_p->sql_n->index_rows : nullptr;
    const int values = rows ? z_p->count_s_i(rows) : 0;
    // An incomplete last triple is ignored: with 7 values i takes 0 and 3, since 6 + 2 is not
    // below 7.
    for (int i = 0; i + 2 < values; i += 3) {
        if (z_p->at_s(rows, i) != index)
            continue;
        const QString column = z_p->at_s(rows, i + 2);
        // The same column name goes into both lists, pairing the two sides by position.
        z_p->add_s(join_column_n, column);
        z_p->add_s(join_partner_column_n, column);
    }
    // Also reached when there are no index rows at all.
    if (z_p->count_s_i(join_column_n) == 0)
        return fail_i("not found (index) (" + index + ")");
    return state_next_line;
}

int kk_program_l::command_join_key_i() {
    if (join_kind_s.isEmpty() || join_kind_s == "COMMA")
        return fail_i(join_refusal);
    // Repeated lines are appended without a separator: "a," then "b" gives two keys, but "a" then
    // "b" gives the single key "ab".
    join_key_s += z_p->trim_s(line_text_s().mid(cursor_i()));
    const int keys = z_p->split_sx(join_key_s, QChar(',')).size();
    const int columns = z_p->count_s_i(join_column_n);
    // Fewer keys than index columns pass; three keys for a two-column index do not.
    if (keys > columns)
        return fail_i("over (JOIN_KEY=) (" + QString::number(keys) + " columns for the index's " +
                      QString::number(columns) + ")");
    return state_next_line;
}

int kk_program_l::command_join_where_i() {
    if (join_kind_s.isEmpty() || join_kind_s == "COMMA")
        return fail_i(join_refusal);
    // Each further line starts on a new line of the condition, and its text is kept untrimmed.
    if (!join_where_s.isEmpty())
        join_where_s += z_p->new_line_s();
    join_where_s += line_text_s().mid(cursor_i());
    return state_next_line;
}

// Dictionary items go into da_table_n, the list that also receives the items of TABLE= and the
// joins.
int kk_program_l::command_dictionary_i() {
    kk_zz_l operand;
    if (!data_set_b(&operand, 0))
        return state_error;
    kk_sql_l* sql = z_mt_p->sql_n;
    if (!sql)
        return fail_i("not found (dictionary) (" + operand.word_s + ")");
    return sql->set_dictionary_da_i(da_table_n, operand.word_s, z_p->default_owner, permission_code_s) == 0
               ? state_next_line
               : state_error;
}
