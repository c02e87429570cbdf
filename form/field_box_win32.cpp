#include "form/field_box_win32.h"

#include <commctrl.h>

#include <algorithm>

#include "form/paste_fit.h"
#include "platform/code_page_win32.h"
#include "platform/text_win32.h"

namespace {

// Light enough that the text stays plain, strong enough to see at a glance.
constexpr COLORREF FOCUS_TINT = RGB(220, 235, 255);
constexpr COLORREF SHOWS_LESS_TINT = RGB(255, 222, 200);         // holds more than it shows
constexpr COLORREF FOCUSED_SHOWS_LESS_TINT = RGB(255, 200, 170); // both at once

// The system's procedure of the edit class; the same for every box.
WNDPROC editProcedure = nullptr;

LRESULT EditDefault(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(editProcedure, field, message, wParam, lParam);
}

void Repaint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
}

// A key's own character is already queued behind it (TranslateMessage ran first).
void DropQueuedCharacter(HWND field, wchar_t character) {
    MSG queued = {};
    if (PeekMessageA(&queued, field, WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
        queued.wParam == static_cast<WPARAM>(character)) {
        PeekMessageA(&queued, field, WM_CHAR, WM_CHAR, PM_REMOVE);
    }
}

int LineHeight(HWND field) {
    auto dc = OwnWindowDc(field);
    auto font = reinterpret_cast<HFONT>(SendMessageA(field, WM_GETFONT, 0, 0));
    Selection selected(dc.get(), font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc.get(), &metrics);
    return std::max<LONG>(1, metrics.tmHeight);
}

// One line of its font and no more: Enter there would type a line break nobody sees.
bool IsOneLineHigh(HWND field) {
    RECT client = {};
    GetClientRect(field, &client);
    return client.bottom < 2 * LineHeight(field);
}

TTTOOLINFOA SignTool(HWND mainWindow, const std::string& text) {
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE; // the oldest common controls know this one
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = mainWindow;
    tool.uId = 1;
    tool.lpszText = const_cast<char*>(text.c_str());
    return tool;
}

std::string ClipboardText(HWND field) {
    std::string text;
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(field)) {
        return text;
    }
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* locked = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (locked != nullptr) {
        text = locked;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

bool FitsWith(HWND field, const std::string& text) {
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return ShowsAllText(field);
}

constexpr const char* NEW_LINE_REFUSED =
    "This field is full: a new line does not fit, so what you type now is not taken (it would "
    "join the line above). Delete something or move the caret first.";

// Keys after which typing no longer continues a refused line.
bool MovesOrDeletes(WPARAM key) {
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ShowsAllText(HWND field) {
    RECT format = {};
    SendMessageA(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const LRESULT visible = std::max<LONG>(1, (format.bottom - format.top) / LineHeight(field));
    return SendMessageA(field, EM_GETLINECOUNT, 0, 0) <= visible;
}

FieldBoxes::FieldBoxes(HWND mainWindow, FieldBoxHost host)
    : mainWindow_(mainWindow), host_(std::move(host)), focusTint_(CreateSolidBrush(FOCUS_TINT)),
      showsLessTint_(CreateSolidBrush(SHOWS_LESS_TINT)),
      focusedShowsLessTint_(CreateSolidBrush(FOCUSED_SHOWS_LESS_TINT)) {}

void FieldBoxes::SetHost(FieldBoxHost host) {
    host_ = std::move(host);
}

void FieldBoxes::Adopt(HWND field) {
    SetWindowLongPtrA(field, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    auto original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)));
    editProcedure = original != nullptr ? original : editProcedure;
}

void FieldBoxes::Open(int fieldCount, HWND firstField) {
    fieldCount_ = fieldCount;
    showsLess_.assign(static_cast<size_t>(fieldCount), 0);
    lastFocus_ = firstField;
}

void FieldBoxes::UseSign(HWND sign) {
    sign_ = sign;
    TTTOOLINFOA tool = SignTool(mainWindow_, signText_);
    SendMessageA(sign_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(sign_, TTM_SETMAXTIPWIDTH, 0, 400);
}

LRESULT CALLBACK FieldBoxes::Procedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* boxes = reinterpret_cast<FieldBoxes*>(GetWindowLongPtrA(field, GWLP_USERDATA));
    if (boxes == nullptr) {
        return EditDefault(field, message, wParam, lParam);
    }
    switch (message) {
    case WM_KEYDOWN:
        return boxes->OnKeyDown(field, wParam, lParam);
    case WM_CHAR:
        return boxes->OnChar(field, wParam, lParam);
    case WM_LBUTTONDOWN:
        boxes->lineRefused_ = nullptr; // the caret goes where the operator clicked
        return EditDefault(field, message, wParam, lParam);
    case WM_PASTE:
        return boxes->OnPaste(field, wParam, lParam);
    case WM_SETFOCUS:
        return boxes->OnSetFocus(field, wParam, lParam);
    case WM_KILLFOCUS:
        return boxes->OnKillFocus(field, wParam, lParam);
    case WM_GETOBJECT:
        return boxes->OnGetObject(field, wParam, lParam);
    default:
        return EditDefault(field, message, wParam, lParam);
    }
}

LRESULT FieldBoxes::OnKeyDown(HWND field, WPARAM wParam, LPARAM lParam) {
    HideSign();
    if (MovesOrDeletes(wParam)) {
        lineRefused_ = nullptr;
    }
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (wParam == VK_TAB) {
        DropQueuedCharacter(field, L'\t');
        if (control) {
            SendMessageA(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\t"));
        } else {
            FocusNeighbour(field, shift ? -1 : 1);
        }
        return 0;
    }
    if (wParam == VK_RETURN && !control && IsOneLineHigh(field)) {
        DropQueuedCharacter(field, L'\r');
        FocusNeighbour(field, shift ? -1 : 1);
        return 0;
    }
    return EditDefault(field, WM_KEYDOWN, wParam, lParam);
}

LRESULT FieldBoxes::OnChar(HWND field, WPARAM wParam, LPARAM lParam) {
    // A tab character only with Ctrl; a bare one has moved the focus.
    if (wParam == '\t' && GetKeyState(VK_CONTROL) >= 0) {
        return 0;
    }
    // The box refused the line break, so the next line's characters would join the last line.
    if (lineRefused_ == field && wParam >= 0x20) {
        ShowSign(field, NEW_LINE_REFUSED);
        return 0;
    }
    breaking_ = wParam == '\r' || wParam == '\n' ? field : nullptr;
    const LRESULT result = EditDefault(field, WM_CHAR, wParam, lParam);
    breaking_ = nullptr;
    return result;
}

LRESULT FieldBoxes::OnPaste(HWND field, WPARAM wParam, LPARAM lParam) {
    lineRefused_ = nullptr;
    return PasteWhatFits(field) ? 0 : EditDefault(field, WM_PASTE, wParam, lParam);
}

LRESULT FieldBoxes::OnSetFocus(HWND field, WPARAM wParam, LPARAM lParam) {
    lineRefused_ = nullptr;
    LRESULT result = EditDefault(field, WM_SETFOCUS, wParam, lParam);
    ScrollIntoView(field);
    Repaint(field);
    return result;
}

LRESULT FieldBoxes::OnKillFocus(HWND field, WPARAM wParam, LPARAM lParam) {
    HideSign();
    Repaint(field);
    return EditDefault(field, WM_KILLFOCUS, wParam, lParam);
}

// Asked afresh each time, so the boxes always tell the names the form has now.
LRESULT FieldBoxes::OnGetObject(HWND field, WPARAM wParam, LPARAM lParam) {
    const int k = FieldNumber(field);
    if (k != 0 && host_.speechOf) {
        if (LRESULT object =
                AnswerClientObject(field, wParam, lParam, [&] { return host_.speechOf(k); })) {
            return object;
        }
    }
    return EditDefault(field, WM_GETOBJECT, wParam, lParam);
}

// The box refuses a paste that does not fit as a whole; the operator gets what fits and is
// told how much was left. False when the box may paste it itself.
bool FieldBoxes::PasteWhatFits(HWND field) {
    const std::string pasted = ClipboardText(field);
    if (pasted.empty()) {
        return false;
    }
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const std::string text = WindowTextOf(field);
    if (start > end || end > text.size()) {
        return false;
    }
    const std::string before = text.substr(0, start);
    const std::string after = text.substr(end);
    SendMessageA(field, WM_SETREDRAW, FALSE, 0);
    // Lines go in whole: a line cut at the box's end would run on into what is typed next.
    const std::vector<size_t> lineEnds = LineEnds(pasted);
    const bool byLines = !lineEnds.empty();
    const std::vector<size_t> ends = byLines ? lineEnds : CharacterEnds(SystemCodePage(), pasted);
    const size_t taken = CharactersThatFit(ends, [&](size_t bytes) {
        return FitsWith(field, before + pasted.substr(0, bytes) + after);
    });
    const size_t bytes = taken == 0 ? 0 : ends[taken - 1];
    SendMessageA(field, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>((before + pasted.substr(0, bytes) + after).c_str()));
    SendMessageA(field, WM_SETREDRAW, TRUE, 0);
    SendMessageA(field, EM_SETSEL, start + bytes, start + bytes);
    SendMessageA(field, EM_SCROLLCARET, 0, 0);
    SendMessageA(field, EM_SETMODIFY, TRUE, 0);
    Repaint(field);
    if (taken < ends.size() && byLines) {
        const bool lastBreak = pasted.back() == '\r' || pasted.back() == '\n';
        const size_t lines = ends.size() - (lastBreak ? 1 : 0);
        const size_t left = lines - std::min(taken, lines);
        ShowSign(field, "This field is full: " + std::to_string(left) + " of the " +
                            std::to_string(lines) + " lines pasted were not taken.");
    } else if (taken < ends.size()) {
        ShowSign(field, "This field is full: " + std::to_string(ends.size() - taken) + " of the " +
                            std::to_string(ends.size()) + " characters pasted were not taken.");
    }
    return true;
}

// Field k is the box of control identifier k; the order wraps around.
void FieldBoxes::FocusNeighbour(HWND field, int step) const {
    if (fieldCount_ == 0) {
        return;
    }
    int k = GetDlgCtrlID(field) - 1;
    int next = ((k + step) % fieldCount_ + fieldCount_) % fieldCount_;
    HWND target = GetDlgItem(GetParent(field), next + 1);
    if (target != nullptr) {
        SetFocus(target);
        SendMessageA(target, EM_SETSEL, 0, 0); // the caret at its start: nothing is selected
        // Round to the first field: the form's title and the field's label come into view.
        if (step > 0 && next == 0 && host_.showArea) {
            RECT box = {};
            GetWindowRect(target, &box);
            MapWindowPoints(nullptr, GetParent(target), reinterpret_cast<POINT*>(&box), 2);
            host_.showArea(RECT{0, 0, box.right, box.bottom});
        }
    }
}

// The field's top-left corner always, the whole of it when it fits the client area.
void FieldBoxes::ScrollIntoView(HWND field) {
    lastFocus_ = field;
    RECT box = {};
    GetWindowRect(field, &box);
    MapWindowPoints(nullptr, GetParent(field), reinterpret_cast<POINT*>(&box), 2);
    if (host_.showArea) {
        host_.showArea(box);
    }
}

int FieldBoxes::FieldNumber(HWND field) const {
    int k = GetDlgCtrlID(field);
    return k >= 1 && k <= fieldCount_ ? k : 0;
}

void FieldBoxes::UpdateMark(HWND field) {
    int k = FieldNumber(field);
    if (k == 0) {
        return;
    }
    char less = ShowsAllText(field) ? 0 : 1;
    if (showsLess_[static_cast<size_t>(k - 1)] != less) {
        showsLess_[static_cast<size_t>(k - 1)] = less;
        Repaint(field);
    }
}

HBRUSH FieldBoxes::TintOf(HWND field, HDC dc) const {
    int k = FieldNumber(field);
    if (plain_ || k == 0) {
        return nullptr;
    }
    const bool focused = GetFocus() == field;
    const bool less = showsLess_[static_cast<size_t>(k - 1)] != 0 || signedField_ == field;
    if (!focused && !less) {
        return nullptr;
    }
    SetBkColor(dc, focused && less ? FOCUSED_SHOWS_LESS_TINT : less ? SHOWS_LESS_TINT : FOCUS_TINT);
    return focused && less ? focusedShowsLessTint_.get()
           : less          ? showsLessTint_.get()
                           : focusTint_.get();
}

void FieldBoxes::OnNotice(HWND field, WORD notice) {
    if (notice == EN_CHANGE) {
        UpdateMark(field);
        // Typing goes where the operator sees it, even after the view was scrolled away.
        if (GetFocus() == field) {
            ScrollIntoView(field);
        }
    } else if (notice == EN_MAXTEXT && breaking_ == field) {
        lineRefused_ = field;
        ShowSign(field, "This field is full: a new line does not fit.");
    } else if (notice == EN_MAXTEXT) {
        ShowSign(field, "This field is full: what does not fit its box is not taken.");
    }
}

void FieldBoxes::SetPlain(bool plain) {
    if (plain) {
        HideSign(); // a copy holds no sign
    }
    plain_ = plain;
}

void FieldBoxes::HideSign() {
    if (signedField_ == nullptr) {
        return;
    }
    Repaint(signedField_);
    signedField_ = nullptr;
    if (sign_ != nullptr) {
        TTTOOLINFOA tool = SignTool(mainWindow_, signText_);
        SendMessageA(sign_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }
}

// No box to close while typing: a sound, the field tinted and a tip under it.
void FieldBoxes::ShowSign(HWND field, const std::string& text) {
    MessageBeep(MB_OK);
    HideSign();
    signedField_ = field;
    signText_ = text;
    Repaint(field);
    if (sign_ == nullptr) {
        return;
    }
    TTTOOLINFOA tool = SignTool(mainWindow_, signText_);
    SendMessageA(sign_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    RECT box = {};
    GetWindowRect(field, &box);
    SendMessageA(sign_, TTM_TRACKPOSITION, 0, MAKELPARAM(box.left, box.bottom + 2));
    SendMessageA(sign_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}
