#include "maker/maker_window_win32.h"

#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <new>
#include <vector>

#include "workspace/workspace.h"
#include "form/definitions_loader_win32.h"
#include "form/form_words.h"
#include "form/form_image_win32.h"
#include "form/scroll_rules.h"
#include "form/text_reading.h"
#include "maker/box_finder.h"
#include "maker/definitions_writer.h"
#include "maker/maker_document.h"
#include "maker/maker_words.h"
#include "maker/view_mapping.h"
#include "platform/code_page_win32.h"
#include "platform/file_dialog_win32.h"
#include "platform/file_names.h"
#include "platform/owned_win32.h"
#include "platform/safe_file_win32.h"
#include "platform/text_win32.h"
#include "resources/form_maker_ids.h"

namespace {

constexpr const char* CANVAS_CLASS = "PallimorMakerCanvas";
constexpr const char* PREVIEW_CLASS = "PallimorMakerPreview";
constexpr int WINDOW_WIDTH = 900;
constexpr int WINDOW_HEIGHT = 700;
constexpr int STATUS_HEIGHT = 20;
constexpr int SCROLL_LINE = 20;
constexpr int WHEEL_LINES = 3;
constexpr int HANDLE_PIXELS = 6; // a handle's size on screen, whatever the zoom
constexpr int SLOP_PIXELS = 2;
constexpr COLORREF FIELD_COLOUR = RGB(0, 90, 220);
constexpr COLORREF SELECTED_COLOUR = RGB(220, 30, 30);
constexpr COLORREF NUMBER_BACKGROUND = RGB(255, 245, 160);

const char OPEN_FILTER[] =
    "Forms and pictures\0*.defs;*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.wmf;*.emf\0"
    "Definitions files (*.defs)\0*.defs\0"
    "Pictures\0*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.wmf;*.emf\0"
    "All files (*.*)\0*.*\0";
const char SAVE_FILTER[] = "Definitions files (*.defs)\0*.defs\0All files (*.*)\0*.*\0";

const char HELP_TEXT[] =
    "Ctrl+O opens a picture of a blank form (a new form) or a definitions file.\n\n"
    "Drag on an empty place to draw a field. Click a field to select it, Shift+click to add "
    "it to the selection; drag it to move it, drag its edge or corner to resize it. Arrow keys "
    "move the selection by one pixel, Shift+arrows resize it. Tab selects the next field.\n\n"
    "The numbers are the order of a message's texts: Ctrl+Up and Ctrl+Down move the selected "
    "field earlier or later; \"Number in reading order\" numbers all of them top to bottom.\n\n"
    "Ctrl+F finds the boxes of the picture, Delete removes the selected fields, Ctrl+Z and "
    "Ctrl+Y undo and redo. Ctrl+0 fits the picture in the window, Ctrl+1 and Ctrl+2 show it "
    "at 100 % and 200 %.\n\n"
    "F5 shows the form as Pallimor shows it, to type sample text; Escape goes back. Ctrl+S "
    "saves, Ctrl+Shift+S saves under another name.";

struct MakerState {
    HINSTANCE instance = nullptr;
    HWND window = nullptr; // not owned: the system destroys it when it is closed
    HACCEL editKeys = nullptr;
    HACCEL previewKeys = nullptr;
    OwnedWindow canvas;
    OwnedWindow statusLine;
    OwnedWindow previewHost;
    Form preview;
    bool previewing = false;

    MakerDocument document;
    FormImage picture;
    WorkspacePaths workspace;

    bool fit = true;
    ViewMapping view;
    bool layingOut = false;
    PicturePoint pointer;
    bool pointerInside = false;
    std::string checksText;
    std::string note; // what the last command said; goes with the next edit

