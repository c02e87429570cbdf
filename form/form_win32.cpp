#include "form/form_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

#include "form/field_list.h"
#include "form/scroll_rules.h"
#include "platform/text_win32.h"

namespace {

// Light enough that the text stays plain, strong enough to see at a glance.
constexpr COLORREF FOCUS_TINT = RGB(220, 235, 255);
constexpr COLORREF SHOWS_LESS_TINT = RGB(255, 222, 200);         // holds more than it shows
constexpr COLORREF FOCUSED_SHOWS_LESS_TINT = RGB(255, 200, 170); // both at once

} // namespace

struct FormPanelState {
    Form* form = nullptr; // kept up to date when the form object moves
    HWND mainWindow = nullptr;
    int fieldCount = 0;
    HWND lastFocus = nullptr;
    std::vector<char> showsLess; // field k at k - 1
    bool plain = false;          // a copy is being made: no tint, no mark, no sign
    HWND sign = nullptr;         // the form's tip; may be missing
    HWND signedField = nullptr;  // the field the sign is up for
    std::string signText;
    OwnedBrush focusTint{CreateSolidBrush(FOCUS_TINT)};
    OwnedBrush showsLessTint{CreateSolidBrush(SHOWS_LESS_TINT)};
    OwnedBrush focusedShowsLessTint{CreateSolidBrush(FOCUSED_SHOWS_LESS_TINT)};
};

