#ifndef KK_CONFIRMATION_WAYS_H
#define KK_CONFIRMATION_WAYS_H

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "kk_form_window.h"
#include "kk_listbox2_l.h"
#include "kk_listbox_l.h"

// A key once the window's input is open again: a page key fills the field and closes it.
inline void kk_key_when_open(kk_form_home& h, Qt::Key key) {
    kxmenu_l* w = h.window.get();
    ASSERT_TRUE(kk_wait_for([&] { return w->z_mt_n->sw_keyboard == 1 && !w->busy_b(); })) << h.waiting().toStdString();
    QTest::keyClick(w, key);
}

// The list a confirmation shows over the form.
inline const kk_listbox2_l* kk_confirmation_list(kk_form_home& h) {
    return h.window->z_mt_n->listbox_n->list_n;
}

// Escape, and the confirmation's Stop entry (its second) taken by its keys or by a click.
struct kk_confirmation_way {
    const char* how;
    void (*stop)(kk_form_home& h);
};
inline const kk_confirmation_way kk_confirmation_ways[] = {
    {"Escape", [](kk_form_home& h) { kk_key_when_open(h, Qt::Key_Escape); }},
    {"PageDown PageDown Enter",
     [](kk_form_home& h) {
         ASSERT_NO_FATAL_FAILURE(kk_key_when_open(h, Qt::Key_PageDown));
         ASSERT_NO_FATAL_FAILURE(kk_key_when_open(h, Qt::Key_PageDown));
         kk_key_when_open(h, Qt::Key_Return);
     }},
    {"a click",
     [](kk_form_home& h) {
         const kk_listbox2_l* list = kk_confirmation_list(h);
         const QPoint at = list->visualItemRect(list->item(1)).center();
         QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
     }},
};

// Each way out of the confirmation that `ask` brings up, whose Stop entry reads
// `stop_entry`: the window waits at `back` with no list over the form, `unchanged`
// holds, and the form below its clock line is the one Escape left.
inline void kk_stop_each_way(kk_form_home& h, const std::function<void()>& ask, const QString& stop_entry,
                             const QString& back, const std::function<void()>& unchanged) {
    const kk_listbox2_l* list = kk_confirmation_list(h);
    const auto screen = [&] { return h.window->screen_text_s().split('\n').mid(2); };
    QStringList escaped;
    for (const kk_confirmation_way& way : kk_confirmation_ways) {
        SCOPED_TRACE(way.how);
        ASSERT_NO_FATAL_FAILURE(ask());
        ASSERT_TRUE(h.wait_at("JUDGE= JUDGE")) << h.waiting().toStdString() << " " << h.z->error_text.toStdString();
        ASSERT_TRUE(list->isVisible());
        ASSERT_EQ(list->count(), 2);
        ASSERT_EQ(list->item(1)->text().trimmed().toStdString(), stop_entry.toStdString());
        ASSERT_NO_FATAL_FAILURE(way.stop(h));
        ASSERT_TRUE(h.wait_at(back)) << h.waiting().toStdString() << " " << h.z->error_text.toStdString();
        EXPECT_FALSE(list->isVisible());
        unchanged();
        if (escaped.isEmpty())
            escaped = screen();
        else
            EXPECT_EQ(screen(), escaped);
    }
}

#endif
