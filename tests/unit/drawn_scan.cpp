/*
 * Draws synthetic scans of blank forms and works out the field rectangles a finder has to report
 * for them. The sheet's drawing methods append ink rectangles and planned fields in upright
 * coordinates, without touching pixels. DrawScan turns each mark, gathers its coverage per pixel
 * and then adds noise and border, while ExpectedFields turns the same planned boxes by the same
 * angle. Both need the same sheet and look, or the expected fields do not match the picture.
 */
#include "drawn_scan.h"

#include <algorithm>
#include <cmath>

namespace {

// The square of this has to fit DrawScan's uint8_t coverage buffer: 4 gives 16, while 16 would
// give 256 and wrap to 0.
constexpr int SAMPLES = 4; // per pixel each way, for the soft edges of a turned sheet
constexpr double PI = 3.14159265358979323846;

// Rows grow downwards, so a positive angle turns clockwise to the eye: at 90 degrees a point 10
// right of the centre goes to 10 below it.
struct Turn {
    double cx, cy, cosine, sine;
    Turn(const Sheet& sheet, double degrees)
        : cx(sheet.width / 2.0), cy(sheet.height / 2.0), cosine(std::cos(degrees * PI / 180)),
          sine(std::sin(degrees * PI / 180)) {}
    void Forward(double x, double y, double& outX, double& outY) const {
        outX = cx + (x - cx) * cosine - (y - cy) * sine;
        outY = cy + (x - cx) * sine + (y - cy) * cosine;
    }
    // The inverse of Forward, since flipping the sine's sign undoes a rotation. Covered uses it to
    // find where on the upright sheet a scan sample came from.
    void Back(double x, double y, double& outX, double& outY) const {
        outX = cx + (x - cx) * cosine + (y - cy) * sine;
        outY = cy - (x - cx) * sine + (y - cy) * cosine;
    }
};

// xorshift64: the same numbers on every compiler, unlike the standard distributions.
struct Random {
    uint64_t state;
    // Adding 1 keeps seed 0 from giving state 0, from which xorshift yields nothing but zeros.
    explicit Random(uint32_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 32);
    }
};

double Overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// Samples of the pixel (px, py) that fall on the mark, out of SAMPLES * SAMPLES.
int Covered(const InkMark& m, const Turn& turn, bool upright, int px, int py) {
    // An unturned mark's area is a plain product, rounded to sixteenths: half a pixel gives 8.
    if (upright) {
        const double area = Overlap(px, px + 1, m.x0, m.x1) * Overlap(py, py + 1, m.y0, m.y1);
        return static_cast<int>(std::lround(area * SAMPLES * SAMPLES));
    }
    int count = 0;
    for (int j = 0; j < SAMPLES; ++j) {
        for (int i = 0; i < SAMPLES; ++i) {
            double x, y;
            turn.Back(px + (i + 0.5) / SAMPLES, py + (j + 0.5) / SAMPLES, x, y);
            // The half-open test gives a sample on an edge shared by two marks to just one of
            // them.
            count += x >= m.x0 && x < m.x1 && y >= m.y0 && y < m.y1;
        }
    }
    return count;
}

// The upright bounds of the turned mark.
InkMark TurnedBounds(const InkMark& m, const Turn& turn) {
    InkMark bounds{1e9, 1e9, -1e9, -1e9};
    const double xs[2] = {m.x0, m.x1}, ys[2] = {m.y0, m.y1};
    for (double x : xs) {
        for (double y : ys) {
            double tx, ty;
            turn.Forward(x, y, tx, ty);
            bounds = {std::min(bounds.x0, tx), std::min(bounds.y0, ty), std::max(bounds.x1, tx),
                      std::max(bounds.y1, ty)};
        }
    }
    return bounds;
}

// The first column (or row) clear of ink ending at `edge`: the finder counts a pixel as
// ink when ink covers 40 % of it or more.
int PastInk(double edge) {
    // An edge at 10.5 covers half of pixel 10, so floor(10.1) + 1 gives 11. At 10.3 the cover is
    // only 30 %, and floor(9.9) + 1 gives 10.
    return static_cast<int>(std::floor(edge - 0.4)) + 1;
}

} // namespace

