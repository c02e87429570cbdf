// "Print message form" on a real printer of the Wine prefix (Wine's PostScript
// driver, port pointed at a file by scripts/print-session.sh), through the real
// print dialog; the PostScript is rendered with Ghostscript and compared with
// what the screen showed.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "app/main_window_win32.h"
#include "output/print_win32.h"
#include "output_test_support.h"
#include "resources/resource_ids.h"
#include "program_test.h"
#include "test_support_win32.h"

namespace {

constexpr const char* PRINT_TITLE = "Print";
constexpr const char* PRINTER_KEY = "System\\CurrentControlSet\\Control\\Print\\Printers\\";

struct Printer {
    std::string name;
    int dpiX = 0;
    int dpiY = 0;
    int printableWidth = 0;
    int printableHeight = 0;
    int offsetX = 0; // of the printable area on the paper
    int offsetY = 0;
};

Printer DefaultPrinter() {
    Printer printer;
    char name[256] = {};
    DWORD size = sizeof name;
    if (!GetDefaultPrinterA(name, &size)) {
        return printer;
    }
    printer.name = name;
    HDC dc = CreateDCA("WINSPOOL", name, nullptr, nullptr);
    if (dc != nullptr) {
        printer.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
        printer.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        printer.printableWidth = GetDeviceCaps(dc, HORZRES);
        printer.printableHeight = GetDeviceCaps(dc, VERTRES);
        printer.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
        printer.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
        DeleteDC(dc);
    }
    return printer;
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('\\'));
}

// Where a page rendered from the printout shows the capture's pixel (x, y).
struct Placement {
    int left;
    int top;
    int width; // printed size in printer pixels
    int height;
    POINT Of(const Picture& capture, int x, int y) const {
        return POINT{left + static_cast<int>((x + 0.5) * width / capture.width),
                     top + static_cast<int>((y + 0.5) * height / capture.height)};
    }
};

// What the printout must show: the screen without the focus tint.
Picture PlainCopy() {
    Form::PlainView plain(TheDocument().form);
    return CopyClientArea(MainWindowHandle());
}

// Lets the main window grow past the screen, as on a larger screen than the test's.
WNDPROC mainWindowProc = nullptr;

LRESULT CALLBACK UnboundedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CallWindowProcA(mainWindowProc, window, message, wParam, lParam);
    if (message == WM_GETMINMAXINFO) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = POINT{4000, 4000};
    }
    return result;
}

class PrintTest : public ProgramTest {
  protected:
    PrintTest() : ProgramTest(false) {}
    void SetUp() override {
        output = Environment("PALLIMOR_PRINT_OUTPUT");
        if (output.empty()) {
            std::string why = Environment("PALLIMOR_PRINT_SETUP_ERROR");
            FAIL() << "No printer prints to a file in this Wine session: "
                   << (why.empty() ? "run the tests inside scripts/wine-session.sh with "
                                     "PALLIMOR_SESSION_PRINTER=1 (scripts/test.sh does)"
                                   : why);
        }
        printer = DefaultPrinter();
        ASSERT_GT(printer.dpiX, 0) << "no device context for printer \"" << printer.name << "\"";
        DeleteFileA(output.c_str());
        StartProgram();
    }
    void TearDown() override {
        EXPECT_TRUE(guard.Closed().empty()) << "a dialog was left open: " << guard.Closed()[0];
        ProgramTest::TearDown();
    }

    int PrintConfirmed() {
        DialogDriver driver([] {
            HWND dialog = WaitForOwnWindow(PRINT_TITLE);
            if (dialog != nullptr) {
                PressButton(dialog, IDOK);
            }
        });
        return PrintFormCommand(TheDocument().form, MainWindowHandle());
    }

    // The printout as the printer's pixels: one pixel of the page per printer pixel.
    Picture RenderedPage() {
        std::string folder = UnixPath(FolderOf(output));
        std::string png = folder + "/page-" + std::to_string(GetCurrentProcessId()) + ".png";
        std::string log;
        bool ok =
            RunUnixCommand("/usr/bin/gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r" +
                               std::to_string(printer.dpiX) + "x" + std::to_string(printer.dpiY) +
                               " -o " + png + " " + UnixPath(output),
                           folder, 60000, &log);
        EXPECT_TRUE(ok) << "Ghostscript: " << log;
        Picture page = DecodePicture("Z:" + png);
        std::string keep = Environment("PALLIMOR_KEEP_PRINTED_PAGE");
        if (!keep.empty()) {
            CopyFileA(("Z:" + png).c_str(), keep.c_str(), FALSE);
        }
        DeleteFileA(("Z:" + png).c_str());
        return page;
    }

    // Fraction of the capture's pixels that the page shows in their colour.
    static double Agreement(const Picture& capture, const Picture& page, const Placement& at,
                            const RECT& area, bool darkOnly) {
        int compared = 0;
        int same = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                uint32_t expected = capture.At(x, y);
                if (darkOnly && !IsDark(expected)) {
                    continue;
                }
                POINT p = at.Of(capture, x, y);
                ++compared;
                same += ChannelDistance(page.At(p.x, p.y), expected) <= 40 ? 1 : 0;
            }
        }
        return compared == 0 ? 0.0 : static_cast<double>(same) / compared;
    }

    HangGuard guard;
    std::string output;
    Printer printer;
};

