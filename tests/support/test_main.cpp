#include <QApplication>
#include <gtest/gtest.h>

#include "kk_test_environment.h"
#if defined(KK_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

#include "kk_test_firebird.h"
#include "kk_test_run.h"

int main(int argc, char** argv) {
    // Headless unless told otherwise: test discovery runs at build time without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#if defined(KK_ADDRESS_SANITIZER)
    // Qt's offscreen platform never frees the screen and cursor it makes while the
    // application starts (no code of the project runs there). Left to the leak check,
    // every process would end by symbolizing their stacks to match them against the
    // suppressions, which costs a third of a second a process; made here, they are not
    // leaks to look for. The check still covers everything after this.
    __lsan_disable();
#endif
    QApplication app(argc, argv);
#if defined(KK_ADDRESS_SANITIZER)
    __lsan_enable();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int status = kk_test_run_all();
    kk_test_firebird::end_program(status);
    return status;
}
