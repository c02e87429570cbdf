// The one build of a form from a definitions file, on a host window of the test's own: what
// stands on it and what its reader is told, without Pallimor's main window around it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "form/definitions.h"
#include "form/definitions_loader_win32.h"
#include "form/form_win32.h"
#include "form/form_words.h"
#include "form/text_reading.h"
#include "platform/text_win32.h"
#include "test_support_win32.h"

namespace {

// One name serves both registration and creation, since CreateWindowA finds the class only by the
// exact name it was registered under.
constexpr const char* HOST_CLASS = "PallimorLoaderTestHost";

// A class name can be registered only once in a process, so the static flag lets later calls go
// straight to creating a window. If registration fails the flag stays false and the next call
// tries again. The caller checks the handle for null and destroys the window.
HWND MakeHost() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = HOST_CLASS;
        registered = RegisterClassA(&windowClass) != 0;
    }
    HWND host = CreateWindowA(HOST_CLASS, "loader test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              700, 500, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    PumpMessages(20);
    return host;
}

// Under Wine opening COM1 blocks for good: a build that does not come back ends the program
// with a failure instead of hanging the run.
class Deadline {
  public:
    // The thread's lambda copies the name and the time, because the constructor's parameters are
    // gone while the thread still waits. The event is manual-reset and starts unset, so the wait
    // ends early only when the destructor sets it.
    Deadline(std::string what, DWORD milliseconds)
        : done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), watcher_([this, what, milliseconds] {
              if (WaitForSingleObject(done_, milliseconds) == WAIT_TIMEOUT) {
                  std::fprintf(stderr, "FAILED: %s did not come back\n", what.c_str());
                  // TerminateProcess runs none of the C library's exit work, so the message is
                  // pushed out before it.
                  std::fflush(stderr);
                  // A thread stuck inside a system call cannot be unwound from here, so the whole
                  // process ends, with exit code 3.
                  TerminateProcess(GetCurrentProcess(), 3);
              }
          }) {}
    // The order matters: setting the event ends the wait, the join proves the thread has finished
    // with the handle, and only then is the handle closed. Destroying a std::thread that is still
    // joinable would end the program.
    ~Deadline() {
        SetEvent(done_);
        watcher_.join();
        CloseHandle(done_);
    }
    // The thread holds this object's address and the destructor closes the handle, so there may be
    // only one of it and it must stay where it was made.
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

  private:
    // Must stay above watcher_: members are initialised in the order they are declared, and the
    // thread waits on this handle as soon as it starts.
    HANDLE done_;
    std::thread watcher_;
};

