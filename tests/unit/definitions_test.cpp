/*
 * Covers the reader of definitions texts from the bottom up: one number from one token, then whole
 * texts split into a picture name and groups of four numbers, then the cap on the number of
 * fields. Last, a real file goes through ReadCappedText into ParseDefinitions. No text is refused
 * here: odd tokens become 0, missing numbers are filled with 0, and a group of four zeros ends the
 * list.
 */
#include "form/definitions.h"

#include "form/text_reading.h"
#include "field_rect_compare.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Reading stops at the first character that is no digit, so "300px" is 300 and "0x1F" is 0.
// Numbers beyond 32 bits stay at the nearest limit instead of wrapping: 2147483648 gives
// INT32_MAX.
TEST(ReadDecimalNumber, ReadsAsBaseTenStrtolWithSaturation) {
    struct Case {
        std::string token;
        int32_t value;
    };
    const Case cases[] = {
        {"42", 42},
        {" \t\r\n\v\f17", 17},
        {"+5", 5},
        {"-12", -12},
        {"300px", 300},
        {"18\r\n", 18},
        {"1 2", 1},
        {"", 0},
        {"   ", 0},
        {"word", 0},
        {"-", 0},
        {"+", 0},
        {"- 5", 0},
        {"+-5", 0},
        {"\xA0"
         "5",
         0}, // only ASCII white space is skipped
        {"010", 10},
        {"0x1F", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadDecimalNumber(c.token), c.value) << "token: \"" << c.token << "\"";
    }
}

struct ParseCase {
    const char* label;
    std::string text;
    std::string imageName;
    std::vector<FieldRect> fields;
};

// GoogleTest finds this through the parameter's type and prints the label in place of the raw
// bytes. It must stay in the same namespace as ParseCase.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.label;
}

const ParseCase PARSE_CASES[] = {
    {"two_fields_and_terminator",
     "form.bmp,20,40,300,18,20,70,300,54,0,0,0,0\n",
     "form.bmp",
     {{20, 40, 300, 18}, {20, 70, 300, 54}}},
    {"no_comma_is_all_name", "form.bmp\n", "form.bmp\n", {}},
    {"name_kept_verbatim", ",, my form.bmp \n,1,2,3,4", " my form.bmp \n", {{1, 2, 3, 4}}},
    {"doubled_comma_skipped", "f,1,2,,3,4", "f", {{1, 2, 3, 4}}},
    {"values_split_over_lines", "f,\n1,\r\n2\n,3\r,\n4\n", "f", {{1, 2, 3, 4}}},
    {"spaces_and_words_read_zero", "f,  ,word,5,6", "f", {{0, 0, 5, 6}}},
    {"signs_and_trailing_letters", "f,-5,+6,7px,8\n", "f", {{-5, 6, 7, 8}}},
    {"terminator_ends_list", "f,1,1,1,1,0,0,0,0,2,2,2,2", "f", {{1, 1, 1, 1}}},
    {"terminator_in_other_spellings", "f,1,1,1,1, 0,+0,-0,00,2,2,2,2", "f", {{1, 1, 1, 1}}},
    {"some_zeros_is_a_field", "f,0,0,200,20,0,0,0,0", "f", {{0, 0, 200, 20}}},
    {"cut_group_reads_zeros", "f,1,2,3,4,5,6", "f", {{1, 2, 3, 4}, {5, 6, 0, 0}}},
    {"cut_group_of_zeros_ends", "f,1,2,3,4,0,0", "f", {{1, 2, 3, 4}}},
    {"only_a_name", "f,", "f", {}},
    {"empty_text", "", "", {}},
    {"commas_only", ",,,,", "", {}},
    {"saturated_values", "f,3000000000,-3000000000,1,1", "f", {{INT32_MAX, INT32_MIN, 1, 1}}},
    {"zero_byte_ends_text", "f,1,2,3,4\0,5,6,7,8"s, "f", {{1, 2, 3, 4}}},
};

class ParseDefinitionsCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDefinitionsCases, Parses) {
    const ParseCase& c = GetParam();
    FormDefinitions form = ParseDefinitions(c.text);
    EXPECT_EQ(form.imageName, c.imageName);
    // Groups are judged after missing numbers are filled in: "5,6" at the end becomes the field
    // 5,6,0,0, while "0,0" becomes four zeros and ends the list. Zeros are compared as numbers, so
    // "0,+0,-0,00" ends it too.
    EXPECT_EQ(form.fields, c.fields);
}

// The label becomes part of the test's name, so labels must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, ParseDefinitionsCases, ::testing::ValuesIn(PARSE_CASES),
                         [](const auto& info) { return std::string(info.param.label); });

// Each group starts with a comma, so the result can follow a name directly. Its x is the group's
// own number, which shows later which groups were kept; the ones behind it keep a group from
// ending the list.
std::string Groups(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        text += "," + std::to_string(i) + ",1,1,1";
    }
    return text;
}

TEST(ParseDefinitions, StopsAfterMaxFields) {
    // Five groups too many: the first MAX_FIELDS are kept in order, so the last x equals
    // MAX_FIELDS, and fieldsCut tells that more followed.
    FormDefinitions capped = ParseDefinitions("f" + Groups(1, MAX_FIELDS + 5));
    ASSERT_EQ(capped.fields.size(), static_cast<std::size_t>(MAX_FIELDS));
    EXPECT_EQ(capped.fields.back().x, MAX_FIELDS); // the 1000th group is no field
    EXPECT_TRUE(capped.fieldsCut);

    // Exactly full, or full and then the terminating group or the end: nothing left out.
    for (const char* tail : {",0,0,0,0", "", ",0,0,0,0,5,5,5,5"}) {
        // At exactly MAX_FIELDS the reader must look at what comes next: only a further real group
        // counts as cut, not the closing zeros or anything behind them.
        FormDefinitions full = ParseDefinitions("f" + Groups(1, MAX_FIELDS) + tail);
        EXPECT_EQ(full.fields.size(), static_cast<std::size_t>(MAX_FIELDS)) << tail;
        EXPECT_FALSE(full.fieldsCut) << tail;
    }
    EXPECT_FALSE(ParseDefinitions("f" + Groups(1, 3)).fieldsCut);
}

TEST(ParseDefinitions, FileWithCrLfLineBreaks) {
    TempFolder folder;
    std::string path = folder.Write("Form.defs", "form.bmp,\r\n20,40,300,18,\r\n0,0,0,0\r\n");
    FormDefinitions form = ParseDefinitions(ReadCappedText(path).text);
    EXPECT_EQ(form.imageName, "form.bmp");
    EXPECT_EQ(form.fields, (std::vector<FieldRect>{{20, 40, 300, 18}}));
}

} // namespace
