/*
 * Tests the texts and small name rules of the Form Maker: title, stored picture name, results of
 * the checks, selection line and known picture extensions. StateOf() builds a form from bare
 * boxes, RunEditingChecks() judges it, and the result is put into words twice, for the status line
 * and for the question before a save. Those longer texts are searched for parts only, so the
 * wording around them can change.
 */
#include "maker/maker_words.h"

#include <gtest/gtest.h>

namespace {

TEST(MakerWords, TitleCarriesTheFileNameAndAStarForChanges) {
    EXPECT_EQ(MakerTitle("Situation.defs", false), "Pallimor Form Maker - Situation.defs");
    EXPECT_EQ(MakerTitle("Situation.defs", true), "Pallimor Form Maker - Situation.defs*");
}

// The result is the picture's path with the file's folder taken off, compared without regard to
// case: c:\FORMS\scans\a.png with C:\Forms\a.defs gives scans\a.png. An empty result means that
// the picture cannot be named this way.
TEST(MakerWords, PictureNameIsRelativeOnlyBesideOrBelowTheFile) {
    const CodePage western = WesternCodePage();
    struct Case {
        const char* definitions;
        const char* picture;
        const char* expected;
    } cases[] = {
        {"C:\\Forms\\a.defs", "C:\\Forms\\a.png", "a.png"},
        {"C:\\Forms\\a.defs", "c:\\FORMS\\scans\\a.png", "scans\\a.png"},
        {"C:\\Forms\\a.defs", "C:\\Other\\a.png", ""},
        {"C:\\Forms\\a.defs", "C:\\Formsx\\a.png", ""}, // a longer folder name is another folder
        {"C:\\Forms\\a.defs", "D:\\Forms\\a.png", ""},
        {"C:\\Forms\\Sub\\a.defs", "C:\\Forms\\a.png", ""}, // above the file
        {"a.defs", "a.png", ""},                            // no folder to be relative to
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureNameForFile(c.definitions, c.picture, western), c.expected)
            << c.definitions << " / " << c.picture;
    }
    // In 932 the second byte of \x83\x5C is no separator: "\x83\x5C" + "a.defs" is one name in
    // C:\, so the picture beside it keeps its whole name.
    const CodePage japanese = DoubleByteCodePage(932);
    // Here a real backslash follows the two-byte character, so it is a folder and comes off the
    // name.
    EXPECT_EQ(PictureNameForFile("C:\\\x83\x5C\\a.defs", "C:\\\x83\x5C\\a.png", japanese), "a.png");
    // The literals are split because the hex escape would otherwise take the a or b after it as
    // another digit.
    EXPECT_EQ(PictureNameForFile("C:\\\x83\x5C"
                                 "a.defs",
                                 "C:\\\x83\x5C"
                                 "b.png",
                                 japanese),
              "\x83\x5C"
              "b.png");
}

// Sets only the box of each field. The default picture is 200 by 100, and the checks measure the
// boxes against it.
FormState StateOf(std::vector<FieldRect> rects, int32_t width = 200, int32_t height = 100) {
    FormState state;
    state.pictureName = "form.png";
    state.pictureWidth = width;
    state.pictureHeight = height;
    for (const FieldRect& rect : rects) {
        MakerField field;
        field.rect = rect;
        state.fields.push_back(field);
    }
    return state;
}

TEST(MakerWords, ChecksNameTheFieldsAndTheRoomLeft) {
    EditingChecks clean = RunEditingChecks(StateOf({{10, 10, 50, 20}, {10, 40, 50, 20}}));
    EXPECT_TRUE(ChecksSaveText(clean).empty());
    std::string status = ChecksStatusText(clean);
    EXPECT_NE(status.find("2 fields"), std::string::npos) << status;
    EXPECT_NE(status.find("left"), std::string::npos) << status;

    // One fault for each rule: fields 1 and 2 overlap, 3 starts beyond the picture and 4 has width
    // 0.
    EditingChecks bad = RunEditingChecks(
        StateOf({{10, 10, 50, 20}, {20, 15, 50, 20}, {500, 500, 10, 10}, {5, 5, 0, 10}}));
    status = ChecksStatusText(bad);
    EXPECT_NE(status.find("Field 3 outside the picture"), std::string::npos) << status;
    EXPECT_NE(status.find("Field 4 without size"), std::string::npos) << status;
    EXPECT_NE(status.find("1 with 2"), std::string::npos) << status;
    std::string before = ChecksSaveText(bad);
    EXPECT_NE(before.find("overlap"), std::string::npos) << before;
    EXPECT_NE(before.find("outside the picture"), std::string::npos) << before;
}

TEST(MakerWords, ChecksTellTooManyFieldsAndAFileTooLongForOlderStations) {
    std::vector<FieldRect> many;
    for (int i = 0; i < MAX_FIELDS + 1; ++i) {
        // A grid 40 across with a step of 20 and boxes of 10, so nothing overlaps; the last, i =
        // 999, is at 780, 480, inside the 1000 by 1000 picture. That leaves only the number of
        // fields and the length of the file to report.
        many.push_back(FieldRect{(i % 40) * 20, (i / 40) * 20, 10, 10});
    }
    EditingChecks checks = RunEditingChecks(StateOf(many, 1000, 1000));
    std::string status = ChecksStatusText(checks);
    EXPECT_NE(status.find("1000 fields, 1 more than 999"), std::string::npos) << status;
    EXPECT_NE(status.find("more than older stations read"), std::string::npos) << status;
    std::string before = ChecksSaveText(checks);
    EXPECT_NE(before.find("they lose field"), std::string::npos) << before;
}

TEST(MakerWords, SelectionTextGivesTheOneFieldsBoxOrTheCount) {
    FormEdit edit = OpenForm("form.png", 200, 100, {{10, 20, 30, 40}, {1, 2, 3, 4}});
    EXPECT_EQ(SelectionText(edit), "No field selected");
    // Index 1 is the second field; the text counts from 1.
    SelectOnly(edit, 1);
    EXPECT_EQ(SelectionText(edit), "Field 2: x 1, y 2, width 3, height 4");
    RenameField(edit, 1, FieldName{"Subject", "date"});
    EXPECT_EQ(SelectionText(edit), "Field 2 \"Subject\" (date): x 1, y 2, width 3, height 4");
    RenameField(edit, 1, FieldName{"", "number"});
    EXPECT_EQ(SelectionText(edit), "Field 2 (number): x 1, y 2, width 3, height 4");
    SelectAll(edit);
    EXPECT_EQ(SelectionText(edit), "2 fields selected");
}

// Case does not matter, but a name must stand before the dot: .png alone is refused, and so is png
// without a dot.
TEST(MakerWords, PicturesAreKnownByTheirExtension) {
    EXPECT_TRUE(IsPictureFileName("C:\\a\\Form.PNG"));
    EXPECT_TRUE(IsPictureFileName("scan.tiff"));
    EXPECT_FALSE(IsPictureFileName("Form.defs"));
    EXPECT_FALSE(IsPictureFileName(".png"));
    EXPECT_FALSE(IsPictureFileName("png"));
}

} // namespace
