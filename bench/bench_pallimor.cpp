// The program's own work against its floor, one benchmark per run of this
// program, so each peak working set is its own:
//   bench_pallimor.exe build|build-floor|build-floor-startup FOLDER RUNS
//   bench_pallimor.exe message|message-floor FOLDER RUNS
//   bench_pallimor.exe gif|gif-floor FOLDER RUNS WIDTH HEIGHT   (0 0: the default window)
//   bench_pallimor.exe scroll FOLDER RUNS          (wheel steps on the A4 form, and their floor)
//   bench_pallimor.exe gif-memory|gif-memory-parts|print-memory|print-command-memory FOLDER RUNS
// FOLDER holds a copy of the sample workspace; the A4 picture is made there once.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <gdiplus.h>

#include <atomic>
#include <cstdio>
#include <io.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_win32.h"
#include "bench_common.h"
#include "app/form_commands_win32.h"
#include "app/message_commands_win32.h"
#include "message/message_file_win32.h"
#include "message/message_text.h"
#include "platform/safe_file_win32.h"
#include "form/text_reading.h"
#include "form/definitions.h"
#include "form/form_image_win32.h"
#include "form/form_win32.h"
#include "output/capture_win32.h"
#include "output/print_win32.h"
#include "output/snapshot_win32.h"
#include "platform/gdiplus_session_win32.h"
#include "platform/text_win32.h"
#include "test_support_win32.h"

namespace {

namespace gp = Gdiplus;
namespace gpx = Gdiplus::DllExports;

constexpr int A4_WIDTH = 2480; // A4 at 300 dots per inch
constexpr int A4_HEIGHT = 3508;
constexpr int A4_FIELDS = 100;
const char* const A4_PICTURE = "a4_form.png";
const char* const A4_DEFINITIONS = "a4_form.defs";

// GDI+ running as the program runs it.
struct GdiplusRunning : GdiplusSession {
    GdiplusRunning() : GdiplusSession(gp::GdiplusStartup, gp::GdiplusShutdown) {}
};

bool EncoderFor(const wchar_t* mime, CLSID* clsid) {
    return FindEncoderClsid(mime, clsid) >= 0;
}

// A scanned-looking A4 form: ruled boxes, labels and a little grain, so the
// PNG compresses like a real one rather than like a blank page.
void MakeA4Picture() {
    if (GetFileAttributesA(A4_PICTURE) != INVALID_FILE_ATTRIBUTES) {
        return;
    }
    GdiplusRunning gdiplus;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = A4_WIDTH;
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
        int x = 120 + column * 1140;
        int y = 160 + row * 64;
        Rectangle(memory, x, y + 10, x + 1100, y + 60);
        std::string label = "Field " + std::to_string(k + 1);
        TextOutA(memory, x + 8, y + 14, label.c_str(), static_cast<int>(label.size()));
    }
    SelectObject(memory, oldFont);
    DeleteObject(font);
    auto* pixels = static_cast<unsigned char*>(bits);
    int stride = (A4_WIDTH * 3 + 3) & ~3;
    unsigned seed = 12345;
    for (int y = 0; y < A4_HEIGHT; y += 3) {
        for (int x = 0; x < A4_WIDTH; x += 5) {
            seed = seed * 1103515245u + 12345u;
            pixels[static_cast<size_t>(y) * stride + x * 3] ^=
                static_cast<unsigned char>(seed >> 29);
        }
    }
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
        int x = 120 + (k % 2) * 1140 + 200;
        int y = 160 + (k / 2) * 64 + 12;
        definitions += std::to_string(x) + "," + std::to_string(y) + ",890,46,\r\n";
    }
    definitions += "0,0,0,0\r\n";
    FILE* file = std::fopen(A4_DEFINITIONS, "wb");
    std::fwrite(definitions.data(), 1, definitions.size(), file);
    std::fclose(file);
}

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

std::string Extra(const char* key, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s=%.1f", key, value);
    return text;
}

const double A4_BITMAP_MB = Megabytes(static_cast<size_t>(A4_WIDTH) * A4_HEIGHT * 4);

