/*
 * Tests the search for boxes by drawing synthetic scans, whose fields are known in advance, and
 * comparing what FindBoxes returns with ExpectedFields. A layout function puts boxes, labels and
 * lines on a Sheet; DrawScan then turns the sheet into a grey picture with the skew, shades,
 * grain, specks and border that a ScanLook asks for. Other tests hand FindBoxes raw pixel patterns
 * and inconsistent pictures, where the point is that the result stays within bounds or empty. The
 * last test covers GreyFromBgra, which makes such grey pictures from 32-bit pixels.
 */
#include "maker/box_finder.h"

#include "drawn_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

namespace {

// Each value is compared on its own, two pixels inclusive: an x of 10 matches 12 but not 13. Skew,
// soft edges and specks may shift an edge slightly, so exact equality would be too strict.
bool Near(const FieldRect& a, const FieldRect& b) {
    return std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2 &&
           std::abs(a.width - b.width) <= 2 && std::abs(a.height - b.height) <= 2;
}

std::string Describe(const FieldRect& f) {
    return std::to_string(f.x) + "," + std::to_string(f.y) + "," + std::to_string(f.width) + "," +
           std::to_string(f.height);
}

// The same fields in the same order, every coordinate within two pixels.
void ExpectFields(const std::vector<FieldRect>& found, const std::vector<FieldRect>& expected) {
    std::ostringstream differences;
    // Runs to the end of the longer list, so a missing or extra field shows as "-". Fields are
    // paired by position: one missed in the middle also puts the later ones out of step.
    for (size_t k = 0; k < std::max(found.size(), expected.size()); ++k) {
        const bool both = k < found.size() && k < expected.size();
        if (!both || !Near(found[k], expected[k])) {
            differences << "  " << k << ": found " << (k < found.size() ? Describe(found[k]) : "-")
                        << ", expected " << (k < expected.size() ? Describe(expected[k]) : "-")
                        << "\n";
        }
    }
    EXPECT_TRUE(differences.str().empty())
        << found.size() << " found, " << expected.size() << " expected\n"
        << differences.str();
}

// Layouts at k times 150 dots per inch. Boxes too small to type in are sized in pixels: the
// form is shown pixel for pixel whatever its resolution.

void Boxes(Sheet& s, double k) {
    s.width = static_cast<int32_t>(740 * k);
    s.height = static_cast<int32_t>(440 * k);
    s.Box(40 * k, 40 * k, 420 * k, 30 * k);
    s.Box(480 * k, 40 * k, 160 * k, 30 * k);
    // The smallest that takes a field: 18 light pixels inside, a field of 14.
    s.Box(660 * k, 44 * k, 18 + 2 * s.line, 18 + 2 * s.line);
    s.Box(40 * k, 100 * k, 60 * k, 300 * k);
    s.Box(120 * k, 100 * k, 200 * k, 200 * k);
    // Too small: 14 light pixels inside, a field of 10.
    s.Outline(340 * k, 100 * k, 14 + 2 * s.line, 14 + 2 * s.line);
    s.Box(400 * k, 100 * k, 300 * k, 40 * k);
}

// Boxes inside a frame: the frame is no field.
void Framed(Sheet& s, double k) {
    s.width = static_cast<int32_t>(500 * k);
    s.height = static_cast<int32_t>(400 * k);
    s.Outline(40 * k, 40 * k, 420 * k, 320 * k);
    s.Box(70 * k, 70 * k, 150 * k, 30 * k);
    s.Box(240 * k, 70 * k, 190 * k, 30 * k);
}

void Labelled(Sheet& s, double k) {
    s.width = static_cast<int32_t>(740 * k);
    s.height = static_cast<int32_t>(360 * k);
    s.LabelledBox(40 * k, 40 * k, 400 * k, 30 * k, 6, 9 * k, LabelSide::Beside);
    s.LabelledBox(460 * k, 40 * k, 240 * k, 30 * k, 4, 9 * k, LabelSide::Beside);
    s.LabelledBox(40 * k, 100 * k, 320 * k, 120 * k, 8, 9 * k, LabelSide::Below);
    s.LabelledBox(380 * k, 100 * k, 320 * k, 60 * k, 5, 10 * k, LabelSide::Below);
    // A label of two lines: the field goes below both.
    s.LabelledBox(40 * k, 240 * k, 660 * k, 80 * k, 12, 9 * k, LabelSide::Below, 2);
}

void Table(Sheet& s, double k) {
    s.width = static_cast<int32_t>(700 * k);
    s.height = static_cast<int32_t>(220 * k);
    s.Text(40 * k, 20 * k, 10 * k, 12);
    s.Table(40 * k, 40 * k, 5, 4, 120 * k, 30 * k);
}

// Nothing here is a box: text, big and small; underlines; a box too small; a box with one side
// open; a filled block; two lines close together.
void NoBoxes(Sheet& s, double k) {
    s.width = static_cast<int32_t>(720 * k);
    s.height = static_cast<int32_t>(300 * k);
    s.Text(40 * k, 40 * k, 24 * k, 12);
    s.Text(40 * k, 80 * k, 10 * k, 40);
    s.Text(40 * k, 100 * k, 10 * k, 35);
    // The result is used as the place where the text ends, so the underline starts a little to the
    // right of it, like a blank to be filled in.
    const double end = s.Text(40 * k, 140 * k, 10 * k, 8);
    s.Rule(end + 6 * k, 150 * k, 600 * k, 150 * k + s.line);
    s.Outline(620 * k, 40 * k, 14 + 2 * s.line, 14 + 2 * s.line);
    // Top, left and bottom of a box from 40 to 300 across; the right side is left open.
    s.Rule(40 * k, 200 * k, 300 * k, 200 * k + s.line);
    s.Rule(40 * k, 200 * k, 40 * k + s.line, 260 * k);
    s.Rule(40 * k, 260 * k - s.line, 300 * k, 260 * k);
    s.Rule(340 * k, 200 * k, 380 * k, 240 * k);
    // At k = 1 with a line of 1 the gap is 3 light pixels; at k = 2 with a line of 3 it is 8 - 3 =
    // 5.
    s.Rule(420 * k, 200 * k, 700 * k, 200 * k + s.line);
    s.Rule(420 * k, 204 * k, 700 * k, 204 * k + s.line);
}

// The defaults give black ink on white paper with no disturbance, so a case names just what
// differs. The braces fill ScanLook by position, so the order must follow its members.
ScanLook Look(double degrees, uint8_t paper = 255, uint8_t ink = 0, int grain = 0,
              double speckle = 0, int border = 0, uint32_t seed = 1) {
    return {degrees, paper, ink, grain, speckle, border, seed};
}

struct FinderCase {
    const char* name;
    void (*layout)(Sheet&, double);
    int dotsPerInch;
    double line;
    ScanLook look;
};

TEST(FindBoxes, GivesEveryFieldOfDrawnScans) {
    const FinderCase cases[] = {
        {"clean, thin lines", Boxes, 150, 1, Look(0)},
        {"clean", Boxes, 300, 3, Look(0)},
        {"frame round boxes", Framed, 150, 2, Look(0)},
        {"skewed half a degree", Boxes, 150, 2, Look(0.5)},
        {"skewed half a degree", Boxes, 300, 3, Look(0.5)},
        {"skewed one degree, thin lines", Boxes, 150, 1, Look(1)},
        {"skewed one degree", Boxes, 300, 3, Look(1)},
        {"skewed back one degree", Boxes, 300, 2, Look(-1)},
        {"speckled and grainy", Boxes, 150, 1, Look(0, 255, 0, 30, 0.004, 0, 3)},
        {"speckled, grainy, skewed", Boxes, 300, 3, Look(0.3, 255, 0, 30, 0.004, 0, 4)},
        // One pixel in a hundred flipped: specks near each other are still no label.
        {"heavily speckled", Table, 300, 3, Look(-0.5, 255, 0, 30, 0.01, 0, 14)},
        {"grey paper", Boxes, 150, 2, Look(0, 185, 60, 8, 0, 0, 5)},
        {"grey paper, skewed, speckled", Boxes, 300, 3, Look(-0.7, 200, 50, 12, 0.002, 0, 6)},
        {"scanner border", Boxes, 150, 2, Look(0.4, 240, 10, 6, 0.001, 14, 9)},
        {"labels", Labelled, 150, 1, Look(0)},
        {"labels, skewed, grey", Labelled, 300, 3, Look(0.5, 215, 30, 10, 0.002, 0, 7)},
        {"labels, skewed back one degree", Labelled, 150, 2, Look(-1, 240, 20, 6, 0, 0, 12)},
        // A one-line box at 300 dpi whose label is all small letters.
        {"labels, thick lines", Labelled, 300, 5, Look(0, 230, 20, 10, 0.002, 0, 5)},
        {"labels, thick lines, skewed back one degree", Labelled, 150, 3,
         Look(-1, 230, 20, 10, 0.002, 0, 5)},
        // The lines' soft edges come within two pixels of the labels.
        {"labels close to soft lines", Labelled, 150, 1.5, Look(0, 230, 20, 10, 0.002, 0, 5)},
        {"table", Table, 150, 1, Look(0)},
        {"table skewed one degree", Table, 150, 2, Look(1)},
        {"table skewed, speckled", Table, 300, 3, Look(-0.5, 230, 20, 15, 0.003, 0, 8)},
        {"no boxes", NoBoxes, 150, 1, Look(0.7, 235, 20, 10, 0.003, 12, 10)},
        {"no boxes", NoBoxes, 300, 3, Look(0)},
    };
    for (const FinderCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.dotsPerInch) + " dpi");
        Sheet sheet;
        // Must be set before the layout runs: the layouts compute outlines and rules from it, such
        // as 18 + 2 * 3 = 24 pixels for the smallest box with a line of 3.
        sheet.line = c.line;
        c.layout(sheet, c.dotsPerInch / 150.0);
        // The same look goes to both calls, since the expected fields must describe the very scan
        // that is searched.
        const std::vector<FieldRect> expected = ExpectedFields(sheet, c.look);
        ExpectFields(FindBoxes(DrawScan(sheet, c.look)), expected);
    }
}

