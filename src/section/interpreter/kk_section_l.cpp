// The section object: its fields and the small readers with which statement handlers
// take their operands apart.

#include "kk_section_l.h"

#include "kk_db_l.h"
#include "kk_program_l.h"
#include "kk_read_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

QString kk_section_l::in_kind_s;
kk_data_l* kk_section_l::in_data_n = nullptr;
QString kk_section_l::add_ot_s;
QString kk_section_l::w_u_s;
QString kk_section_l::encode_s;

namespace {

// The size is written out: a longer list does not compile, and a shorter one leaves null pointers
// at the end, which the constructor would append as empty names.
const char* const system_names[60] = {
    "_DRIVE_FREE", "_DRIVE_TYPE", "_PART", "_JOB_PART", "_JOB_PERMISSION", "_SQL_PERMISSION", "_WMI",
    "_CLICK", "_CODE", "_CODE39", "_DATE", "_DATE_GOOD", "_DIGIT11", "_EDIT", "_DATETIME", "_DATETIME_GOOD",
    "_EDIT_ERROR", "_ENVIRONMENT", "_SPACE", "_SPACE_ERASE", "_ESC", "_RETURN_SQL", "_FULL_SIZE", "_JAN",
    "_NEXT", "_RANDOM", "_REAL_TEST", "_RESTORE_DB", "_TRACE", "_JOB", "_JOB_CGI", "_HEAD", "_TITLE",
    "_PASSWORD", "_SQL_LIMIT", "_PAGE_SW", "_LOGIN_PASSWORD", "_LOGIN_ID", "_UPPER", "_LOWER", "_X", "_SET",
    "_TRIM", "_HAVING", "_ARG", "_FIND_CHAR", "_FIND_CHAR_NOT", "_FIND_CHAR_LAST", "_FIND_CHAR_LAST_NOT",
    "_FIND_COUNT", "_FIND_STRING", "_FIND_STRING_NOT", "_FIND_STRING_LAST", "_FIND_STRING_LAST_NOT",
    "_AND_SPACE", "_VARIABLE", "_URL_DECODE", "_URL_ENCODE", "_URL_ENCODE_DECODE", "_REGISTRY"};

const char* const setting_names[12] = {"_SETUP",         "_DB_SOFT",        "_INSTANCE",      "_SYSTEM",
                                       "_SYSTEM_NAME",   "_SERVER_NAME",    "_PASSWORD_LINK", "_PASSWORD_REAL",
                                       "_PASSWORD_TEST", "_REGISTRY_WRITE", "_LANG_SYSTEM",   "_PERSON"};

}  // namespace

// Both contexts are borrowed and must outlive the section, while the lists, scratch words and
// reader made here are its own. SQL lists 1 and 2 start with one empty entry; lists 3 to 6 start
// with none.
kk_section_l::kk_section_l(kk_z_l* z, kk_z_mt_l* z_mt) {
    for (const char* name : system_names)
        system_name_sx.append(name);
    for (const char* name : setting_names)
        setting_name_sx.append(name);
    sql_list1_n = new s_l;
    sql_list2_n = new s_l;
    sql_list3_n = new s_l;
    sql_list4_n = new s_l;
    sql_list5_n = new s_l;
    sql_list6_n = new s_l;
    z->add_s(sql_list1_n, "");
    z->add_s(sql_list2_n, "");
    z_p = z;
    z_mt_p = z_mt;
    read_n = new kk_read_l(z);
    // The addresses of the members, so that one loop can fill them all. A scratch word added here
    // also belongs in the destructor's list, or it leaks.
    kk_zz_l** holders[] = {&command_word_n, &work_word_n, &operand_expanded_n, &operand_raw_n,
                           &set_name_n,     &set_work_n,  &if_work_n,          &row_work_n,
                           &set_sum_n,      &value_word_n, &value_kind_n,      &set_result_n};
    for (kk_zz_l** holder : holders)
        *holder = new kk_zz_l;
}

