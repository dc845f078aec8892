#ifndef KK_REFUSAL_CASES_H
#define KK_REFUSAL_CASES_H

#include <gtest/gtest.h>

#include "kk_recording_driver.h"
#include "kk_section_window.h"

// A statement its own checks refuse, in a run mode: the section fails with the status
// and the message, and nothing reaches the database.
struct kk_refusal_case {
    const char* text;
    char mode;
    int status;
    const char* message;
};

template <size_t N>
void expect_refusals(const kk_refusal_case (&cases)[N]) {
    for (const kk_refusal_case& c : cases) {
        SCOPED_TRACE(c.text);
        kk_section_window w;
        kk_recording_driver driver(w.z);
        w.mt.run_mode = QChar(c.mode);
        w.top()->option_values[5] = 1;  // a run-time failure ends with status 5
        EXPECT_EQ(w.run(c.text), 1);
        EXPECT_EQ(w.mt.status_code, c.status);
        EXPECT_EQ(w.z->error_text.toStdString(), c.message);
        EXPECT_EQ(driver.lines("exec "), QStringList());
    }
}

#endif
