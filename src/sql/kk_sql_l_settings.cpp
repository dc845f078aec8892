// The settings rows that a system keeps in its own settings table.

#include "kk_data_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"

namespace {

// Only a read under this key also sets the date order and separator in z_p.
const char* const fixed_key = "@";

}  // namespace

// Returns 1 when the query fails, with items already cleared; no matching rows give 0 and leave
// the date settings as they were.
int kk_sql_l::select_etc(da_l* items, QString key) {
    z_p->clear_da_v(items);
    const QString prefix = z_p->system_environment == "REAL" ? m_real_dbo_zzzzzz_s() : m_test_dbo_zzzzzz_s();
    const QString statement = "SELECT SYSTEM_KEY2,SYSTEM_ETC FROM " + prefix + "_ETC_TABLE WHERE SYSTEM_KEY1='ZZZZZZ_" +
                              key + "' AND Z_CANCEL=' ' ORDER BY 1";
    if (sql_dbo_zzzz_real_test(statement) != 0)
        return 1;

    const QString date_name = "DATE_" + z_p->language;
    const int count = z_p->count_s_i(s_result_n);
    // The result is flat, name then value, so a row takes two steps.
    for (int i = 0; i + 1 < count; i += 2) {
        const QString name = z_p->at_s(s_result_n, i);
        const QString value = z_p->at_s(s_result_n, i + 1);
        z_p->add_da(items, new kk_data_l(name, value, "", z_p));
        if (key != fixed_key || name != date_name)
            continue;
        // Upper case lets "d/m/y" match D, with "/" as separator; an empty value gives Y and "-",
        // and a first letter other than M or D gives Y.
        const QString format = value.toUpper();
        const QString order = format.isEmpty() ? QString("Y") : format.left(1);
        z_p->date_order = order == "M" || order == "D" ? order : QString("Y");
        z_p->date_separator = format.size() < 2 ? QString("-") : format.mid(1, 1);
    }
    return 0;
}
