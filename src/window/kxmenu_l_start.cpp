// The window's start-up: its parts, the command line, the language file, the font and
// size, and the first program with its first run.

#include "kxmenu_l.h"

#include <QDate>
#include <QListWidget>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include "kk_data_l.h"
#include "kk_listbox_l.h"
#include "kk_menu_path_l.h"
#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_read_l.h"
#include "kk_run_loop_l.h"
#include "kk_scroll_l.h"
#include "kk_settings_file_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// A part of the option set as a number: empty gives 0, anything but a whole number
// the fallback.
int option_number_i(QString text, int fallback) {
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

// The language code and trace switch that a program file's name carries.
void file_name_v(kk_z_l* z, QString name) {
    int p = name.lastIndexOf(QChar('.'));
    if (p < 0)
        p = name.size();
    if (p > 2 && name.at(p - 3) == QChar('_'))
        z->language = name.mid(p - 2, 2).toUpper();
    if (name.toUpper().startsWith("TRACE_"))
        z->trace_switch = "1";
}

}  // namespace

kxmenu_l::kxmenu_l(kk_z_l* z) : QWidget(nullptr), z_n(z) {
    input_timer = new QTimer(this);
    udp_timer = new QTimer(this);
    menu_parent = new QListWidget(nullptr);
    for (int i = 0; i < z_n->count_s_i(z_n->arguments); ++i)
        if (z_n->at_s(z_n->arguments, i).toUpper() == "ZZZZZZ_ABORT=NO")
            sw_abort = false;

    setFocusPolicy(Qt::StrongFocus);
    const int g = z_n->background_grey;
    QPalette colours = palette();
    colours.setColor(QPalette::All, QPalette::Window, QColor(g, g, g));
    setPalette(colours);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Each field switches the input method on or off; its text arrives through
    // inputMethodEvent.
    connect(this, &kxmenu_l::imCommitChanged, this, [](QString) {});

    z_mt_n = new kk_z_mt_l(this, this, z_n);
    sw_ready = true;
    program_list_owner.reset(new kk_program_list_l(z_n, z_mt_n));
    z_mt_n->program_list_n = program_list_owner.get();
    new_loop_v();

    connect(input_timer, &QTimer::timeout, this, &kxmenu_l::on_timer_v);
    connect(udp_timer, &QTimer::timeout, this, &kxmenu_l::on_timer_udp_v);

    scroll_x_n = new kk_scroll_l(QChar('X'), z_mt_n, z_n);
    scroll_y_n = new kk_scroll_l(QChar('Y'), z_mt_n, z_n);
    reader_n = new kk_read_l(z_n);
    listbox_owner.reset(new kk_listbox_l(z_n, z_mt_n));
    z_mt_n->listbox_n = listbox_owner.get();

    start_v();
}

kxmenu_l::~kxmenu_l() {
    // The levels go before the window context they point into.
    run_loop_n.reset();
    if (z_mt_n)
        z_mt_n->program_list_n = nullptr;
    program_list_owner.reset();
    if (z_mt_n)
        z_mt_n->listbox_n = nullptr;
    listbox_owner.reset();
    delete reader_n;
    delete menu_parent;
    delete z_mt_n;
}

void kxmenu_l::start_v() {
    const int count = z_n->count_s_i(z_n->arguments);
    const QString first = count > 0 ? z_n->at_s(z_n->arguments, 0) : QString();
    const bool menu_mode = count >= 2 && first.size() == 2;
    QString program_file = "K.TXT";
    if (menu_mode) {
        z_n->language = first.toUpper();
    } else {
        z_mt_n->run_mode = QChar('F');
        z_n->server_name = z_n->machine_name_s().toUpper();
        if (count > 0)
            program_file = first;
        file_name_v(z_n, program_file);
    }

    if (!z_mt_n->lang_b())
        z_mt_n->status_code = z_n->result_codes[4];
    geometry_v();
    if (z_mt_n->status_code != z_n->result_codes[1]) {
        abort_v();
        return;
    }
    z_mt_n->common_counter_v();
    z_mt_n->common_set_data_n("!", "");

    if (!menu_mode && !program_b(program_file)) {
        abort_v();
        return;
    }
    if (!arguments_b()) {
        abort_v();
        return;
    }
    hand_off_v();

    context_menu_v();
    // Whether the window closes when its job ends is this window's start path alone: the
    // context outlives a window, and a menu window that took an earlier window's mark
    // would close at the switch to its chosen job, before that job was even loaded.
    z_n->job_mode = 0;
    if (!kk_menu_path_l::menu_b(z_n->job_code)) {
        z_mt_n->run_mode = QChar('J');
        z_n->job_mode = 9;
        if (!read_etc_b()) {
            abort_v();
            return;
        }
    }
    if (z_mt_n->run_mode == QChar('F')) {
        main_v(0, false, -1);
        if (!sw_closed)
            show();
        return;
    }
    if (!z_mt_n->window_begin_b()) {
        caret_set_v();
        abort_v();
        return;
    }
    if (z_mt_n->run_mode != QChar('J') && !z_mt_n->init_fix_b()) {
        abort_v();
        return;
    }
    z_mt_n->trace_v(0, "E/KXMENU");
    if (!z_mt_n->read_program_b()) {
        abort_v();
        return;
    }
    z_mt_n->trace_v(0, "F/KXMENU");
    main_v(0, false, -1);
    if (!sw_closed)
        show();
}

