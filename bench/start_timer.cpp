// Times start-up: from CreateProcess until the program's main window is
// shown and its thread waits for input, then closes it. Median of the runs.
//   bench_start.exe NAME RUNS WINDOW_CLASS PROGRAM [FOLDER]
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"

namespace {

// Milliseconds to shown and idle; negative when it never got there.
double TimeOneStart(const std::string& program, const char* windowClass, const char* folder,
                    size_t* peakWorkingSet) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = "\"" + program + "\"";
    double start = NowMs();
    if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder,
                        &startup, &process)) {
        return -1;
    }
    HWND found = nullptr;
    while (found == nullptr && NowMs() - start < 60000) {
        found = FindShownWindow(process.dwProcessId, windowClass, nullptr);
        if (found == nullptr) {
            Sleep(1);
        }
    }
    WaitForInputIdle(process.hProcess, 60000);
    double took = NowMs() - start;
    if (found == nullptr) {
        took = -1;
    } else {
        Sleep(200); // let it settle before reading its memory
        *peakWorkingSet = MemoryCounters(process.hProcess).PeakWorkingSetSize;
        PostMessageA(found, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return took;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s NAME RUNS WINDOW_CLASS PROGRAM [FOLDER]\n", argv[0]);
        return 2;
    }
    int runs = std::atoi(argv[2]);
    const char* folder = argc > 5 ? argv[5] : nullptr;
    std::vector<double> times;
    size_t peak = 0;
    TimeOneStart(argv[4], argv[3], folder, &peak); // warm the file cache
    for (int i = 0; i < runs; ++i) {
        double took = TimeOneStart(argv[4], argv[3], folder, &peak);
        if (took < 0) {
            std::fprintf(stderr, "%s: no window of class %s appeared\n", argv[4], argv[3]);
            return 1;
        }
        times.push_back(took);
    }
    std::printf("RESULT %s median_ms=%.3f runs=%zu peak_ws_mb=%.1f\n", argv[1], Median(times),
                times.size(), Megabytes(peak));
    return 0;
}