// Closes the reader before freeing it. The cursor items go through z_p, so the context must still
// be alive here.
kk_section_l::~kk_section_l() {
    read_n->read_close_v();
    delete read_n;
    for (kk_zz_l* holder : {command_word_n, work_word_n, operand_expanded_n, operand_raw_n, set_name_n, set_work_n,
                            if_work_n, row_work_n, set_sum_n, value_word_n, value_kind_n, set_result_n})
        delete holder;
    for (s_l* list : {sql_list1_n, sql_list2_n, sql_list3_n, sql_list4_n, sql_list5_n, sql_list6_n})
        delete list;
    z_p->clear_da_v(&cursor_items);
}

// Asked afresh at each use, because the current level changes as programs are called and return.
// Null without a window context or once no level is left, so callers have to test it.
kk_program_l* kk_section_l::program_n() {
    return z_mt_p ? z_mt_p->kk_program_n : nullptr;
}

// Tests with a throwaway cursor set to the program cursor's position, so that looking ahead for
// another operand does not move the real one.
bool kk_section_l::next_operand_b() {
    kk_zz_l probe;
    probe.position_i = z_p->program_cursor->position_i;
    return z_p->e_left_b(&probe, QStringLiteral("{"), z_p->program_line->word_s);
}

// Expects the opening brace to be read already and takes the raw text up to the closing one, then
// lets edit_b fill the markers. Lower-casing comes before that, so it does not touch the values
// that markers bring in. When the raw read fails, operand_s ends up empty rather than keeping the
// previous operand.
bool kk_section_l::prog_edit1_b(bool lower, bool evaluated) {
    operand_cursor_i = 0;
    operand_expanded_n->word_s = "";
    bool result = z_p->prog_word_b(operand_raw_n, QStringLiteral("}"));
    if (lower)
        operand_raw_n->word_s = z_p->lower_s(operand_raw_n->word_s);
    QVector<QPair<int, int>> given;
    if (result && !z_mt_p->edit_b(operand_expanded_n, operand_raw_n->word_s, evaluated, &given))
        result = false;
    operand_s = operand_expanded_n->word_s;
    // Stored as a shared copy of operand_s, not as a rebuilt string: get_data_b later recognises
    // the operand by that shared data.
    if (!given.isEmpty())
        given_operands.append({operand_s, given});
    return result;
}

bool kk_section_l::prog_edit2_b(bool evaluated) {
    operand_cursor_i = 0;
    operand_expanded_n->word_s = "";
    // On a missing brace operand_s is emptied too, so no handler goes on with the text of the
    // operand before.
    if (!z_p->prog_left_b(QStringLiteral("{"))) {
        z_p->error_text = "not found \"{\" or bad command \"" + command_word_n->word_s + "\"";
        operand_s = operand_expanded_n->word_s;
        return false;
    }
    return prog_edit1_b(false, evaluated);
}

bool kk_section_l::evaluated_operand_b(const QString& word, int n) {
    // The other operands of these words are table names, or conditions for the server.
    static const struct {
        const char* word;
        unsigned operands;  // bit n stands for operand n
    } rows[] = {
        {"SET", 1u << 1},           {"IF", 1u << 1},
        {"IF_NOT", 1u << 1},        {"INSERT", 1u << 1 | 1u << 2},
        {"PROGRAM", 1u << 1 | 1u << 2 | 1u << 4}, {"PROGRAM2", 1u << 1 | 1u << 2 | 1u << 4},
    };
    // The comparison is exact, so the word must come without its prefixes. For PROGRAM the mask is
    // 2 + 4 + 16 = 22: n = 4 gives 22 >> 4 = 1, so true; n = 3 gives 22 >> 3 = 2, whose lowest bit
    // is 0, so false. The range test on n comes first and keeps the shift count valid.
    for (const auto& row : rows)
        if (word == QLatin1String(row.word))
            return n >= 1 && n <= 7 && (row.operands >> n & 1u) != 0;
    return false;
}

