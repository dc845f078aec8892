// The property suffix: value properties on every name, item properties on names that
// carry an item, and the two failures.
#include <gtest/gtest.h>

#include "kk_data_l.h"
#include "kk_name_cases.h"

namespace {

// The tests resolve names with a property suffix such as PRICE@LENGTH and compare the outcome with
// tables of cases. A case gives the name, whether it resolves, the value, the kind character and
// the error message. property_level fills two levels and the shared lists with items whose values
// suit the cases, and kk_expect_names runs a table against the current level. Value properties
// work on the text a name yields, item properties read a field of the item behind it, and a name
// can fail for want of an item or of the property.
const QChar blank(' ');

// The blank after the last bracket belongs to the message: no_property("@TITLE") gives "not found
// (property name) (@TITLE) ". The property is passed with its @ and in capitals, as the message
// shows it.
QString no_property(QString property) { return "not found (property name) (" + property + ") "; }

// One level whose items hold the values of the cases.
struct property_level : kk_program_window {
    // Two levels are needed because $X is found in the caller: X is added to level(0), while the
    // other level items go to the current one.
    property_level() : kk_program_window(2) {
        kk_program_l* p = top();
        kk_data_l* price = add(p->da_data_n, "PRICE", "1234", "-");
        // It differs from the value 1234, so PRICE@OLD cannot pass by returning the current value.
        price->old_s = "1000";
        kk_data_l* code = add(p->da_data_n, "CODE", "AB", "X");
        // The three lengths differ from each other, so LENGTH0, LENGTH1 and LENGTH2 cannot be
        // mixed up unnoticed.
        code->length0 = 10;
        code->length1 = 8;
        code->length2 = 2;
        code->mark1_c = QChar('K');
        code->mark2_c = QChar('L');
        code->mark3_s = "A";
        code->mark4_s = "G";
        code->old_s = "AA";
        code->select_s = "UPPER(CODE)";
        code->title_s = "Code";
        code->type2_c = QChar('K');
        code->where_s = "CODE>'A'";
        kk_data_l* plain = add(p->da_data_n, "PLAIN", "x", "");
        plain->old_s = "y";
        // One character outside the basic plane, which QString stores as two units; hence
        // WIDE@COUNT is 1 but WIDE@LENGTH is 2.
        add(p->da_data_n, "WIDE", QString::fromUtf8("\xF0\x9F\x98\x80"));
        add(p->da_data_n, "KANA", QString::fromUtf8("\xEF\xBD\xB1"));
        add(p->da_data_n, "HIRA", QString::fromUtf8("\xE3\x81\x82"));
        add(p->da_data_n, "EMPTY", "");
        add(p->da_data_n, "TAB", "A\tB", "X");
        add(p->da_data_n, "BLANKS", " A B ");
        add(p->da_data_n, "LOWER", "abc");
        // A single question mark has no partner to close it. Expanding it fails with "? not Even"
        // and the text stays as it was, whereas the pair in MARKED encloses a name.
        add(p->da_data_n, "UNPAIRED", "A?B");
        add(p->da_data_n, "MARKED", "T?_SYSTEM?");
        add(p->da_data_n, "ZED", "z");
        add(p->da_work_n, "N12", "490123456789");
        add(p->da_table_n, "&X1.CODE", "T1")->title_s = "Table code";
        // The setting is stored without the @ that the cases put in front (@TAX), while the table
        // item and the common item carry their prefix in the stored name.
        add(z->fixed_settings, "TAX", "8", "-")->title_s = "Tax";
        add(z->common_data, "#C", "c")->title_s = "Common";
        add(level(0)->da_data_n, "X", "caller");
        // Gives _SYSTEM its value: _SYSTEM@LENGTH is 3, and "T?_SYSTEM?" expands to "TTST".
        z->system_code = "TST";
    }
};

}  // namespace

