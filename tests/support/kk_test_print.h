#ifndef KK_TEST_PRINT_H
#define KK_TEST_PRINT_H

#include <QString>
#include <ostream>

// Failures show the text, not its UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

#endif
