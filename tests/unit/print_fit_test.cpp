/*
 * Checks the arithmetic that fits a captured image onto a printer page. Per-axis dpi ratios
 * enlarge the capture, then a single scale, the smaller of the two page-to-enlarged quotients,
 * stretches both sides so that the image fits. One test traces a full result, a table run as
 * separate parameterized tests covers shapes and resolutions, and a loop covers input that must
 * give no printout. Arguments go in pairs: capture, screen dpi, printer dpi, page.
 */
#include "output/print_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(ComputePrintFit, WorkedExample) {
    PrintFit fit = ComputePrintFit(300, 200, 96, 96, 192, 192, 990, 999);
    ASSERT_TRUE(fit.printable);
    EXPECT_EQ(fit.ratioX, 2.0f);
    EXPECT_EQ(fit.ratioY, 2.0f);
    EXPECT_EQ(fit.enlargedWidth, 600);
    EXPECT_EQ(fit.enlargedHeight, 400);
    // 990 / 600 = 1.65 is smaller than 999 / 400 = 2.4975, so the width decides. The nearest float
    // lies just under 1.65, and the products with 600 and 400 are cut, not rounded.
    EXPECT_EQ(fit.scale, 1.649999976158142f);
    EXPECT_EQ(fit.printedWidth, 989); // one short of the page: the scale is single precision
    EXPECT_EQ(fit.printedHeight, 659);
}

struct Pair {
    int x, y;
};

struct FitCase {
    const char* label;
    Pair capture, screenDpi, printerDpi, page;
    // The rows expect a ratio above one to be cut to a whole number and one below it to keep its
    // fraction: 600 / 96 gives 6 and 192 / 120 gives 1, but 72 / 96 gives 0.75.
    float rx, ry;
    Pair enlarged, printed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of FitCase;
// without it a failing case is shown as raw bytes.
void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.label;
}

// clang-format off
const FitCase FIT_CASES[] = {
    // label                   capture     screen dpi  printer dpi  printable      rx     ry     enlarged    printed
    {"whole_ratio_600_96",      {100, 100}, {96, 96},   {600, 600},  {6000, 6000},  6,     6,     {600, 600}, {6000, 6000}},
    {"whole_ratio_300_96",      {100, 50},  {96, 96},   {300, 300},  {600, 600},    3,     3,     {300, 150}, {600, 300}},
    {"wide_fills_width",        {400, 100}, {96, 96},   {192, 192},  {1600, 1600},  2,     2,     {800, 200}, {1600, 400}},
    {"tall_fills_height",       {100, 400}, {96, 96},   {192, 192},  {1600, 1600},  2,     2,     {200, 800}, {400, 1600}},
    {"tie_fills_both",          {100, 100}, {96, 96},   {96, 96},    {500, 500},    1,     1,     {100, 100}, {500, 500}},
    {"unequal_printer_axes",    {100, 100}, {96, 96},   {192, 384},  {1000, 1000},  2,     4,     {200, 400}, {500, 1000}},
    {"unequal_screen_axes",     {100, 100}, {96, 48},   {192, 192},  {1000, 1000},  2,     4,     {200, 400}, {500, 1000}},
    {"coarse_printer_fraction", {200, 100}, {96, 96},   {72, 72},    {1500, 1500},  0.75f, 0.75f, {150, 75},  {1500, 750}},
    {"coarse_on_one_axis",      {100, 100}, {96, 120},  {72, 192},   {300, 2000},   0.75f, 1,     {75, 100},  {300, 400}},
};
// clang-format on

class PrintFitCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(PrintFitCases, Fits) {
    const FitCase& c = GetParam();
    PrintFit fit = ComputePrintFit(c.capture.x, c.capture.y, c.screenDpi.x, c.screenDpi.y,
                                   c.printerDpi.x, c.printerDpi.y, c.page.x, c.page.y);
    ASSERT_TRUE(fit.printable);
    EXPECT_EQ(fit.ratioX, c.rx);
    EXPECT_EQ(fit.ratioY, c.ry);
    EXPECT_EQ(fit.enlargedWidth, c.enlarged.x);
    EXPECT_EQ(fit.enlargedHeight, c.enlarged.y);
    EXPECT_EQ(fit.printedWidth, c.printed.x);
    EXPECT_EQ(fit.printedHeight, c.printed.y);
    // Guards new rows as well: a mistyped expected size larger than the page cannot pass.
    EXPECT_LE(fit.printedWidth, c.page.x);
    EXPECT_LE(fit.printedHeight, c.page.y);
}

// The label becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Areas, PrintFitCases, ::testing::ValuesIn(FIT_CASES),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ComputePrintFit, NothingToPrint) {
    struct Case {
        int w, h, sx, sy, px, py, pw, ph;
    };
    const Case cases[] = {
        {0, 200, 96, 96, 192, 192, 990, 999},
        {300, 0, 96, 96, 192, 192, 990, 999},
        {-5, 200, 96, 96, 192, 192, 990, 999},
        {300, 200, 96, 96, 192, 192, 0, 999},
        {300, 200, 96, 96, 192, 192, 990, -1},
        {300, 200, 0, 96, 192, 192, 990, 999},
        {300, 200, 96, 96, 192, 0, 990, 999},
        {1, 1, 96, 96, 72, 72, 990, 999},   // enlarged to less than one pixel
        {1 << 30, 1, 1, 1, 8, 8, 990, 999}, // enlarged beyond int
    };
    // Refused input must also leave both printed sizes at zero. One pixel at 72 / 96 becomes 0.75,
    // cut to 0; 2^30 pixels times 8 make 2^33, too many for a 32-bit int.
    for (const Case& c : cases) {
        PrintFit fit = ComputePrintFit(c.w, c.h, c.sx, c.sy, c.px, c.py, c.pw, c.ph);
        EXPECT_FALSE(fit.printable) << c.w << "x" << c.h << " " << c.sx << "/" << c.sy << " "
                                    << c.px << "/" << c.py << " " << c.pw << "x" << c.ph;
        EXPECT_EQ(fit.printedWidth, 0);
        EXPECT_EQ(fit.printedHeight, 0);
    }
}

} // namespace
