#ifndef KK_TEST_RUN_H
#define KK_TEST_RUN_H

// The run of a test program's cases, for the main of every test program (linked into each
// on its own, as the test environment is). A program that ends before its run of cases
// has finished, by exit(), quick_exit() or a return from main, fails with status 1 and a
// line that names the case that was running: gtest would end it with the status the
// caller gave, 0 for a case that calls exit(0), with the later cases never run.
//
// What the process cannot see of itself (an _exit, a kill) the entry's runner sees
// (tests/support/kk_test_entry.sh): gtest's TEST_PREMATURE_EXIT_FILE, which gtest makes
// at the start of the run and removes at its normal end, holds here the case that is
// running, so that the runner can name it.

// RUN_ALL_TESTS(), after which the program may end as it likes (kk_test_firebird's
// end_program ends it with _exit).
int kk_test_run_all();

#endif
