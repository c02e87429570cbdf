// The shell: window class and window, menu 501, dispatch, Help, About, workspace folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "platform/text_win32.h"
#include "resources/resource_ids.h"
#include "program_test.h"
#include "test_support_win32.h"
#include "version.h"

namespace {

class ShellTest : public ProgramTest {
  protected:
    ShellTest() : ProgramTest(false) {}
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
    // The words as they have always been, a mnemonic in each and the shortcuts beside them.
    const std::vector<std::vector<MenuEntry>> expected = {
        {{"Open message form &template\tCtrl+T", 200},
         {"", 0},
         {"&Clear message form", 203},
         {"", 0},
         {"&Open received text file\tCtrl+O", 201},
         {"", 0},
         {"Show &message as text\tCtrl+Shift+T", 209},
         {"", 0},
         {"&Save message text to send\tCtrl+S", 205},
         {"", 0},
         {"Save &entire message form\tCtrl+G", 204},
         {"", 0},
         {"&Print message form\tCtrl+P", 206}},
        {{"&Font", 207}, {"", 0}},
        {{"PLR &Help", 215}, {"", 0}, {"&About...", 219}},
    };
    const char* titles[] = {"&File", "&Options", "&Help"};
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
    StartProgram();
    SetWindowTextA(TheDocument().form.Field(1), "typed");
    SetWindowTextA(TheDocument().form.StatusBox(), "status");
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
        SendMessageA(MainWindowHandle(), WM_COMMAND, command, 0);
        EXPECT_EQ(ControlText(TheDocument().form.Field(1)), "typed") << command;
        EXPECT_EQ(ControlText(TheDocument().form.StatusBox()), "status") << command;
    }
    PumpMessages(100);
    EXPECT_EQ(FindOwnWindow("SELECT MESSAGE FORMS DEFINITION FILE"), nullptr);
}

TEST_F(ShellTest, AboutNamesTheProgramAndVersion) {
    StartProgram();
    std::string text;
    DialogDriver driver([&text] { text = AnswerMessageBox("About..."); });
    RunCommand(CMD_ABOUT);
    driver.Join();
    EXPECT_NE(text.find(PALLIMOR_TITLE), std::string::npos) << text;
}

TEST_F(ShellTest, MissingHelpFileIsReportedWithItsFullPath) {
    DeleteFileA("PLRhelp.htm");
    StartProgram();
    std::string text;
    DialogDriver driver([&text] { text = AnswerMessageBox("PLR Help"); });
    RunCommand(CMD_HELP);
    driver.Join();
    EXPECT_NE(text.find(workspace.path + "\\PLRhelp.htm"), std::string::npos) << text;
}

TEST_F(ShellTest, HelpStaysAnchoredToTheStartFolderAfterADialogMovedAway) {
    StartProgram();
    DialogDriver driver([this] {
        AnswerFileDialog("SELECT MESSAGE FORMS DEFINITION FILE",
                         workspace.File("Templates\\Short_note.defs"));
    });
    RunCommand(CMD_OPEN_DEFINITIONS);
    driver.Join();
    EXPECT_EQ(CurrentFolder(), workspace.File("Templates"));
    EXPECT_EQ(HelpFilePath(TheDocument()), workspace.File("PLRhelp.htm"));
}

TEST_F(ShellTest, OverlongCurrentFolderWarnsAndCreatesNoFolders) {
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
    EXPECT_EQ(TheDocument().workspace.base, "");
    EXPECT_EQ(TheDocument().workspace.completed, "");
    EXPECT_FALSE(FileExists(deep + "\\Templates"));
    EXPECT_FALSE(FileExists(deep + "\\Completed messages"));
    EXPECT_NE(TheDocument().form.StatusBox(), nullptr);
    SetCurrentDirectoryA(workspace.path.c_str());
}

