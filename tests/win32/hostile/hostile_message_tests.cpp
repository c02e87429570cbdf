// Hostile received files through the real open command: each gives a clear
// outcome, no crash or hang, and the file itself is left as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "form/text_reading.h"
#include "hostile_support.h"
#include "platform/file_names.h"
#include "message/message_text.h"
#include "resources/resource_ids.h"
#include "program_test.h"
#include "test_support_win32.h"
#include "version.h"

namespace {

using namespace std::string_literals;

const char* const RECEIVED_DIALOG = "TEXT file to put onto message form";
const char* const DEFINITIONS_DIALOG = "SELECT MESSAGE FORMS DEFINITION FILE";
const char* const OPEN_CAPTION = "Open received text file";

enum class Answer { Open, Cancel };

struct Received {
    bool definitionsShown = false;
    std::string lookIn;
    std::string nameBox;
    bool definitionsRefused = false; // Open did not close the dialog
    std::vector<std::string> messages;
};

// A dialog that stays after Open has shown the user why; the test says so
// and gets out instead of waiting for a person.
void LeaveStuckDialog(HWND dialog) {
    for (HWND box; (box = FindWindowOwnedBy(dialog)) != nullptr; Sleep(100)) {
        PressButton(box, IDOK);
    }
    Sleep(200);
    PressButton(dialog, IDCANCEL);
    WaitUntilGone(dialog, 5000);
}

// Opens `path` through the real command and answers the definitions dialog
// (when one comes) and every message box until the command returns.
Received Receive(const std::string& path, Answer answer) {
    Received seen;
    std::vector<std::string> before; // boxes shown before the definitions dialog
    std::atomic<bool> done{false};
    std::vector<std::string> after = DoAnswering(
        [&done] {
            RunCommand(CMD_OPEN_RECEIVED);
            done = true;
        },
        [&seen, &before, &done, path, answer] {
            AnswerFileDialog(RECEIVED_DIALOG, path);
            for (DWORD start = GetTickCount(); !done && GetTickCount() - start < 15000;) {
                if (FindOwnWindow(OPEN_CAPTION) != nullptr) {
                    // A refusal ends the command; a notice comes before the dialog.
                    before.push_back(AnswerMessageBox(OPEN_CAPTION, 2000));
                    continue;
                }
                HWND dialog = FindOwnWindow(DEFINITIONS_DIALOG);
                if (dialog == nullptr) {
                    Sleep(20);
                    continue;
                }
                Sleep(50);
                seen.definitionsShown = true;
                seen.lookIn = ControlText(GetDlgItem(dialog, 1137));
                seen.nameBox = ControlText(FileNameBox(dialog));
                PressButton(dialog, answer == Answer::Open ? IDOK : IDCANCEL);
                if (!WaitUntilGone(dialog, 5000)) {
                    seen.definitionsRefused = true;
                    LeaveStuckDialog(dialog);
                }
                return;
            }
        },
        {OPEN_CAPTION, PALLIMOR_TITLE});
    seen.messages = before;
    seen.messages.insert(seen.messages.end(), after.begin(), after.end());
    return seen;
}

std::string Numbered(int count) {
    std::string text;
    for (int k = 1; k <= count; ++k) {
        text += "field " + std::to_string(k) + "`";
    }
    return text;
}

std::vector<std::string> NumberedTexts(int count) {
    std::vector<std::string> texts;
    for (int k = 1; k <= count; ++k) {
        texts.push_back("field " + std::to_string(k));
    }
    return texts;
}

using HostileMessageTest = ProgramTest;

TEST_F(HostileMessageTest, HostileReceivedFilesGiveAClearOutcome) {
    const std::string longName = std::string(400 - 5, 'N') + ".defs";
    std::string fiveMegabytes = "Default.defs`" + Numbered(12);
    while (fiveMegabytes.size() < 5u * 1024 * 1024) {
        fiveMegabytes += "more text that no field will hold`";
    }
    const char* any = "*";
    struct Case {
        const char* label;
        std::string bytes;
        Answer answer;
        std::string nameBox;
        int fields;                     // of the form built afterwards
        std::vector<std::string> shown; // texts of the first fields, when known
        std::string message;            // part of the first message shown; empty: none
        size_t boxes = 1;
    } cases[] = {
        {"5 MB", fiveMegabytes, Answer::Open, "Default.defs", 12, NumberedTexts(12), "cut"},
        {"only backticks", std::string(3000, '`'), Answer::Cancel, "", 0, {}, "names no form"},
        // Then also told that text followed the Ctrl-Z.
        {"Ctrl-Z first",
         "\x1A"
         "Default.defs`a`b`",
         Answer::Cancel,
         "",
         0,
         {},
         "names no form",
         2},
        {"Ctrl-Z after the name",
         "Default.defs`\x1A"
         "a`b`",
         Answer::Open,
         "Default.defs",
         12,
         {"", ""},
         "Ctrl-Z or zero byte"},
        {"zero byte in a field",
         "Default.defs`one`t\0wo`three`"s,
         Answer::Open,
         "Default.defs",
         12,
         {"one", "t", ""},
         "Ctrl-Z or zero byte"},
        {"byte-order mark before the name",
         "\xEF\xBB\xBF"
         "Short_note.defs`x`y`z`",
         Answer::Open,
         "Short_note.defs",
         3,
         {"x", "y", "z"},
         ""},
        {"name with folders",
         "..\\..\\..\\Windows\\Default.defs`one`two`",
         Answer::Open,
         "Default.defs",
         12,
         {"one", "two", ""},
         "holds 2 texts, but the form has 12 fields"},
        {"name with a drive",
         "C:\\Windows\\system32\\Short_note.defs`x`y`z`",
         Answer::Open,
         "Short_note.defs",
         3,
         {"x", "y", "z"},
         ""},
        {"name with Unix folders",
         "/etc/../Short_note.defs`u`",
         Answer::Open,
         "Short_note.defs",
         3,
         {"u", ""},
         "holds 1 text, but the form has 3 fields"},
        {"name that is a folder reference", "..`a`", Answer::Cancel, "", 0, {}, "names no form"},
        {"random bytes", RandomBytes(7, 20000), Answer::Cancel, "?", -1, {}, any},
    };
    for (const Case& c : cases) {
        const std::string path = workspace.File("Incoming\\hostile.txt");
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        SetWindowTextA(TheDocument().form.StatusBox(), "earlier.txt");

        DWORD start = GetTickCount();
        Received seen = Receive(path, c.answer);
        DWORD took = GetTickCount() - start;

        EXPECT_LT(took, 30000u) << c.label;
        if (c.message != any) {
            ASSERT_TRUE(seen.definitionsShown) << c.label;
            EXPECT_EQ(seen.lookIn, "Templates") << c.label;
            EXPECT_FALSE(seen.definitionsRefused) << c.label;
        }
        if (c.nameBox != "?") {
            EXPECT_EQ(seen.nameBox, c.nameBox) << c.label;
        }
        if (c.fields >= 0) {
            EXPECT_EQ(TheDocument().form.fieldCount(), c.fields) << c.label;
        }
        std::vector<std::string> shown = ShownTexts();
        shown.resize(c.shown.size());
        EXPECT_EQ(shown, c.shown) << c.label;
        if (c.message.empty()) {
            EXPECT_TRUE(seen.messages.empty()) << c.label << ": " << seen.messages.front();
        } else if (c.message != any) {
            ASSERT_EQ(seen.messages.size(), c.boxes) << c.label;
            EXPECT_NE(seen.messages[0].find(c.message), std::string::npos) << seen.messages[0];
            EXPECT_NE(seen.messages[0].find(path), std::string::npos) << seen.messages[0];
        }
        if (seen.definitionsShown) {
            EXPECT_EQ(ControlText(TheDocument().form.StatusBox()), "hostile.txt") << c.label;
        }
        EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.label << ": the received file was changed";
        // The workspace's own forms are untouched whatever the file named.
        EXPECT_EQ(ReadFileBytes(workspace.File("Templates\\Default.defs")),
                  ReadFileBytes(SourcePath("resources/sample/Templates/Default.defs")))
            << c.label;
    }
}

// Names that cannot be a form file at this station are refused before any
// dialog sees them: a name too long for the Templates folder once crashed the
// definitions dialog, and a device name hung the program on the device.
TEST_F(HostileMessageTest, ImpossibleTemplateNamesAreRefusedBeforeAnyDialog) {
    const size_t room = FILE_PATH_LIMIT - workspace.File("Templates").size() - 1;
    struct Case {
        std::string name;
        const char* told;
    } cases[] = {
        {std::string(room - 4, 'N') + "N.defs", "characters long"},
        {std::string(room - 2, 'N') + "N.defs", "characters long"},
        {std::string(295, 'N') + ".defs", "characters long"},
        {std::string(354, 'N') + ".defs", "characters long"},
        {"COM1", "name of a device"},
        {"AUX", "name of a device"},
        {"com3.defs", "name of a device"},
        {"LPT9.defs . .", "name of a device"},
        {"Nul ", "name of a device"},
        {"con.txt", "name of a device"},
        {"PRN.DEFS", "name of a device"},
        {"a<b.defs", "\"<\""},
        {"what?.defs", "\"?\""},
        {"pipe|name.defs", "\"|\""},
        {"star*.defs", "\"*\""},
        {"quote\".defs", "\"\"\""},
        {"tab\tname.defs", "control character (hex 09)"},
    };
    for (const Case& c : cases) {
        for (Answer answer : {Answer::Open, Answer::Cancel}) {
            const std::string path = workspace.File("Incoming\\hostile.txt");
            ASSERT_TRUE(WriteFileBytes(path, c.name + "`a`b`"));
            SetWindowTextA(TheDocument().form.Field(1), "kept");
            SetWindowTextA(TheDocument().form.StatusBox(), "earlier.txt");
            HWND panel = TheDocument().form.ImagePanel();

            DWORD start = GetTickCount();
            Received seen = Receive(path, answer);
            DWORD took = GetTickCount() - start;

            EXPECT_LT(took, 10000u) << c.name;
            EXPECT_FALSE(seen.definitionsShown) << c.name;
            ASSERT_EQ(seen.messages.size(), 1u) << c.name;
            EXPECT_NE(seen.messages[0].find(c.told), std::string::npos) << seen.messages[0];
            EXPECT_NE(seen.messages[0].find(path), std::string::npos) << seen.messages[0];
            EXPECT_NE(seen.messages[0].find("left as it was"), std::string::npos)
                << seen.messages[0];
            // The form is the one that was there, with its text.
            EXPECT_EQ(TheDocument().form.ImagePanel(), panel) << c.name;
            EXPECT_EQ(TheDocument().form.fieldCount(), 12) << c.name;
            EXPECT_EQ(ControlText(TheDocument().form.Field(1)), "kept") << c.name;
            EXPECT_EQ(ControlText(TheDocument().form.StatusBox()), "earlier.txt") << c.name;
        }
    }
}

// Just inside the limit the name reaches the dialog, which must hold it.
TEST_F(HostileMessageTest, TheLongestTemplateNameThatFitsOpensItsForm) {
    const size_t room = FILE_PATH_LIMIT - workspace.File("Templates").size() - 1;
    for (size_t length : {room - 3, room}) {
        const std::string name = std::string(length - 5, 'L') + ".defs";
        ASSERT_LE(name.size(), FILE_NAME_LIMIT);
        ASSERT_TRUE(WriteFileBytes(workspace.File("Templates\\" + name),
                                   ReadFileBytes(workspace.File("Templates\\Short_note.defs"))));
        const std::string path = workspace.File("Incoming\\long.txt");
        ASSERT_TRUE(WriteFileBytes(path, name + "`x`y`z`"));

        Received opened = Receive(path, Answer::Open);
        EXPECT_TRUE(opened.definitionsShown) << length;
        EXPECT_FALSE(opened.definitionsRefused) << length;
        EXPECT_TRUE(opened.messages.empty()) << opened.messages.front();
        EXPECT_EQ(TheDocument().form.fieldCount(), 3) << length;
        EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"x", "y", "z"})) << length;
        EXPECT_EQ(TheDocument().definitionsPath, workspace.File("Templates\\" + name));

        // Cancelled, the bare name is looked for in Templates, whatever folder the dialog
        // left current; a form missing there is told with that folder.
        DeleteFileA(workspace.File("Templates\\" + name).c_str());
        Received cancelled = Receive(path, Answer::Cancel);
        EXPECT_TRUE(cancelled.definitionsShown) << length;
        ASSERT_EQ(cancelled.messages.size(), 1u) << length;
        EXPECT_NE(cancelled.messages[0].find("\\" + name +
                                             "\" could not be opened in the folder\n\n" +
                                             workspace.File("Templates") + "\n"),
                  std::string::npos)
            << cancelled.messages[0];
        EXPECT_EQ(TheDocument().form.fieldCount(), 0) << length;
    }
}

} // namespace
