#include "app/main_window_win32.h"

#include <shellapi.h>

#include <new>
#include <string>
#include <vector>

#include "platform/run_time_function_win32.h"
#include "platform/text_win32.h"
#include "app/app_words.h"
#include "app/commands.h"
#include "platform/code_page_win32.h"
#include "app/form_commands_win32.h"
#include "app/message_commands_win32.h"
#include "message/message_as_text.h"
#include "output/print_win32.h"
#include "platform/menu_win32.h"
#include "platform/window_class_win32.h"
#include "output/snapshot_win32.h"
#include "resources/resource_ids.h"
#include "version.h"

namespace {

constexpr const char* HELP_FILE_NAME = "PLRhelp.htm";
constexpr const char* CLOSE_CAPTION = "Close";
constexpr const char* CLOSING = "closes Pallimor";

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
    const std::wstring text = ForeignFolderText(GetACP(), folder);
    MessageBoxW(owner, text.c_str(), WideFromAnsi(PALLIMOR_TITLE).c_str(), MB_OK | MB_ICONWARNING);
}

// Makes the four folders; tells which of them are not folders afterwards.
std::vector<FolderNotMade> MakeWorkspaceFolders(const WorkspacePaths& paths) {
    const std::string& base = paths.base;
    std::vector<FolderNotMade> notMade;
    for (const std::string* path :
         {&paths.templates, &paths.incoming, &paths.outgoing, &paths.completed}) {
        const char* folder = path->c_str();
        DWORD error = CreateDirectoryA(folder, nullptr) ? ERROR_SUCCESS : GetLastError();
        DWORD attributes = GetFileAttributesA(folder);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            continue;
        }
        std::string why = attributes != INVALID_FILE_ATTRIBUTES
                              ? FILE_IN_THE_WAY
                              : SystemErrorText(error == ERROR_SUCCESS ? GetLastError() : error);
        notMade.push_back(FolderNotMade{std::string(folder + base.size()), why});
    }
    return notMade;
}

// A shortcut key comes with a high word of 1 and no control; only those of the key table.
// Menu commands come with a zero high word; control notifications never match.
bool IsShortcut(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != 1 || lParam != 0) {
        return false;
    }
    const Command* command = FindCommand(LOWORD(wParam));
    return command != nullptr && command->key.key != 0;
}

std::vector<MenuEntry> MenuEntries() {
    std::vector<MenuEntry> entries;
    for (const Command& command : Commands()) {
        entries.push_back(MenuEntry{command.popup, command.words, command.id, command.key,
                                    command.separatorAfter});
    }
    return entries;
}

void RunOpenDefinitions(MainWindow& program) {
    // Only a new form gets the default font; a cancelled dialog or a kept draft
    // keeps the operator's.
    if (OpenDefinitionsCommand(program.document(), program.Handle())) {
        ApplyDefaultFieldFont(program.document().form);
    }
}

void RunClearForm(MainWindow& program) {
    ClearForm(program.document().form);
    program.document().messageFile.clear();
}

void RunOpenReceived(MainWindow& program) {
    OpenReceivedTextCommand(program.document(), program.Handle());
}

void RunShowAsText(MainWindow& program) {
    const Document& document = program.document();
    if (document.form.fieldCount() == 0) {
        return; // greyed in the menu: there is nothing to show
    }
    const std::string formName = FormNameOf(document.definitionsPath, SystemCodePage());
    program.textView().Show(program.Handle(), formName, document.messageFile,
                            MessageAsText(formName, document.form.FieldTexts(),
                                          document.form.Names(), SystemCodePage()));
}

void RunSaveMessageText(MainWindow& program) {
    SaveMessageTextCommand(program.document(), program.Handle());
}

void RunSaveFormImage(MainWindow& program) {
    SaveFormImageCommand(program.document().form, program.Handle(),
                         program.document().workspace.completed);
}

void RunPrintForm(MainWindow& program) {
    PrintFormCommand(program.document().form, program.Handle());
}

void RunFont(MainWindow& program) {
    FontCommand(program.document(), program.Handle());
}

void RunHelp(MainWindow& program) {
    HelpCommand(program.document(), program.Handle());
}

void RunAbout(MainWindow& program) {
    AboutCommand(program.Handle());
}

void RunScrollPageUp(MainWindow& program) {
    program.document().form.Scroll(SB_VERT, SB_PAGEUP);
}

