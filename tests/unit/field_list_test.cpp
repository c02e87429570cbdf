/*
 * Pins the exact wording of the message about fields that hold more text than their boxes show,
 * with and without field names. Field numbers count from 1, and noun and verb follow how many
 * fields are listed.
 */
#include "form/field_list.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldList, NamesEveryFieldInOneSentence) {
    struct Case {
        std::vector<int> fields;
        const char* expected;
    } cases[] = {
        {{}, ""},
        {{3}, "Field 3 holds more text than its box shows."},
        {{3, 8}, "Fields 3 and 8 hold more text than their boxes show."},
        {{1, 5, 12}, "Fields 1, 5 and 12 hold more text than their boxes show."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowingLessSentence(c.fields), c.expected);
    }
}

// The operator never sees a field's number on the form, so a name is said where there is one.
TEST(FieldList, SaysTheNamesOfNamedFields) {
    // Field 2 has an empty name and field 4 lies past the end of this list, so both fall back to
    // the bare number. With no named field among them, the joint "Fields 2 and 4" remains.
    const std::vector<FieldName> names = {{"To", ""}, {"", ""}, {"Subject", "text"}};
    struct Case {
        std::vector<int> fields;
        const char* expected;
    } cases[] = {
        {{3}, "Subject (field 3) holds more text than its box shows."},
        {{1, 2}, "To (field 1) and field 2 hold more text than their boxes show."},
        {{2, 3}, "Field 2 and Subject (field 3) hold more text than their boxes show."},
        {{2}, "Field 2 holds more text than its box shows."},
        {{2, 4}, "Fields 2 and 4 hold more text than their boxes show."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowingLessSentence(c.fields, names), c.expected);
    }
    EXPECT_EQ(FieldsWithVerb({1}, " has", " have", names), "To (field 1) has");
}

} // namespace
