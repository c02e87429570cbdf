#include "platform/scroll_bars_win32.h"

#include "platform/scroll_rules.h"

void LayOutScrollBars(HWND window, POINT& at, const std::function<SIZE(const RECT&)>& extent) {
    for (int pass = 0; pass < 2; ++pass) {
        RECT client = {};
        GetClientRect(window, &client);
        const SIZE size = extent(client);
        const int bars[] = {SB_HORZ, SB_VERT};
        const LONG views[] = {client.right, client.bottom};
        const LONG contents[] = {size.cx, size.cy};
        LONG* positions[] = {&at.x, &at.y};
        for (int i = 0; i < 2; ++i) {
            *positions[i] = ClampScroll(*positions[i], views[i], contents[i]);
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMin = 0;
            info.nMax = contents[i] > 0 ? contents[i] - 1 : 0;
            info.nPage = static_cast<UINT>(views[i] > 0 ? views[i] : 0);
            info.nPos = *positions[i];
            SetScrollInfo(window, bars[i], &info, TRUE);
        }
    }
}

bool ScrollRequestTarget(HWND window, int bar, int request, int view, int content, int line,
                         int page, int& position) {
    switch (request) {
    case SB_LINEUP:
        position = ScrollBy(position, -line, view, content);
        return true;
    case SB_LINEDOWN:
        position = ScrollBy(position, line, view, content);
        return true;
    case SB_PAGEUP:
        position = ScrollBy(position, -page, view, content);
        return true;
    case SB_PAGEDOWN:
        position = ScrollBy(position, page, view, content);
        return true;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The 32-bit track position: the message's own is 16 bits.
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(window, bar, &info);
        position = ClampScroll(info.nTrackPos, view, content);
        return true;
    }
    case SB_TOP:
        position = 0;
        return true;
    case SB_BOTTOM:
        position = ClampScroll(content, view, content);
        return true;
    default:
        return false;
    }
}

void MoveScrollBar(HWND window, int bar, int position) {
    if (GetScrollPos(window, bar) != position) {
        SetScrollPos(window, bar, position, TRUE);
    }
}