    OwnedFont numberFont;
};

MakerState maker;

// ---- Small helpers

std::string FullPath(const std::string& path) {
    char buffer[4 * MAX_PATH] = {};
    DWORD length = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : path;
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int Ask(const std::string& text, UINT buttons) {
    return MessageBoxA(maker.window, text.c_str(), MAKER_TITLE, buttons | MB_ICONQUESTION);
}

void Tell(const std::string& text, UINT icon = MB_ICONWARNING) {
    MessageBoxA(maker.window, text.c_str(), MAKER_TITLE, MB_OK | icon);
}

RECT ClientOf(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    return client;
}

int Zoom() {
    return maker.view.zoomPercent;
}

PicturePoint PointOf(LPARAM lParam) {
    return WindowToPicture(maker.view, WindowPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

PointerSizes SizesAtZoom() {
    PointerSizes sizes;
    sizes.handle = std::max(2, HANDLE_PIXELS * 100 / Zoom());
    sizes.slop = SLOP_PIXELS * 100 / Zoom();
    return sizes;
}

// ---- What the window shows around the picture

void UpdateTitle() {
    std::string title = DocumentTitle(maker.document, SystemCodePage());
    SetWindowTextA(maker.window, title.c_str());
}

void UpdateStatus() {
    std::string text;
    if (maker.previewing) {
        text = "Preview: type sample text into the fields. Escape goes back to editing.";
    } else if (maker.document.open) {
        text = SelectionText(maker.document.edit);
        if (maker.pointerInside) {
            text += "  |  Pointer " + std::to_string(maker.pointer.x) + ", " +
                    std::to_string(maker.pointer.y);
        }
        text += "  |  " + std::to_string(Zoom()) + " %  |  " + maker.checksText;
        if (!maker.note.empty()) {
            text += "  |  " + maker.note;
        }
    } else {
        text = "Ctrl+O opens a picture of a blank form or a definitions file.";
    }
    SetWindowTextA(maker.statusLine.get(), text.c_str());
}

void RunChecks() {
    maker.checksText =
        maker.document.open ? ChecksStatusText(RunEditingChecks(maker.document.edit.state)) : "";
}

void Redraw() {
    InvalidateRect(maker.canvas.get(), nullptr, FALSE);
}

// After anything that may have changed the form: the checks, the title, the picture.
void AfterEdit() {
    RunChecks();
    UpdateTitle();
    UpdateStatus();
    Redraw();
}

// ---- Zoom and scrolling of the canvas

SIZE ZoomedPicture() {
    return SIZE{ZoomedLength(maker.document.edit.state.pictureWidth, Zoom()),
                ZoomedLength(maker.document.edit.state.pictureHeight, Zoom())};
}

void LayOutCanvas() {
    HWND canvas = maker.canvas.get();
    if (canvas == nullptr || maker.layingOut) {
        return;
    }
    maker.layingOut = true;
    // Twice: a scroll bar that appears narrows the client area, which may call for the other.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client = ClientOf(canvas);
        if (maker.fit && maker.document.open) {
            maker.view.zoomPercent = FitZoomPercent(maker.document.edit.state.pictureWidth,
                                                    maker.document.edit.state.pictureHeight,
                                                    client.right, client.bottom);
        }
        SIZE size = ZoomedPicture();
        const int bars[] = {SB_HORZ, SB_VERT};
        const LONG views[] = {client.right, client.bottom};
        const LONG contents[] = {size.cx, size.cy};
        int32_t* positions[] = {&maker.view.scrollX, &maker.view.scrollY};
        for (int i = 0; i < 2; ++i) {
            *positions[i] = ClampScroll(*positions[i], views[i], contents[i]);
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMax = contents[i] > 0 ? contents[i] - 1 : 0;
            info.nPage = static_cast<UINT>(std::max<LONG>(views[i], 0));
            info.nPos = *positions[i];
            SetScrollInfo(canvas, bars[i], &info, TRUE);
        }
    }
    maker.layingOut = false;
    Redraw();
}

void SetZoom(bool fit, int percent) {
    maker.fit = fit;
    if (!fit) {
        // The picture's pixel at the top-left corner stays there.
        PicturePoint corner = WindowToPicture(maker.view, WindowPoint{0, 0});
        maker.view.zoomPercent = percent;
        ViewMapping at{percent, 0, 0};
        WindowPoint scrolled = PictureToWindow(at, corner);
        maker.view.scrollX = scrolled.x;
        maker.view.scrollY = scrolled.y;
    }
    LayOutCanvas();
    UpdateStatus();
}

void ScrollCanvas(int bar, int request) {
    HWND canvas = maker.canvas.get();
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(canvas, bar, &info);
    RECT client = ClientOf(canvas);
    SIZE size = ZoomedPicture();
    const int view = bar == SB_VERT ? client.bottom : client.right;
    const int content = bar == SB_VERT ? size.cy : size.cx;
    int32_t& position = bar == SB_VERT ? maker.view.scrollY : maker.view.scrollX;
    switch (request) {
    case SB_LINEUP:
        position -= SCROLL_LINE;
        break;
    case SB_LINEDOWN:
        position += SCROLL_LINE;
        break;
    case SB_PAGEUP:
        position -= view;
        break;
    case SB_PAGEDOWN:
        position += view;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = content;
        break;
    default:
        return;
    }
    position = ClampScroll(position, view, content);
    SetScrollPos(canvas, bar, position, TRUE);
    Redraw();
}

// Scrolls as little as it takes to show the field Tab went to.
void ShowField(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= maker.document.edit.state.fields.size()) {
        return;
    }
    RECT client = ClientOf(maker.canvas.get());
    SIZE size = ZoomedPicture();
    WindowRect box =
        FieldToWindow(ViewMapping{Zoom(), 0, 0}, maker.document.edit.state.fields[index].rect);
    maker.view.scrollX =
        ScrollToShow(maker.view.scrollX, client.right, size.cx, box.left, box.right - box.left);
    maker.view.scrollY =
        ScrollToShow(maker.view.scrollY, client.bottom, size.cy, box.top, box.bottom - box.top);
    SetScrollPos(maker.canvas.get(), SB_HORZ, maker.view.scrollX, TRUE);
    SetScrollPos(maker.canvas.get(), SB_VERT, maker.view.scrollY, TRUE);
}

// ---- Painting

void DrawPicture(HDC target, const RECT& client) {
    const FormState& state = maker.document.edit.state;
    if (maker.picture.bitmap.empty() || state.pictureWidth <= 0 || state.pictureHeight <= 0) {
        return;
    }
    // Only the part in view is stretched: a scan at 200 % would be hundreds of megabytes.
    PicturePoint first = WindowToPicture(maker.view, WindowPoint{0, 0});
    PicturePoint last = WindowToPicture(maker.view, WindowPoint{client.right, client.bottom});
    int left = std::clamp(first.x, 0, state.pictureWidth);
    int top = std::clamp(first.y, 0, state.pictureHeight);
    int right = std::clamp(last.x + 1, 0, state.pictureWidth);
    int bottom = std::clamp(last.y + 1, 0, state.pictureHeight);
    if (right <= left || bottom <= top) {
        return;
    }
    WindowPoint from = PictureToWindow(maker.view, PicturePoint{left, top});
    WindowPoint to = PictureToWindow(maker.view, PicturePoint{right, bottom});
    auto source = OwnedDc(CreateCompatibleDC(target));
    if (source.empty()) {
        return;
    }
    Selection shown(source.get(), maker.picture.bitmap.get());
    int mode = SetStretchBltMode(target, Zoom() < 100 ? HALFTONE : COLORONCOLOR);
    POINT origin = {};
    SetBrushOrgEx(target, 0, 0, &origin);
    StretchBlt(target, from.x, from.y, to.x - from.x, to.y - from.y, source.get(), left, top,
               right - left, bottom - top, SRCCOPY);
    SetBrushOrgEx(target, origin.x, origin.y, nullptr);
    SetStretchBltMode(target, mode);
}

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

void DrawFields(HDC target) {
    OwnedPen plain(CreatePen(PS_SOLID, 1, FIELD_COLOUR));
    OwnedPen selected(CreatePen(PS_SOLID, 2, SELECTED_COLOUR));
    OwnedPen dotted(CreatePen(PS_DOT, 1, SELECTED_COLOUR));
    OwnedBrush handles(CreateSolidBrush(SELECTED_COLOUR));
    if (plain.empty() || selected.empty() || dotted.empty() || handles.empty()) {
        return;
    }
    Selection hollow(target, GetStockObject(NULL_BRUSH));
    Selection font(target, maker.numberFont.get());
    Selection pen(target, plain.get());
    SetBkMode(target, OPAQUE);
    SetBkColor(target, NUMBER_BACKGROUND);
    SetTextColor(target, RGB(0, 0, 0));
    const std::vector<MakerField>& fields = maker.document.edit.state.fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        WindowRect box = FieldToWindow(maker.view, fields[i].rect);
        SelectObject(target, fields[i].selected ? selected.get() : plain.get());
        Rectangle(target, box.left, box.top, box.right + 1, box.bottom + 1);
        std::string number = std::to_string(i + 1);
        TextOutA(target, box.left + 2, box.top + 2, number.c_str(),
                 static_cast<int>(number.size()));
    }
    for (const MakerField& field : fields) {
        if (field.selected) {
            DrawHandles(target, FieldToWindow(maker.view, field.rect), handles.get());
        }
    }
    const Drag& drag = maker.document.edit.drag;
    if (drag.kind == DragKind::Draw && drag.started) {
        SelectObject(target, dotted.get());
        WindowRect box = FieldToWindow(maker.view, drag.drawn);
        Rectangle(target, box.left, box.top, box.right + 1, box.bottom + 1);
    }
}

void PaintCanvas(HWND canvas) {
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(canvas, &paint);
    RECT client = ClientOf(canvas);
    // Drawn off screen first, so a drag does not flicker.
    auto memory = OwnedDc(CreateCompatibleDC(dc));
    auto bitmap = OwnedBitmap(CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1),
                                                     std::max<LONG>(client.bottom, 1)));
    if (!memory.empty() && !bitmap.empty()) {
        Selection drawn(memory.get(), bitmap.get());
        FillRect(memory.get(), &client, GetSysColorBrush(COLOR_APPWORKSPACE));
        if (maker.document.open) {
            DrawPicture(memory.get(), client);
            DrawFields(memory.get());
        }
        BitBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
    }
    EndPaint(canvas, &paint);
}

