/*
 * Checks the warnings given about a form: overlapping fields, a file too long for an older
 * station, and too many fields. The length tests take the real output of WriteDefinitions as the
 * measure. The field reported as lost is compared with what ParseDefinitions reads from the text
 * cut at the older limit, so writer, parser and check must agree. Fields are numbered from 1 in
 * the results, and 0 means none.
 */
#include "maker/form_checks.h"

#include "maker/definitions_writer.h"
#include "field_rect_compare.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

// Kept outside the unnamed namespace: std::vector's comparison finds it by the namespace of
// OverlapPair, not by where the test stands.
static bool operator==(const OverlapPair& a, const OverlapPair& b) {
    return a.first == b.first && a.second == b.second;
}

static void PrintTo(const OverlapPair& p, std::ostream* out) {
    *out << "(" << p.first << "," << p.second << ")";
}

namespace {

// Added to a position near itself, this overflows 32 bits, so right edges must be computed in a
// wider type.
constexpr int32_t BIG = std::numeric_limits<int32_t>::max();

TEST(FindOverlaps, PairsOfFieldsSharingAPixel) {
    struct Case {
        const char* label;
        std::vector<FieldRect> fields;
        std::vector<OverlapPair> pairs;
    };
    // A field covers x up to but not including x + width: one at 0 with width 10 ends at pixel 9
    // and does not meet one at 10. Pairs name the lower number first.
    const Case cases[] = {
        {"side by side touch", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {}},
        {"one above the other touch", {{0, 0, 10, 10}, {0, 10, 10, 10}}, {}},
        {"one pixel shared", {{0, 0, 10, 10}, {9, 9, 10, 10}}, {{1, 2}}},
        {"inside another", {{0, 0, 100, 100}, {5, 5, 2, 2}}, {{1, 2}}},
        {"no size covers nothing", {{0, 0, 100, 100}, {5, 5, 0, 9}, {5, 5, -3, 9}}, {}},
        {"three stacked",
         {{0, 0, 9, 9}, {1, 1, 9, 9}, {50, 50, 1, 1}, {2, 2, 9, 9}},
         {{1, 2}, {1, 4}, {2, 4}}},
        {"past 32 bits", {{BIG - 5, 0, BIG, 10}, {BIG - 1, 5, BIG, 10}}, {{1, 2}}},
        {"apart past 32 bits", {{BIG - 5, 0, 5, 10}, {BIG, 5, BIG, 10}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindOverlaps(c.fields), c.pairs) << c.label;
    }
}

TEST(CheckLength, MeasuresTheWrittenFile) {
    // A minus sign and numbers of one to five digits make the written length depend on the values,
    // not just on the field count.
    std::vector<FieldRect> fields = {{21, 60, 100, 19}, {-1, 0, 7, 12345}};
    std::string text = WriteDefinitions("f.png", fields);
    LengthCheck check = CheckLength("f.png", fields);
    EXPECT_EQ(check.length, text.size());
    EXPECT_EQ(check.room, OLDER_STATION_READ_LIMIT - text.size());
    EXPECT_EQ(check.over, 0u);
    EXPECT_EQ(check.firstFieldLost, 0);
}

// Fields until the file reaches `length` bytes or just past it.
std::vector<FieldRect> FieldsFilling(std::size_t length, std::mt19937& random) {
    std::vector<FieldRect> fields;
    std::uniform_int_distribution<int32_t> number(1, 99999);
    // One field is added at a time, so the overshoot is less than one written field. Random digit
    // counts vary where the text ends.
    while (CheckLength("f.png", fields).length < length) {
        fields.push_back(FieldRect{number(random), number(random), number(random), number(random)});
    }
    return fields;
}

TEST(CheckLength, FirstFieldLostIsWhereAnOlderStationStopsReadingRight) {
    std::mt19937 random(7);
    for (int round = 0; round < 120; ++round) {
        // The target moves from the limit to 39 bytes past it, so the cut falls at different
        // places within a field.
        std::vector<FieldRect> fields =
            FieldsFilling(OLDER_STATION_READ_LIMIT + round % 40, random);
        std::string text = WriteDefinitions("f.png", fields);
        LengthCheck check = CheckLength("f.png", fields);
        ASSERT_EQ(check.length, text.size());
        // The text has at least the limit's length here, so this branch is taken only on an exact
        // fit.
        if (text.size() <= OLDER_STATION_READ_LIMIT) {
            EXPECT_EQ(check.room, OLDER_STATION_READ_LIMIT - text.size());
            EXPECT_EQ(check.firstFieldLost, 0);
            continue;
        }
        EXPECT_EQ(check.over, text.size() - OLDER_STATION_READ_LIMIT);
        EXPECT_EQ(check.room, 0u);
        std::vector<FieldRect> read =
            ParseDefinitions(text.substr(0, OLDER_STATION_READ_LIMIT)).fields;
        // Counts the leading fields that survive the cut. A number cut in its digits reads as a
        // different value and ends the run.
        std::size_t right = 0;
        while (right < read.size() && right < fields.size() && read[right] == fields[right]) {
            ++right;
        }
        // With 40 fields read right out of 42, field 41 is the first lost. If the cut took nothing
        // a field needs, the answer is 0.
        int expected = right == fields.size() ? 0 : static_cast<int>(right) + 1;
        ASSERT_EQ(check.firstFieldLost, expected) << "round " << round;
    }
}

TEST(CheckForm, CountsFieldsPastTheLimit) {
    std::vector<FieldRect> fields(MAX_FIELDS + 2, FieldRect{0, 0, 1, 1});
    FormChecks checks = CheckForm("f.png", fields);
    EXPECT_EQ(checks.fieldCount, fields.size());
    EXPECT_EQ(checks.fieldsOverLimit, 2u);
    // The fields are identical, so each of the n fields meets every other: n(n - 1) / 2 pairs,
    // including those past the field limit.
    EXPECT_EQ(checks.overlaps.size(), fields.size() * (fields.size() - 1) / 2);
    EXPECT_GT(checks.length.over, 0u);
    EXPECT_EQ(CheckForm("f.png", {}).fieldsOverLimit, 0u);
}

} // namespace
