// Wheel steps on the A4 form, each repainted, against one BitBlt of the client area.
#include "figure_common.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window_win32.h"

namespace {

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

} // namespace

void ScrollFigure(const FigureArgs& args) {
    BenchScroll(args.runs);
}
