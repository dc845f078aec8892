// The form window's scroll bars and how a move of one scrolls the form.

#include "kk_scroll_l.h"

#include <QException>
#include <QWidget>

#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kxmenu_l.h"

kk_scroll_l::kk_scroll_l(QChar kind, kk_z_mt_l* z_mt, kk_z_l* z)
    : QScrollBar(nullptr), z_mt_p(z_mt), z_p(z), kind_c(kind) {
    setOrientation(kind == QChar('X') ? Qt::Horizontal : Qt::Vertical);
    if (QWidget* window = dynamic_cast<QWidget*>(z_mt_p->widget_n))
        setParent(window);
}

void kk_scroll_l::show_v() {
    const int width = z_mt_p->window_size.width();
    const int height = z_mt_p->window_size.height();
    const int cell_width = z_p->cell_size[0];
    const int cell_height = z_p->cell_size[1];
    // Right and bottom are inclusive pixels.
    if (kind_c == QChar('X'))
        setGeometry(QRect(QPoint(0, height - cell_height), QPoint(width - 2 * cell_width - 1, height - 1)));
    else
        setGeometry(QRect(QPoint(width - 2 * cell_width, 0), QPoint(width - 1, height - 1)));
    show();
}

namespace {

// Marks the runtime's own changes of a bar for the time of one call.
struct own_change {
    explicit own_change(bool& flag) : flag_p(flag), was(flag) { flag = true; }
    ~own_change() { flag_p = was; }
    bool& flag_p;
    const bool was;
};

}  // namespace

void kk_scroll_l::hide_v() {
    own_change own(sw_own);
    try {
        hide();
        setPageStep(0);
        setMaximum(0);
    } catch (const QException&) {
    }
}

void kk_scroll_l::set_value_v(int value) {
    own_change own(sw_own);
    setValue(value);
    repaint();
}

void kk_scroll_l::set_max_large_v(int maximum, int page) {
    own_change own(sw_own);
    setMaximum(maximum);
    setPageStep(page);
}

void kk_scroll_l::sliderChange(QAbstractSlider::SliderChange) {
    // Only the user's moves scroll. A range the runtime sets while the state machine is
    // at work (DATA takes the range away, its end gives it back) would otherwise scroll
    // and inject keys in the middle of that machine's own turn.
    if (sw_own)
        return;
    // The program clamps to the bar's range.
    if (!z_mt_p->program_list_n || z_p->count_pr_i(z_mt_p->program_list_n->pr_list_n) == 0 ||
        !z_mt_p->kk_program_n)
        return;
    kk_program_l* program = z_mt_p->kk_program_n;
    if (kind_c == QChar('X')) {
        program->scroll_x_v(get_value());
        return;
    }
    program->scroll_y_v(get_value() + 1, 2);
    if (z_mt_p->status_code == z_p->result_codes[4])
        if (kxmenu_l* window = dynamic_cast<kxmenu_l*>(z_mt_p->window_n))
            window->fin_v();
}