TEST_F(PrintTest, PageShowsTheFormAtTopLeftFittedToThePrintableWidth) {
    const char* typed = "PRINT 4711";
    SetWindowTextA(TheDocument().form.Field(7), typed);
    SetWindowTextA(TheDocument().form.Field(8), "Twelve cots\r\nand a generator");
    PumpMessages(100);
    Picture capture = PlainCopy();
    ASSERT_GT(capture.width, capture.height) << "the default window is wide for its height";

    ASSERT_EQ(PrintConfirmed(), 1);
    std::string postscript = ReadFileBytes(output);
    ASSERT_EQ(postscript.compare(0, 4, "%!PS"), 0) << "no PostScript in " << output;
    Picture page = RenderedPage();
    ASSERT_GE(page.width, printer.printableWidth);

    // Wide for the page: the width is filled (one pixel short at most), the height in proportion.
    Placement at = {printer.offsetX, printer.offsetY, printer.printableWidth,
                    printer.printableWidth * capture.height / capture.width};
    RECT ink = InkBox(page);
    RECT drawn = InkBox(capture);
    POINT first = at.Of(capture, drawn.left, drawn.top);
    POINT last = at.Of(capture, drawn.right - 1, drawn.bottom - 1);
    const int slack = 4; // half a screen pixel on the page, and rounding
    EXPECT_NEAR(ink.left, first.x, slack);
    EXPECT_NEAR(ink.top, first.y, slack);
    EXPECT_NEAR(ink.right, last.x, slack);
    EXPECT_NEAR(ink.bottom, last.y, slack);

    RECT whole = {0, 0, capture.width, capture.height};
    EXPECT_GT(Agreement(capture, page, at, whole, false), 0.99);
    EXPECT_GT(Agreement(capture, page, at, whole, true), 0.97) << "lines and texts";

    RECT field = {};
    GetWindowRect(TheDocument().form.Field(7), &field);
    MapWindowPoints(nullptr, MainWindowHandle(), reinterpret_cast<POINT*>(&field), 2);
    EXPECT_GT(Agreement(capture, page, at, field, true), 0.95) << "the typed text";

    // Nothing below the form.
    int below = 0;
    for (int y = at.top + at.height + slack; y < page.height; y += 3) {
        for (int x = 0; x < page.width; x += 3) {
            below += IsWhite(page.At(x, y)) ? 0 : 1;
        }
    }
    EXPECT_EQ(below, 0);
}

TEST_F(PrintTest, CancelledDialogPrintsNothing) {
    int result = -1;
    {
        DialogDriver driver([] { CancelDialog(PRINT_TITLE); });
        result = PrintFormCommand(TheDocument().form, MainWindowHandle());
    }
    PumpMessages(300);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(FileExists(output));
    EXPECT_EQ(FindOwnWindow("Print message form"), nullptr);
}

TEST_F(PrintTest, CaptureLargerThanTheScreenPrintsAndKeepsNothing) {
    // Taller and wider than the screen: more pixels than a store sized for a screen would hold.
    mainWindowProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        MainWindowHandle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(UnboundedWindowProc)));
    SetWindowPos(MainWindowHandle(), nullptr, 0, 0, 1900, 1250, SWP_NOZORDER);
    PumpMessages(200);
    RECT client = {};
    GetClientRect(MainWindowHandle(), &client);
    ASSERT_GT(static_cast<size_t>(client.right) * client.bottom, 1920u * 1080u);
    Picture capture = PlainCopy();

    ASSERT_EQ(PrintConfirmed(), 1);
    EXPECT_EQ(PrintPixelBytesHeld(), 0u) << "the pixels outlived the print";
    Picture page = RenderedPage();
    ASSERT_GT(page.width, 0);
    Placement at = {printer.offsetX, printer.offsetY, printer.printableWidth,
                    printer.printableWidth * capture.height / capture.width};
    RECT form = {0, 0, TheDocument().form.Picture().width, TheDocument().form.Picture().height};
    EXPECT_GT(Agreement(capture, page, at, form, false), 0.99);
}

TEST_F(PrintTest, PrinterFailureIsReported) {
    // A port that cannot be written: the page cannot be sent.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (PRINTER_KEY + printer.name).c_str(), 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    char port[MAX_PATH] = {};
    DWORD size = sizeof port;
    ASSERT_EQ(RegQueryValueExA(key, "Port", nullptr, nullptr, reinterpret_cast<BYTE*>(port), &size),
              ERROR_SUCCESS);
    const char broken[] = "Z:\\proc\\pallimor-printout.ps";
    RegSetValueExA(key, "Port", 0, REG_SZ, reinterpret_cast<const BYTE*>(broken), sizeof broken);

    std::string message;
    int result = -1;
    {
        DialogDriver driver([&message] {
            HWND dialog = WaitForOwnWindow(PRINT_TITLE);
            if (dialog != nullptr) {
                PressButton(dialog, IDOK);
            }
            message = AnswerMessageBox("Print message form");
        });
        result = PrintFormCommand(TheDocument().form, MainWindowHandle());
    }
    RegSetValueExA(key, "Port", 0, REG_SZ, reinterpret_cast<const BYTE*>(port),
                   static_cast<DWORD>(std::strlen(port) + 1));
    RegCloseKey(key);

    EXPECT_EQ(result, 0);
    EXPECT_NE(message.find("not printed"), std::string::npos) << message;
}

} // namespace
