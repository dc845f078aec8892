// The SQL fragment names: a program composes its SELECT from them, one numbered name
// per column, table, condition, group or order entry (_SELECT3, _WHERE2, _FROM1, ...),
// with the counters that bound each clause and a few helpers of the same shape. Each
// clause keeps whether its keyword was written yet in the level, so number 1 writes the
// keyword and the later numbers the separator.

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_name_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// What one fragment name gives: a text (kind blank), a count (kind '+'), a text with
// the kind set here, or a failure with its message already in the error text.
enum outcome { pass, text, count, kind_set, failed };

// Working state of a single name. The helpers fill work or kind and return the outcome, which
// fragment_name_i turns into a stage; whatever must last from one name to the next, such as the
// keyword of a clause, is kept in the program p instead.
struct fragment {
    kk_program_l* p;
    kk_z_l* z;
    QString name;  // the working name
    QString work;
    QChar kind = QChar(' ');

    // Entry 0 of the DATA and SET lists is not numbered: names count from 1, so the last valid
    // number is this count less one.
    int data_count() const { return z->count_da_i(p->da_data_n); }
    int set_count() const { return z->count_da_i(p->da_set_n); }
    int from_count() const { return z->count_s_i(p->from_list_n); }
    kk_data_l* data(int n) const { return n >= 0 && n < data_count() ? z->at_da(p->da_data_n, n) : nullptr; }

    outcome give(QString value) {
        work = value;
        return text;
    }
    outcome number(int value) {
        work = QString::number(value);
        return count;
    }
    outcome fail(QString message) {
        z->error_text = message;
        return failed;
    }
    outcome not_found(const QString& name_argument) {
        return fail("not found (data name) (" + name_argument + ") ");
    }
    bool neutral(const QString& rest) const { return rest == "$$" || rest == "##"; }
    // Something follows the prefix and it reads as a whole number; a rest that does not
    // leaves the conversion's message in the error text.
    bool numbered(const QString& rest, int* n) const {
        // Tested first, so that conversion_ok is only read after a conversion made for this name.
        if (rest.isEmpty())
            return false;
        *n = z->to_int_check(rest, QChar('-'), 0, 1);
        return z->conversion_ok;
    }
    QString column_of(const QString& reference) const {
        return p->z_mt_p ? p->z_mt_p->set_alias_column_name_s(reference) : reference;
    }
    // Without z_mt_p the text comes back with its markers unexpanded.
    QString expand(const QString& text) const {
        if (!p->z_mt_p)
            return text;
        kk_zz_l out;
        p->z_mt_p->edit_b(&out, text);
        return out.word_s;
    }
    kk_db_l* db() const { return p->z_mt_p ? p->z_mt_p->db_n : nullptr; }
};

// ---- the exact names ----
outcome exact(fragment& f, const QString& name_argument) {
    const QString& n = f.name;
    kk_program_l* p = f.p;
    // One less than the list size, as entry 0 is left out: a list of 4 entries gives 3.
    if (n == "_DATA_COUNT" || n == "_SELECT_COUNT" || n == "_LEFT_COUNT" || n == "_GROUP_COUNT")
        return f.number(f.data_count() - 1);
    if (n == "_SET_COUNT" || n == "_WHERE_COUNT")
        return f.number(f.set_count() - 1);
    if (n == "_ORDER_COUNT")
        return f.number(p->order_mark_count_i != 0 ? p->order_mark_count_i : f.data_count() - 1);
    if (n == "_FROM_COUNT")
        return f.number(f.from_count());
    // An empty text returned as a count, so it still gets the kind '+'.
    if (n == "_FROM_WORK") {
        f.work = "";
        return count;
    }
    if (n == "_FROM_DUAL") {
        const QString dual = f.db() ? f.db()->from_dual_s : QString();
        // Each "*" in the database's text becomes the system code followed by the first character
        // of the environment.
        return f.give(QString(dual).replace("*", f.z->system_code + f.z->environment.left(1)));
    }
    // When now_kind_b is false the name falls through to the _NAME prefix row, which fails it
    // because no number follows.
    if (n == "_NAME" && p->now_kind_b()) {
        if (!p->current_item_n)
            return f.not_found(name_argument);
        return f.give(p->current_item_n->name_s);
    }
    if (n == "_NAME_SQL") {
        if (!p->current_item_n)
            return f.not_found(name_argument);
        return f.give(f.column_of(p->current_item_n->name_s));
    }
    return pass;
}

