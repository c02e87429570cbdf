// Timing, medians and memory figures shared by the benchmark programs. Each
// program prints "RESULT name key=value ..." lines that scripts/bench.sh reads.
#pragma once

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Milliseconds for measuring spans: a single value means nothing, only the difference between two.
// The frequency is fixed while the system runs, so the first call reads it for the rest.
inline double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Converting before multiplying keeps the fraction and avoids integer overflow: 25,000 ticks
    // at 10,000,000 a second give 2.5.
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Sorts its own copy, so the caller's runs keep their order. An even count takes the mean of the
// middle two: 1, 2, 4, 9 gives 3. No values give 0.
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

// Binary megabytes: 1,572,864 bytes give 1.5.
inline double Megabytes(size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Travels through EnumWindows as its LPARAM: the first three fields ask, and found carries the
// answer back.
struct ShownWindowSearch {
    DWORD process;
    const char* windowClass; // null: any class
    const char* title;       // null: any title
    HWND found;
};

// TRUE moves on to the next window and FALSE ends the enumeration, so the first match wins.
inline BOOL CALLBACK MatchShownWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<ShownWindowSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Holds the class name first and then the title, each cut to 63 characters, so a name searched
    // for has to be shorter than 64.
    char text[64] = {};
    if (process != search->process || !IsWindowVisible(window)) {
        return TRUE;
    }
    if (search->windowClass != nullptr && (GetClassNameA(window, text, sizeof text) == 0 ||
                                           lstrcmpA(text, search->windowClass) != 0)) {
        return TRUE;
    }
    if (search->title != nullptr &&
        (GetWindowTextA(window, text, sizeof text) < 0 || lstrcmpA(text, search->title) != 0)) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

// A visible top-level window of the process, or null.
inline HWND FindShownWindow(DWORD process, const char* windowClass, const char* title) {
    ShownWindowSearch search = {process, windowClass, title, nullptr};
    EnumWindows(MatchShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// One figure for scripts/bench.sh.
inline void PrintResult(const std::string& name, const std::vector<double>& runsMs,
                        const std::string& extra = std::string()) {
    std::printf("RESULT %s median_ms=%.3f runs=%zu peak_ws_mb=%.1f%s%s\n", name.c_str(),
                Median(runsMs), runsMs.size(), Megabytes(MemoryCounters().PeakWorkingSetSize),
                extra.empty() ? "" : " ", extra.c_str());
    std::fflush(stdout);
}
