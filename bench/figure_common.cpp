/*
 * Prepares what the benchmark figures share: the A4 picture with its field definitions, a started
 * main window, message texts, a client area of a given size and an answered save dialog.
 * MakeA4Picture writes its two files into the current folder, and StartWithA4Form builds the form
 * from them, fills the fields and lets the window settle before handing it over. Waits on the main
 * window alternate Pump with short sleeps, because a window gets its queued messages only while
 * its own thread fetches them. AnswerSaveDialog runs on another thread and therefore works through
 * window searches and messages.
 */
#include "figure_common.h"

#include <cstdio>
#include <cstdlib>

#include "app/main_window_win32.h"
#include "app/form_commands_win32.h"
#include "output/snapshot_win32.h"
#include "test_support_win32.h"

namespace gp = Gdiplus;
namespace gpx = Gdiplus::DllExports;

bool EncoderFor(const wchar_t* mime, CLSID* clsid) {
    return FindEncoderClsid(mime, clsid) >= 0;
}

// A scanned-looking A4 form: ruled boxes, labels and a little grain, so the
// PNG compresses like a real one rather than like a blank page.
void MakeA4Picture() {
    // The picture alone decides: while it exists, neither it nor the definitions are written
    // again. After a change to the layout below, delete it to get both anew.
    if (GetFileAttributesA(A4_PICTURE) != INVALID_FILE_ATTRIBUTES) {
        return;
    }
    GdiplusRunning gdiplus;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = A4_WIDTH;
    // A negative height puts the top row first in memory, so row y starts at y * stride.
    info.bmiHeader.biHeight = -A4_HEIGHT;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    RECT all = {0, 0, A4_WIDTH, A4_HEIGHT};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT font =
        CreateFontA(-40, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    HGDIOBJ oldFont = SelectObject(memory, font);
    for (int k = 0; k < A4_FIELDS; ++k) {
        int column = k % 2;
        int row = k / 2;
        // Two columns 1140 apart and rows 64 apart: k = 3 is column 1, row 1, so its box starts
        // from x = 1260, y = 224.
        int x = 120 + column * 1140;
        int y = 160 + row * 64;
        Rectangle(memory, x, y + 10, x + 1100, y + 60);
        std::string label = "Field " + std::to_string(k + 1);
        TextOutA(memory, x + 8, y + 14, label.c_str(), static_cast<int>(label.size()));
    }
    SelectObject(memory, oldFont);
    DeleteObject(font);
    auto* pixels = static_cast<unsigned char*>(bits);
    // Rows of a DIB are padded to a multiple of 4 bytes: 30 bytes of pixels would take 32.
    int stride = (A4_WIDTH * 3 + 3) & ~3;
    // The fixed seed gives the same grain every time. The top three bits, 0 to 7, change the blue
    // byte of every fifth pixel in every third row, so white 255 falls to 248 at the lowest.
    unsigned seed = 12345;
    for (int y = 0; y < A4_HEIGHT; y += 3) {
        for (int x = 0; x < A4_WIDTH; x += 5) {
            seed = seed * 1103515245u + 12345u;
            pixels[static_cast<size_t>(y) * stride + x * 3] ^=
                static_cast<unsigned char>(seed >> 29);
        }
    }
    // GDI+ must not be given a bitmap that is still selected in a DC.
    SelectObject(memory, previous);
    gp::GpBitmap* picture = nullptr;
    gpx::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &picture);
    CLSID png = {};
    if (picture != nullptr && EncoderFor(L"image/png", &png)) {
        std::wstring name(A4_PICTURE, A4_PICTURE + std::string(A4_PICTURE).size());
        gpx::GdipSaveImageToFile(picture, name.c_str(), &png, nullptr);
    }
    if (picture != nullptr) {
        gpx::GdipDisposeImage(picture);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);

    std::string definitions = std::string(A4_PICTURE) + ",\r\n";
    for (int k = 0; k < A4_FIELDS; ++k) {
        // Has to follow the layout drawn above, so that each field lies inside its box and right
        // of the label. For k = 0 the field spans 320 to 1210 across and 172 to 218 down, in a box
        // from 120 to 1220 and 170 to 220.
        int x = 120 + (k % 2) * 1140 + 200;
        int y = 160 + (k / 2) * 64 + 12;
        definitions += std::to_string(x) + "," + std::to_string(y) + ",890,46,\r\n";
    }
    definitions += "0,0,0,0\r\n";
    FILE* file = std::fopen(A4_DEFINITIONS, "wb");
    std::fwrite(definitions.data(), 1, definitions.size(), file);
    std::fclose(file);
}

