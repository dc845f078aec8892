#ifndef KK_LISTBOX2_L_H
#define KK_LISTBOX2_L_H

#include <QListWidget>

class QEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class kk_z_l;
class kk_z_mt_l;

// The list window: a top-level list with a title bar and no buttons, kept above the
// form, that never takes the keys from the form. Keys pressed in it go to the form; the
// first focus it gains goes back to the form, so that typing goes on in the field.
class kk_listbox2_l : public QListWidget {
public:
    kk_listbox2_l(kk_z_l* z, kk_z_mt_l* z_mt);

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    int focus_count_i = 0;
    int focus_max_i = 1;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
};

#endif
