#ifndef KK_TEST_ENVIRONMENT_H
#define KK_TEST_ENVIRONMENT_H

// Removes what the test environment made for the program (its private runtime folder):
// for a program that ends without running its static destructors.
void kk_test_environment_end();

// Defined in a build with AddressSanitizer, as GCC and clang each tell it.
#if defined(__SANITIZE_ADDRESS__)
#define KK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KK_ADDRESS_SANITIZER 1
#endif
#endif

#endif
