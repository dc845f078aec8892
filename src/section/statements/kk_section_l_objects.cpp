// The object, login and grant statements: CREATE_OBJECT, DROP_OBJECT, GRANT,
// GRANT_PERMISSION, REVOKE_PERMISSION, ZZ_ADDLOGIN, and LINK_SET, which puts a SELECT
// through a linked server into a data item.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// The status word by which drop_object_v recognises that the object was not there to begin with.
const QString not_exist = "NOT_EXIST";

// TABLE is not among these kinds, so CREATE_OBJECT and DROP_OBJECT do not accept it; the grant
// kinds below do include it.
bool object_kind_b(kk_z_l* z, const QString& word) {
    return z->e8s_b(word, "VIEW", "FUNC", "PROC", "TRIG", "FUNCTION", "PROCEDURE", "TRIGGER");
}

bool grant_kind_b(kk_z_l* z, const QString& word) {
    return z->e8s_b(word, "TABLE", "VIEW", "FUNC", "FUNCTION", "PROC", "PROCEDURE", "SELECT");
}

// The words after the fixed parameters of GRANT and GRANT_PERMISSION, in any order:
// each a link word or a grant kind; an empty one is passed over. False at any other word.
bool link_and_kind_b(kk_z_l* z, const QVector<QString>& words, int from, const QString& link_a,
                     const QString& link_b, QString& link, QString& kind) {
    // The callers pass members of the class here, which would otherwise still hold the words of an
    // earlier statement when this one leaves them out.
    link.clear();
    kind.clear();
    // The order is free because each word is recognised by what it is: "VIEW,LINK" and "LINK,VIEW"
    // give the same result. Of two words of the same sort, the later one stands.
    for (int i = from; i < words.size(); ++i) {
        const QString& word = words[i];
        if (word.isEmpty())
            continue;
        if (z->e3s_b(word, link_a, link_b))
            link = word;
        else if (grant_kind_b(z, word))
            kind = word;
        else
            return false;
    }
    return true;
}

// A blank outside the parentheses of a function signature.
bool blank_outside_b(const QString& name) {
    // "f(int, text)" passes, since its blank lies in the argument list, while "my view" is caught.
    bool inside = false;
    for (const QChar c : name) {
        if (c == QChar('('))
            inside = true;
        else if (c == QChar(')'))
            inside = false;
        else if (c == QChar(' ') && !inside)
            return true;
    }
    return false;
}

// The items of a list split at the commas outside parentheses, trimmed: a signature's
// argument list stays in the name it belongs to.
QVector<QString> split_outside(kk_z_l* z, const QString& text) {
    QVector<QString> items;
    QString item;
    int depth = 0;
    for (const QChar c : text) {
        // A closing parenthesis without an opening one leaves the depth at 0, so the commas after
        // it still split.
        if (c == QChar('('))
            ++depth;
        else if (c == QChar(')') && depth > 0)
            --depth;
        // "f(int,text),FUNC" gives two items, "f(int,text)" and "FUNC", because the first comma is
        // met at depth 1.
        if (c == QChar(',') && depth == 0) {
            items.append(item);
            item.clear();
        } else {
            // Line breaks become blanks, inside a signature as well, so a list may be written over
            // several lines.
            item += c == QChar('\r') || c == QChar('\n') ? QChar(' ') : c;
        }
    }
    // The rest after the last comma is always an item, so the result is never empty: an empty text
    // gives one empty item. Callers must test the item count and the item's text separately.
    items.append(item);
    for (QString& each : items)
        each = z->trim_s(each);
    return items;
}

}  // namespace

// Accepts name, kind and text as one comma list or as three operands. The two forms report errors
// differently: the first through fail_check_b, the second partly through its own sw value.
void kk_section_l::create_object_v(run_l& run) {
    if (ddl_refused_b(run) || skipped_b(run))
        return;
    QString name;
    QString kind;
    QString text;
    if (run.operands == 1) {
        if (parameter_sx.size() < 3) {
            fail_check_b("under (parameter count)<3");
            return;
        }
        name = parameter_sx[0];
        if (!parameter1_name_b(name))
            return;
        kind = parameter_sx[1];
        // Everything after the kind is the object's text. It is taken from the operand rather than
        // from the split parameters because the text may contain commas itself.
        text = shift_comma_s(operand1_s, 2);
    } else {
        name = z_p->trim_s(operand1_s);
        // The trimmed name is written back to the operand, so whatever reads operand1_s after an
        // error sees the name that was tested.
        operand1_s = name;
        if (name.isEmpty() || name.contains(QChar(' '))) {
            sw = sw_object_space;
            return;
        }
        kind = operand2_s;
        text = operand3_s;
    }
    if (!object_kind_b(z_p, kind)) {
        fail_check_b(z_p->mismatch_text);
        return;
    }
    result_i = z_mt_p->sql_n->create_object(name, kind, text, "", owner_s);
    run.db_trace = true;
    // The statement counts as done even when the database refused it; success or failure is told
    // by result_i alone.
    sw = sw_done_command;
}

