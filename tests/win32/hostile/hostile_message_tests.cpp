// Hostile received files through the real open command: each gives a clear
// outcome, no crash or hang, and the file itself is left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state_win32.h"
#include "form/text_reading.h"
#include "hostile_support.h"
#include "message/message_text.h"
#include "resources/resource_ids.h"
#include "test_support_win32.h"

namespace {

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

BOOL CALLBACK CloseOwnedBox(HWND window, LPARAM owner) {
    if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && IsWindowVisible(window)) {
        PressButton(window, IDOK);
    }
    return TRUE;
}

// A dialog that stays after Open has shown the user why; the test says so
// and gets out instead of waiting for a person.
void LeaveStuckDialog(HWND dialog) {
    EnumThreadWindows(GetWindowThreadProcessId(dialog, nullptr), CloseOwnedBox,
                      reinterpret_cast<LPARAM>(dialog));
    Sleep(200);
    PressButton(dialog, IDCANCEL);
    WaitUntilGone(dialog, 5000);
}

Received Receive(const std::string& path, Answer answer) {
    Received seen;
    seen.messages =
        RunCommandAnswering(CMD_OPEN_RECEIVED,
                            [&seen, path, answer] {
                                AnswerFileDialog(RECEIVED_DIALOG, path);
                                HWND dialog = WaitForOwnWindow(DEFINITIONS_DIALOG);
                                if (dialog == nullptr) {
                                    return;
                                }
                                seen.definitionsShown = true;
                                seen.lookIn = ControlText(GetDlgItem(dialog, 1137));
                                seen.nameBox = ControlText(FileNameBox(dialog));
                                PressButton(dialog, answer == Answer::Open ? IDOK : IDCANCEL);
                                if (!WaitUntilGone(dialog, 5000)) {
                                    seen.definitionsRefused = true;
                                    LeaveStuckDialog(dialog);
                                }
                            },
                            {OPEN_CAPTION});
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

class HostileMessageTest : public ::testing::Test {
  protected:
    void SetUp() override { StartProgram(); }
    void TearDown() override { StopProgram(); }
    TestWorkspace workspace;
};

TEST_F(HostileMessageTest, HostileReceivedFilesGiveAClearOutcome) {
    const std::string longName = std::string(400 - 5, 'N') + ".defs";
    std::string fiveMegabytes = "Default.defs`" + Numbered(12);
    while (fiveMegabytes.size() < 5u * 1024 * 1024) {
        fiveMegabytes += "more text that no field will hold`";
    }
    struct Case {
        const char* label;
        std::string bytes;
        Answer answer;
        std::string nameBox;
        int fields;                     // of the form built afterwards
        std::vector<std::string> shown; // texts of the first fields, when known
        std::string message;            // part of the one message shown; empty: none
    } cases[] = {
        {"5 MB", fiveMegabytes, Answer::Open, "Default.defs", 12, NumberedTexts(12), "cut"},
        {"only backticks", std::string(3000, '`'), Answer::Cancel, "", 0, {}, ""},
        {"Ctrl-Z first",
         "\x1A"
         "Default.defs`a`b`",
         Answer::Cancel,
         "",
         0,
         {},
         ""},
        {"Ctrl-Z after the name",
         "Default.defs`\x1A"
         "a`b`",
         Answer::Open,
         "Default.defs",
         12,
         {"", ""},
         ""},
        {"400-character name",
         longName + "`a`b`",
         Answer::Cancel,
         longName.substr(0, 359),
         0,
         {},
         ""},
        {"name with folders",
         "..\\..\\..\\Windows\\Default.defs`one`two`",
         Answer::Open,
         "Default.defs",
         12,
         {"one", "two"},
         ""},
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
         ""},
        {"name that is a folder reference", "..`a`", Answer::Cancel, "", 0, {}, ""},
        {"random bytes", RandomBytes(7, 20000), Answer::Cancel, "?", -1, {}, ""},
    };
    for (const Case& c : cases) {
        const std::string path = workspace.File("Incoming\\hostile.txt");
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        SetWindowTextA(appState.StatusBox, "earlier.txt");

        DWORD start = GetTickCount();
        Received seen = Receive(path, c.answer);
        DWORD took = GetTickCount() - start;

        EXPECT_LT(took, 30000u) << c.label;
        ASSERT_TRUE(seen.definitionsShown) << c.label;
        EXPECT_EQ(seen.lookIn, "Templates") << c.label;
        EXPECT_FALSE(seen.definitionsRefused) << c.label;
        if (c.nameBox != "?") {
            EXPECT_EQ(seen.nameBox, c.nameBox) << c.label;
        }
        if (c.fields >= 0) {
            EXPECT_EQ(appState.fieldCount, c.fields) << c.label;
        }
        std::vector<std::string> shown = ShownTexts();
        shown.resize(c.shown.size());
        EXPECT_EQ(shown, c.shown) << c.label;
        if (c.message.empty()) {
            EXPECT_TRUE(seen.messages.empty()) << c.label << ": " << seen.messages.front();
        } else {
            ASSERT_EQ(seen.messages.size(), 1u) << c.label;
            EXPECT_NE(seen.messages[0].find(c.message), std::string::npos) << seen.messages[0];
            EXPECT_NE(seen.messages[0].find(path), std::string::npos) << seen.messages[0];
        }
        EXPECT_EQ(ControlText(appState.StatusBox), "hostile.txt") << c.label;
        EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.label << ": the received file was changed";
        // The workspace's own forms are untouched whatever the file named.
        EXPECT_EQ(ReadFileBytes(workspace.File("Templates\\Default.defs")),
                  ReadFileBytes(SourcePath("resources/sample/Templates/Default.defs")))
            << c.label;
    }
}

} // namespace
