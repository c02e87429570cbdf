/*
 * Prints a picture of the form on a single page. The client area is copied and read into memory as
 * device-independent pixels, the operator then picks a printer, and the picture is stretched to
 * the largest size that fits while keeping its shape. The copy has to come before the print
 * dialog. A Capture carries pixels, header and failure text from step to step, and a file-wide
 * count follows the bytes its pixels take. The printer choice stands apart from the form, so the
 * text printout uses it too.
 */
#include "output/print_win32.h"

#include <commdlg.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "output/capture_win32.h"
#include "platform/owned_win32.h"
#include "output/print_fit.h"
#include "output/output_words.h"

namespace {

// The sum of `size_` over the living PixelStore objects. Whatever changes a `size_` must change
// this by the same amount.
size_t pixelBytesHeld = 0;

// The pixels of one capture as a bottom-up DIB, as large as that capture needs
// and released when the print is over.
class PixelStore {
  public:
    PixelStore() = default;
    // `size_` is 0 until an allocation succeeds, so a store that was never filled takes nothing
    // off the count.
    ~PixelStore() { pixelBytesHeld -= size_; }
    // A copy would take the same bytes off the count twice, and the unsigned count would wrap
    // around below zero.
    PixelStore(const PixelStore&) = delete;
    PixelStore& operator=(const PixelStore&) = delete;

    // Null when there is not enough memory.
    unsigned char* Allocate(uint64_t bytes) {
        // In a 32-bit build a size_t is narrower than the argument; without this test the cast
        // would cut the size and hand out a block that is too small.
        if (bytes > SIZE_MAX) {
            return nullptr;
        }
        // On a repeated call the new block is made before the old one is freed. The old size then
        // leaves the count before the new one enters, and a failed allocation leaves the store
        // empty with size 0.
        bytes_.reset(new (std::nothrow) unsigned char[static_cast<size_t>(bytes)]);
        pixelBytesHeld -= size_;
        size_ = bytes_ ? static_cast<size_t>(bytes) : 0;
        pixelBytesHeld += size_;
        return bytes_.get();
    }

  private:
    std::unique_ptr<unsigned char[]> bytes_;
    size_t size_ = 0;
};

// Header plus room for the colour table of a display of 8 bits or fewer.
struct CaptureInfo {
    // The header must stay first with the colours right behind it, because the struct is passed as
    // a BITMAPINFO: GetDIBits writes the colour table there and StretchDIBits reads it.
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

struct Capture {
    CaptureInfo info = {};
    PixelStore store;
    // Points into `store` and owns nothing; null until ReadPixels has succeeded.
    const unsigned char* pixels = nullptr;
    std::string failure; // why there is no capture
};

void ShowNotPrinted(HWND window, const std::string& reason) {
    std::string text = NotPrintedText(reason);
    MessageBoxA(window, text.c_str(), PRINT_CAPTION, MB_OK | MB_ICONWARNING);
}

// Returns false so that a caller can note the reason and leave in one statement.
bool Fail(Capture& capture, const std::string& reason) {
    capture.failure = reason;
    return false;
}

// Reads a copied bitmap into the pixel store as a DIB.
bool ReadPixels(HDC screen, HBITMAP bitmap, Capture& capture) {
    BITMAP shape = {};
    if (GetObjectA(bitmap, sizeof shape, &shape) == 0) {
        return Fail(capture, PrintFailureReason(PrintFailure::NoBitmapShape));
    }
    BITMAPINFOHEADER& header = capture.info.header;
    header.biSize = sizeof header;
    header.biWidth = shape.bmWidth;
    // A positive height asks for the rows from the bottom up.
    header.biHeight = shape.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = shape.bmBitsPixel;
    header.biCompression = BI_RGB;
    // DIB rows are padded to whole groups of 4 bytes. 101 pixels of 24 bits are 2424 bits; (2424 +
    // 31) / 32 = 76 groups, or 304 bytes for 303 of colour. The 64-bit arithmetic keeps a large
    // picture from overflowing an int.
    uint64_t rowBytes = (static_cast<uint64_t>(shape.bmWidth) * shape.bmBitsPixel + 31) / 32 * 4;
    unsigned char* store = capture.store.Allocate(rowBytes * static_cast<uint64_t>(shape.bmHeight));
    if (store == nullptr) {
        return Fail(capture, PrintFailureReason(PrintFailure::NoMemory));
    }
    // Besides the pixels this fills the colour table when the bitmap has 8 bits or fewer. The
    // bitmap must not be selected into a device context during the call.
    if (GetDIBits(screen, bitmap, 0, static_cast<UINT>(shape.bmHeight), store,
                  reinterpret_cast<BITMAPINFO*>(&capture.info), DIB_RGB_COLORS) == 0) {
        return Fail(capture, PrintFailureReason(PrintFailure::NoPixels));
    }
    capture.pixels = store;
    return true;
}

// Before any dialog opens, so the dialog is never part of the picture.
bool CopyClientArea(const Form& form, HWND window, Capture& capture) {
    ClientCapture copy;
    CaptureForm(form, window, copy);
    // A failed capture leaves no bitmap to rely on, so its reason is passed on before anything is
    // read.
    if (copy.failure != CaptureFailure::None) {
        return Fail(capture, CaptureFailureText(copy.failure));
    }
    auto screen = OwnWindowDc(window);
    return ReadPixels(screen.get(), copy.bitmap.get(), capture);
}

PrintFit FitOnPrinter(HWND window, HDC printer, const BITMAPINFOHEADER& header) {
    int screenX = 0;
    int screenY = 0;
    {
        auto screen = OwnWindowDc(window);
        screenX = GetDeviceCaps(screen.get(), LOGPIXELSX);
        screenY = GetDeviceCaps(screen.get(), LOGPIXELSY);
    }
    // An 800 x 600 capture at 96 dots per inch on a 600 dot printer gets the ratio 600 / 96 = 6,
    // so 4800 x 3600. On a printable area of 4950 x 6600 the width decides: the scale is 4950 /
    // 4800 = 1.03125 and the print 4950 x 3712. A small form is thus enlarged to fill the page.
    return ComputePrintFit(header.biWidth, header.biHeight, screenX, screenY,
                           GetDeviceCaps(printer, LOGPIXELSX), GetDeviceCaps(printer, LOGPIXELSY),
                           GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES));
}

// Empty text when the page went out; otherwise what failed.
std::string PrintPage(HDC printer, const PrintFit& fit, const Capture& capture) {
    DOCINFOA document = {};
    document.cbSize = sizeof document;
    if (StartDocA(printer, &document) <= 0) {
        return PrintFailureReason(PrintFailure::DocumentRefused);
    }
    const BITMAPINFOHEADER& header = capture.info.header;
    std::string failure;
    if (StartPage(printer) <= 0) {
        failure = PrintFailureReason(PrintFailure::PageNotStarted);
    } else {
        int lines = StretchDIBits(printer, 0, 0, fit.printedWidth, fit.printedHeight, 0, 0,
                                  header.biWidth, header.biHeight, capture.pixels,
                                  reinterpret_cast<const BITMAPINFO*>(&capture.info),
                                  DIB_RGB_COLORS, SRCCOPY);
        // GDI_ERROR is an unsigned constant, so it is cast to compare with the signed line count.
        if (lines == 0 || lines == static_cast<int>(GDI_ERROR)) {
            failure = PrintFailureReason(PrintFailure::NotDrawn);
        } else if (EndPage(printer) <= 0) {
            failure = PrintFailureReason(PrintFailure::PageNotFinished);
        } else if (EndDoc(printer) <= 0) {
            failure = PrintFailureReason(PrintFailure::DocumentNotFinished);
        }
    }
    // Reached after StartDoc has succeeded, so a failure at any later step ends the job here.
    if (!failure.empty()) {
        AbortDoc(printer);
    }
    return failure;
}

} // namespace

