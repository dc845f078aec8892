// The function names: the dialect's function map with its half forms "_(" and "_)",
// the built-in functions and the calls passed through to the database, and the
// argument handling (the function frame) that all of them share.

#include <QRegularExpression>

#include "kk_data_l.h"
#include "kk_db_l.h"
#include "kk_name_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// The dialect of the window; a record as constructed (every product text empty) where
// the level has no window context.
struct dialect_scope {
    explicit dialect_scope(kk_program_l* p) {
        if (p->z_mt_p && p->z_mt_p->db_n) {
            db = p->z_mt_p->db_n;
        } else {
            own = new kk_db_l(p->z_p);
            db = own;
        }
    }
    ~dialect_scope() { delete own; }
    dialect_scope(const dialect_scope&) = delete;
    dialect_scope& operator=(const dialect_scope&) = delete;
    kk_db_l* db = nullptr;
    kk_db_l* own = nullptr;
};

// Argument i, "" past the end: every builder reads its arguments through this.
QString arg(const QVector<QString>& a, int i) { return i < a.size() ? a.at(i) : QString(); }

bool kind_in_b(kk_program_l* p, const char* kinds) { return QString(kinds).contains(p->z_p->db_kind); }

// ---- the built-in functions: result from the arguments of the frame ----
using builder = QString (*)(kk_program_l* p, kk_db_l* db, const QVector<QString>& a);

QString concat_s(kk_program_l*, kk_db_l* db, const QVector<QString>& a) {
    QString text = db->concat_l_s + arg(a, 0);
    for (int i = 1; i < a.size(); ++i)
        text += db->concat_s + a.at(i);
    return text + db->concat_r_s;
}

QString date_s(kk_program_l* p, kk_db_l*, const QVector<QString>& a) { return p->func_date_s(arg(a, 0), 0); }

// The days come first where the product's day arithmetic takes them first.
QString day_add_s(kk_program_l* p, kk_db_l* db, const QString& date, const QVector<QString>& a) {
    if (kind_in_b(p, "DM"))
        return db->day_add_l_s + arg(a, 1) + db->day_add_s + date + db->day_add_r_s;
    return db->day_add_l_s + date + db->day_add_s + arg(a, 1) + db->day_add_r_s;
}
QString day_char_s(kk_program_l* p, kk_db_l* db, const QVector<QString>& a) {
    return day_add_s(p, db, p->func_date_s(arg(a, 0), 0), a);
}
QString day_date_s(kk_program_l* p, kk_db_l* db, const QVector<QString>& a) {
    return day_add_s(p, db, p->func_date_s(arg(a, 0), 1), a);
}

QString div_s(kk_program_l*, kk_db_l* db, const QVector<QString>& a) {
    return db->div_l_s + arg(a, 0) + "/" + arg(a, 1) + db->div_r_s;
}

// The searched text comes first where the product's position function takes it first.
QString find_s(kk_program_l* p, kk_db_l* db, const QVector<QString>& a) {
    if (kind_in_b(p, "DMP"))
        return db->instr_l_s + arg(a, 1) + db->instr_s + arg(a, 0) + db->instr_r_s;
    return db->instr_l_s + arg(a, 0) + db->instr_s + arg(a, 1) + db->instr_r_s;
}

QString func_s(kk_program_l*, kk_db_l*, const QVector<QString>& a) {
    return arg(a, 0) + "(" + a.mid(1).toList().join(",") + ")";
}

QString html_s(QString text) {
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
}

QString input_s(kk_program_l* p, kk_db_l*, const QVector<QString>& a) {
    const QString value = p->get_data_s("#" + arg(a, 0));
    auto attribute = [](QString name, QString text) { return " " + name + "=\"" + text + "\""; };
    return arg(a, 2) + " <input" + attribute("type", "text") + attribute("name", p->z_p->lower_s(arg(a, 0))) +
           attribute("value", html_s(value)) + attribute("size", arg(a, 1)) + attribute("maxlength", arg(a, 1)) +
           ">";
}

QString mod_s(kk_program_l*, kk_db_l* db, const QVector<QString>& a) {
    return db->mod_l_s + arg(a, 0) + db->mod_s + arg(a, 1) + db->mod_r_s;
}