TEST(FindBoxes, GivesTheFieldsOfAWholeScannedForm) {
    const Sheet sheet = DrawnA4Form(150);
    const ScanLook look = Look(0.5, 225, 30, 12, 0.002, 0, 11);
    ExpectFields(FindBoxes(DrawScan(sheet, look)), ExpectedFields(sheet, look));
}

// Pictures no scanner makes: none may crash or run away, and whatever comes out is a field
// inside the picture.
TEST(FindBoxes, SurvivesHostilePictures) {
    struct Case {
        const char* name;
        int32_t width, height;
        std::function<bool(int, int)> dark;
        int fields; // -1: any
    };
    // A fixed seed makes the noise the same in each run. The state changes with every call, so the
    // picture also depends on the pixels being filled row by row.
    uint32_t noise = 12345;
    // In the grid of boxes, lines at 0, 20 and so on to 380 close 19 cells each way, 361 in all,
    // and the strip from 381 to 399 has no outer line. In the fine grid only 2 light pixels lie
    // between lines, far under the 18 a field needs.
    const Case cases[] = {
        {"all black", 300, 200, [](int, int) { return true; }, 0},
        {"all white", 300, 200, [](int, int) { return false; }, 0},
        {"one pixel", 1, 1, [](int, int) { return true; }, 0},
        {"one row", 5000, 1, [](int x, int) { return x % 2 == 0; }, 0},
        {"one column", 1, 5000, [](int, int y) { return y % 3 == 0; }, 0},
        {"widest", 32767, 2, [](int x, int) { return x % 5 == 0; }, 0},
        {"tallest", 2, 32767, [](int, int y) { return y % 5 == 0; }, 0},
        {"horizontal stripes", 400, 300, [](int, int y) { return y % 4 < 2; }, 0},
        {"vertical stripes", 400, 300, [](int x, int) { return x % 2 == 0; }, 0},
        {"checkerboard", 400, 300, [](int x, int y) { return (x + y) % 2 == 0; }, 0},
        {"grid too fine", 400, 300, [](int x, int y) { return x % 3 == 0 || y % 3 == 0; }, 0},
        // Cells 19 pixels inside; the last row and column are open to the picture's edge.
        {"grid of boxes", 400, 400, [](int x, int y) { return x % 20 == 0 || y % 20 == 0; },
         19 * 19},
        {"nested squares", 600, 600,
         [](int x, int y) { return std::max(std::abs(x - 300), std::abs(y - 300)) % 12 == 0; }, -1},
        {"noise", 500, 500,
         [&noise](int, int) {
             noise = noise * 1103515245 + 12345;
             return (noise >> 16) % 2 == 0;
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GreyPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.pixels.resize(static_cast<size_t>(c.width) * c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                picture.pixels[static_cast<size_t>(y) * c.width + x] = c.dark(x, y) ? 0 : 255;
            }
        }
        const std::vector<FieldRect> fields = FindBoxes(picture);
        if (c.fields >= 0) {
            EXPECT_EQ(fields.size(), static_cast<size_t>(c.fields));
        }
        // Applies to cases without a fixed count as well. Right and bottom edges are exclusive, so
        // a field may end exactly at the picture's width or height.
        for (const FieldRect& f : fields) {
            EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.width <= c.width &&
                        f.y + f.height <= c.height && f.width >= MIN_FIELD_WIDTH &&
                        f.height >= MIN_FIELD_HEIGHT)
                << f.x << "," << f.y << "," << f.width << "," << f.height;
        }
    }
}