TEST(properties_value, every_value_property_on_item_and_other_names) {
    property_level w;
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Some results by hand. CODE39 over "ABC" adds 10+11+12 = 33, which is X; over "12345" it adds
    // 15, which is F. JAN over 490123456789 gives 24 + 3*34 = 126, so 4 completes the ten. DIGIT11
    // over 1234 gives 4*2+3*3+2*4+1*5 = 30, remainder 8, and 11-8 = 3. NEXT looks at the first
    // character of the substring: the twelfth digit 9 turns to 0, z to a.
    const std::vector<kk_name_case> cases = {
        // Counts and lengths; the property applies after the substring.
        {"PRICE@LENGTH", true, "4", '+', ""},
        {"price@length", true, "4", '+', ""},
        {"PRICE@LENGTH[2;2]", true, "2", '+', ""},
        {"WIDE@COUNT", true, "1", '+', ""},
        {"WIDE@LENGTH", true, "2", '+', ""},
        {"WIDE@FORM_LENGTH", true, "2", '+', ""},
        {"HIRA@FORM_LENGTH", true, "2", '+', ""},
        {"KANA@FORM_LENGTH", true, "1", '+', ""},
        // Character kinds of the first character.
        {"CODE@CODE", true, "1", '+', ""},
        {"KANA@CODE", true, "3", '+', ""},
        {"HIRA@CODE", true, "2", '+', ""},
        {"WIDE@CODE", true, "4", '+', ""},
        {"EMPTY@CODE", true, "1", '+', ""},
        // Check characters.
        {"_STRING_A_Z@CODE39[1;3]", true, "X", blank, ""},
        {"_STRING_0_9@CODE39[2;5]", true, "F", blank, ""},
        {"_STRING_A_Z@CODE39", true, "Q", blank, ""},
        {"TAB@CODE39", true, "", blank, ""},
        {"N12@JAN", true, "4", blank, ""},
        {"PRICE@DIGIT11", true, "3", blank, ""},
        {"_STRING_0_9@DIGIT11[8;1]", true, "8", blank, ""},
        // Case, escape code, successor, blanks.
        {"LOWER@UPPER", true, "ABC", blank, ""},
        {"CODE@LOWER", true, "ab", blank, ""},
        {"BLANKS@ARG", true, "#SA#SB#S", blank, ""},
        {"CODE@NEXT", true, "B", blank, ""},
        {"N12@NEXT[12]", true, "0", blank, ""},
        {"ZED@NEXT", true, "a", blank, ""},
        {"BLANKS@NEXT[2]", true, "B", blank, ""},
        {"EMPTY@NEXT", true, "", blank, ""},
        {"TAB@SPACE", true, "A B", 'X', ""},
        {"BLANKS@SPACE_ERASE", true, "AB", blank, ""},
        {"BLANKS@TRIM", true, "A B", blank, ""},
        {"CODE@FULL_SIZE", true, QString::fromUtf8("\xEF\xBC\xA1\xEF\xBC\xA2"), blank, ""},
        // Markers expanded; a failed expansion is no failure of the name.
        {"MARKED@EDIT_ERROR", true, "TTST", blank, ""},
        {"UNPAIRED@EDIT_ERROR", true, "A?B", blank, "? not Even"},
        // Value properties need no item.
        {"_SYSTEM@LENGTH", true, "3", '+', ""},
        {"_SYSTEM@LOWER", true, "tst", blank, ""},
        {"#ABSENT@LENGTH", true, "0", '+', ""},
        {"$X@UPPER", true, "CALLER", blank, ""},
    };
    kk_expect_names(w.top(), cases);
}

