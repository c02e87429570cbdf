#include "app/main_window_win32.h"

#include <shellapi.h>

#include <new>
#include <string>
#include <vector>

#include "app/app_state_win32.h"
#include "platform/run_time_function_win32.h"
#include "platform/text_win32.h"
#include "app/commands.h"
#include "platform/code_page_win32.h"
#include "app/font_commands_win32.h"
#include "app/form_commands_win32.h"
#include "app/message_commands_win32.h"
#include "output/print_win32.h"
#include "output/snapshot_win32.h"
#include "resources/resource_ids.h"
#include "version.h"

namespace {

constexpr const char* HELP_FILE_NAME = "PLRhelp.htm";
constexpr const char* CLOSE_CAPTION = "Close";
constexpr const char* CLOSING = "closes Pallimor";

LRESULT OnCreate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PrepareWorkspaceFolders(window);
    BuildDefaultForm(window);
    ApplyDefaultFieldFont();
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT OnDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Before the system destroys the children: the form destroys its own, once.
    appState.form.Release();
    PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

// What a command that ran out of memory tells the operator it did not do.
const char* NotDone(WPARAM command) {
    switch (command) {
    case CMD_SAVE_FORM_IMAGE:
    case CMD_SAVE_MESSAGE_TEXT:
        return "Nothing was saved.";
    case CMD_PRINT_FORM:
        return "Nothing was printed.";
    default:
        return "";
    }
}

// False for what is not a menu command.
bool RunCommand(HWND window, WPARAM command) {
    switch (command) {
    case CMD_OPEN_TEMPLATE:
        // Only a new form gets the default font; a cancelled dialog or a kept draft
        // keeps the operator's.
        if (OpenTemplateCommand(window)) {
            ApplyDefaultFieldFont();
        }
        return true;
    case CMD_OPEN_RECEIVED:
        OpenReceivedTextCommand(window);
        return true;
    case CMD_CLEAR_FORM:
        ClearForm();
        return true;
    case CMD_SAVE_FORM_IMAGE:
        SaveFormImageCommand(window);
        return true;
    case CMD_SAVE_MESSAGE_TEXT:
        SaveMessageTextCommand(window);
        return true;
    case CMD_PRINT_FORM:
        PrintFormCommand(window);
        return true;
    case CMD_FONT:
        FontCommand(window);
        return true;
    case CMD_HELP:
        HelpCommand(window);
        return true;
    case CMD_SCROLL_PAGE_UP:
        appState.form.Scroll(SB_VERT, SB_PAGEUP);
        return true;
    case CMD_SCROLL_PAGE_DOWN:
        appState.form.Scroll(SB_VERT, SB_PAGEDOWN);
        return true;
    case CMD_ABOUT:
        AboutCommand(window);
        return true;
    }
    return false;
}

// Menu commands come with a zero high word; control notifications never match.
// No exception may unwind through the system's frames: a command that runs
// out of memory says so, and the program goes on.
// A shortcut key comes with a high word of 1 and no control; only those of the key table.
bool IsShortcut(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != 1 || lParam != 0) {
        return false;
    }
    switch (LOWORD(wParam)) {
    case CMD_OPEN_TEMPLATE:
    case CMD_OPEN_RECEIVED:
    case CMD_SAVE_MESSAGE_TEXT:
    case CMD_SAVE_FORM_IMAGE:
    case CMD_PRINT_FORM:
    case CMD_SCROLL_PAGE_UP:
    case CMD_SCROLL_PAGE_DOWN:
        return true;
    default:
        return false;
    }
}

LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WPARAM command = IsShortcut(wParam, lParam) ? LOWORD(wParam) : wParam;
    const char* failure = nullptr;
    try {
        if (!RunCommand(window, command)) {
            return DefWindowProcA(window, message, wParam, lParam);
        }
    } catch (const std::bad_alloc&) {
        failure = "there is not enough memory";
    } catch (...) {
        failure = "an internal error stopped it";
    }
    if (failure != nullptr) {
        char text[256] = {};
        wsprintfA(text, "The command could not be completed: %s.\n\n%s", failure, NotDone(command));
        MessageBoxA(window, text, PALLIMOR_TITLE, MB_OK | MB_ICONERROR);
    }
    return 0;
}

