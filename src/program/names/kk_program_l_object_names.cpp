// Object-name prefixes: the qualified prefix of the system's tables for the database
// product in use, so that one program text addresses its tables on every product, in
// both environments and for every permission. The fixed names say their environment
// and direction in their own parts; the names with a permission code carry it in one of
// a few fixed shapes; _MA_ looks the permission up in the settings table.

#include "kk_name_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

bool environment_word_b(const QString& part) { return part == "TEST" || part == "REAL"; }
bool direction_word_b(const QString& part) {
    return part == "OUT" || part == "O" || part == "INP" || part == "I";
}

// One shape of a name with a permission code, by its length; positions count from 0,
// -1 where the shape has no such part.
struct permission_shape {
    int length;
    int underscores[2];
    int permission;
    int environment;
    int direction;
    int direction_length;
    bool work_only;
};

// Tried in this order.
const permission_shape permission_shapes[] = {
    {8, {-1, -1}, 4, -1, -1, 0, false},   // _xy_pppp
    {13, {8, -1}, 9, 4, -1, 0, false},    // _xy_EEEE_pppp
    {10, {5, -1}, 6, -1, 4, 1, true},     // _Wy_d_pppp
    {12, {7, -1}, 8, -1, 4, 3, true},     // _Wy_ddd_pppp
    {15, {8, 10}, 11, 4, 9, 1, true},     // _Wy_EEEE_d_pppp
    {17, {8, 12}, 13, 4, 9, 3, true},     // _Wy_EEEE_ddd_pppp
};

bool fits_b(const permission_shape& shape, const QString& name) {
    if (name.size() != shape.length)
        return false;
    if (shape.work_only && name.at(1) != QChar('W'))
        return false;
    for (int at : shape.underscores)
        if (at >= 0 && name.at(at) != QChar('_'))
            return false;
    return true;
}

}  // namespace

QString kk_program_l::_pmx_wp_s() {
    return _pmx_s("_WP", z_p->environment, z_p->default_owner, permission_code_s, part_code_s);
}

QString kk_program_l::object_name_s(QString name) {
    QString environment = z_p->environment;
    // The master prefixes have no direction.
    const bool work = z_p->at_s_c(name, 1) == QChar('W');
    QString direction = work ? z_p->default_owner : QString();
    for (const QString& part : name.split('_')) {
        if (environment_word_b(part))
            environment = part;
        else if (direction_word_b(part))
            direction = part.left(1);
    }
    return _pmx_s(name, environment, direction, permission_code_s, part_code_s);
}

int kk_program_l::object_prefix_i(kk_name_l* e) {
    const QString& name = e->name_part_s;
    if (name.startsWith("_MA_"))
        return settings_prefix_i(e);
    const bool master = name.startsWith("_MP_") || name.startsWith("_MX_");
    const bool work = name.startsWith("_WP_") || name.startsWith("_WX_");
    if (!master && !work)
        return family_pass;
    for (const permission_shape& shape : permission_shapes) {
        if (!fits_b(shape, name))
            continue;
        const QString environment = shape.environment >= 0 ? name.mid(shape.environment, 4) : z_p->environment;
        const QString direction =
            shape.direction >= 0 ? name.mid(shape.direction, shape.direction_length) : z_p->default_owner;
        e->work_s = _pmx_s(name, environment, direction, name.mid(shape.permission, 4), part_code_s);
        e->item_n = nullptr;
        e->sw_i = stage_i[5];
        return family_taken;
    }
    set_data_err_b(e->name_s);
    return family_failed;
}

int kk_program_l::settings_prefix_i(kk_name_l* e) {
    const QString key = e->name_part_s.mid(4);
    const QString part2 = z_p->menu_permission + z_p->menu_part;
    kk_sql_l* sql = z_mt_p ? z_mt_p->sql_n : nullptr;
    int status = z_p->result_codes[3];
    if (sql) {
        // Key and menu codes come from the program and the menu: they enter as literals.
        const QString statement = "SELECT SYSTEM_ETC FROM " + sql->m_real_dbo_zzzzzz_s() +
                                  "_ETC_TABLE WHERE SYSTEM_KEY1='ZZZZZZ_PART2:" + z_mt_p->sql_string_s(part2) +
                                  "'" + " AND SYSTEM_KEY2='" + z_mt_p->sql_string_s(key) + "' AND Z_CANCEL=' '";
        status = sql->sql_dbo_zzzz1(statement);
    }
    if (status != 0 || z_p->count_s_i(sql->s_result_n) < 1) {
        z_p->error_text = "(" + e->name_part_s + ") not found ZZZZZZ_ETC_TABLE/ZZZZZZ_PART2:" + part2 + "/" + key;
        return family_failed;
    }
    const QString value = z_p->at_s(sql->s_result_n, 0);
    e->work_s = _pmx_s("_MP", z_p->environment, "", value.left(4), part_code_s) + value.mid(4, 2);
    e->item_n = nullptr;
    e->sw_i = stage_i[5];
    return family_taken;
}