// ---- The mouse and the keys on the canvas

LRESULT OnButtonDown(HWND canvas, WPARAM wParam, LPARAM lParam) {
    SetFocus(canvas);
    if (!maker.document.open) {
        return 0;
    }
    SetCapture(canvas);
    BeginDrag(maker.document.edit, PointOf(lParam), SizesAtZoom(), (wParam & MK_SHIFT) != 0);
    maker.note.clear();
    UpdateStatus();
    Redraw();
    return 0;
}

LRESULT OnMouseMove(LPARAM lParam) {
    maker.pointer = PointOf(lParam);
    const FormState& state = maker.document.edit.state;
    maker.pointerInside = maker.document.open && maker.pointer.x >= 0 && maker.pointer.y >= 0 &&
                          maker.pointer.x < state.pictureWidth &&
                          maker.pointer.y < state.pictureHeight;
    if (maker.document.edit.drag.kind != DragKind::None) {
        DragTo(maker.document.edit, maker.pointer);
        RunChecks();
        Redraw();
    }
    UpdateStatus();
    return 0;
}

LRESULT OnButtonUp(LPARAM lParam) {
    if (maker.document.edit.drag.kind == DragKind::None) {
        return 0;
    }
    EndDrag(maker.document.edit, PointOf(lParam));
    ReleaseCapture();
    AfterEdit();
    return 0;
}

