// Portable arithmetic of a form larger than its window: where the view may stand and where
// it must move to show a field. Positions are the form's pixels at the view's top-left corner.
#pragma once

// The nearest position at which a view of viewSize shows only the form (0 when it all fits).
int ClampScroll(int position, int viewSize, int contentSize);

// The position nearest to `position` that shows [itemStart, itemStart + itemSize): the whole
// of it when it fits the view, otherwise as much as fits from its start.
int ScrollToShow(int position, int viewSize, int contentSize, int itemStart, int itemSize);

// The position after one scroll step of `delta` pixels, clamped.
int ScrollBy(int position, int delta, int viewSize, int contentSize);
