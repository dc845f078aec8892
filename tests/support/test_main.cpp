#include <QApplication>
#include <gtest/gtest.h>

#include "kk_test_firebird.h"

int main(int argc, char** argv) {
    // Headless unless told otherwise: test discovery runs at build time without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    kk_test_firebird::end_program(status);
    return status;
}