void BenchBuild(int runs) {
    MakeA4Picture();
    StartMainWindow();
    std::vector<double> times;
    size_t afterFirst = 0;
    for (int i = 0; i <= runs; ++i) {
        double start = NowMs();
        BuildFormFromPath(TheDocument(), MainWindowHandle(), A4_DEFINITIONS);
        ApplyDefaultFieldFont(TheDocument().form);
        double took = NowMs() - start;
        Pump();
        if (TheDocument().form.Picture().width != A4_WIDTH ||
            TheDocument().form.fieldCount() != A4_FIELDS) {
            std::fprintf(stderr, "build: the A4 form was not built\n");
            std::exit(1);
        }
        if (i == 0) {
            afterFirst = MemoryCounters().WorkingSetSize; // the first build warms up
        } else {
            times.push_back(took);
        }
    }
    size_t afterLast = MemoryCounters().WorkingSetSize;
    PrintResult("build", times,
                Extra("bitmap_mb", A4_BITMAP_MB) + " " +
                    Extra("ws_after_first_mb", Megabytes(afterFirst)) + " " +
                    Extra("ws_after_last_mb", Megabytes(afterLast)));
}

// GDI+ alone: decode the picture and draw it into a screen-compatible bitmap.
double DecodeAndDraw(const wchar_t* path) {
    double start = NowMs();
    gp::GpImage* image = nullptr;
    gpx::GdipLoadImageFromFile(path, &image);
    UINT width = 0;
    UINT height = 0;
    gpx::GdipGetImageWidth(image, &width);
    gpx::GdipGetImageHeight(image, &height);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap =
        CreateCompatibleBitmap(screen, static_cast<int>(width), static_cast<int>(height));
    HGDIOBJ previous = SelectObject(memory, bitmap);
    gp::GpGraphics* graphics = nullptr;
    gpx::GdipCreateFromHDC(memory, &graphics);
    gpx::GdipDrawImageRectI(graphics, image, 0, 0, static_cast<INT>(width),
                            static_cast<INT>(height));
    gpx::GdipDeleteGraphics(graphics);
    gpx::GdipDisposeImage(image);
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    double took = NowMs() - start;
    if (width != A4_WIDTH) {
        std::fprintf(stderr, "build-floor: the A4 picture did not decode\n");
        std::exit(1);
    }
    DeleteObject(bitmap);
    return took;
}

void BenchBuildFloor(int runs, bool startEachTime) {
    MakeA4Picture();
    std::wstring path(A4_PICTURE, A4_PICTURE + std::string(A4_PICTURE).size());
    std::vector<double> times;
    GdiplusRunning* running = startEachTime ? nullptr : new GdiplusRunning;
    for (int i = 0; i <= runs; ++i) {
        double start = NowMs();
        double took = 0;
        if (startEachTime) {
            HMODULE library = LoadLibraryA("gdiplus.dll");
            {
                GdiplusRunning perBuild;
                DecodeAndDraw(path.c_str());
            }
            FreeLibrary(library);
            took = NowMs() - start;
        } else {
            took = DecodeAndDraw(path.c_str());
        }
        if (i > 0) {
            times.push_back(took);
        }
    }
    delete running;
    PrintResult(startEachTime ? "build-floor-startup" : "build-floor", times,
                Extra("bitmap_mb", A4_BITMAP_MB));
}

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

enum class MessageWay { Program, Stdio, DurableStdio };

void BenchMessage(int runs, MessageWay way) {
    const bool floor = way != MessageWay::Program;
    const std::vector<std::string> texts = MessageTexts();
    const std::string bytes = EncodeMessageFile("Default.defs", texts);
    std::vector<double> saves;
    std::vector<double> opens;
    std::vector<double> both;
    for (int i = 0; i <= runs; ++i) {
        std::string path = "Outgoing\\bench" + std::to_string(i % 2) + ".plr";
        double start = NowMs();
        if (way == MessageWay::Stdio) {
            FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        } else if (way == MessageWay::DurableStdio) {
            // What keeping an earlier file safe costs at the least: a file
            // beside it, forced to disk, then renamed over it.
            std::string temporary = path + ".new";
            FILE* file = std::fopen(temporary.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fflush(file);
            FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
            std::fclose(file);
            MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
        } else {
            std::string reason;
            if (!WriteMessageText(path, "Default.defs", texts, &reason)) {
                std::fprintf(stderr, "message: save failed: %s\n", reason.c_str());
                std::exit(1);
            }
        }
        double saved = NowMs();
        size_t got = 0;
        if (floor) {
            std::string back(bytes.size() + 16, '\0');
            FILE* file = std::fopen(path.c_str(), "rb");
            got = std::fread(&back[0], 1, back.size(), file);
            std::fclose(file);
        } else {
            got = ReadMessageText(path).fieldTexts.size() == texts.size() ? bytes.size() : 0;
        }
        double opened = NowMs();
        if (got != bytes.size()) {
            std::fprintf(stderr, "message: read back %zu of %zu\n", got, bytes.size());
            std::exit(1);
        }
        if (i > 0) {
            saves.push_back(saved - start);
            opens.push_back(opened - saved);
            both.push_back(opened - start);
        }
    }
    std::string name = way == MessageWay::Program ? "message"
                       : way == MessageWay::Stdio ? "message-floor"
                                                  : "message-floor-durable";
    PrintResult(name + "-save", saves);
    PrintResult(name + "-open", opens);
    PrintResult(name, both, Extra("file_kb", static_cast<double>(bytes.size()) / 1024.0));
}

// Lets the main window grow past the screen for the large snapshot.
WNDPROC programWindowProc = nullptr;

LRESULT CALLBACK UnboundedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CallWindowProcA(programWindowProc, window, message, wParam, lParam);
    if (message == WM_GETMINMAXINFO) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = POINT{4000, 4000};
    }
    return result;
}

