// A window's two scroll bars over content larger than it, the same for the form and the
// Form Maker's canvas.
#pragma once

#include <windows.h>

#include <functional>

// Sets both bars for the content `extent` gives for a client area, and clamps `at` (the
// content's pixel at the client's top-left corner) to where the view may stand. Twice: a bar
// that appears narrows the client area, which may call for the other.
void LayOutScrollBars(HWND window, POINT& at, const std::function<SIZE(const RECT&)>& extent);

// Where a scroll-bar request (SB_LINEUP ... SB_BOTTOM) moves the view along `bar` from
// `position`: `line` pixels a line, `page` a page. False for a request that moves nothing.
bool ScrollRequestTarget(HWND window, int bar, int request, int view, int content, int line,
                         int page, int& position);

// Redrawing a bar costs milliseconds under Wine: only a bar that moves is drawn again.
void MoveScrollBar(HWND window, int bar, int position);
