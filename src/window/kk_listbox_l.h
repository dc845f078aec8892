#ifndef KK_LISTBOX_L_H
#define KK_LISTBOX_L_H

#include <QString>

// The selection list of a window. The window makes it and hands it to the window
// context; below the window only the comment of the chosen entry is read yet.
class kk_listbox_l {
public:
    // The comment (second column) of the entry last chosen or matched; "" after a
    // choice in a one-column list.
    QString comment_s;
};

#endif
