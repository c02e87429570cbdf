// Shared helpers of the Windows-side tests: a fresh workspace, the real main
// window in this thread, and a driver thread that answers real dialogs.
#pragma once

#include <windows.h>

#include "app/main_window_win32.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

std::string SourcePath(const std::string& relative); // a file of the source tree
std::string MakeTempFolder(const std::string& prefix = "pallimor-test");
void RemoveTree(const std::string& path);
void CopyTree(const std::string& from, const std::string& to);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path, bool* exists = nullptr);
bool FileExists(const std::string& path);
std::vector<std::string> FilesIn(const std::string& folder); // plain files, no folders
std::string CurrentFolder();
std::string Environment(const char* name); // empty when unset

// A throwaway folder holding a copy of the sample workspace, made current.
struct TestWorkspace {
    explicit TestWorkspace(bool withSamples = true);
    ~TestWorkspace();
    std::string path; // no trailing backslash
    std::string File(const std::string& relative) const { return path + "\\" + relative; }
    std::string previousFolder;
};

// Starts the main window exactly as the program does, in the calling thread.
HWND StartProgram();
// Destroys it, drains the quit message and forgets the program's object.
void StopProgram();
// The program that StartProgram made, its document and its window (null when none).
MainWindow& TheProgram();
Document& TheDocument();
HWND MainWindowHandle();
// The program's shortcut keys; false while no program runs.
bool TranslateProgramKeys(MSG& message);
// `translate` takes a program's key table first, as its message loop does.
void PumpMessages(int milliseconds = 50, bool (*translate)(MSG&) = TranslateProgramKeys);

// Windows of this process; a dialog box is of class #32770.
bool IsOwnVisibleDialog(HWND window);
HWND FindOwnWindow(const std::string& title, const char* windowClass = "#32770");
// A visible top-level window of `process`; a null class or title matches any.
HWND FindVisibleWindowOf(DWORD process, const char* windowClass, const std::string* title);
HWND WaitForOwnWindow(const std::string& title, int timeoutMs = 15000,
                      const char* windowClass = "#32770");
bool WaitUntilGone(HWND window, int timeoutMs = 15000);
std::vector<std::string> ChildTexts(HWND window, const char* childClass = "Static");
std::string ControlText(HWND control);
std::vector<HWND> ChildrenOf(HWND parent); // direct children, in Z order
std::vector<std::string> ShownTexts();     // the texts of field slots 1..fieldCount

// The visible window that `owner` owns (a box a dialog opened carries the
// dialog's own title, so it is told apart by its owner), with `title` when given.
HWND FindWindowOwnedBy(HWND owner, const char* title = nullptr);
HWND WaitForWindowOwnedBy(HWND owner, const char* title = nullptr, int timeoutMs = 15000);

// Common file dialogs.
HWND FileNameBox(HWND dialog);
void TypeFileNameAndConfirm(HWND dialog, const std::string& name);
void PressButton(HWND dialog, int id);

// Runs `action` in a helper thread while the calling thread does its work
// (typically a command that opens a modal dialog); joined in the destructor.
class DialogDriver {
  public:
    explicit DialogDriver(std::function<void()> action);
    ~DialogDriver();
    void Join();

  private:
    std::thread thread_;
};

// The common cases of a driver: wait for a dialog by title, then answer it.
void AnswerFileDialog(const std::string& title, const std::string& name);
void CancelDialog(const std::string& title);
// Waits for a message box by title, records its text, presses OK.
std::string AnswerMessageBox(const std::string& title, int timeoutMs = 15000);

// Sends a menu command to the main window (as a menu click does).
void RunCommand(int command);
// "Open message form template" with `definitions` typed into its dialog.
void OpenTemplate(const std::string& definitions);

// A plain 24-bit BMP file of one grey, and a definitions text of fields on a picture.
std::string BmpBytes(int width, int height, unsigned char shade = 0x80);
struct FieldBox {
    int x, y, width, height;
};
std::string DefinitionsOf(const std::string& picture, const std::vector<FieldBox>& boxes);

// Waits for a Yes/No box of this process (whatever its caption), presses `button`
// (IDYES or IDNO) and returns its caption and text.
std::string AnswerQuestion(int button, int timeoutMs = 15000);

constexpr DWORD ANSWERING_LIMIT_MS = 60000;

// Runs `work` while a helper thread does `answerDialog` (may be empty) and then
// presses OK on every message box titled one of `titles` until the work is
// done. The boxes' texts come back in the order shown.
std::vector<std::string> DoAnswering(const std::function<void()>& work,
                                     const std::function<void()>& answerDialog,
                                     const std::vector<std::string>& titles);
std::vector<std::string> RunCommandAnswering(int command, std::function<void()> answerDialog,
                                             const std::vector<std::string>& titles);
// Starts the program, answering the boxes it shows at start-up (titled with the program's name).
std::vector<std::string> StartProgramAnswering();

// Cancels and closes every dialog of this process.
void CloseOwnDialogs();

bool IsDeletedGdiObject(HGDIOBJ object);
SIZE WindowSize(HWND window);
POINT PositionInParent(HWND window);