namespace {

// The statement prefixes, in the order the reader takes them off a word: the restore
// database, then the handling of a failure, then the login.
const QLatin1String restore_db_prefix("RESTORE_DB_");
const QLatin1String error_prefix("IF_ERROR_");
const QLatin1String continue_prefix("CONTINUE_");
// Both word_prefix_texts_sx and word_prefixes loop over this table, so an owner added here reaches
// both.
const struct {
    const char* prefix;
    const char* owner;
} owner_prefixes[] = {{"DBO_", "DBO"}, {"LOGIN_", "LOGIN"}, {"OUT_", "OUT"}};

}  // namespace

QVector<QString> kk_section_l::word_prefix_texts_sx() {
    QVector<QString> texts{restore_db_prefix, error_prefix, continue_prefix};
    for (const auto& o : owner_prefixes)
        texts << o.prefix;
    return texts;
}

// Each stage takes off at most one prefix and the order is fixed: RESTORE_DB_CONTINUE_DBO_SQL sets
// restore_db, continue_on and owner DBO and leaves SQL, but DBO_CONTINUE_SQL leaves CONTINUE_SQL.
// The size tests keep a word that is nothing but a prefix whole, so bare is empty only for an
// empty word.
kk_section_l::word_prefixes_l kk_section_l::word_prefixes(QString word) {
    word_prefixes_l out;
    if (word.size() > restore_db_prefix.size() && word.startsWith(restore_db_prefix)) {
        out.restore_db = true;
        word = word.mid(restore_db_prefix.size());
    }
    // Words that begin with IF_ERROR_IF or end with _NEXT keep their IF_ERROR_ as part of the
    // statement word and set no error_handler.
    if (word.size() > error_prefix.size() && word.startsWith(error_prefix) &&
        !word.startsWith(QLatin1String("IF_ERROR_IF")) && !word.endsWith(QLatin1String("_NEXT"))) {
        out.error_handler = true;
        word = word.mid(error_prefix.size());
    } else if (word.size() > continue_prefix.size() && word.startsWith(continue_prefix)) {
        out.continue_on = true;
        word = word.mid(continue_prefix.size());
    }
    for (const auto& o : owner_prefixes) {
        const QLatin1String prefix(o.prefix);
        if (word.size() > prefix.size() && word.startsWith(prefix)) {
            out.owner = o.owner;
            word = word.mid(prefix.size());
            break;
        }
    }
    out.bare = word;
    return out;
}

// Passes over blanks and control characters, then moves operand_cursor_i behind the word only on a
// match, so a caller can try one word after another at the same place. The cursor is the shared
// one even when text is not operand_s.
bool kk_section_l::edit_e_left_b(QString word, QString text) {
    int at = qMax(0, operand_cursor_i);
    while (at < text.size() && text.at(at).unicode() <= 32)
        ++at;
    if (at >= text.size())
        return false;
    if (!kk_z_l::upper_starts_b(text, at, word))
        return false;
    operand_cursor_i = at + word.size();
    return true;
}

bool kk_section_l::edit_left_b(QString word) {
    return edit_e_left_b(word, operand_s);
}

bool kk_section_l::edit_word_b(kk_zz_l* out, const QString& delimiters) {
    kk_zz_l cursor;
    kk_zz_l found;
    cursor.position_i = operand_cursor_i;
    // The kept text holds on to the one it was made from, so a new operand_s always has
    // other data than it.
    if (!closed_from_s.isSharedWith(operand_s) || closed_operand_s.isEmpty()) {
        // The added brace gives the last word a delimiter as well, so '}' in delimiter_c tells
        // callers that the operand is used up. The test for an empty closed text covers the first
        // call, when both strings may still be null and count as shared.
        closed_from_s = operand_s;
        closed_operand_s = operand_s + QLatin1Char('}');
    }
    const bool result = z_p->word_b(out, &cursor, &found, closed_operand_s, delimiters, 1);
    // Where the word stands in operand_s, its blanks in front passed over.
    int from = operand_cursor_i;
    while (from < operand_s.size() && operand_s.at(from).isSpace())
        ++from;
    // get_data_b needs this start to find the word again in operand_s and to match it with the
    // stretches that markers filled.
    out->position_i = from;
    operand_cursor_i = cursor.position_i;
    delimiter_c = found.char_c;
    return result;
}

