/*
 * Shows the form's picture with its numbered field boxes in a child window and turns mouse, wheel
 * and key messages into calls on the editing model. Procedure finds the canvas that belongs to a
 * window, and Handle passes the message to the method for it. Window and picture pixels are
 * converted through view_, whose zoom and scroll LayOut settles and which painting, hit tests and
 * drags then read. A press captures the mouse and begins a drag, moves feed it, and a release,
 * Escape or the loss of the capture ends it. The drag itself lives in the document's edit, so
 * painting reads it from there.
 */
#include "maker/maker_canvas_win32.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "form/form_win32.h"
#include "platform/scroll_bars_win32.h"
#include "platform/scroll_rules.h"
#include "platform/window_class_win32.h"
#include "platform/window_object_win32.h"
#include "resources/form_maker_ids.h"

namespace {

constexpr const char* CANVAS_CLASS = "PallimorMakerCanvas";
// In window pixels, so a line is the same distance on screen at 50 % as at 200 %.
constexpr int SCROLL_LINE = 20;
constexpr int WHEEL_LINES = 3;
constexpr int HANDLE_PIXELS = 6; // a handle's size on screen, whatever the zoom
constexpr int SLOP_PIXELS = 2;
constexpr COLORREF FIELD_COLOUR = RGB(0, 90, 220);
constexpr COLORREF SELECTED_COLOUR = RGB(220, 30, 30);
constexpr COLORREF NUMBER_BACKGROUND = RGB(255, 245, 160);

RECT ClientOf(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    return client;
}

// The high bit says the key is down. GetKeyState answers as of the message being handled, not as
// of this instant, so a Shift let go just after the key press still counts.
bool KeyDown(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// The points are a 3 by 3 grid without its centre: a box from 10 to 50 across has handles at 10,
// 30 and 50. FillRect leaves out the right and bottom edge, so x - 3 to x + 3 covers exactly 6
// pixels.
void DrawHandles(HDC target, const WindowRect& box, HBRUSH brush) {
    const int half = HANDLE_PIXELS / 2;
    const int xs[] = {box.left, (box.left + box.right) / 2, box.right};
    const int ys[] = {box.top, (box.top + box.bottom) / 2, box.bottom};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1) {
                continue;
            }
            RECT handle = {xs[i] - half, ys[j] - half, xs[i] + half, ys[j] + half};
            FillRect(target, &handle, brush);
        }
    }
}

// The pointer's shape over a field's body, edge or corner.
const char* ShapeOver(const Hit& hit) {
    if (hit.field < 0) {
        return IDC_CROSS;
    }
    const unsigned h = hit.edges & (EDGE_LEFT | EDGE_RIGHT);
    const unsigned v = hit.edges & (EDGE_TOP | EDGE_BOTTOM);
    if (hit.edges == 0) {
        return IDC_SIZEALL;
    }
    if (h != 0 && v != 0) {
        // Left with top (1 | 2) and right with bottom (4 | 8) lie on the falling diagonal; the two
        // other corners lie on the rising one.
        return hit.edges == (EDGE_LEFT | EDGE_TOP) || hit.edges == (EDGE_RIGHT | EDGE_BOTTOM)
                   ? IDC_SIZENWSE
                   : IDC_SIZENESW;
    }
    return h != 0 ? IDC_SIZEWE : IDC_SIZENS;
}

} // namespace

MakerCanvas::MakerCanvas(MakerDocument& document, const FormImage& picture,
                         CanvasListener& listener)
    : document_(document), picture_(picture), listener_(listener) {}

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive; without it a double-click would be two
// plain presses and OnDoubleClick would not run.
bool MakerCanvas::RegisterWindowClass(HINSTANCE instance) {
    // No background and no cursor: the paint covers all of it, and the pointer's shape tells
    // what a press would do.
    return ::RegisterWindowClass({instance, CANVAS_CLASS, Procedure, CS_DBLCLKS, nullptr, nullptr,
                                  LoadIconA(instance, "PROGRAM_ICON")}) != 0;
}

