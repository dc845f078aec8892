#include "kk_listbox2_l.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "kk_listbox_l.h"
#include "kk_window_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kxmenu_l.h"

namespace {

// A row is one cell high and its text keeps to the form's grid: each glyph starts at its
// own cell, whatever the font's advance widths, so that the window sized in cells holds
// every line it was sized for.
class cell_row_delegate : public QStyledItemDelegate {
public:
    cell_row_delegate(kk_z_l* z, QObject* parent) : QStyledItemDelegate(parent), z_p(z) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(z_p->cell_size[0], z_p->cell_size[1]);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const QString text = row.text;
        row.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);

        const int cell_w = z_p->cell_size[0];
        const QFontMetrics metrics(row.font);
        const int baseline = row.rect.top() + (row.rect.height() - metrics.height()) / 2 + metrics.ascent();
        painter->save();
        painter->setClipRect(row.rect);
        painter->setFont(row.font);
        const bool selected = row.state & QStyle::State_Selected;
        painter->setPen(row.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
        // Half a cell of margin on the left: the window is one cell wider than its lines.
        int x = row.rect.left() + cell_w / 2;
        for (int i = 0; i < text.length();) {
            const int units = z_p->draw_string_len(text, i);
            const QString glyph = text.mid(i, units);
            const int cells = z_p->form_length(glyph);
            const int shift = std::max(0, (cells * cell_w - metrics.horizontalAdvance(glyph)) / 2);
            if (glyph != " ")
                painter->drawText(QPoint(x + shift, baseline), glyph);
            x += cells * cell_w;
            i += units;
        }
        painter->restore();
    }

private:
    kk_z_l* z_p;
};

}  // namespace

kk_listbox2_l::kk_listbox2_l(kk_z_l* z, kk_z_mt_l* z_mt) : QListWidget(nullptr), z_p(z), z_mt_p(z_mt) {
    setFocusPolicy(Qt::StrongFocus);
    // The keys stay with the form, so that the input method keeps serving the field: a
    // window manager gives a new window the keys unless it is shown without activation,
    // and a clicked one unless the window takes no focus at all.
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The window is sized in cells, a line a row: no frame, no spacing, rows of one cell
    // height, and a vertical bar only for more rows than the window shows (the window is
    // then two cells wider for it).
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
    setSpacing(0);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new cell_row_delegate(z, this));
}

void kk_listbox2_l::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && z_mt_p && z_mt_p->listbox_n) {
        // The chosen entry replaces the field's text; a composition still pending must
        // not reach the next field. Typed into the field, it moves the current row to
        // the entry it names: the clicked row is the one chosen.
        const int row = currentRow();
        if (kxmenu_l* form = dynamic_cast<kxmenu_l*>(z_mt_p->window_n)) {
            form->commit_composition_v();
            // A composition that filled the field has finished it: the list went with it.
            if (z_mt_p->listbox_n->sw != 2)
                return;
            setCurrentRow(row);
        }
        z_mt_p->listbox_n->mouseRelease_v(row);
    }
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

void kk_listbox2_l::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    // Where the platform activates the list all the same, the form takes the keys back.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !z_mt_p)
        return;
    if (QWidget* form = dynamic_cast<QWidget*>(z_mt_p->window_n))
        if (form->isVisible())
            form->activateWindow();
}
