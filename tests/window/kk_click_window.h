#ifndef KK_CLICK_WINDOW_H
#define KK_CLICK_WINDOW_H

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QWheelEvent>

#include "kk_data_l.h"
#include "kk_form_window.h"
#include "kk_keyboard_l.h"

// The real form window on a program file, in IPAGothic on 9 x 18 cells, with the focus
// given as the platform gives it: input is open at the first field. Mouse, wheel and
// key events go to it as Qt delivers them; cells are 1-based form columns and lines.
struct kk_click_window : kk_form_home {
    explicit kk_click_window(QString program) {
        // The language file names the form font and the cell size.
        QFile source(QString(KK_FIXTURES_DIR) + "/K32LANGENU.TXT");
        source.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(source.readAll());
        text.replace(QRegularExpression("\nCP=[^\n]*"), "\nCP=IPAGothic,12,9,18,0,0,0,0,0,0,0,0,0");
        for (const char* language : {"JA", "EN"}) {
            QFile file(home.path("K/BIN") + z->version_name + "/" + z->version_name + "LANG" + language + "U.TXT");
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(text.toUtf8());
        }
        w = open({program});
        if (w->closed_b())
            return;
        QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(w, &focus);
        // The first paint raises the caret state, as on a shown window.
        grab();
    }
    // A pixel in the right half of the cell, where the nearest cell boundary the routing
    // takes is the cell's own column, on the middle of the line.
    QPoint at(int column, int line) const {
        return QPoint((column - 1) * z->cell_size[0] + z->cell_size[0] * 3 / 4,
                      (line - 1) * z->cell_size[1] + z->cell_size[1] / 2);
    }
    void mouse(QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, point, w->mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    void press(int column, int line, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, at(column, line), button);
    }
    void move(int column, int line) { mouse(QEvent::MouseMove, at(column, line)); }
    void release(int column, int line, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonRelease, at(column, line), button);
    }
    void click(int column, int line, Qt::MouseButton button = Qt::LeftButton) {
        press(column, line, button);
        release(column, line, button);
    }
    // One wheel step, away from the user when up.
    void wheel(bool up) {
        const QPoint point = at(2, 2);
        QWheelEvent event(point, w->mapToGlobal(point), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    }
    void key(int code, QString text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, code, modifiers, text);
        QApplication::sendEvent(w, &event);
    }
    void focus_out() {
        QFocusEvent focus(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(w, &focus);
    }
    QImage grab() { return w->grab().toImage(); }
    // The colour at the middle of a cell's top pixel row: the cell's box, above any glyph.
    QColor cell_colour(const QImage& image, int column, int line) const {
        return image.pixelColor((column - 1) * z->cell_size[0] + z->cell_size[0] / 2, (line - 1) * z->cell_size[1]);
    }
    kk_data_l* field(QString name) {
        for (int i = 0; i < z->count_da_i(top()->da_data_n); ++i)
            if (z->at_da(top()->da_data_n, i)->name_s == name)
                return z->at_da(top()->da_data_n, i);
        return nullptr;
    }
    // The name of the field being edited.
    QString current() {
        kk_program_l* p = top();
        return p && p->current_item_n ? p->current_item_n->name_s : QString();
    }
    kk_keyboard_l* editor() { return top()->keyboard_n; }

    kxmenu_l* w = nullptr;
};

#endif
