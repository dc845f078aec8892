/*
 * Exercises the list operations of one shared context, z(): append, read, insert, replace, remove,
 * clear, copy, search and split, on small structs that keep their elements in a vector v. Many
 * tests walk a table of cases and stream the case's key, so a failure names its row. To see who
 * owns pointer elements, the global operator new and delete are replaced, and a free_watch records
 * the addresses freed while it is open. State on the shared context, such as mismatch_text,
 * outlives a test and has to be set again before it is checked.
 */
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>

#include "kk_data_l.h"
#include "kk_paint_l.h"
#include "kk_print_l.h"
#include "kk_program_l.h"
#include "kk_read_l.h"
#include "kk_write_l.h"
#include "kk_xml_json_l.h"
#include "kk_z_l.h"

// Destruction is seen through the allocator: while a watch is open, every freed address
// is noted, so a test can tell whether a list freed an element or left it alive.
namespace {
// The replaced operator delete can be entered from several threads, so the flag and the counter
// are atomic.
std::atomic<bool> watching{false};
std::atomic<int> freed_count{0};
// Plain fixed storage, because a container growing here would allocate and free through the very
// operators that fill it. It takes the first 1024 frees of a watch; later ones are counted but
// their addresses are not kept, so a watched stretch has to stay short.
void* freed_addresses[1024];
}  // namespace

void* operator new(std::size_t n) {
    // malloc(0) may return null, which would be mistaken for exhausted memory, so a request for no
    // bytes asks for one.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

// Notes the address before giving the block back, and ignores null, so null never shows up as a
// freed element. std::free matches the std::malloc used in operator new.
void operator delete(void* p) noexcept {
    if (p && watching) {
        // The increment hands each caller its own slot: the first free gets 0, the second 1. The
        // counter keeps rising past 1024, which is why freed() caps it before walking the array.
        const int i = freed_count++;
        if (i < 1024)
            freed_addresses[i] = p;
    }
    std::free(p);
}

// A delete expression may pick the sized form; forwarding it keeps the recording in a single
// place.
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

// Recording lasts from constructor to destructor. The state behind it is global, so only one watch
// may be open at a time: a second would reset the first one's count and, on closing, stop
// recording for both.
struct free_watch {
    free_watch() {
        // The count goes back to zero before the flag is raised, so slot 0 belongs to the first
        // free of this watch and addresses left by an earlier one lie beyond the count.
        freed_count = 0;
        watching = true;
    }
    ~free_watch() { watching = false; }
    // Compares addresses without following them, so p may already dangle. An address stays listed
    // even if a later allocation reuses it.
    bool freed(const void* p) const {
        for (int i = 0; i < qMin(int(freed_count), 1024); ++i)
            if (freed_addresses[i] == p)
                return true;
        return false;
    }
};

// Made on the first call and never deleted, so no destructor of the context runs at program exit.
kk_z_l& z() {
    static kk_z_l* context = new kk_z_l("MENU");
    return *context;
}

// A null element becomes the text "null", so a list with holes can be compared as well.
QVector<QString> names(da_l* list) {
    QVector<QString> result;
    for (kk_data_l* item : list->v)
        result.append(item ? item->name_s : "null");
    return result;
}

}  // namespace