void RunScrollPageDown(MainWindow& program) {
    program.document().form.Scroll(SB_VERT, SB_PAGEDOWN);
}

struct CommandRun {
    int id;
    void (*run)(MainWindow&);
};

#define COMMAND(id, run, ...) CommandRun{id, run},
const CommandRun COMMAND_RUNS[] = {
#include "app/command_list.h"
};
#undef COMMAND

MainWindow* ProgramOf(HWND window) {
    return reinterpret_cast<MainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Found by name: its page dates InitCommonControls from Vista, although every Windows has it,
// and the programs import only what the documentation gives to their oldest Windows. The
// library stays loaded: the classes it registers live in it.
void InitialiseCommonControls() {
    // Without it the window holds no common control, so nothing is lost.
    using Initialise = void(WINAPI*)();
    auto initialise = FindFunction<Initialise>(LoadLibraryA("comctl32.dll"), "InitCommonControls");
    if (initialise != nullptr) {
        initialise();
    }
}

ATOM RegisterMainWindowClass(HINSTANCE instance) {
    HICON icon = LoadIconA(instance, "PROGRAM_ICON");
    // 15 is COLOR_HIGHLIGHTTEXT + 1: the white shown around the form.
    const WindowClassSettings settings = {instance,
                                          MAIN_WINDOW_CLASS,
                                          MainWindowProc,
                                          CS_HREDRAW | CS_VREDRAW,
                                          reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(15)),
                                          LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                                          icon};
    return RegisterWindowClass(settings);
}

} // namespace

MainWindow::MainWindow(HINSTANCE instance) {
    document_.instance = instance;
}

HWND MainWindow::Open() {
    static bool registered = false;
    if (!registered) {
        InitialiseCommonControls();
        registered = RegisterMainWindowClass(document_.instance) != 0;
        if (!registered) {
            MessageBoxA(nullptr, "Window Registration Failed!", "Error!",
                        MB_ICONEXCLAMATION | MB_OK);
            return nullptr;
        }
    }
    // The window learns this object at WM_NCCREATE, before any message that needs it.
    HWND window = CreateWindowExA(0, MAIN_WINDOW_CLASS, PALLIMOR_TITLE, WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, MAIN_WINDOW_WIDTH,
                                  MAIN_WINDOW_HEIGHT, nullptr, nullptr, document_.instance, this);
    if (window == nullptr) {
        MessageBoxA(nullptr, "Window Creation Failed!", "Error!", MB_ICONEXCLAMATION | MB_OK);
        return nullptr;
    }
    ShowWindow(window, SW_SHOW);
    const std::vector<MenuEntry> entries = MenuEntries();
    SetMenu(window, BuildMenuBar(entries));
    keys_ = BuildKeyTable(entries);
    return window;
}

// The text view's keys are its own: none of the form's commands runs from there.
bool MainWindow::TranslateKeys(MSG& message) {
    if (textView_.TakeKeys(message)) {
        return true;
    }
    return !keys_.empty() && window_ != nullptr &&
           TranslateAcceleratorA(window_, keys_.get(), &message) != 0;
}

int MainWindow::RunMessageLoop() {
    return ::RunMessageLoop([this](MSG& message) { return TranslateKeys(message); });
}

LRESULT MainWindow::OnCreate(UINT message, WPARAM wParam, LPARAM lParam) {
    PrepareWorkspaceFolders(document_, window_);
    BuildDefaultForm(document_, window_);
    ApplyDefaultFieldFont(document_.form);
    return DefWindowProcA(window_, message, wParam, lParam);
}

LRESULT MainWindow::OnDestroy(UINT message, WPARAM wParam, LPARAM lParam) {
    // Before the system destroys the children and the owned windows: each owner its own, once.
    textView_.Close();
    document_.form.Release();
    PostQuitMessage(0);
    LRESULT result = DefWindowProcA(window_, message, wParam, lParam);
    window_ = nullptr;
    return result;
}

// False for what is not a menu command.
bool MainWindow::RunCommand(WPARAM command) {
    for (const CommandRun& entry : COMMAND_RUNS) {
        if (static_cast<WPARAM>(entry.id) == command) {
            entry.run(*this);
            return true;
        }
    }
    return false;
}

