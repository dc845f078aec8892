#ifndef KK_PROGRAM_END_H
#define KK_PROGRAM_END_H

#include <QProcess>

// The bound of a wait for a program that the test started to do a whole piece of work of
// its own: a script to its end (the demo's loader, the set-up command, a fixture through
// a database's client), a server or peer until it says it is up. What is waited for is
// the program's own event, which comes when its work is done however busy the machine
// is, or at once when it fails and ends. The bound only ends the wait for a program that
// hangs, so it lies far past any run seen: a demo load takes 14 to 29 s one at a time at
// load 15 to 20 on 8 cores, a fixed minute was too little with six of them at once.
const int kk_program_end_bound_ms = 15 * 60 * 1000;

// Waits for the process to end, at most kk_program_end_bound_ms. True when it ended (of
// itself or by a signal); one still running at the bound is killed and reaped, false.
bool kk_program_ended_b(QProcess* process);

#endif