// Every list gets exactly one element, so index 1 is the first one past the end. Reads there,
// further out and below zero must give the type's empty value, and the count must still be 1
// afterwards, which rules out a read that grows the list.
TEST(ListsRead, OutsideTheListGivesTheEmptyValueAndAddsNothing) {
    b_l b;
    c_l c;
    f_l f;
    i_l i;
    s_l s;
    da_l da;
    p_l p;
    pa_l pa;
    pr_l pr;
    re_l re;
    wr_l wr;
    xm_l xm;
    kk_data_l data(&z());
    kk_print_l print;
    kk_paint_l paint;
    z().add_b(&b, 5);
    z().add_c(&c, 'x');
    z().add_f(&f, 1.5f);
    z().add_i(&i, 9);
    z().add_s(&s, "x");
    // The lists keep the pointer itself, and data, print and paint live on the stack. These lists
    // must therefore not be cleared, since clearing deletes the elements.
    z().add_da(&da, &data);
    z().add_p(&p, &print);
    z().add_pa(&pa, &paint);
    // A null element counts like any other, so these lists also have a count of 1.
    z().add_pr(&pr, nullptr);
    z().add_re(&re, nullptr);
    z().add_wr(&wr, nullptr);
    z().add_xm(&xm, nullptr);
    struct Case {
        const char* list;
        std::function<bool(int)> reads_empty;
        std::function<int()> count;
    };
    // The empty value depends on the list: 32 for b, a blank for c, zero for f and i, an empty
    // text for s, and null for the pointer lists.
    const Case cases[] = {
        {"b", [&](int k) { return z().at_b(&b, k) == 32; }, [&] { return z().count_b_i(&b); }},
        {"c", [&](int k) { return z().at_c(&c, k) == QChar(' '); }, [&] { return z().count_c_i(&c); }},
        {"f", [&](int k) { return z().at_f(&f, k) == 0.0f; }, [&] { return z().count_f_i(&f); }},
        {"i", [&](int k) { return z().at_i(&i, k) == 0; }, [&] { return z().count_i_i(&i); }},
        {"s", [&](int k) { return z().at_s(&s, k) == ""; }, [&] { return z().count_s_i(&s); }},
        {"da", [&](int k) { return !z().at_da(&da, k); }, [&] { return z().count_da_i(&da); }},
        {"p", [&](int k) { return !z().at_p(&p, k); }, [&] { return z().count_p_i(&p); }},
        {"pa", [&](int k) { return !z().at_pa(&pa, k); }, [&] { return z().count_pa_i(&pa); }},
        {"pr", [&](int k) { return !z().at_pr(&pr, k); }, [&] { return z().count_pr_i(&pr); }},
        {"re", [&](int k) { return !z().at_re(&re, k); }, [&] { return z().count_re_i(&re); }},
        {"wr", [&](int k) { return !z().at_wr(&wr, k); }, [&] { return z().count_wr_i(&wr); }},
        {"xm", [&](int k) { return !z().at_xm(&xm, k); }, [&] { return z().count_xm_i(&xm); }},
    };
    for (const Case& entry : cases) {
        for (int k : {1, 2, 100, -1, -100})
            EXPECT_TRUE(entry.reads_empty(k)) << entry.list << " " << k;
        EXPECT_EQ(entry.count(), 1) << entry.list;
    }
    EXPECT_EQ(z().at_b(&b, 0), 5);
    EXPECT_EQ(z().at_c(&c, 0), QChar('x'));
    EXPECT_EQ(z().at_f(&f, 0), 1.5f);
    EXPECT_EQ(z().at_i(&i, 0), 9);
    EXPECT_EQ(z().at_s(&s, 0), "x");
    EXPECT_EQ(z().at_da(&da, 0), &data);
    EXPECT_EQ(z().at_p(&p, 0), &print);
    EXPECT_EQ(z().at_pa(&pa, 0), &paint);
    // In an empty list index 0 is already outside, so it reads as the empty text and the count
    // stays 0.
    s_l empty;
    EXPECT_EQ(z().at_s(&empty, 0), "");
    EXPECT_EQ(z().count_s_i(&empty), 0);
}

TEST(ListsAppend, ReturnsTheElementJustAppended) {
    i_l i;
    EXPECT_EQ(z().add_i(&i, 7), 7);
    EXPECT_EQ(z().add_i(&i, -3), -3);
    EXPECT_EQ(i.v, QVector<int>({7, -3}));
    da_l da;
    // On the heap, because clear_da_v below destroys it.
    kk_data_l* item = new kk_data_l("A", &z());
    EXPECT_EQ(z().add_da(&da, item), item);
    EXPECT_EQ(z().count_da_i(&da), 1);
    z().clear_da_v(&da);
    b_l b;
    // -128 is the lowest signed char, and 32 equals what at_b gives outside the list; both must
    // come back as ordinary elements.
    EXPECT_EQ(z().add_b(&b, -128), -128);
    EXPECT_EQ(z().add_b(&b, 32), 32);
    EXPECT_EQ(b.v, QVector<signed char>({-128, 32}));
    s_l s;
    EXPECT_EQ(z().add_s(&s, "t"), "t");
    c_l ch;
    EXPECT_EQ(z().add_c(&ch, 'q'), QChar('q'));
    f_l f;
    EXPECT_EQ(z().add_f(&f, 2.5f), 2.5f);
}

