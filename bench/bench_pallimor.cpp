// The program's own work against its floor, one benchmark per run of this
// program, so each peak working set is its own:
//   bench_pallimor.exe build|build-floor|build-floor-startup FOLDER RUNS
//   bench_pallimor.exe message|message-floor|message-floor-durable FOLDER RUNS
//   bench_pallimor.exe gif|gif-floor|parts FOLDER RUNS WIDTH HEIGHT   (0 0: the default window)
//   bench_pallimor.exe scroll FOLDER RUNS          (wheel steps on the A4 form, and their floor)
//   bench_pallimor.exe gif-memory|gif-memory-parts|print-memory|print-command-memory FOLDER RUNS
// FOLDER holds a copy of the sample workspace; the A4 picture is made there once.
// A figure is a row of the table below and its function in one of the figure_*.cpp files.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "figure_common.h"

namespace {

struct Figure {
    const char* name;
    void (*run)(const FigureArgs& args);
};

const Figure FIGURES[] = {
    {"build", BuildFigure},
    {"build-floor", BuildFloorFigure},
    {"build-floor-startup", BuildFloorStartupFigure},
    {"message", MessageFigure},
    {"message-floor", MessageFloorFigure},
    {"message-floor-durable", MessageFloorDurableFigure},
    {"parts", PartsFigure},
    {"scroll", ScrollFigure},
    {"gif-memory", GifMemoryFigure},
    {"print-memory", PrintMemoryFigure},
    {"print-command-memory", PrintCommandMemoryFigure},
    {"gif-memory-parts", GifMemoryPartsFigure},
    {"gif", GifFigure},
    {"gif-floor", GifFloorFigure},
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s BENCHMARK FOLDER RUNS [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    const std::string which = argv[1];
    if (!SetCurrentDirectoryA(argv[2])) {
        std::fprintf(stderr, "no folder %s\n", argv[2]);
        return 2;
    }
    int runs = std::atoi(argv[3]);
    int width = argc > 5 ? std::atoi(argv[4]) : 0;
    int height = argc > 5 ? std::atoi(argv[5]) : 0;
    for (const Figure& figure : FIGURES) {
        if (which == figure.name) {
            figure.run(FigureArgs{runs, width, height});
            return 0;
        }
    }
    std::fprintf(stderr, "unknown benchmark %s\n", which.c_str());
    return 2;
}
