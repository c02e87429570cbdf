/*
 * Runs form texts through ParseDefinitions and then FindDefinitionsMistakes, which sees the raw
 * text, the parsed form and the picture's size together. The table fixes both the findings (field
 * numbers, size of the last group) and a part of the message made from them. Two further tests
 * guard the other side: harmless spellings raise nothing, and a form with mistakes keeps its
 * fields as parsed.
 */
#include "form/definitions_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const PictureExtent PICTURE{true, 400, 300};
const PictureExtent MISSING{false, 0, 0};

struct Case {
    const char* what;
    std::string text;
    PictureExtent picture;
    // Field numbers count from 1, as the message tells them to the author.
    std::vector<int> outside;
    std::vector<int> noSize;
    // How many numbers an unfinished last group holds, 1 to 3; 0 when the numbers come out in full
    // groups of four.
    int lastGroupNumbers;
    const char* told; // part of the message; empty: no message at all
};

// Each mistake a form author makes, and a correct file, with what the author is told.
const Case CASES[] = {
    {"correct file",
     "form.png,\r\n10,10,100,20,\r\n10,40,100,20,\r\n0,0,0,0\r\n",
     PICTURE,
     {},
     {},
     0,
     ""},
    {"list ending at the end of the file", "form.png,10,10,100,20", PICTURE, {}, {}, 0, ""},
    {"field partly outside is cut, not told",
     "form.png,390,290,100,20,0,0,0,0",
     PICTURE,
     {},
     {},
     0,
     ""},
    {"fields wholly outside",
     "form.png,400,10,10,10,10,300,10,10,-20,5,20,5,5,-30,5,30,0,0,0,0",
     PICTURE,
     {1, 2, 3, 4},
     {},
     0,
     "Fields 1, 2, 3 and 4 lie wholly outside the picture (400 x 300"},
    {"zero or negative size",
     "form.png,10,10,0,20,10,40,100,-1,10,70,100,20,0,0,0,0",
     PICTURE,
     {},
     {1, 2},
     0,
     "Fields 1 and 2 have a width or height of zero or less"},
    {"missing picture: nothing is outside",
     "form.png,900,900,10,10,10,10,0,5,0,0,0,0",
     MISSING,
     {},
     {2},
     0,
     "Field 2 has a width"},
    {"last group of three",
     "form.png,10,10,100,20,10,40,100",
     PICTURE,
     {},
     {2},
     3,
     "only 3 of its four, and the closing 0,0,0,0 is missing"},
    {"number left out shifts the closing group",
     "form.png,10,10,100,10,40,100,20,0,0,0,0",
     PICTURE,
     {},
     {2},
     3,
     "moves every later field"},
    {"spaces instead of commas",
     "form.png 10 10 100 20\r\n10 40 100 20\r\n0 0 0 0\r\n",
     PICTURE,
     {},
     {},
     0,
     "read as part of the picture's name"},
    {"spaces between the numbers",
     "form.png,\r\n10 10 100 20,\r\n10,40,100,20,0,0,0,0",
     PICTURE,
     {},
     {2},
     1,
     "such numbers are read as one"},
    {"comment line",
     "# situation report\r\nform.png,10,10,100,20,0,0,0,0",
     PICTURE,
     {},
     {},
     0,
     "no comment lines"},
};

TEST(DefinitionsMistakes, EachMistakeIsToldAndACorrectFileIsNot) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        FormDefinitions form = ParseDefinitions(c.text);
        DefinitionsMistakes found = FindDefinitionsMistakes(c.text, form, c.picture);
        // Touching an edge from outside counts as outside: in a picture 400 wide, x = 400 is out,
        // and so is x = -20 with width 20, whose right edge is 0. A field at 390,290 still shows a
        // corner and is not listed.
        EXPECT_EQ(found.outside, c.outside);
        EXPECT_EQ(found.noSize, c.noSize);
        // A left-out number shows up here. 10,10,100,10,40,100,20,0,0,0,0 splits into
        // 10,10,100,10, then 40,100,20,0, then three zeros: field 2 gets height 0 and the last
        // group has 3 numbers.
        EXPECT_EQ(found.lastGroupNumbers, c.lastGroupNumbers);
        std::string text = DefinitionsMistakesText("C:\\ws\\Templates\\x.defs", found, c.picture);
        // The empty case needs its own branch, since searching for an empty string succeeds in
        // every text and would let an unwanted message pass.
        if (std::string(c.told).empty()) {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_NE(text.find(c.told), std::string::npos) << text;
            EXPECT_NE(text.find("\"C:\\ws\\Templates\\x.defs\""), std::string::npos) << text;
        }
    }
}

TEST(DefinitionsMistakes, NamesThatMerelyHoldANumberAreNoMistake) {
    // A digit in the picture's name, line breaks around a number, a plus sign and a negative
    // position that leaves part of the field visible are all allowed.
    for (const char* text : {"Form 2.png,10,10,100,20,0,0,0,0", "Form 2 copy.png,10,10,100,20",
                             "form.png,10\r\n,10,100,20\r\n,0,0,0,0", "form.png,+10,-5,100,20"}) {
        FormDefinitions form = ParseDefinitions(text);
        EXPECT_FALSE(FindDefinitionsMistakes(text, form, PICTURE).Any()) << text;
    }
}

TEST(DefinitionsMistakes, TheFormIsStillBuiltAsTheFileSays) {
    // Telling changes nothing the reader gives: every field stays in its slot.
    const std::string text = "form.png,10,10,0,20,500,10,10,10,10,40,100";
    FormDefinitions form = ParseDefinitions(text);
    ASSERT_EQ(form.fields.size(), 3u);
    // The last group, 10,40,100, is filled up with a zero, so field 3 keeps its width of 100 and
    // gets height 0. That is why it appears in noSize below, next to field 1 with its width of 0.
    EXPECT_EQ(form.fields[2].width, 100);
    EXPECT_EQ(form.fields[2].height, 0);
    DefinitionsMistakes found = FindDefinitionsMistakes(text, form, PICTURE);
    EXPECT_EQ(found.noSize, (std::vector<int>{1, 3}));
    EXPECT_EQ(found.outside, std::vector<int>{2});
    EXPECT_EQ(found.lastGroupNumbers, 3);
}

} // namespace
