/*
 * Prints a text as one job on the printer the operator picks. The printer's resolution gives the
 * font size and margins, the measured characters give the line breaks, and the line height gives
 * the page cuts. All of that is settled before the job starts, so a page without room is reported
 * with nothing sent. The font must be selected into the printer's device context both while
 * measuring and while drawing, or the lines would not match the widths they were broken at.
 * Failures come back as sentences and are shown by PrintTextCommand; a cancelled dialog shows
 * nothing here.
 */
#include "output/print_text_win32.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "form/form_win32.h"
#include "output/output_words.h"
#include "output/print_win32.h"
#include "output/text_pages.h"
#include "platform/code_page_win32.h"
#include "platform/owned_win32.h"

namespace {

constexpr int TEXT_POINTS = 10;
// Of an inch, on every side: Wine's PostScript printer can print up to the paper's edge.
constexpr int MARGIN_EIGHTHS = 6;

// In printer dots, counted from the corner of the printable area and not from the paper's edge. A
// `lineHeight` still 0 means the font could not be measured.
struct TextArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int lineHeight = 0;
};

void ShowNotPrinted(HWND owner, const char* caption, const std::string& reason) {
    const std::string text = TextNotPrintedText(reason);
    MessageBoxA(owner, text.c_str(), caption, MB_OK | MB_ICONWARNING);
}

OwnedFont PrinterFont(HDC printer) {
    // A point is 1/72 inch, so at 600 dots per inch this is 10 * 600 / 72, rounded to 83. The
    // minus sign asks for that height of the characters themselves, without the internal leading.
    const int height = -MulDiv(TEXT_POINTS, GetDeviceCaps(printer, LOGPIXELSY), 72);
    // With no face name the system picks a font by character set, pitch and family.
    return OwnedFont(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 SystemCharacterSet(), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, nullptr));
}

// The margin inside the printable area that makes the paper's margin on one side.
int MarginWithin(int dotsPerInch, int unprintable) {
    // At 600 dots per inch the margin is 600 * 6 / 8 = 450 dots from the paper's edge. If the
    // printer cannot reach the first 100 of them, 350 remain to be left free; if it cannot reach
    // 500, the result is 0 and not negative.
    return std::max(0, dotsPerInch * MARGIN_EIGHTHS / 8 - unprintable);
}