// Empties the queue and returns without waiting for more.
void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The tests' own start, with the menu bar in its place (Wine attaches it asynchronously).
HWND StartMainWindow() {
    StartProgram();
    for (int i = 0; i < 20; ++i) {
        Pump();
        Sleep(5);
    }
    return MainWindowHandle();
}

// One key=value pair for a RESULT line, with one decimal: 12.34 under "bitmap_mb" gives
// "bitmap_mb=12.3".
std::string Extra(const char* key, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s=%.1f", key, value);
    return text;
}

// The A4 form built in the default-size main window, with text in every field.
HWND StartWithA4Form() {
    MakeA4Picture();
    HWND window = StartMainWindow();
    BuildFormFromPath(TheDocument(), window, A4_DEFINITIONS);
    ApplyDefaultFieldFont(TheDocument().form);
    // Fields count from 1, so the last index is fieldCount() itself.
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        SetWindowTextA(TheDocument().form.Field(k),
                       ("Typed text in field " + std::to_string(k)).c_str());
    }
    // RDW_UPDATENOW paints before the call returns, which keeps the first painting out of what a
    // figure times later.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (int i = 0; i < 20; ++i) {
        Pump();
        Sleep(5);
    }
    const SIZE size = TheDocument().form.Size();
    if (size.cx != A4_WIDTH || size.cy != A4_HEIGHT || TheDocument().form.FitsWindow()) {
        std::fprintf(stderr, "the A4 form was not built larger than the window\n");
        std::exit(1);
    }
    return window;
}

// One hundred texts of exactly 200 bytes. Whole phrases are added until the length is reached and
// the rest is cut: for field 1 five phrases of 41 bytes make 205, and 5 go.
std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (int k = 0; k < 100; ++k) {
        std::string text;
        while (text.size() < 200) {
            text += "Field " + std::to_string(k + 1) + " holds plain words, numbers 12:45 ";
        }
        text.resize(200);
        texts.push_back(text);
    }
    return texts;
}

namespace {

// Lets the main window grow past the screen for the large snapshot.
WNDPROC programWindowProc = nullptr;

// The program's procedure answers first, so the larger limit set afterwards is the one that
// stands.
LRESULT CALLBACK UnboundedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CallWindowProcA(programWindowProc, window, message, wParam, lParam);
    if (message == WM_GETMINMAXINFO) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = POINT{4000, 4000};
    }
    return result;
}

} // namespace

// Call it once per process: programWindowProc must hold the program's own procedure, and a second
// call on the same window would put UnboundedWindowProc there, which would then call itself.
void SizeClientArea(HWND window, int width, int height) {
    programWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UnboundedWindowProc)));
    RECT outer = {};
    RECT client = {};
    // The frame is measured anew each time, because a menu bar that wraps differently at the new
    // width changes its height. With an outer size of 800 x 600 and a client area of 784 x 541,
    // the frame takes 16 x 59, so 2000 x 1500 asks for 2016 x 1559.
    for (int attempt = 0; attempt < 3; ++attempt) {
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        int frameWidth = (outer.right - outer.left) - client.right;
        int frameHeight = (outer.bottom - outer.top) - client.bottom;
        SetWindowPos(window, nullptr, 0, 0, width + frameWidth, height + frameHeight,
                     SWP_NOZORDER | SWP_NOMOVE);
        for (int i = 0; i < 10; ++i) {
            Pump();
            Sleep(5);
        }
    }
}

// Answers the save dialog from another thread; the time it confirmed comes back. A field
// of the sample form shows less than its typed text, so the question about that is answered
// first, before the time starts.
double AnswerSaveDialog(const std::string& name) {
    HWND dialog = nullptr;
    // Looks for both windows for up to 20 seconds; without a save dialog by then the result is -1,
    // which callers must tell from a time.
    for (double start = NowMs(); dialog == nullptr && NowMs() - start < 20000;) {
        HWND question =
            FindShownWindow(GetCurrentProcessId(), "#32770", "Save entire message form");
        if (question != nullptr) {
            PostMessageA(question, WM_COMMAND, IDYES, 0);
        }
        dialog = FindShownWindow(GetCurrentProcessId(), "#32770", "Save As");
        Sleep(5);
    }
    if (dialog == nullptr) {
        return -1;
    }
    Sleep(50);
    HWND combo = GetDlgItem(dialog, 1148);
    HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr);
    // Sent, not posted, so the name is in place before OK arrives; without an Edit child the combo
    // box takes it.
    SendMessageA(edit != nullptr ? edit : combo, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(name.c_str()));
    // Read before OK is posted, so the whole save falls after it. The performance counter is
    // common to all threads, so another thread can subtract this from its own NowMs.
    double confirmed = NowMs();
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return confirmed;
}
