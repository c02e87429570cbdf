// Timing, medians and memory figures shared by the benchmark programs. Each
// program prints "RESULT name key=value ..." lines that scripts/bench.sh reads.
#pragma once

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

inline double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline PROCESS_MEMORY_COUNTERS MemoryCounters(HANDLE process = GetCurrentProcess()) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process, &counters, sizeof counters);
    return counters;
}

inline double Megabytes(size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// One figure for scripts/bench.sh.
inline void PrintResult(const std::string& name, const std::vector<double>& runsMs,
                        const std::string& extra = std::string()) {
    std::printf("RESULT %s median_ms=%.3f runs=%zu peak_ws_mb=%.1f%s%s\n", name.c_str(),
                Median(runsMs), runsMs.size(), Megabytes(MemoryCounters().PeakWorkingSetSize),
                extra.empty() ? "" : " ", extra.c_str());
    std::fflush(stdout);
}
