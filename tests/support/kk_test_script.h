#ifndef KK_TEST_SCRIPT_H
#define KK_TEST_SCRIPT_H

#include <QByteArray>
#include <QString>

#include "kk_test_home.h"

// A shell script of the lines given, made executable under the test's home; its path.
QString kk_test_script(const kk_test_home& home, const QString& name, const QByteArray& lines);

#endif