bool MakerCanvas::Create(HWND parent, HINSTANCE instance) {
    numberFont_.Reset(CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                  DEFAULT_PITCH | FF_SWISS, "Arial"));
    // `this` travels as the creation parameter, for Procedure to tie the window to its canvas.
    // Messages sent before CreateWindowExA returns find window_ still empty, so a WM_SIZE among
    // them makes LayOut return at once.
    window_ = OwnedWindow(CreateWindowExA(0, CANVAS_CLASS, "",
                                          WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 1,
                                          1, parent, nullptr, instance, this));
    return !window_.empty();
}

void MakerCanvas::Destroy() {
    // The window goes before the font that its painting selects. The fields after it go back to
    // their first values, so Create can be called on this object again.
    window_.Reset(nullptr);
    numberFont_.Reset(nullptr);
    fit_ = true;
    view_ = ViewMapping{};
    layingOut_ = false;
    pointer_ = PicturePoint{};
    pointerInside_ = false;
}

void MakerCanvas::ShowNewForm() {
    view_ = ViewMapping{};
    fit_ = true;
    LayOut();
}

// With `fit` the percent is ignored, as LayOut works out the zoom from the client's size.
void MakerCanvas::SetZoom(bool fit, int percent) {
    fit_ = fit;
    if (!fit) {
        // The picture's pixel at the top-left corner stays there.
        PicturePoint corner = WindowToPicture(view_, WindowPoint{0, 0});
        view_.zoomPercent = percent;
        // Mapped without a scroll, the corner's window position is its distance from the picture's
        // edge, which is just the scroll wanted. From 100 % scrolled by 300, the corner is pixel
        // 300; at 200 % it lies at 600, the new scroll. The corner has to be read before the zoom
        // changes.
        ViewMapping at{percent, 0, 0};
        WindowPoint scrolled = PictureToWindow(at, corner);
        view_.scrollX = scrolled.x;
        view_.scrollY = scrolled.y;
    }
    LayOut();
}

void MakerCanvas::Redraw() const {
    InvalidateRect(window_.get(), nullptr, FALSE);
}

// ---- The window procedure

