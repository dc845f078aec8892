// What a running job may do beyond its own work, from its menu row: "ZZZZ" as menu
// permission marks the system's own jobs, the security mark "A" grants every menu
// right and "X" forbids part and permission changes. Other runtimes than the form
// runner have no menu security and follow fewer rules.

#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

const char* const system_permission = "ZZZZ";
const char* const form_runner = "MENU";
const char* const grant_all = "A";
const char* const no_change = "X";
const int part_length = 2;
const int permission_length = 4;

}  // namespace

bool kk_z_mt_l::menu_check_b(QString command) {
    if (z_p->menu_permission == system_permission)
        return true;
    if (z_p->program_name == form_runner) {
        if (z_p->menu_security == grant_all)
            return true;
        z_p->error_text = "(" + command + ") _MENU_SECURITY!='A'";
        return false;
    }
    z_p->error_text = "(" + command + ") _MENU_PERMISSION!='ZZZZ'";
    return false;
}

bool kk_z_mt_l::check_part_b(QString part, QString command) {
    if (z_p->menu_permission != system_permission) {
        z_p->error_text = "(" + command + ") _MENU_PERMISSION!='ZZZZ'";
        return false;
    }
    if (part.length() != part_length) {
        z_p->error_text = "(" + command + ") @LENGTH!=2 (" + part + ")";
        return false;
    }
    if (z_p->program_name == form_runner && z_p->menu_security == no_change) {
        z_p->error_text = "(" + command + ") _MENU_SECURITY='X'";
        return false;
    }
    return true;
}

bool kk_z_mt_l::check_permission_b(QString permission, QString command) {
    if (z_p->menu_permission != system_permission) {
        z_p->error_text = "(" + command + ") _MENU_PERMISSION!='ZZZZ'";
        return false;
    }
    if (permission.length() != permission_length) {
        z_p->error_text = "(" + command + ") @LENGTH!=4 (" + permission + ")";
        return false;
    }
    if (z_p->program_name != form_runner)
        return true;
    if (z_p->menu_security == no_change) {
        z_p->error_text = "(" + command + ") _MENU_SECURITY='X'";
        return false;
    }
    if (permission == system_permission)
        return true;
    if (z_p->person_permission == system_permission || z_p->person_permission == permission)
        return true;
    z_p->error_text = "(" + command + ") _PERSON_PERMISSION!='" + permission + "'";
    return false;
}