QString r_s(kk_program_l* p, kk_db_l*, const QVector<QString>& a) {
    return p->z_p->replace_s_s(arg(a, 0), arg(a, 1), arg(a, 2));
}

QString repeat_s(kk_program_l* p, kk_db_l*, const QVector<QString>& a) {
    const QString text = arg(a, 0);
    const QString count = arg(a, 1);
    if (p->z_p->db_kind == QChar('M'))
        return "REPLICATE(" + text + "," + count + ")";
    if (p->z_p->db_kind == QChar('O'))
        return "RPAD(" + text + ",LENGTH(" + text + ")*" + count + "," + text + ")";
    return "REPEAT(" + text + "," + count + ")";
}

QString roundup_s(kk_program_l*, kk_db_l* db, const QVector<QString>& a) {
    const QString value = arg(a, 0);
    const QString places = arg(a, 1);
    const QString& cw = db->ceil_s;
    return "CASE WHEN " + places + "<0 THEN " + cw + "((" + value + ")/POWER(10,0-(" + places +
           ")))*POWER(10,0-(" + places + ")) ELSE " + cw + "((" + value + ")*POWER(10," + places +
           "))/POWER(10," + places + ") END";
}

QString substr_s(kk_program_l*, kk_db_l* db, const QVector<QString>& a) {
    return db->substr_s + "(" + arg(a, 0) + db->from_s + arg(a, 1) + db->for_s + arg(a, 2) + ")";
}

QString week_char_s(kk_program_l* p, kk_db_l* db, const QVector<QString>& a) {
    return db->week_l_s + p->func_date_s(arg(a, 0), 0) + db->week_r_s;
}
QString week_date_s(kk_program_l* p, kk_db_l* db, const QVector<QString>& a) {
    return db->week_l_s + p->func_date_s(arg(a, 0), 1) + db->week_r_s;
}

// The XML and JSON builders: one per name, its tag case and whether values are escaped.
enum tag_case { tag_as_written, tag_lower, tag_capital };
struct tree_form {
    bool json;
    tag_case tags;
    bool escaped;  // the forms without "2"
};

// The built-in functions: each prefix holds its "(", so at most one matches a name.
enum built_in_kind { plain_kind, lower_kind, capital_kind, continue_kind, tree_kind };
struct built_in_row {
    const char* prefix;
    int minimum;
    built_in_kind kind;
    builder build;
    tree_form tree;
    bool sw_alias;
};
const tree_form no_tree{false, tag_as_written, false};
const built_in_row built_in_rows[] = {
    {"_CONCAT(", 2, plain_kind, concat_s, no_tree, true},
    {"_CONTINUE(", 0, continue_kind, nullptr, no_tree, true},
    {"_DATE(", 1, plain_kind, date_s, no_tree, true},
    {"_DAY_CHAR(", 2, plain_kind, day_char_s, no_tree, true},
    {"_DAY_DATE(", 2, plain_kind, day_date_s, no_tree, true},
    {"_DIV(", 2, plain_kind, div_s, no_tree, true},
    {"_FIND(", 2, plain_kind, find_s, no_tree, true},
    {"_FUNC(", 1, plain_kind, func_s, no_tree, true},
    {"_INPUT(", 3, plain_kind, input_s, no_tree, true},
    {"_L(", 1, lower_kind, nullptr, no_tree, true},
    {"_MOD(", 2, plain_kind, mod_s, no_tree, true},
    {"_P(", 1, capital_kind, nullptr, no_tree, true},
    {"_R(", 3, plain_kind, r_s, no_tree, false},
    {"_REPEAT(", 2, plain_kind, repeat_s, no_tree, true},
    {"_ROUNDUP(", 2, plain_kind, roundup_s, no_tree, true},
    {"_SUBSTR(", 3, plain_kind, substr_s, no_tree, true},
    {"_WEEK_CHAR(", 1, plain_kind, week_char_s, no_tree, true},
    {"_WEEK_DATE(", 1, plain_kind, week_date_s, no_tree, true},
    {"_XML(", 0, tree_kind, nullptr, {false, tag_as_written, true}, true},
    {"_XML_L(", 0, tree_kind, nullptr, {false, tag_lower, true}, true},
    {"_XML_P(", 0, tree_kind, nullptr, {false, tag_capital, true}, true},
    {"_XML2(", 0, tree_kind, nullptr, {false, tag_as_written, false}, true},
    {"_XML2_L(", 0, tree_kind, nullptr, {false, tag_lower, false}, true},
    {"_XML2_P(", 0, tree_kind, nullptr, {false, tag_capital, false}, true},
    {"_JSON(", 0, tree_kind, nullptr, {true, tag_as_written, true}, true},
    {"_JSON_L(", 0, tree_kind, nullptr, {true, tag_lower, true}, true},
    {"_JSON_P(", 0, tree_kind, nullptr, {true, tag_capital, true}, true},
    {"_JSON2(", 0, tree_kind, nullptr, {true, tag_as_written, false}, true},
    {"_JSON2_L(", 0, tree_kind, nullptr, {true, tag_lower, false}, true},
    {"_JSON2_P(", 0, tree_kind, nullptr, {true, tag_capital, false}, true},
};

