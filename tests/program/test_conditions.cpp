// Comparison condition names: the column, the operator and the literal of an item's
// value or another column, read from the letters before the "&".
#include <gtest/gtest.h>

#include "kk_program_window.h"

namespace {

const QChar blank(' ');

QString not_found(QString name) { return "not found (data name) (" + name + ") "; }

// Two levels on a window of the product; the names are evaluated on the top, whose
// current alias is X1; the level below holds an item of its own.
struct condition_window : kk_program_window {
    explicit condition_window(QString product) : kk_program_window(2) {
        mt.set_db_soft_v(product);
        kk_program_l* p = top();
        add(p->da_data_n, "CODE", "ABC", "C");
        add(p->da_set_n, "AMOUNT", "100", "+");
        add(p->da_work_n, "X2.CODE", "K'1", "C");
        add(p->da_data_n, "NAME", "Tanaka", "N");
        add(level(0)->da_data_n, "OWNER", "below", "O");
    }
};

struct condition_case {
    const char* name;
    bool ok;
    const char* value;
    QChar kind;
};

}  // namespace

TEST(conditions_names, operators_columns_and_values) {
    condition_window w("P15");
    const condition_case cases[] = {
        {"_VE&CODE", true, "X1.CODE='ABC'", 'C'},
        {"_ve&code", true, "X1.CODE='ABC'", 'C'},
        {"_VG&AMOUNT", true, "X1.AMOUNT>100", '+'},
        {"_VGE&AMOUNT", true, "X1.AMOUNT>=100", '+'},
        {"_VL&AMOUNT", true, "X1.AMOUNT<100", '+'},
        {"_VLE&AMOUNT", true, "X1.AMOUNT<=100", '+'},
        {"_VLG&AMOUNT", true, "X1.AMOUNT<>100", '+'},
        {"_V&AMOUNT", true, "X1.AMOUNT100", '+'},
        // R drops the alias of the column, C the column itself.
        {"_VRE&X2.CODE", true, "CODE='K''1'", 'C'},
        {"_VE&X2.CODE", true, "X2.CODE='K''1'", 'C'},
        {"_VCE&CODE", true, "='ABC'", 'C'},
        {"_VRCE&CODE", true, "='ABC'", 'C'},
        // LIKE in its three modes.
        {"_L&NAME", true, "X1.NAME LIKE 'Tanaka%'", 'N'},
        {"_I&NAME", true, "X1.NAME LIKE '%Tanaka%'", 'N'},
        {"_E&NAME", true, "X1.NAME LIKE '%Tanaka'", 'N'},
        {"_LR&X2.CODE", true, "CODE LIKE 'K''1%'", 'C'},
        {"_LC&NAME", true, " LIKE 'Tanaka%'", 'N'},
        // A column against a column: no item, a blank kind.
        {"_NE&X2.CODE", true, "CODE=X2.CODE", blank},
        {"_NE&CODE", true, "CODE=X1.CODE", blank},
        {"_NGE&CODE", true, "CODE>=X1.CODE", blank},
        {"_NC&CODE", true, "X1.CODE", blank},
        // A value of the level below, by "$" or by the lookup that ends there; the "$"
        // stays out of the column.
        {"_VE&$OWNER", true, "X1.OWNER='below'", 'O'},
        {"_VE&OWNER", true, "X1.OWNER='below'", 'O'},
        {"_VRE&$OWNER", true, "OWNER='below'", 'O'},
        // The result takes the substring suffix.
        {"_VE&CODE[1;7]", true, "X1.CODE", 'C'},
    };
    for (const condition_case& c : cases) {
        SCOPED_TRACE(c.name);
        const kk_evaluation r = kk_evaluate(w.top(), c.name);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.value, QString(c.value));
        EXPECT_EQ(r.kind, c.kind);
    }
}

TEST(conditions_names, names_outside_the_grammar_are_not_found) {
    condition_window w("P15");
    for (const char* name : {"_LE&NAME", "_NR&CODE", "_Q&CODE", "_VE&ABSENT", "_VX&CODE", "_V", "_VE&",
                             "_VRCX&CODE", "_ve&absent", "_VEE&CODE", "_&CODE"}) {
        SCOPED_TRACE(name);
        const kk_evaluation r = kk_evaluate(w.top(), name);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, not_found(name));
    }
}

TEST(conditions_names, the_literal_is_the_one_of_the_product) {
    struct product_case {
        const char* product;
        const char* name;
        const char* value;
    } const cases[] = {
        {"M2019", "_VE&NAME", "X1.NAME=N'Tanaka'"},
        {"O112EX", "_I&NAME", "X1.NAME LIKE N'%Tanaka%'"},
        {"P15", "_VE&NAME", "X1.NAME='Tanaka'"},
        {"M2019", "_VE&CODE", "X1.CODE='ABC'"},
    };
    for (const product_case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.name);
        condition_window w(c.product);
        EXPECT_EQ(kk_evaluate(w.top(), c.name).value, QString(c.value));
    }
}
