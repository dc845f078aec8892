#ifndef KK_WINDOW_L_H
#define KK_WINDOW_L_H

#include <QPoint>
#include <QString>

class QKeyEvent;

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
    // Repaints the window at once.
    virtual void repaint_v() {}
    // Paints what changed since the last paint, once, when the events at hand are done;
    // a window that cannot wait repaints at once.
    virtual void update_changed_v() { repaint_v(); }
    // Scrolls the form so that the caret stays visible.
    virtual void keyboard_scroll_v() {}
    // The two scroll bars: maximum, page step and value. Without a window they are
    // plain values, so that the form's scrolling arithmetic runs the same.
    virtual int x_scroll_max_i() { return x_scroll_max; }
    virtual int x_scroll_large_i() { return x_scroll_large; }
    virtual int x_scroll_value_i() { return x_scroll_value; }
    virtual void x_scroll_set_max_large_v(int max, int page) {
        x_scroll_max = max;
        x_scroll_large = page;
    }
    virtual void x_scroll_set_value_v(int value) { x_scroll_value = value; }
    virtual int y_scroll_max_i() { return y_scroll_max; }
    virtual int y_scroll_large_i() { return y_scroll_large; }
    virtual int y_scroll_value_i() { return y_scroll_value; }
    virtual void y_scroll_set_max_large_v(int max, int page) {
        y_scroll_max = max;
        y_scroll_large = page;
    }
    virtual void y_scroll_set_value_v(int value) { y_scroll_value = value; }
    // Starts the window's 100 ms datagram timer, which hands a received UDP message to
    // the form as an Enter key once the form waits for input.
    virtual void timer_udp_v() {}
    // The window's run loop with one key (start 1: a key from the selection list).
    virtual void main_v(int key, bool shift, int start) {
        (void)key;
        (void)shift;
        (void)start;
    }
    // Gives the keyboard focus back to the form.
    virtual void set_focus_v() {}
    // Switches the window's input method on (true) or off.
    virtual void input_method_v(bool on) { (void)on; }
    // A key pressed in another window of the form (the selection list), handled as if
    // pressed in the form.
    virtual void key_event_v(QKeyEvent* event) { (void)event; }
    // (Re)starts the input timer with the interval in milliseconds, or stops it with
    // 0. The statements keep the context's interval and beep flag themselves.
    virtual void timer_v(int milliseconds) { (void)milliseconds; }

protected:
    int x_scroll_max = 0;
    int x_scroll_large = 1;
    int x_scroll_value = 0;
    int y_scroll_max = 0;
    int y_scroll_large = 1;
    int y_scroll_value = 0;
};

#endif
