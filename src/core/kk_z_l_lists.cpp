/*
 * Gives the program's typed lists one guarded way to add, read, replace, remove and search
 * elements. Indexed access goes through the small templates at the top, which check the bounds;
 * remove_range_c_v tests its own range and is the one that counts from 1. Value lists hold bytes,
 * characters, numbers and texts, while pointer lists hold objects that clearing deletes. Removal
 * deletes the object in some pointer lists and merely takes it out in others, so check who owns an
 * element before changing a removal.
 */
#include "kk_z_l.h"

#ifndef KK_ROOT_BUILD
#include "kk_data_l.h"
#include "kk_paint_l.h"
#include "kk_program_l.h"
#include "kk_read_l.h"
#include "kk_write_l.h"
#include "kk_xml_json_l.h"
#endif
#include "kk_print_l.h"

namespace {

// The callers keep to the limits; an index outside them is a caller's fault that
// must not bring the run down, so reading falls back and writing does nothing.
template <typename T>
bool inside(const QVector<T>& v, int i) {
    return i >= 0 && i < v.size();
}

template <typename T>
T read_or(const QVector<T>& v, int i, T fallback) {
    return inside(v, i) ? v.at(i) : fallback;
}

template <typename T>
void set_at(QVector<T>& v, int i, T value) {
    if (inside(v, i))
        v[i] = value;
}

// An index equal to the size is allowed here and appends, while set_at and take_out refuse it.
// With three elements, 3 inserts at the end and 4 does nothing.
template <typename T>
void insert_at(QVector<T>& v, int i, T value) {
    if (i >= 0 && i <= v.size())
        v.insert(i, value);
}

template <typename T>
void take_out(QVector<T>& v, int i) {
    if (inside(v, i))
        v.remove(i);
}

// The element leaves the list before it is destroyed, so that a destructor that
// works on the same list never meets it or a half-destroyed object.
template <typename T>
void destroy_at(QVector<T*>& v, int i) {
    if (!inside(v, i))
        return;
    // takeAt closes the gap and the elements behind move down by one, so a loop that removes while
    // counting upwards would pass over the next element.
    T* element = v.takeAt(i);
    delete element;
}

// The swap empties the list before the first destructor runs. Null entries do no harm to delete,
// but an object entered twice would be deleted twice, so a pointer may stand only once in a list
// cleared this way.
template <typename T>
void destroy_all(QVector<T*>& v) {
    QVector<T*> elements;
    elements.swap(v);
    for (T* element : elements)
        delete element;
}

int clamp_start(int start) {
    return start < 0 ? 0 : start;
}

}  // namespace

// ---- byte list ----

signed char kk_z_l::add_b(b_l* list, signed char value) {
    list->v.append(value);
    return value;
}

signed char kk_z_l::at_b(b_l* list, int i) {
    // The type is named because the literal 32, the code of a blank, is an int and would clash
    // with signed char in the template deduction.
    return read_or<signed char>(list->v, i, 32);
}

int kk_z_l::count_b_i(b_l* list) {
    return list->v.size();
}

void kk_z_l::clear_b_v(b_l* list) {
    list->v.clear();
}

void kk_z_l::remove_b_v(b_l* list, int i) {
    take_out(list->v, i);
}

int kk_z_l::length(QVector<signed char> vector) {
    return vector.size();
}

// ---- character list ----

QChar kk_z_l::add_c(c_l* list, QChar value) {
    list->v.append(value);
    return value;
}

QChar kk_z_l::at_c(c_l* list, int i) {
    return read_or(list->v, i, QChar(' '));
}

int kk_z_l::count_c_i(c_l* list) {
    return list->v.size();
}

void kk_z_l::clear_c_v(c_l* list) {
    list->v.clear();
}

void kk_z_l::remove_c_v(c_l* list, int i) {
    take_out(list->v, i);
}

void kk_z_l::set_c_v(c_l* list, int i, QChar value) {
    set_at(list->v, i, value);
}

void kk_z_l::insert_c_v(c_l* list, int i, QChar value) {
    insert_at(list->v, i, value);
}

int kk_z_l::index2ac_i(c_l* list, QChar character) {
    return index3ac_i(list, character, 0);
}

// To go on after a hit, the caller passes that index plus one as start. A negative start searches
// from the beginning, and one past the end gives -1.
int kk_z_l::index3ac_i(c_l* list, QChar character, int start) {
    for (int i = clamp_start(start); i < list->v.size(); ++i)
        if (e2c_b(list->v.at(i), character))
            return i;
    return -1;
}

void kk_z_l::to_ca_v(c_l* target, c_l* source) {
    const QVector<QChar> copy = source->v;  // target and source may be one list
    target->v.clear();
    for (QChar c : copy)
        target->v.append(c);
}

QString kk_z_l::to_ca_s(c_l* list) {
    QString text;
    for (QChar c : list->v)
        text.append(c);
    return trim_end_s(text);
}