// The printable area less the margins; the font is selected into `printer`.
TextArea AreaOf(HDC printer) {
    const int dpiX = GetDeviceCaps(printer, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(printer, LOGPIXELSY);
    const int printableWidth = GetDeviceCaps(printer, HORZRES);
    const int printableHeight = GetDeviceCaps(printer, VERTRES);
    const int offsetX = GetDeviceCaps(printer, PHYSICALOFFSETX);
    const int offsetY = GetDeviceCaps(printer, PHYSICALOFFSETY);
    // The driver tells the unreachable strips at the left and top as offsets; those at the right
    // and bottom are what remains of the paper. Paper 5100 dots wide with an offset of 100 and
    // 4900 printable leaves 100 at the right.
    const int rightUnprintable =
        std::max(0, GetDeviceCaps(printer, PHYSICALWIDTH) - offsetX - printableWidth);
    const int bottomUnprintable =
        std::max(0, GetDeviceCaps(printer, PHYSICALHEIGHT) - offsetY - printableHeight);
    TextArea area;
    area.left = MarginWithin(dpiX, offsetX);
    area.top = MarginWithin(dpiY, offsetY);
    // Small paper can make the width or height zero or negative; PrintTextCommand tests both
    // before it lays out lines.
    area.width = printableWidth - area.left - MarginWithin(dpiX, rightUnprintable);
    area.height = printableHeight - area.top - MarginWithin(dpiY, bottomUnprintable);
    TEXTMETRICA metrics = {};
    if (GetTextMetricsA(printer, &metrics)) {
        area.lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    }
    return area;
}

// Each character measured once: a long text repeats few characters.
class Widths {
  public:
    // The cached widths hold for one font on one device context, so an object must not outlive the
    // selection it was made under.
    explicit Widths(HDC printer) : printer_(printer) {}
    // The character is a string because one character can take more than one byte in the system's
    // code page.
    int operator()(const std::string& character) {
        auto known = widths_.find(character);
        if (known != widths_.end()) {
            return known->second;
        }
        SIZE size = {};
        GetTextExtentPoint32A(printer_, character.data(), static_cast<int>(character.size()),
                              &size);
        widths_.emplace(character, size.cx);
        return size.cx;
    }

  private:
    HDC printer_;
    std::unordered_map<std::string, int> widths_;
};

// Empty text when every page went out; otherwise what failed.
std::string PrintPages(HDC printer, HFONT font, const TextArea& area,
                       const std::vector<std::vector<std::string>>& pages,
                       const std::string& document) {
    DOCINFOA info = {};
    info.cbSize = sizeof info;
    info.lpszDocName = document.c_str();
    // Nothing has begun when this fails, so it returns without AbortDoc. After this point a
    // failure has to reach the AbortDoc below.
    if (StartDocA(printer, &info) <= 0) {
        return PrintFailureReason(PrintFailure::DocumentRefused);
    }
    std::string failure;
    for (const std::vector<std::string>& lines : pages) {
        if (StartPage(printer) <= 0) {
            failure = PrintFailureReason(PrintFailure::PageNotStarted);
            break;
        }
        // A new page may come with the device context's defaults again.
        Selection selected(printer, font);
        // Set again on each page for the same reason.
        SetBkMode(printer, TRANSPARENT);
        int y = area.top;
        for (const std::string& line : lines) {
            // An empty line draws nothing but still moves `y` down, which keeps blank lines in the
            // text visible.
            if (!line.empty() &&
                !TextOutA(printer, area.left, y, line.c_str(), static_cast<int>(line.size()))) {
                failure = TextPrintFailureReason(TextPrintFailure::NotWritten);
                break;
            }
            y += area.lineHeight;
        }
        // The first failure is the one told: once `failure` has text, neither EndPage nor EndDoc
        // is called, and the job is aborted instead.
        if (failure.empty() && EndPage(printer) <= 0) {
            failure = PrintFailureReason(PrintFailure::PageNotFinished);
        }
        if (!failure.empty()) {
            break;
        }
    }
    if (failure.empty() && EndDoc(printer) <= 0) {
        failure = PrintFailureReason(PrintFailure::DocumentNotFinished);
    }
    if (!failure.empty()) {
        AbortDoc(printer);
    }
    return failure;
}

} // namespace

int PrintTextCommand(HWND owner, const std::string& text, const std::string& document,
                     const std::string& continuation, const char* caption) {
    std::string failure;
    OwnedDc printer = ChoosePrinter(owner, failure);
    // An empty printer with an empty `failure` means the operator cancelled, and no box follows.
    if (printer.empty()) {
        if (!failure.empty()) {
            ShowNotPrinted(owner, caption, failure);
        }
        return 0;
    }
    OwnedFont font = PrinterFont(printer.get());
    if (font.empty()) {
        ShowNotPrinted(owner, caption, TextPrintFailureReason(TextPrintFailure::NoFont));
        return 0;
    }
    std::vector<std::vector<std::string>> pages;
    TextArea area;
    {
        // The braces end this selection before PrintPages, which selects the font anew for each
        // page. The early return inside them also drops the selection before the font and the
        // printer go.
        Selection selected(printer.get(), font.get());
        area = AreaOf(printer.get());
        Widths widths(printer.get());
        // The first test keeps the division below from dividing by zero, the second makes sure a
        // page takes at least one line, and the third that a line has room for a wide letter.
        if (area.lineHeight <= 0 || area.height < area.lineHeight || area.width < widths("M")) {
            ShowNotPrinted(owner, caption, TextPrintFailureReason(TextPrintFailure::NoRoom));
            return 0;
        }
        // std::ref lets BreakLines fill this one cache and not a copy. A height of 5700 dots with
        // lines of 94 gives 5700 / 94 = 60 lines a page; the rest stays blank.
        pages = CutIntoPages(
            BreakLines(text, area.width, std::ref(widths), SystemCodePage(), continuation),
            area.height / area.lineHeight);
    }
    failure = PrintPages(printer.get(), font.get(), area, pages, document);
    if (!failure.empty()) {
        ShowNotPrinted(owner, caption, failure);
        return 0;
    }
    return 1;
}
