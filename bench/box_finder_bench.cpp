// The box finder on a drawn A4 scan against one pass that reads every pixel of it once, both
// timed in the same run. Prints "RESULT box-finder ..." lines like the Wine benchmarks.
#include "maker/box_finder.h"

#include "drawn_scan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double NowMs() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the finder cannot do with less: every pixel read once. The sum is kept so the reads
// are not optimised away.
volatile uint64_t floorSink;

void ReadEveryPixel(const GreyPicture& picture) {
    uint64_t sum = 0;
    for (uint8_t value : picture.pixels) {
        sum += value;
    }
    floorSink = sum;
}

void Measure(int dotsPerInch, int runs) {
    const Sheet sheet = DrawnA4Form(dotsPerInch);
    // A sheet fed a little askew on grey paper, with the scanner's grain and specks.
    ScanLook look;
    look.degrees = 0.5;
    look.paper = 225;
    look.ink = 30;
    look.grain = 12;
    look.speckle = 0.002;
    look.seed = 11;
    const GreyPicture picture = DrawScan(sheet, look);
    const size_t expected = ExpectedFields(sheet, look).size();
    std::vector<double> floorMs, finderMs;
    size_t found = 0;
    for (int run = 0; run < runs; ++run) {
        double start = NowMs();
        ReadEveryPixel(picture);
        floorMs.push_back(NowMs() - start);
        start = NowMs();
        found = FindBoxes(picture).size();
        finderMs.push_back(NowMs() - start);
    }
    const double finder = MedianOf(finderMs), floor = MedianOf(floorMs);
    std::printf("RESULT box-finder dpi=%d size=%dx%d runs=%d fields=%zu expected=%zu "
                "finder_ms=%.1f floor_ms=%.2f ratio=%.0f\n",
                dotsPerInch, picture.width, picture.height, runs, found, expected, finder, floor,
                finder / floor);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    Measure(300, runs);
    Measure(150, runs);
    return 0;
}