// No exception may unwind through the system's frames: a command that runs
// out of memory says so, and the program goes on.
LRESULT MainWindow::OnCommand(UINT message, WPARAM wParam, LPARAM lParam) {
    const WPARAM command = IsShortcut(wParam, lParam) ? LOWORD(wParam) : wParam;
    const char* failure = nullptr;
    try {
        if (!RunCommand(command)) {
            return DefWindowProcA(window_, message, wParam, lParam);
        }
    } catch (const std::bad_alloc&) {
        failure = "there is not enough memory";
    } catch (...) {
        failure = "an internal error stopped it";
    }
    if (failure != nullptr) {
        const Command* row = FindCommand(static_cast<int>(command));
        const std::string text =
            CommandNotCompletedText(failure, row != nullptr ? row->notDone : "");
        MessageBoxA(window_, text.c_str(), PALLIMOR_TITLE, MB_OK | MB_ICONERROR);
    }
    return 0;
}

LRESULT MainWindow::OnClose(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!MayDiscardTyping(document_.form, window_, CLOSE_CAPTION, CLOSING)) {
        return 0;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

// The session ends only after the same question; No keeps it going.
LRESULT MainWindow::OnQueryEndSession() {
    return MayDiscardTyping(document_.form, window_, CLOSE_CAPTION, CLOSING) ? TRUE : FALSE;
}

LRESULT MainWindow::OnScroll(UINT message, WPARAM wParam) {
    document_.form.Scroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
    return 0;
}

LRESULT MainWindow::OnWheel(UINT message, WPARAM wParam) {
    const WheelTurn turn = WheelTurnOf(message, wParam);
    document_.form.Wheel(turn.delta, turn.sideways);
    return 0;
}

// Keys of a greyed command do nothing either: the key table asks here first.
LRESULT MainWindow::OnInitMenu(WPARAM wParam) {
    const UINT state = document_.form.fieldCount() > 0 ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(reinterpret_cast<HMENU>(wParam), CMD_SHOW_AS_TEXT, MF_BYCOMMAND | state);
    return 0;
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(message, wParam, lParam);
    case WM_DESTROY:
        return OnDestroy(message, wParam, lParam);
    case WM_COMMAND:
        return OnCommand(message, wParam, lParam);
    case WM_SIZE:
        document_.form.Layout();
        return 0;
    case WM_INITMENU:
        return OnInitMenu(wParam);
    case WM_VSCROLL:
    case WM_HSCROLL:
        return OnScroll(message, wParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return OnWheel(message, wParam);
    case WM_SETFOCUS:
        document_.form.FocusField();
        return 0;
    case WM_CLOSE:
        return OnClose(message, wParam, lParam);
    case WM_QUERYENDSESSION:
        return OnQueryEndSession();
    default:
        return DefWindowProcA(window_, message, wParam, lParam);
    }
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* program =
            static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(program));
        program->window_ = window;
    }
    MainWindow* program = ProgramOf(window);
    if (program == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return program->Handle(message, wParam, lParam);
}

void PrepareWorkspaceFolders(Document& document, HWND owner) {
    document.workspace = WorkspacePaths{};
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
        MessageBoxA(owner, WORKSPACE_TOO_LONG, PALLIMOR_TITLE, MB_OK | MB_ICONWARNING);
        return;
    }
    document.workspace = paths;

    const std::vector<FolderNotMade> notMade = MakeWorkspaceFolders(paths);
    const std::string notes = WorkspaceWarningText(paths.base, notMade, CommandsTooDeep(paths));
    if (!notes.empty()) {
        MessageBoxA(owner, notes.c_str(), PALLIMOR_TITLE, MB_OK | MB_ICONWARNING);
    }
}

std::string HelpFilePath(const Document& document) {
    return document.workspace.base + HELP_FILE_NAME;
}

void HelpCommand(const Document& document, HWND owner) {
    const std::string path = HelpFilePath(document);
    HINSTANCE result = ShellExecuteA(owner, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(result) <= 32) {
        const std::string text = HelpNotOpenedText(path);
        MessageBoxA(owner, text.c_str(), "PLR Help", MB_OK | MB_ICONWARNING);
    }
}

void AboutCommand(HWND owner) {
    MessageBoxA(owner, AboutText().c_str(), "About...", MB_OK | MB_ICONINFORMATION);
}

int RunPallimor(HINSTANCE instance) {
    // The program's one object: the window that the whole run lives in.
    static MainWindow program(instance);
    if (program.Open() == nullptr) {
        return 0;
    }
    return program.RunMessageLoop();
}