LRESULT OnCaptureChanged(HWND canvas, LPARAM lParam) {
    if (reinterpret_cast<HWND>(lParam) != canvas &&
        maker.document.edit.drag.kind != DragKind::None) {
        CancelDrag(maker.document.edit);
        AfterEdit();
    }
    return 0;
}

bool KeyDown(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

LRESULT OnCanvasKey(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!maker.document.open) {
        return DefWindowProcA(canvas, message, wParam, lParam);
    }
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
        SelectNextField(maker.document.edit, shift);
        if (!SelectedFields(maker.document.edit).empty()) {
            ShowField(SelectedFields(maker.document.edit).front());
        }
        AfterEdit();
        return 0;
    case VK_ESCAPE:
        if (maker.document.edit.drag.kind != DragKind::None) {
            CancelDrag(maker.document.edit);
            ReleaseCapture();
        } else {
            ClearSelection(maker.document.edit);
        }
        AfterEdit();
        return 0;
    default:
        return DefWindowProcA(canvas, message, wParam, lParam);
    }
    if (KeyDown(VK_CONTROL)) {
        return 0; // Ctrl+Up and Ctrl+Down are the order's keys
    }
    if (shift) {
        ResizeSelection(maker.document.edit, dx, dy);
    } else {
        NudgeSelection(maker.document.edit, dx, dy);
    }
    AfterEdit();
    return 0;
}

LRESULT OnWheel(HWND canvas, WPARAM wParam) {
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    const bool sideways = (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0;
    const int bar = sideways ? SB_HORZ : SB_VERT;
    const int steps = WHEEL_LINES * std::abs(delta) / WHEEL_DELTA;
    for (int i = 0; i < std::max(steps, 1); ++i) {
        ScrollCanvas(bar, delta > 0 ? SB_LINEUP : SB_LINEDOWN);
    }
    (void)canvas;
    return 0;
}

// The pointer's shape tells what a press there would do.
LRESULT OnSetCursor(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(lParam) != HTCLIENT || !maker.document.open) {
        return DefWindowProcA(canvas, message, wParam, lParam);
    }
    POINT at = {};
    GetCursorPos(&at);
    ScreenToClient(canvas, &at);
    PicturePoint point = WindowToPicture(maker.view, WindowPoint{at.x, at.y});
    Hit hit = HitTest(maker.document.edit, point, SizesAtZoom().handle);
    const char* shape = IDC_CROSS;
    if (hit.field >= 0) {
        const unsigned h = hit.edges & (EDGE_LEFT | EDGE_RIGHT);
        const unsigned v = hit.edges & (EDGE_TOP | EDGE_BOTTOM);
        if (hit.edges == 0) {
            shape = IDC_SIZEALL;
        } else if (h != 0 && v != 0) {
            shape = (hit.edges == (EDGE_LEFT | EDGE_TOP) || hit.edges == (EDGE_RIGHT | EDGE_BOTTOM))
                        ? IDC_SIZENWSE
                        : IDC_SIZENESW;
        } else {
            shape = h != 0 ? IDC_SIZEWE : IDC_SIZENS;
        }
    }
    SetCursor(LoadCursorA(nullptr, shape));
    return TRUE;
}