// Insertion accepts 0 up to and including the count. With P and Q, index 2 appends N, while 3 and
// -1 leave the list as it was.
TEST(ListsInsert, FromTheStartUpToTheCountElseNothing) {
    struct Case {
        int at;
        QVector<QString> result;
    };
    const Case cases[] = {
        {0, {"N", "P", "Q"}}, {1, {"P", "N", "Q"}}, {2, {"P", "Q", "N"}},
        {3, {"P", "Q"}},      {-1, {"P", "Q"}},
    };
    for (const Case& c : cases) {
        s_l s;
        s.v = {"P", "Q"};
        z().insert_s_v(&s, c.at, "N");
        EXPECT_EQ(s.v, c.result) << c.at;
        c_l ch;
        ch.v = {'P', 'Q'};
        z().insert_c_v(&ch, c.at, 'N');
        EXPECT_EQ(ch.v.size(), c.result.size()) << c.at;
        for (int k = 0; k < ch.v.size(); ++k)
            EXPECT_EQ(QString(ch.v[k]), c.result[k]) << c.at;
    }
    pa_l pa;
    kk_paint_l* first = new kk_paint_l;
    kk_paint_l* second = new kk_paint_l;
    // Index 0 equals the count of the empty list, so this appends. The next insert at 0 pushes
    // first to index 1, giving second, first.
    z().insert_pa_v(&pa, 0, first);
    z().insert_pa_v(&pa, 0, second);
    EXPECT_EQ(pa.v, QVector<kk_paint_l*>({second, first}));
    z().clear_pa_v(&pa);
}

// Replacing and removing need an existing element, so the count itself is out of range here,
// unlike for an insert. With P, Q, R, index 2 is the last that works; 3 and -1 change nothing.
TEST(ListsReplaceRemove, ExistingElementOnlyElseNothing) {
    struct Case {
        int at;
        QVector<QString> after_set, after_remove;
    };
    const Case cases[] = {
        {0, {"X", "Q", "R"}, {"Q", "R"}},
        {2, {"P", "Q", "X"}, {"P", "Q"}},
        {3, {"P", "Q", "R"}, {"P", "Q", "R"}},
        {-1, {"P", "Q", "R"}, {"P", "Q", "R"}},
    };
    for (const Case& c : cases) {
        s_l s;
        s.v = {"P", "Q", "R"};
        z().set_s_v(&s, c.at, "X");
        EXPECT_EQ(s.v, c.after_set) << c.at;
        // Filled again so the removal starts from the original letters and not from the list with
        // X in it.
        s.v = {"P", "Q", "R"};
        z().remove_s_v(&s, c.at);
        EXPECT_EQ(s.v, c.after_remove) << c.at;

        i_l i;
        i.v = {1, 2, 3};
        // The element replaced is the one removed next, so the 9 never survives and the size is
        // what remains to be checked.
        z().set_i_v(&i, c.at, 9);
        z().remove_i_v(&i, c.at);
        EXPECT_EQ(i.v.size(), c.after_remove.size()) << c.at;
        b_l b;
        b.v = {1, 2, 3};
        z().remove_b_v(&b, c.at);
        EXPECT_EQ(b.v.size(), c.after_remove.size()) << c.at;
        c_l ch;
        ch.v = {'P', 'Q', 'R'};
        z().set_c_v(&ch, c.at, 'X');
        EXPECT_EQ(z().to_ca_s(&ch), QStringList(c.after_set.toList()).join("")) << c.at;
        // Removes the X just set, so the rest matches after_remove: index 0 turns PQR into XQR and
        // then QR.
        z().remove_c_v(&ch, c.at);
        EXPECT_EQ(z().to_ca_s(&ch), QStringList(c.after_remove.toList()).join("")) << c.at;
    }
}

