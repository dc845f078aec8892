#ifndef KXMENU_L_H
#define KXMENU_L_H

// The form window of kxmenu: one per process. Its constructor does the whole
// start-up (command line, language file, first program, first run); its run loop
// hands keys to the program levels of the window context and ends a failed run with
// the error report. The window's operations are split by topic into
// kxmenu_l_<topic>.cpp files.

#include <QBrush>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>
#include <memory>

#include "kk_window_l.h"

class QAction;
class QCloseEvent;
class QInputMethodEvent;
class QListWidget;
class QMenu;
class QMouseEvent;
class QTimer;
class QWheelEvent;
struct da_l;
class kk_data_l;
class kk_listbox_l;
class kk_paint_l;
class kk_program_l;
class kk_program_list_l;
class kk_read_l;
class kk_run_loop_l;
class kk_scroll_l;
class kk_z_l;
class kk_z_mt_l;

class kxmenu_l : public QWidget, public kk_window_l {
    Q_OBJECT

public:
    explicit kxmenu_l(kk_z_l* z);
    ~kxmenu_l() override;
    kxmenu_l(const kxmenu_l&) = delete;
    kxmenu_l& operator=(const kxmenu_l&) = delete;

    // ---- start-up ----
    // True once the window has closed (during the start-up or later): main then ends
    // without the event loop.
    bool closed_b() const { return sw_closed; }
    // Reads a program file into the source list with the window's own reader.
    bool program_b(QString file_name);
    // The settings rows and the schema check before a job runs.
    bool read_etc_b();
    // The start menu path: its four parts into the window context and the job code.
    // False with the error text naming the bad part.
    bool menu_path_b(QString path);
    // The option set: time-outs, trace switch and zoom.
    void option_set_v(QString options);
    // The environment and trace word.
    void environment_word_v(QString word);
    // One NAME=VALUE argument; identity pairs are held for the token check.
    void pair_v(QString text);
    // The held identity pairs take effect only with a valid hand-off token.
    void hand_off_v();
    // ---- end of start-up ----

    // ---- run loop and error ending ----
    void main_v(int key, bool shift, int mode) override;
    void fin_v();
    void abort_v();
    void mouse_fin_v();
    void close_v();
    void err_v();
    // The run loop or a section at work (nested waits included): a key from the
    // keyboard is dropped, a close waits for the outermost run.
    bool busy_b() const;
    // ---- end of run loop and error ending ----

    // ---- window services ----
    void set_title_v(QString title) override;
    QPoint position_n() override;
    void resize_v(int width, int height) override;
    void resize_v(int force) override;
    void repaint_v() override;
    void update_changed_v() override;
    void timer_udp_v() override;
    // Starts the input timer with the interval in milliseconds; 0 stops it.
    void timer_v(int milliseconds) override;
    void set_focus_v() override;
    void input_method_v(bool on) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void key_event_v(QKeyEvent* event) override;
    // Input leaves or edits the field: the composition still pending is typed into the
    // field it was composed in, and the input method's own commit of it that its reset
    // may deliver later is dropped. Nothing while input is closed: the composition then
    // stays pending.
    void commit_composition_v();
    void context_menu_v();
    // The window moves by ten cells, by one when fine.
    void form_move_v(int dx, int dy, bool fine);
    // The whole screen text, line by line.
    QString screen_text_s();
    // The lines a print puts on its page and the size of a printed cell on a page of
    // that viewport.
    static int print_rows_i(kk_program_l* program);
    static double print_cell_o(kk_program_l* program, QRect view);
    int x_scroll_max_i() override;
    int x_scroll_large_i() override;
    int x_scroll_value_i() override;
    void x_scroll_set_max_large_v(int max, int page) override;
    void x_scroll_set_value_v(int value) override;
    int y_scroll_max_i() override;
    int y_scroll_large_i() override;
    int y_scroll_value_i() override;
    void y_scroll_set_max_large_v(int max, int page) override;
    void y_scroll_set_value_v(int value) override;
    // ---- end of window services ----

    // ---- key routing ----
    void key_down_v(int key, bool shift, bool ctrl, bool alt);
    void key_down_single_v(int key, bool shift, bool ctrl, bool alt);
    void key_press_v(QChar c);
    void key_press_v();
    void caret_set_v();
    void keyboard_scroll_v() override;
    // ---- end of key routing ----

    // ---- mouse routing ----
    void mouse_point_v(QMouseEvent* event);
    // A pixel to the 1-based form column (the nearest cell boundary) and form line.
    int x_mouse(int x);
    int y_mouse(int y);
    void mouse_copy_v(int column);
    void mouse_ng_v(QMouseEvent* event);
    void mouse_move_v(da_l* list, int x, int dx, int dy);
    bool mouse_move2_b(int index, int step, kk_data_l* item, int x, int dx, int dy);
    bool mouse_point_b(int x, kk_data_l* item, int dx, int dy);
    int press_column = 0;
    int press_row = 0;
    int press_x_offset = 0;
    int press_y_offset = 0;
    int copy_start_index = 0;
    int copy_end_column = 0;
    int click_record_row = 0;
    int click_record_column = 0;
    int click_record_number = 0;
    // ---- end of mouse routing ----

