/*
 * Tests how a paste is cut to fit a box without splitting a character. CharacterEnds turns the
 * text into the byte offset after each character, and CharactersThatFit asks a callback about such
 * offsets to find how many characters to take. LineEnds makes a similar list for lines.
 */
#include "form/paste_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Ends = std::vector<std::size_t>;

TEST(CharacterEnds, CountsCharactersAsTheOperatorDoes) {
    const CodePage western = WesternCodePage();
    const CodePage japanese = DoubleByteCodePage(932);
    struct Case {
        const char* what;
        const CodePage& page;
        std::string text;
        Ends ends;
    };
    // An end is the offset just past a character: in "a\r\nb" the break covers bytes 1 and 2,
    // giving 1, 3, 4. CR LF is joined, but LF CR is two characters.
    const Case cases[] = {
        {"single bytes", western, "ab", {1, 2}},
        {"CR LF is one", western, "a\r\nb", {1, 3, 4}},
        {"lone CR and LF are one each", western, "\n\r", {1, 2}},
        {"so (83 5C) is one", japanese, "\x83\x5Cx", {2, 3}},
        {"so beside a line break", japanese, "\r\n\x83\x5C", {2, 4}},
        {"a lead byte at the end is one", japanese, "x\x83", {1, 2}},
        {"the same bytes in a single-byte page", western, "\x83\x5Cx", {1, 2, 3}},
        {"nothing", western, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CharacterEnds(c.page, c.text), c.ends);
    }
}

// "a", so, CR LF, "b", "c": whatever room the box has, the paste is cut between characters.
TEST(CharactersThatFit, TakesTheMostWholeCharactersThatFit) {
    const Ends ends = CharacterEnds(DoubleByteCodePage(932), "a\x83\x5C\r\nbc");
    ASSERT_EQ(ends, (Ends{1, 3, 5, 6, 7}));
    // Runs from no room at all to one byte more than the 7 the text needs. With room for 4 bytes,
    // "a" and the double-byte character fit (ends 1 and 3), and the break ending at 5 does not.
    for (std::size_t room = 0; room <= 8; ++room) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        Ends asked;
        const std::size_t taken = CharactersThatFit(ends, [&](std::size_t bytes) {
            // Records each question, so the order and the offsets asked about can be checked as
            // well as the answer.
            asked.push_back(bytes);
            return bytes <= room;
        });
        const auto expected = std::count_if(ends.begin(), ends.end(),
                                            [room](std::size_t end) { return end <= room; });
        EXPECT_EQ(taken, static_cast<std::size_t>(expected));
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), 7u) << "the whole is tried first";
        for (std::size_t bytes : asked) {
            EXPECT_NE(std::find(ends.begin(), ends.end(), bytes), ends.end())
                << "asked about " << bytes << " bytes: part of a character";
        }
    }
}

TEST(LineEnds, EndsEachWholeLineBeforeItsBreak) {
    const struct {
        std::string text;
        std::vector<std::size_t> ends;
    } cases[] = {
        {"one line", {}},       {"A\r\nB", {1, 4}}, {"A\r\nBB\r\n", {1, 5, 7}},
        {"A\nB\rC", {1, 3, 5}}, {"\r\nB", {0, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineEnds(c.text), c.ends) << c.text;
    }
}

TEST(CharactersThatFit, AnEmptyPasteTakesNothing) {
    // With no characters the result is 0 whatever the callback answers.
    EXPECT_EQ(CharactersThatFit({}, [](std::size_t) { return false; }), 0u);
    EXPECT_EQ(CharactersThatFit({}, [](std::size_t) { return true; }), 0u);
}

} // namespace
