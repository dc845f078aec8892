#ifndef KK_BENCH_SERVERS_H
#define KK_BENCH_SERVERS_H

#include <cstdio>
#include <initializer_list>

#include "kk_test_db.h"

// A benchmark that reads from the test servers measures nothing without them: false,
// with the program's name and the reason on standard error, when one is not up.
inline bool kk_bench_servers_up_b(const char* program, std::initializer_list<kk_test_db::product> products) {
    for (const kk_test_db::product product : products) {
        const QString why = kk_test_db::unavailable_s(product);
        if (!why.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", program, why.toUtf8().constData());
            return false;
        }
    }
    return true;
}

#endif
