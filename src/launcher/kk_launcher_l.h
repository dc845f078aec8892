#ifndef KK_LAUNCHER_L_H
#define KK_LAUNCHER_L_H

class kk_z_l;

// The console launcher's whole run over a context made with the command line: echo
// the command, start the program with the arguments and wait for it, report a start
// that failed. Returns the exit code, which is always 0.
int launch_i(kk_z_l* z);

#endif
