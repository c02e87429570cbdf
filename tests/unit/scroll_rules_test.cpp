/*
 * Checks the integer arithmetic of a scrolled view: holding a position within its range, moving it
 * to reveal a field, and moving it by a step. In all three the result stays between 0 and content
 * minus view, or at 0 when the content is shorter than the view.
 */
#include "platform/scroll_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(ScrollRules, ClampKeepsTheViewOnTheForm) {
    struct Case {
        int position, view, content, expected;
    } cases[] = {
        {0, 500, 2000, 0},  {-40, 500, 2000, 0}, {1500, 500, 2000, 1500}, {1501, 500, 2000, 1500},
        {300, 800, 600, 0}, {10, 0, 100, 10},    {10, -5, 100, 10},       {200, 0, 100, 100},
    };
    // The largest position is 2000 - 500 = 1500, so 1501 comes back as 1500. A view of zero or
    // less must still give a usable range.
    for (const Case& c : cases) {
        EXPECT_EQ(ClampScroll(c.position, c.view, c.content), c.expected)
            << c.position << " in " << c.view << " of " << c.content;
    }
}

TEST(ScrollRules, ShowingAFieldMovesAsLittleAsPossible) {
    struct Case {
        const char* label;
        int position, view, content, start, size, expected;
    } cases[] = {
        {"already whole in view", 100, 500, 3000, 200, 50, 100},
        {"below: its bottom edge comes to the view's", 0, 500, 3000, 900, 40, 440},
        {"above: its top edge comes to the view's", 800, 500, 3000, 300, 40, 300},
        {"taller than the view: its top", 0, 500, 3000, 1000, 900, 1000},
        {"partly above", 310, 500, 3000, 300, 40, 300},
        {"partly below", 0, 500, 3000, 480, 40, 20},
        {"near the end: clamped", 0, 500, 1000, 990, 10, 500},
        {"taller near the end: clamped", 0, 500, 1000, 800, 600, 500},
        {"form fits: never moves", 0, 800, 600, 500, 90, 0},
    };
    // A field below the view gives start + size - view, as in 900 + 40 - 500 = 440. One taller
    // than the view gives its start, and the clamp comes last: 800 becomes 1000 - 500 = 500.
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollToShow(c.position, c.view, c.content, c.start, c.size), c.expected)
            << c.label;
    }
}

TEST(ScrollRules, StepsStopAtTheEnds) {
    EXPECT_EQ(ScrollBy(0, -120, 500, 3000), 0);
    EXPECT_EQ(ScrollBy(100, 120, 500, 3000), 220);
    EXPECT_EQ(ScrollBy(2400, 480, 500, 3000), 2500);
    // The plain sum, 4000000000, does not fit a 32-bit int; it must end at the limit instead of
    // wrapping to the other end.
    EXPECT_EQ(ScrollBy(2000000000, 2000000000, 500, 3000), 2500);
    EXPECT_EQ(ScrollBy(-2000000000, -2000000000, 500, 3000), 0);
}

} // namespace