// Positions count from one, and the end b is not removed itself: 2 to 4 takes Q and R out of PQRST
// and leaves PST. The end may be one past the last position, so 1 to 6 empties the list, while
// equal ends remove nothing. A start below 1, an end above 6 or reversed ends cancel the whole
// call instead of being clipped.
TEST(ListsCharacters, RemoveRangeCountsFromOne) {
    struct Case {
        int a, b;
        QString left;
    };
    const Case cases[] = {
        {2, 4, "PST"}, {3, 3, "PQRST"}, {1, 6, ""}, {5, 6, "PQRS"}, {6, 6, "PQRST"},
        {0, 2, "PQRST"}, {2, 7, "PQRST"}, {4, 2, "PQRST"}, {-1, -1, "PQRST"},
    };
    for (const Case& c : cases) {
        c_l ch;
        ch.v = {'P', 'Q', 'R', 'S', 'T'};
        z().remove_range_c_v(&ch, c.a, c.b);
        EXPECT_EQ(z().to_ca_s(&ch), c.left) << c.a << " " << c.b;
    }
}

// Only the end of the text is cut: blank, A, tab, NUL becomes " A", with the leading blank kept.
// The wide blank U+3000 stays although Unicode counts it as a space.
TEST(ListsCharacters, JoinDropsTrailingControlsAndBlanks) {
    struct Case {
        QVector<QChar> chars;
        QString text;
    };
    const Case cases[] = {
        {{'A', 'B', ' ', ' '}, "AB"},
        {{' ', ' '}, ""},
        {{' ', 'A', '\t', QChar(0)}, " A"},
        {{'A', QChar(0x3000)}, QString("A") + QChar(0x3000)},
        {{}, ""},
    };
    for (const Case& c : cases) {
        c_l ch;
        ch.v = c.chars;
        EXPECT_EQ(z().to_ca_s(&ch), c.text);
    }
}

