// GetTickCount64 for the 32-bit program, which starts on Windows XP: XP's kernel32 lacks it,
// and the posix thread runtime linked into the exe imports it. This object defines the import
// pointer the runtime calls through, so the exe does not import the function from kernel32;
// the function it points at finds the real one at run time and uses it wherever Windows has it.
// Linked into the exe as an object: from a library it would come after the runtime's archives
// and never be pulled.
//
// Where Windows lacks it, GetTickCount stands in. Its count wraps after 49.7 days, which does
// not matter here: the program starts no thread, and the runtime only reads the clock to time a
// wait.

#include <windows.h>

#include <atomic>

#include "platform/run_time_function_win32.h"

namespace {

using TickCount64 = ULONGLONG(WINAPI*)();

ULONGLONG WINAPI TickCountWidened() {
    return GetTickCount();
}

std::atomic<TickCount64> found_tick_count{nullptr};

ULONGLONG WINAPI TickCountOnAnyWindows() {
    TickCount64 tick_count = found_tick_count.load(std::memory_order_relaxed);
    if (tick_count == nullptr) {
        // Any thread that gets here first finds the same function; the race is harmless.
        TickCount64 real =
            FindFunction<TickCount64>(GetModuleHandleW(L"kernel32.dll"), "GetTickCount64");
        tick_count = real != nullptr ? real : TickCountWidened;
        found_tick_count.store(tick_count, std::memory_order_relaxed);
    }
    return tick_count();
}

} // namespace

// The import pointer by its i686 name (stdcall, no arguments), as the runtime's objects refer
// to it.
extern const TickCount64 tick_count_import __asm__("__imp__GetTickCount64@0");
const TickCount64 tick_count_import = TickCountOnAnyWindows;
