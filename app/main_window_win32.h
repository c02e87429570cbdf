// Pallimor's main window: it owns the document and hands each command what it needs.
#pragma once

#include <windows.h>

#include <string>

#include "app/document_win32.h"
#include "app/text_view_win32.h"
#include "platform/com_apartment_win32.h"
#include "platform/owned_win32.h"

constexpr const char* MAIN_WINDOW_CLASS = "PLR";
constexpr int MAIN_WINDOW_WIDTH = 748;
constexpr int MAIN_WINDOW_HEIGHT = 590;

class MainWindow;
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class MainWindow {
  public:
    explicit MainWindow(HINSTANCE instance);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Registers the class (once per process), makes the window and shows it with its menu
    // and keys; null, the user told, when the system refused. Tests run the same steps.
    HWND Open();
    int RunMessageLoop();
    // The shortcut keys, before a message is translated and dispatched; true when one was.
    bool TranslateKeys(MSG& message);

    HWND Handle() const { return window_; }
    Document& document() { return document_; }
    TextView& textView() { return textView_; }

    // The window procedure's steps, reached through the window's own pointer to this object.
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    friend LRESULT CALLBACK MainWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnQueryEndSession();
    LRESULT OnScroll(UINT message, WPARAM wParam);
    LRESULT OnWheel(UINT message, WPARAM wParam);
    LRESULT OnInitMenu(WPARAM wParam);
    bool RunCommand(WPARAM command);

    ComApartment com_; // before the form's boxes, which answer screen readers through it
    Document document_;
    TextView textView_{document_};
    HWND window_ = nullptr; // not owned: the system destroys it when the operator closes it
    OwnedKeyTable keys_;
};

// Whole start-up; WinMain only calls this.
int RunPallimor(HINSTANCE instance);

// Derives the workspace from the current folder into `document` and makes its folders,
// telling `owner` what could not be made.
void PrepareWorkspaceFolders(Document& document, HWND owner);
void HelpCommand(const Document& document, HWND owner);
void AboutCommand(HWND owner);

// Path of the help file: beside the workspace, not wherever a dialog moved to.
std::string HelpFilePath(const Document& document);
