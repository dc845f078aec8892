#ifndef KK_PROGRAM_LIST_L_H
#define KK_PROGRAM_LIST_L_H

#include "pr_l.h"

class kk_z_l;
class kk_z_mt_l;

// The program stack of a window: index 0 the outermost level, the last the top, which
// the window context's kk_program_n points at. The list owns its levels. The window
// makes it once, and it starts with one level.
class kk_program_list_l {
public:
    kk_program_list_l(kk_z_l* z, kk_z_mt_l* z_mt);
    ~kk_program_list_l();
    kk_program_list_l(const kk_program_list_l&) = delete;
    kk_program_list_l& operator=(const kk_program_list_l&) = delete;

    // Pushes a level over the current top and makes it current.
    void add_last_v();
    // Closes the top level's two readers and two writers, frees it and makes the level
    // below current (none when it was the last). While a section runs, the removal is
    // carried out when the outermost section returns.
    void del_last_v();

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;
    pr_l* pr_list_n = nullptr;
};

#endif
