#include "app/text_view_win32.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "app/app_words.h"
#include "form/form_win32.h"
#include "message/message_as_text.h"
#include "output/print_text_win32.h"
#include "platform/code_page_win32.h"
#include "platform/file_dialog_win32.h"
#include "platform/safe_file_win32.h"
#include "platform/text_win32.h"
#include "platform/window_class_win32.h"
#include "platform/window_object_win32.h"

namespace {

constexpr const char* TEXT_VIEW_CLASS = "PLR text view";
constexpr const char* SAVE_TITLE = "Save message as text";
const char TEXT_FILTER[] = "Text Files (*.txt)\0*.txt\0"
                           "All Files (*.*)\0*.*\0";
constexpr int VIEW_WIDTH = 640;
constexpr int VIEW_HEIGHT = 480;
constexpr int VIEW_OFFSET = 40; // from the main window's corner, so both stay in sight
constexpr int GAP = 8;
constexpr int BUTTON_WIDTH = 110;
constexpr int BUTTON_HEIGHT = 26;
constexpr int TEXT_POINTS = 10;

struct Button {
    int id;
    const char* words;
};
const Button BUTTONS[] = {{TEXT_VIEW_COPY, "&Copy"},
                          {TEXT_VIEW_SAVE, "&Save as .txt..."},
                          {TEXT_VIEW_PRINT, "&Print..."},
                          {TEXT_VIEW_CLOSE, "Close"}};

bool RegisterTextViewClass(HINSTANCE instance) {
    static bool registered = false;
    if (!registered) {
        const WindowClassSettings settings = {
            instance,
            TEXT_VIEW_CLASS,
            TextView::Procedure,
            CS_HREDRAW | CS_VREDRAW,
            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)),
            LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
            LoadIconA(instance, "PROGRAM_ICON")};
        registered = RegisterWindowClass(settings) != 0;
    }
    return registered;
}

// While the view's dialogs are up the main window waits as well, so that no command there
// changes or closes what they work on.
class OwnerWaits {
  public:
    explicit OwnerWaits(HWND owner)
        : owner_(owner), wasEnabled_(owner != nullptr && EnableWindow(owner, FALSE) == 0) {}
    ~OwnerWaits() {
        if (wasEnabled_) {
            EnableWindow(owner_, TRUE);
        }
    }
    OwnerWaits(const OwnerWaits&) = delete;
    OwnerWaits& operator=(const OwnerWaits&) = delete;

  private:
    HWND owner_;
    bool wasEnabled_;
};