// Positions count from 1 and b is the first one kept. With a = 2 and b = 4 on ABCDE, two
// characters go from index 1 and ADE remains. b may lie one past the last position, so that the
// end can be removed too; equal a and b remove nothing.
void kk_z_l::remove_range_c_v(c_l* list, int a, int b) {
    if (a < 1 || a > b || b > list->v.size() + 1)
        return;
    list->v.remove(a - 1, b - a);
}

// ---- float and int lists ----

float kk_z_l::add_f(f_l* list, float value) {
    list->v.append(value);
    return value;
}

float kk_z_l::at_f(f_l* list, int i) {
    return read_or(list->v, i, 0.0f);
}

int kk_z_l::count_f_i(f_l* list) {
    return list->v.size();
}

void kk_z_l::clear_f_v(f_l* list) {
    list->v.clear();
}

int kk_z_l::add_i(i_l* list, int value) {
    list->v.append(value);
    return value;
}

int kk_z_l::at_i(i_l* list, int i) {
    return read_or(list->v, i, 0);
}

int kk_z_l::count_i_i(i_l* list) {
    return list->v.size();
}

void kk_z_l::clear_i_v(i_l* list) {
    list->v.clear();
}

void kk_z_l::remove_i_v(i_l* list, int i) {
    take_out(list->v, i);
}

void kk_z_l::set_i_v(i_l* list, int i, int value) {
    set_at(list->v, i, value);
}

// ---- text list and text vector ----

QString kk_z_l::add_s(s_l* list, QString value) {
    // The value is moved into the list, so the parameter is spent afterwards and the return takes
    // the text from the list.
    list->v.append(std::move(value));
    return list->v.constLast();
}

QString kk_z_l::at_s(s_l* list, int i) {
    return read_or(list->v, i, QString(""));
}

int kk_z_l::count_s_i(s_l* list) {
    return list->v.size();
}

void kk_z_l::clear_s_v(s_l* list) {
    list->v.clear();
}

void kk_z_l::remove_s_v(s_l* list, int i) {
    take_out(list->v, i);
}

void kk_z_l::set_s_v(s_l* list, int i, QString value) {
    set_at(list->v, i, value);
}

void kk_z_l::insert_s_v(s_l* list, int i, QString value) {
    insert_at(list->v, i, value);
}

int kk_z_l::index2as_i(s_l* list, QString text) {
    return index3sx_i(list->v, text, 0);
}

int kk_z_l::index3as_i(s_l* list, QString text, int start) {
    return index3sx_i(list->v, text, start);
}

void kk_z_l::to_sa_v(s_l* target, s_l* source) {
    const QVector<QString> copy = source->v;  // target and source may be one list
    target->v.clear();
    for (const QString& text : copy)
        target->v.append(text);
}

// The text arrives by value, so it survives the clearing even when the caller passes an element of
// this same list.
void kk_z_l::split_s_v(s_l* list, QString text, QChar separator) {
    list->v.clear();
    for (const QString& piece : split_sx(text, separator))
        list->v.append(piece);
}

int kk_z_l::index2sx_i(QVector<QString> vector, QString text) {
    return index3sx_i(vector, text, 0);
}

int kk_z_l::index3sx_i(QVector<QString> vector, QString text, int start) {
    // Through the recording test on purpose: a failed search leaves the explanation
    // of the last element compared, which the callers' messages take up.
    for (int i = clamp_start(start); i < vector.size(); ++i)
        if (e2s_b(vector.at(i), text))
            return i;
    return -1;
}

int kk_z_l::count_sx_i(QVector<QString> vector) {
    return vector.size();
}

// There is one piece more than there are separators. A;B; split at ; gives A, B and an empty
// piece, and an empty text gives one empty piece, so the result always has a first element.
QVector<QString> kk_z_l::split_sx(QString text, QChar separator) {
    QVector<QString> pieces;
    int piece_start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != separator)
            continue;
        pieces.append(text.mid(piece_start, i - piece_start));
        piece_start = i + 1;
        if (piece_start >= text.size())
            break;
    }
    pieces.append(text.mid(piece_start));
    return pieces;
}

// ---- print-record list ----

kk_print_l* kk_z_l::add_p(p_l* list, kk_print_l* value) {
    // The list keeps the pointer itself and clear_p_v deletes the object, so it must come from new
    // and must not be deleted elsewhere while it is listed.
    list->v.append(value);
    return value;
}

kk_print_l* kk_z_l::at_p(p_l* list, int i) {
    // Null comes back for an index outside the list as well as for a stored null, so the count has
    // to tell the two apart.
    return read_or<kk_print_l*>(list->v, i, nullptr);
}

int kk_z_l::count_p_i(p_l* list) {
    return list->v.size();
}

void kk_z_l::clear_p_v(p_l* list) {
    destroy_all(list->v);
}

#ifndef KK_ROOT_BUILD

