#include "output/capture_win32.h"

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

} // namespace

void CaptureClientArea(HWND window, ClientCapture& capture) {
    CaretHidden caret;
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    auto screen = OwnWindowDc(window);
    if (screen.empty()) {
        capture.failure = CaptureFailure::NoWindowDc;
        return;
    }
    RECT client = {};
    GetClientRect(window, &client);
    capture.width = client.right - client.left;
    capture.height = client.bottom - client.top;
    if (capture.width <= 0 || capture.height <= 0) {
        capture.failure = CaptureFailure::NothingShown;
        return;
    }
    auto memory = OwnDc(CreateCompatibleDC(screen.get()));
    if (memory.empty()) {
        capture.failure = CaptureFailure::NoMemoryDc;
        return;
    }
    capture.bitmap.Reset(CreateCompatibleBitmap(screen.get(), capture.width, capture.height));
    if (capture.bitmap.empty()) {
        capture.failure = CaptureFailure::NoBitmap;
        return;
    }
    // The child controls are drawn over the main window's pixels, so they are copied too.
    Selection selected(memory.get(), capture.bitmap.get());
    if (!BitBlt(memory.get(), 0, 0, capture.width, capture.height, screen.get(), 0, 0, SRCCOPY)) {
        capture.failure = CaptureFailure::CopyFailed;
    }
}

const char* FailedCaptureCall(CaptureFailure failure) {
    switch (failure) {
    case CaptureFailure::NoWindowDc:
        return "GetDC";
    case CaptureFailure::NoMemoryDc:
        return "CreateCompatibleDC";
    case CaptureFailure::NoBitmap:
        return "CreateCompatibleBitmap";
    case CaptureFailure::CopyFailed:
        return "BitBlt";
    case CaptureFailure::NothingShown:
    case CaptureFailure::None:
        break;
    }
    return nullptr;
}

std::string CaptureFailureText(CaptureFailure failure) {
    switch (failure) {
    case CaptureFailure::NothingShown:
        return "The window shows nothing.";
    case CaptureFailure::NoMemoryDc:
    case CaptureFailure::NoBitmap:
        return "There is not enough memory to copy the window.";
    case CaptureFailure::NoWindowDc:
    case CaptureFailure::CopyFailed:
        return std::string("The window could not be copied (") + FailedCaptureCall(failure) +
               " failed).";
    case CaptureFailure::None:
        break;
    }
    return std::string();
}
