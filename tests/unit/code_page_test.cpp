#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "workspace/workspace.h"
#include "message/message_text.h"
#include "platform/file_names.h"

namespace {

// Names as East Asian systems write them: the second byte of a character may be
// '\' (5C), '|' (7C) or '`' (60).
struct DoubleByteCase {
    unsigned codePage;
    const char* what;
    std::string name; // a file name, in the code page's bytes
    std::size_t characters;
};

const DoubleByteCase CASES[] = {
    {932, "resource: so ends in 5C", "\x83\x8A\x83\x5C\x81\x5B\x83\x58.defs", 9},
    {932, "report: po ends in 7C", "\x83\x8C\x83\x7C\x81\x5B\x83\x67.defs", 9},
    {932, "table ends in 5C", "\x95\x5C.defs", 6},
    {936, "transport: yun ends in 5C", "\xDF\x5C\xDD\x94.defs", 7},
    {936, "quality report: zhi ends in 7C", "\xD9\x7C\x88\xF3.defs", 7},
    {949, "hangul, then a name", "\xB0\xA1\xB3\xAA.defs", 7},
    {950, "xu ends in 5C", "\xB3\x5C\xA5\x5C.defs", 7},
};

TEST(DoubleByteNames, SecondBytesAreNeverSeparatorsOrForbidden) {
    for (const DoubleByteCase& c : CASES) {
        const CodePage page = DoubleByteCodePage(c.codePage);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CountCharacters(page, c.name), c.characters);
        EXPECT_EQ(BareFileName(c.name, page), c.name);
        EXPECT_EQ(BareFileName("C:\\Pallimor\\Templates\\" + c.name, page), c.name);
        // The folder itself may end in such a character.
        EXPECT_EQ(BareFileName(c.name + "\\x.defs", page), "x.defs");
        EXPECT_EQ(LastPathSeparator(c.name, page), std::string::npos);
        NameCheck check = CheckFileNameIn("C:\\Templates", c.name, page);
        EXPECT_EQ(check.problem, NameProblem::None);
        EXPECT_EQ(check.pathLength, 13 + c.characters);
        EXPECT_EQ(check.pathBytes, 13 + c.name.size());
        EXPECT_FALSE(PathNamesDevice("C:\\" + c.name, page));
        EXPECT_EQ(PathBesideFile("C:\\" + c.name + "\\a.defs", "pic.png", page),
                  "C:\\" + c.name + "\\pic.png");
        // The same bytes read by a single-byte page hold separators or forbidden characters.
        const CodePage western = WesternCodePage();
        bool split = BareFileName(c.name, western) != c.name ||
                     CheckFileNameIn("C:\\Templates", c.name, western).problem != NameProblem::None;
        EXPECT_TRUE(split || c.codePage == 949);
    }
}

TEST(DoubleByteNames, TrulyForbiddenCharactersAreStillFound) {
    const CodePage page = DoubleByteCodePage(932);
    const std::string so = "\x83\x5C";
    struct Case {
        std::string name;
        NameProblem problem;
        char character;
    } cases[] = {
        {so + "|x.defs", NameProblem::BadCharacter, '|'},
        {so + "\\x.defs", NameProblem::BadCharacter, '\\'},
        {so + "?", NameProblem::BadCharacter, '?'},
        {"\x83", NameProblem::None, 0}, // a lone lead byte is told by the system's own check
        {std::string(255, 'n'), NameProblem::None, 0},
        {std::string(127, 'n') + std::string(128, '\x88'), NameProblem::None, 0}, // 191 chars
    };
    for (const Case& c : cases) {
        NameCheck check = CheckFileNameIn("C:", c.name, page);
        EXPECT_EQ(check.problem, c.problem) << c.name;
        EXPECT_EQ(check.badCharacter, c.character) << c.name;
    }
    // 255 double-byte characters are 510 bytes but one name of 255 characters.
    std::string wide;
    for (int i = 0; i < 255; ++i) {
        wide += "\x88\x9F";
    }
    EXPECT_EQ(CheckFileNameIn("C:", wide, page).problem, NameProblem::None);
    EXPECT_EQ(CheckFileNameIn("C:", wide + "\x88\x9F", page).problem, NameProblem::TooLong);
}