// A folder of exactly `length` characters inside `parent`, made of nested folders.
std::string DeepFolder(const std::string& parent, size_t length, char letter) {
    std::string deep = parent;
    while (deep.size() < length) {
        size_t part = std::min<size_t>(60, length - deep.size() - 1);
        if (length - deep.size() - 1 - part == 1) {
            --part; // leave no one-character gap that a backslash alone would fill
        }
        deep += "\\" + std::string(part, letter);
        EXPECT_TRUE(CreateDirectoryA(deep.c_str(), nullptr)) << deep;
    }
    EXPECT_EQ(deep.size(), length);
    return deep;
}

// Answers the file dialog, unless the command refuses first with a box titled `refusal`.
std::function<void()> AnswerUnlessRefused(const char* dialogTitle, const char* name,
                                          const char* refusal) {
    return [dialogTitle, name, refusal] {
        for (DWORD start = GetTickCount(); GetTickCount() - start < 15000; Sleep(20)) {
            if (FindOwnWindow(refusal) != nullptr) {
                return;
            }
            if (FindOwnWindow(dialogTitle) != nullptr) {
                AnswerFileDialog(dialogTitle, name);
                return;
            }
        }
    };
}

// Every start folder the start-up accepts: the two saves work, or are refused
// with a message that start-up announced; no dialog is handed a folder it
// cannot hold, so nothing ends the program.
TEST_F(ShellTest, DeepStartFoldersSaveOrSaySoNeverCrash) {
    const char* saveMessage = "Save message text to send";
    const char* saveGif = "Save entire message form";
    char letter = 'a';
    for (size_t length = 225; length <= 241; ++length, ++letter) {
        std::string deep = DeepFolder(workspace.path, length, letter);
        WriteFileBytes(deep + "\\Default.defs", "");
        ASSERT_TRUE(SetCurrentDirectoryA(deep.c_str()));
        std::vector<std::string> startUp = StartProgramAnswering();
        std::string announced;
        for (const std::string& text : startUp) {
            announced += text;
        }

        std::vector<std::string> told =
            RunCommandAnswering(CMD_SAVE_MESSAGE_TEXT,
                                AnswerUnlessRefused("Save file", "m1", saveMessage), {saveMessage});
        bool saved = FileExists(deep + "\\Outgoing\\m1.plr");
        if (length <= 240) {
            EXPECT_NE(saved, told.size() == 1) << length;
            EXPECT_EQ(saved, announced.find(saveMessage) == std::string::npos) << length;
        }
        if (!told.empty()) {
            EXPECT_NE(told[0].find("cannot work in this folder"), std::string::npos) << told[0];
        }

        told =
            RunCommandAnswering(CMD_SAVE_FORM_IMAGE, AnswerUnlessRefused("Save As", "g1", saveGif),
                                {saveGif, "Failed"});
        saved = FileExists(deep + "\\Completed messages\\g1.gif");
        if (length <= 240) {
            EXPECT_NE(saved, told.size() == 1) << length;
            EXPECT_EQ(saved, announced.find(saveGif) == std::string::npos) << length;
        }
        if (!told.empty()) {
            EXPECT_NE(told[0].find("cannot work in this folder"), std::string::npos) << told[0];
        }
        // The shallowest works throughout; from 238 characters on both are refused.
        if (length == 225) {
            EXPECT_TRUE(FileExists(deep + "\\Outgoing\\m1.plr"));
            EXPECT_TRUE(FileExists(deep + "\\Completed messages\\g1.gif"));
        }
        if (length >= 238 && length <= 240) {
            EXPECT_FALSE(FileExists(deep + "\\Outgoing\\m1.plr")) << length;
            EXPECT_FALSE(FileExists(deep + "\\Completed messages\\g1.gif")) << length;
        }
        StopProgram();
        SetCurrentDirectoryA(workspace.path.c_str());
    }
}