void SizeClientArea(HWND window, int width, int height) {
    programWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UnboundedWindowProc)));
    RECT outer = {};
    RECT client = {};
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
    SendMessageA(edit != nullptr ? edit : combo, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(name.c_str()));
    double confirmed = NowMs();
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return confirmed;
}

// The client area copied with BitBlt into a GDI+ bitmap.
gp::GpBitmap* CaptureWithGdiplus(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    gp::GpBitmap* picture = nullptr;
    gpx::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &picture);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return picture;
}

std::vector<uint32_t> PixelsOf(gp::GpBitmap* picture, UINT& width, UINT& height) {
    gpx::GdipGetImageWidth(picture, &width);
    gpx::GdipGetImageHeight(picture, &height);
    gp::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    gp::BitmapData data = {};
    gpx::GdipBitmapLockBits(picture, &all, gp::ImageLockModeRead, PixelFormat32bppRGB, &data);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (UINT y = 0; y < height; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(y) * width],
                    static_cast<const unsigned char*>(data.Scan0) +
                        static_cast<ptrdiff_t>(y) * data.Stride,
                    width * sizeof(uint32_t));
    }
    gpx::GdipBitmapUnlockBits(picture, &data);
    return pixels;
}

// An 8-bit GIF through GDI+ from indices and a palette.
void SaveIndexedGif(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& colours,
                    UINT width, UINT height, const std::wstring& path) {
    gp::GpBitmap* indexed = nullptr;
    gpx::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0,
                                   PixelFormat8bppIndexed, nullptr, &indexed);
    gp::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    gp::BitmapData data = {};
    gpx::GdipBitmapLockBits(indexed, &all, gp::ImageLockModeWrite, PixelFormat8bppIndexed, &data);
    for (UINT y = 0; y < height; ++y) {
        std::memcpy(static_cast<unsigned char*>(data.Scan0) +
                        static_cast<ptrdiff_t>(y) * data.Stride,
                    &indices[static_cast<size_t>(y) * width], width);
    }
    gpx::GdipBitmapUnlockBits(indexed, &data);
    std::vector<unsigned char> block(sizeof(gp::ColorPalette) + 256 * sizeof(gp::ARGB));
    auto* palette = reinterpret_cast<gp::ColorPalette*>(block.data());
    palette->Count = static_cast<UINT>(colours.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        palette->Entries[i] = 0xFF000000u | colours[i];
    }
    gpx::GdipSetImagePalette(indexed, palette);
    CLSID gif = {};
    EncoderFor(L"image/gif", &gif);
    gpx::GdipSaveImageToFile(indexed, path.c_str(), &gif, nullptr);
    gpx::GdipDisposeImage(indexed);
}

// The snapshot's floor: capture, the cheapest colour reduction there is (3
// bits of red and green, 2 of blue) and GDI+'s GIF encoder. Wine's encoder
// writes nothing useful from a true-colour bitmap, so an 8-bit one it must be.
void SaveGifFloor(HWND window, const std::wstring& path) {
    gp::GpBitmap* picture = CaptureWithGdiplus(window);
    UINT width = 0;
    UINT height = 0;
    std::vector<uint32_t> pixels = PixelsOf(picture, width, height);
    gpx::GdipDisposeImage(picture);
    std::vector<uint8_t> indices(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t p = pixels[i];
        indices[i] =
            static_cast<uint8_t>(((p >> 16) & 0xE0) | ((p >> 11) & 0x1C) | ((p >> 6) & 0x03));
    }
    std::vector<uint32_t> colours(256);
    for (uint32_t i = 0; i < 256; ++i) {
        colours[i] = ((i & 0xE0) << 16) | ((i & 0x1C) << 11) | ((i & 0x03) << 6);
    }
    SaveIndexedGif(indices, colours, width, height, path);
}

