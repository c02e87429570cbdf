#include "maker/view_mapping.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewMapping, WindowAndPictureMapBothWays) {
    struct Case {
        int32_t zoom, scrollX, scrollY;
        WindowPoint window;
        PicturePoint picture;
    } cases[] = {
        {100, 0, 0, {15, 40}, {15, 40}}, {100, 30, 7, {15, 40}, {45, 47}},
        {200, 0, 0, {41, 40}, {20, 20}}, // the second window pixel of picture pixel 20
        {200, 100, 0, {0, 0}, {50, 0}},  {50, 0, 0, {10, 10}, {20, 20}},
        {150, 0, 0, {-1, -2}, {-1, -2}}, // left of and above the picture: rounded down
        {300, 0, 0, {299, 2}, {99, 0}},
    };
    for (const Case& c : cases) {
        ViewMapping view{c.zoom, c.scrollX, c.scrollY};
        PicturePoint p = WindowToPicture(view, c.window);
        EXPECT_EQ(p.x, c.picture.x) << c.zoom << "% at " << c.window.x;
        EXPECT_EQ(p.y, c.picture.y) << c.zoom << "% at " << c.window.y;
    }
}

TEST(ViewMapping, APicturePixelsCornerMapsBackToItAtEveryZoomFromOneHundred) {
    for (int32_t zoom : {100, 125, 150, 200, 333, 800}) {
        for (int32_t scroll : {0, 17}) {
            ViewMapping view{zoom, scroll, scroll};
            for (int32_t x : {-3, 0, 1, 2, 7, 99, 1000, 4095}) {
                PicturePoint back =
                    WindowToPicture(view, PictureToWindow(view, PicturePoint{x, x}));
                EXPECT_EQ(back.x, x) << zoom << "% scroll " << scroll;
                EXPECT_EQ(back.y, x) << zoom << "% scroll " << scroll;
            }
        }
    }
}

TEST(ViewMapping, FieldBoxesScaleWithTheZoomAndTheScroll) {
    WindowRect box = FieldToWindow(ViewMapping{200, 10, 20}, FieldRect{5, 10, 30, 8});
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 60);
    EXPECT_EQ(box.bottom, 16);
}

TEST(ViewMapping, OutOfRangeZoomAndHugeValuesStayInRange) {
    // A zoom of 0 would divide by zero; it is taken as the smallest.
    PicturePoint p = WindowToPicture(ViewMapping{0, 0, 0}, WindowPoint{10, 10});
    EXPECT_EQ(p.x, 10 * 100 / MIN_ZOOM_PERCENT);
    WindowPoint w = PictureToWindow(ViewMapping{800, 0, 0}, PicturePoint{INT32_MAX, INT32_MIN});
    EXPECT_EQ(w.x, INT32_MAX);
    EXPECT_EQ(w.y, INT32_MIN);
}

TEST(ViewMapping, FitTakesTheTighterSideWithinTheLimits) {
    EXPECT_EQ(FitZoomPercent(2480, 3508, 740, 544), 15); // an A4 scan: its height decides
    EXPECT_EQ(FitZoomPercent(400, 100, 800, 600), 200);  // a small picture grows
    EXPECT_EQ(FitZoomPercent(100000, 10, 800, 600), MIN_ZOOM_PERCENT);
    EXPECT_EQ(FitZoomPercent(10, 10, 5000, 5000), MAX_ZOOM_PERCENT);
    EXPECT_EQ(FitZoomPercent(0, 0, 800, 600), 100); // no picture
    EXPECT_EQ(ZoomedLength(333, 150), 500);         // rounded up: the last pixel shows
    EXPECT_EQ(ZoomedLength(-5, 150), 0);
}

} // namespace