    // ---- a key's repaint (kxmenu_l_update.cpp) ----
    // What the window last painted of the form: the items, the caret's field, the
    // scroll offsets and form size. A paint of the whole window takes it anew.
    struct painted_item_l {
        int row;
        int column;
        int width;
        QString text;
        QBrush brush;
    };
    void update_flush_v();
    void painted_v();
    QRect caret_rect_n(kk_program_l* program);
    QVector<painted_item_l> painted_items;
    kk_program_l* painted_program = nullptr;
    int painted_view[4] = {};
    QRect painted_caret;
    bool sw_painted = false;
    bool sw_update_pending = false;
    // ---- end of a key's repaint ----

    kk_z_l* z_n = nullptr;
    kk_z_mt_l* z_mt_n = nullptr;
    kk_scroll_l* scroll_x_n = nullptr;
    kk_scroll_l* scroll_y_n = nullptr;
    kk_read_l* reader_n = nullptr;
    QTimer* input_timer = nullptr;
    QTimer* udp_timer = nullptr;
    QListWidget* menu_parent = nullptr;
    QMenu* context_menu_n = nullptr;
    QAction* menu_actions[17] = {};
    int action_index = 0;

    bool sw_ready = false;
    bool sw_error_shown = false;
    bool sw_key_busy = false;
    bool sw_abort = true;
    QString retry_s;
    QString sleep_s;
    bool sw_shift = false;
    bool sw_ctrl = false;
    bool sw_alt = false;
    int mouse_x = 0;
    int mouse_y = 0;
    int mouse_button = 0;
    // The composition last typed by commit_composition_v, until the first input method
    // event after the reset that ended it: a commit of it there is dropped.
    QString committed_composition_s;

signals:
    void imCommitChanged(QString text);

private slots:
    void menu_v();
    void prog_v();
    void job_v();
    void help_v();
    void copy_v();
    void paste_v();
    void print_v();
    void scroll_y_page_up_v();
    void scroll_y_page_down_v();
    void scroll_y_line_up_v();
    void scroll_y_line_down_v();
    void scroll_x_page_up_v();
    void scroll_x_page_down_v();
    void scroll_x_line_up_v();
    void scroll_x_line_down_v();
    void ime_on_v();
    void ime_off_v();
    void on_timer_v();
    void on_timer_udp_v();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // ---- start-up ----
    void start_v();
    // Font, message item, fixed-pitch flag, character width, screen and window size.
    void geometry_v();
    void zoom_v(int percent);
    // Arguments 1 to the last; false when the start-up must abort.
    bool arguments_b();
    // ---- end of start-up ----

    // ---- run loop ----
    // A run loop over the window context's stack; a new one for each job or menu.
    void new_loop_v();
    // The stack has no level left: close, or switch between menu and job. True when
    // a new level was loaded and compiled and the loop goes on.
    bool no_level_left_b();
    // Ends the run at once, as the run loop's check does, when a statement of the field's
    // INPUT text failed while the field editor took a key or a text: the window's status
    // is abort now and was not (status_before) before. True when it did.
    bool input_failed_b(int status_before);
    // ---- end of run loop ----

    kk_program_l* program_n() const;
    int levels_i() const;
    bool status_ok_b() const;
    // ---- mouse routing ----
    void press_offsets_v();
    void record_click_v(QMouseEvent* event);
    void copy_search_v();
    kk_paint_l* mouse_paint_item_n();
    // ---- end of mouse routing ----

    // Committed input method text, typed into the field one character at a time when it
    // fits there, up to a character whose run ends in the error ending, else refused
    // whole: false then.
    bool type_text_v(QString text);
    // The refusal of refused_composition_s on the message line once more, after the step
    // that moved the input on.
    void refused_composition_again_v();
    // The composition that commit_composition_v refused because it did not fit, from the
    // key or click that ends it until the step that key or click makes has cleared the
    // message line: its refusal is shown there again then.
    QString refused_composition_s;
    // The error endings of this window so far: a text typed one character at a time
    // stops at the character whose run ended in one.
    int error_endings_i = 0;

    std::unique_ptr<kk_program_list_l> program_list_owner;
    std::unique_ptr<kk_run_loop_l> run_loop_n;
    std::unique_ptr<kk_listbox_l> listbox_owner;
    // Identity pairs of the command line, held until every argument has been read.
    QString held_person;
    QString held_person_name;
    QString held_permission;
    QString held_security;
    QString held_pass;
    bool held_any = false;
    // The character of the key press being routed, when it brought one of its own.
    QChar key_text;
    bool sw_closed = false;
    bool sw_close_pending = false;
    int loop_depth = 0;
};

#endif