LRESULT OnClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!MayDiscardTyping(window, CLOSE_CAPTION, CLOSING)) {
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The session ends only after the same question; No keeps it going.
LRESULT OnQueryEndSession(HWND window) {
    return MayDiscardTyping(window, CLOSE_CAPTION, CLOSING) ? TRUE : FALSE;
}

LRESULT OnScroll(UINT message, WPARAM wParam) {
    appState.form.Scroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
    return 0;
}

LRESULT OnWheel(UINT message, WPARAM wParam) {
    WheelTurn turn = WheelTurnOf(message, wParam);
    appState.form.Wheel(turn.delta, turn.sideways);
    return 0;
}

void StoreFolder(char* field, const std::string& path) {
    CopyToBuffer(field, MAX_PATH, path);
}

void ClearWorkspaceFolders() {
    appState.workspace = WorkspaceFolders{};
}

// The program's file names are 8-bit text; a folder with other characters
// comes back from the 8-bit calls as question marks and cannot be opened.
bool CurrentFolderFitsCodePage(std::wstring& folder) {
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::vector<wchar_t> current(size + 1, L'\0');
    DWORD length = GetCurrentDirectoryW(size + 1, current.data());
    if (length == 0 || length > size) {
        return true; // nothing to judge; the path checks that follow will tell
    }
    folder.assign(current.data(), length);
    if (GetACP() == CP_UTF8) {
        return true;
    }
    BOOL lost = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, folder.c_str(),
                        static_cast<int>(folder.size()), nullptr, 0, nullptr, &lost);
    return !lost;
}

void WarnForeignFolder(HWND owner, const std::wstring& folder) {
    std::wstring text =
        L"The start folder's path has characters that this system's code page (Windows-" +
        std::to_wstring(GetACP()) + L") cannot hold:\n\n" + folder +
        L"\n\nPallimor keeps its file names in that code page, so it cannot work in this "
        L"folder: the workspace folders (\"Templates\", \"Incoming\", \"Outgoing\", "
        L"\"Completed messages\") have not been made, and opening and saving files here "
        L"would fail.\n\nStart Pallimor from a folder whose path has only letters of that code "
        L"page, for instance C:\\Pallimor.";
    MessageBoxW(owner, text.c_str(), WideFromAnsi(PALLIMOR_TITLE).c_str(), MB_OK | MB_ICONWARNING);
}

// Makes the four folders; the text tells which of them are not folders afterwards.
std::string FoldersNotMade(const std::string& base) {
    const char* folders[] = {appState.workspace.TemplatesFolder, appState.workspace.IncomingFolder,
                             appState.workspace.OutgoingFolder, appState.workspace.CompletedFolder};
    std::string lines;
    for (const char* folder : folders) {
        DWORD error = CreateDirectoryA(folder, nullptr) ? ERROR_SUCCESS : GetLastError();
        DWORD attributes = GetFileAttributesA(folder);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            continue;
        }
        std::string why = attributes != INVALID_FILE_ATTRIBUTES
                              ? "a file of that name is in the way"
                              : SystemErrorText(error == ERROR_SUCCESS ? GetLastError() : error);
        lines += "\"" + std::string(folder + base.size()) + "\": " + why + "\n";
    }
    if (lines.empty()) {
        return lines;
    }
    return "These workspace folders could not be made in\n" + base + "\n\n" + lines +
           "\nTheir file dialogs open in another folder instead, so files may not be saved "
           "where you expect them. Remove or rename what is in the way, or start Pallimor "
           "from a folder you can write to.";
}

