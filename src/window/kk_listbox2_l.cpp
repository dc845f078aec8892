#include "kk_listbox2_l.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "kk_listbox_l.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

kk_listbox2_l::kk_listbox2_l(kk_z_l* z, kk_z_mt_l* z_mt) : QListWidget(nullptr), z_p(z), z_mt_p(z_mt) {
    setFocusPolicy(Qt::StrongFocus);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
}

void kk_listbox2_l::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && z_mt_p && z_mt_p->listbox_n)
        z_mt_p->listbox_n->mouseRelease_v(currentRow());
}

void kk_listbox2_l::keyPressEvent(QKeyEvent* event) {
    if (z_mt_p && z_mt_p->window_n)
        z_mt_p->window_n->key_event_v(event);
}

void kk_listbox2_l::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    if (focus_count_i >= focus_max_i)
        return;
    ++focus_count_i;
    if (z_mt_p) {
        if (z_mt_p->window_n)
            z_mt_p->window_n->set_focus_v();
        z_mt_p->caret_state = 1;
    }
    if (z_p)
        z_p->mouse_mode = 2;
}