// ---- the prefix names, each given the rest of the name after its prefix ----
outcome letter_number(fragment& f, const QString& rest, const QString& name_argument) {
    // Anything but a single character becomes a null QChar, which lies below 'A' and so fails the
    // range test. _A_C gives 3.
    const QChar c = rest.size() == 1 ? rest.at(0) : QChar();
    if (c < QChar('A') || c > QChar('Z'))
        return f.not_found(name_argument);
    return f.number(c.unicode() - 'A' + 1);
}

// The reverse of letter_number, for 1 to 26: _A3 gives "C".
outcome number_letter(fragment& f, const QString& rest, const QString& name_argument) {
    int n = 0;
    if (!f.numbered(rest, &n) || n < 1 || n > 26)
        return f.not_found(name_argument);
    return f.give(QString(QChar('A' + n - 1)));
}

outcome item_name(fragment& f, const QString& rest, const QString& name_argument) {
    if (f.neutral(rest))
        return f.give("");
    int n = 0;
    if (!f.numbered(rest, &n))
        return f.not_found(name_argument);
    if (n < 1 || n >= f.data_count())
        return f.fail("bad number count[" + QString::number(n) + "]");
    return f.give(f.data(n)->name_s);
}

// Builds one entry of the select list. With sql_select_s "DISTINCT", _SELECT1 gives "SELECT
// DISTINCT " and its column, while _SELECT2 gives "," and its column. Through select_s the entry's
// item also becomes the current one.
outcome select(fragment& f, const QString& rest, const QString& name_argument) {
    if (f.neutral(rest))
        return f.give("SELECT ' '");
    int n = 0;
    if (!f.numbered(rest, &n))
        return f.not_found(name_argument);
    if (n < 1 || n >= f.data_count())
        return f.fail("bad number count[" + QString::number(n) + "]");
    QString lead = ",";
    if (f.name == "_SELECT1") {
        lead = "SELECT ";
        if (!f.p->sql_select_s.isEmpty())
            lead += (f.p->z_mt_p ? f.p->z_mt_p->edit_s(f.p->sql_select_s) : f.p->sql_select_s) + " ";
    }
    return f.give(lead + f.p->select_s(f.data(n)));
}

// A missing, unreadable or out-of-range number gives an empty text, not an error, so a program can
// ask for a parameter that was not passed.
outcome exe_parameter(fragment& f, const QString& rest, const QString&) {
    int n = 0;
    const QVector<QString>& parts = f.z->exe_param_parts;
    if (!f.numbered(rest, &n) || n < 1 || n > parts.size())
        return f.give("");
    return f.give(parts.at(n - 1));
}

// The rest is passed on unchecked: _ORDER_BY2 gives ",2". It neither reads nor changes the keyword
// state that _ORDER uses.
outcome order_by(fragment& f, const QString& rest, const QString&) {
    if (f.name == "_ORDER_BY1")
        return f.give("ORDER BY 1");
    if (f.neutral(rest))
        return f.give(" ");
    return f.give("," + rest);
}