void kxmenu_l::geometry_v() {
    z_n->main_font = z_n->font_n(z_n->font_family, z_n->font_size);
    kk_program_l* program = program_n();
    if (program && program->message_item) {
        program->message_item->font = z_n->main_font;
        program->message_item->font_family_s = z_n->font_family;
    }
    const int cell_width = z_n->cell_size[0];
    const int cell_height = z_n->cell_size[1] > 0 ? z_n->cell_size[1] : 1;
    if (cell_width == z_mt_n->font_width("W") && cell_width == z_mt_n->font_width("i"))
        z_mt_n->sw_fixed_pitch = true;
    z_n->char_pixel_width = z_n->x_font_size("X");
    const int columns = z_mt_n->x_desktop_size() / (cell_width > 0 ? cell_width : 1) - 10;
    const int rows = z_mt_n->y_desktop_size() / cell_height - 5;
    z_mt_n->screen_columns = columns > z_n->min_columns ? columns : z_n->min_columns;
    z_mt_n->screen_rows = rows > z_n->min_rows ? rows : z_n->min_rows;
    z_mt_n->window_size_v((z_n->min_columns + 2) * cell_width, z_n->min_rows * cell_height);
    resize(z_mt_n->window_size);
}

// The zoom comes from the command line and may be any integer: each value is scaled in
// 64 bits and held to the largest size a widget can have, so that neither the scaling
// nor the window and form sizes built from these values overflow.
static int zoomed_i(int value, int percent) {
    const qint64 scaled = static_cast<qint64>(value) * percent / 100;
    return static_cast<int>(qBound<qint64>(-QWIDGETSIZE_MAX, scaled, QWIDGETSIZE_MAX));
}

void kxmenu_l::zoom_v(int percent) {
    z_n->font_size = zoomed_i(z_n->font_size, percent);
    z_n->cell_size[0] = zoomed_i(z_n->cell_size[0], percent);
    z_n->cell_size[1] = zoomed_i(z_n->cell_size[1], percent);
    for (int i = 1; i < 8; ++i)
        z_n->form_offsets[i] = zoomed_i(z_n->form_offsets[i], percent);
    geometry_v();
}

bool kxmenu_l::arguments_b() {
    const int count = z_n->count_s_i(z_n->arguments);
    bool file_mode = z_mt_n->run_mode == QChar('F');
    for (int i = 1; i < count; ++i) {
        const QString argument = z_n->at_s(z_n->arguments, i);
        if (file_mode) {
            if (argument.contains(QChar('='))) {
                pair_v(argument);
            } else if (!program_b(argument)) {
                return false;
            }
            continue;
        }
        switch (i) {
        case 1:
            option_set_v(argument);
            break;
        case 2:
            if (argument.size() < 3 || kk_settings_file_l::k_name_b(argument)) {
                if (!z_mt_n->option_b(argument))
                    return false;
            } else {
                z_mt_n->run_mode = QChar('F');
                z_n->server_name = z_n->machine_name_s().toUpper();
                file_mode = true;
                if (!program_b(argument))
                    return false;
            }
            break;
        case 3:
            if (!menu_path_b(argument))
                return false;
            break;
        case 4:
            environment_word_v(argument);
            break;
        default:
            pair_v(argument);
            break;
        }
    }
    return true;
}