void Sheet::Box(double x, double y, double w, double h) {
    Outline(x, y, w, h);
    fields.push_back({{x + line, y + line, x + w - line, y + h - line}});
}

void Sheet::LabelledBox(double x, double y, double w, double h, int glyphs, double textHeight,
                        LabelSide side, int lines) {
    Outline(x, y, w, h);
    const double pad = std::max(3.0, textHeight * 0.35);
    PlannedField field{{x + line, y + line, x + w - line, y + h - line}, side};
    // The label's range opens after the outline's four marks, so the ruling does not count as
    // label. It holds indices, so later drawing may only append to the marks.
    field.labelFirst = marks.size();
    for (int k = 0; k < lines; ++k) {
        // Lines 1.4 text heights apart, as a label set solid would be.
        Text(x + line + pad, y + line + pad + std::round(k * textHeight * 1.4), textHeight,
             glyphs - 2 * k);
    }
    field.labelEnd = marks.size();
    fields.push_back(field);
}

void Sheet::Table(double x, double y, int columns, int rows, double cellWidth, double cellHeight) {
    const double right = x + columns * cellWidth + line, bottom = y + rows * cellHeight + line;
    for (int r = 0; r <= rows; ++r) {
        marks.push_back({x, y + r * cellHeight, right, y + r * cellHeight + line});
    }
    for (int c = 0; c <= columns; ++c) {
        marks.push_back({x + c * cellWidth, y, x + c * cellWidth + line, bottom});
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            fields.push_back({{x + c * cellWidth + line, y + r * cellHeight + line,
                               x + (c + 1) * cellWidth, y + (r + 1) * cellHeight}});
        }
    }
}

void Sheet::Outline(double x, double y, double w, double h) {
    marks.push_back({x, y, x + w, y + line});
    marks.push_back({x, y + h - line, x + w, y + h});
    marks.push_back({x, y, x + line, y + h});
    marks.push_back({x + w - line, y, x + w, y + h});
}

// At height 10 a glyph is 6 wide with gaps of 3. Nine glyphs advance 9 * 9 plus one word space of
// 5, less the last gap, so the result is x + 83.
double Sheet::Text(double x, double y, double textHeight, int glyphs) {
    const double h = textHeight, w = std::round(h * 0.6);
    const double s = std::max(1.0, std::round(h / 7));
    const double gap = std::max(2.0, std::round(h * 0.25));
    // The shape follows from the glyph's index and its current x, so equal calls draw equal text:
    // the first glyph at x = 75 gives 25 % 6 = 1, an L.
    for (int g = 0; g < glyphs; ++g) {
        // Strokes that leave every glyph open on one side, so text closes no light area.
        switch ((g * 7 + static_cast<int>(x) / 3) % 6) {
        case 0: // I
            marks.push_back(
                {x + std::round(w / 2 - s / 2), y, x + std::round(w / 2 - s / 2) + s, y + h});
            break;
        case 1: // L
            marks.push_back({x, y, x + s, y + h});
            marks.push_back({x, y + h - s, x + w, y + h});
            break;
        case 2: // T
            marks.push_back({x, y, x + w, y + s});
            marks.push_back(
                {x + std::round(w / 2 - s / 2), y, x + std::round(w / 2 - s / 2) + s, y + h});
            break;
        case 3: // F
            marks.push_back({x, y, x + s, y + h});
            marks.push_back({x, y, x + w, y + s});
            marks.push_back({x, y + std::round(h / 2), x + w * 0.7, y + std::round(h / 2) + s});
            break;
        case 4: // n, a lower-case arch
            marks.push_back({x, y + std::round(h * 0.4), x + s, y + h});
            marks.push_back({x + w - s, y + std::round(h * 0.4), x + w, y + h});
            marks.push_back({x, y + std::round(h * 0.4), x + w, y + std::round(h * 0.4) + s});
            break;
        default: // r
            marks.push_back({x, y + std::round(h * 0.4), x + s, y + h});
            marks.push_back({x, y + std::round(h * 0.4), x + w * 0.8, y + std::round(h * 0.4) + s});
            break;
        }
        x += w + gap + (g % 5 == 4 ? std::round(h * 0.5) : 0);
    }
    return x - gap;
}

