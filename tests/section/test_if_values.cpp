// IF on a work item against a bare number: zero is a value like any other, whatever
// the item's type.
#include <gtest/gtest.h>

#include "kk_section_window.h"

TEST(section_if_values, bare_numbers_compare_with_the_item_value) {
    const struct {
        const char* type1;
        const char* value;
        const char* condition;
        bool holds;
    } cases[] = {
        {" ", "0", "B=0", true},   {" ", "7", "B=7", true},    {" ", "0", "B='0'", true}, {" ", "7", "B=0", false},
        {"+", "0", "B=0", true},   {"-", "0", "B=0", true},    {"+", "", "B=0", true},    {"-", "0", "B<>0", false},
        {" ", "0", "B!=0", false}, {"+", "0.0", "B=0", true},  {" ", "", "B=0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("type '") + c.type1 + "' value '" + c.value + "' IF{" + c.condition + "}");
        kk_section_window w;
        w.set("B", c.value);
        ASSERT_TRUE(w.top()->find_name_b("B"));
        w.top()->found_item_n->type1_s = c.type1;
        ASSERT_EQ(w.run(QString("IF{") + c.condition + "}SET{A='yes'};"), 0) << w.z->error_text.toStdString();
        EXPECT_EQ(w.value("A") == "yes", c.holds);
    }

    // The same after the value came from a computation and a SET.
    kk_section_window w;
    ASSERT_EQ(w.run("COMPUTE{WB=0+0};SET{B=WB};IF{WB=0}SET{A='1'};IF{B=0}SET{C='1'};"), 0)
        << w.z->error_text.toStdString();
    EXPECT_EQ(w.value("A").toStdString(), "1");
    EXPECT_EQ(w.value("C").toStdString(), "1");
}
