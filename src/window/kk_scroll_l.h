#ifndef KK_SCROLL_L_H
#define KK_SCROLL_L_H

#include <QChar>
#include <QScrollBar>

class kk_z_l;
class kk_z_mt_l;

// One of the form window's two scroll bars: 'X' across, any other kind down. A change
// of the slider that the user makes (dragging, clicking the bar) scrolls the current
// program; the changes the runtime makes through the calls below do not.
class kk_scroll_l : public QScrollBar {
public:
    kk_scroll_l(QChar kind, kk_z_mt_l* z_mt, kk_z_l* z);
    ~kk_scroll_l() override = default;

    // Places the bar along the window's bottom ('X') or right edge and shows it.
    void show_v();
    // Hides the bar with no range left.
    void hide_v();
    void set_value_v(int value);
    void set_max_large_v(int maximum, int page);
    int get_value() const { return value(); }
    int get_large() const { return pageStep(); }
    int get_max() const { return maximum(); }

    kk_z_mt_l* z_mt_p = nullptr;
    kk_z_l* z_p = nullptr;
    QChar kind_c;

protected:
    // Set while the runtime itself changes the slider.
    bool sw_own = false;
    void sliderChange(QAbstractSlider::SliderChange change) override;
};

#endif
