// Pictures whose size stands far into the file, behind padding a decoder would
// wade through: the real program refuses each before decoding it, at start-up and
// from "Open message form template", stays small, keeps the fields and ends cleanly.
// Each runs in a program of its own, so its memory and its exit are its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostile_support.h"
#include "resources/resource_ids.h"
#include "test_support_win32.h"
#include "version.h"

namespace {

constexpr size_t PEAK_LIMIT = 200u * 1024 * 1024;
constexpr uint32_t HUGE_SIDE = 30000;
const char* const DEFINITIONS_DIALOG = "SELECT MESSAGE FORMS DEFINITION FILE";

std::string BigEndian16(uint32_t value) {
    return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

std::string LittleEndian16(uint32_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string LittleEndian32(uint32_t value) {
    return LittleEndian16(value & 0xFFFF) + LittleEndian16(value >> 16);
}

// 70,000 bytes of APP1 data (two segments), then a frame of 30000 x 30000 x 3.
std::string PaddedJpeg() {
    std::string jpeg = "\xFF\xD8";
    for (size_t payload : {65533u, 4467u}) {
        jpeg += "\xFF\xE1" + BigEndian16(static_cast<uint32_t>(payload + 2)) +
                std::string(payload, 'x');
    }
    jpeg += std::string("\xFF\xC0\x00\x11\x08", 5) + BigEndian16(HUGE_SIDE) +
            BigEndian16(HUGE_SIDE) + std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return jpeg + std::string("\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 14) +
           std::string(64, '\x55') + "\xFF\xD9";
}

// A small screen, 70 KB of comment blocks, then one huge image.
std::string PaddedGif() {
    std::string gif = "GIF89a" + LittleEndian16(16) + LittleEndian16(16) + std::string(3, '\0');
    gif += "\x21\xFE";
    for (int i = 0; i < 280; ++i) {
        gif += '\xFF' + std::string(255, 'c');
    }
    gif += '\0';
    gif += '\x2C' + LittleEndian16(0) + LittleEndian16(0) + LittleEndian16(HUGE_SIDE) +
           LittleEndian16(HUGE_SIDE) + '\0';
    return gif + std::string("\x08\x02\x4C\x01\x00\x3B", 6);
}

// A chunk of 70 KB before the header, which must come first.
std::string PngWithHeaderLate() {
    std::string header =
        BigEndian32(HUGE_SIDE) + BigEndian32(HUGE_SIDE) + std::string("\x08\x02\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("prVt", std::string(70000, 'p')) +
           PngChunk("IHDR", header) + PngChunk("IEND", "");
}

// Its only directory 70 KB into the file.
std::string PaddedTiff() {
    const uint32_t directory = 70000;
    std::string tiff = "II*" + std::string(1, '\0') + LittleEndian32(directory);
    tiff += std::string(directory - tiff.size(), '\0');
    tiff += LittleEndian16(2);
    for (uint32_t tag : {256u, 257u}) {
        tiff +=
            LittleEndian16(tag) + LittleEndian16(4) + LittleEndian32(1) + LittleEndian32(HUGE_SIDE);
    }
    return tiff + LittleEndian32(0);
}

struct Crafted {
    const char* picture;
    std::string bytes;
    std::string told; // part of what the operator must read
};

std::vector<Crafted> CraftedPictures() {
    const std::string huge = std::to_string(HUGE_SIDE) + " x " + std::to_string(HUGE_SIDE);
    return {{"padded.jpg", PaddedJpeg(), huge},
            {"padded.gif", PaddedGif(), huge},
            {"late_header.png", PngWithHeaderLate(), "cannot be read"},
            {"padded.tif", PaddedTiff(), huge}};
}

std::string ThreeFieldsOn(const std::string& picture) {
    return picture + ",\r\n10,10,200,18,\r\n10,40,200,18,\r\n10,70,200,18,\r\n0,0,0,0\r\n";
}

// The real program, started in a workspace folder of its own.
class Station {
  public:
    explicit Station(const std::string& folder) {
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string exe = self;
        exe = exe.substr(0, exe.find_last_of('\\')) + "\\..\\Pallimor.exe";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string line = "\"" + exe + "\"";
        started_ = CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                                  folder.c_str(), &startup, &process_) != 0;
    }
    ~Station() {
        if (started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 99);
        }
        if (started_) {
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
    }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    bool Started() const { return started_; }

    HWND WaitFor(const char* windowClass, const char* title, int timeoutMs = 30000) const {
        for (DWORD start = GetTickCount(); GetTickCount() - start < DWORD(timeoutMs);) {
            const std::string wanted = title != nullptr ? title : "";
            HWND found = FindVisibleWindowOf(process_.dwProcessId, windowClass,
                                             title != nullptr ? &wanted : nullptr);
            if (found != nullptr) {
                return found;
            }
            if (WaitForSingleObject(process_.hProcess, 20) != WAIT_TIMEOUT) {
                return nullptr; // it ended
            }
        }
        return nullptr;
    }

    // Reads a message box of the program and presses its OK.
    std::string AnswerBox() const {
        HWND box = WaitFor("#32770", PALLIMOR_TITLE);
        if (box == nullptr) {
            return std::string();
        }
        std::string text;
        for (const std::string& line : ChildTexts(box)) {
            text += line + "\n";
        }
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        WaitUntilGone(box);
        return text;
    }

    size_t PeakWorkingSet() const {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(process_.hProcess, &counters, sizeof counters);
        return counters.PeakWorkingSetSize;
    }

    // The edit boxes on the form's panel that can be seen.
    int ShownFields(HWND mainWindow) const {
        int shown = 0;
        for (HWND child : ChildrenOf(mainWindow)) {
            for (HWND field : ChildrenOf(child)) {
                SIZE panel = WindowSize(child);
                shown += IsWindowVisible(field) && panel.cx > 1 && panel.cy > 1 ? 1 : 0;
            }
        }
        return shown;
    }

    // Closes the window as the operator does; the exit code, or -1.
    int Close(HWND mainWindow) const {
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) {
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<int>(code);
    }

  private:
    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
};

class CraftedPictureTest : public ::testing::Test {
  protected:
    TestWorkspace workspace;
};

TEST_F(CraftedPictureTest, AtStartUpEachIsRefusedAndTheFieldsStay) {
    // The sample's names are for its own twelve fields; here they would be one more box.
    DeleteFileA(workspace.File("Default.fields").c_str());
    for (const Crafted& c : CraftedPictures()) {
        ASSERT_TRUE(WriteFileBytes(workspace.File(c.picture), c.bytes));
        ASSERT_TRUE(WriteFileBytes(workspace.File("Default.defs"), ThreeFieldsOn(c.picture)));
        Station station(workspace.path);
        ASSERT_TRUE(station.Started());

        std::string told = station.AnswerBox();
        EXPECT_NE(told.find(c.told), std::string::npos) << c.picture << ": " << told;
        EXPECT_NE(told.find(c.picture), std::string::npos) << told;
        EXPECT_LT(station.PeakWorkingSet(), PEAK_LIMIT) << c.picture;
        HWND window = station.WaitFor("PLR", PALLIMOR_TITLE);
        ASSERT_NE(window, nullptr) << c.picture << ": the program is gone";
        PumpMessages(100);
        EXPECT_EQ(station.ShownFields(window), 3) << c.picture;
        EXPECT_EQ(station.Close(window), 0) << c.picture;
    }
}

TEST_F(CraftedPictureTest, AsATemplateEachIsRefusedAndTheFieldsStay) {
    Station station(workspace.path);
    ASSERT_TRUE(station.Started());
    HWND window = station.WaitFor("PLR", PALLIMOR_TITLE);
    ASSERT_NE(window, nullptr);
    for (const Crafted& c : CraftedPictures()) {
        ASSERT_TRUE(
            WriteFileBytes(workspace.File(std::string("Templates\\") + c.picture), c.bytes));
        const std::string definitions = workspace.File("Templates\\crafted.defs");
        ASSERT_TRUE(WriteFileBytes(definitions, ThreeFieldsOn(c.picture)));

        PostMessageA(window, WM_COMMAND, CMD_OPEN_DEFINITIONS, 0);
        HWND dialog = station.WaitFor("#32770", DEFINITIONS_DIALOG);
        ASSERT_NE(dialog, nullptr) << c.picture;
        TypeFileNameAndConfirm(dialog, definitions);
        std::string told = station.AnswerBox();
        EXPECT_NE(told.find(c.told), std::string::npos) << c.picture << ": " << told;
        EXPECT_NE(told.find(c.picture), std::string::npos) << told;
        EXPECT_LT(station.PeakWorkingSet(), PEAK_LIMIT) << c.picture;
        PumpMessages(100);
        EXPECT_EQ(station.ShownFields(window), 3) << c.picture;
    }
    EXPECT_EQ(station.Close(window), 0);
}

} // namespace