// ---- data-item list ----

kk_data_l* kk_z_l::add_da(da_l* list, kk_data_l* value) {
    list->v.append(value);
    return value;
}

kk_data_l* kk_z_l::at_da(da_l* list, int i) {
    return read_or<kk_data_l*>(list->v, i, nullptr);
}

int kk_z_l::count_da_i(da_l* list) {
    return list->v.size();
}

void kk_z_l::clear_da_v(da_l* list) {
    destroy_all(list->v);
}

// The item is deleted as well, so pointers fetched earlier with at_da must not be used after this.
void kk_z_l::remove_da_v(da_l* list, int i) {
    destroy_at(list->v, i);
}

void kk_z_l::to_daa_v(da_l* target, da_l* source) {
    // The copies are made before the target is cleared: when target and source are
    // one list, clearing first would copy from destroyed items.
    QVector<kk_data_l*> copies;
    for (int i = 1; i < source->v.size(); ++i) {
        kk_data_l* item = source->v.at(i);
        copies.append(item ? new kk_data_l(item) : nullptr);
    }
    clear_da_v(target);
    // The target takes over the new objects: the local vector drops its pointers without deleting
    // them, so they have one owner. Items of a separate source remain with the source.
    target->v = copies;
}

// ---- paint-item list ----

kk_paint_l* kk_z_l::add_pa(pa_l* list, kk_paint_l* value) {
    list->v.append(value);
    return value;
}

kk_paint_l* kk_z_l::at_pa(pa_l* list, int i) {
    return read_or<kk_paint_l*>(list->v, i, nullptr);
}

int kk_z_l::count_pa_i(pa_l* list) {
    return list->v.size();
}

void kk_z_l::clear_pa_v(pa_l* list) {
    destroy_all(list->v);
}

void kk_z_l::remove_pa_v(pa_l* list, int i) {
    destroy_at(list->v, i);
}

// An index below 0 or above the size inserts nothing, and the item then still belongs to the
// caller.
void kk_z_l::insert_pa_v(pa_l* list, int i, kk_paint_l* value) {
    insert_at(list->v, i, value);
}

// ---- program list ----

kk_program_l* kk_z_l::add_pr(pr_l* list, kk_program_l* value) {
    list->v.append(value);
    return value;
}

kk_program_l* kk_z_l::at_pr(pr_l* list, int i) {
    return read_or<kk_program_l*>(list->v, i, nullptr);
}

int kk_z_l::count_pr_i(pr_l* list) {
    return list->v.size();
}

void kk_z_l::clear_pr_v(pr_l* list) {
    destroy_all(list->v);
}

void kk_z_l::remove_pr_v(pr_l* list, int i) {
    destroy_at(list->v, i);
}

// ---- reader list ----

kk_read_l* kk_z_l::add_re(re_l* list, kk_read_l* value) {
    list->v.append(value);
    return value;
}

kk_read_l* kk_z_l::at_re(re_l* list, int i) {
    return read_or<kk_read_l*>(list->v, i, nullptr);
}

int kk_z_l::count_re_i(re_l* list) {
    return list->v.size();
}

void kk_z_l::clear_re_v(re_l* list) {
    destroy_all(list->v);
}

// Readers are deleted here, whereas remove_xm_v only unlinks its reader.
void kk_z_l::remove_re_v(re_l* list, int i) {
    destroy_at(list->v, i);
}

// ---- writer list ----

kk_write_l* kk_z_l::add_wr(wr_l* list, kk_write_l* value) {
    list->v.append(value);
    return value;
}

kk_write_l* kk_z_l::at_wr(wr_l* list, int i) {
    return read_or<kk_write_l*>(list->v, i, nullptr);
}

int kk_z_l::count_wr_i(wr_l* list) {
    return list->v.size();
}

// Deletes the writers still listed. One taken out before with remove_wr_v is no longer reached, so
// its new owner has to delete it.
void kk_z_l::clear_wr_v(wr_l* list) {
    destroy_all(list->v);
}

// The writer stays alive: whoever took it out of the list owns it from now on.
void kk_z_l::remove_wr_v(wr_l* list, int i) {
    take_out(list->v, i);
}

// ---- XML/JSON reader list ----

kk_xml_json_l* kk_z_l::add_xm(xm_l* list, kk_xml_json_l* value) {
    list->v.append(value);
    return value;
}

kk_xml_json_l* kk_z_l::at_xm(xm_l* list, int i) {
    return read_or<kk_xml_json_l*>(list->v, i, nullptr);
}

int kk_z_l::count_xm_i(xm_l* list) {
    return list->v.size();
}

void kk_z_l::clear_xm_v(xm_l* list) {
    destroy_all(list->v);
}

// The reader stays alive: whoever took it out of the list owns it from now on.
void kk_z_l::remove_xm_v(xm_l* list, int i) {
    take_out(list->v, i);
}

#endif
