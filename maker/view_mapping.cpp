/*
 * Converts points, field boxes and lengths between window pixels and picture pixels in whole
 * numbers. The way to the picture adds the scroll and rounds down; the way to the window rounds up
 * and then takes the scroll off. Products and sums are formed in 64 bits and clamped on return to
 * 32, so extreme coordinates stop at the limits instead of wrapping.
 */
#include "maker/view_mapping.h"

#include <algorithm>

namespace {

// Plain division rounds toward zero, so an inexact negative quotient is lowered by one: -50 by 100
// gives -1, not 0.
int64_t FloorDivide(int64_t number, int64_t divisor) {
    int64_t quotient = number / divisor;
    return (number % divisor != 0 && (number < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The zoom is limited at each use, so a stored zoom of 0 counts as 5 and never becomes a zero
// divisor.
int32_t ZoomOf(const ViewMapping& view) {
    return std::clamp(view.zoomPercent, MIN_ZOOM_PERCENT, MAX_ZOOM_PERCENT);
}

int32_t ToPicture(int32_t window, int32_t scroll, int32_t zoom) {
    return Clamp32(FloorDivide((int64_t{window} + scroll) * 100, zoom));
}

// Rounded up, so that ToPicture gives back the same pixel at every zoom.
int32_t ToWindow(int32_t picture, int32_t scroll, int32_t zoom) {
    // Negating before and after turns rounding down into rounding up: pixel 1 at 150 percent is
    // -FloorDivide(-150, 100) = 2.
    return Clamp32(-FloorDivide(-(int64_t{picture} * zoom), 100) - scroll);
}

} // namespace

PicturePoint WindowToPicture(const ViewMapping& view, WindowPoint point) {
    int32_t zoom = ZoomOf(view);
    return PicturePoint{ToPicture(point.x, view.scrollX, zoom),
                        ToPicture(point.y, view.scrollY, zoom)};
}

WindowPoint PictureToWindow(const ViewMapping& view, PicturePoint point) {
    int32_t zoom = ZoomOf(view);
    return WindowPoint{ToWindow(point.x, view.scrollX, zoom),
                       ToWindow(point.y, view.scrollY, zoom)};
}

WindowRect FieldToWindow(const ViewMapping& view, const FieldRect& field) {
    WindowPoint topLeft = PictureToWindow(view, PicturePoint{field.x, field.y});
    // The far corner is mapped as a point, not as a zoomed size, so fields that touch in the
    // picture also touch in the window.
    WindowPoint bottomRight =
        PictureToWindow(view, PicturePoint{Clamp32(int64_t{field.x} + field.width),
                                           Clamp32(int64_t{field.y} + field.height)});
    return WindowRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

int32_t ZoomedLength(int32_t length, int32_t zoomPercent) {
    int32_t zoom = std::clamp(zoomPercent, MIN_ZOOM_PERCENT, MAX_ZOOM_PERCENT);
    return Clamp32(-FloorDivide(-(int64_t{std::max(length, 0)} * zoom), 100));
}

int32_t FitZoomPercent(int32_t pictureWidth, int32_t pictureHeight, int32_t clientWidth,
                       int32_t clientHeight) {
    // An empty picture would divide by zero below.
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        return 100;
    }
    // Both quotients round down, so the smaller one fits both ways: 1000 x 500 in 640 x 480 gives
    // 64 and 96, hence 64.
    int64_t across = int64_t{std::max(clientWidth, 1)} * 100 / pictureWidth;
    int64_t down = int64_t{std::max(clientHeight, 1)} * 100 / pictureHeight;
    return static_cast<int32_t>(
        std::clamp<int64_t>(std::min(across, down), MIN_ZOOM_PERCENT, MAX_ZOOM_PERCENT));
}