TEST(properties_value, dates_stamps_and_url_coding) {
    kk_program_window w;
    kk_program_l* p = w.top();
    // February 2024 has 29 days, so DATE_GOOD brings the 31st back to 20240229. DATETIME[1;6] sees
    // just "202402", too short to be formatted, and returns it unchanged.
    w.add(p->da_data_n, "D", "20240231");
    w.add(p->da_data_n, "S", "20240102030405006");
    // DATETIME_GOOD lifts the year 1700 to 1753 and the last milliseconds from 999 to 998, while
    // DATE_GOOD accepts the same day as it stands.
    w.add(p->da_data_n, "LATE", "17000101235959999");
    w.add(p->da_data_n, "URL", "a b/c");
    // Decoding turns %20 into a blank but keeps the plus sign; in the other direction the slash is
    // not encoded.
    w.add(p->da_data_n, "CODED", "a%20b+c");
    kk_expect_names(p, {
                           {"D@DATE_GOOD", true, "20240229", blank, ""},
                           {"S@DATETIME", true, "2024-01-02 03:04:05.006", blank, ""},
                           {"D@DATETIME[1;6]", true, "202402", blank, ""},
                           {"LATE@DATETIME_GOOD", true, "17530101235959998", blank, ""},
                           {"LATE@DATE_GOOD", true, "17000101", blank, ""},
                           {"CODED@URL_DECODE", true, "a b+c", blank, ""},
                           {"URL@URL_ENCODE", true, "a%20b/c", blank, ""},
                       });
}

TEST(properties_item, item_properties_read_the_item_the_name_resolved_to) {
    property_level w;
    // Numeric fields come back with kind '+', text fields with a blank. OLD is the exception: it
    // takes the item's own kind, '-' for PRICE and 'X' for CODE, and a blank for PLAIN, whose kind
    // is empty.
    const std::vector<kk_name_case> cases = {
        {"CODE@LENGTH0", true, "10", '+', ""},
        {"CODE@LENGTH1", true, "8", '+', ""},
        {"CODE@LENGTH2", true, "2", '+', ""},
        {"CODE@MARK1", true, "K", blank, ""},
        {"CODE@MARK2", true, "L", blank, ""},
        {"CODE@MARK3", true, "A", blank, ""},
        {"CODE@MARK4", true, "G", blank, ""},
        {"CODE@SELECT", true, "UPPER(CODE)", blank, ""},
        {"CODE@TITLE", true, "Code", blank, ""},
        {"CODE@TYPE1", true, "X", blank, ""},
        {"CODE@TYPE2", true, "K", blank, ""},
        {"CODE@WHERE", true, "CODE>'A'", blank, ""},
        // The value and its substring play no part.
        {"CODE@TITLE[2]", true, "Code", blank, ""},
        // The saved value keeps the item's kind.
        {"PRICE@OLD", true, "1000", '-', ""},
        {"CODE@OLD", true, "AA", 'X', ""},
        {"PLAIN@OLD", true, "y", blank, ""},
        {"PLAIN@TYPE2", true, " ", blank, ""},
        // Items of the table list, the settings and the common data.
        {"&X1.CODE@TITLE", true, "Table code", blank, ""},
        {"@TAX@TITLE", true, "Tax", blank, ""},
        {"#C@TITLE", true, "Common", blank, ""},
    };
    kk_expect_names(w.top(), cases);
}

TEST(properties_failures, no_item_or_no_such_property) {
    property_level w;
    // A failed property still hands back the value the name resolved to, here "TST" and "caller",
    // so a caller has to look at the result flag and not at the value.
    const std::vector<kk_name_case> cases = {
        // Names that carry no item: the item properties and the unknown ones alike.
        {"_SYSTEM@TITLE", false, "TST", blank, no_property("@TITLE")},
        {"$X@TITLE", false, "caller", blank, no_property("@TITLE")},
        {"!K@MARK1", false, "", blank, no_property("@MARK1")},
        {"_SYSTEM@NONE", false, "TST", blank, no_property("@NONE")},
    };
    kk_expect_names(w.top(), cases);

    // With an item, only a name that is no property fails. (In a called level the
    // failed name would be looked for in the caller, whose message would stand.)
    kk_program_window single;
    single.add(single.top()->da_data_n, "CODE", "AB", "X");
    // The property must match as a whole: length0x is refused although LENGTH0 exists, and the
    // message shows it in capitals. A bare @ counts as an unknown property too.
    kk_expect_names(single.top(), {
                                      {"CODE@", false, "AB", 'X', no_property("@")},
                                      {"CODE@NONE", false, "AB", 'X', no_property("@NONE")},
                                      {"CODE@COLOR", false, "AB", 'X', no_property("@COLOR")},
                                      {"CODE@length0x", false, "AB", 'X', no_property("@LENGTH0X")},
                                  });
}
