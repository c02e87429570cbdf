// Snapshot and print when memory runs out: told as a failed save or print,
// and the program goes on. Allocations above a threshold are made to fail by
// this test program's own operator new.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "output/print_win32.h"
#include "resources/resource_ids.h"
#include "program_test.h"
#include "test_support_win32.h"
#include "version.h"

namespace {

std::atomic<size_t> failAbove{0}; // bytes; 0 lets every allocation through

void* Allocate(size_t size) {
    size_t limit = failAbove;
    if (limit != 0 && size > limit) {
        return nullptr;
    }
    return std::malloc(size != 0 ? size : 1);
}

} // namespace

void* operator new(size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, size_t) noexcept {
    std::free(block);
}

namespace {

// Fails every allocation of a megabyte or more while it lives.
struct ScarceMemory {
    ScarceMemory() { failAbove = 1024 * 1024; }
    ~ScarceMemory() { failAbove = 0; }
};

LRESULT CALLBACK UnboundedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETMINMAXINFO) {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMaxTrackSize.x = limits->ptMaxSize.x = 4000;
        limits->ptMaxTrackSize.y = limits->ptMaxSize.y = 4000;
        return 0;
    }
    return CallWindowProcA(MainWindowProc, window, message, wParam, lParam);
}

using OutOfMemoryTest = ProgramTest;

TEST_F(OutOfMemoryTest, SnapshotSaysNothingWasSavedAndTheProgramGoesOn) {
    // Large enough that even its 8-bit copy needs more than a megabyte.
    SetWindowLongPtrA(MainWindowHandle(), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(UnboundedWindowProc));
    SetWindowPos(MainWindowHandle(), nullptr, 0, 0, 2400, 1600, SWP_NOZORDER);
    PumpMessages(200);
    const std::string completed = workspace.File("Completed messages");
    std::vector<std::string> told;
    {
        ScarceMemory scarce;
        told =
            RunCommandAnswering(CMD_SAVE_FORM_IMAGE, [] { AnswerFileDialog("Save As", "scarce"); },
                                {PALLIMOR_TITLE, "Failed"});
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("not enough memory"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("Nothing was saved"), std::string::npos) << told[0];
    EXPECT_TRUE(FilesIn(completed).empty());

    told = RunCommandAnswering(CMD_SAVE_FORM_IMAGE, [] { AnswerFileDialog("Save As", "plenty"); },
                               {PALLIMOR_TITLE, "Failed"});
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_EQ(FilesIn(completed), std::vector<std::string>{"plenty.gif"});
}

TEST_F(OutOfMemoryTest, PrintOfALargeWindowSaysNothingWasPrinted) {
    SetWindowLongPtrA(MainWindowHandle(), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(UnboundedWindowProc));
    SetWindowPos(MainWindowHandle(), nullptr, 0, 0, 2400, 1600, SWP_NOZORDER);
    PumpMessages(200);
    RECT client = {};
    GetClientRect(MainWindowHandle(), &client);
    ASSERT_GT(static_cast<size_t>(client.right) * client.bottom, 1920u * 1080u);
    std::vector<std::string> told;
    {
        ScarceMemory scarce;
        told = RunCommandAnswering(CMD_PRINT_FORM, nullptr, {"Print message form", PALLIMOR_TITLE});
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("not printed"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("not enough memory"), std::string::npos) << told[0];
    EXPECT_EQ(FindOwnWindow("Print"), nullptr);
    EXPECT_EQ(PrintPixelBytesHeld(), 0u);
}

} // namespace
