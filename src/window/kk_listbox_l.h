#ifndef KK_LISTBOX_L_H
#define KK_LISTBOX_L_H

#include <QString>
#include <QStringList>

// The selection list of a window. The window makes it and hands it to the window
// context. What the form runtime asks of it does nothing here until the window's list
// answers for real: no list is ever shown.
class kk_listbox_l {
public:
    virtual ~kk_listbox_l() = default;

    // Shows the current item's list at the offsets; 9 reports a problem.
    virtual int listbox(int line, int column, int key) {
        (void)line;
        (void)column;
        (void)key;
        return 0;
    }
    // False when the list refuses the key.
    virtual bool key_down_b(int key) {
        (void)key;
        return true;
    }
    // Selects the entry that matches the field text; false when none matches or the
    // check expression refuses the text.
    virtual bool position_b() { return true; }
    // Hides and empties the list.
    virtual void clear_v() {
        sw = 0;
        values_s.clear();
        column_count_i = 0;
    }

    int sw = 0;  // 0 no list shown
    QStringList values_s;
    int column_count_i = 0;
    // The comment (second column) of the entry last chosen or matched; "" after a
    // choice in a one-column list.
    QString comment_s;
};

#endif
