#include "app/main_window_win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "app/app_state_win32.h"
#include "app/text_win32.h"
#include "app/workspace.h"
#include "form/field_font_win32.h"
#include "form/form_view_win32.h"
#include "message/message_commands_win32.h"
#include "output/print_win32.h"
#include "output/snapshot_win32.h"
#include "resources/resource_ids.h"
#include "version.h"

namespace {

constexpr const char* HELP_FILE_NAME = "PLRhelp.htm";

LRESULT OnCreate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PrepareWorkspaceFolders(window);
    BuildDefaultForm(window);
    ApplyDefaultFieldFont();
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT OnDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Menu commands come with a zero high word; control notifications never match.
LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case CMD_OPEN_TEMPLATE:
        OpenTemplateCommand(window);
        ApplyDefaultFieldFont();
        return 0;
    case CMD_OPEN_RECEIVED:
        OpenReceivedTextCommand(window);
        return 0;
    case CMD_CLEAR_FORM:
        ClearForm();
        return 0;
    case CMD_SAVE_FORM_IMAGE:
        SaveFormImageCommand(window);
        return 0;
    case CMD_SAVE_MESSAGE_TEXT:
        SaveMessageTextCommand(window);
        return 0;
    case CMD_PRINT_FORM:
        PrintFormCommand(window);
        return 0;
    case CMD_FONT:
        FontCommand(window);
        return 0;
    case CMD_HELP:
        HelpCommand(window);
        return 0;
    case CMD_ABOUT:
        AboutCommand(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void StoreFolder(char* field, const std::string& path) {
    CopyToBuffer(field, MAX_PATH, path);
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
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void PrepareWorkspaceFolders(HWND owner) {
    // A buffer larger than MAX_PATH lets us see that a path is too long instead of
    // silently working with a cut one.
    char probe[4 * MAX_PATH] = {};
    DWORD length = GetFullPathNameA(WORKSPACE_PROBE_NAME, sizeof probe, probe, nullptr);
    WorkspacePaths paths;
    if (length > 0 && length < sizeof probe) {
        paths = DeriveWorkspaceFolders(probe);
    }
    if (!paths.fits) {
        appState.BaseFolder[0] = appState.TemplatesFolder[0] = appState.IncomingFolder[0] = '\0';
        appState.OutgoingFolder[0] = appState.CompletedFolder[0] = '\0';
        appState.CompletedFolderWide[0] = L'\0';
        std::string text =
            "The current folder's path is too long for the workspace folders "
            "(\"Templates\", \"Incoming\", \"Outgoing\", \"Completed messages\").\n\n"
            "They have not been created. Start Pallimor from a folder with a "
            "shorter path to use them.";
        MessageBoxA(owner, text.c_str(), PALLIMOR_TITLE, MB_OK | MB_ICONWARNING);
        return;
    }
    StoreFolder(appState.BaseFolder, paths.base);
    StoreFolder(appState.TemplatesFolder, paths.templates);
    StoreFolder(appState.IncomingFolder, paths.incoming);
    StoreFolder(appState.OutgoingFolder, paths.outgoing);
    StoreFolder(appState.CompletedFolder, paths.completed);
    int source = static_cast<int>(paths.completed.size()) + 1;
    MultiByteToWideChar(CP_ACP, 0, appState.CompletedFolder, source, appState.CompletedFolderWide,
                        MAX_PATH);
    CreateDirectoryA(appState.TemplatesFolder, nullptr);
    CreateDirectoryA(appState.IncomingFolder, nullptr);
    CreateDirectoryA(appState.OutgoingFolder, nullptr);
    CreateDirectoryA(appState.CompletedFolder, nullptr);
}

void HelpFilePath(char* buffer, size_t size) {
    CopyToBuffer(buffer, size, std::string(appState.BaseFolder) + HELP_FILE_NAME);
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
}

int RunMessageLoop() {
    MSG message = {};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

int RunPallimor(HINSTANCE instance) {
    InitCommonControls();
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
