#ifndef KK_RUN_LOOP_L_H
#define KK_RUN_LOOP_L_H

class kk_program_l;
class kk_z_l;
class kk_z_mt_l;

// The run loop of a form window, apart from any widget: it hands each key to the top
// program level and carries out what the level leaves in the exit level: push a level
// and compile the called program into it, or pop levels (each running its END section)
// and drive the new top. The window owns one and calls it for every key; the program
// stack is the window context's.
class kk_run_loop_l {
public:
    kk_run_loop_l(kk_z_l* z, kk_z_mt_l* z_mt) : z_p(z), z_mt_p(z_mt) {}
    kk_run_loop_l(const kk_run_loop_l&) = delete;
    kk_run_loop_l& operator=(const kk_run_loop_l&) = delete;

    // Mode -1 compiles the context's program into the first level; mode 1 hands a key
    // to the top level. True when the request ended with the window status ok; false
    // after a compile or run error (status, error text and location stay in the
    // context for the window's error report) and once no level is left.
    bool main_v(int key, bool shift, int mode);
    // Every level runs its END section and goes, top first, as when the window closes.
    void close_v();
    // True once the last level has gone: the window closes or loads the next job.
    bool ended_b() const { return ended; }
    // True once after a level was compiled or resumed after a return: only then does
    // the window fit itself to the form, so that a plain key keeps the scrolled view.
    bool refit_b() {
        const bool refit = sw_refit;
        sw_refit = false;
        return refit;
    }

    kk_z_l* z_p = nullptr;
    kk_z_mt_l* z_mt_p = nullptr;

private:
    int levels_i() const;
    kk_program_l* top_n() const;
    // Acts on the exit level until the window has to wait for the next key.
    bool act_b();
    // The new top level's compile; false unless the window status is then ok.
    bool fetch_b();
    bool ended = false;
    bool sw_refit = false;
};

#endif