TEST(DoubleByteNames, LoneLeadByteAtTheEndIsOneCharacter) {
    const CodePage page = DoubleByteCodePage(936);
    const std::string text = "a\\\xDF";
    EXPECT_EQ(CountCharacters(page, text), 3u);
    EXPECT_EQ(NextCharacter(page, text, 2), 3u);
    EXPECT_EQ(LastPathSeparator(text, page), 1u);
    EXPECT_EQ(BareFileName(text, page), "\xDF");
    EXPECT_FALSE(EndsWithCharacter(page, "x\xDF\\", '\\')); // ends in the character DF 5C
    EXPECT_TRUE(EndsWithCharacter(page, "x\xDF\\\\", '\\'));
    EXPECT_TRUE(EndsWithCharacter(WesternCodePage(), "x\xDF\\", '\\'));
}

TEST(DoubleByteNames, PortDigitsFollowTheCodePage) {
    // In 932 B2 B3 B9 are half-width katakana, not superscripts: "COM" with one is a name.
    for (const char* name : {"COM\xB2", "LPT\xB3.defs", "com\xB9"}) {
        EXPECT_TRUE(IsDeviceName(name, WesternCodePage())) << name;
        EXPECT_FALSE(IsDeviceName(name, DoubleByteCodePage(932))) << name;
    }
    EXPECT_TRUE(IsDeviceName("COM1.defs", DoubleByteCodePage(932)));
    EXPECT_TRUE(PathNamesDevice("\x83\x5C\\nul", DoubleByteCodePage(932)));
}

TEST(DoubleByteNames, WorkspaceUnderAFolderEndingInATrailBackslash) {
    const CodePage page = DoubleByteCodePage(932);
    // "C:\Users\ソフト\Documents\Pallimor\" and a folder named just "ソ".
    const std::string base = "C:\\Users\\\x83\x5C\x83\x74\x83\x67\\Documents\\Pallimor\\";
    WorkspacePaths paths = DeriveWorkspaceFolders(base + WORKSPACE_PROBE_NAME, page);
    ASSERT_TRUE(paths.fits);
    EXPECT_EQ(paths.templates, base + "Templates");
    // A probe glued to a name ending in 5C is no probe in a folder.
    EXPECT_FALSE(
        DeriveWorkspaceFolders("C:\\\x83\x5C" + std::string(WORKSPACE_PROBE_NAME), page).fits);
    EXPECT_TRUE(
        DeriveWorkspaceFolders("C:\\\x83\x5C\\" + std::string(WORKSPACE_PROBE_NAME), page).fits);
}

TEST(DoubleByteTexts, BacktickAsSecondByteIsNamedAsItsCharacter) {
    const CodePage page = DoubleByteCodePage(932);
    const std::string waveDash = "\x81\x60", den = "\x93\x60", katachi = "\x8C\x60";
    struct Case {
        std::string name;
        std::vector<std::string> fields;
        std::vector<std::pair<int, std::string>> unsafe;
    } cases[] = {
        {"\x83\x5C.defs", {"\x83\x7C", "\x88\x9F"}, {}},
        {"f", {"9" + waveDash + "17", "ok"}, {{1, waveDash}}},
        {den + "\x95\xB6.defs", {katachi}, {{0, den}, {1, katachi}}},
        {"f", {"a`" + den}, {{1, "`"}}},
        {"f", {"\x1A"}, {{1, "\x1A"}}},
    };
    for (const Case& c : cases) {
        std::vector<UnsafeItem> found = FindUntransmittableItems(c.name, c.fields, page);
        ASSERT_EQ(found.size(), c.unsafe.size()) << c.name;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].index, c.unsafe[i].first);
            EXPECT_EQ(found[i].character, c.unsafe[i].second);
        }
    }
    // The receiver splits by bytes, so such a character is unsafe in every page.
    EXPECT_EQ(FindUntransmittableItems("f", {waveDash}, WesternCodePage()).size(), 1u);
}

} // namespace