QString capital_s(kk_z_l* z, const QString& text) { return z->upper_s(text.left(1)) + z->lower_s(text.mid(1)); }

// The control characters other than TAB, LF and CR, and U+FFFE and U+FFFF, are left
// out: XML 1.0 cannot carry them, not even as references, and a parser refuses the whole
// document for one. A reader gives a CR written as it is back as LF, and a TAB, LF or CR
// of an attribute as a blank; the system's own reader drops a TAB written as it is,
// in the content too. Written as references, they come back as the text held them.
QString xml_value_s(const QString& text, bool attribute) {
    QString value;
    value.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '&')
            value += QLatin1String("&amp;");
        else if (u == '<')
            value += QLatin1String("&lt;");
        else if (u == '>')
            value += QLatin1String("&gt;");
        else if (u == '\r')
            value += QLatin1String("&#13;");
        else if (attribute && u == '"')
            value += QLatin1String("&quot;");
        else if (u == '\t')
            value += QLatin1String("&#9;");
        else if (attribute && u == '\n')
            value += QLatin1String("&#10;");
        else if ((u >= 0x20 && u < 0xFFFE) || u == '\n')
            value += c;
    }
    return value;
}

// A number by the JSON grammar: "-", an integer part with no leading zero, then an
// optional fraction and exponent. Anything else a numeric or date-time item holds
// ("0012", "2024/05/06", a blank) would make the object no JSON if it stood bare.
bool json_number_b(const QString& value) {
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?"));
    return number.match(value).hasMatch();
}

// Besides the backslash, the quote and the slash, every control character is escaped,
// so the object stays valid JSON whatever the value holds.
QString json_value_s(const QString& value) {
    QString out;
    for (const QChar c : value) {
        const ushort u = c.unicode();
        if (c == QChar('\\'))
            out += "\\\\";
        else if (c == QChar('"'))
            out += "\\\"";
        else if (c == QChar('/'))
            out += "\\/";
        else if (u == '\n')
            out += "\\n";
        else if (u == '\r')
            out += "\\r";
        else if (u == '\t')
            out += "\\t";
        else if (u < 0x20)
            out += QString("\\u%1").arg(u, 4, 16, QChar('0'));
        else
            out += c;
    }
    return out;
}

}  // namespace

QVector<QString> kk_program_l::built_in_functions_sx() {
    QVector<QString> names;
    for (const built_in_row& row : built_in_rows)
        names.append(QString(row.prefix).chopped(1));
    return names;
}

QString kk_program_l::func_date_s(QString date, int kind) {
    if (kind == 1)
        return date;
    dialect_scope d(this);
    QString text = d.db->to_date_l_s + date;
    if (!d.db->to_date1_s.isEmpty())
        text += d.db->to_date1_s + date;
    if (!d.db->to_date2_s.isEmpty())
        text += d.db->to_date2_s + date;
    return text + d.db->to_date_r_s;
}