void kxmenu_l::option_set_v(QString options) {
    z_n->exe_param = options.toUpper();
    z_n->exe_param_parts.clear();
    for (const QString& part : z_n->exe_param.split(QChar('/')))
        z_n->exe_param_parts.append(part);
    const QVector<QString>& parts = z_n->exe_param_parts;
    z_n->timeout_connect = option_number_i(parts.value(0), 30);
    z_n->timeout_sql = option_number_i(parts.value(1), 600);
    for (int i = 2; i < 4 && i < parts.size(); ++i) {
        if (parts.at(i) == "TRACE")
            z_n->trace_switch = "1";
        else
            z_n->zoom_percent = option_number_i(parts.at(i), 0);
    }
    if (z_n->zoom_percent != 0 && z_n->zoom_percent != 100)
        zoom_v(z_n->zoom_percent);
    z_n->main_font = z_n->font_n(z_n->font_family, z_n->font_size);
    z_n->current_font_family = z_n->font_family;
}

// A shorter path is filled in: its code from the left with Z (no code at all keeps the
// window's), a level that it cuts short or leaves out with 00.
bool kxmenu_l::menu_path_b(QString path) {
    const QStringList given = kk_menu_path_l::parts_sx(path.toUpper());
    const QString code =
        given.at(0).isEmpty() ? z_mt_n->menu0_s : given.at(0).rightJustified(kk_menu_path_l::code_length, QChar('Z'));
    for (const QChar c : code) {
        if (c < QChar('A') || c > QChar('Z')) {
            z_n->error_text = "MENU0(" + code + ")";
            return false;
        }
    }
    // The error text that names each level.
    const char* const words[kk_menu_path_l::levels] = {"MENU1(", "menu2(", "menu3("};
    QString parts[kk_menu_path_l::levels];
    for (int n = 0; n < kk_menu_path_l::levels; ++n) {
        const QString& level = given.at(n + 1);
        parts[n] = level.size() == kk_menu_path_l::level_length ? level : QString(kk_menu_path_l::no_level);
        if (!kk_menu_path_l::level_b(parts[n])) {
            z_n->error_text = QString(words[n]) + parts[n] + ")";
            return false;
        }
    }
    z_mt_n->menu0_s = code;
    z_mt_n->menu1_s = parts[0];
    z_mt_n->menu2_s = parts[1];
    z_mt_n->menu3_s = parts[2];
    z_n->job_code = code + parts[0] + parts[1] + parts[2];
    return true;
}

void kxmenu_l::environment_word_v(QString word) {
    word = word.toUpper();
    if (word.startsWith("TEST")) {
        z_n->environment = "TEST";
        z_n->system_environment = "TEST";
    }
    if (word.endsWith("TRACE"))
        z_n->trace_switch = "1";
}

void kxmenu_l::pair_v(QString text) {
    kk_zz_l name;
    kk_zz_l value;
    z_mt_n->name_value_b(&name, &value, text);
    const QString key = name.word_s;
    const QString decoded = z_n->arg_get_s(value.word_s);
    // Identity pairs wait for the token check; only accepted ones become common items.
    const struct {
        const char* name;
        QString* held;
    } identity[] = {
        {"#ZZZZZZ_ARG_PERSON", &held_person},         {"#ZZZZZZ_ARG_PERSON_NAME", &held_person_name},
        {"#ZZZZZZ_ARG_PERMISSION", &held_permission}, {"#ZZZZZZ_ARG_SECURITY", &held_security},
        {"#ZZZZZZ_ARG_PASS", &held_pass},
    };
    for (const auto& row : identity) {
        if (key == row.name) {
            *row.held = decoded;
            held_any = true;
            return;
        }
    }
    if (key == "#ZZZZZZ_ARG_RETRY")
        retry_s = decoded == "0" ? QString() : decoded;
    else if (key == "#ZZZZZZ_ARG_SLEEP")
        sleep_s = decoded == "0" ? QString() : decoded;
    z_mt_n->common_set_data_n(key, decoded);
}

void kxmenu_l::hand_off_v() {
    if (!held_any)
        return;
    const QString path = z_n->count_s_i(z_n->arguments) > 3 ? z_n->at_s(z_n->arguments, 3) : QString();
    if (!z_mt_n->hand_off_b(held_person, held_permission, held_person_name, held_security, held_pass, path))
        return;
    if (kk_program_l* program = program_n())
        program->display_v(z_n->person_name, 1, 1, 16, QChar('N'));
}

bool kxmenu_l::program_b(QString file_name) { return z_mt_n->program_file_b(file_name, reader_n); }

bool kxmenu_l::read_etc_b() { return z_mt_n->read_etc_b(); }
