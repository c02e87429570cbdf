/*
 * Tests three small rules for form pictures: telling a metafile by its name, turning a length into
 * pixels at a given dpi, and multiplying then dividing with rounding. Each test runs a table of
 * inputs and results that sits at the edges, such as short names, exact halves, saturation and a
 * zero divisor.
 */
#include "form/image_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The extension is not parsed: form.wxy and a bare wmf pass because a w of either case stands
// third from the end, and names shorter than three characters are refused.
TEST(IsMetafileName, LooksOnlyAtTheThirdLastCharacter) {
    struct Case {
        std::wstring path;
        bool metafile;
    };
    const Case cases[] = {
        {L"Form.wmf", true},     {L"FORM.WMF", true},  {L"form.wxy", true},  {L"pics\\a.Wmf", true},
        {L"wmf", true},          {L"form.emf", false}, {L"form.gif", false}, {L"form.bmp", false},
        {L"wide\\w.bmp", false}, {L"wm", false},       {L"w", false},        {L"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMetafileName(c.path), c.metafile) << std::string(c.path.begin(), c.path.end());
    }
}

TEST(HimetricToPixels, TruncatesThenRoundsHalvesAwayFromZero) {
    struct Case {
        float value;
        int32_t dpi;
        int32_t pixels;
    };
    // The length counts 2540 to the inch: 500 at 96 dpi is 48000 / 2540 = 18.9, so 19, and 50 at
    // 127 is exactly 2.5, so 3.
    const Case cases[] = {
        // 5 mm at 96 and 120 dpi; a fraction is dropped before the division.
        {500.0f, 96, 19},
        {500.0f, 120, 24},
        {500.9f, 96, 19},
        {500.9f, 120, 24},
        {2540.0f, 96, 96},
        {0.99f, 96, 0},
        // Exact halves round away from zero, on both sides.
        {1270.0f, 1, 1},
        {1269.0f, 1, 0},
        {50.0f, 127, 3},
        {-50.0f, 127, -3},
        {-1270.0f, 1, -1},
        {-500.0f, 96, -19},
        {-500.9f, 96, -19},
        // Beyond 32 bits the value saturates before the division.
        {3e9f, 96, 81164736},
        {-3e9f, 96, -81164736},
        {NAN, 96, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HimetricToPixels(c.value, c.dpi), c.pixels) << c.value << " at " << c.dpi;
    }
}

TEST(RoundedMulDiv, MatchesThePlatformRule) {
    struct Case {
        int32_t number, numerator, denominator, result;
    };
    // -1 marks both failures, a zero divisor and a result that does not fit: INT32_MIN / -1 is
    // 2147483648, one more than an int32_t holds.
    const Case cases[] = {
        {10, 1, 4, 3},   // 2.5
        {-10, 1, 4, -3}, // -2.5
        {10, 1, -4, -3}, // the divisor's sign counts too
        {-10, 1, -4, 3},
        {7, 1, 3, 2},                     // 2.33
        {100000, 100000, 100000, 100000}, // 64-bit intermediate
        {5, 5, 0, -1},                    // no divisor
        {INT32_MAX, 2, 1, -1},            // result beyond 32 bits
        {INT32_MIN, 1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundedMulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}

} // namespace
