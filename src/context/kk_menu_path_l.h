#ifndef KK_MENU_PATH_L_H
#define KK_MENU_PATH_L_H

#include <QString>
#include <QStringList>

// A menu path: ten characters, a menu code of four capitals and three levels of two
// digits, each 00 to 40. A path whose last level is 00 is a menu, any other a job, whose
// path is its job code. kxmenu's start path, the menu rows and the job files of the
// set-up command keep to it.
class kk_menu_path_l {
public:
    // A level: 00 to 40.
    static bool level_b(const QString& level);
    // A whole path of ten characters.
    static bool path_b(const QString& path);
    // A job code: a path whose last level is not 00.
    static bool job_b(const QString& path);
    // The four parts of a path, as the menu table keeps them: the menu code and the
    // three levels (SYSTEM_MENU0 to SYSTEM_MENU3).
    static QStringList parts_sx(const QString& path);
};

#endif