void Sheet::Rule(double x0, double y0, double x1, double y1) {
    marks.push_back({x0, y0, x1, y1});
}

GreyPicture DrawScan(const Sheet& sheet, const ScanLook& look) {
    GreyPicture picture;
    picture.width = sheet.width;
    picture.height = sheet.height;
    std::vector<uint8_t> cover(static_cast<size_t>(sheet.width) * sheet.height, 0);
    const Turn turn(sheet, look.degrees);
    const bool upright = look.degrees == 0;
    for (const InkMark& m : sheet.marks) {
        const InkMark b = TurnedBounds(m, turn);
        const int left = std::max(0, static_cast<int>(std::floor(b.x0)));
        const int top = std::max(0, static_cast<int>(std::floor(b.y0)));
        const int right = std::min(sheet.width, static_cast<int>(std::ceil(b.x1)));
        const int bottom = std::min(sheet.height, static_cast<int>(std::ceil(b.y1)));
        for (int py = top; py < bottom; ++py) {
            for (int px = left; px < right; ++px) {
                uint8_t& c = cover[static_cast<size_t>(py) * sheet.width + px];
                // The larger coverage wins instead of the sum, so where lines cross the count
                // stays within 16.
                c = static_cast<uint8_t>(std::max<int>(c, Covered(m, turn, upright, px, py)));
            }
        }
    }
    picture.pixels.resize(cover.size());
    Random random(look.seed);
    const int depth = look.paper - look.ink;
    // Scales the share to the generator's 32-bit range: 0.01 gives 42949672, and about one draw in
    // a hundred falls below that.
    const uint32_t speckled = static_cast<uint32_t>(look.speckle * 4294967295.0);
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            const size_t at = static_cast<size_t>(y) * sheet.width + x;
            // Half cover with paper 255 and ink 0 gives 255 - 255 * 8 / 16 = 128, as the integer
            // division drops the fraction.
            int value = look.paper - depth * cover[at] / (SAMPLES * SAMPLES);
            if (look.grain > 0) {
                // With a grain of 6 the remainder runs from 0 to 12, giving -6 to 6. The cast
                // comes before the subtraction because unsigned arithmetic cannot go below zero.
                value += static_cast<int>(random.Next() % (2 * look.grain + 1)) - look.grain;
            }
            // Numbers are drawn only for effects that are on, so switching grain or speckle shifts
            // the random sequence for the pixels that follow.
            if (look.speckle > 0 && random.Next() < speckled) {
                value = random.Next() % 2 ? look.ink : look.paper;
            }
            // Tested after the draws, so the border's width does not alter the noise elsewhere.
            if (x < look.border || y < look.border || x >= sheet.width - look.border ||
                y >= sheet.height - look.border) {
                value = look.ink + 20;
            }
            // Grain can push a value out of range, and a bare cast would wrap 260 to 4.
            picture.pixels[at] = static_cast<uint8_t>(std::clamp(value, 0, 255));
        }
    }
    return picture;
}

