// Helpers of the snapshot and print tests: pictures as plain pixel arrays,
// and Unix commands run from inside Wine.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, top row first
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Decodes any picture GDI+ reads (GIF, PNG); empty when it cannot.
Picture DecodePicture(const std::string& path);
// What the client area shows now, copied with BitBlt.
Picture CopyClientArea(HWND window);

int ChannelDistance(uint32_t a, uint32_t b); // largest difference of R, G, B
bool IsDark(uint32_t colour);
bool IsWhite(uint32_t colour);

// The smallest rectangle holding every pixel that is not white; empty when none.
RECT InkBox(const Picture& picture);

// Z:\a\b -> /a/b (drive Z: is the Unix root under Wine).
std::string UnixPath(const std::string& windowsPath);
// Runs a /bin/sh command line outside Wine and waits for it; false on a non-zero
// exit or a timeout, with the command's output in `log`.
bool RunUnixCommand(const std::string& command, const std::string& workFolderUnix, int timeoutMs,
                    std::string* log);

// Closes any dialog of this process left open longer than the drivers wait, so a
// missed dialog fails the test instead of hanging it; records what it closed.
class HangGuard {
  public:
    explicit HangGuard(int limitMs = 20000);
    ~HangGuard();
    std::vector<std::string> Closed();

  private:
    struct State;
    State* state_;
};