LRESULT CALLBACK CanvasProcedure(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintCanvas(canvas);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers all of it
    case WM_SIZE:
        LayOutCanvas();
        return 0;
    case WM_LBUTTONDOWN:
        return OnButtonDown(canvas, wParam, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(lParam);
    case WM_LBUTTONUP:
        return OnButtonUp(lParam);
    case WM_CAPTURECHANGED:
        return OnCaptureChanged(canvas, lParam);
    case WM_KEYDOWN:
        return OnCanvasKey(canvas, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_HSCROLL:
    case WM_VSCROLL:
        ScrollCanvas(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        return OnWheel(canvas, wParam);
    case WM_SETCURSOR:
        return OnSetCursor(canvas, message, wParam, lParam);
    default:
        return DefWindowProcA(canvas, message, wParam, lParam);
    }
}

// ---- The preview: the form object on its own child window

LRESULT CALLBACK PreviewProcedure(HWND host, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        maker.preview.Layout();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        maker.preview.Scroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        maker.preview.Wheel(GET_WHEEL_DELTA_WPARAM(wParam),
                            (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0);
        return 0;
    case WM_SETFOCUS:
        maker.preview.FocusField();
        return 0;
    default:
        return DefWindowProcA(host, message, wParam, lParam);
    }
}

RECT WorkArea() {
    RECT client = ClientOf(maker.window);
    client.bottom = std::max<LONG>(client.bottom - STATUS_HEIGHT, 0);
    return client;
}

void StartPreview() {
    if (maker.previewing || !maker.document.open) {
        return;
    }
    CancelDrag(maker.document.edit);
    RECT area = WorkArea();
    maker.previewHost = OwnedWindow(
        CreateWindowExA(0, PREVIEW_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                        area.right, area.bottom, maker.window, nullptr, maker.instance, nullptr));
    if (maker.previewHost.empty()) {
        Tell("The preview could not be shown: " + SystemErrorText(GetLastError()) + ".");
        return;
    }
    ShowWindow(maker.canvas.get(), SW_HIDE);
    maker.previewing = true;
    const std::wstring picture = WideFromAnsi(maker.document.picturePath);
    maker.preview.Build(maker.previewHost.get(), FieldRects(maker.document.edit), [&picture] {
        return picture.empty() ? FormImage{} : LoadFormImage(picture.c_str());
    });
    maker.preview.SetFieldFont(CreateDefaultSmallFont());
    maker.preview.Layout();
    maker.preview.FocusField();
    UpdateStatus();
}

void EndPreview() {
    if (!maker.previewing) {
        return;
    }
    maker.preview.Release();
    maker.previewHost.Reset(nullptr);
    maker.previewing = false;
    ShowWindow(maker.canvas.get(), SW_SHOW);
    SetFocus(maker.canvas.get());
    UpdateStatus();
}

// ---- Opening

void TakeForm(MakerDocument document, FormImage picture) {
    EndPreview();
    maker.document = std::move(document);
    maker.picture = std::move(picture);
    maker.note.clear();
    maker.view = ViewMapping{};
    maker.fit = true;
    LayOutCanvas();
    AfterEdit();
    SetFocus(maker.canvas.get());
}

bool OpenPicture(const std::string& path) {
    std::string problem;
    FormImage picture = LoadPictureFile(path, problem);
    if (picture.bitmap.empty()) {
        Tell(PictureNotOpenedText(path, problem));
        return false;
    }
    MakerDocument document =
        DocumentOfPicture(path, picture.width, picture.height, SystemCodePage());
    TakeForm(std::move(document), std::move(picture));
    return true;
}

bool OpenDefinitions(const std::string& path) {
    DefinitionsFile file = ReadDefinitionsFile(path, SystemCodePage());
    if (!file.text.opened) {
        std::string reason = file.device ? DEVICE_NOT_FILE : ReasonFileCannotBeRead(path);
        Tell(DefinitionsUnreadableText(path, FolderLookedIn(path), reason, NOTHING_OPENED));
        return false;
    }
    file.picturePath = FullPath(file.picturePath);
    std::string pictureNotice;
    FormImage picture = LoadDefinitionsPicture(file, pictureNotice);
    const bool shown = !picture.bitmap.empty();
    std::vector<std::string> notices =
        DefinitionsNotices(file, pictureNotice, ExtentOf(picture, shown));
    MakerDocument document = DocumentOfFile(file, picture.width, picture.height, shown);
    TakeForm(std::move(document), std::move(picture));
    TellNotices(maker.window, MAKER_TITLE, notices);
    return true;
}

bool Save();

// Before the form on screen goes: true to go on.
bool MayLeaveChanges(const char* going) {
    std::string question = LeaveQuestion(maker.document, going, SystemCodePage());
    if (question.empty()) {
        return true;
    }
    int answer = Ask(question, MB_YESNOCANCEL);
    if (answer == IDYES) {
        return Save();
    }
    return answer == IDNO;
}

// The wide dialogs: a name outside the system's code page comes back whole and is refused in
// words, where the 8-bit dialogs would hand back question marks.
bool ChooseFile(const char* title, const char* filter, std::size_t filterSize, bool save,
                std::string& path) {
    const std::wstring folder =
        maker.workspace.fits ? WideFromAnsi(maker.workspace.templates) : std::wstring();
    const std::wstring wideTitle = WideFromAnsi(title);
    const std::wstring wideFilter = WideFromAnsi(std::string(filter, filterSize));
    std::vector<wchar_t> buffer(4 * MAX_PATH, L'\0');
    std::wstring proposed = WideFromAnsi(path);
    std::copy_n(proposed.begin(), std::min(proposed.size(), buffer.size() - 1), buffer.begin());
    OPENFILENAMEW record = {};
    record.lStructSize = sizeof record;
    record.hwndOwner = maker.window;
    record.hInstance = maker.instance;
    record.lpstrFilter = wideFilter.c_str();
    record.lpstrFile = buffer.data();
    record.nMaxFile = static_cast<DWORD>(buffer.size());
    record.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    record.lpstrTitle = wideTitle.c_str();
    record.Flags =
        OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | (save ? 0 : OFN_FILEMUSTEXIST);
    record.lpstrDefExt = save ? L"defs" : nullptr;
    BOOL chosen = save ? GetSaveFileNameW(&record) : GetOpenFileNameW(&record);
    if (!chosen) {
        ReportFileDialogFailure(maker.window, title);
        return false;
    }
    std::wstring chosenPath(buffer.data());
    if (!AnsiFromUtf16Exactly(std::u16string(chosenPath.begin(), chosenPath.end()), path)) {
        std::wstring text =
            chosenPath + L"\n\nholds characters that this system's code page (Windows-" +
            std::to_wstring(GetACP()) +
            L") cannot hold. Definitions files and Pallimor name files in that code page, so "
            L"stations could not find it.\n\nRename the file or its folder with letters of "
            L"the code page.";
        MessageBoxW(maker.window, text.c_str(), WideFromAnsi(MAKER_TITLE).c_str(),
                    MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

void OpenCommand() {
    std::string path;
    if (ChooseFile(MAKER_OPEN_TITLE, OPEN_FILTER, sizeof OPEN_FILTER, false, path)) {
        OpenInFormMaker(path);
    }
}

// ---- Saving

// The picture's name in a file at `target`; empty when the save is not to go on.
std::string PictureNameIn(const std::string& target) {
    PictureNaming naming = NamePicture(maker.document, target, SystemCodePage());
    if (naming.question.empty()) {
        return naming.name;
    }
    int answer = Ask(naming.question, MB_YESNOCANCEL);
    if (answer == IDNO) {
        return maker.document.picturePath;
    }
    if (answer != IDYES) {
        return std::string();
    }
    const std::string& copy = naming.copyPath;
    if (Exists(copy) && Ask(CopyExistsQuestion(copy), MB_YESNO) != IDYES) {
        return std::string();
    }
    if (!Exists(copy) && !CopyFileA(maker.document.picturePath.c_str(), copy.c_str(), TRUE)) {
        Tell(PictureNotCopiedText(copy, SystemErrorText(GetLastError())));
        return std::string();
    }
    maker.document.picturePath = copy;
    return naming.copyName;
}

// What the checks found, told once before the save; true to go on.
bool ChecksAllowSave() {
    for (const std::string& question : QuestionsBeforeSave(maker.document, SystemCodePage())) {
        if (Ask(question, MB_YESNO | MB_DEFBUTTON2) != IDYES) {
            return false;
        }
    }
    return true;
}

bool SaveTo(const std::string& target) {
    std::string name = PictureNameIn(target);
    if (name.empty()) {
        return false;
    }
    WriteCheck why;
    std::string bytes =
        WriteDefinitions(name, FieldRects(maker.document.edit), &why, SystemCodePage());
    if (bytes.empty()) {
        Tell(FormNotWrittenText(why));
        return false;
    }
    FileWriteResult written = WriteFileReplacing(WideFromAnsi(target), bytes);
    if (!written.ok) {
        Tell(FileNotWrittenText(target, written.reason));
        return false;
    }
    maker.note = RecordSave(maker.document, target, name, SystemCodePage());
    AfterEdit();
    return true;
}

bool SaveAs(std::string proposed, bool checked) {
    if (!checked && !ChecksAllowSave()) {
        return false;
    }
    if (proposed.empty()) {
        proposed = ProposedSaveName(maker.document, SystemCodePage());
    }
    if (!ChooseFile(MAKER_SAVE_TITLE, SAVE_FILTER, sizeof SAVE_FILTER, true, proposed)) {
        return false;
    }
    if (!MayReplace(maker.window, WideFromAnsi(proposed), MAKER_SAVE_TITLE)) {
        return false;
    }
    return SaveTo(proposed);
}

bool Save() {
    if (!ChecksAllowSave()) {
        return false;
    }
    SavePlan plan = PlanSave(
        maker.document, [](const std::string& path) { return Exists(path); }, SystemCodePage());
    if (plan.way == SaveWay::AskOrder) {
        int answer = Ask(plan.question, MB_YESNOCANCEL);
        if (answer == IDYES) {
            return SaveAs(plan.proposed, true);
        }
        if (answer != IDNO) {
            return false;
        }
    } else if (plan.way == SaveWay::ChooseName) {
        return SaveAs(plan.proposed, true);
    }
    return SaveTo(maker.document.definitionsPath);
}

// ---- Finding boxes

// The one place the box finder is called: the picture's pixels as 8-bit grey in, fields out.
std::vector<FieldRect> ProposeFields(const GreyPicture& grey) {
    return FindBoxes(grey);
}

void FindBoxesCommand() {
    if (!maker.document.open || maker.picture.bitmap.empty()) {
        maker.note = "No picture to find boxes in";
        UpdateStatus();
        return;
    }
    const int width = maker.picture.width;
    const int height = maker.picture.height;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    auto screen = OwnWindowDc(nullptr);
    if (GetDIBits(screen.get(), maker.picture.bitmap.get(), 0, static_cast<UINT>(height),
                  pixels.data(), &info, DIB_RGB_COLORS) != height) {
        maker.note = "The picture's pixels could not be read";
        UpdateStatus();
        return;
    }
    GreyPicture grey = GreyFromBgra(pixels.data(), width, height, std::ptrdiff_t{width} * 4);
    pixels = std::vector<uint8_t>();
    std::vector<FieldRect> boxes = ProposeFields(grey);
    int added = AddFields(maker.document.edit, boxes);
    maker.note =
        "Boxes found: " + std::to_string(boxes.size()) + ", new fields: " + std::to_string(added);
    AfterEdit();
}

// ---- Commands

void RunCommand(WORD command) {
    if (maker.previewing && command != MAKER_END_PREVIEW && command != MAKER_PREVIEW &&
        command != MAKER_HELP && command != MAKER_EXIT) {
        EndPreview();
    }
    bool edited = false;
    switch (command) {
    case MAKER_OPEN:
        OpenCommand();
        return;
    case MAKER_SAVE:
        if (maker.document.open) {
            Save();
        }
        return;
    case MAKER_SAVE_AS:
        if (maker.document.open) {
            SaveAs(std::string(), false);
        }
        return;
    case MAKER_EXIT:
        PostMessageA(maker.window, WM_CLOSE, 0, 0);
        return;
    case MAKER_UNDO:
        edited = Undo(maker.document.edit);
        break;
    case MAKER_REDO:
        edited = Redo(maker.document.edit);
        break;
    case MAKER_DELETE:
        edited = DeleteSelected(maker.document.edit) > 0;
        break;
    case MAKER_SELECT_ALL:
        SelectAll(maker.document.edit);
        edited = true;
        break;
    case MAKER_EARLIER:
    case MAKER_LATER:
        edited = MoveSelectionInOrder(maker.document.edit, command == MAKER_EARLIER ? -1 : 1);
        break;
    case MAKER_READING_ORDER:
        edited = NumberInReadingOrder(maker.document.edit);
        break;
    case MAKER_FIND_BOXES:
        FindBoxesCommand();
        return;
    case MAKER_ZOOM_FIT:
        SetZoom(true, 100);
        return;
    case MAKER_ZOOM_100:
    case MAKER_ZOOM_200:
        SetZoom(false, command == MAKER_ZOOM_100 ? 100 : 200);
        return;
    case MAKER_PREVIEW:
        maker.previewing ? EndPreview() : StartPreview();
        return;
    case MAKER_END_PREVIEW:
        EndPreview();
        return;
    case MAKER_HELP:
        MessageBoxA(maker.window, HELP_TEXT, "Form Maker help", MB_OK | MB_ICONINFORMATION);
        return;
    default:
        return;
    }
    if (edited) {
        maker.note.clear();
        AfterEdit();
    }
}

// ---- The main window

// Also sent before a shortcut runs, so a greyed command's key does nothing either.
LRESULT OnInitMenu(HMENU menu) {
    const bool open = maker.document.open;
    const bool selected = open && !SelectedFields(maker.document.edit).empty();
    const struct {
        UINT command;
        bool enabled;
    } items[] = {
        {MAKER_SAVE, open},
        {MAKER_SAVE_AS, open},
        {MAKER_UNDO, open && CanUndo(maker.document.edit)},
        {MAKER_REDO, open && CanRedo(maker.document.edit)},
        {MAKER_DELETE, selected},
        {MAKER_SELECT_ALL, open},
        {MAKER_EARLIER, selected},
        {MAKER_LATER, selected},
        {MAKER_READING_ORDER, open},
        {MAKER_FIND_BOXES, open},
        {MAKER_ZOOM_FIT, open},
        {MAKER_ZOOM_100, open},
        {MAKER_ZOOM_200, open},
        {MAKER_PREVIEW, open},
    };
    for (const auto& item : items) {
        EnableMenuItem(menu, item.command, MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED));
    }
    return 0;
}

LRESULT OnCreate(HWND window) {
    maker.window = window;
    char probe[4 * MAX_PATH] = {};
    DWORD length = GetFullPathNameA(WORKSPACE_PROBE_NAME, sizeof probe, probe, nullptr);
    if (length > 0 && length < sizeof probe) {
        maker.workspace = DeriveWorkspaceFolders(probe, SystemCodePage());
    }
    if (maker.workspace.fits) {
        CreateDirectoryA(maker.workspace.templates.c_str(), nullptr);
    }
    maker.numberFont.Reset(CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                       DEFAULT_PITCH | FF_SWISS, "Arial"));
    maker.canvas = OwnedWindow(CreateWindowExA(0, CANVAS_CLASS, "",
                                               WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0,
                                               0, 1, 1, window, nullptr, maker.instance, nullptr));
    maker.statusLine = OwnedWindow(CreateWindowExA(
        0, "static", "",
        WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_SUNKEN | SS_CENTERIMAGE, 0, 0,
        1, 1, window, nullptr, maker.instance, nullptr));
    SendMessageA(maker.statusLine.get(), WM_SETFONT,
                 reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    UpdateTitle();
    UpdateStatus();
    return maker.canvas.empty() || maker.statusLine.empty() ? -1 : 0;
}

LRESULT OnSize(HWND window) {
    RECT client = ClientOf(window);
    RECT area = WorkArea();
    MoveWindow(maker.statusLine.get(), 0, area.bottom, client.right, client.bottom - area.bottom,
               TRUE);
    MoveWindow(maker.canvas.get(), 0, 0, area.right, area.bottom, TRUE);
    if (!maker.previewHost.empty()) {
        MoveWindow(maker.previewHost.get(), 0, 0, area.right, area.bottom, TRUE);
    }
    return 0;
}

LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (lParam != 0 || HIWORD(wParam) > 1) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // No exception may unwind through the system's frames.
    try {
        RunCommand(LOWORD(wParam));
    } catch (const std::bad_alloc&) {
        Tell("The command could not be completed: there is not enough memory.", MB_ICONERROR);
    } catch (...) {
        Tell("The command could not be completed: an internal error stopped it.", MB_ICONERROR);
    }
    return 0;
}

LRESULT OnClose(HWND window) {
    if (MayLeaveChanges("before the Form Maker closes")) {
        DestroyWindow(window);
    }
    return 0;
}

LRESULT OnDestroy() {
    // The children go in their own order, before the system would take them.
    maker.preview.Release();
    maker.previewHost.Reset(nullptr);
    maker.canvas.Reset(nullptr);
    maker.statusLine.Reset(nullptr);
    HINSTANCE instance = maker.instance;
    maker = MakerState{};
    maker.instance = instance;
    PostQuitMessage(0);
    return 0;
}

LRESULT CALLBACK MakerWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_SIZE:
        return OnSize(window);
    case WM_COMMAND:
        return OnCommand(window, message, wParam, lParam);
    case WM_INITMENU:
        return OnInitMenu(reinterpret_cast<HMENU>(wParam));
    case WM_SETFOCUS:
        SetFocus(maker.previewing ? maker.previewHost.get() : maker.canvas.get());
        return 0;
    case WM_CLOSE:
        return OnClose(window);
    case WM_QUERYENDSESSION:
        return MayLeaveChanges("before Windows ends") ? TRUE : FALSE;
    case WM_DESTROY:
        return OnDestroy();
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

ATOM RegisterClassOf(HINSTANCE instance, const char* name, WNDPROC procedure, HBRUSH background,
                     HCURSOR cursor) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "PROGRAM_ICON");
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    windowClass.hIconSm = windowClass.hIcon;
    return RegisterClassExA(&windowClass);
}

} // namespace