// Orders by column position. order_by_s holds the lead for the next entry written, so skipped
// entries don't use up the keyword: if item 1 is marked "C" and item 2 "D", _ORDER1 is empty,
// _ORDER2 gives "ORDER BY 2 DESC" and _ORDER3 ",3".
outcome order(fragment& f, const QString& rest, const QString&) {
    kk_program_l* p = f.p;
    if (f.neutral(rest)) {
        p->order_by_s = "ORDER BY ";
        return f.give(" ");
    }
    int n = 0;
    if (!f.numbered(rest, &n))
        return pass;
    if (n < 0)
        return f.fail("bad number count[" + QString::number(n) + "]");
    // Inside a ROLLUP or CUBE group the ordering closes the group instead.
    if (!p->group_close_s.isEmpty())
        return f.give(n == 1 ? p->group_close_s : QString());
    if (n == 1)
        p->order_by_s = "ORDER BY ";
    QString suffix;
    // A number beyond the DATA items is still accepted; it just has no mark and so no suffix.
    if (kk_data_l* item = n < f.data_count() ? f.data(n) : nullptr) {
        if (item->mark3_s == "C")
            return f.give("");
        if (item->mark3_s == "D")
            suffix = " DESC";
    }
    const QString value = p->order_by_s + rest + suffix;
    p->order_by_s = ",";
    return f.give(value);
}

// Writes an entry only for items marked "G", with group_by_s as the lead in the way of order_by_s.
// It also decides whether _ORDER1 must close a ROLLUP or CUBE, so the _GROUP names have to be
// evaluated before the _ORDER names.
outcome group(fragment& f, const QString& rest, const QString&) {
    kk_program_l* p = f.p;
    if (f.neutral(rest)) {
        p->group_by_s = "GROUP BY ";
        return f.give(" ");
    }
    int n = 0;
    if (!f.numbered(rest, &n))
        return pass;
    if (n < 0 || n >= f.data_count())
        return f.fail("bad number count[" + QString::number(n) + "]");
    // Number 1 starts the clause afresh, even if its own item is not grouped. The old closing text
    // must go here, or a later plain query would have its ordering suppressed.
    if (n == 1) {
        p->group_close_s = "";
        p->group_by_s = "GROUP BY ";
        kk_db_l* db = f.db();
        const bool cube = p->option_value_i("CUBE") == 1;
        const bool rollup = p->option_value_i("ROLLUP") == 1;
        // CUBE wins if both options are set. With an opening text "ROLLUP" and no closing text,
        // the first grouped column follows "GROUP BY ROLLUP(" and _ORDER1 supplies the ")".
        if (db && (cube || rollup)) {
            const QString& open = cube ? db->cube_s : db->rollup_s;
            const QString& close = cube ? db->cube_end_s : db->rollup_end_s;
            if (!open.isEmpty())
                p->group_by_s += open + "(";
            p->group_close_s = close.isEmpty() ? QString(")") : close + " ";
        }
    }
    // Never null here, since the range check above has passed.
    kk_data_l* item = f.data(n);
    if (item->mark4_s != "G")
        return f.give("");
    const QString value = p->group_by_s + p->select_s(item);
    p->group_by_s = ",";
    return f.give(value);
}

// s_rows_n is one flat list, row after row, so the number counts values across rows.
outcome sql_value(fragment& f, const QString& rest, const QString& name_argument) {
    int n = 0;
    if (!f.numbered(rest, &n))
        return f.not_found(name_argument);
    if (n <= 0)
        return f.fail("bad _SQL_VALUE_[" + QString::number(n) + "]");
    kk_program_l* p = f.p;
    const int columns = p->column_count_i[0];
    f.kind = QChar(' ');
    // No query has run: nothing to give and no column to take a kind from.
    if (columns <= 0) {
        f.work = "";
        return kind_set;
    }
    // Past the last value the text is empty, but the kind is still taken from the column.
    f.work = n <= f.z->count_s_i(p->s_rows_n) ? f.z->at_s(p->s_rows_n, n - 1) : QString();
    // Maps the flat number to its DATA item: with 3 columns, value 5 is the second of row two, (5
    // - 1) % 3 + 1 = 2.
    if (kk_data_l* item = f.data((n - 1) % columns + 1))
        f.kind = item->type1_s.isEmpty() ? QChar(' ') : item->type1_s.at(0);
    return kind_set;
}

// Number 1 is empty because nothing stands before the first SELECT; any other rest gives the
// keyword and is not checked to be a number.
outcome union_all(fragment& f, const QString& rest, const QString&) {
    return f.give(f.neutral(rest) || rest == "1" ? QString() : QString("UNION ALL"));
}

