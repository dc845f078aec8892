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
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"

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

// The ways out of a confirmation: Escape and its Stop entry (its second), taken by its
// keys or by a click, stop the step; its own code (its first entry), typed or clicked,
// answers it.
struct kk_confirmation_way {
    const char* how;
    void (*end)(kk_form_home& h);
    bool stops;
};
inline void kk_click_confirmation_entry(kk_form_home& h, int row) {
    const kk_listbox2_l* list = kk_confirmation_list(h);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}
inline const kk_confirmation_way kk_confirmation_ways[] = {
    {"Escape", [](kk_form_home& h) { kk_key_when_open(h, Qt::Key_Escape); }, true},
    {"PageDown PageDown Enter",
     [](kk_form_home& h) {
         ASSERT_NO_FATAL_FAILURE(kk_key_when_open(h, Qt::Key_PageDown));
         ASSERT_NO_FATAL_FAILURE(kk_key_when_open(h, Qt::Key_PageDown));
         kk_key_when_open(h, Qt::Key_Return);
     },
     true},
    {"a click on the Stop entry", [](kk_form_home& h) { kk_click_confirmation_entry(h, 1); }, true},
    {"PageDown Escape",
     [](kk_form_home& h) {
         ASSERT_NO_FATAL_FAILURE(kk_key_when_open(h, Qt::Key_PageDown));
         kk_key_when_open(h, Qt::Key_Escape);
     },
     true},
    {"its code typed, then Enter",
     [](kk_form_home& h) {
         ASSERT_TRUE(kk_wait_for([&] { return h.window->z_mt_n->sw_keyboard == 1 && !h.window->busy_b(); }));
         QTest::keyClicks(h.window.get(), h.top()->current_item_n->check_s.section(',', 0, 0));
         kk_key_when_open(h, Qt::Key_Return);
     },
     false},
    {"a click on its code", [](kk_form_home& h) { kk_click_confirmation_entry(h, 0); }, false},
};

// What the form shows in the confirmation's one cell, beside the message line.
inline QString kk_confirmation_cell_s(kk_form_home& h) {
    const kk_paint_l* cell = h.top()->paint_list_n->find_n(2, 1);
    return cell ? cell->text_s : QString();
}

// Each way that stops the confirmation that `ask` brings up, whose Stop entry reads
// `stop_entry`: the window waits at `back` with no list over the form and nothing in
// the confirmation's cell, `unchanged` holds, and the form below its clock line is the
// one Escape left.
inline void kk_stop_each_way(kk_form_home& h, const std::function<void()>& ask, const QString& stop_entry,
                             const QString& back, const std::function<void()>& unchanged) {
    const kk_listbox2_l* list = kk_confirmation_list(h);
    const auto screen = [&] { return h.window->screen_text_s().split('\n').mid(2); };
    QStringList escaped;
    for (const kk_confirmation_way& way : kk_confirmation_ways) {
        if (!way.stops)
            continue;
        SCOPED_TRACE(way.how);
        ASSERT_NO_FATAL_FAILURE(ask());
        ASSERT_TRUE(h.wait_at("JUDGE= JUDGE")) << h.waiting().toStdString() << " " << h.z->error_text.toStdString();
        ASSERT_TRUE(list->isVisible());
        ASSERT_EQ(list->count(), 2);
        ASSERT_EQ(list->item(1)->text().trimmed().toStdString(), stop_entry.toStdString());
        ASSERT_NO_FATAL_FAILURE(way.end(h));
        ASSERT_TRUE(h.wait_at(back)) << h.waiting().toStdString() << " " << h.z->error_text.toStdString();
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(kk_confirmation_cell_s(h).trimmed().toStdString(), "");
        unchanged();
        if (escaped.isEmpty())
            escaped = screen();
        else
            EXPECT_EQ(screen(), escaped);
    }
}

#endif