bool kk_program_l::function_frame_b(function_frame_l* f) {
    const QString& name = f->name;
    f->arguments.clear();
    const auto argument_text = [f](const QString& of) {
        return f->open < of.size() - 1 ? of.mid(f->open + 1, of.size() - f->open - 2) : QString();
    };
    f->text = argument_text(name);
    QString given = f->given_name.isEmpty() ? f->text : argument_text(f->given_name);

    // An indirect argument list: the value of the name in the parentheses.
    const QString& text = f->text;
    if (text.size() >= 2 && text.startsWith('(') && text.endsWith(')') && !text.contains(';') &&
        !text.contains(' ')) {
        kk_zz_l value;
        kk_zz_l kind;
        if (!get_data_b(&value, &kind, text.mid(1, text.size() - 2))) {
            z_p->error_text = "not found (data name) " + text + " (" + name + ")";
            return false;
        }
        QString list = value.word_s;
        if (list.isEmpty())
            list = kind.char_c == QChar('+') || kind.char_c == QChar('-') ? "0" : " ";
        f->text = list;
        given = list;
    }

    if (f->sw_continue) {
        continue_text_s += f->text;
        continue_given_s += given;
        f->text.clear();
        return true;
    }
    f->text = f->given_name.isEmpty() ? continue_text_s + f->text : continue_given_s + given;
    continue_text_s.clear();
    continue_given_s.clear();
    if (f->stop == function_stop_text)
        return true;

    f->arguments = z_p->split_sx(f->text, QChar(';'));
    if (f->stop == function_stop_split)
        return true;

    if (f->arguments.size() < f->minimum) {
        z_p->error_text = "under (parameter count) (" + QString::number(f->arguments.size()) + "<" +
                          QString::number(f->minimum) + ")(" + name + ")";
        return false;
    }
    for (QString& a : f->arguments) {
        a = z_p->trim_s(a);
        const bool in_parentheses = a.size() >= 2 && a.startsWith('(') && a.endsWith(')');
        const bool in_quotes = a.size() >= 2 && a.startsWith('"') && a.endsWith('"');
        if (in_parentheses || in_quotes) {
            kk_zz_l value;
            kk_zz_l kind;
            if (!get_data_b(&value, &kind, a.mid(1, a.size() - 2))) {
                z_p->error_text = "not found (data name) " + a + " (" + name + ")";
                return false;
            }
            a = value.word_s;
            if (in_quotes)
                a = "'" + (z_mt_p ? z_mt_p->sql_string_s(a) : QString(a).replace("'", "''")) + "'";
            if (a == "''")
                a = "' '";
        }
        if (f->sw_alias && a.startsWith('.'))
            a = current_alias_s + a;
    }
    return true;
}

int kk_program_l::function_map_i(kk_name_l* e) {
    const QString& name = e->name_part_s;
    dialect_scope d(this);
    if (name == "_(SUBSTR" || name == "_)SUBSTR") {
        e->work_s = name == "_(SUBSTR" ? d.db->substr_s + "(" : QString(")");
        e->item_n = nullptr;
        e->sw_i = stage_i[5];
        return family_taken;
    }
    const int open = name.indexOf('(', 2);
    const bool half = open < 2;
    const QString map_name = half ? name.mid(2) : name.mid(1, open - 1);
    const int index = z_p->index2sx_i(d.db->s_function_n->v, map_name);
    if (index < 0)
        return family_pass;

    QString t1 = z_p->at_s(d.db->s_function_sql_n, index);
    QString t2 = z_p->at_s(d.db->s_function_end_n, index);
    if (t1.isEmpty() && t2.isEmpty())
        t1 = map_name;
    if (t2.isEmpty()) {
        t1 += "(";
        t2 = ")";
    }
    if (index < d.db->i_function_cast_n->v.size() && d.db->i_function_cast_n->v.at(index) == 1) {
        t1 = d.db->number_l_s + t1;
        t2 += d.db->number_r_s;
    }
    if (half) {
        e->work_s = name.startsWith("_(") ? t1 : t2;
    } else {
        // A name that does not end its call is no function name.
        if (!name.endsWith(')'))
            return family_pass;
        function_frame_l frame;
        frame.name = name;
        frame.open = open;
        frame.minimum = index < d.db->i_function_args_n->v.size() ? d.db->i_function_args_n->v.at(index) : 1;
        if (!function_frame_b(&frame))
            return family_failed;
        const QVector<QString>& a = frame.arguments;
        if (map_name == "ATAN2") {
            // DB2 takes the two the other way round; further arguments are dropped.
            const bool reversed = z_p->db_kind == QChar('I');
            e->work_s = t1 + arg(a, reversed ? 1 : 0) + "," + arg(a, reversed ? 0 : 1) + t2;
        } else {
            e->work_s = t1 + a.toList().join(",") + t2;
        }
    }
    e->item_n = nullptr;
    e->sw_i = stage_i[5];
    return family_taken;
}