outcome union_(fragment& f, const QString& rest, const QString&) {
    return f.give(f.neutral(rest) || rest == "1" ? QString() : QString("UNION"));
}

outcome from(fragment& f, const QString& rest, const QString&) {
    if (f.neutral(rest))
        return f.give(" ");
    int n = 0;
    if (!f.numbered(rest, &n))
        return pass;
    // The FROM list, unlike DATA and SET, has no unnumbered entry: _FROM1 is index 0, and the
    // count itself is a valid number.
    const int entries = f.from_count();
    if (n < 1 || n > entries)
        return f.fail("over (_FROM" + QString::number(n) + " > _FROM_COUNT(" + QString::number(entries) + "))");
    kk_program_l* p = f.p;
    const QString alias = f.z->at_s(p->join_alias_n, n - 1);
    // The alias must be in work_text before the entry is expanded; left keeps the same order.
    f.z->work_text = p->z_mt_p ? p->z_mt_p->alias_s(alias) : alias;
    return f.give(f.expand(f.z->at_s(p->from_list_n, n - 1)));
}

// Joins the conditions of the SET items. An empty one gives nothing and leaves the keyword
// waiting: with item 1 empty, _WHERE2 gives " WHERE(A=1)" and _WHERE3 " AND  (B=2)".
outcome where(fragment& f, const QString& rest, const QString&) {
    kk_program_l* p = f.p;
    if (f.neutral(rest)) {
        p->where_clause_s = "WHERE";
        return f.give(" ");
    }
    int n = 0;
    if (!f.numbered(rest, &n))
        return pass;
    if (n < 1 || n >= f.set_count())
        return f.fail("over (_WHERE" + QString::number(n) + " > _SET_COUNT(" +
                              QString::number(f.set_count() - 1) + "))");
    if (n == 1)
        p->where_clause_s = "WHERE";
    const QString condition = f.z->trim_s(f.z->at_da(p->da_set_n, n)->where_s);
    if (condition.isEmpty())
        return f.give("");
    // Two spaces bring AND to the width of WHERE, so the parentheses line up.
    const QString gap = p->where_clause_s == "AND" ? QString("  ") : QString();
    const QString value = " " + p->where_clause_s + gap + "(" + condition + ")";
    p->where_clause_s = "AND";
    return f.give(value);
}

// Gives a join for an item that qualifies and an empty text for the others, so a program can run
// through 1 to _LEFT_COUNT without testing the items itself.
outcome left(fragment& f, const QString& rest, const QString&) {
    if (f.neutral(rest))
        return f.give(" ");
    int n = 0;
    if (!f.numbered(rest, &n))
        return pass;
    if (n < 1 || n >= f.data_count())
        return f.fail("over (_LEFT" + QString::number(n) + " > _DATA_COUNT(" +
                              QString::number(f.data_count() - 1) + "))");
    kk_data_l* item = f.data(n);
    kk_z_mt_l* mt = f.p->z_mt_p;
    if (!mt)
        return f.give("");
    kk_zz_l hash;
    kk_zz_l at;
    kk_zz_l star;
    kk_zz_l amp;
    // Besides returning the alias, this call fills the four positions that the test below relies
    // on.
    f.z->work_text = mt->alias_s(&hash, &at, &star, &amp, item);
    // Only an item of a joined table ("&" alone) whose check reads a list takes part.
    const bool joined = amp.position_i >= 1 && hash.position_i == 0 && at.position_i == 0 && star.position_i == 0;
    const QString& directive = item->list_kind_s;
    const bool listed = directive.startsWith("SECTION2") || directive.startsWith("SELECT2") ||
                        directive.startsWith("LISTBOX2");
    if (!joined || !listed)
        return f.give("");
    const QString name = f.z->trim_s(item->name_s);
    // Expanded as a whole on return, so markers inside list_text_s and list_text2_s are replaced
    // along with the ?_X? written here.
    const QString clause = "LEFT OUTER JOIN " + item->list_text_s + " ?_X?" + f.z->new_line_s() + " ON  " +
                           mt->set_alias_s(name) + "." + f.z->dot_string_s(name) + "=?_X?." + item->list_text2_s;
    return f.give(f.expand(clause));
}

