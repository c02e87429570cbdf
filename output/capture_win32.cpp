#include "output/capture_win32.h"

#include <functional>

namespace {

// The caret blinks, so a copy would hold it or not by chance: it holds it never.
class CaretHidden {
  public:
    CaretHidden() : hidden_(HideCaret(nullptr) != FALSE) {}
    ~CaretHidden() {
        if (hidden_) {
            ShowCaret(nullptr);
        }
    }
    CaretHidden(const CaretHidden&) = delete;
    CaretHidden& operator=(const CaretHidden&) = delete;

  private:
    bool hidden_;
};

// The capture's bitmap, compatible with the window's screen, filled by `draw` through a
// memory context; each failure is named by the call that failed.
void CaptureInto(HWND window, ClientCapture& capture,
                 const std::function<bool(HDC memory, HDC screen)>& draw) {
    auto screen = OwnWindowDc(window);
    if (screen.empty()) {
        capture.failure = CaptureFailure::NoWindowDc;
        return;
    }
    if (capture.width <= 0 || capture.height <= 0) {
        capture.failure = CaptureFailure::NothingShown;
        return;
    }
    auto memory = OwnedDc(CreateCompatibleDC(screen.get()));
    if (memory.empty()) {
        capture.failure = CaptureFailure::NoMemoryDc;
        return;
    }
    capture.bitmap.Reset(CreateCompatibleBitmap(screen.get(), capture.width, capture.height));
    if (capture.bitmap.empty()) {
        capture.failure = CaptureFailure::NoBitmap;
        return;
    }
    Selection selected(memory.get(), capture.bitmap.get());
    if (!draw(memory.get(), screen.get())) {
        capture.failure = CaptureFailure::CopyFailed;
    }
}

} // namespace

void CaptureClientArea(HWND window, ClientCapture& capture) {
    CaretHidden caret;
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client = {};
    GetClientRect(window, &client);
    capture.width = client.right - client.left;
    capture.height = client.bottom - client.top;
    // The child controls are drawn over the main window's pixels, so they are copied too.
    CaptureInto(window, capture, [&capture](HDC memory, HDC screen) {
        return BitBlt(memory, 0, 0, capture.width, capture.height, screen, 0, 0, SRCCOPY) != FALSE;
    });
}

void CaptureForm(const Form& form, HWND window, ClientCapture& capture) {
    Form::PlainView plain(form);
    if (form.FitsWindow()) {
        CaptureClientArea(window, capture);
        return;
    }
    // Larger than the window: the screen holds only part of it, so it is drawn whole.
    const SIZE size = form.Size();
    capture.width = size.cx;
    capture.height = size.cy;
    CaptureInto(window, capture, [&form](HDC memory, HDC) {
        form.DrawWhole(memory);
        return true;
    });
}

bool MayLeaveHiddenText(const Form& form, HWND window, const char* caption, const char* question) {
    const std::string hidden = form.ShowingLessText();
    if (hidden.empty()) {
        return true;
    }
    const std::string text = HiddenTextQuestion(hidden, question);
    return MessageBoxA(window, text.c_str(), caption, MB_YESNO | MB_ICONWARNING) == IDYES;
}