OwnedDc ChoosePrinter(HWND owner, std::string& failure) {
    // Callers tell a cancelled dialog from a failed one by this text, so words left from before
    // must not stay in it.
    failure.clear();
    PRINTDLGA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.Flags = PD_RETURNDC | PD_HIDEPRINTTOFILE;
    BOOL chosen = PrintDlgA(&dialog);
    // The blocks the dialog hands back are ours to free.
    auto deviceMode = OwnedGlobal(dialog.hDevMode);
    // All three handles get owners before `chosen` is tested, so they are released on the cancel
    // and failure paths as well.
    auto deviceNames = OwnedGlobal(dialog.hDevNames);
    auto printer = OwnedDc(dialog.hDC);
    if (!chosen) {
        // No default printer: the dialog has already said so itself.
        DWORD error = CommDlgExtendedError();
        // An error of 0 means the operator cancelled, and `failure` stays empty.
        if (error != 0 && error != PDERR_NODEFAULTPRN) {
            failure = PrintFailureReason(PrintFailure::DialogFailed, error);
        }
        return OwnedDc();
    }
    // The dialog was confirmed but gave no device context; the empty owner is returned together
    // with a reason.
    if (printer.empty()) {
        failure = PrintFailureReason(PrintFailure::NoPrinter);
    }
    return printer;
}

size_t PrintPixelBytesHeld() {
    return pixelBytesHeld;
}

int PrintFormCommand(const Form& form, HWND window) {
    if (!MayLeaveHiddenText(form, window, PRINT_CAPTION, "Print the form anyway?")) {
        return 0;
    }
    // Lives until the command returns, since PrintPage draws straight from its pixels.
    Capture capture;
    if (!CopyClientArea(form, window, capture)) {
        ShowNotPrinted(window, capture.failure);
        return 0;
    }
    std::string failure;
    auto printer = ChoosePrinter(window, failure);
    if (printer.empty()) {
        if (!failure.empty()) {
            ShowNotPrinted(window, failure);
        }
        return 0;
    }
    PrintFit fit = FitOnPrinter(window, printer.get(), capture.info.header);
    // Not printable covers a size or resolution that is zero or negative, and an enlarged size
    // that does not fit an int.
    if (!fit.printable) {
        ShowNotPrinted(window, PrintFailureReason(PrintFailure::NoPrintableArea));
        return 0;
    }
    failure = PrintPage(printer.get(), fit, capture);
    if (!failure.empty()) {
        ShowNotPrinted(window, failure);
        return 0;
    }
    // Reached only after EndDoc succeeded; a cancel and a failure both return 0.
    return 1;
}
