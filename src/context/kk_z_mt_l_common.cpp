/*
 * Small services for the rest of the context: common data entries, name lookups, "name=value"
 * parsing, and the names under which a window works. The lookups share found_data_n, which each
 * new lookup overwrites, so a caller takes its hit before searching again. The work names build on
 * one another: work_mt_s identifies machine and window, work_s puts permission and owner letter in
 * front, and work_table_s adds the table prefix.
 */
#include "kk_z_mt_l.h"

#include <cstdlib>

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_z_l.h"
#include "kk_zz_l.h"

namespace {

// What a program level holds before a job gives it its own permission and part; the
// work names of a window without a program use them.
const char* const default_permission = "ZZZZ";
const char* const default_part = "ZZ";

}  // namespace

// The field settings go to whatever entry stands at place 0, so the list has to be empty when this
// runs.
void kk_z_mt_l::common_counter_v() {
    z_p->add_da(z_p->common_data, new kk_data_l("_COUNTER", z_p));
    kk_data_l* counter = z_p->at_da(z_p->common_data, 0);
    counter->length0 = 3;
    counter->length1 = 3;
    counter->type1_s = "+";
}

kk_data_l* kk_z_mt_l::common_set_data_n(QString name, QString value) {
    const int i = common_index_n.find_i(z_p->common_data->v, name, [](kk_data_l* item) { return item->name_s; });
    if (i >= 0) {
        kk_data_l* item = z_p->at_da(z_p->common_data, i);
        item->value_s = value;
        return item;
    }
    return z_p->add_da(z_p->common_data, new kk_data_l(name, value, "", z_p));
}

// " abc = 5 " gives "#ABC" and "5". Text without "=" still fills the name and empties the value;
// false only reports the missing sign.
bool kk_z_mt_l::name_value_b(kk_zz_l* name, kk_zz_l* value, QString text) {
    const int i = z_p->index2c_i(text, QChar('='));
    if (i < 0) {
        name->word_s = "#" + z_p->upper_s(z_p->trim_s(text));
        value->word_s = "";
        return false;
    }
    name->word_s = "#" + z_p->upper_s(z_p->trim_s(z_p->substring3_s(text, 0, i)));
    value->word_s = z_p->trim_s(z_p->substring2_s(text, i + 1));
    return true;
}

// The first entry with exactly this name wins. With add 1 the result is true for a found and for a
// new entry alike; without it a miss leaves found_data_n null.
bool kk_z_mt_l::get_name3_b(da_l* list, QString name, int add) {
    for (int i = 0; i < z_p->count_da_i(list); ++i) {
        kk_data_l* item = z_p->at_da(list, i);
        if (item->name_s == name) {
            found_data_n = item;
            return true;
        }
    }
    if (add == 1) {
        found_data_n = z_p->add_da(list, new kk_data_l(name, "", "", z_p));
        return true;
    }
    found_data_n = nullptr;
    return false;
}

bool kk_z_mt_l::get_name_add_b(da_l* list, QString name) {
    return get_name3_b(list, name, 1);
}

bool kk_z_mt_l::get_name_b(da_l* list, QString name) {
    return get_name3_b(list, name, 0);
}

// True means the list changed, by a new entry or a different value; false means it already held
// this value.
bool kk_z_mt_l::set_name_data_b(da_l* list, QString name, QString value) {
    if (!get_name_b(list, name)) {
        z_p->add_da(list, new kk_data_l(name, value, "", z_p));
        return true;
    }
    if (found_data_n->value_s == value)
        return false;
    found_data_n->value_s = value;
    return true;
}

QString kk_z_mt_l::work_mt_s() {
    return "M" + z_p->machine_code + window_number;
}

QString kk_z_mt_l::work_s() {
    const QString permission = kk_program_n ? kk_program_n->permission_code_s : QString(default_permission);
    return permission + "__" + z_p->at_s_c(z_p->default_owner, 0) + work_mt_s();
}

QString kk_z_mt_l::bat_param_s() {
    return " " + z_p->version_name + " " + z_p->language_system + " " + z_p->environment + " " +
           z_p->system_code + " " + work_s() + " ";
}

QString kk_z_mt_l::work_table_s() {
    if (kk_program_n)
        return kk_program_n->_pmx_s("_WX", z_p->environment, z_p->default_owner,
                                    kk_program_n->permission_code_s, kk_program_n->part_code_s) +
               work_s();
    // A level for this one call, needed only because _pmx_s belongs to a program level.
    kk_program_l level(z_p, this);
    return level._pmx_s("_WX", z_p->environment, z_p->default_owner, default_permission, default_part) +
           work_s();
}

QString kk_z_mt_l::get_tmp_file_s(QString name) {
    if (z_p->index3sc_i(name, separator_s, 0) >= 0)
        return name;
    return z_p->get_tmp_path_s(z_p->path_separator) + name;
}

bool kk_z_mt_l::write_b(QString file, QString mode, QString options, QString line) {
    return z_p->write_b(file, mode, options, line);
}

QString kk_z_mt_l::random_s(int n) {
    // 64 bits, since r * m can pass the range of int.
    const qint64 m = n > 0 ? n : 1;
    const qint64 r = std::rand();
    // For m = 6 and a RAND_MAX of 32767, a draw of 16384 gives 98304 / 32767 = 3, plus 1 = 4; a
    // draw of 32767 gives 7.
    qint64 v = r * m / RAND_MAX + 1;
    // Only a draw of the generator's maximum itself lands above m.
    if (v > m) {
#ifdef Q_OS_WIN
        v = m;
#else
        v = 1;
#endif
    }
    return z_p->to_i_s(static_cast<int>(v));
}
