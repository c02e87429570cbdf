// Portable mapping between the maker's window and the picture: a zoom and a scroll
// position. Every conversion of the window goes through these two functions.
#pragma once

#include "form/definitions.h"
#include "maker/form_edit.h"

#include <cstdint>

constexpr int32_t MIN_ZOOM_PERCENT = 5;
constexpr int32_t MAX_ZOOM_PERCENT = 800;

struct WindowPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct ViewMapping {
    int32_t zoomPercent = 100;
    int32_t scrollX = 0; // the window pixel of the zoomed picture at the client's left edge
    int32_t scrollY = 0;
};

// The picture pixel under a window pixel (rounded down, also left of and above the picture).
PicturePoint WindowToPicture(const ViewMapping& view, WindowPoint point);
// Where a picture pixel's top-left corner lands in the window.
WindowPoint PictureToWindow(const ViewMapping& view, PicturePoint point);

struct WindowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A field's box in the window: from its first pixel's corner to past its last.
WindowRect FieldToWindow(const ViewMapping& view, const FieldRect& field);

// A length of the picture at the zoom, for scroll ranges.
int32_t ZoomedLength(int32_t length, int32_t zoomPercent);

// The largest zoom at which the whole picture fits the client area, within the limits.
int32_t FitZoomPercent(int32_t pictureWidth, int32_t pictureHeight, int32_t clientWidth,
                       int32_t clientHeight);