// Joins the values of a comma list without a separator: a,b with the values 12 and 34 appends
// 1234. It appends to out without clearing it, and after a failure out keeps the values joined so
// far.
bool kk_section_l::edit_opt_b(kk_zz_l* out) {
    kk_zz_l name;
    kk_zz_l value;
    kk_zz_l kind;
    for (;;) {
        if (!edit_word_b(&name, QStringLiteral(",}")))
            return false;
        if (name.word_s.isEmpty()) {
            z_p->error_text = "data name is null";
            return false;
        }
        if (!get_data_b(&value, &kind, name))
            return false;
        out->word_s += value.word_s;
        if (delimiter_c == QChar('}'))
            return true;
    }
}

// Empty parts are kept, so a parameter's index is its place in the list: "a,,b" gives three with
// the middle one empty, and an empty operand gives one empty parameter.
void kk_section_l::opt1_sx_v() {
    z_p->t_v(6, "opt1_sx_v(");
    parameter_sx = operand1_s.split(QChar(',')).toVector();
    for (QString& parameter : parameter_sx)
        parameter = z_p->trim_s(parameter.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' ')));
}

// Drops the first n items and returns the rest with its later commas: "a, b ,c" with n = 1 gives
// "b ,c". Fewer than n commas give an empty text. Blanks and line breaks are cut at both ends,
// tabs are not.
QString kk_section_l::shift_comma_s(QString text, int n) {
    z_p->t_v(6, "shift_comma_s(");
    int at = 0;
    for (int i = 0; i < n; ++i) {
        const int comma = text.indexOf(QChar(','), at);
        if (comma < 0)
            return "";
        at = comma + 1;
    }
    QString rest = text.mid(at);
    const auto cut = [](QChar c) { return c == QChar(' ') || c == QChar('\n') || c == QChar('\r'); };
    int first = 0;
    while (first < rest.size() && cut(rest.at(first)))
        ++first;
    int last = rest.size();
    while (last > first && cut(rest.at(last - 1)))
        --last;
    return rest.mid(first, last - first);
}

bool kk_section_l::get_data_b(kk_zz_l* value, kk_zz_l* kind, QString name) {
    kk_program_l* program = program_n();
    if (!program) {
        z_p->error_text = "not found (data name) \"" + name + "\"";
        return false;
    }
    return program->get_data_b(value, kind, name);
}

// Looks for the filled operand that shares its data with operand_s and has this word at
// position_i. Without one, given_case stays empty and the lookup goes on by name alone. The word
// must therefore be read from the current operand_s, before another operand replaces it.
bool kk_section_l::get_data_b(kk_zz_l* value, kk_zz_l* kind, const kk_zz_l& word) {
    kk_program_l* program = program_n();
    const QString& name = word.word_s;
    if (!program)
        return get_data_b(value, kind, name);
    QString given_case;
    for (const given_operand_l& operand : given_operands) {
        // A word that is not the operand's own text as it stands there (a mark put in
        // front of it) has no case of its own to keep.
        if (operand.text.isSharedWith(operand_s) && operand_s.midRef(word.position_i, name.size()) == name) {
            given_case = z_mt_p->given_case_s(operand_s, operand.given, word.position_i, name.size());
            break;
        }
    }
    return program->get_data_b(value, kind, name, 0, given_case);
}

// Sets the database layer's own "exists" code beside the message, as if the server had reported
// the table. Without a database object db_error_code keeps its earlier value.
void kk_section_l::table_found_v(QString name) {
    z_p->error_text = "table (" + name + ") found";
    if (z_mt_p && z_mt_p->db_n)
        z_p->db_error_code = z_mt_p->db_n->exist_code_s;
}
