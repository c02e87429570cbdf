#include "test_support_win32.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "app/main_window_win32.h"
#include "platform/text_win32.h"
#include "resources/resource_ids.h"
#include "version.h"

std::string SourcePath(const std::string& relative) {
    // The tests run under Wine, where drive Z: is the Unix root.
    std::string path = std::string("Z:") + PALLIMOR_SOURCE_DIR + "/" + relative;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

std::string Environment(const char* name) {
    char value[1024] = {};
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

std::string MakeTempFolder(const std::string& prefix) {
    static int counter = 0;
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    for (;;) {
        std::string path = std::string(base) + prefix + "-" +
                           std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
        if (CreateDirectoryA(path.c_str(), nullptr)) {
            return path;
        }
    }
}

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            std::string child = path + "\\" + name;
            SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(path.c_str());
}

void CopyTree(const std::string& from, const std::string& to) {
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((from + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") {
            continue;
        }
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CopyTree(from + "\\" + name, to + "\\" + name);
        } else {
            CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

std::string ReadFileBytes(const std::string& path, bool* exists) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (exists != nullptr) {
        *exists = file != nullptr;
    }
    std::string bytes;
    if (file == nullptr) {
        return bytes;
    }
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, got);
    }
    std::fclose(file);
    return bytes;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.push_back(found.cFileName);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

std::vector<std::string> ShownTexts() {
    std::vector<std::string> texts;
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        texts.push_back(ControlText(TheDocument().form.Field(k)));
    }
    return texts;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string CurrentFolder() {
    char buffer[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, buffer);
    return buffer;
}

TestWorkspace::TestWorkspace(bool withSamples) {
    path = MakeTempFolder();
    if (withSamples) {
        CopyTree(SourcePath("resources/sample"), path);
    }
    previousFolder = CurrentFolder();
    SetCurrentDirectoryA(path.c_str());
}

TestWorkspace::~TestWorkspace() {
    SetCurrentDirectoryA(previousFolder.c_str());
    RemoveTree(path);
}

void PumpMessages(int milliseconds, bool (*translate)(MSG&)) {
    DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT || translate(message)) {
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    } while (static_cast<int>(end - GetTickCount()) > 0);
}

namespace {
std::unique_ptr<MainWindow> program;
} // namespace

MainWindow& TheProgram() {
    return *program;
}

Document& TheDocument() {
    return program->document();
}

HWND MainWindowHandle() {
    return program ? program->Handle() : nullptr;
}

bool TranslateProgramKeys(MSG& message) {
    return program && program->TranslateKeys(message);
}

HWND StartProgram() {
    program = std::make_unique<MainWindow>(GetModuleHandleA(nullptr));
    program->Open();
    PumpMessages(30);
    return program->Handle();
}

void StopProgram() {
    if (MainWindowHandle() != nullptr) {
        DestroyWindow(MainWindowHandle()); // the form goes with it, as at the end of a run
    }
    PumpMessages(10);
    program.reset();
}

namespace {

struct FindRequest {
    DWORD process;
    const std::string* title; // null: any
    const char* windowClass;  // null: any
    HWND found;
};

BOOL CALLBACK MatchWindowOfProcess(HWND window, LPARAM data) {
    auto* request = reinterpret_cast<FindRequest*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != request->process || !IsWindowVisible(window)) {
        return TRUE;
    }
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    if (request->windowClass != nullptr && std::strcmp(className, request->windowClass) != 0) {
        return TRUE;
    }
    if (request->title == nullptr || WindowTextOf(window) == *request->title) {
        request->found = window;
        return FALSE;
    }
    return TRUE;
}

struct ChildRequest {
    const char* childClass;
    std::vector<std::string>* texts;
};

BOOL CALLBACK CollectChildText(HWND window, LPARAM data) {
    auto* request = reinterpret_cast<ChildRequest*>(data);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpiA(className, request->childClass) == 0) {
        std::string text = ControlText(window);
        if (!text.empty()) {
            request->texts->push_back(text);
        }
    }
    return TRUE;
}

struct QuestionSearch {
    HWND found;
};