// The result is an index into the whole list, not an offset from the start: 'a' from 1 is found at
// 2. A negative start acts like 0, a start past the end finds nothing, and case matters.
TEST(ListsCharacters, SearchFromAStart) {
    c_l ch;
    ch.v = {'a', 'b', 'a', 'B'};
    struct Case {
        QChar c;
        int start, index;
    };
    const Case cases[] = {{'a', 0, 0}, {'a', 1, 2}, {'a', 3, -1}, {'B', 0, 3},
                          {'b', -5, 1}, {'z', 0, -1}, {'a', 9, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(z().index3ac_i(&ch, c.c, c.start), c.index) << c.start;
        if (c.start == 0) {
            EXPECT_EQ(z().index2ac_i(&ch, c.c), c.index);
        }
    }
}

// Each unequal comparison overwrites mismatch_text and an equal one leaves it alone. Finding R in
// P, Q, R therefore ends with the text about Q, the last element that failed. A hit on the first
// element, or a start past the end, compares nothing unequal and leaves "before" in place.
TEST(ListsTexts, SearchLeavesTheMismatchOfTheLastFailedComparison) {
    s_l s;
    s.v = {"P", "Q", "R"};
    struct Case {
        QString text;
        int start, index;
        QString mismatch;
    };
    const Case cases[] = {
        {"R", 0, 2, "\"Q\" not in('R')"},
        {"S", 0, -1, "\"R\" not in('S')"},
        {"P", 0, 0, "before"},
        {"p", 0, -1, "\"R\" not in('p')"},
        {"P", 1, -1, "\"R\" not in('P')"},
        {"Q", -4, 1, "\"P\" not in('Q')"},
        {"R", 3, -1, "before"},
    };
    for (const Case& c : cases) {
        z().mismatch_text = "before";
        EXPECT_EQ(z().index3as_i(&s, c.text, c.start), c.index) << c.text.toStdString() << c.start;
        EXPECT_EQ(z().mismatch_text, c.mismatch) << c.text.toStdString() << c.start;
        // Reset between the two calls; otherwise the text left by index3as_i would satisfy the
        // check on index3sx_i.
        z().mismatch_text = "before";
        EXPECT_EQ(z().index3sx_i(s.v, c.text, c.start), c.index) << c.text.toStdString();
        EXPECT_EQ(z().mismatch_text, c.mismatch) << c.text.toStdString();
        // The forms without a start search from the first element, so they are comparable only for
        // these rows.
        if (c.start == 0) {
            EXPECT_EQ(z().index2as_i(&s, c.text), c.index);
            EXPECT_EQ(z().index2sx_i(s.v, c.text), c.index);
        }
    }
}

// Every separator cuts, so neighbouring, leading and trailing ones yield empty pieces, and empty
// text yields one empty piece. Quotes and blanks have no special meaning: the comma inside 'b,c'
// splits it too.
TEST(ListsTexts, SplitGivesOneMorePieceThanSeparators) {
    struct Case {
        QString text;
        QVector<QString> pieces;
    };
    const Case cases[] = {
        {"", {""}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b", ""}},
        {",", {"", ""}},
        {"abc", {"abc"}},
        {" a , 'b,c' ", {" a ", " 'b", "c' "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(z().split_sx(c.text, ','), c.pieces) << c.text.toStdString();
        s_l s;
        // The old entry shows that split_s_v replaces the contents and does not append to them.
        s.v = {"old"};
        z().split_s_v(&s, c.text, ',');
        EXPECT_EQ(s.v, c.pieces) << c.text.toStdString();
        EXPECT_EQ(z().count_sx_i(c.pieces), c.pieces.size());
    }
    EXPECT_EQ(z().length(QVector<signed char>({1, 2, 3})), 3);
}

TEST(ListsCopy, TargetEmptiedThenFilledInOrder) {
    s_l source, target;
    source.v = {"A", "B"};
    target.v = {"X", "Y", "Z"};
    z().to_sa_v(&target, &source);
    EXPECT_EQ(target.v, QVector<QString>({"A", "B"}));
    // Copying a list onto itself must keep its contents; emptying the target before reading the
    // source would lose them.
    z().to_sa_v(&source, &source);
    EXPECT_EQ(source.v, QVector<QString>({"A", "B"}));

    c_l chars, copy;
    chars.v = {'K', 'X'};
    copy.v = {'Q'};
    z().to_ca_v(&copy, &chars);
    EXPECT_EQ(copy.v, chars.v);
    z().to_ca_v(&chars, &chars);
    EXPECT_EQ(chars.v, QVector<QChar>({'K', 'X'}));
}

// to_daa_v skips the first item: A, B, C arrives as B, C. The copies are new objects, so both
// lists own their elements and can be cleared separately, and what the target held before is
// destroyed.
TEST(ListsCopy, DataItemsFromTheSecondOnAsFreshCopies) {
    da_l source, target;
    for (QString name : {"A", "B", "C"})
        z().add_da(&source, new kk_data_l(name, "v" + name, "-", &z()));
    kk_data_l* old = z().add_da(&target, new kk_data_l("OLD", &z()));
    {
        free_watch watch;
        z().to_daa_v(&target, &source);
        EXPECT_TRUE(watch.freed(old));
    }
    EXPECT_EQ(names(&target), QVector<QString>({"B", "C"}));
    EXPECT_EQ(target.v[0]->value_s, "vB");
    EXPECT_EQ(target.v[1]->type1_s, "-");
    // Because of the skipped item, target index 0 corresponds to source index 1.
    EXPECT_NE(target.v[0], source.v[1]);
    EXPECT_NE(target.v[1], source.v[2]);
    EXPECT_EQ(names(&source), QVector<QString>({"A", "B", "C"}));

    // Keeps the three addresses, since source.v is refilled by the copy onto itself. Afterwards
    // they dangle and serve only for comparison.
    const QVector<kk_data_l*> originals = source.v;
    {
        free_watch watch;
        // With source and target the same, B and C have to be copied before their originals are
        // destroyed. All three originals go, and the list ends as fresh copies of B and C.
        z().to_daa_v(&source, &source);
        for (kk_data_l* item : originals)
            EXPECT_TRUE(watch.freed(item));
    }
    EXPECT_EQ(names(&source), QVector<QString>({"B", "C"}));
    z().clear_da_v(&source);
    z().clear_da_v(&target);
}

TEST(ListsOwnership, ClearDestroysEveryElementAndSkipsNull) {
    da_l da;
    p_l p;
    pa_l pa;
    pr_l pr;
    re_l re;
    wr_l wr;
    xm_l xm;
    QVector<void*> elements = {
        z().add_da(&da, new kk_data_l(&z())),     z().add_p(&p, new kk_print_l),
        z().add_pa(&pa, new kk_paint_l),          z().add_pr(&pr, new kk_program_l(&z(), nullptr)),
        z().add_re(&re, new kk_read_l(&z())),     z().add_wr(&wr, new kk_write_l(&z())),
        z().add_xm(&xm, new kk_xml_json_l(&z())), z().add_wr(&wr, new kk_write_l(&z())),
    };
    // Added after the addresses were collected, so the nulls are not expected among the freed
    // blocks; clearing has to step over them and still drop them from the count.
    z().add_da(&da, nullptr);
    z().add_wr(&wr, nullptr);
    free_watch watch;
    z().clear_da_v(&da);
    z().clear_p_v(&p);
    z().clear_pa_v(&pa);
    z().clear_pr_v(&pr);
    z().clear_re_v(&re);
    z().clear_wr_v(&wr);
    z().clear_xm_v(&xm);
    for (void* element : elements)
        EXPECT_TRUE(watch.freed(element));
    // Counts cannot be negative, so a sum of 0 means that each list is empty.
    EXPECT_EQ(z().count_da_i(&da) + z().count_p_i(&p) + z().count_pa_i(&pa) + z().count_pr_i(&pr) +
                  z().count_re_i(&re) + z().count_wr_i(&wr) + z().count_xm_i(&xm),
              0);
}

// Removal destroys the element in da, pa, pr and re, but in wr and xm it only takes the pointer
// out. The object then lives on and whoever removed it has to delete it.
TEST(ListsOwnership, RemoveDestroysExceptWritersAndXmlReaders) {
    da_l da;
    pa_l pa;
    pr_l pr;
    re_l re;
    wr_l wr;
    xm_l xm;
    kk_data_l* item = z().add_da(&da, new kk_data_l(&z()));
    kk_paint_l* paint = z().add_pa(&pa, new kk_paint_l);
    kk_program_l* program = z().add_pr(&pr, new kk_program_l(&z(), nullptr));
    kk_read_l* reader = z().add_re(&re, new kk_read_l(&z()));
    kk_write_l* writer = z().add_wr(&wr, new kk_write_l(&z()));
    kk_xml_json_l* xml = z().add_xm(&xm, new kk_xml_json_l(&z()));
    struct Case {
        const char* list;
        std::function<void(int)> remove;
        std::function<int()> count;
        void* element;
        bool destroyed;
    };
    const Case cases[] = {
        {"da", [&](int k) { z().remove_da_v(&da, k); }, [&] { return da.v.size(); }, item, true},
        {"pa", [&](int k) { z().remove_pa_v(&pa, k); }, [&] { return pa.v.size(); }, paint, true},
        {"pr", [&](int k) { z().remove_pr_v(&pr, k); }, [&] { return pr.v.size(); }, program, true},
        {"re", [&](int k) { z().remove_re_v(&re, k); }, [&] { return re.v.size(); }, reader, true},
        {"wr", [&](int k) { z().remove_wr_v(&wr, k); }, [&] { return wr.v.size(); }, writer, false},
        {"xm", [&](int k) { z().remove_xm_v(&xm, k); }, [&] { return xm.v.size(); }, xml, false},
    };
    for (const Case& c : cases) {
        // A new watch per row, so each answer rests on the frees of that row alone.
        free_watch watch;
        // The indexes outside come first, while the element is still there to be wrongly removed;
        // only then does index 0 take it out.
        c.remove(1);
        c.remove(-1);
        EXPECT_EQ(c.count(), 1) << c.list;
        EXPECT_FALSE(watch.freed(c.element)) << c.list;
        c.remove(0);
        EXPECT_EQ(c.count(), 0) << c.list;
        EXPECT_EQ(watch.freed(c.element), c.destroyed) << c.list;
    }
    // Still alive after their removal and held by no list any more, so the test deletes them
    // itself.
    delete writer;
    delete xml;
    da_l holes;
    z().add_da(&holes, nullptr);
    // A null element can be removed like any other, and the list shrinks by one.
    z().remove_da_v(&holes, 0);
    EXPECT_EQ(z().count_da_i(&holes), 0);
}
