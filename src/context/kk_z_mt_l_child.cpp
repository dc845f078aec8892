#include "kk_z_mt_l.h"

#include <QProcess>
#include <QStringList>

#include "kk_data_l.h"
#include "kk_password_l.h"
#include "kk_z_l.h"

namespace {

// The hand-off pairs a child reads at start-up, in the order they are written.
const char* const arg_person = "ZZZZZZ_ARG_PERSON";
const char* const arg_permission = "ZZZZZZ_ARG_PERMISSION";
const char* const arg_person_name = "ZZZZZZ_ARG_PERSON_NAME";
const char* const arg_security = "ZZZZZZ_ARG_SECURITY";
const char* const arg_pass = "ZZZZZZ_ARG_PASS";

// The token binds the person, the login day, the second of the start, the computer,
// the system, the permission, the security mark and the installation's set-up text.
QString token_s(kk_z_l* z, QString person, QString permission, QString security, QString day,
                QString hhmmss) {
    const QString inner = z->password->pwd15_s(z->machine_code, z->system_code, person + day + hhmmss);
    return z->password->pwd15_s(permission + security, z->setup_text, inner);
}

QString today_s(kk_z_l* z) {
    return z->substring3_s(z->date_time_s(z->date_time_now_s(), 0), 0, 8);
}

}  // namespace

int kk_z_mt_l::process_i(QString path, QString extra, QString environment) {
    QStringList arguments;
    arguments << z_p->language;
    // The option text is the option set and the settings file name; without a settings
    // file (program-file mode) it is empty and gives no argument at all.
    arguments << z_p->exe_option.split(QChar(' '), Qt::SkipEmptyParts);
    // An empty position leaves no argument, as it would on a command line, so that the
    // child reads its arguments where it always does.
    if (!path.isEmpty())
        arguments << path;
    if (!environment.isEmpty())
        arguments << environment;
    if (!z_p->security.isEmpty()) {
        const QString hhmmss = z_p->substring3_s(z_p->date_time_s(z_p->date_time_now_s(), 0), 8, 6);
        const QString token = pass_menu_s(z_p->security, hhmmss);
        // The child decodes every pair value, so each one is written in the escape code.
        const struct {
            const char* name;
            QString value;
        } pairs[] = {
            {arg_person, z_p->person},
            {arg_permission, z_p->person_permission},
            {arg_person_name, z_p->person_name},
            {arg_security, z_p->security},
            {arg_pass, token + path},
        };
        for (const auto& pair : pairs)
            arguments << QString(pair.name) + "=" + z_p->arg_set_s(pair.value);
    }
    // The caller's pairs are one command-line text; they are split as a command line
    // would split them.
    arguments << QProcess::splitCommand(extra);
    return z_p->process(z_p->exe_name, arguments, false);
}

QString kk_z_mt_l::pass_menu_s(QString security, QString hhmmss) {
    return token_s(z_p, z_p->person, z_p->person_permission, security, pass_day_s, hhmmss);
}

bool kk_z_mt_l::hand_off_b(QString person, QString permission, QString person_name,
                           QString security, QString pass, QString path) {
    if (security.isEmpty() || pass.isEmpty())
        return false;
    // A child has no login of its own yet: the parent's login counts for today only.
    const QString today = today_s(z_p);
    const bool valid = z_p->password->recent_code_b(pass, [&](QString hhmmss) {
        return token_s(z_p, person, permission, security, today, hhmmss) + path;
    });
    if (!valid)
        return false;
    z_p->person = person;
    z_p->person_permission = permission;
    z_p->person_name = person_name;
    z_p->security = security;
    pass_day_s = today;
    if (z_p->count_da_i(z_p->login_items) > 0)
        z_p->at_da(z_p->login_items, 0)->value_s = person;
    // Programs read the pairs as common items too; only accepted values become them.
    common_set_data_n(QString("#") + arg_person, person);
    common_set_data_n(QString("#") + arg_permission, permission);
    common_set_data_n(QString("#") + arg_person_name, person_name);
    common_set_data_n(QString("#") + arg_security, security);
    return true;
}