LRESULT CALLBACK MakerCanvas::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* canvas = WindowObject<MakerCanvas>(window, message, lParam);
    return canvas != nullptr ? canvas->Handle(window, message, wParam, lParam)
                             : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT MakerCanvas::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers all of it
    case WM_SIZE:
        LayOut();
        return 0;
    case WM_LBUTTONDOWN:
        return OnButtonDown(window, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        return OnDoubleClick(window, wParam, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(lParam);
    case WM_LBUTTONUP:
        return OnButtonUp(lParam);
    case WM_CAPTURECHANGED:
        return OnCaptureChanged(window, lParam);
    case WM_KEYDOWN:
        return OnKey(window, message, wParam, lParam);
    case WM_GETDLGCODE:
        // Asks a dialog-style message loop to leave Tab, Enter, Escape and the arrows to the
        // canvas instead of using them to move between controls.
        return DLGC_WANTALLKEYS;
    case WM_HSCROLL:
    case WM_VSCROLL:
        Scroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return OnWheel(message, wParam);
    case WM_SETCURSOR:
        return OnSetCursor(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// ---- Zoom and scrolling

PicturePoint MakerCanvas::PointOf(LPARAM lParam) const {
    // The GET_ macros keep the sign. While the mouse is captured the pointer can be left of or
    // above the canvas, and LOWORD would turn -5 into 65531.
    return WindowToPicture(view_, WindowPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

// Turns screen sizes into picture pixels, so handles are as easy to grab at one zoom as at
// another. At 200 % a handle is 600 / 200 = 3 and the slop 1; at 50 % they are 12 and 4. At 400 %
// the handle would come to 1 and is held at 2, while the slop becomes 0. The zoom divides here, so
// it must not be 0.
PointerSizes MakerCanvas::SizesAtZoom() const {
    PointerSizes sizes;
    sizes.handle = std::max(2, HANDLE_PIXELS * 100 / view_.zoomPercent);
    sizes.slop = SLOP_PIXELS * 100 / view_.zoomPercent;
    return sizes;
}

SIZE MakerCanvas::ZoomedPicture() const {
    const FormState& state = document_.edit.state;
    return SIZE{ZoomedLength(state.pictureWidth, view_.zoomPercent),
                ZoomedLength(state.pictureHeight, view_.zoomPercent)};
}

void MakerCanvas::LayOut() {
    HWND canvas = window_.get();
    if (canvas == nullptr || layingOut_) {
        return;
    }
    // A change of the scroll bars can send WM_SIZE before the call returns, and Handle would enter
    // LayOut again. The flag turns that inner call away, so the outer one finishes with its own
    // position.
    layingOut_ = true;
    POINT at = {view_.scrollX, view_.scrollY};
    LayOutScrollBars(canvas, at, [this](const RECT& client) {
        // The fit is worked out for the client size handed in, and before ZoomedPicture, which
        // reads the zoom set here. With no form open the zoom stays as it was.
        if (fit_ && document_.open) {
            view_.zoomPercent =
                FitZoomPercent(document_.edit.state.pictureWidth,
                               document_.edit.state.pictureHeight, client.right, client.bottom);
        }
        return ZoomedPicture();
    });
    view_.scrollX = at.x;
    view_.scrollY = at.y;
    layingOut_ = false;
    Redraw();
}

void MakerCanvas::Scroll(int bar, int request) {
    HWND canvas = window_.get();
    RECT client = ClientOf(canvas);
    SIZE size = ZoomedPicture();
    const int view = bar == SB_VERT ? client.bottom : client.right;
    const int content = bar == SB_VERT ? size.cy : size.cx;
    // A reference, so the new position lands in view_ itself, on the axis the bar belongs to.
    int32_t& position = bar == SB_VERT ? view_.scrollY : view_.scrollX;
    // A page is the whole view.
    if (!ScrollRequestTarget(canvas, bar, request, view, content, SCROLL_LINE, view, position)) {
        return;
    }
    MoveScrollBar(canvas, bar, position);
    Redraw();
}

// Scrolls as little as it takes to show the field Tab went to.
void MakerCanvas::ShowField(int index) {
    const std::vector<MakerField>& fields = document_.edit.state.fields;
    if (index < 0 || static_cast<std::size_t>(index) >= fields.size()) {
        return;
    }
    RECT client = ClientOf(window_.get());
    SIZE size = ZoomedPicture();
    // Mapped with no scroll, the box is in the zoomed picture's own pixels, the same measure as
    // the scroll positions. Using view_ here would count the present scroll twice.
    WindowRect box = FieldToWindow(ViewMapping{view_.zoomPercent, 0, 0}, fields[index].rect);
    view_.scrollX =
        ScrollToShow(view_.scrollX, client.right, size.cx, box.left, box.right - box.left);
    view_.scrollY =
        ScrollToShow(view_.scrollY, client.bottom, size.cy, box.top, box.bottom - box.top);
    // Only the bars and view_ move here; there is no Redraw, and OnKey tells the listener
    // afterwards.
    MoveScrollBar(window_.get(), SB_HORZ, view_.scrollX);
    MoveScrollBar(window_.get(), SB_VERT, view_.scrollY);
}

// ---- Painting

void MakerCanvas::DrawPicture(HDC target, const RECT& client) const {
    const FormState& state = document_.edit.state;
    if (picture_.bitmap.empty() || state.pictureWidth <= 0 || state.pictureHeight <= 0) {
        return;
    }
    // Only the part in view is stretched: a scan at 200 % would be hundreds of megabytes.
    PicturePoint first = WindowToPicture(view_, WindowPoint{0, 0});
    PicturePoint last = WindowToPicture(view_, WindowPoint{client.right, client.bottom});
    int left = std::clamp(first.x, 0, state.pictureWidth);
    int top = std::clamp(first.y, 0, state.pictureHeight);
    // The right and bottom bounds are exclusive, so the pixel under the client's far edge needs
    // the + 1 to be drawn. The clamp gives an empty range when the picture is scrolled out of
    // view.
    int right = std::clamp(last.x + 1, 0, state.pictureWidth);
    int bottom = std::clamp(last.y + 1, 0, state.pictureHeight);
    if (right <= left || bottom <= top) {
        return;
    }
    // Whole picture pixels are mapped back, so the target may begin a little outside the client.
    // At 200 % with a scroll of 3, the first pixel is 1 and lands at 2 - 3 = -1. Stretching to the
    // client's edge instead would make the picture jitter while scrolling.
    WindowPoint from = PictureToWindow(view_, PicturePoint{left, top});
    WindowPoint to = PictureToWindow(view_, PicturePoint{right, bottom});
    auto source = OwnedDc(CreateCompatibleDC(target));
    if (source.empty()) {
        return;
    }
    // Declared after the source DC, so it ends first, while that DC still exists.
    Selection shown(source.get(), picture_.bitmap.get());
    // Shrinking averages pixels, so thin lines of a form do not drop out; at 100 % and above
    // pixels are simply repeated and stay sharp. HALFTONE needs the brush origin set after it, and
    // both settings are put back at the end.
    int mode = SetStretchBltMode(target, view_.zoomPercent < 100 ? HALFTONE : COLORONCOLOR);
    POINT origin = {};
    SetBrushOrgEx(target, 0, 0, &origin);
    StretchBlt(target, from.x, from.y, to.x - from.x, to.y - from.y, source.get(), left, top,
               right - left, bottom - top, SRCCOPY);
    SetBrushOrgEx(target, origin.x, origin.y, nullptr);
    SetStretchBltMode(target, mode);
}

void MakerCanvas::DrawFields(HDC target) const {
    OwnedPen plain(CreatePen(PS_SOLID, 1, FIELD_COLOUR));
    OwnedPen selected(CreatePen(PS_SOLID, 2, SELECTED_COLOUR));
    OwnedPen dotted(CreatePen(PS_DOT, 1, SELECTED_COLOUR));
    OwnedBrush handles(CreateSolidBrush(SELECTED_COLOUR));
    if (plain.empty() || selected.empty() || dotted.empty() || handles.empty()) {
        return;
    }
    // Rectangle fills its inside with the current brush; the hollow one lets the picture show
    // through.
    Selection hollow(target, GetStockObject(NULL_BRUSH));
    Selection font(target, numberFont_.get());
    // The loops below change pens with plain SelectObject while this Selection lives. It is
    // declared after the pens, so it ends before they are destroyed.
    Selection pen(target, plain.get());
    // Numbers get a solid background to be readable over the picture. The gaps of the dotted pen
    // are filled with the same colour.
    SetBkMode(target, OPAQUE);
    SetBkColor(target, NUMBER_BACKGROUND);
    SetTextColor(target, RGB(0, 0, 0));
    const std::vector<MakerField>& fields = document_.edit.state.fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        WindowRect box = FieldToWindow(view_, fields[i].rect);
        SelectObject(target, fields[i].selected ? selected.get() : plain.get());
        // Rectangle stops one pixel short of its right and bottom, so the + 1 puts the frame's
        // line on box.right and box.bottom, where DrawHandles centres its squares.
        Rectangle(target, box.left, box.top, box.right + 1, box.bottom + 1);
        std::string number = std::to_string(i + 1);
        TextOutA(target, box.left + 2, box.top + 2, number.c_str(),
                 static_cast<int>(number.size()));
    }
    // A second pass, so that the frame or number of a later field does not cover a handle. This
    // matches HitTest, which tries the handles of selected fields first.
    for (const MakerField& field : fields) {
        if (field.selected) {
            DrawHandles(target, FieldToWindow(view_, field.rect), handles.get());
        }
    }
    const Drag& drag = document_.edit.drag;
    if (drag.kind == DragKind::Draw && drag.started) {
        SelectObject(target, dotted.get());
        WindowRect box = FieldToWindow(view_, drag.drawn);
        Rectangle(target, box.left, box.top, box.right + 1, box.bottom + 1);
    }
}

void MakerCanvas::Paint(HWND window) {
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(window, &paint);
    RECT client = ClientOf(window);
    // Drawn off screen first, so a drag does not flicker.
    auto memory = OwnedDc(CreateCompatibleDC(dc));
    // Made from the window's DC: a new memory DC holds a one-colour bitmap, and one compatible
    // with it would have no colours. The size is at least 1 by 1 because the client can be
    // squeezed to nothing.
    auto bitmap = OwnedBitmap(CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1),
                                                     std::max<LONG>(client.bottom, 1)));
    if (!memory.empty() && !bitmap.empty()) {
        Selection drawn(memory.get(), bitmap.get());
        // Covers the whole client, since WM_ERASEBKGND erases nothing. Without an open form this
        // is what shows.
        FillRect(memory.get(), &client, GetSysColorBrush(COLOR_APPWORKSPACE));
        if (document_.open) {
            DrawPicture(memory.get(), client);
            DrawFields(memory.get());
        }
        BitBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
    }
    // Also reached when the off-screen bitmap could not be made, since BeginPaint must be paired
    // with EndPaint.
    EndPaint(window, &paint);
}

// ---- The mouse and the keys

LRESULT MakerCanvas::OnButtonDown(HWND window, WPARAM wParam, LPARAM lParam) {
    SetFocus(window);
    if (!document_.open) {
        return 0;
    }
    // Captured so that moves and the release still arrive when the pointer leaves the canvas.
    SetCapture(window);
    BeginDrag(document_.edit, PointOf(lParam), SizesAtZoom(), (wParam & MK_SHIFT) != 0);
    listener_.DragStarted();
    Redraw();
    return 0;
}

// On the one selected field (the first click selected it) the field's dialog opens, through
// the window's command as Enter opens it; anywhere else it is a second press.
LRESULT MakerCanvas::OnDoubleClick(HWND window, WPARAM wParam, LPARAM lParam) {
    const std::vector<int> selected = SelectedFields(document_.edit);
    if (document_.open && (wParam & MK_SHIFT) == 0 && selected.size() == 1 &&
        HitTest(document_.edit, PointOf(lParam), SizesAtZoom().handle).field == selected[0]) {
        // Posted, not sent, so the dialog opens after this mouse message is done. No drag or
        // capture has begun, and the release that follows finds no drag and is ignored.
        PostMessageA(GetParent(window), WM_COMMAND, MAKER_FIELD_NAME, 0);
        return 0;
    }
    return OnButtonDown(window, wParam, lParam);
}

LRESULT MakerCanvas::OnMouseMove(LPARAM lParam) {
    pointer_ = PointOf(lParam);
    const FormState& state = document_.edit.state;
    // The far edges are outside: in a picture 800 wide, 799 is inside and 800 is not.
    pointerInside_ = document_.open && pointer_.x >= 0 && pointer_.y >= 0 &&
                     pointer_.x < state.pictureWidth && pointer_.y < state.pictureHeight;
    const bool dragging = document_.edit.drag.kind != DragKind::None;
    if (dragging) {
        DragTo(document_.edit, pointer_);
        Redraw();
    }
    listener_.PointerMoved(dragging);
    return 0;
}

LRESULT MakerCanvas::OnButtonUp(LPARAM lParam) {
    if (document_.edit.drag.kind == DragKind::None) {
        return 0;
    }
    // The drag must end before the capture is released. ReleaseCapture sends WM_CAPTURECHANGED at
    // once, and OnCaptureChanged would cancel a drag still in progress and lose the edit.
    EndDrag(document_.edit, PointOf(lParam));
    ReleaseCapture();
    // Told even when EndDrag made no step, because a mere click can have changed the selection.
    listener_.Edited();
    return 0;
}

LRESULT MakerCanvas::OnCaptureChanged(HWND window, LPARAM lParam) {
    // lParam is the window that gains the capture, null when nobody does. After a normal release
    // or Escape the drag is already over, so only a capture lost in the middle of a drag cancels
    // it.
    if (reinterpret_cast<HWND>(lParam) != window && document_.edit.drag.kind != DragKind::None) {
        CancelDrag(document_.edit);
        listener_.Edited();
    }
    return 0;
}

LRESULT MakerCanvas::OnKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!document_.open) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    FormEdit& edit = document_.edit;
    const bool shift = KeyDown(VK_SHIFT);
    int dx = 0;
    int dy = 0;
    switch (wParam) {
    case VK_LEFT:
        dx = -1;
        break;
    case VK_RIGHT:
        dx = 1;
        break;
    case VK_UP:
        dy = -1;
        break;
    case VK_DOWN:
        dy = 1;
        break;
    case VK_TAB:
        // With no fields nothing is selected, hence the check before front().
        SelectNextField(edit, shift);
        if (!SelectedFields(edit).empty()) {
            ShowField(SelectedFields(edit).front());
        }
        listener_.Edited();
        return 0;
    case VK_ESCAPE:
        // Escape during a drag only undoes the drag and keeps the selection; pressed again, it
        // clears it. As in OnButtonUp, the drag ends before the capture goes.
        if (edit.drag.kind != DragKind::None) {
            CancelDrag(edit);
            ReleaseCapture();
        } else {
            ClearSelection(edit);
        }
        listener_.Edited();
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Ctrl+Left and Ctrl+Right stop here too, so they do not nudge.
    if (KeyDown(VK_CONTROL)) {
        return 0; // Ctrl+Up and Ctrl+Down are the order's keys
    }
    // One picture pixel a press, whatever the zoom. Shift+Right passes (1, 0) and widens the
    // fields; Shift+Up passes (0, -1) and makes them lower.
    if (shift) {
        ResizeSelection(edit, dx, dy);
    } else {
        NudgeSelection(edit, dx, dy);
    }
    listener_.Edited();
    return 0;
}

LRESULT MakerCanvas::OnWheel(UINT message, WPARAM wParam) {
    WheelTurn turn = WheelTurnOf(message, wParam);
    const int bar = turn.sideways ? SB_HORZ : SB_VERT;
    // Multiplied before dividing, so part of a notch is not lost early: a full notch of 120 gives
    // 3 steps, 60 gives 1. A fine wheel's 30 gives 0, which the loop raises to 1 so that small
    // turns still scroll.
    const int steps = WHEEL_LINES * std::abs(turn.delta) / WHEEL_DELTA;
    for (int i = 0; i < std::max(steps, 1); ++i) {
        // SB_LINEUP and SB_LINEDOWN have the same values as SB_LINELEFT and SB_LINERIGHT, so they
        // serve both bars.
        Scroll(bar, turn.delta > 0 ? SB_LINEUP : SB_LINEDOWN);
    }
    return 0;
}

// The pointer's shape tells what a press there would do.
LRESULT MakerCanvas::OnSetCursor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Over the scroll bars the default handling keeps the ordinary arrow.
    if (LOWORD(lParam) != HTCLIENT || !document_.open) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // WM_SETCURSOR carries no position, so it is asked for and brought from screen to client
    // coordinates. The hit test uses the same handle size as a press does.
    POINT at = {};
    GetCursorPos(&at);
    ScreenToClient(window, &at);
    PicturePoint point = WindowToPicture(view_, WindowPoint{at.x, at.y});
    Hit hit = HitTest(document_.edit, point, SizesAtZoom().handle);
    SetCursor(LoadCursorA(nullptr, ShapeOver(hit)));
    // TRUE ends the handling; otherwise the shape just set could be replaced.
    return TRUE;
}