void BenchGif(int runs, int width, int height, bool floor) {
    HWND window = StartMainWindow();
    if (width > 0) {
        SizeClientArea(window, width, height);
    }
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        SetWindowTextA(TheDocument().form.Field(k),
                       ("Typed text in field " + std::to_string(k)).c_str());
    }
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT client = {};
    GetClientRect(window, &client);
    std::vector<double> times;
    GdiplusRunning* running = floor ? new GdiplusRunning : nullptr;
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    for (int i = 0; i <= runs; ++i) {
        std::string name = std::string(folder) + "\\Completed messages\\bench" + std::to_string(i) +
                           (floor ? "-floor" : "") + ".gif";
        DeleteFileA(name.c_str());
        double took = 0;
        if (floor) {
            double start = NowMs();
            SaveGifFloor(window, std::wstring(name.begin(), name.end()));
            took = NowMs() - start;
        } else {
            std::atomic<double> confirmed{-1};
            std::thread driver([&confirmed, name] { confirmed = AnswerSaveDialog(name); });
            SaveFormImageCommand(TheDocument().form, window, TheDocument().workspace.completed);
            double end = NowMs();
            driver.join();
            took = end - confirmed;
        }
        if (GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
            std::fprintf(stderr, "gif: %s was not written\n", name.c_str());
            std::exit(1);
        }
        DeleteFileA(name.c_str());
        Pump();
        if (i > 0) {
            times.push_back(took);
        }
    }
    delete running;
    std::string label = std::string(floor ? "gif-floor-" : "gif-") + std::to_string(client.right) +
                        "x" + std::to_string(client.bottom);
    PrintResult(
        label, times,
        Extra("bitmap_mb", Megabytes(static_cast<size_t>(client.right) * client.bottom * 4)));
}

template <typename Work> void TimePart(const char* name, int runs, Work work) {
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        double took = work();
        if (i > 0) {
            times.push_back(took);
        }
    }
    PrintResult(name, times);
}

template <typename Work> double Timed(Work work) {
    double start = NowMs();
    work();
    return NowMs() - start;
}

// The A4 form's field rectangles.
std::vector<FieldRect> A4Fields() {
    return ParseDefinitions(ReadCappedText(A4_DEFINITIONS).text).fields;
}

// A picture of one pixel, so a build times the program's windows and not a decoder.
FormImage TinyPicture() {
    FormImage picture;
    HDC screen = GetDC(nullptr);
    picture.bitmap.Reset(CreateCompatibleBitmap(screen, 1, 1));
    ReleaseDC(nullptr, screen);
    picture.width = picture.height = 1;
    return picture;
}

