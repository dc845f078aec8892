/*
 * Checks and cuts menu paths by fixed positions: path_b tests the whole text with level_b's help,
 * job_b also rules out menus, and the cutting methods do no checking of their own.
 */
#include "kk_menu_path_l.h"

namespace {

// Where the last level starts.
const int last_level = kk_menu_path_l::code_length + (kk_menu_path_l::levels - 1) * kk_menu_path_l::level_length;

}  // namespace

// The first digit 0 to 4, the second 0 to 9, and 4 only with 0.
bool kk_menu_path_l::level_b(const QString& level) {
    // Tested first, so that both at() calls stay in range.
    if (level.size() != level_length)
        return false;
    const QChar a = level.at(0);
    const QChar b = level.at(1);
    if (a < QChar('0') || a > QChar('4') || b < QChar('0') || b > QChar('9'))
        return false;
    return a != QChar('4') || b == QChar('0');
}

bool kk_menu_path_l::path_b(const QString& path) {
    if (path.size() != code_length + levels * level_length)
        return false;
    for (int i = 0; i < code_length; ++i)
        if (path.at(i) < QChar('A') || path.at(i) > QChar('Z'))
            return false;
    for (int n = 0; n < levels; ++n)
        if (!level_b(path.mid(code_length + n * level_length, level_length)))
            return false;
    return true;
}

// path_b is needed because menu_b alone also says no to a path that is too short.
bool kk_menu_path_l::job_b(const QString& path) { return path_b(path) && !menu_b(path); }

bool kk_menu_path_l::menu_b(const QString& path) {
    // last_level is 4 + 2 * 2 = 8: ABCD010200 is a menu, ABCD010203 is not.
    return path.mid(last_level, level_length) == QLatin1String(no_level);
}

QString kk_menu_path_l::head_s(const QString& path) { return path.left(last_level); }

// ABCD010203 and the bare head ABCD0102 both give ABCD010200.
QString kk_menu_path_l::menu_s(const QString& path) { return head_s(path) + no_level; }

QStringList kk_menu_path_l::parts_sx(const QString& path) {
    QStringList parts = {path.left(code_length)};
    for (int n = 0; n < levels; ++n)
        parts << path.mid(code_length + n * level_length, level_length);
    return parts;
}
