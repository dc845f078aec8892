/*
 * Builds and tears down the context that other classes reach through their z_p pointer. Both
 * constructors run defaults_v, which allocates the lists and cursors, and then sub_v, which
 * derives names, paths and drawing settings from the program name, the platform and the machine.
 * The destructor frees what those two allocated. Under KK_ROOT_BUILD the password, version and
 * message box pointers stay null, and no font or palette is set.
 */
#include "kk_z_l.h"

#include <QDir>
#include <QMessageBox>

#include "kk_zz_l.h"
#ifndef KK_ROOT_BUILD
#include "kk_password_l.h"
#include "kk_version_l.h"
#endif

namespace {

// Legends of the field type and modifier codes, handed out by data names as they stand.
const char* const type_legend_texts[12] = {
    R"kk(+,{Numeric}.[0-9],-,{Numeric}-.[0-9])kk",
    R"kk(,Normal,C,No Comma,Z,Display 0,E,C+Z)kk",
    R"kk(/,All,*,All+IME,!,Full All,N,Name[0-9A-Z_(Japanese)],:,File Name(Japanese),J,Japanese Only)kk",
    R"kk(/*!N:J)kk",
    R"kk(,Default(ASCII)[^`~{}]],9,[0-9],A,[0-9A-Z],B,BarCode39,C,[0-9A-Z] or -,D,Date(8),H,ASCII ALL,)kk"
    R"kk(I,File Name,M,Name[0-9A-Z_],S,String(ASCII)[^`~{}]],T,DateTime(17),U,Upper(ASCII)[^ `~{}]],)kk"
    R"kk(V,(ASCII)[^ ],Z,[A-Z])kk",
    R"kk(F,Float)kk",
    R"kk(+,{Numeric}[0-9],-,{Numeric}-[0-9])kk",
    R"kk(E,DateTime)kk",
    R"kk(,Normal,I,[^IO],L,[a-z],R,[a-z](Reverse),*,Display *,#,Display *[a-z],X,[^{}],K,Kana)kk",
    R"kk(K)kk",
    R"kk(,Normal,I,[^IO],L,[a-z],R,[a-z](Reverse),*,Display *,#,Display *[a-z],X,[^{}])kk",
    R"kk(NOT)kk",
};

}  // namespace

kk_z_l::kk_z_l(QString name, int argc, char** argv) {
    // Must run first: the argument loop appends to a list that is allocated here.
    defaults_v();
    if (argc > 0 && argv)
        exe_name = QString::fromLocal8Bit(argv[0]);
    // Starts at 1, so "prog VERSION version" leaves exactly the two entries version_b looks for.
    for (int i = 1; i < argc && argv; ++i)
        arguments->v.append(QString::fromLocal8Bit(argv[i]));
    sub_v(name);
}

// Here arguments stays an empty list, not null, and exe_name stays empty.
kk_z_l::kk_z_l(QString name) {
    defaults_v();
    sub_v(name);
}

// A run keeps its context to the end; a test makes many, and each must give back what it
// made. The lists of data items own their items (the launcher's build puts none in).
kk_z_l::~kk_z_l() {
    for (da_l* list : {login_items, common_data, fixed_settings, switches}) {
#ifndef KK_ROOT_BUILD
        // The items go before their list, since deleting the list leaves no way to reach them.
        clear_da_v(list);
#endif
        delete list;
    }
    for (s_l* list : {arguments, lang_values, lang_keys, program_lines, program_files, included_names})
        delete list;
    delete include_starts;
    delete include_ends;
    delete program_cursor;
    delete program_line;
    delete program_delimiter;
    delete message_box;
#ifndef KK_ROOT_BUILD
    delete password;
    delete version;
#endif
}

// Runs once per object; a second run would overwrite the pointers and leak the first set.
void kk_z_l::defaults_v() {
    for (int i = 0; i < 12; ++i)
        type_legends[i] = QString::fromUtf8(type_legend_texts[i]);
    arguments = new s_l;
    login_items = new da_l;
    common_data = new da_l;
    fixed_settings = new da_l;
    switches = new da_l;
    lang_values = new s_l;
    lang_keys = new s_l;
    program_lines = new s_l;
    program_files = new s_l;
    included_names = new s_l;
    include_starts = new i_l;
    include_ends = new i_l;
    program_cursor = new kk_zz_l;
    program_line = new kk_zz_l;
    program_delimiter = new kk_zz_l;
#ifndef KK_ROOT_BUILD
    // Qt allows a widget only after the QApplication exists, so the full build must create that
    // before any context.
    message_box = new QMessageBox;
#endif
}

void kk_z_l::sub_v(QString name) {
#ifndef KK_ROOT_BUILD
    delete password;        // a second call makes them anew
    delete version;
    password = new kk_password_l(this);
    version = new kk_version_l(this);
#endif
    program_name = name;
#ifdef Q_OS_WIN
    platform_letter = QChar('W');
#else
    platform_letter = QChar('U');
#endif
#ifndef KK_ROOT_BUILD
    main_font = font_n(font_family, font_size);
    current_font_family = font_family;
    // The brushes copy background_grey as it is now; changing it later does not alter the palette.
    const QColor colours[11] = {
        {255, 255, 255}, {224, 224, 224}, {background_grey, background_grey, background_grey},
        {128, 128, 128}, {0, 0, 0}, {255, 255, 128}, {255, 128, 192}, {128, 255, 128},
        {128, 192, 255}, {255, 191, 127}, {192, 128, 255}};
    for (const QColor& colour : colours)
        palette.append(QBrush(colour, Qt::SolidPattern));
    // Needs the version object made above: major 32 and revision 1 give "32.1" and "K32".
    version_text = QString::number(version->major) + "." + QString::number(version->revision);
    version_name = "K" + QString::number(version->major);
#endif
    // Follows version_name: "K32SRVCWC" in the full build.
    server_program_name = version_name + "SRVCW" + "C";
    machine_name = machine_name_s();
    server_name = machine_name.toUpper();
    // A host "web-01" gives server_name "WEB-01" and machine_code "WEB_01".
    machine_code = server_name;
    machine_code.replace('-', '_');
    if (platform_letter == QChar('W')) {
        path_separator = "\\";
        delete_command = "DEL";
        // Carries no trailing separator; version_b adds one before "K".
        home_root = qEnvironmentVariable("SystemDrive");
    } else {
        path_separator = "/";
        delete_command = "RM";
        home_root = "/home";
    }
    // The working folder at this moment, not the folder of the executable.
    exe_path = QDir::currentPath();
}

// The text is ignored; the caller just gets the switch, 0 by default.
int kk_z_l::error_log(QString) {
    return error_log_switch;
}