OwnedGlobal GlobalCopy(const void* bytes, size_t size) {
    OwnedGlobal block(GlobalAlloc(GMEM_MOVEABLE, size));
    void* target = block.empty() ? nullptr : GlobalLock(block.get());
    if (target == nullptr) {
        return OwnedGlobal();
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(block.get());
    return block;
}

// Both forms, so that programs of either kind paste the same text; empty when it worked,
// otherwise why not.
std::string PutOnClipboard(HWND window, const std::string& text) {
    const std::wstring wide = WideFromAnsi(text);
    OwnedGlobal narrow = GlobalCopy(text.c_str(), text.size() + 1);
    OwnedGlobal unicode = GlobalCopy(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    if (narrow.empty() || unicode.empty()) {
        return "there is not enough memory";
    }
    if (!OpenClipboard(window)) {
        return SystemErrorText(GetLastError());
    }
    bool ok = EmptyClipboard() && SetClipboardData(CF_TEXT, narrow.get()) != nullptr;
    if (ok) {
        narrow.Keep(); // the clipboard's now
        ok = SetClipboardData(CF_UNICODETEXT, unicode.get()) != nullptr;
    }
    if (ok) {
        unicode.Keep();
    }
    const DWORD error = GetLastError();
    CloseClipboard();
    return ok ? std::string() : SystemErrorText(error);
}

// The name offered in the save dialog, when the dialog's buffer holds it in its folder.
std::string ProposedName(const std::string& formName, const std::string& messageFile,
                         const std::string& folder) {
    for (const std::string& name : {TextFileNameFor(formName, messageFile, SystemCodePage()),
                                    TextFileNameFor(formName, "", SystemCodePage())}) {
        if (folder.size() + 1 + name.size() < static_cast<size_t>(DEFINITIONS_PATH_CAPACITY)) {
            return name;
        }
    }
    return std::string();
}

} // namespace

TextView::TextView(const Document& document) : document_(document) {}

HWND TextView::Control(int id) const {
    return window_.empty() ? nullptr : GetDlgItem(window_.get(), id);
}

void TextView::Show(HWND owner, const std::string& formName, const std::string& messageFile,
                    const std::string& text) {
    formName_ = formName;
    messageFile_ = messageFile;
    text_ = text;
    if (window_.empty() && !Create(owner)) {
        MessageBoxA(owner, TEXT_VIEW_NOT_OPENED, TEXT_VIEW_CAPTION, MB_OK | MB_ICONERROR);
        return;
    }
    ShowText();
    if (IsIconic(window_.get())) {
        ShowWindow(window_.get(), SW_RESTORE);
    }
    ShowWindow(window_.get(), SW_SHOW);
    SetForegroundWindow(window_.get());
    SetActiveWindow(window_.get());
}

void TextView::Close() {
    window_.Reset(nullptr);
}

bool TextView::Create(HWND owner) {
    if (!RegisterTextViewClass(document_.instance)) {
        return false;
    }
    RECT corner = {};
    GetWindowRect(owner, &corner);
    // The window learns this object at WM_NCCREATE and keeps its handle from then on.
    focused_ = TEXT_VIEW_TEXT;
    return CreateWindowExA(0, TEXT_VIEW_CLASS, TEXT_VIEW_CAPTION, WS_OVERLAPPEDWINDOW,
                           corner.left + VIEW_OFFSET, corner.top + VIEW_OFFSET, VIEW_WIDTH,
                           VIEW_HEIGHT, owner, nullptr, document_.instance, this) != nullptr;
}

void TextView::ShowText() {
    HWND box = Control(TEXT_VIEW_TEXT);
    SetWindowTextA(window_.get(), TextViewTitle(formName_).c_str());
    SetWindowTextA(box, text_.c_str());
    SendMessageA(box, EM_SETSEL, 0, 0);
    SendMessageA(box, EM_SCROLLCARET, 0, 0);
    const size_t shown = static_cast<size_t>(std::max(0, GetWindowTextLengthA(box)));
    if (shown < text_.size()) {
        const std::string told = TextShownCutText(shown, text_.size());
        MessageBoxA(window_.get(), told.c_str(), TEXT_VIEW_CAPTION, MB_OK | MB_ICONWARNING);
    }
}

bool TextView::TakeKeys(MSG& message) {
    HWND window = window_.get();
    if (window == nullptr || (message.hwnd != window && !IsChild(window, message.hwnd))) {
        return false;
    }
    if (message.message == WM_KEYDOWN) {
        const bool control = GetKeyState(VK_CONTROL) < 0;
        HWND focus = GetFocus();
        switch (message.wParam) {
        case VK_ESCAPE:
            Close();
            return true;
        case VK_TAB:
            MoveFocus(GetKeyState(VK_SHIFT) < 0);
            return true;
        case VK_RETURN:
            // The multi-line text box takes Enter itself; a button is pressed by it.
            if (focus != Control(TEXT_VIEW_TEXT) && IsChild(window, focus)) {
                SendMessageA(focus, BM_CLICK, 0, 0);
                return true;
            }
            break;
        case 'A':
            if (control && focus == Control(TEXT_VIEW_TEXT)) {
                SendMessageA(focus, EM_SETSEL, 0, -1);
                return true;
            }
            break;
        default:
            break;
        }
    }
    // The buttons' letters with Alt, and every other message of the view, go their usual way.
    return IsDialogMessageA(window, &message) != 0;
}

void TextView::MoveFocus(bool backwards) {
    HWND next = GetNextDlgTabItem(window_.get(), GetFocus(), backwards ? TRUE : FALSE);
    if (next != nullptr) {
        SetFocus(next);
    }
}

void TextView::Copy() {
    const std::string failure = PutOnClipboard(window_.get(), text_);
    if (!failure.empty()) {
        const std::string told = ClipboardFailedText(failure);
        MessageBoxA(window_.get(), told.c_str(), TEXT_VIEW_CAPTION, MB_OK | MB_ICONWARNING);
    }
}

void TextView::SaveAs() {
    HWND window = window_.get();
    const std::string text = text_; // what the operator saw when asking
    const std::string& folder = document_.workspace.completed;
    if (!FileDialogCanOpenIn(window, TEXT_VIEW_CAPTION, folder.c_str())) {
        return;
    }
    OwnerWaits waits(GetWindow(window, GW_OWNER));
    char path[DEFINITIONS_PATH_CAPACITY] = {};
    CopyToBuffer(path, sizeof path, ProposedName(formName_, messageFile_, folder));
    const FileDialogSettings dialog = {SAVE_TITLE, TEXT_FILTER, folder.c_str(),
                                       OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                                       ".txt"};
    OPENFILENAMEA record =
        FileDialogRecord(window, document_.instance, dialog, path, DEFINITIONS_PATH_CAPACITY);
    if (GetSaveFileNameA(&record) != 1) {
        ReportFileDialogFailure(window, TEXT_VIEW_CAPTION);
        return;
    }
    const std::wstring target = WideFromAnsi(path);
    if (!MayReplace(window, target, TEXT_VIEW_CAPTION)) {
        return;
    }
    const FileWriteResult written = WriteFileReplacing(target, text);
    if (!written.ok) {
        const std::string told = MessageNotSavedText(path, written.reason);
        MessageBoxA(window, told.c_str(), TEXT_VIEW_CAPTION, MB_OK | MB_ICONERROR);
    }
}

void TextView::Print() {
    HWND window = window_.get();
    const std::string text = text_;
    OwnerWaits waits(GetWindow(window, GW_OWNER));
    PrintTextCommand(window, text, TextViewTitle(formName_), FURTHER_LINE_INDENT,
                     TEXT_VIEW_CAPTION);
}

LRESULT CALLBACK TextView::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* view = WindowObject<TextView>(window, message, lParam);
    return view != nullptr ? view->Handle(window, message, wParam, lParam)
                           : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT TextView::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        window_ = OwnedWindow(window);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_CREATE:
        return OnCreate(window);
    case WM_SIZE:
        Layout();
        return 0;
    case WM_COMMAND:
        return OnCommand(wParam);
    case WM_ACTIVATE:
        return OnActivate(wParam);
    case WM_CTLCOLORSTATIC:
        return OnColour(wParam, lParam);
    case WM_CLOSE:
        Close();
        return 0;
    case WM_NCDESTROY:
        // However it goes (closed here, or with the main window), the handle is no longer ours.
        window_.Keep();
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT TextView::OnCreate(HWND window) {
    auto screen = OwnWindowDc(window);
    const int height = -MulDiv(TEXT_POINTS, GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    font_ = OwnedFont(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                  SystemCharacterSet(), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, nullptr));
    const HINSTANCE instance = document_.instance;
    HWND box = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                                   ES_READONLY | ES_AUTOVSCROLL | ES_NOHIDESEL,
                               0, 0, 0, 0, window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(TEXT_VIEW_TEXT)),
                               instance, nullptr);
    if (box == nullptr) {
        return -1;
    }
    HGDIOBJ shown = font_.empty() ? GetStockObject(DEFAULT_GUI_FONT) : font_.get();
    SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(shown), FALSE);
    // No limit of the box's own cuts a long message.
    SendMessageA(box, EM_SETLIMITTEXT, 0, 0);
    for (const Button& button : BUTTONS) {
        HWND made = CreateWindowExA(
            0, "BUTTON", button.words, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0,
            0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.id)), instance, nullptr);
        if (made == nullptr) {
            return -1;
        }
        SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                     FALSE);
    }
    return 0;
}

