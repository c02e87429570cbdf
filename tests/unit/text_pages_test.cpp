#include "output/text_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Every character one unit wide, a double-byte one two: the page's width counts columns.
int Columns(const std::string& character) {
    return static_cast<int>(character.size());
}

TEST(TextPages, LinesBreakToThePageWidth) {
    const CodePage western = WesternCodePage();
    const CodePage japanese = DoubleByteCodePage(932);
    const std::string so = "\x83\x5C"; // a character whose second byte is a backslash
    struct Case {
        const char* label;
        std::string text;
        int width;
        const CodePage& page;
        std::string continuation;
        Lines expected;
    } cases[] = {
        {"fits", "Form\r\nTo: x\r\n", 10, western, "", {"Form", "To: x"}},
        {"empty lines stay, the last line break adds none",
         "a\r\n\r\nb\r\n\r\n",
         10,
         western,
         "",
         {"a", "", "b", ""}},
        {"after the last space that fits",
         "To: one two three",
         10,
         western,
         "",
         {"To: one", "two three"}},
        {"at a space that does not fit", "abcde fgh", 5, western, "", {"abcde", "fgh"}},
        {"a word longer than the line", "abcdefghij", 4, western, "", {"abcd", "efgh", "ij"}},
        {"never inside a double-byte character", so + so + so, 3, japanese, "", {so, so, so}},
        {"a double-byte character wider than the page still goes out", so, 1, japanese, "", {so}},
        {"continued under the continuation",
         "To: one two three",
         10,
         western,
         "    ",
         {"To: one", "    two", "    three"}},
        {"continued under the line's own deeper indent",
         "      aa bb cc dd",
         14,
         western,
         "  ",
         {"      aa bb cc", "      dd"}},
        {"no lead that takes half the page",
         "      aa bb cc",
         8,
         western,
         "",
         {"      aa", "bb cc"}},
        {"tabs count as spaces", "a\tb", 10, western, "", {"a    b"}},
        {"lone LF and CR end lines too", "a\nb\rc", 10, western, "", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BreakLines(c.text, c.width, Columns, c.page, c.continuation), c.expected)
            << c.label;
    }
}

// A received message may be one line of a megabyte: a layout that copies the rest of the line
// at every break would not finish in the test's time.
TEST(TextPages, AMegabyteLineBreaksWhole) {
    const std::string line(1 << 20, 'x');
    const Lines lines = BreakLines(line, 80, Columns, WesternCodePage());
    ASSERT_EQ(lines.size(), (line.size() + 79) / 80);
    EXPECT_EQ(lines.back().size(), line.size() % 80);
}

TEST(TextPages, PagesHoldTheirShareOfLines) {
    const Lines five = {"1", "2", "3", "4", "5"};
    EXPECT_EQ(CutIntoPages(five, 2), (std::vector<Lines>{{"1", "2"}, {"3", "4"}, {"5"}}));
    EXPECT_EQ(CutIntoPages(five, 5), (std::vector<Lines>{five}));
    EXPECT_EQ(CutIntoPages(five, 0).size(), 5u) << "at least a line a page";
    EXPECT_EQ(CutIntoPages({}, 40), (std::vector<Lines>{{}})) << "an empty text is one page";
}

} // namespace
