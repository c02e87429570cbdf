#include "platform/scroll_rules.h"

#include <algorithm>
#include <cstdint>

int ClampScroll(int position, int viewSize, int contentSize) {
    int most = std::max(0, contentSize - std::max(0, viewSize));
    return std::clamp(position, 0, most);
}

int ScrollToShow(int position, int viewSize, int contentSize, int itemStart, int itemSize) {
    int64_t end = int64_t{itemStart} + std::max(0, itemSize);
    if (itemSize > viewSize || itemStart < position) {
        position = itemStart;
    } else if (end > int64_t{position} + viewSize) {
        position = static_cast<int>(end - viewSize);
    }
    return ClampScroll(position, viewSize, contentSize);
}

int ScrollBy(int position, int delta, int viewSize, int contentSize) {
    int64_t moved = int64_t{position} + delta;
    moved = std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX);
    return ClampScroll(static_cast<int>(moved), viewSize, contentSize);
}
