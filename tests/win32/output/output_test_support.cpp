#include "output_test_support.h"

#include <gdiplus.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "test_support_win32.h"

namespace gp = Gdiplus;
namespace gpx = Gdiplus::DllExports;

Picture DecodePicture(const std::string& path) {
    Picture picture;
    gp::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (gp::GdiplusStartup(&token, &input, nullptr) != gp::Ok) {
        return picture;
    }
    std::wstring wide(path.begin(), path.end());
    gp::GpBitmap* bitmap = nullptr;
    if (gpx::GdipCreateBitmapFromFile(wide.c_str(), &bitmap) == gp::Ok && bitmap != nullptr) {
        UINT width = 0;
        UINT height = 0;
        gpx::GdipGetImageWidth(bitmap, &width);
        gpx::GdipGetImageHeight(bitmap, &height);
        gp::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
        gp::BitmapData data = {};
        if (width > 0 && height > 0 &&
            gpx::GdipBitmapLockBits(bitmap, &all, gp::ImageLockModeRead, PixelFormat32bppARGB,
                                    &data) == gp::Ok) {
            picture.width = static_cast<int>(width);
            picture.height = static_cast<int>(height);
            picture.pixels.resize(static_cast<size_t>(width) * height);
            for (UINT y = 0; y < height; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const unsigned char*>(data.Scan0) +
                    static_cast<ptrdiff_t>(y) * data.Stride);
                for (UINT x = 0; x < width; ++x) {
                    picture.pixels[static_cast<size_t>(y) * width + x] = row[x] & 0xFFFFFF;
                }
            }
            gpx::GdipBitmapUnlockBits(bitmap, &data);
        }
        gpx::GdipDisposeImage(bitmap);
    }
    gp::GdiplusShutdown(token);
    return picture;
}

Picture CopyClientArea(HWND window) {
    Picture picture;
    RECT client = {};
    GetClientRect(window, &client);
    int width = client.right;
    int height = client.bottom;
    if (width <= 0 || height <= 0) {
        return picture;
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory != nullptr && section != nullptr) {
        HGDIOBJ previous = SelectObject(memory, section);
        BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        GdiFlush();
        picture.width = width;
        picture.height = height;
        const auto* source = static_cast<const uint32_t*>(bits);
        picture.pixels.assign(source, source + static_cast<size_t>(width) * height);
        for (uint32_t& pixel : picture.pixels) {
            pixel &= 0xFFFFFF;
        }
        SelectObject(memory, previous);
    }
    if (section != nullptr) {
        DeleteObject(section);
    }
    if (memory != nullptr) {
        DeleteDC(memory);
    }
    ReleaseDC(window, screen);
    return picture;
}

int ChannelDistance(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int d =
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        largest = d > largest ? d : largest;
    }
    return largest;
}

bool IsDark(uint32_t colour) {
    return ChannelDistance(colour, 0) < 110;
}
bool IsWhite(uint32_t colour) {
    return ChannelDistance(colour, 0xFFFFFF) <= 8;
}

RECT InkBox(const Picture& picture) {
    RECT box = {picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!IsWhite(picture.At(x, y))) {
                box.left = x < box.left ? x : box.left;
                box.top = y < box.top ? y : box.top;
                box.right = x + 1 > box.right ? x + 1 : box.right;
                box.bottom = y + 1 > box.bottom ? y + 1 : box.bottom;
            }
        }
    }
    if (box.right == 0) {
        return RECT{0, 0, 0, 0};
    }
    return box;
}

std::string UnixPath(const std::string& windowsPath) {
    std::string path = windowsPath;
    if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') {
        path = path.substr(2);
    }
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

bool RunUnixCommand(const std::string& command, const std::string& workFolderUnix, int timeoutMs,
                    std::string* log) {
    static int counter = 0;
    // Wine starts a Unix program without a process handle to wait on, so the
    // command leaves its exit status in a file when it is done.
    std::string base = workFolderUnix + "/run-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(++counter);
    std::string script = command + " >" + base + ".log 2>&1; echo $? >" + base + ".tmp; mv " +
                         base + ".tmp " + base + ".rc";
    std::string line = "/bin/sh -c \"" + script + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA("Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        if (log != nullptr) {
            *log = "CreateProcess of /bin/sh failed: " + std::to_string(GetLastError());
        }
        return false;
    }
    if (process.hProcess != nullptr) {
        CloseHandle(process.hProcess);
    }
    if (process.hThread != nullptr) {
        CloseHandle(process.hThread);
    }
    std::string rcFile = "Z:" + base + ".rc";
    std::string logFile = "Z:" + base + ".log";
    DWORD start = GetTickCount();
    bool exists = false;
    std::string status;
    for (;;) {
        status = ReadFileBytes(rcFile, &exists);
        if (exists || static_cast<int>(GetTickCount() - start) > timeoutMs) {
            break;
        }
        Sleep(50);
    }
    if (log != nullptr) {
        *log = ReadFileBytes(logFile);
        if (!exists) {
            *log += "\n<timed out after " + std::to_string(timeoutMs) + " ms: " + command + ">";
        }
    }
    DeleteFileA(rcFile.c_str());
    DeleteFileA(logFile.c_str());
    return exists && std::atoi(status.c_str()) == 0;
}

namespace {

struct OpenDialogs {
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectOwnDialog(HWND window, LPARAM data) {
    if (IsOwnVisibleDialog(window)) {
        reinterpret_cast<OpenDialogs*>(data)->windows.push_back(window);
    }
    return TRUE;
}

} // namespace

struct HangGuard::State {
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<std::string> closed;
    std::thread thread;
};

HangGuard::HangGuard(int limitMs) : state_(new State) {
    State* state = state_;
    state->thread = std::thread([state, limitMs] {
        std::map<HWND, DWORD> firstSeen;
        while (!state->stop) {
            OpenDialogs open;
            EnumWindows(CollectOwnDialog, reinterpret_cast<LPARAM>(&open));
            DWORD now = GetTickCount();
            for (HWND dialog : open.windows) {
                auto seen = firstSeen.emplace(dialog, now).first;
                if (static_cast<int>(now - seen->second) > limitMs) {
                    {
                        std::lock_guard<std::mutex> hold(state->lock);
                        state->closed.push_back(ControlText(dialog));
                    }
                    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                    PostMessageA(dialog, WM_COMMAND, IDNO, 0);
                    firstSeen.erase(seen);
                }
            }
            Sleep(200);
        }
    });
}

HangGuard::~HangGuard() {
    state_->stop = true;
    state_->thread.join();
    delete state_;
}

std::vector<std::string> HangGuard::Closed() {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->closed;
}
