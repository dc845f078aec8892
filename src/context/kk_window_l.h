#ifndef KK_WINDOW_L_H
#define KK_WINDOW_L_H

#include <QPoint>
#include <QString>

// What the window context and the language layers ask of the form window. The
// window (kxmenu_l) derives from it and answers for real; the layers hold only this
// interface, so that they run with no window at all (a null pointer), and every
// operation does nothing until a window overrides it. Callers test for null first.
class kk_window_l {
public:
    virtual ~kk_window_l() = default;

    // The text of the window's title bar.
    virtual void set_title_v(QString title) { (void)title; }
    // The window's position on the screen.
    virtual QPoint position_n() { return QPoint(0, 0); }
    // The window's outer size in pixels.
    virtual void resize_v(int width, int height) {
        (void)width;
        (void)height;
    }
    // Fits the window to the current program's form; 1 forces it.
    virtual void resize_v(int force) { (void)force; }
    // Starts the window's 100 ms datagram timer, which hands a received UDP message to
    // the form as an Enter key once the form waits for input.
    virtual void timer_udp_v() {}
};

#endif
