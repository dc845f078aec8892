/*
 * Builds the folder and file names the program works with and asks the system for the clock,
 * environment and drives. The path builders join text from home_root and other shared settings, so
 * a name they return need not exist. Some results end in a separator and others do not, which
 * decides whether a file name may be appended directly.
 */
#include "kk_z_l.h"

#include <QDir>
#include <QFileInfo>
#include <QFileInfoList>

namespace {

// Programs of the family that keep their settings under the per-system folder.
bool per_system_program_b(const QString& name) {
    return name == "SRVC" || name == "TIME";
}

}  // namespace

QDateTime kk_z_l::date_time_now_s() {
    return clock_override.isValid() ? clock_override : QDateTime::currentDateTime();
}

QString kk_z_l::server_k_file_path_s() {
    return home_root + path_separator + "K";
}

// Ends in a separator, unlike server_k_file_path_s. With home_root /h, separator / and system_code
// 01, TIME gets /h/K/K.01/ and a program outside the pair gets /h/K/.
QString kk_z_l::get_k_path_s() {
    QString path = home_root + path_separator + "K";
    if (per_system_program_b(program_name))
        path += path_separator + "K." + system_code;
    return path + path_separator;
}

QString kk_z_l::get_bin_path_s() {
    return get_k_path_s() + "BIN" + (per_system_program_b(program_name) ? QString() : version_name) +
           path_separator;
}

// Only "TIME" has temporary folders per system and environment; "SRVC" shares the
// product's. The tail carries its own leading separator.
QString kk_z_l::get_tmp_path_s(QString tail, QString name) {
    if (name == "TIME")
        return home_root + path_separator + "K" + path_separator + "K." + system_code + path_separator +
               "TMP_" + system_environment + tail;
    return home_root + path_separator + "K" + path_separator + "TMP" + tail;
}

QString kk_z_l::get_tmp_path_s(QString tail) {
    return get_tmp_path_s(tail, program_name);
}

QString kk_z_l::server_file_path_s() {
    return home_root + path_separator + "K" + path_separator + "K." + system_code;
}

// True for a name that says where it lies: a drive such as C:, a leading separator, ./ or ../. A
// plain data/x does not count, so get_tmp_file_s puts it in the temporary folder.
bool kk_z_l::check_path_b(QString name) {
    if (name.size() >= 2 && name.at(1) == QChar(':'))
        return true;
    return name.startsWith(path_separator) || name.startsWith("." + path_separator) ||
           name.startsWith(".." + path_separator);
}

QString kk_z_l::get_tmp_file_s(QString name) {
    return check_path_b(name) ? name : get_tmp_path_s(path_separator) + name;
}

// The temporary folders are shared by every user of the machine.
bool kk_z_l::in_tmp_folder_b(QString path) {
    const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    // MENU yields the common folder and TIME the per-system one, so both are tested whatever
    // program runs.
    for (const QString& name : {QString("MENU"), QString("TIME")}) {
        const QString tmp = QDir::cleanPath(QFileInfo(get_tmp_path_s(QString(), name)).absoluteFilePath());
        // The added slash keeps a neighbour such as TMPX from passing as TMP.
        if (folder == tmp || folder.startsWith(tmp + "/"))
            return true;
    }
    return false;
}

QString kk_z_l::get_current_directory_s() {
    return QDir::currentPath();
}

// Moves the whole process, so relative paths used elsewhere follow. 0 is success, 5 failure.
int kk_z_l::change_dir(QString path) {
    return QDir::setCurrent(path) ? 0 : 5;
}

// An unset variable gives a null text, a set but empty one an empty text.
QString kk_z_l::environment_s(QString name) {
    const QByteArray key = name.toUtf8();
    if (!qEnvironmentVariableIsSet(key.constData()))
        return QString();
    QByteArray value = qgetenv(key.constData());
    const int nul = value.indexOf('\0');
    if (nul >= 0)
        value.truncate(nul);
    if (value.isEmpty())
        return QString(QLatin1String(""));
    return QString::fromUtf8(value);
}

QString kk_z_l::user_name_s() {
    return environment_s(platform_letter == QChar('W') ? "USERNAME" : "USER");
}

// The result stays empty outside Windows, where drives have no letters.
QString kk_z_l::drives_s() {
    QString letters;
#ifdef Q_OS_WIN
    for (const QFileInfo& drive : QDir::drives()) {
        const QString path = drive.absolutePath();
        if (!path.isEmpty())
            letters += path.at(0);
    }
#endif
    return letters;
}

QString kk_z_l::new_line_s() {
#ifdef Q_OS_WIN
    return "\r\n";
#else
    return "\n";
#endif
}