std::string CommandsBlockedText(const std::string& base,
                                const std::vector<BlockedCommand>& blocked) {
    std::string text = "The start folder's path is " + std::to_string(base.size()) +
                       " characters long, so deep that these commands cannot work here: their "
                       "workspace folder leaves no room for a file name.\n";
    for (size_t i = 0; i < blocked.size(); ++i) {
        bool first = i == 0 || blocked[i - 1].command != blocked[i].command;
        bool last = i + 1 == blocked.size() || blocked[i + 1].command != blocked[i].command;
        text += first ? "\n\"" + blocked[i].command + "\" (folder \"" : ", \"";
        text += blocked[i].folder + (last ? "\")" : "\"");
    }
    return text + "\n\nStart Pallimor from a folder with a shorter path to use them.";
}

} // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(window, message, wParam, lParam);
    case WM_DESTROY:
        return OnDestroy(window, message, wParam, lParam);
    case WM_COMMAND:
        return OnCommand(window, message, wParam, lParam);
    case WM_SIZE:
        appState.form.Layout();
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        return OnScroll(message, wParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return OnWheel(message, wParam);
    case WM_SETFOCUS:
        appState.form.FocusField();
        return 0;
    case WM_CLOSE:
        return OnClose(window, message, wParam, lParam);
    case WM_QUERYENDSESSION:
        return OnQueryEndSession(window);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void PrepareWorkspaceFolders(HWND owner) {
    ClearWorkspaceFolders();
    std::wstring foreign;
    if (!CurrentFolderFitsCodePage(foreign)) {
        WarnForeignFolder(owner, foreign);
        return;
    }
    // A buffer larger than MAX_PATH lets us see that a path is too long instead of
    // silently working with a cut one.
    char probe[4 * MAX_PATH] = {};
    DWORD length = GetFullPathNameA(WORKSPACE_PROBE_NAME, sizeof probe, probe, nullptr);
    WorkspacePaths paths;
    if (length > 0 && length < sizeof probe) {
        paths = DeriveWorkspaceFolders(probe, SystemCodePage());
    }
    if (!paths.fits) {
        std::string text =
            "The current folder's path is too long for the workspace folders "
            "(\"Templates\", \"Incoming\", \"Outgoing\", \"Completed messages\").\n\n"
            "They have not been created. Start Pallimor from a folder with a "
            "shorter path to use them.";
        MessageBoxA(owner, text.c_str(), PALLIMOR_TITLE, MB_OK | MB_ICONWARNING);
        return;
    }
    StoreFolder(appState.workspace.BaseFolder, paths.base);
    StoreFolder(appState.workspace.TemplatesFolder, paths.templates);
    StoreFolder(appState.workspace.IncomingFolder, paths.incoming);
    StoreFolder(appState.workspace.OutgoingFolder, paths.outgoing);
    StoreFolder(appState.workspace.CompletedFolder, paths.completed);
    int source = static_cast<int>(paths.completed.size()) + 1;
    MultiByteToWideChar(CP_ACP, 0, appState.workspace.CompletedFolder, source,
                        appState.workspace.CompletedFolderWide, MAX_PATH);

    std::string notes = FoldersNotMade(paths.base);
    std::vector<BlockedCommand> blocked = CommandsTooDeep(paths);
    if (!blocked.empty()) {
        notes += (notes.empty() ? "" : "\n\n") + CommandsBlockedText(paths.base, blocked);
    }
    if (!notes.empty()) {
        MessageBoxA(owner, notes.c_str(), PALLIMOR_TITLE, MB_OK | MB_ICONWARNING);
    }
}

void HelpFilePath(char* buffer, size_t size) {
    CopyToBuffer(buffer, size, std::string(appState.workspace.BaseFolder) + HELP_FILE_NAME);
}

void HelpCommand(HWND window) {
    char path[2 * MAX_PATH];
    HelpFilePath(path, sizeof path);
    HINSTANCE result = ShellExecuteA(window, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(result) <= 32) {
        std::string text = std::string("The help file could not be opened:\n\n") + path;
        MessageBoxA(window, text.c_str(), "PLR Help", MB_OK | MB_ICONWARNING);
    }
}

void AboutCommand(HWND window) {
    MessageBoxA(window,
                PALLIMOR_TITLE "\n\nFills in, exchanges and prints fixed-layout message forms "
                               "for passing formal messages over a narrow text link.",
                "About...", MB_OK | MB_ICONINFORMATION);
}

ATOM RegisterMainWindowClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "PROGRAM_ICON");
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // 15 is COLOR_HIGHLIGHTTEXT + 1: the white shown around the form.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(15));
    windowClass.lpszClassName = MAIN_WINDOW_CLASS;
    windowClass.hIconSm = LoadIconA(instance, "PROGRAM_ICON");
    return RegisterClassExA(&windowClass);
}

HWND CreateMainWindow(HINSTANCE instance) {
    return CreateWindowExA(0, MAIN_WINDOW_CLASS, PALLIMOR_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, MAIN_WINDOW_WIDTH, MAIN_WINDOW_HEIGHT, nullptr, nullptr,
                           instance, nullptr);
}

void ShowMainWindowWithMenu(HWND window) {
    ShowWindow(window, SW_SHOW);
    appState.mainMenu = LoadMenuA(appState.instanceHandle, MAKEINTRESOURCEA(IDR_MAIN_MENU));
    SetMenu(window, appState.mainMenu);
    appState.mainKeys = LoadAcceleratorsA(appState.instanceHandle, MAKEINTRESOURCEA(IDR_MAIN_KEYS));
}

bool TranslateProgramKeys(MSG& message) {
    return appState.mainKeys != nullptr && appState.mainWindow != nullptr &&
           TranslateAcceleratorA(appState.mainWindow, appState.mainKeys, &message) != 0;
}

int RunMessageLoop() {
    MSG message = {};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (TranslateProgramKeys(message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

// Found by name: its page dates InitCommonControls from Vista, although every Windows has it,
// and the programs import only what the documentation gives to their oldest Windows. The
// library stays loaded: the classes it registers live in it.
namespace {
void InitialiseCommonControls() {
    // Without it the window holds no common control, so nothing is lost.
    using Initialise = void(WINAPI*)();
    auto initialise = FindFunction<Initialise>(LoadLibraryA("comctl32.dll"), "InitCommonControls");
    if (initialise != nullptr) {
        initialise();
    }
}
} // namespace

int RunPallimor(HINSTANCE instance) {
    InitialiseCommonControls();
    appState.instanceHandle = instance;
    if (RegisterMainWindowClass(instance) == 0) {
        MessageBoxA(nullptr, "Window Registration Failed!", "Error!", MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    appState.mainWindow = CreateMainWindow(instance);
    if (appState.mainWindow == nullptr) {
        MessageBoxA(nullptr, "Window Creation Failed!", "Error!", MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    ShowMainWindowWithMenu(appState.mainWindow);
    return RunMessageLoop();
}