// `count` fields of 8 x 10 in rows of 40, all inside a 400 x 300 picture.
std::vector<FieldBox> Grid(int count) {
    std::vector<FieldBox> boxes;
    for (int i = 0; i < count; ++i) {
        // The last of 1000, i = 999, falls in column 39 and row 24: x = 390 and y = 288, so it
        // ends at 398 across and 298 down.
        boxes.push_back({10 * (i % 40), 12 * (i / 40), 8, 10});
    }
    return boxes;
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(DefinitionsLoader, BuildsTheFormAFileDescribesAndTellsWhatItMeets) {
    const std::string folder = MakeTempFolder("loader");
    ASSERT_TRUE(WriteFileBytes(folder + "\\form.bmp", BmpBytes(400, 300)));
    const std::vector<FieldBox> three = {{20, 30, 100, 20}, {20, 60, 200, 20}, {240, 60, 150, 40}};
    // Commas only separate, so the padding adds no field; the group after it lies past the
    // read limit.
    const std::string longText = "form.bmp,\r\n10,0,8,10,\r\n20,0,8,10," +
                                 std::string(TEXT_READ_LIMIT, ',') +
                                 "\r\n30,0,8,10,\r\n0,0,0,0\r\n";

    // Little-endian UTF-16: the mark FF FE, then each character followed by a zero byte, so '1'
    // becomes 31 00. This widening is right for plain ASCII text only.
    const auto Utf16Bytes = [](const std::string& text) {
        std::string bytes = "\xFF\xFE";
        for (char c : text) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    };
    enum class Told { Nothing, TooManyFields, TooLong, Device, Unreadable, NoPicture };
    struct Case {
        const char* name;
        std::string path; // in the folder, but for NUL
        // False where no file may be made first: the two device names and the file that has to be
        // absent.
        bool written;
        std::string content;
        int fields;
        bool picture;
        Told told;
    } cases[] = {
        {"plain", "plain.defs", true, DefinitionsOf("form.bmp", three), 3, true, Told::Nothing},
        {"1000 fields", "many.defs", true, DefinitionsOf("form.bmp", Grid(1000)), MAX_FIELDS, true,
         Told::TooManyFields},
        {"longer than the limit", "long.defs", true, longText, 2, true, Told::TooLong},
        {"NUL", "NUL", false, "", 0, false, Told::Device},
        {"COM1 with an extension", "COM1.defs", false, "", 0, false, Told::Device},
        {"missing file", "absent.defs", false, "", 0, false, Told::Unreadable},
        {"missing picture", "lost.defs", true, DefinitionsOf("gone.bmp", three), 3, false,
         Told::NoPicture},
        // What Notepad writes when it saves as "Unicode": read as the 8-bit file it stands for.
        {"saved as UTF-16", "unicode.defs", true, Utf16Bytes(DefinitionsOf("form.bmp", three)), 3,
         true, Told::Nothing},
    };

    HWND host = MakeHost();
    ASSERT_NE(host, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // NUL goes in bare, while COM1.defs gets the folder in front, so a device name is also
        // tried as the last part of a full path.
        const std::string path = c.path == "NUL" ? c.path : folder + "\\" + c.path;
        if (c.written) {
            ASSERT_TRUE(WriteFileBytes(path, c.content));
        }
        // Made anew for each case and destroyed at the end of the pass, while the host window
        // still stands.
        Form form;
        FormBuild build;
        {
            // The inner block ends the one-minute deadline as soon as the build returns, so the
            // checks below are not timed.
            Deadline deadline(c.name, 60000);
            build = BuildFormFromDefinitions(form, host, path);
        }
        PumpMessages(20);

        ASSERT_EQ(form.fieldCount(), c.fields);
        for (int k = 1; k <= c.fields; ++k) {
            ASSERT_TRUE(IsWindow(form.Field(k))) << "field " << k;
            EXPECT_EQ(GetParent(form.Field(k)), form.ImagePanel()) << "field " << k;
        }
        // Fields are numbered from 1, so the number after the last one must give null.
        EXPECT_EQ(form.Field(c.fields + 1), nullptr);
        EXPECT_EQ(form.Picture().bitmap.get() != nullptr, c.picture);
        if (c.picture) {
            EXPECT_EQ(form.Picture().width, 400);
            EXPECT_EQ(form.Picture().height, 300);
        }
        // The three cases with this count, one of them without its picture, are all written from
        // `three`, so their windows can be compared with it; field 3 goes with three[2].
        if (c.fields == 3) { // where the file puts them
            for (int k = 1; k <= 3; ++k) {
                const FieldBox& box = three[static_cast<std::size_t>(k - 1)];
                POINT at = PositionInParent(form.Field(k));
                SIZE size = WindowSize(form.Field(k));
                EXPECT_EQ(at.x, box.x) << "field " << k;
                EXPECT_EQ(at.y, box.y) << "field " << k;
                EXPECT_EQ(size.cx, box.width) << "field " << k;
                EXPECT_EQ(size.cy, box.height) << "field " << k;
            }
        }

        const std::vector<std::string>& notices = build.notices;
        // Stays empty when there are no notices, so the failure messages below can print it
        // without indexing an empty vector.
        const std::string first = notices.empty() ? std::string() : notices[0];
        if (c.told == Told::Nothing) {
            EXPECT_TRUE(notices.empty()) << first;
        } else {
            ASSERT_EQ(notices.size(), 1u) << first;
            EXPECT_TRUE(Holds(first, path)) << first;
        }
        // A file cut short, or one whose picture is missing, still counts as read.
        EXPECT_EQ(build.read, c.told != Told::Device && c.told != Told::Unreadable);
        switch (c.told) {
        case Told::Nothing:
            break;
        case Told::TooManyFields:
            // The second argument tells the two cuts apart: false for too many fields, true for
            // text past the read limit.
            EXPECT_EQ(first, DefinitionsCutText(path, false));
            EXPECT_TRUE(Holds(first, "(" + std::to_string(MAX_FIELDS) + ")")) << first;
            EXPECT_FALSE(build.file.text.cut);
            // All 1000 groups are counted though only MAX_FIELDS become boxes, and the text itself
            // was read whole.
            EXPECT_EQ(build.file.form.groupsInFile, 1000u);
            break;
        case Told::TooLong:
            EXPECT_EQ(first, DefinitionsCutText(path, true));
            EXPECT_TRUE(Holds(first, std::to_string(TEXT_READ_LIMIT))) << first;
            EXPECT_TRUE(build.file.text.cut);
            break;
        case Told::Device:
            EXPECT_TRUE(build.file.device);
            EXPECT_FALSE(build.file.text.opened); // never opened: NUL would open, empty
            EXPECT_TRUE(Holds(first, DEVICE_NOT_FILE)) << first;
            EXPECT_TRUE(Holds(first, FORM_SHOWN_EMPTY)) << first;
            break;
        case Told::Unreadable:
            EXPECT_FALSE(build.file.device);
            EXPECT_TRUE(Holds(first, SystemErrorText(ERROR_FILE_NOT_FOUND))) << first;
            EXPECT_TRUE(Holds(first, FORM_SHOWN_EMPTY)) << first;
            break;
        case Told::NoPicture:
            EXPECT_TRUE(Holds(first, "\"gone.bmp\"")) << first;
            EXPECT_TRUE(Holds(first, "cannot be shown")) << first;
            EXPECT_TRUE(Holds(first, SystemErrorText(ERROR_FILE_NOT_FOUND))) << first;
            EXPECT_NE(form.StandIn(), nullptr); // the fields stand on a plain panel
            break;
        }
    }
    DestroyWindow(host);
    PumpMessages(10);
    RemoveTree(folder);
}

} // namespace
