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

} // namespace