// Takes plain numbers such as _3. As the last row it also sees names that earlier rows passed on;
// a rest that is no number passes again and leaves the name to the later steps of the evaluator.
outcome column(fragment& f, const QString& rest, const QString&) {
    int n = 0;
    if (!f.numbered(rest, &n))
        return pass;
    if (n < 1 || n >= f.data_count())
        return f.fail("bad (data count[" + QString::number(n) + "])");
    return f.give(f.column_of(f.data(n)->name_s));
}

// The prefix names in the order they are tried; a longer prefix stands before the
// shorter one it begins with.
struct prefix_row {
    const char* prefix;
    // Returning pass lets the following rows try the name; any other outcome ends the search.
    outcome (*run)(fragment& f, const QString& rest, const QString& name_argument);
    int shortest;  // the fewest characters of a name the row takes
};
// Order matters: were _UNION tried first, _UNION_ALL2 would give "UNION" instead of "UNION ALL".
const prefix_row prefix_rows[] = {
    {"_A_", letter_number, 0},
    {"_A", number_letter, 3},
    {"_NAME", item_name, 0},
    {"_SELECT", select, 0},
    {"_EXE_PARAMETER", exe_parameter, 0},
    {"_ORDER_BY", order_by, 0},
    {"_ORDER", order, 0},
    {"_GROUP", group, 0},
    {"_SQL_VALUE_", sql_value, 0},
    {"_UNION_ALL", union_all, 0},
    {"_UNION", union_, 0},
    {"_FROM", from, 0},
    {"_WHERE", where, 0},
    {"_LEFT", left, 0},
    {"_", column, 2},
};

}  // namespace

// Gives the item's own select text, or its column name if that text is blank.
QString kk_program_l::select_s(kk_data_l* item) {
    // Set before the text is edited, because _NAME and _NAME_SQL read it. It stays set after the
    // call, and a null item clears it.
    current_item_n = item;
    if (!item)
        return QString();
    const QString select = z_p->trim_s(item->select_s);
    if (!select.isEmpty())
        return z_mt_p ? z_mt_p->edit_s(select) : select;
    return z_mt_p ? z_mt_p->set_alias_column_name_s(item->name_s) : item->name_s;
}

// Tries the exact names before the prefix rows, so _SELECT_COUNT never reaches select with the
// rest "_COUNT". The name compared is the upper-cased one; the name as given is passed along for
// the messages.
int kk_program_l::fragment_name_i(kk_name_l* e) {
    fragment f{this, z_p, e->name_part_s, QString()};
    outcome answer = exact(f, e->name_s);
    for (const prefix_row& row : prefix_rows) {
        if (answer != pass)
            break;
        // The length limit keeps a bare "_A" away from number_letter, which would fail it; it goes
        // on to the last row and passes.
        if (f.name.startsWith(row.prefix) && f.name.size() >= row.shortest)
            answer = row.run(f, f.name.mid(int(qstrlen(row.prefix))), e->name_s);
    }
    switch (answer) {
    case pass:
        return family_pass;
    case failed:
        return family_failed;
    // The number stage sets the kind '+' on its way to apply.
    case count:
        e->work_s = f.work;
        e->item_n = nullptr;
        e->sw_i = stage_i[4];
        return family_taken;
    // Enters at apply, past the stage that would replace the kind with '+'.
    case kind_set:
        e->work_s = f.work;
        e->kind_n->char_c = f.kind;
        e->item_n = nullptr;
        e->sw_i = stage_i[6];
        return family_taken;
    case text:
        break;
    }
    // The kind stays the blank that evaluate_b set at its start.
    e->work_s = f.work;
    e->item_n = nullptr;
    e->sw_i = stage_i[5];
    return family_taken;
}
