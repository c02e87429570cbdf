/*
 * Checks the wording shown to the user by building each text from sample values and searching it
 * for fragments, so that the wording around them can change without touching a test. Whole texts
 * are compared where the layout matters or where nothing should be said. The texts for workspace
 * folders, form names and received messages are also tested for when they stay empty, how they
 * group entries and in which order they report several problems. The form name test passes the
 * result of CheckFileNameIn on to RefusedFormNameText, so it covers both together.
 */
#include "app/app_words.h"

#include "version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::string text;
    std::vector<std::string> parts; // each must stand in the text
};

void ExpectParts(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        for (const std::string& part : c.parts) {
            EXPECT_NE(c.text.find(part), std::string::npos) << "\"" << part << "\" in:\n" << c.text;
        }
    }
}

TEST(AppWords, EachTextCarriesItsPartsAndParameters) {
    ExpectParts({
        {CommandNotCompletedText("there is not enough memory", "Nothing was printed."),
         {"The command could not be completed: there is not enough memory.\n\nNothing was "
          "printed."}},
        {HelpNotOpenedText("C:\\W\\PLRhelp.htm"),
         {"help file could not be opened:\n\nC:\\W\\PLRhelp.htm"}},
        {AboutText(), {PALLIMOR_TITLE "\n\n", "narrow text link."}},
        {DiscardTypingQuestion("Close", "closes Pallimor"),
         {"typed since it was last saved", "\"Close\" closes Pallimor, and that text is lost",
          "Discard the typed text and go on?"}},
        {MessageNotSavedText("C:\\Out\\m.plr", "Access denied"),
         {"could not be saved to\n\nC:\\Out\\m.plr\n\nAccess denied.\n\n", "unchanged."}},
        {ReceivedUnreadableText("C:\\In\\m.txt", "It is a folder, not a file"),
         {"could not be read:\n\nC:\\In\\m.txt\n\nIt is a folder, not a file."}},
        {ForeignFormNameText(932), {"code page (932)", "another language"}},
        {ReceivedRefusedText("C:\\In\\m.txt", "WHY."),
         {"C:\\In\\m.txt\n\ncannot be put onto a form. WHY.\n\n", "left as it was"}},
        {ReceivedNamesNoFormText("C:\\In\\m.txt"),
         {"C:\\In\\m.txt\n\nnames no form.", "in the next dialog"}},
        {TextViewTitle("Default"), {"Message as text - Default"}},
        {ClipboardFailedText("Access denied"),
         {"could not be put on the clipboard: Access denied.", "\"Save as .txt\""}},
        {TextShownCutText(30000, 40000),
         {"first 30000 of the text's 40000 characters", "take all of it."}},
    });
    // The folder is a wide string because it holds U+0416, a Cyrillic letter that code page 1252
    // has no byte for; the text must still show it unchanged.
    const std::wstring foreign = ForeignFolderText(1252, L"C:\\\x0416");
    EXPECT_NE(foreign.find(L"code page (Windows-1252) cannot hold:\n\nC:\\\x0416\n\n"),
              std::wstring::npos);
    EXPECT_NE(foreign.find(L"for instance C:\\Pallimor."), std::wstring::npos);
}

TEST(AppWords, WorkspaceWarningTellsFoldersAndGroupsBlockedCommandsByCommand) {
    const std::string base = "C:\\Deep\\";
    const std::vector<FolderNotMade> notMade = {{"Incoming", FILE_IN_THE_WAY},
                                                {"Outgoing", "Access denied"}};
    // The first two entries share a command and must come out as one line listing both folders,
    // while the third gets its own line.
    const std::vector<BlockedCommand> blocked = {
        {"Open received text file", "Incoming"},
        {"Open received text file", "Templates"},
        {"Save entire message form", "Completed messages"},
    };
    EXPECT_EQ(WorkspaceWarningText(base, {}, {}), "");

    const std::string folders = WorkspaceWarningText(base, notMade, {});
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test that leaves the ending open.
    EXPECT_EQ(folders.rfind("These workspace folders could not be made in\nC:\\Deep\\\n\n"
                            "\"Incoming\": a file of that name is in the way\n"
                            "\"Outgoing\": Access denied\n\n",
                            0),
              0u)
        << folders;

    const std::string commands = WorkspaceWarningText(base, {}, blocked);
    // The length counts the closing backslash: 3 for the drive, 4 for the name and 1 make 8
    // characters.
    EXPECT_EQ(commands.rfind("The start folder's path is 8 characters long", 0), 0u) << commands;
    EXPECT_NE(commands.find("\n\n\"Open received text file\" (folder \"Incoming\", \"Templates\")\n"
                            "\"Save entire message form\" (folder \"Completed messages\")\n\n"
                            "Start Pallimor from a folder with a shorter path"),
              std::string::npos)
        << commands;

    EXPECT_EQ(WorkspaceWarningText(base, notMade, blocked), folders + "\n\n" + commands);
}