BOOL CALLBACK MatchQuestion(HWND window, LPARAM data) {
    if (IsOwnVisibleDialog(window) && GetDlgItem(window, IDYES) != nullptr &&
        GetDlgItem(window, IDNO) != nullptr) {
        reinterpret_cast<QuestionSearch*>(data)->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

bool IsOwnVisibleDialog(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    return process == GetCurrentProcessId() && IsWindowVisible(window) &&
           std::strcmp(className, "#32770") == 0;
}

std::string AnswerQuestion(int button, int timeoutMs) {
    DWORD start = GetTickCount();
    QuestionSearch search = {nullptr};
    while (search.found == nullptr) {
        EnumWindows(MatchQuestion, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) {
            if (static_cast<int>(GetTickCount() - start) > timeoutMs) {
                return "<no question box>";
            }
            Sleep(20);
        }
    }
    Sleep(50);
    std::string text = ControlText(search.found) + ": ";
    for (const std::string& part : ChildTexts(search.found)) {
        text += part;
    }
    PressButton(search.found, button);
    WaitUntilGone(search.found, 5000);
    return text;
}

HWND FindVisibleWindowOf(DWORD process, const char* windowClass, const std::string* title) {
    FindRequest request = {process, title, windowClass, nullptr};
    EnumWindows(MatchWindowOfProcess, reinterpret_cast<LPARAM>(&request));
    return request.found;
}

HWND FindOwnWindow(const std::string& title, const char* windowClass) {
    return FindVisibleWindowOf(GetCurrentProcessId(), windowClass, &title);
}

namespace {

// Set once the work of DoAnswering has returned: no dialog of it can come any more.
std::atomic<bool> answeredWorkDone{false};

} // namespace

HWND WaitForOwnWindow(const std::string& title, int timeoutMs, const char* windowClass) {
    DWORD start = GetTickCount();
    for (;;) {
        HWND found = FindOwnWindow(title, windowClass);
        if (found != nullptr) {
            Sleep(50); // let the dialog finish its WM_INITDIALOG work
            return found;
        }
        if (static_cast<int>(GetTickCount() - start) > timeoutMs || answeredWorkDone) {
            return nullptr;
        }
        Sleep(20);
    }
}

bool WaitUntilGone(HWND window, int timeoutMs) {
    DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (static_cast<int>(GetTickCount() - start) > timeoutMs) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

std::string ControlText(HWND control) {
    // WM_GETTEXT works across threads where GetWindowText would not ask the window.
    LRESULT length = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    LRESULT got =
        SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(got));
    return text;
}

std::vector<std::string> ChildTexts(HWND window, const char* childClass) {
    std::vector<std::string> texts;
    ChildRequest request = {childClass, &texts};
    EnumChildWindows(window, CollectChildText, reinterpret_cast<LPARAM>(&request));
    return texts;
}

HWND FileNameBox(HWND dialog) {
    // Explorer-style dialogs keep the name in an edit inside combo box 1148;
    // older layouts have edit 1152.
    HWND combo = GetDlgItem(dialog, 1148);
    if (combo != nullptr) {
        HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr);
        // A drop-down combo passes WM_SETTEXT on to its edit.
        return edit != nullptr ? edit : combo;
    }
    return GetDlgItem(dialog, 1152);
}

void PressButton(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void TypeFileNameAndConfirm(HWND dialog, const std::string& name) {
    HWND box = FileNameBox(dialog);
    SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    PressButton(dialog, IDOK);
}

DialogDriver::DialogDriver(std::function<void()> action) : thread_(std::move(action)) {}

DialogDriver::~DialogDriver() {
    Join();
}

void DialogDriver::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void AnswerFileDialog(const std::string& title, const std::string& name) {
    HWND dialog = WaitForOwnWindow(title);
    if (dialog != nullptr) {
        TypeFileNameAndConfirm(dialog, name);
    }
}

void CancelDialog(const std::string& title) {
    HWND dialog = WaitForOwnWindow(title);
    if (dialog != nullptr) {
        PressButton(dialog, IDCANCEL);
    }
}

std::string AnswerMessageBox(const std::string& title, int timeoutMs) {
    HWND box = WaitForOwnWindow(title, timeoutMs);
    if (box == nullptr) {
        return "<no message box \"" + title + "\">";
    }
    std::string text;
    for (const std::string& part : ChildTexts(box)) {
        text += part;
    }
    PressButton(box, IDOK);
    WaitUntilGone(box, 5000);
    return text;
}

void RunCommand(int command) {
    SendMessageA(MainWindowHandle(), WM_COMMAND, static_cast<WPARAM>(command), 0);
    PumpMessages(20);
}

bool IsDeletedGdiObject(HGDIOBJ object) {
    return GetObjectType(object) == 0;
}

SIZE WindowSize(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

POINT PositionInParent(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    POINT p = {r.left, r.top};
    ScreenToClient(GetParent(window), &p);
    return p;
}

std::vector<std::string> DoAnswering(const std::function<void()>& work,
                                     const std::function<void()>& answerDialog,
                                     const std::vector<std::string>& titles) {
    std::atomic<bool> done{false};
    std::mutex lock;
    std::vector<std::string> texts;
    answeredWorkDone = false;
    DialogDriver driver([&] {
        if (answerDialog) {
            answerDialog();
        }
        DWORD start = GetTickCount();
        while (!done) {
            if (GetTickCount() - start > ANSWERING_LIMIT_MS) {
                // Nobody will answer what is left open: close it so the test fails, not hangs.
                std::lock_guard<std::mutex> hold(lock);
                texts.push_back("<still running after " +
                                std::to_string(ANSWERING_LIMIT_MS / 1000) + " s>");
                CloseOwnDialogs();
                start = GetTickCount();
            }
            for (const std::string& title : titles) {
                if (FindOwnWindow(title) != nullptr) {
                    std::string text = AnswerMessageBox(title, 2000);
                    std::lock_guard<std::mutex> hold(lock);
                    texts.push_back(text);
                }
            }
            Sleep(20);
        }
    });
    work();
    done = true;
    answeredWorkDone = true;
    driver.Join();
    answeredWorkDone = false;
    return texts;
}

std::vector<std::string> RunCommandAnswering(int command, std::function<void()> answerDialog,
                                             const std::vector<std::string>& titles) {
    return DoAnswering([command] { RunCommand(command); }, answerDialog, titles);
}

std::vector<std::string> StartProgramAnswering() {
    return DoAnswering([] { StartProgram(); }, nullptr, {PALLIMOR_TITLE});
}

namespace {

BOOL CALLBACK CloseOwnDialog(HWND window, LPARAM) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        lstrcmpA(className, "#32770") == 0) {
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

} // namespace

void CloseOwnDialogs() {
    EnumWindows(CloseOwnDialog, 0);
}

namespace {

struct OwnedSearch {
    HWND owner;
    const char* title;
    HWND found;
};

BOOL CALLBACK MatchOwned(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<OwnedSearch*>(data);
    if (GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window) &&
        (search->title == nullptr || ControlText(window) == search->title)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND FindWindowOwnedBy(HWND owner, const char* title) {
    OwnedSearch search = {owner, title, nullptr};
    EnumThreadWindows(GetWindowThreadProcessId(owner, nullptr), MatchOwned,
                      reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindowOwnedBy(HWND owner, const char* title, int timeoutMs) {
    DWORD start = GetTickCount();
    while (static_cast<int>(GetTickCount() - start) < timeoutMs) {
        HWND found = FindWindowOwnedBy(owner, title);
        if (found != nullptr) {
            Sleep(50);
            return found;
        }
        Sleep(20);
    }
    return nullptr;
}

void OpenTemplate(const std::string& definitions) {
    DialogDriver driver(
        [definitions] { AnswerFileDialog("SELECT MESSAGE FORMS DEFINITION FILE", definitions); });
    RunCommand(CMD_OPEN_DEFINITIONS);
}

std::string BmpBytes(int width, int height, unsigned char shade) {
    int rowBytes = (width * 3 + 3) & ~3;
    int imageBytes = rowBytes * height;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + imageBytes;
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    std::string row(static_cast<size_t>(rowBytes), static_cast<char>(shade));
    for (int y = 0; y < height; ++y) {
        bytes += row;
    }
    return bytes;
}

std::string DefinitionsOf(const std::string& picture, const std::vector<FieldBox>& boxes) {
    std::string text = picture + ",\r\n";
    for (const FieldBox& b : boxes) {
        text += std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.width) +
                "," + std::to_string(b.height) + ",\r\n";
    }
    return text + "0,0,0,0\r\n";
}
