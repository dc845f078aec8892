// The two halves of the property step: the properties that transform the value (they
// work for every name) and those that read the item the name resolved to. None is
// built yet, so every property suffix fails as no property.

#include "kk_name_l.h"
#include "kk_program_l.h"

int kk_program_l::value_property_i(kk_name_l* e) {
    (void)e;
    return family_pass;
}

int kk_program_l::item_property_i(kk_name_l* e) {
    (void)e;
    return family_pass;
}
