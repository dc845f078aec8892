#ifndef KK_NAME_L_H
#define KK_NAME_L_H

#include <QString>

class kk_data_l;
class kk_zz_l;

// One evaluation of a data name: what the stages of kk_program_l::get_data_b hand to
// each other and to the families of names that branch off from them. A family reads
// the name part and the cursors, and leaves its answer in the work value, the item and
// the stage it wants next (see kk_program_l::family_row_l).
struct kk_name_l {
    kk_zz_l* value_n = nullptr;  // the caller's value cursor (its word is the result)
    kk_zz_l* kind_n = nullptr;   // the caller's kind cursor (its character is the kind)
    QString name_s;              // the name argument as given: every message quotes it
    QString full_s;              // prefix + name
    QString given_case_s;        // full_s in capitals but what markers gave; "" not known
    QString name_part_s;         // upper case, trimmed, without its suffixes
    QString property_s;          // "" or the property suffix, from its "@" on
    int sw_i = 0;                // the next stage to run
    int test_sw_i = 0;           // 1 in an existence test (IF_NAME), else 0
    QString work_s;              // the text that the substring step turns into the value
    kk_data_l* item_n = nullptr; // the item that the property step may read
    bool sw_link = false;        // a "^" name, read as a link setting
    int start_i = -1;            // substring start, 1-based; -1 no suffix
    int count_i = -1;            // substring count; -1 to the end
    int mode_i = 1;              // 1 characters, 0 UTF-16 units
};

#endif