TEST(FindBoxes, RefusesPicturesThatAreNotWhole) {
    GreyPicture box = DrawScan(
        [] {
            Sheet s;
            s.width = 100;
            s.height = 60;
            s.Box(10, 10, 80, 40);
            return s;
        }(),
        Look(0));
    // Proves that the whole picture gives a field; otherwise the empty results below would say
    // nothing.
    ASSERT_EQ(FindBoxes(box).size(), 1u);
    GreyPicture cut = box;
    cut.pixels.pop_back();
    GreyPicture negative = box;
    // With both signs flipped the product is unchanged, so the pixel count still fits and the
    // sides themselves have to be checked.
    negative.width = -negative.width;
    negative.height = -negative.height;
    GreyPicture tooWide;
    // One more than the widest picture in the test above; the pixel count matches, so it is the
    // width that is out of range.
    tooWide.width = 32768;
    tooWide.height = 1;
    tooWide.pixels.assign(32768, 0);
    for (const GreyPicture& p : {cut, negative, tooWide, GreyPicture()}) {
        EXPECT_TRUE(FindBoxes(p).empty()) << p.width << " x " << p.height;
    }
}

TEST(GreyFromBgra, WeighsChannelsAndFollowsTheStride) {
    // Two rows of three pixels, four bytes of padding after each row.
    const uint8_t bgra[2][16] = {
        {255, 255, 255, 0, 0, 0, 0, 255, 0, 0, 255, 7, 1, 2, 3, 4},
        {0, 255, 0, 0, 255, 0, 0, 0, 128, 128, 128, 0, 9, 9, 9, 9},
    };
    // The weights show in the pure colours: red 77, green 149 and blue 29 add up to 255. The
    // fourth byte of a pixel has no effect, as the differing values 0, 7 and 255 show.
    const uint8_t top[6] = {255, 0, 77, 149, 29, 128}; // white, black, red; green, blue, grey

    GreyPicture down = GreyFromBgra(&bgra[0][0], 3, 2, 16);
    ASSERT_EQ(down.width, 3);
    ASSERT_EQ(down.height, 2);
    EXPECT_EQ(down.pixels, std::vector<uint8_t>(top, top + 6));

    // A bottom-up DIB: the top row stands last in memory.
    GreyPicture up = GreyFromBgra(&bgra[1][0], 3, 2, -16);
    // The pointer stands on the second row in memory and the stride of -16 steps back to the
    // first, so the two rows change places.
    EXPECT_EQ(up.pixels, std::vector<uint8_t>({149, 29, 128, 255, 0, 77}));

    struct Refused {
        const uint8_t* pixels;
        int32_t width, height;
        std::ptrdiff_t stride;
    };
    // A row of three pixels takes 3 * 4 = 12 bytes, so a stride of 11 is too short. 8193 by 8193
    // is 67125249 pixels, refused though neither side reaches 32768. The large cases point at a
    // 32-byte array, so the refusal must come before a pixel is read.
    const Refused refused[] = {
        {nullptr, 3, 2, 16},
        {&bgra[0][0], 0, 2, 16},
        {&bgra[0][0], 3, -2, 16},
        {&bgra[0][0], 3, 2, 11},
        {&bgra[0][0], 32768, 1, 4 * 32768},
        {&bgra[0][0], 8193, 8193, 4 * 8193},
    };
    for (const Refused& r : refused) {
        GreyPicture grey = GreyFromBgra(r.pixels, r.width, r.height, r.stride);
        // Refusal is an empty picture, for which FindBoxes in turn finds nothing.
        EXPECT_TRUE(grey.width == 0 && grey.height == 0 && grey.pixels.empty())
            << r.width << " x " << r.height << " stride " << r.stride;
    }
}

} // namespace
