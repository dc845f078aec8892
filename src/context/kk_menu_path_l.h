#ifndef KK_MENU_PATH_L_H
#define KK_MENU_PATH_L_H

#include <QString>
#include <QStringList>

// A menu path: ten characters, a menu code of four capitals and three levels of two
// digits, each 00 to 40. A path whose last level is 00 is a menu, any other a job, whose
// path is its job code. kxmenu's start path, its menu query, the menu rows and the job
// files of the set-up command keep to it, and read it here alone.
class kk_menu_path_l {
public:
    static constexpr int code_length = 4;
    static constexpr int level_length = 2;
    static constexpr int levels = 3;
    // The level of no entry: the levels of a menu end with it.
    static constexpr const char* no_level = "00";

    // A level: 00 to 40.
    static bool level_b(const QString& level);
    // A whole path of ten characters.
    static bool path_b(const QString& path);
    // A job code: a path whose last level is not 00.
    static bool job_b(const QString& path);
    // A path whose last level is 00: a menu (the path need not be whole).
    static bool menu_b(const QString& path);
    // A path cut before its last level: the menu code and the levels above it, which a
    // start path of the menu that holds a job may give alone.
    static QString head_s(const QString& path);
    // The menu that holds a job: its path with the last level 00.
    static QString menu_s(const QString& path);
    // The four parts of a path, as the menu table keeps them: the menu code and the
    // three levels (SYSTEM_MENU0 to SYSTEM_MENU3). A shorter path gives shorter or
    // empty parts.
    static QStringList parts_sx(const QString& path);
};

#endif