namespace {

constexpr DWORD IMAGE_PANEL_STYLE = WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP;
constexpr DWORD FIELD_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE;
constexpr DWORD STATUS_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_RIGHT;
constexpr int STATUS_LEFT_OF_RIGHT = 430;
constexpr int STATUS_ABOVE_BOTTOM = 20;
constexpr int STATUS_WIDTH = 400;
constexpr int STATUS_HEIGHT = 18;
// Fields beyond the stand-in are cut at its edge anyway; this bounds its memory.
constexpr int64_t LARGEST_STAND_IN = 4096;

constexpr int SCROLL_LINE = 20; // pixels per arrow click; a wheel notch is three
constexpr int WHEEL_LINES = 3;

// The system's procedures of the classes we subclass; the same for every window of a class.
WNDPROC editProcedure = nullptr;
WNDPROC staticProcedure = nullptr;

OwnedWindow CreateChild(const char* windowClass, DWORD style, int x, int y, int width, int height,
                        HWND parent, int id = 0) {
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
    return OwnedWindow(CreateWindowExA(0, windowClass, "", style, x, y, width, height, parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                                       nullptr));
}

WNDPROC Subclass(HWND window, WNDPROC procedure) {
    return reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

FormPanelState* StateOfPanel(HWND panel) {
    return reinterpret_cast<FormPanelState*>(GetWindowLongPtrA(panel, GWLP_USERDATA));
}

// A key's own character is already queued behind it (TranslateMessage ran first).
void DropQueuedCharacter(HWND field, wchar_t character) {
    MSG queued = {};
    if (PeekMessageA(&queued, field, WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
        queued.wParam == static_cast<WPARAM>(character)) {
        PeekMessageA(&queued, field, WM_CHAR, WM_CHAR, PM_REMOVE);
    }
}

// Field k is the box of control identifier k; the order wraps around.
void FocusNeighbour(HWND field, int step) {
    HWND panel = GetParent(field);
    FormPanelState* state = StateOfPanel(panel);
    if (state == nullptr || state->fieldCount == 0) {
        return;
    }
    int k = GetDlgCtrlID(field) - 1;
    int next = ((k + step) % state->fieldCount + state->fieldCount) % state->fieldCount;
    HWND target = GetDlgItem(panel, next + 1);
    if (target != nullptr) {
        SetFocus(target);
        SendMessageA(target, EM_SETSEL, 0, 0); // the caret at its start: nothing is selected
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

// As many lines as its box holds, counted as the box counts them when it refuses typing.
bool ShowsAllText(HWND field) {
    RECT format = {};
    SendMessageA(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const LRESULT visible = std::max<LONG>(1, (format.bottom - format.top) / LineHeight(field));
    return SendMessageA(field, EM_GETLINECOUNT, 0, 0) <= visible;
}

int FieldNumber(const FormPanelState& state, HWND field) {
    int k = GetDlgCtrlID(field);
    return k >= 1 && k <= state.fieldCount ? k : 0;
}

void Repaint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
}

void UpdateMark(FormPanelState& state, HWND field) {
    int k = FieldNumber(state, field);
    if (k == 0) {
        return;
    }
    char less = ShowsAllText(field) ? 0 : 1;
    if (state.showsLess[static_cast<size_t>(k - 1)] != less) {
        state.showsLess[static_cast<size_t>(k - 1)] = less;
        Repaint(field);
    }
}

TTTOOLINFOA SignTool(const FormPanelState& state) {
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE; // the oldest common controls know this one
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = state.mainWindow;
    tool.uId = 1;
    tool.lpszText = const_cast<char*>(state.signText.c_str());
    return tool;
}

void HideSign(FormPanelState& state) {
    if (state.signedField == nullptr) {
        return;
    }
    Repaint(state.signedField);
    state.signedField = nullptr;
    if (state.sign != nullptr) {
        TTTOOLINFOA tool = SignTool(state);
        SendMessageA(state.sign, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }
}

// No box to close while typing: a sound, the field tinted and a tip under it.
void ShowSign(FormPanelState& state, HWND field, const std::string& text) {
    MessageBeep(MB_OK);
    HideSign(state);
    state.signedField = field;
    state.signText = text;
    Repaint(field);
    if (state.sign == nullptr) {
        return;
    }
    TTTOOLINFOA tool = SignTool(state);
    SendMessageA(state.sign, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    RECT box = {};
    GetWindowRect(field, &box);
    SendMessageA(state.sign, TTM_TRACKPOSITION, 0, MAKELPARAM(box.left, box.bottom + 2));
    SendMessageA(state.sign, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

// Characters as the operator counts them: a line break is one, a double-byte character one.
std::vector<size_t> CharacterEnds(const std::string& text) {
    std::vector<size_t> ends;
    const char* start = text.c_str();
    const char* at = start;
    while (*at != '\0') {
        const char* next = (at[0] == '\r' && at[1] == '\n') ? at + 2 : CharNextA(at);
        if (next == at) {
            break;
        }
        at = next;
        ends.push_back(static_cast<size_t>(at - start));
    }
    return ends;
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

// The box refuses a paste that does not fit as a whole; the operator gets what fits and is
// told how much was left. False when the box may paste it itself.
bool PasteWhatFits(HWND field) {
    FormPanelState* state = StateOfPanel(GetParent(field));
    const std::string pasted = ClipboardText(field);
    if (state == nullptr || pasted.empty()) {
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
    const std::vector<size_t> ends = CharacterEnds(pasted);
    size_t taken = 0; // characters of the paste that fit
    if (FitsWith(field, before + pasted + after)) {
        taken = ends.size();
    } else {
        size_t low = 0;
        size_t high = ends.size(); // the whole does not fit
        while (low + 1 < high) {
            size_t middle = (low + high) / 2;
            if (FitsWith(field, before + pasted.substr(0, ends[middle - 1]) + after)) {
                low = middle;
            } else {
                high = middle;
            }
        }
        taken = low;
    }
    const size_t bytes = taken == 0 ? 0 : ends[taken - 1];
    SendMessageA(field, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>((before + pasted.substr(0, bytes) + after).c_str()));
    SendMessageA(field, WM_SETREDRAW, TRUE, 0);
    SendMessageA(field, EM_SETSEL, start + bytes, start + bytes);
    SendMessageA(field, EM_SCROLLCARET, 0, 0);
    SendMessageA(field, EM_SETMODIFY, TRUE, 0);
    Repaint(field);
    if (taken < ends.size()) {
        ShowSign(*state, field,
                 "This field is full: " + std::to_string(ends.size() - taken) + " of the " +
                     std::to_string(ends.size()) + " characters pasted were not taken.");
    }
    return true;
}

HBRUSH TintOf(FormPanelState& state, HWND field, HDC dc) {
    int k = FieldNumber(state, field);
    if (state.plain || k == 0) {
        return nullptr;
    }
    const bool focused = GetFocus() == field;
    const bool less =
        state.showsLess[static_cast<size_t>(k - 1)] != 0 || state.signedField == field;
    if (!focused && !less) {
        return nullptr;
    }
    SetBkColor(dc, focused && less ? FOCUSED_SHOWS_LESS_TINT : less ? SHOWS_LESS_TINT : FOCUS_TINT);
    return focused && less ? state.focusedShowsLessTint.get()
           : less          ? state.showsLessTint.get()
                           : state.focusTint.get();
}

bool OnFieldKey(HWND field, WPARAM key) {
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (key == VK_TAB) {
        DropQueuedCharacter(field, L'\t');
        if (control) {
            SendMessageA(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\t"));
        } else {
            FocusNeighbour(field, shift ? -1 : 1);
        }
        return true;
    }
    if (key == VK_RETURN && !control && IsOneLineHigh(field)) {
        DropQueuedCharacter(field, L'\r');
        FocusNeighbour(field, shift ? -1 : 1);
        return true;
    }
    return false;
}

void ScrollFieldIntoView(HWND field);

LRESULT CALLBACK FieldProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (FormPanelState* state = StateOfPanel(GetParent(field))) {
            HideSign(*state);
        }
        if (OnFieldKey(field, wParam)) {
            return 0;
        }
        break;
    case WM_PASTE:
        if (PasteWhatFits(field)) {
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        if (FormPanelState* state = StateOfPanel(GetParent(field))) {
            HideSign(*state);
        }
        Repaint(field);
        break;
    case WM_CHAR:
        // A tab character only with Ctrl; a bare one has moved the focus.
        if (wParam == '\t' && GetKeyState(VK_CONTROL) >= 0) {
            return 0;
        }
        break;
    case WM_SETFOCUS: {
        LRESULT result = CallWindowProcA(editProcedure, field, message, wParam, lParam);
        ScrollFieldIntoView(field);
        Repaint(field);
        return result;
    }
    default:
        break;
    }
    return CallWindowProcA(editProcedure, field, message, wParam, lParam);
}

void OnFieldNotice(FormPanelState& state, HWND field, WORD notice) {
    if (notice == EN_CHANGE) {
        UpdateMark(state, field);
    } else if (notice == EN_MAXTEXT) {
        ShowSign(state, field, "This field is full: what does not fit its box is not taken.");
    }
}

LRESULT CALLBACK PanelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    FormPanelState* state = StateOfPanel(panel);
    if (state == nullptr) {
        return CallWindowProcA(staticProcedure, panel, message, wParam, lParam);
    }
    switch (message) {
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // The wheel turned over a field reaches the panel; the form scrolls, not the field.
        return SendMessageA(state->mainWindow, message, wParam, lParam);
    case WM_CTLCOLOREDIT:
        if (HBRUSH tint =
                TintOf(*state, reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam))) {
            return reinterpret_cast<LRESULT>(tint);
        }
        break;
    case WM_COMMAND:
        OnFieldNotice(*state, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    default:
        break;
    }
    return CallWindowProcA(staticProcedure, panel, message, wParam, lParam);
}

void ShowBitmap(HWND panel, HBITMAP bitmap) {
    SendMessageA(panel, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

} // namespace

BYTE SystemCharacterSet() {
    // Western systems get ANSI_CHARSET as before; a Japanese, Chinese or Korean one gets the
    // set its own code page draws, or typed text would show as other characters.
    CHARSETINFO info = {};
    UINT_PTR codePage = GetACP();
    if (TranslateCharsetInfo(reinterpret_cast<DWORD*>(codePage), &info, TCI_SRCCODEPAGE)) {
        return static_cast<BYTE>(info.ciCharset);
    }
    return ANSI_CHARSET;
}

OwnedFont CreateDefaultSmallFont() {
    return OwnedFont(CreateFontA(12, 6, 0, 0, 2, FALSE, FALSE, FALSE, SystemCharacterSet(),
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, nullptr));
}

Form::Form() = default;

Form::~Form() {
    Release();
}

Form::Form(Form&& other) noexcept {
    *this = std::move(other);
}

Form& Form::operator=(Form&& other) noexcept {
    if (this != &other) {
        Release();
        imagePanel_ = std::move(other.imagePanel_);
        fields_ = std::move(other.fields_);
        statusBox_ = std::move(other.statusBox_);
        formImage_ = std::move(other.formImage_);
        standIn_ = std::move(other.standIn_);
        statusFont_ = std::move(other.statusFont_);
        fieldFont_ = std::move(other.fieldFont_);
        sign_ = std::move(other.sign_);
        mainWindow_ = other.mainWindow_;
        panelState_ = std::move(other.panelState_);
        if (panelState_ != nullptr) {
            panelState_->form = this;
        }
        other.fields_.clear();
    }
    return *this;
}

void Form::TakeDownWindows() {
    // Destroying the panel takes its boxes along in one pass, twice as fast as one by one;
    // their owners let go of them first, so nothing is destroyed twice.
    for (OwnedWindow& field : fields_) {
        field.Keep();
    }
    fields_.clear();
    imagePanel_.Reset(nullptr);
    statusBox_.Reset(nullptr);
    sign_.Reset(nullptr);
    // Nothing shows the stand-in or the picture any more.
    standIn_.Reset(nullptr);
    panelState_.reset();
}

void Form::Release() {
    TakeDownWindows();
    ReleaseFormImage(formImage_);
    statusFont_.Reset(nullptr);
    fieldFont_.Reset(nullptr);
}

void Form::Build(HWND mainWindow, const std::vector<FieldRect>& fields,
                 const std::function<FormImage()>& loadPicture) {
    TakeDownWindows();
    ReleaseFormImage(formImage_);
    mainWindow_ = mainWindow;
    panelState_ = std::make_unique<FormPanelState>();
    panelState_->form = this;
    panelState_->mainWindow = mainWindow;
    imagePanel_ = CreateChild("static", IMAGE_PANEL_STYLE, 0, 0, 1, 1, mainWindow);
    SetWindowLongPtrA(imagePanel_.get(), GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(panelState_.get()));
    WNDPROC panelOriginal = Subclass(imagePanel_.get(), PanelProcedure);
    staticProcedure = panelOriginal != nullptr ? panelOriginal : staticProcedure;
    formImage_ = loadPicture();
    ShowBitmap(imagePanel_.get(), formImage_.bitmap.get());
    fields_.reserve(fields.size());
    for (const FieldRect& field : fields) {
        int id = static_cast<int>(fields_.size()) + 1;
        fields_.push_back(CreateChild("edit", FIELD_STYLE, field.x, field.y, field.width,
                                      field.height, imagePanel_.get(), id));
        WNDPROC original = Subclass(fields_.back().get(), FieldProcedure);
        editProcedure = original != nullptr ? original : editProcedure;
    }
    panelState_->fieldCount = fieldCount();
    panelState_->showsLess.assign(fields_.size(), 0);
    panelState_->lastFocus = Field(1);
    // Not owned by the main window, so that only this object destroys it. Without the
    // common controls there is no tip; the sound and the tint still tell.
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(mainWindow, GWLP_HINSTANCE));
    sign_ = OwnedWindow(CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, nullptr,
                                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                        nullptr, nullptr, instance, nullptr));
    if (!sign_.empty()) {
        panelState_->sign = sign_.get();
        TTTOOLINFOA tool = SignTool(*panelState_);
        SendMessageA(sign_.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageA(sign_.get(), TTM_SETMAXTIPWIDTH, 0, 400);
    }
    if (formImage_.bitmap.empty()) {
        ShowStandIn(fields);
    }
    statusBox_ = CreateChild("edit", STATUS_STYLE, 0, 0, STATUS_WIDTH, STATUS_HEIGHT, mainWindow);
    ApplyStatusFont();
    Layout();
    // At start-up the window is not shown yet; it gives the focus on when it gets it.
    if (IsWindowVisible(mainWindow) && GetActiveWindow() == mainWindow) {
        FocusField();
    }
}

POINT Form::ScrollPosition() const {
    POINT origin = {0, 0};
    if (!imagePanel_.empty()) {
        MapWindowPoints(imagePanel_.get(), mainWindow_, &origin, 1);
    }
    return POINT{-origin.x, -origin.y};
}

SIZE Form::Size() const {
    if (imagePanel_.empty()) {
        return SIZE{0, 0};
    }
    RECT r = {};
    GetWindowRect(imagePanel_.get(), &r);
    // The 1 x 1 panel of a form without picture or fields shows nothing.
    if (formImage_.bitmap.empty() && standIn_.empty()) {
        return SIZE{0, 0};
    }
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void Form::Layout() {
    if (mainWindow_ == nullptr || imagePanel_.empty() || layingOut_) {
        return;
    }
    layingOut_ = true;
    POINT at = ScrollPosition();
    // Twice: a scroll bar that appears narrows the client area, which may call for the other.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client = {};
        GetClientRect(mainWindow_, &client);
        const SIZE size = Extent(client);
        const int bars[] = {SB_HORZ, SB_VERT};
        const LONG views[] = {client.right, client.bottom};
        const LONG contents[] = {size.cx, size.cy};
        LONG* positions[] = {&at.x, &at.y};
        for (int i = 0; i < 2; ++i) {
            *positions[i] = ClampScroll(*positions[i], views[i], contents[i]);
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMin = 0;
            info.nMax = contents[i] > 0 ? contents[i] - 1 : 0;
            info.nPage = static_cast<UINT>(views[i] > 0 ? views[i] : 0);
            info.nPos = *positions[i];
            SetScrollInfo(mainWindow_, bars[i], &info, TRUE);
        }
    }
    ScrollTo(at.x, at.y);
    RECT client = {};
    GetClientRect(mainWindow_, &client);
    SetWindowPos(statusBox_.get(), HWND_TOP, client.right - STATUS_LEFT_OF_RIGHT,
                 client.bottom - STATUS_ABOVE_BOTTOM, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    layingOut_ = false;
}

void Form::ScrollTo(int x, int y) {
    RECT client = {};
    GetClientRect(mainWindow_, &client);
    const SIZE size = Extent(client);
    x = ClampScroll(x, client.right, size.cx);
    y = ClampScroll(y, client.bottom, size.cy);
    POINT now = ScrollPosition();
    if (now.x != x || now.y != y) {
        HideSign(*panelState_); // it would point at where the field was
        SetWindowPos(imagePanel_.get(), HWND_BOTTOM, -x, -y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        // The status box sits over the form; moving the form under it leaves it to repaint.
        InvalidateRect(statusBox_.get(), nullptr, TRUE);
    }
    // Redrawing a bar costs milliseconds under Wine: only a bar that moves is drawn again.
    if (GetScrollPos(mainWindow_, SB_HORZ) != x) {
        SetScrollPos(mainWindow_, SB_HORZ, x, TRUE);
    }
    if (GetScrollPos(mainWindow_, SB_VERT) != y) {
        SetScrollPos(mainWindow_, SB_VERT, y, TRUE);
    }
}

void Form::Scroll(int bar, int request) {
    if (imagePanel_.empty()) {
        return;
    }
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(mainWindow_, bar, &info);
    RECT client = {};
    GetClientRect(mainWindow_, &client);
    const SIZE size = Extent(client);
    const int view = bar == SB_VERT ? client.bottom : client.right;
    const int content = bar == SB_VERT ? size.cy : size.cx;
    int position = info.nPos;
    switch (request) {
    case SB_LINEUP:
        position = ScrollBy(position, -SCROLL_LINE, view, content);
        break;
    case SB_LINEDOWN:
        position = ScrollBy(position, SCROLL_LINE, view, content);
        break;
    case SB_PAGEUP:
        position = ScrollBy(position, -(view - SCROLL_LINE), view, content);
        break;
    case SB_PAGEDOWN:
        position = ScrollBy(position, view - SCROLL_LINE, view, content);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = ClampScroll(info.nTrackPos, view, content);
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = ClampScroll(content, view, content);
        break;
    default:
        return;
    }
    POINT at = ScrollPosition();
    ScrollTo(bar == SB_HORZ ? position : at.x, bar == SB_VERT ? position : at.y);
}

void Form::Wheel(int delta, bool sideways) {
    if (imagePanel_.empty()) {
        return;
    }
    const int pixels = -delta * WHEEL_LINES * SCROLL_LINE / WHEEL_DELTA;
    POINT at = ScrollPosition();
    ScrollTo(sideways ? at.x + pixels : at.x, sideways ? at.y : at.y + pixels);
}

WheelTurn WheelTurnOf(UINT message, WPARAM wParam) {
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    if (message == WM_MOUSEHWHEEL) {
        return WheelTurn{-delta, true};
    }
    return WheelTurn{delta, (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0};
}

void Form::FocusField() const {
    if (panelState_ == nullptr) {
        return;
    }
    HWND field = panelState_->lastFocus;
    if (field == nullptr || !IsWindow(field)) {
        field = Field(1);
    }
    if (field != nullptr) {
        SetFocus(field);
    }
}

namespace {

// The field's top-left corner always, the whole of it when it fits the client area.
void ScrollFieldIntoView(HWND field) {
    HWND panel = GetParent(field);
    FormPanelState* state = StateOfPanel(panel);
    if (state == nullptr) {
        return;
    }
    state->lastFocus = field;
    RECT box = {};
    GetWindowRect(field, &box);
    MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&box), 2);
    state->form->ShowArea(box);
}

} // namespace

void Form::ShowArea(const RECT& area) {
    if (imagePanel_.empty()) {
        return;
    }
    RECT client = {};
    GetClientRect(mainWindow_, &client);
    const SIZE size = Extent(client);
    // Above the status box's band, where a form taller than the window has room for it.
    const int view = size.cy > Size().cy ? client.bottom - STATUS_ABOVE_BOTTOM : client.bottom;
    POINT at = ScrollPosition();
    int x = ScrollToShow(at.x, client.right, size.cx, area.left, area.right - area.left);
    int y = ScrollToShow(at.y, view, size.cy, area.top, area.bottom - area.top);
    ScrollTo(x, y);
}

SIZE Form::Extent(const RECT& client) const {
    SIZE size = Size();
    if (size.cy > client.bottom) {
        size.cy += STATUS_ABOVE_BOTTOM;
    }
    return size;
}

// Without a picture the panel would keep its 1 x 1 pixels and hide every field,
// and a panel without a bitmap paints nothing under the white fields: it gets
// a plain bitmap as large as the fields reach, so they can still be filled in.
void Form::ShowStandIn(const std::vector<FieldRect>& fields) {
    int64_t width = 0;
    int64_t height = 0;
    for (const FieldRect& field : fields) {
        width = std::max<int64_t>(width, int64_t{field.x} + field.width);
        height = std::max<int64_t>(height, int64_t{field.y} + field.height);
    }
    if (width <= 0 || height <= 0) {
        return;
    }
    RECT area = {0, 0, static_cast<LONG>(std::min(width, LARGEST_STAND_IN)),
                 static_cast<LONG>(std::min(height, LARGEST_STAND_IN))};
    auto screen = OwnWindowDc(nullptr);
    auto blank = OwnedBitmap(CreateCompatibleBitmap(screen.get(), area.right, area.bottom));
    auto memory = OwnedDc(CreateCompatibleDC(screen.get()));
    if (blank.empty() || memory.empty()) {
        return;
    }
    {
        Selection selected(memory.get(), blank.get());
        FillRect(memory.get(), &area, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    standIn_ = std::move(blank);
    ShowBitmap(imagePanel_.get(), standIn_.get());
}

// The status box has a font object of its own, which the field fonts never touch.
void Form::ApplyStatusFont() {
    statusFont_ = CreateDefaultSmallFont(); // its old box is already gone
    SendMessageA(statusBox_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(statusFont_.get()), FALSE);
}

void Form::SetFieldFont(OwnedFont font) {
    OwnedFont previous = std::move(fieldFont_);
    fieldFont_ = std::move(font);
    for (const OwnedWindow& field : fields_) {
        SendMessageA(field.get(), WM_SETFONT, reinterpret_cast<WPARAM>(fieldFont_.get()), FALSE);
        RECT client = {};
        GetClientRect(field.get(), &client);
        InvalidateRect(field.get(), &client, TRUE);
    }
    CheckAllFit(); // a larger font may leave text out of sight
}

// Texts set from the program send no change notice; their marks are set here.
void Form::CheckAllFit() {
    if (panelState_ == nullptr) {
        return;
    }
    for (const OwnedWindow& field : fields_) {
        UpdateMark(*panelState_, field.get());
    }
}

std::vector<int> Form::FieldsShowingLess() const {
    std::vector<int> fields;
    for (int k = 1; k <= fieldCount(); ++k) {
        if (!ShowsAllText(Field(k))) {
            fields.push_back(k);
        }
    }
    return fields;
}

std::string Form::ShowingLessText() const {
    return ShowingLessSentence(FieldsShowingLess());
}

bool Form::FitsWindow() const {
    RECT client = {};
    GetClientRect(mainWindow_, &client);
    const SIZE size = Size();
    return size.cx <= client.right && size.cy <= client.bottom;
}

namespace {

// A box draws itself into any context it is handed, wherever it is on screen or off it.
void DrawInto(HDC target, HWND window, int x, int y) {
    RECT client = {};
    GetClientRect(window, &client);
    int saved = SaveDC(target);
    SetViewportOrgEx(target, x, y, nullptr);
    IntersectClipRect(target, 0, 0, client.right, client.bottom);
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(target),
                 PRF_CLIENT | PRF_ERASEBKGND);
    RestoreDC(target, saved);
}

} // namespace

void Form::DrawWhole(HDC target) const {
    const SIZE size = Size();
    HBITMAP picture = formImage_.bitmap.empty() ? standIn_.get() : formImage_.bitmap.get();
    if (picture != nullptr) {
        auto source = OwnedDc(CreateCompatibleDC(target));
        Selection selected(source.get(), picture);
        BitBlt(target, 0, 0, size.cx, size.cy, source.get(), 0, 0, SRCCOPY);
    }
    for (const OwnedWindow& field : fields_) {
        POINT at = {0, 0};
        MapWindowPoints(field.get(), imagePanel_.get(), &at, 1);
        DrawInto(target, field.get(), at.x, at.y);
    }
    DrawInto(target, statusBox_.get(), size.cx - STATUS_LEFT_OF_RIGHT,
             size.cy - STATUS_ABOVE_BOTTOM);
}

void Form::Repaint() const {
    if (mainWindow_ != nullptr) {
        RedrawWindow(mainWindow_, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

Form::PlainView::PlainView(const Form& form) : form_(form) {
    if (form_.panelState_ != nullptr) {
        HideSign(*form_.panelState_);
        form_.panelState_->plain = true;
        form_.Repaint();
    }
}

Form::PlainView::~PlainView() {
    if (form_.panelState_ != nullptr) {
        form_.panelState_->plain = false;
        form_.Repaint();
    }
}

HWND Form::Field(int k) const {
    if (k < 1 || k > fieldCount()) {
        return nullptr;
    }
    return fields_[static_cast<size_t>(k - 1)].get();
}

std::vector<std::string> Form::FieldTexts() const {
    std::vector<std::string> texts;
    texts.reserve(fields_.size());
    for (const OwnedWindow& field : fields_) {
        texts.push_back(WindowTextOf(field.get()));
    }
    return texts;
}

void Form::SetFieldTexts(const std::vector<std::string>& texts) {
    for (size_t k = 0; k < fields_.size(); ++k) {
        // A null text leaves the field empty.
        const char* text = k < texts.size() ? texts[k].c_str() : nullptr;
        SendMessageA(fields_[k].get(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    CheckAllFit();
}

void Form::SetStatusText(const std::string& text) {
    SetWindowTextA(statusBox_.get(), text.c_str());
}

void Form::Clear() {
    for (const OwnedWindow& field : fields_) {
        SetWindowTextA(field.get(), "");
        SendMessageA(field.get(), EM_SETMODIFY, FALSE, 0);
    }
    SetWindowTextA(statusBox_.get(), "");
    CheckAllFit();
}

// An edit box sets its modified flag only when the user changes its text.
bool Form::HoldsTyping() const {
    return std::any_of(fields_.begin(), fields_.end(), [](const OwnedWindow& field) {
        return SendMessageA(field.get(), EM_GETMODIFY, 0, 0) != 0;
    });
}

void Form::MarkSaved() {
    for (const OwnedWindow& field : fields_) {
        SendMessageA(field.get(), EM_SETMODIFY, FALSE, 0);
    }
}