// Where the time of start-up, a build, a message and a snapshot goes.
void BenchParts(int runs, int width, int height) {
    MakeA4Picture();
    const auto openAndClose = [] {
        MainWindow program(GetModuleHandleA(nullptr));
        double took = Timed([&program] { program.Open(); });
        DestroyWindow(program.Handle());
        Pump();
        return took;
    };
    openAndClose(); // the class is registered once per process, as in a run
    TimePart("part-start-main-window", runs, openAndClose);
    TimePart("part-start-sample-picture", runs, [] {
        FormImage image;
        double took = Timed([&image] { image = LoadFormImage(L"general_message.png"); });
        ReleaseFormImage(image);
        return took;
    });
    TimePart("part-gdiplus-start-stop", runs, [] {
        return Timed([] {
            HMODULE library = LoadLibraryA("gdiplus.dll");
            { GdiplusRunning once; }
            FreeLibrary(library);
        });
    });

    HWND window = StartMainWindow();
    TimePart("part-build-read-parse", runs,
             [] { return Timed([] { ParseDefinitions(ReadCappedText(A4_DEFINITIONS).text); }); });
    TimePart("part-build-picture", runs, [] {
        FormImage image;
        double took = Timed([&image] { image = LoadFormImage(L"a4_form.png"); });
        ReleaseFormImage(image);
        return took;
    });
    BuildFormFromPath(TheDocument(), window, A4_DEFINITIONS);
    ApplyDefaultFieldFont(TheDocument().form);
    TimePart("part-build-field-font", runs,
             [] { return Timed([] { ApplyDefaultFieldFont(TheDocument().form); }); });
    const std::vector<FieldRect> fields = A4Fields();
    TimePart("part-build-100-fields", runs, [window, &fields] {
        Form form;
        double took = Timed([&] { form.Build(window, fields, TinyPicture); });
        form.Release();
        return took;
    });
    TimePart("part-build-move-100-fields", runs, [window, &fields] {
        Form form;
        form.Build(window, fields, TinyPicture);
        double took = Timed([&form] {
            for (int k = 1; k <= form.fieldCount(); ++k) {
                MoveWindow(form.Field(k), 20, 12 + k * 31, 880, 44, TRUE);
            }
        });
        form.Release();
        return took;
    });
    TimePart("part-build-destroy-100-fields", runs, [window, &fields] {
        Form form;
        form.Build(window, fields, TinyPicture);
        return Timed([&form] { form.Release(); });
    });

    const std::string bytes = EncodeMessageFile("Default.defs", MessageTexts());
    const std::wstring target = L"Outgoing\\parts.plr";
    TimePart("part-save-write-replacing", runs,
             [&] { return Timed([&] { WriteFileReplacing(target, bytes); }); });
    TimePart("part-open-read", runs,
             [] { return Timed([] { ReadCappedText("Outgoing\\parts.plr"); }); });
    const std::string text = ReadCappedText("Outgoing\\parts.plr").text;
    TimePart("part-open-parse", runs,
             [&text] { return Timed([&text] { ParseMessageText(text); }); });

    // The snapshot's parts on the sample form, as the snapshot benchmark takes it: with the A4
    // form still up they would time the whole A4 form drawn off screen.
    BuildFormFromPath(TheDocument(), window, "Default.defs");
    ApplyDefaultFieldFont(TheDocument().form);
    if (width > 0) {
        SizeClientArea(window, width, height);
    }
    TimePart("part-gif-dialog-close", runs, [] {
        wchar_t name[GIF_NAME_BUFFER] = {};
        char folder[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, folder);
        std::string path = TheDocument().workspace.completed + "\\dialog.gif";
        std::atomic<double> confirmed{-1};
        std::thread driver([&confirmed, path] { confirmed = AnswerSaveDialog(path); });
        AskGifName(MainWindowHandle(), TheDocument().workspace.completed, name);
        double end = NowMs();
        driver.join();
        SetCurrentDirectoryA(folder);
        return end - confirmed;
    });
    TimePart("part-gif-redraw", runs, [window] {
        InvalidateRect(window, nullptr, TRUE);
        return Timed(
            [window] { RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); });
    });
    TimePart("part-gif-gdiplus-start-stop", runs,
             [] { return Timed([] { GdiplusRunning once; }); });
    GdiplusRunning gdiplus;
    TimePart("part-gif-capture", runs, [window] {
        GdiplusBitmap picture;
        ClientCapture copy;
        return Timed([&] { CaptureForGif(TheDocument().form, window, copy, picture); });
    });
    GdiplusBitmap picture;
    ClientCapture copy;
    CaptureForGif(TheDocument().form, window, copy, picture);
    UINT w = 0;
    UINT h = 0;
    gpx::GdipGetImageWidth(picture.get(), &w);
    gpx::GdipGetImageHeight(picture.get(), &h);
    GdiplusBitmap indexed;
    TimePart("part-gif-palette", runs, [&] {
        indexed.Reset(nullptr);
        return Timed([&] { ReduceColours(picture.get(), indexed); });
    });
    std::printf("INFO capture %ux%u reduced to an 8-bit palette\n", w, h);
    CLSID gif = {};
    EncoderFor(L"image/gif", &gif);
    TimePart("part-gif-encode", runs, [&] {
        std::string failure;
        return Timed([&] { EncodeGif(indexed.get(), gif, failure); });
    });
}

// The A4 form built in the default-size main window, with text in every field.
HWND StartWithA4Form() {
    MakeA4Picture();
    HWND window = StartMainWindow();
    BuildFormFromPath(TheDocument(), window, A4_DEFINITIONS);
    ApplyDefaultFieldFont(TheDocument().form);
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        SetWindowTextA(TheDocument().form.Field(k),
                       ("Typed text in field " + std::to_string(k)).c_str());
    }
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

// One wheel notch down or up, repainted before it returns; false when the view did not move.
// `moved` is the part before the repaint: the message and the form moving under the window.
bool WheelStep(HWND window, int delta, double& took, double& moved) {
    const POINT before = TheDocument().form.ScrollPosition();
    RECT client = {};
    GetClientRect(window, &client);
    POINT middle = {client.right / 2, client.bottom / 2};
    ClientToScreen(window, &middle);
    double start = NowMs();
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                 MAKELPARAM(middle.x, middle.y));
    moved = NowMs() - start;
    // UpdateWindow, spelled out: the panel and the boxes are children.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    took = NowMs() - start;
    const POINT after = TheDocument().form.ScrollPosition();
    return after.y != before.y;
}

