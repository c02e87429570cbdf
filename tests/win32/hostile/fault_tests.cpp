// Faults of the machine under the real commands: a read-only Outgoing folder,
// a full disk while saving a message and a GIF, no default printer. Each
// failure is shown, an earlier file of the name is byte-identical afterwards
// and no temporary file is left behind.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/main_window_win32.h"
#include "hostile_support.h"
#include <commdlg.h>
#include "output/print_win32.h"
#include "resources/resource_ids.h"
#include "program_test.h"
#include "test_support_win32.h"

namespace {

const char* const SAVE_DIALOG = "Save file";
const char* const SAVE_CAPTION = "Save message text to send";
const char* const GIF_DIALOG = "Save As";

std::string UnixPathOf(const std::string& windowsPath) {
    using Convert = char*(CDECL*)(const wchar_t*);
    auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (convert == nullptr) {
        return std::string();
    }
    std::wstring wide(windowsPath.begin(), windowsPath.end());
    char* unix = convert(wide.c_str());
    if (unix == nullptr) {
        return std::string();
    }
    std::string path = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

std::string WindowsPathOfUnix(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

// Runs a shell script on the Unix side. Wine starts a non-Windows program
// without giving back a process handle, so the script leaves its exit
// status in a file. -1 when it did not finish in time.
int RunUnixShell(const std::string& commands, std::string* output = nullptr,
                 int timeoutMs = 20000) {
    static int counter = 0;
    std::string base = "/tmp/pallimor-fault-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(++counter);
    std::string script = base + ".sh";
    std::string log = base + ".log";
    std::string status = base + ".status";
    WriteFileBytes(WindowsPathOfUnix(script), "exec >" + log + " 2>&1\n" + commands +
                                                  "\necho $? >" + status + ".part && mv " + status +
                                                  ".part " + status + "\n");
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = "/bin/sh " + script;
    if (!CreateProcessA("Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return -1;
    }
    if (process.hProcess != nullptr) {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    int result = -1;
    for (DWORD start = GetTickCount(); GetTickCount() - start < static_cast<DWORD>(timeoutMs);) {
        bool exists = false;
        std::string code = ReadFileBytes(WindowsPathOfUnix(status), &exists);
        if (exists && !code.empty()) {
            result = std::atoi(code.c_str());
            break;
        }
        Sleep(20);
    }
    if (output != nullptr) {
        *output = ReadFileBytes(WindowsPathOfUnix(log));
    }
    for (const std::string& file : {script, log, status}) {
        DeleteFileA(WindowsPathOfUnix(file).c_str());
    }
    return result;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// A small filesystem of its own laid over a folder for the length of a test.
class SmallDisk {
  public:
    SmallDisk(const std::string& folder, const std::string& options)
        : unixPath_(UnixPathOf(folder)) {
        mounted_ = !unixPath_.empty() && RunUnixShell("mount -t tmpfs -o " + options +
                                                          " pallimor-test " + Quoted(unixPath_),
                                                      &why_) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            // The process may still stand in the folder after a dialog; detach anyway.
            RunUnixShell("umount " + Quoted(unixPath_) + " || umount -l " + Quoted(unixPath_));
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    bool MakeReadOnly() {
        return RunUnixShell("mount -o remount,ro " + Quoted(unixPath_), &why_) == 0;
    }

  private:
    std::string unixPath_;
    bool mounted_ = false;
    std::string why_;
};

// Fills the rest of the disk that holds `path`; true when the disk took no more.
bool FillDisk(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const std::string block(4096, 'f');
    DWORD written = 0;
    bool full = false;
    for (int i = 0; i < 100000; ++i) {
        if (!WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) ||
            written < block.size()) {
            full = true;
            break;
        }
    }
    // Whatever part of a page is left takes single bytes.
    for (int i = 0; full && i < 4096; ++i) {
        if (!WriteFile(file, "f", 1, &written, nullptr) || written == 0) {
            break;
        }
    }
    CloseHandle(file);
    return full;
}

void ExpectFormStillWorks() {
    EXPECT_TRUE(IsWindow(TheDocument().form.ImagePanel()));
    SetWindowTextA(TheDocument().form.Field(1), "after the fault");
    EXPECT_EQ(ControlText(TheDocument().form.Field(1)), "after the fault");
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void FillFields(const std::string& text) {
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        SetWindowTextA(TheDocument().form.Field(k), text.c_str());
    }
}

// Answers a save dialog with `name`, and Yes when the command then asks about
// replacing a file.
std::function<void()> SaveAnswer(const char* dialogTitle, const std::string& name) {
    return [dialogTitle, name] {
        HWND dialog = WaitForOwnWindow(dialogTitle);
        if (dialog == nullptr) {
            return;
        }
        TypeFileNameAndConfirm(dialog, name);
        WaitUntilGone(dialog, 5000);
        AnswerQuestion(IDYES, 1500);
    };
}

using FaultTest = ProgramTest;

#define REQUIRE_MOUNTED(disk)                                                                      \
    if (!(disk).Mounted()) {                                                                       \
        GTEST_SKIP() << "a small filesystem could not be mounted (needs root): " << (disk).Why();  \
    }

TEST_F(FaultTest, ReadOnlyOutgoingRefusesTheSaveAndKeepsTheEarlierFile) {
    const std::string outgoing = workspace.File("Outgoing");
    const std::string earlier = "Default.defs`the earlier message`\r\n";
    SmallDisk disk(outgoing, "size=1m");
    REQUIRE_MOUNTED(disk);
    ASSERT_TRUE(WriteFileBytes(outgoing + "\\keep.plr", earlier));
    ASSERT_TRUE(disk.MakeReadOnly()) << disk.Why();
    ASSERT_FALSE(WriteFileBytes(outgoing + "\\probe.plr", "x")) << "the folder is still writable";

    FillFields("new text");
    for (const char* name : {"keep", "fresh"}) {
        std::vector<std::string> shown = RunCommandAnswering(
            CMD_SAVE_MESSAGE_TEXT, SaveAnswer(SAVE_DIALOG, name), {SAVE_CAPTION});
        ASSERT_EQ(shown.size(), 1u) << name;
        EXPECT_TRUE(Contains(shown[0], outgoing + "\\" + name + ".plr")) << shown[0];
        EXPECT_TRUE(Contains(shown[0], "unchanged")) << shown[0];
    }
    EXPECT_EQ(ReadFileBytes(outgoing + "\\keep.plr"), earlier);
    EXPECT_EQ(FilesIn(outgoing), std::vector<std::string>{"keep.plr"});
}

TEST_F(FaultTest, FullDiskWhileSavingAMessageKeepsTheEarlierFile) {
    const std::string outgoing = workspace.File("Outgoing");
    const std::string earlier = "Default.defs`the earlier message`\r\n";
    SmallDisk disk(outgoing, "size=256k");
    REQUIRE_MOUNTED(disk);
    ASSERT_TRUE(WriteFileBytes(outgoing + "\\keep.plr", earlier));
    ASSERT_TRUE(FillDisk(outgoing + "\\filler"));

    FillFields(std::string(999, 'm'));
    std::vector<std::string> shown =
        RunCommandAnswering(CMD_SAVE_MESSAGE_TEXT, SaveAnswer(SAVE_DIALOG, "keep"), {SAVE_CAPTION});

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(Contains(shown[0], outgoing + "\\keep.plr")) << shown[0];
    EXPECT_TRUE(Contains(shown[0], "unchanged")) << shown[0];
    // Told as a full disk with what the file needs, not as the system's "Write fault".
    EXPECT_TRUE(
        Contains(shown[0], "The disk holding " + outgoing + " is full: keep.plr needs 12 KB"))
        << shown[0];
    EXPECT_EQ(ReadFileBytes(outgoing + "\\keep.plr"), earlier);
    EXPECT_EQ(FilesIn(outgoing), (std::vector<std::string>{"filler", "keep.plr"}));

    // Once there is room again the same save goes through.
    DeleteFileA((outgoing + "\\filler").c_str());
    shown =
        RunCommandAnswering(CMD_SAVE_MESSAGE_TEXT, SaveAnswer(SAVE_DIALOG, "keep"), {SAVE_CAPTION});
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_EQ(ReadFileBytes(outgoing + "\\keep.plr").size(), 13 + 12 * 1000u);
}

TEST_F(FaultTest, FullDiskWhileSavingAGifKeepsTheEarlierFile) {
    const std::string completed = workspace.File("Completed messages");
    const std::string earlier = "GIF89a an earlier snapshot";
    SmallDisk disk(completed, "size=256k");
    REQUIRE_MOUNTED(disk);
    ASSERT_TRUE(WriteFileBytes(completed + "\\form.gif", earlier));
    ASSERT_TRUE(FillDisk(completed + "\\filler"));

    FillFields("some text"); // short enough for every box: nothing to ask about
    auto replace = SaveAnswer(GIF_DIALOG, completed + "\\form.gif");
    std::vector<std::string> shown = RunCommandAnswering(CMD_SAVE_FORM_IMAGE, replace, {"Failed"});

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(Contains(shown[0], completed + "\\form.gif")) << shown[0];
    EXPECT_TRUE(Contains(shown[0], "not saved")) << shown[0];
    EXPECT_TRUE(Contains(shown[0], "The disk holding " + completed + " is full: form.gif needs "))
        << shown[0];
    EXPECT_EQ(ReadFileBytes(completed + "\\form.gif"), earlier);
    EXPECT_EQ(FilesIn(completed), (std::vector<std::string>{"filler", "form.gif"}));

    DeleteFileA((completed + "\\filler").c_str());
    shown = RunCommandAnswering(CMD_SAVE_FORM_IMAGE, replace, {"Failed"});
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_EQ(ReadFileBytes(completed + "\\form.gif").substr(0, 6), "GIF89a");
    EXPECT_EQ(FilesIn(completed), std::vector<std::string>{"form.gif"});
}

// Takes the user's default printer away for the length of a test.
class NoDefaultPrinter {
  public:
    NoDefaultPrinter() {
        RegOpenKeyExA(HKEY_CURRENT_USER, WINDOWS_KEY, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_);
        char value[512] = {};
        DWORD size = sizeof value;
        had_ = key_ != nullptr &&
               RegQueryValueExA(key_, "Device", nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                                &size) == ERROR_SUCCESS;
        if (had_) {
            saved_.assign(value, size);
            RegDeleteValueA(key_, "Device");
        }
    }
    ~NoDefaultPrinter() {
        if (had_) {
            RegSetValueExA(key_, "Device", 0, REG_SZ, reinterpret_cast<const BYTE*>(saved_.data()),
                           static_cast<DWORD>(saved_.size()));
        }
        if (key_ != nullptr) {
            RegCloseKey(key_);
        }
    }
    NoDefaultPrinter(const NoDefaultPrinter&) = delete;
    NoDefaultPrinter& operator=(const NoDefaultPrinter&) = delete;

  private:
    static constexpr const char* WINDOWS_KEY =
        "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
    HKEY key_ = nullptr;
    bool had_ = false;
    std::string saved_;
};

// With no printer at all the print dialog says so itself; with printers but
// none chosen as default it opens with no printer, and OK does not print.
TEST_F(FaultTest, NoDefaultPrinterIsSaidAndNothingIsPrinted) {
    NoDefaultPrinter none;
    char name[256] = {};
    DWORD size = sizeof name;
    ASSERT_FALSE(GetDefaultPrinterA(name, &size)) << "still a default printer: " << name;
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed,
                  &count);
    const bool printersInstalled = needed > 0;
    const std::string output = Environment("PALLIMOR_PRINT_OUTPUT");
    if (!output.empty()) {
        DeleteFileA(output.c_str());
    }

    std::string said;
    bool okPrinted = false;
    int result = -1;
    {
        DialogDriver driver([&said, &okPrinted] {
            HWND dialog = WaitForOwnWindow("Print");
            if (dialog == nullptr) {
                return;
            }
            for (const std::string& part : ChildTexts(dialog)) {
                said += part;
            }
            PressButton(dialog, IDOK);
            okPrinted = WaitUntilGone(dialog, 2000);
            if (!okPrinted) {
                PressButton(dialog, IDCANCEL);
                WaitUntilGone(dialog, 5000);
            }
        });
        result = PrintFormCommand(TheDocument().form, MainWindowHandle());
    }
    EXPECT_EQ(result, 0);
    if (printersInstalled) {
        EXPECT_FALSE(okPrinted) << "OK closed the print dialog with no printer chosen";
    } else {
        EXPECT_TRUE(okPrinted) << "the dialog's warning was not closed by OK";
        EXPECT_TRUE(Contains(said, "install a printer")) << said;
    }
    EXPECT_EQ(FindOwnWindow("Print message form"), nullptr);
    if (!output.empty()) {
        EXPECT_FALSE(FileExists(output)) << "something was printed";
    }
    ExpectFormStillWorks();
}

} // namespace