void kk_section_l::drop_object_v(run_l& run) {
    if (ddl_refused_b(run) || skipped_b(run))
        return;
    QString name;
    QString kind;
    if (run.operands == 1) {
        // The operand is split anew here instead of using parameter_sx, so that the commas of a
        // function signature do not break up the name.
        const QVector<QString> items = split_outside(z_p, operand1_s);
        if (items.size() < 2) {
            fail_check_b("under (parameter count)<2");
            return;
        }
        name = items[0];
        if (name.isEmpty()) {
            fail_check_b("(parameter1) is null");
            return;
        }
        if (blank_outside_b(name)) {
            fail_check_b("find (parameter1) (' ')");
            return;
        }
        kind = items[1];
    } else {
        name = z_p->trim_s(operand1_s);
        operand1_s = name;
        if (name.isEmpty()) {
            sw = sw_operand_null;
            return;
        }
        // A blank within the signature is allowed, unlike in create_object_v, which refuses any
        // blank in the name.
        if (blank_outside_b(name)) {
            sw = sw_object_space;
            return;
        }
        kind = operand2_s;
    }
    if (!object_kind_b(z_p, kind)) {
        fail_check_b(z_p->mismatch_text);
        return;
    }
    result_i = z_mt_p->sql_n->drop_object(name, kind, owner_s);
    // Dropping what does not exist counts as success, so a section can drop before it creates
    // without a check. The error code is cleared along with the result; otherwise it would outlast
    // a statement that reports 0.
    if (result_i != 0 && z_p->status_word == not_exist) {
        z_p->db_error_code = "";
        result_i = 0;
    }
    run.db_trace = true;
    sw = sw_done_command;
}

void kk_section_l::grant_v(run_l& run) {
    if (ddl_refused_b(run) || skipped_b(run))
        return;
    QString object;
    QString kind;
    QString link;
    if (run.operands == 1) {
        object = parameter_sx.value(0);
        if (!parameter1_name_b(object))
            return;
        // The words start at index 1, after the object. They are kept in members, and
        // grant_permission_v uses the same grant_kind_s, so the values last until the next
        // one-operand grant.
        if (!link_and_kind_b(z_p, parameter_sx, 1, "PUBLIC", "LINK", grant_link_s, grant_kind_s)) {
            fail_check_b(z_p->mismatch_text);
            return;
        }
        kind = grant_kind_s;
        link = grant_link_s;
    } else {
        // Here the link word has a fixed place, so it is tested alone; leaving it empty is
        // allowed.
        if (!z_p->e4s_b(operand3_s, "PUBLIC", "", "LINK")) {
            fail_check_b(z_p->mismatch_text);
            return;
        }
        if (!table_operand_b(object))
            return;
        kind = operand2_s;
        link = operand3_s;
    }
    kk_sql_l* sql = z_mt_p->sql_n;
    // The table is defined from the object and the owner first, and the grant follows on the same
    // two values.
    sql->define_table_b(object, owner_s);
    result_i = sql->grant_all(object, kind, link, owner_s, 1);
    run.db_trace = true;
    sw = sw_done_command;
}

void kk_section_l::grant_permission_v(run_l& run) {
    if (ddl_refused_b(run) || skipped_b(run))
        return;
    QString object;
    QString kind;
    QString permission;
    QString link;
    if (run.operands == 1) {
        if (parameter_sx.size() < 2) {
            fail_check_b("under (parameter count)<2");
            return;
        }
        object = parameter_sx[0];
        if (!parameter1_name_b(object))
            return;
        permission = parameter_sx[1];
        // A permission has exactly four characters in this form. The length also catches a link or
        // kind word written in its place, such as "VIEWS" or "L", though not one of four letters.
        if (permission.size() != 4) {
            fail_check_b("not e (parameter2 length)!=4");
            return;
        }
        // Index 1 was the permission, so the free words begin at 2. The link words differ from
        // those of GRANT: L and LNK instead of PUBLIC and LINK.
        if (!link_and_kind_b(z_p, parameter_sx, 2, "L", "LNK", permission_link_s, grant_kind_s)) {
            fail_check_b(z_p->mismatch_text);
            return;
        }
        kind = grant_kind_s;
        link = permission_link_s;
    } else {
        if (!z_p->e4s_b(operand4_s, "", "L", "LNK")) {
            fail_check_b(z_p->mismatch_text);
            return;
        }
        if (operand3_s.isEmpty()) {
            sw = sw_operand3_null;
            return;
        }
        if (!table_operand_b(object))
            return;
        kind = operand2_s;
        permission = operand3_s;
        link = operand4_s;
    }
    kk_sql_l* sql = z_mt_p->sql_n;
    sql->define_table_b(object, owner_s);
    // The command word goes along because the other arguments do not say which permission
    // statement is being run.
    result_i = sql->grant_permission(command_s, object, kind, permission, link, owner_s);
    run.db_trace = true;
    sw = sw_done_command;
}

void kk_section_l::zz_addlogin_v(run_l& run) {
    if (ddl_refused_b(run) || skipped_b(run))
        return;
    if (!z_p->e4s_b(operand1_s, "REAL", "TEST", "LINK")) {
        fail_check_b("BAD OPT1 [LINK,TEST,REAL]");
        return;
    }
    // Both stand inside character literals of the statement. The third operand is the
    // product's extra text; the password is always the stored one of operand 1.
    const QString login = z_p->replace_s_s(operand2_s, "'", "''");
    const QString extra = z_p->replace_s_s(operand3_s, "'", "''");
    result_i = z_mt_p->sql_n->zz_addlogin(operand1_s, login, extra, owner_s);
    run.db_trace = true;
    sw = sw_done_command;
}

void kk_section_l::link_set_v(run_l& run) {
    if (skipped_b(run))
        return;
    // This has to come first, because it settles which data item the value below is stored in.
    // When the name is not accepted, the linked query does not run.
    if (!w_set_name_b(operand1_s)) {
        result_i = z_p->result_codes[4];
        sw = sw_return;
        return;
    }
    // The outcome goes into the item; result_i is left as it was.
    target_item_n->value_s = z_mt_p->sql_n->link_set_b(operand2_s, operand3_s, operand4_s, operand5_s);
    sw = sw_done_command;
}