int kk_program_l::function_call_i(kk_name_l* e) {
    const QString& name = e->name_part_s;
    const built_in_row* row = nullptr;
    for (const built_in_row& r : built_in_rows) {
        if (name.startsWith(r.prefix)) {
            row = &r;
            break;
        }
    }

    function_frame_l frame;
    frame.name = name;
    if (row && (row->kind == lower_kind || row->kind == capital_kind)) {
        // The way to write lower-case and capitalised literals: nothing is evaluated.
        const QString text = name.mid(3, name.size() - 4);
        e->work_s = row->kind == lower_kind ? z_p->lower_s(text) : capital_s(z_p, text);
        e->item_n = nullptr;
        e->sw_i = stage_i[5];
        return family_taken;
    }
    frame.open = row ? int(qstrlen(row->prefix)) - 1 : name.indexOf('(');
    frame.minimum = row ? row->minimum : 1;
    frame.sw_alias = row ? row->sw_alias : true;
    frame.sw_continue = row && row->kind == continue_kind;
    if (frame.sw_continue)
        frame.given_name = given_case_part_s(e);
    if (row && row->kind == tree_kind)
        frame.stop = function_stop_split;
    if (!function_frame_b(&frame))
        return family_failed;

    if (!row) {
        e->work_s = name.mid(1, frame.open) + frame.arguments.toList().join(",") + ")";
    } else if (row->kind == continue_kind) {
        e->work_s = "";
    } else if (row->kind == tree_kind) {
        const tree_form form = row->tree;
        QString head = form.json ? "{" : "";
        QString tail;
        for (int i = 0; i < frame.arguments.size(); ++i) {
            const QString& a = frame.arguments.at(i);
            kk_zz_l value;
            kk_zz_l kind;
            if (!get_data_b(&value, &kind, a, 0)) {
                z_p->error_text = "not found (data name) " + a + " (" + name + ")";
                return family_failed;
            }
            const int dot = a.indexOf('.');
            QString tag = dot < 0 ? a : a.mid(dot + 1);
            if (form.tags == tag_lower)
                tag = z_p->lower_s(tag);
            else if (form.tags == tag_capital)
                tag = capital_s(z_p, tag);
            QString v = value.word_s;
            if (form.json) {
                const QChar k = kind.char_c;
                bool bare = k == QChar('+') || k == QChar('-') || k == QChar('E');
                // The forms with "2" write the author's own text; the others only JSON.
                if (form.escaped)
                    bare = bare && json_number_b(v);
                else if (!v.isEmpty() && v.startsWith('{') && v.endsWith('}'))
                    bare = true;
                // An empty value standing bare would leave the member without a value.
                if (v.isEmpty())
                    bare = false;
                if (form.escaped)
                    v = json_value_s(v);
                head += (i > 0 ? "," : "") + QString("\"") + tag + "\":" + (bare ? v : "\"" + v + "\"");
            } else {
                if (form.escaped)
                    v = xml_value_s(v, i > 0);
                if (i == 0) {
                    head = "<" + tag;
                    tail = ">" + v + "</" + tag + ">";
                } else {
                    head += " " + tag + "=\"" + v + "\"";
                }
            }
        }
        e->work_s = form.json ? head + "}" : head + tail;
    } else {
        dialect_scope d(this);
        e->work_s = row->build(this, d.db, frame.arguments);
    }
    e->item_n = nullptr;
    e->sw_i = stage_i[5];
    return family_taken;
}
