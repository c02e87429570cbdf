#include "form/form_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

#include "form/field_access_win32.h"
#include "form/field_box_win32.h"
#include "form/field_list.h"
#include "platform/scroll_bars_win32.h"
#include "platform/scroll_rules.h"
#include "platform/text_win32.h"

// What the panel's window procedure reads.
struct FormPanelState {
    FormPanelState(HWND window, FieldBoxHost host)
        : mainWindow(window), boxes(window, std::move(host)) {}
    HWND mainWindow;
    FieldBoxes boxes;
};

namespace {

constexpr DWORD IMAGE_PANEL_STYLE = WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP;
constexpr DWORD FIELD_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE;
// Out of the Tab order: it only shows what was received.
constexpr DWORD STATUS_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | ES_RIGHT;
constexpr int STATUS_LEFT_OF_RIGHT = 430;
constexpr int STATUS_ABOVE_BOTTOM = 20;
constexpr int STATUS_WIDTH = 400;
constexpr int STATUS_HEIGHT = 18;
constexpr const char* STATUS_NAME = "Received file"; // what a screen reader calls the status box
// Fields beyond the stand-in are cut at its edge anyway; this bounds its memory.
constexpr int64_t LARGEST_STAND_IN = 4096;

constexpr int SCROLL_LINE = 20; // pixels per arrow click; a wheel notch is three
constexpr int WHEEL_LINES = 3;

// The system's procedure of the static class; the same for every panel.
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

// The status box shows the received file's name and takes nothing: typed there, text would
// never be saved. A click hands the focus on to the main window, which gives it back to the
// field it came from.
// What the status box was before it took nothing: the same for every status box.
WNDPROC statusNext = nullptr;

LRESULT CALLBACK StatusProcedure(HWND status, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS:
        SetFocus(GetParent(status));
        return 0;
    case WM_CHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
        return 0;
    default:
        return CallWindowProcA(statusNext, status, message, wParam, lParam);
    }
}

FormPanelState* StateOfPanel(HWND panel) {
    return reinterpret_cast<FormPanelState*>(GetWindowLongPtrA(panel, GWLP_USERDATA));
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
        if (HBRUSH tint = state->boxes.TintOf(reinterpret_cast<HWND>(lParam),
                                              reinterpret_cast<HDC>(wParam))) {
            return reinterpret_cast<LRESULT>(tint);
        }
        break;
    case WM_COMMAND:
        state->boxes.OnNotice(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    default:
        break;
    }
    return CallWindowProcA(staticProcedure, panel, message, wParam, lParam);
}

// The boxes scroll the form and read its names through this; it follows the form object when
// that moves.
FieldBoxHost HostOf(Form& form) {
    return FieldBoxHost{[&form](const RECT& area) { form.ShowArea(area); },
                        [&form](int k) {
                            return BoxSpeech{FieldLabel(form.Names(), k), form.FormName()};
                        }};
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
        names_ = std::move(other.names_);
        formName_ = std::move(other.formName_);
        mainWindow_ = other.mainWindow_;
        panelState_ = std::move(other.panelState_);
        if (panelState_ != nullptr) {
            panelState_->boxes.SetHost(HostOf(*this));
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
    names_.clear();
    formName_.clear();
    mainWindow_ = mainWindow;
    panelState_ = std::make_unique<FormPanelState>(mainWindow, HostOf(*this));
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
        panelState_->boxes.Adopt(fields_.back().get());
    }
    panelState_->boxes.Open(fieldCount(), Field(1));
    // Not owned by the main window, so that only this object destroys it. Without the
    // common controls there is no tip; the sound and the tint still tell.
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(mainWindow, GWLP_HINSTANCE));
    sign_ = OwnedWindow(CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, nullptr,
                                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                        nullptr, nullptr, instance, nullptr));
    if (!sign_.empty()) {
        panelState_->boxes.UseSign(sign_.get());
    }
    if (formImage_.bitmap.empty()) {
        ShowStandIn(fields);
    }
    statusBox_ = CreateChild("edit", STATUS_STYLE, 0, 0, STATUS_WIDTH, STATUS_HEIGHT, mainWindow);
    NameEditBox(statusBox_.get(), STATUS_NAME);
    statusNext = Subclass(statusBox_.get(), StatusProcedure);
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
    LayOutScrollBars(mainWindow_, at, [this](const RECT& client) { return Extent(client); });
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
        panelState_->boxes.HideSign(); // it would point at where the field was
        SetWindowPos(imagePanel_.get(), HWND_BOTTOM, -x, -y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        // The status box sits over the form; moving the form under it leaves it to repaint.
        InvalidateRect(statusBox_.get(), nullptr, TRUE);
    }
    MoveScrollBar(mainWindow_, SB_HORZ, x);
    MoveScrollBar(mainWindow_, SB_VERT, y);
}

void Form::Scroll(int bar, int request) {
    if (imagePanel_.empty()) {
        return;
    }
    RECT client = {};
    GetClientRect(mainWindow_, &client);
    const SIZE size = Extent(client);
    const int view = bar == SB_VERT ? client.bottom : client.right;
    const int content = bar == SB_VERT ? size.cy : size.cx;
    int position = GetScrollPos(mainWindow_, bar);
    // A page keeps one line of the last in view.
    if (!ScrollRequestTarget(mainWindow_, bar, request, view, content, SCROLL_LINE,
                             view - SCROLL_LINE, position)) {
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
    HWND field = panelState_->boxes.LastFocus();
    if (field == nullptr || !IsWindow(field)) {
        field = Field(1);
    }
    if (field != nullptr) {
        SetFocus(field);
    }
}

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
        panelState_->boxes.UpdateMark(field.get());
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

void Form::SetFieldNames(std::vector<FieldName> names) {
    names_ = std::move(names);
}

void Form::SetFormName(std::string name) {
    formName_ = std::move(name);
}

std::string Form::ShowingLessText() const {
    return ShowingLessSentence(FieldsShowingLess(), names_);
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
        form_.panelState_->boxes.SetPlain(true);
        form_.Repaint();
    }
}

Form::PlainView::~PlainView() {
    if (form_.panelState_ != nullptr) {
        form_.panelState_->boxes.SetPlain(false);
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
