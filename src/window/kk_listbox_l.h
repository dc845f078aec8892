#ifndef KK_LISTBOX_L_H
#define KK_LISTBOX_L_H

// The selection list of a window. The window makes it and hands it to the window
// context; nothing below the window looks inside it yet.
class kk_listbox_l;

#endif
