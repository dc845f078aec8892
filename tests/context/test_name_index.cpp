// The name index of lists searched by name: after every change a list may see, it
// answers what a search from the front answers.
#include <QStringList>
#include <QVector>
#include <functional>
#include <gtest/gtest.h>

#include "kk_name_index_l.h"

namespace {

int front_search(const QVector<QString>& list, const QString& name) { return list.indexOf(name); }

struct index_step {
    const char* what;
    std::function<void(QVector<QString>&)> change;
    // The owner empties the list and its index together.
    bool cleared;
};

}  // namespace

TEST(NameIndex, AnswersTheFirstPositionAfterEachChangeOfTheList) {
    const index_step steps[] = {
        {"an empty list", [](QVector<QString>&) {}, false},
        {"appended names, one twice", [](QVector<QString>& l) { l << "A" << "B" << "A" << "C"; }, false},
        {"a nameless element at the end", [](QVector<QString>& l) { l << ""; }, false},
        {"the nameless element named as an earlier one", [](QVector<QString>& l) { l[4] = "B"; }, false},
        {"a nameless element that takes a new name", [](QVector<QString>& l) { l << "" << "D"; l[5] = "E"; }, false},
        {"the first of a name renamed", [](QVector<QString>& l) { l[0] = "!A"; }, false},
        {"the list cut shorter", [](QVector<QString>& l) { l.resize(2); }, false},
        {"emptied and filled again", [](QVector<QString>& l) { l = {"C", "A", "A", "B"}; }, true},
    };
    const QStringList names = {"A", "B", "C", "D", "E", ""};
    QVector<QString> list;
    kk_name_index_l<QString> index;
    const auto name_of = [](const QString& element) { return element; };
    for (const index_step& step : steps) {
        step.change(list);
        if (step.cleared)
            index.clear_v();
        for (const QString& name : names) {
            SCOPED_TRACE(std::string(step.what) + ", name \"" + name.toStdString() + "\"");
            EXPECT_EQ(index.find_i(list, name, name_of), front_search(list, name));
        }
    }
}

// A cut seen only by a search for an empty name still counts once the list has grown
// back to its old length with other names.
TEST(NameIndex, ACutSeenByASearchForNoNameIsKeptInMind) {
    QVector<QString> list = {"A", "B"};
    kk_name_index_l<QString> index;
    const auto name_of = [](const QString& element) { return element; };
    EXPECT_EQ(index.find_i(list, "A", name_of), 0);
    list.clear();
    EXPECT_EQ(index.find_i(list, "", name_of), -1);
    list << "C" << "B";
    EXPECT_EQ(index.find_i(list, "C", name_of), 0);
    EXPECT_EQ(index.find_i(list, "B", name_of), 1);
    EXPECT_EQ(index.find_i(list, "A", name_of), -1);
}