bool RegisterFormMakerClasses(HINSTANCE instance) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HBRUSH white = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    return RegisterClassOf(instance, MAKER_WINDOW_CLASS, MakerWindowProcedure,
                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)),
                           arrow) != 0 &&
           RegisterClassOf(instance, CANVAS_CLASS, CanvasProcedure, nullptr, nullptr) != 0 &&
           RegisterClassOf(instance, PREVIEW_CLASS, PreviewProcedure, white, arrow) != 0;
}

HWND CreateFormMakerWindow(HINSTANCE instance) {
    maker.instance = instance;
    HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(IDR_MAKER_MENU));
    HWND window = CreateWindowExA(0, MAKER_WINDOW_CLASS, MAKER_TITLE, WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, WINDOW_WIDTH, WINDOW_HEIGHT,
                                  nullptr, menu, instance, nullptr);
    if (window == nullptr) {
        if (menu != nullptr) {
            DestroyMenu(menu);
        }
        return nullptr;
    }
    maker.editKeys = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_MAKER_KEYS));
    maker.previewKeys = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_PREVIEW_KEYS));
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetFocus(maker.canvas.get());
    return window;
}

bool TranslateFormMakerKeys(MSG& message) {
    HACCEL keys = maker.previewing ? maker.previewKeys : maker.editKeys;
    return keys != nullptr && maker.window != nullptr &&
           TranslateAcceleratorA(maker.window, keys, &message) != 0;
}

int RunFormMaker(HINSTANCE instance) {
    if (!RegisterFormMakerClasses(instance)) {
        MessageBoxA(nullptr, "Window Registration Failed!", "Error!", MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    if (CreateFormMakerWindow(instance) == nullptr) {
        MessageBoxA(nullptr, "Window Creation Failed!", "Error!", MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    MSG message = {};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (TranslateFormMakerKeys(message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

bool OpenInFormMaker(const std::string& path) {
    if (!MayLeaveChanges("before another form is opened")) {
        return false;
    }
    const std::string full = FullPath(path);
    return IsPictureFileName(full) ? OpenPicture(full) : OpenDefinitions(full);
}

const FormEdit& FormMakerEdit() {
    return maker.document.edit;
}

HWND FormMakerCanvas() {
    return maker.previewing ? nullptr : maker.canvas.get();
}

HWND FormMakerStatusLine() {
    return maker.statusLine.get();
}

const Form* FormMakerPreview() {
    return maker.previewing ? &maker.preview : nullptr;
}

int FormMakerZoomPercent() {
    return maker.view.zoomPercent;
}

std::string FormMakerDefinitionsPath() {
    return maker.document.definitionsPath;
}
