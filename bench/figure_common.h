// What the figures of bench_pallimor.exe share: the A4 form they measure on, the program
// started as the tests start it, and each figure's entry for the table in bench_pallimor.cpp.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <string>
#include <vector>

#include "bench_common.h"
#include "platform/gdiplus_session_win32.h"
#include "test_support_win32.h" // the program started and stopped as the tests do

constexpr int A4_WIDTH = 2480; // A4 at 300 dots per inch
constexpr int A4_HEIGHT = 3508;
constexpr int A4_FIELDS = 100;
const char* const A4_PICTURE = "a4_form.png";
const char* const A4_DEFINITIONS = "a4_form.defs";
const double A4_BITMAP_MB = Megabytes(static_cast<size_t>(A4_WIDTH) * A4_HEIGHT * 4);

// GDI+ running as the program runs it.
struct GdiplusRunning : GdiplusSession {
    GdiplusRunning() : GdiplusSession(Gdiplus::GdiplusStartup, Gdiplus::GdiplusShutdown) {}
};

bool EncoderFor(const wchar_t* mime, CLSID* clsid);
void MakeA4Picture(); // in the current folder, once
void Pump();
HWND StartMainWindow();
HWND StartWithA4Form();
std::string Extra(const char* key, double value);
std::vector<std::string> MessageTexts();
void SizeClientArea(HWND window, int width, int height);
double AnswerSaveDialog(const std::string& name);

// The command line after the figure's name: RUNS [WIDTH HEIGHT].
struct FigureArgs {
    int runs;
    int width;
    int height;
};

// figure_build.cpp
void BuildFigure(const FigureArgs& args);
void BuildFloorFigure(const FigureArgs& args);
void BuildFloorStartupFigure(const FigureArgs& args);
// figure_message.cpp
void MessageFigure(const FigureArgs& args);
void MessageFloorFigure(const FigureArgs& args);
void MessageFloorDurableFigure(const FigureArgs& args);
// figure_gif.cpp
void GifFigure(const FigureArgs& args);
void GifFloorFigure(const FigureArgs& args);
// figure_parts.cpp
void PartsFigure(const FigureArgs& args);
// figure_scroll.cpp
void ScrollFigure(const FigureArgs& args);
// figure_memory.cpp
void GifMemoryFigure(const FigureArgs& args);
void GifMemoryPartsFigure(const FigureArgs& args);
void PrintMemoryFigure(const FigureArgs& args);
void PrintCommandMemoryFigure(const FigureArgs& args);
