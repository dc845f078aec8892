#ifndef KK_TEST_ENVIRONMENT_H
#define KK_TEST_ENVIRONMENT_H

// Removes what the test environment made for the program (its private runtime folder):
// for a program that ends without running its static destructors.
void kk_test_environment_end();

#endif