std::vector<FieldRect> ExpectedFields(const Sheet& sheet, const ScanLook& look) {
    const Turn turn(sheet, look.degrees);
    std::vector<FieldRect> fields;
    for (const PlannedField& planned : sheet.fields) {
        const InkMark& in = planned.inner;
        double tlx, tly, trx, try_, blx, bly, brx, bry;
        turn.Forward(in.x0, in.y0, tlx, tly);
        turn.Forward(in.x1, in.y0, trx, try_);
        turn.Forward(in.x0, in.y1, blx, bly);
        turn.Forward(in.x1, in.y1, brx, bry);
        // A turn parts the two ends of an edge: over 100 rows, 1 degree shifts the column by about
        // 1.7. The inner end of each pair counts, rounded inwards to whole pixels.
        const int left = static_cast<int>(std::ceil(std::max(tlx, blx)));
        const int top = static_cast<int>(std::ceil(std::max(tly, try_)));
        const int right = static_cast<int>(std::floor(std::min(trx, brx)));
        const int bottom = static_cast<int>(std::floor(std::min(bly, bry)));
        FieldRect field{left + FIELD_INSET, top + FIELD_INSET, right - left - 2 * FIELD_INSET,
                        bottom - top - 2 * FIELD_INSET};
        if (planned.side != LabelSide::None) {
            // A label needs at least one mark: with none, these stay at -1e9 and the field would
            // start far off the sheet.
            double labelRight = -1e9, labelBottom = -1e9;
            for (size_t k = planned.labelFirst; k < planned.labelEnd; ++k) {
                const InkMark b = TurnedBounds(sheet.marks[k], turn);
                labelRight = std::max(labelRight, b.x1);
                labelBottom = std::max(labelBottom, b.y1);
            }
            if (planned.side == LabelSide::Beside) {
                // The start moves past the label while the right edge stays put, so the width is
                // worked out anew.
                field.x = PastInk(labelRight) + FIELD_INSET;
                field.width = right - FIELD_INSET - field.x;
            } else {
                field.y = PastInk(labelBottom) + FIELD_INSET;
                field.height = bottom - FIELD_INSET - field.y;
            }
        }
        fields.push_back(field);
    }
    return fields;
}

// Measures are pixels at 150 dots per inch times k, so 300 doubles them. The layout gives 94
// fields (30 + 4 + 48 + 8 + 1 + 3), and at 150 its last row ends at 1449 of 1754 rows.
Sheet DrawnA4Form(int dotsPerInch) {
    const double k = dotsPerInch / 150.0;
    Sheet sheet;
    sheet.width = static_cast<int32_t>(std::lround(1240 * k));
    sheet.height = static_cast<int32_t>(std::lround(1754 * k));
    sheet.line = std::round(1.5 * k);
    const double left = 75 * k, width = 1090 * k;
    double y = 75 * k;
    sheet.Text(left, y, 24 * k, 15);
    y += 40 * k;
    sheet.Text(left, y, 10 * k, 40);
    y += 30 * k;
    // One-line boxes, three to a row: the field beside each label.
    const double thirds[3] = {0.28, 0.42, 0.30};
    for (int row = 0; row < 10; ++row) {
        double x = left;
        for (int c = 0; c < 3; ++c) {
            // Each share includes the gap of 10 after its box: at 150 dots per inch, 0.28 of 1090
            // rounds to 305 and the box is 295 wide.
            const double w = std::round(width * thirds[c]) - 10 * k;
            sheet.LabelledBox(x, y, w, 30 * k, 4 + (row + c) % 5, 9 * k, LabelSide::Beside);
            x += w + 10 * k;
        }
        y += 36 * k;
    }
    // Tall boxes: the field below each label.
    for (int c = 0; c < 4; ++c) {
        sheet.LabelledBox(left + c * 274 * k, y, 264 * k, 70 * k, 6 + c, 9 * k, LabelSide::Below);
    }
    y += 84 * k;
    // A table with its heading above it.
    sheet.Text(left, y, 10 * k, 20);
    y += 20 * k;
    sheet.Table(left, y, 6, 8, std::round(width / 6), 26 * k);
    y += 8 * 26 * k + 20 * k;
    // Checkboxes, each with its text beside it, outside the box.
    for (int c = 0; c < 8; ++c) {
        const double x = left + c * 136 * k;
        sheet.Box(x, y, 22 * k, 22 * k);
        sheet.Text(x + 30 * k, y + 6 * k, 10 * k, 6);
    }
    y += 42 * k;
    sheet.LabelledBox(left, y, width, 480 * k, 7, 10 * k, LabelSide::Below);
    y += 500 * k;
    // Signature lines: text and an underline, no box.
    for (int c = 0; c < 2; ++c) {
        const double x = left + c * 560 * k;
        const double end = sheet.Text(x, y, 10 * k, 9);
        sheet.Rule(end + 8 * k, y + 10 * k, x + 520 * k, y + 10 * k + sheet.line);
    }
    y += 40 * k;
    for (int c = 0; c < 3; ++c) {
        sheet.LabelledBox(left + c * 366 * k, y, 356 * k, 30 * k, 5, 9 * k, LabelSide::Beside);
    }
    return sheet;
}
