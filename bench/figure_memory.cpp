// The working-set rise of saving and printing the whole A4 form, and the GIF's steps.
#include "figure_common.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_win32.h"
#include "output/capture_win32.h"
#include "output/print_win32.h"
#include "output/snapshot_win32.h"
#include "platform/safe_file_win32.h"
#include "platform/text_win32.h"

namespace {

namespace gp = Gdiplus;
namespace gpx = Gdiplus::DllExports;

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

void GifMemoryFigure(const FigureArgs& args) {
    BenchWholeFormMemory(args.runs, WholeFormCopy::Gif);
}
void GifMemoryPartsFigure(const FigureArgs&) {
    BenchGifMemoryParts();
}
void PrintMemoryFigure(const FigureArgs& args) {
    BenchWholeFormMemory(args.runs, WholeFormCopy::PrintRead);
}
void PrintCommandMemoryFigure(const FigureArgs& args) {
    BenchWholeFormMemory(args.runs, WholeFormCopy::PrintCommand);
}