// A step's moving taken apart as Form::ScrollTo does it: the panel moved under the window,
// then each scroll bar set with its redraw, the horizontal one to where it already is.
void ScrollStepParts(HWND window, int runs) {
    std::vector<double> panel;
    std::vector<double> moved;
    std::vector<double> unchanged;
    HWND imagePanel = TheDocument().form.ImagePanel();
    for (int i = 0; i < 40 * runs; ++i) {
        const POINT at = TheDocument().form.ScrollPosition();
        const int y = i % 2 == 0 ? at.y + 60 : at.y - 60;
        double start = NowMs();
        SetWindowPos(imagePanel, HWND_BOTTOM, -at.x, -y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        double panelMoved = NowMs();
        SetScrollPos(window, SB_VERT, y, TRUE);
        double barMoved = NowMs();
        SetScrollPos(window, SB_HORZ, at.x, TRUE);
        double end = NowMs();
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
        panel.push_back(panelMoved - start);
        moved.push_back(barMoved - panelMoved);
        unchanged.push_back(end - barMoved);
    }
    PrintResult("part-scroll-panel-move", panel);
    PrintResult("part-scroll-bar-moved", moved);
    PrintResult("part-scroll-bar-unchanged", unchanged);
}

// Wheel steps down the whole A4 form and back, each against one BitBlt of the client area
// straight after it, so a busy moment weighs on both.
void BenchScroll(int runs) {
    HWND window = StartWithA4Form();
    RECT client = {};
    GetClientRect(window, &client);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    std::vector<double> steps;
    std::vector<double> moves;
    std::vector<double> repaints;
    std::vector<double> blits;
    for (int pass = 0; pass <= runs; ++pass) {
        for (int delta : {-WHEEL_DELTA, WHEEL_DELTA}) {
            double took = 0;
            double moved = 0;
            while (WheelStep(window, delta, took, moved)) {
                double start = NowMs();
                BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
                GdiFlush();
                double blit = NowMs() - start;
                Pump();
                if (pass > 0) { // the first pass down and back warms up
                    steps.push_back(took);
                    moves.push_back(moved);
                    repaints.push_back(took - moved);
                    blits.push_back(blit);
                }
            }
            Pump();
        }
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    if (steps.empty()) {
        std::fprintf(stderr, "scroll: the wheel did not move the form\n");
        std::exit(1);
    }
    const std::string clientSize =
        Extra("client_w", client.right) + " " + Extra("client_h", client.bottom);
    PrintResult("scroll", steps, clientSize);
    PrintResult("scroll-floor", blits, clientSize);
    PrintResult("part-scroll-move", moves);
    PrintResult("part-scroll-repaint", repaints);
    ScrollStepParts(window, runs);
}

// The working set read without pause by a thread of its own. The process's own peak also
// holds the form build's, which is above most operations'; this one starts anew. Without
// pause, since a highest point may last a few milliseconds and a reader sleeping between
// reads missed one on a busy machine.
class WorkingSetSampler {
  public:
    WorkingSetSampler() : thread_([this] { Run(); }) {}
    ~WorkingSetSampler() {
        stop_ = true;
        thread_.join();
    }
    WorkingSetSampler(const WorkingSetSampler&) = delete;
    WorkingSetSampler& operator=(const WorkingSetSampler&) = delete;

    void Restart() { peak_ = MemoryCounters().WorkingSetSize; }
    size_t Peak() const {
        size_t now = MemoryCounters().WorkingSetSize;
        return now > peak_ ? now : peak_.load();
    }

  private:
    void Run() {
        while (!stop_) {
            size_t now = MemoryCounters().WorkingSetSize;
            if (now > peak_) {
                peak_ = now;
            }
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<size_t> peak_{0};
    std::thread thread_;
};

// The idle program's working set, once what the build left behind has settled.
size_t IdleWorkingSet() {
    for (int i = 0; i < 20; ++i) {
        Pump();
        Sleep(10);
    }
    return MemoryCounters().WorkingSetSize;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
}

std::wstring WholeFormGifPath() {
    return WideFromAnsi(TheDocument().workspace.completed) + L"\\bench-whole.gif";
}

// The whole-form snapshot with the product's own steps, each object living as long as
// SaveFormImageCommand keeps it: the capture's bitmap goes once GDI+ holds its copy, and
// that copy once the 8-bit one is made.
void SaveWholeFormGif(HWND window) {
    GdiplusRunning gdiplus;
    CLSID encoder = {};
    Check(FindEncoderClsid(L"image/gif", &encoder) >= 0, "FindEncoderClsid");
    GdiplusBitmap picture;
    {
        ClientCapture copy;
        Check(CaptureForGif(TheDocument().form, window, copy, picture) == gp::Ok, "CaptureForGif");
        Check(copy.width == A4_WIDTH && copy.height == A4_HEIGHT, "a capture of the whole form");
    }
    GdiplusBitmap indexed;
    Check(ReduceColours(picture.get(), indexed) == gp::Ok, "ReduceColours");
    picture.Reset(nullptr);
    std::string failure;
    std::string gif = EncodeGif(indexed.get(), encoder, failure);
    Check(!gif.empty(), "EncodeGif");
    Check(WriteFileReplacing(WholeFormGifPath(), gif).ok, "WriteFileReplacing");
}

// What a print holds of the form before its dialog opens: the whole-form capture read into
// a DIB of the capture's own depth, both alive while it is read, as the print's reading is.
void ReadWholeFormForPrint(HWND window) {
    std::unique_ptr<unsigned char[]> store;
    {
        ClientCapture copy;
        CaptureForm(TheDocument().form, window, copy);
        Check(copy.failure == CaptureFailure::None && copy.width == A4_WIDTH, "CaptureForm");
        BITMAP shape = {};
        GetObjectA(copy.bitmap.get(), sizeof shape, &shape);
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[256];
        } info = {};
        info.header.biSize = sizeof info.header;
        info.header.biWidth = shape.bmWidth;
        info.header.biHeight = shape.bmHeight;
        info.header.biPlanes = 1;
        info.header.biBitCount = shape.bmBitsPixel;
        info.header.biCompression = BI_RGB;
        size_t rowBytes = (static_cast<size_t>(shape.bmWidth) * shape.bmBitsPixel + 31) / 32 * 4;
        store.reset(new unsigned char[rowBytes * static_cast<size_t>(shape.bmHeight)]);
        HDC screen = GetDC(window);
        int lines = GetDIBits(screen, copy.bitmap.get(), 0, static_cast<UINT>(shape.bmHeight),
                              store.get(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
        ReleaseDC(window, screen);
        Check(lines == A4_HEIGHT, "GetDIBits");
    }
}

// The print command itself, its dialog cancelled once it is up: by then the pixel store is
// filled and the capture's bitmap gone. The dialog's own memory comes on top of the store.
void PrintWholeFormCancelled(HWND window, size_t& storeBytes) {
    std::atomic<bool> done{false};
    std::atomic<size_t> held{0};
    std::thread driver([&done, &held] {
        while (!done) {
            HWND dialog = FindShownWindow(GetCurrentProcessId(), "#32770", nullptr);
            if (dialog != nullptr) {
                if (held == 0) {
                    held = PrintPixelBytesHeld();
                }
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                Sleep(50);
            }
            Sleep(5);
        }
    });
    PrintFormCommand(TheDocument().form, window);
    done = true;
    driver.join();
    storeBytes = held;
}

enum class WholeFormCopy { Gif, PrintRead, PrintCommand };

// The working-set rise of saving or printing the A4 form over the idle program holding it,
// taken from the first run; the later runs tell whether the memory comes back.
void BenchWholeFormMemory(int runs, WholeFormCopy which) {
    HWND window = StartWithA4Form();
    const size_t idle = IdleWorkingSet();
    const size_t peakBefore = MemoryCounters().PeakWorkingSetSize;
    WorkingSetSampler sampler;
    std::vector<double> times;
    size_t firstSampled = 0;
    size_t firstPeak = 0;
    size_t storeBytes = 0;
    for (int i = 0; i < runs; ++i) {
        sampler.Restart();
        double start = NowMs();
        if (which == WholeFormCopy::Gif) {
            SaveWholeFormGif(window);
        } else if (which == WholeFormCopy::PrintRead) {
            ReadWholeFormForPrint(window);
        } else {
            PrintWholeFormCancelled(window, storeBytes);
        }
        times.push_back(NowMs() - start);
        if (i == 0) {
            firstSampled = sampler.Peak();
            firstPeak = MemoryCounters().PeakWorkingSetSize;
        }
        Pump();
    }
    DeleteFileW(WholeFormGifPath().c_str());
    const size_t after = IdleWorkingSet();
    const char* name = which == WholeFormCopy::Gif         ? "gif-memory"
                       : which == WholeFormCopy::PrintRead ? "print-memory"
                                                           : "print-command-memory";
    // The process's peak is the operation's only where it rose above the build's.
    const bool peakIsOwn = firstPeak > peakBefore;
    const double rise = Megabytes(peakIsOwn ? firstPeak : firstSampled) - Megabytes(idle);
    std::string extra =
        Extra("bitmap_mb", A4_BITMAP_MB) + " " + Extra("idle_ws_mb", Megabytes(idle)) + " " +
        Extra("peak_before_mb", Megabytes(peakBefore)) + " " + Extra("rise_mb", rise) + " " +
        Extra("sampled_rise_mb", Megabytes(firstSampled) - Megabytes(idle)) + " " +
        Extra("peak_is_own", peakIsOwn ? 1 : 0) + " " +
        Extra("after_mb", Megabytes(after) - Megabytes(idle));
    if (which == WholeFormCopy::PrintCommand) {
        extra += " " + Extra("store_mb", Megabytes(storeBytes));
    }
    PrintResult(name, times, extra);
}

// Where the whole-form GIF's memory is: its steps one at a time as SaveWholeFormGif takes
// them, CaptureForGif in its two halves, each with the peak while it ran and what stays
// held after, over the idle program.
class MemorySteps {
  public:
    explicit MemorySteps(size_t idle) : idle_(idle) {}
    template <typename Work> void Step(const char* name, Work work) {
        sampler_.Restart();
        double start = NowMs();
        work();
        double took = NowMs() - start;
        PrintResult(
            std::string("gif-memory-step-") + std::to_string(++count_) + "-" + name, {took},
            Extra("peak_mb", Megabytes(sampler_.Peak()) - Megabytes(idle_)) + " " +
                Extra("held_mb", Megabytes(MemoryCounters().WorkingSetSize) - Megabytes(idle_)));
    }

  private:
    size_t idle_;
    int count_ = 0;
    WorkingSetSampler sampler_;
};

void BenchGifMemoryParts() {
    HWND window = StartWithA4Form();
    MemorySteps steps(IdleWorkingSet());
    std::unique_ptr<GdiplusRunning> gdiplus;
    CLSID encoder = {};
    steps.Step("gdiplus-start", [&] {
        gdiplus = std::make_unique<GdiplusRunning>();
        FindEncoderClsid(L"image/gif", &encoder);
    });
    auto copy = std::make_unique<ClientCapture>();
    steps.Step("capture-hbitmap", [&] { CaptureForm(TheDocument().form, window, *copy); });
    GdiplusBitmap picture;
    steps.Step("gdiplus-bitmap-from-hbitmap", [&] {
        gp::GpBitmap* made = nullptr;
        gpx::GdipCreateBitmapFromHBITMAP(copy->bitmap.get(), nullptr, &made);
        picture.Reset(made);
    });
    steps.Step("hbitmap-freed", [&] { copy.reset(); });
    GdiplusBitmap indexed;
    steps.Step("reduce-colours", [&] { ReduceColours(picture.get(), indexed); });
    steps.Step("gdiplus-bitmap-freed", [&] { picture.Reset(nullptr); });
    std::string gif;
    steps.Step("encode", [&] {
        std::string failure;
        gif = EncodeGif(indexed.get(), encoder, failure);
    });
    steps.Step("write-file", [&] { WriteFileReplacing(WholeFormGifPath(), gif); });
    steps.Step("all-freed", [&] {
        gif = std::string();
        indexed.Reset(nullptr);
        gdiplus.reset();
    });
    DeleteFileW(WholeFormGifPath().c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s BENCHMARK FOLDER RUNS [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    const std::string which = argv[1];
    if (!SetCurrentDirectoryA(argv[2])) {
        std::fprintf(stderr, "no folder %s\n", argv[2]);
        return 2;
    }
    int runs = std::atoi(argv[3]);
    int width = argc > 5 ? std::atoi(argv[4]) : 0;
    int height = argc > 5 ? std::atoi(argv[5]) : 0;
    if (which == "build") {
        BenchBuild(runs);
    } else if (which == "build-floor") {
        BenchBuildFloor(runs, false);
    } else if (which == "build-floor-startup") {
        BenchBuildFloor(runs, true);
    } else if (which == "message") {
        BenchMessage(runs, MessageWay::Program);
    } else if (which == "message-floor") {
        BenchMessage(runs, MessageWay::Stdio);
    } else if (which == "message-floor-durable") {
        BenchMessage(runs, MessageWay::DurableStdio);
    } else if (which == "parts") {
        BenchParts(runs, width, height);
    } else if (which == "scroll") {
        BenchScroll(runs);
    } else if (which == "gif-memory") {
        BenchWholeFormMemory(runs, WholeFormCopy::Gif);
    } else if (which == "print-memory") {
        BenchWholeFormMemory(runs, WholeFormCopy::PrintRead);
    } else if (which == "print-command-memory") {
        BenchWholeFormMemory(runs, WholeFormCopy::PrintCommand);
    } else if (which == "gif-memory-parts") {
        BenchGifMemoryParts();
    } else if (which == "gif" || which == "gif-floor") {
        BenchGif(runs, width, height, which == "gif-floor");
    } else {
        std::fprintf(stderr, "unknown benchmark %s\n", which.c_str());
        return 2;
    }
    return 0;
}