TEST(AppWords, RefusedFormNameSaysWhyTheNameCanBeNoFormFile) {
    const CodePage western = WesternCodePage();
    const CodePage japanese = DoubleByteCodePage(932);
    const std::string folder = "C:\\Station\\Templates";
    const std::size_t held = 360;
    // 110 double-byte characters: a path of 131 characters but 241 bytes, over a buffer of 200.
    std::string wide;
    // Byte 5C is a backslash on its own but here the second half of a character in code page 932,
    // so the name must be refused for its length and not for a forbidden character. The 20-byte
    // folder and its separator make 21 + 220 = 241 bytes.
    for (int i = 0; i < 110; ++i) {
        wide += "\x83\x5C";
    }
    struct Refusal {
        std::string name;
        const CodePage& page;
        // The size of the buffer for the path, one byte more than the longest path it takes: 200
        // allows 199. With 360 the limit of 259 characters is reached first, as 21 + 250 = 271
        // shows.
        std::size_t held;
        std::vector<std::string> parts; // none: not refused
    } cases[] = {
        {"Situation.defs", western, held, {}},
        {"", western, held, {}},
        {"COM1.defs", western, held, {"It names \"COM1.defs\", which is the name of a device"}},
        {"a<b.defs", western, held, {"holds \"<\", which a file name cannot hold"}},
        {"a\x07"
         "b.defs",
         western,
         held,
         {"holds a control character (hex 07), which"}},
        {std::string(250, 'a'),
         western,
         held,
         {"is 250 characters long", "a path of 271 characters", "at most 259, so no form"}},
        {wide,
         japanese,
         200,
         {"is 220 bytes long", "a path of 241 bytes", "a path of at most 199, so no form"}},
    };
    for (const Refusal& c : cases) {
        const std::string text =
            RefusedFormNameText(c.name, CheckFileNameIn(folder, c.name, c.page), c.held, c.page);
        if (c.parts.empty()) {
            EXPECT_EQ(text, "") << c.name;
        }
        for (const std::string& part : c.parts) {
            EXPECT_NE(text.find(part), std::string::npos) << "\"" << part << "\" in:\n" << text;
        }
    }
}

TEST(AppWords, ReceivedProblemsEndWithTheFileOnlyWhenThereIsSomethingToTell) {
    MessageText clean;
    clean.fieldTexts = {"a", "b"};
    // Two texts for two fields, nothing cut and nothing hidden: the file name alone is not worth a
    // message.
    EXPECT_EQ(ReceivedProblemsText(clean, 2, true, 1252, "", "C:\\In\\m.txt"), "");

    EXPECT_EQ(ReceivedProblemsText(clean, 2, true, 1252, "Field 2 holds more text.", "C:\\m.txt"),
              "Field 2 holds more text. They are marked on the form; move the caret through such "
              "a field to read all of its text.\n\nReceived file:\nC:\\m.txt");

    MessageText cut = clean;
    cut.cut = true;
    // Three problems at once: the cut flag, two texts for three fields, and the hidden text passed
    // in.
    const std::string text = ReceivedProblemsText(cut, 3, true, 1252, "Hidden.", "C:\\m.txt");
    const std::size_t cutAt = text.find("has been cut there");
    const std::size_t countAt = text.find("holds 2 texts, but the form has 3 fields");
    const std::size_t hiddenAt = text.find("Hidden. They are marked");
    // A fragment not found has position npos, the largest value, which would satisfy the
    // comparisons below as the later one; hence the stop here.
    ASSERT_NE(cutAt, std::string::npos) << text;
    ASSERT_NE(countAt, std::string::npos) << text;
    ASSERT_NE(hiddenAt, std::string::npos) << text;
    EXPECT_LT(cutAt, countAt);
    EXPECT_LT(countAt, hiddenAt);
    const std::string end = "\n\nReceived file:\nC:\\m.txt";
    // The subtraction cannot wrap: the count sentence found above is 40 characters, longer than
    // the 25 of this ending.
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

} // namespace