TEST_F(ShellTest, FolderOutsideTheCodePageIsToldAndMakesNoFolders) {
    const std::wstring folder =
        WideFromAnsi(workspace.path) + L"\\\x0421\x0442\x0430\x043d\x0446\x0438\x044f";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    std::vector<std::string> told = StartProgramAnswering();
    ASSERT_GE(told.size(), 1u);
    EXPECT_NE(told[0].find("code page"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("have not been made"), std::string::npos) << told[0];
    EXPECT_EQ(TheDocument().workspace.base, "");
    EXPECT_EQ(TheDocument().workspace.templates, "");
    for (const wchar_t* name : {L"Templates", L"Incoming", L"Outgoing", L"Completed messages"}) {
        EXPECT_EQ(GetFileAttributesW((folder + L"\\" + name).c_str()), INVALID_FILE_ATTRIBUTES)
            << AnsiFromWide(name);
    }
    StopProgram();
    SetCurrentDirectoryA(workspace.path.c_str());

    // A name of the code page itself keeps working.
    std::string western = workspace.path + "\\Station \xE9";
    ASSERT_TRUE(CreateDirectoryA(western.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA(western.c_str()));
    WriteFileBytes("Default.defs", ReadFileBytes(SourcePath("resources/sample/Default.defs")));
    CopyFileA(SourcePath("resources/sample/general_message.png").c_str(), "general_message.png",
              FALSE);
    told = StartProgramAnswering();
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_EQ(TheDocument().workspace.completed, western + "\\Completed messages");
    EXPECT_TRUE(FileExists(western + "\\Completed messages"));
    EXPECT_EQ(TheDocument().form.fieldCount(), 12);
    StopProgram();
    SetCurrentDirectoryA(workspace.path.c_str());
}

TEST_F(ShellTest, WorkspaceFolderThatCannotBeMadeIsTold) {
    DeleteFileA("Outgoing");
    RemoveDirectoryA("Outgoing");
    ASSERT_TRUE(WriteFileBytes("Outgoing", "a file in the way"));
    std::vector<std::string> told = StartProgramAnswering();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("\"Outgoing\": a file of that name is in the way"), std::string::npos)
        << told[0];
    EXPECT_NE(told[0].find(workspace.path), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find("Templates"), std::string::npos) << told[0];
    EXPECT_EQ(ReadFileBytes("Outgoing"), "a file in the way");
    EXPECT_TRUE(FileExists(workspace.File("Completed messages")));
}

std::map<HWND, int> destroyed; // how often each window was destroyed

LRESULT CALLBACK CountDestroyed(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_DESTROYWND) {
        ++destroyed[reinterpret_cast<HWND>(wParam)];
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(ShellTest, ClosingTheWindowEndsTheLoopWithCodeZeroAndReleasesTheFormOnce) {
    StartProgram();
    std::vector<HWND> windows = {TheDocument().form.ImagePanel(), TheDocument().form.StatusBox()};
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        windows.push_back(TheDocument().form.Field(k));
    }
    ASSERT_GT(windows.size(), 2u);
    std::vector<HGDIOBJ> objects = {TheDocument().form.Picture().bitmap.get(),
                                    TheDocument().form.StatusFont(),
                                    TheDocument().form.FieldFont()};
    destroyed.clear();
    HHOOK hook = SetWindowsHookExA(WH_CBT, CountDestroyed, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);

    const HWND mainWindow = MainWindowHandle();
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(TheProgram().RunMessageLoop(), 0);
    UnhookWindowsHookEx(hook);
    EXPECT_FALSE(IsWindow(mainWindow));
    // The panel and the status box are destroyed once each; the boxes go with their panel.
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_FALSE(IsWindow(windows[i]));
        EXPECT_EQ(destroyed[windows[i]], i < 2 ? 1 : 0) << windows[i];
    }
    for (HGDIOBJ object : objects) {
        EXPECT_TRUE(IsDeletedGdiObject(object)) << object;
    }
    // The record's own end at exit then has nothing left to release.
    EXPECT_EQ(TheDocument().form.ImagePanel(), nullptr);
    EXPECT_EQ(TheDocument().form.StatusBox(), nullptr);
    EXPECT_EQ(TheDocument().form.fieldCount(), 0);
    EXPECT_EQ(TheDocument().form.Picture().bitmap.get(), nullptr);
    EXPECT_EQ(TheDocument().form.FieldFont(), nullptr);
    EXPECT_EQ(TheDocument().form.StatusFont(), nullptr);
}

} // namespace