void TextView::Layout() {
    RECT client = {};
    GetClientRect(window_.get(), &client);
    const int width = static_cast<int>(client.right);
    const int buttonsTop = static_cast<int>(client.bottom) - GAP - BUTTON_HEIGHT;
    MoveWindow(Control(TEXT_VIEW_TEXT), GAP, GAP, std::max(0, width - 2 * GAP),
               std::max(0, buttonsTop - 2 * GAP), TRUE);
    int x = GAP;
    for (const Button& button : BUTTONS) {
        // Close stands apart at the right.
        const int left = button.id == TEXT_VIEW_CLOSE ? width - GAP - BUTTON_WIDTH : x;
        MoveWindow(Control(button.id), left, buttonsTop, BUTTON_WIDTH, BUTTON_HEIGHT, TRUE);
        x += BUTTON_WIDTH + GAP;
    }
}

// No exception may unwind through the system's frames.
LRESULT TextView::OnCommand(WPARAM wParam) {
    if (HIWORD(wParam) != BN_CLICKED) {
        return 0;
    }
    const char* failure = nullptr;
    try {
        switch (LOWORD(wParam)) {
        case TEXT_VIEW_COPY:
            Copy();
            break;
        case TEXT_VIEW_SAVE:
            SaveAs();
            break;
        case TEXT_VIEW_PRINT:
            Print();
            break;
        case TEXT_VIEW_CLOSE:
            Close();
            break;
        default:
            break;
        }
    } catch (const std::bad_alloc&) {
        failure = "there is not enough memory";
    } catch (...) {
        failure = "an internal error stopped it";
    }
    if (failure != nullptr) {
        const std::string text = CommandNotCompletedText(failure, "");
        MessageBoxA(window_.get(), text.c_str(), TEXT_VIEW_CAPTION, MB_OK | MB_ICONERROR);
    }
    return 0;
}

// The focus comes back to the control that had it, as in a dialog.
LRESULT TextView::OnActivate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_.get(), focus)) {
            focused_ = GetDlgCtrlID(focus);
        }
    } else if (HWND control = Control(focused_)) {
        SetFocus(control);
    }
    return 0;
}

// A read-only box is grey by default; the text is read as on paper.
LRESULT TextView::OnColour(WPARAM wParam, LPARAM lParam) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    if (reinterpret_cast<HWND>(lParam) != Control(TEXT_VIEW_TEXT)) {
        return DefWindowProcA(window_.get(), WM_CTLCOLORSTATIC, wParam, lParam);
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}
