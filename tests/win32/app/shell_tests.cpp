// The shell: window class and window, menu 501, dispatch, Help, About, workspace folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state_win32.h"
#include "app/main_window_win32.h"
#include "resources/resource_ids.h"
#include "test_support_win32.h"

namespace {

class ShellTest : public ::testing::Test {
  protected:
    void TearDown() override { StopProgram(); }
};

struct MenuEntry {
    std::string text; // empty for a separator
    UINT id;
};

std::vector<MenuEntry> EntriesOf(HMENU menu) {
    std::vector<MenuEntry> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_STATE;
        info.dwTypeData = text;
        info.cch = sizeof text;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        if (!(info.fType & MFT_SEPARATOR)) {
            EXPECT_EQ(info.fState & (MFS_GRAYED | MFS_CHECKED), 0u) << text;
        }
        entries.push_back({(info.fType & MFT_SEPARATOR) ? "" : text, info.wID});
    }
    return entries;
}

TEST_F(ShellTest, WindowClassWindowAndMenuAreAsDesigned) {
    TestWorkspace workspace;
    HWND window = StartProgram();
    EXPECT_EQ(GetClassLongPtrA(window, GCLP_HBRBACKGROUND), 15);
    EXPECT_EQ(GetClassLongA(window, GCL_STYLE), static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_NE(GetClassLongPtrA(window, GCLP_HICON), 0);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_CLIPCHILDREN, 0);
    EXPECT_EQ(WindowSize(window).cx, MAIN_WINDOW_WIDTH);
    EXPECT_EQ(WindowSize(window).cy, MAIN_WINDOW_HEIGHT);
    EXPECT_TRUE(IsWindowVisible(window));

    HMENU menu = GetMenu(window);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 3);
    const std::vector<std::vector<MenuEntry>> expected = {
        {{"Open message form template", 200},
         {"", 0},
         {"Clear message form", 203},
         {"", 0},
         {"Open received text file", 201},
         {"", 0},
         {"Save message text to send", 205},
         {"", 0},
         {"Save entire message form", 204},
         {"", 0},
         {"Print message form", 206}},
        {{"Font", 207}, {"", 0}},
        {{"PLR Help", 215}, {"", 0}, {"About...", 219}},
    };
    const char* titles[] = {"File", "Options", "Help"};
    for (int p = 0; p < 3; ++p) {
        char title[32] = {};
        GetMenuStringA(menu, static_cast<UINT>(p), title, sizeof title, MF_BYPOSITION);
        EXPECT_STREQ(title, titles[p]);
        std::vector<MenuEntry> entries = EntriesOf(GetSubMenu(menu, p));
        ASSERT_EQ(entries.size(), expected[static_cast<size_t>(p)].size()) << titles[p];
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].text, expected[static_cast<size_t>(p)][i].text);
            if (!entries[i].text.empty()) {
                EXPECT_EQ(entries[i].id, expected[static_cast<size_t>(p)][i].id);
            }
        }
    }
}

TEST_F(ShellTest, UnknownCommandsAndNotificationsDoNothing) {
    TestWorkspace workspace;
    StartProgram();
    SetWindowTextA(appState.FieldTable[1], "typed");
    SetWindowTextA(appState.StatusBox, "status");
    const WPARAM ignored[] = {202,
                              208,
                              214,
                              216,
                              218,
                              199,
                              220,
                              MAKEWPARAM(CMD_CLEAR_FORM, 1),
                              MAKEWPARAM(CMD_CLEAR_FORM, EN_CHANGE)};
    for (WPARAM command : ignored) {
        SendMessageA(appState.mainWindow, WM_COMMAND, command, 0);
        EXPECT_EQ(ControlText(appState.FieldTable[1]), "typed") << command;
        EXPECT_EQ(ControlText(appState.StatusBox), "status") << command;
    }
    PumpMessages(100);
    EXPECT_EQ(FindOwnWindow("SELECT MESSAGE FORMS DEFINITION FILE"), nullptr);
}

TEST_F(ShellTest, AboutNamesTheProgramAndVersion) {
    TestWorkspace workspace;
    StartProgram();
    std::string text;
    DialogDriver driver([&text] { text = AnswerMessageBox("About..."); });
    RunCommand(CMD_ABOUT);
    driver.Join();
    EXPECT_NE(text.find("Pallimor v0.04"), std::string::npos) << text;
}

TEST_F(ShellTest, MissingHelpFileIsReportedWithItsFullPath) {
    TestWorkspace workspace;
    DeleteFileA("PLRhelp.htm");
    StartProgram();
    std::string text;
    DialogDriver driver([&text] { text = AnswerMessageBox("PLR Help"); });
    RunCommand(CMD_HELP);
    driver.Join();
    EXPECT_NE(text.find(workspace.path + "\\PLRhelp.htm"), std::string::npos) << text;
}

TEST_F(ShellTest, HelpStaysAnchoredToTheStartFolderAfterADialogMovedAway) {
    TestWorkspace workspace;
    StartProgram();
    DialogDriver driver([&workspace] {
        AnswerFileDialog("SELECT MESSAGE FORMS DEFINITION FILE",
                         workspace.File("Templates\\Short_note.defs"));
    });
    RunCommand(CMD_OPEN_TEMPLATE);
    driver.Join();
    EXPECT_EQ(CurrentFolder(), workspace.File("Templates"));
    char help[MAX_PATH * 2] = {};
    HelpFilePath(help, sizeof help);
    EXPECT_EQ(std::string(help), workspace.File("PLRhelp.htm"));
}

TEST_F(ShellTest, OverlongCurrentFolderWarnsAndCreatesNoFolders) {
    TestWorkspace workspace(false);
    // Deep enough that "Completed messages" no longer fits 259 characters.
    std::string deep = workspace.path;
    while (deep.size() < 245) {
        deep += "\\" + std::string(std::min<size_t>(40, 245 - deep.size()), 'd');
        ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr)) << deep;
    }
    ASSERT_TRUE(SetCurrentDirectoryA(deep.c_str()));
    std::vector<std::string> told = StartProgramAnswering();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("too long"), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("\"Default.defs\" could not be opened in the folder\n\n" + deep),
              std::string::npos)
        << told[1];
    EXPECT_STREQ(appState.BaseFolder, "");
    EXPECT_STREQ(appState.CompletedFolder, "");
    EXPECT_FALSE(FileExists(deep + "\\Templates"));
    EXPECT_FALSE(FileExists(deep + "\\Completed messages"));
    EXPECT_NE(appState.StatusBox, nullptr);
    SetCurrentDirectoryA(workspace.path.c_str());
}

TEST_F(ShellTest, ClosingTheWindowEndsTheLoopWithCodeZero) {
    TestWorkspace workspace;
    StartProgram();
    PostMessageA(appState.mainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_FALSE(IsWindow(appState.mainWindow));
    appState.mainWindow = nullptr;
}

} // namespace
