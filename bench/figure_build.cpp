// The form build (A4, 100 fields) against GDI+ decoding and drawing the same picture.
#include "figure_common.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "app/form_commands_win32.h"

namespace {

namespace gp = Gdiplus;
namespace gpx = Gdiplus::DllExports;

// Builds once more than asked, since run 0 is not counted: 5 runs mean six builds and five times.
// The working set after the first and after the last build are printed side by side, so memory
// that grows from build to build shows.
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
        // Messages the build left in the queue are handled after the clock has stopped.
        Pump();
        // A failed build could pass for a fast one, so a wrong width or field count ends the
        // program before a RESULT line is printed.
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
    // Made from the screen's DC: the new memory DC still holds its monochrome default bitmap, and
    // a bitmap compatible with that would have no colours.
    HBITMAP bitmap =
        CreateCompatibleBitmap(screen, static_cast<int>(width), static_cast<int>(height));
    HGDIOBJ previous = SelectObject(memory, bitmap);
    gp::GpGraphics* graphics = nullptr;
    gpx::GdipCreateFromHDC(memory, &graphics);
    gpx::GdipDrawImageRectI(graphics, image, 0, 0, static_cast<INT>(width),
                            static_cast<INT>(height));
    gpx::GdipDeleteGraphics(graphics);
    gpx::GdipDisposeImage(image);
    // A bitmap cannot be deleted while it is selected in a DC, so the old one goes back first.
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    double took = NowMs() - start;
    // The width starts at 0 and stays so when the picture cannot be loaded, so this check covers a
    // missing file too.
    if (width != A4_WIDTH) {
        std::fprintf(stderr, "build-floor: the A4 picture did not decode\n");
        std::exit(1);
    }
    DeleteObject(bitmap);
    return took;
}

// With startEachTime, each timed run loads the library and has a GdiplusRunning of its own;
// otherwise one object made before the loop serves all runs and stays out of the times. Run 0 is
// left out in both cases.
void BenchBuildFloor(int runs, bool startEachTime) {
    MakeA4Picture();
    // Widens the name byte by byte, which is right for plain ASCII only.
    std::wstring path(A4_PICTURE, A4_PICTURE + std::string(A4_PICTURE).size());
    std::vector<double> times;
    GdiplusRunning* running = startEachTime ? nullptr : new GdiplusRunning;
    for (int i = 0; i <= runs; ++i) {
        double start = NowMs();
        double took = 0;
        if (startEachTime) {
            // The inner block ends perBuild while the library is still held, and took is read
            // after FreeLibrary, so the shutdown counts as well.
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
    // Null when each run had its own object, and deleting null does nothing.
    delete running;
    PrintResult(startEachTime ? "build-floor-startup" : "build-floor", times,
                Extra("bitmap_mb", A4_BITMAP_MB));
}

} // namespace

void BuildFigure(const FigureArgs& args) {
    BenchBuild(args.runs);
}
void BuildFloorFigure(const FigureArgs& args) {
    BenchBuildFloor(args.runs, false);
}
void BuildFloorStartupFigure(const FigureArgs& args) {
    BenchBuildFloor(args.runs, true);
}
