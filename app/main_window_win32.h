// Main window: class, creation, menu, dispatch.
#pragma once

#include <windows.h>

constexpr const char* MAIN_WINDOW_CLASS = "PLR";
constexpr int MAIN_WINDOW_WIDTH = 748;
constexpr int MAIN_WINDOW_HEIGHT = 590;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Start-up steps, split so tests can run the same sequence as WinMain.
ATOM RegisterMainWindowClass(HINSTANCE instance);
HWND CreateMainWindow(HINSTANCE instance);
void ShowMainWindowWithMenu(HWND window);
int RunMessageLoop();
// The shortcut keys, before a message is translated and dispatched; true when one was.
bool TranslateProgramKeys(MSG& message);

// Whole start-up; WinMain only calls this.
int RunPallimor(HINSTANCE instance);

void PrepareWorkspaceFolders(HWND owner);
void HelpCommand(HWND window);
void AboutCommand(HWND window);

// Path of the help file: beside the workspace, not wherever a dialog moved to.
void HelpFilePath(char* buffer, size_t size);
