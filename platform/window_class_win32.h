// Registering a window class and running a program's message loop, the same for both
// programs.
#pragma once

#include <windows.h>

#include <functional>

struct WindowClassSettings {
    HINSTANCE instance;
    const char* name;
    WNDPROC procedure;
    UINT style;
    HBRUSH background; // null: the window paints all of itself
    HCURSOR cursor;    // null: the window sets its own
    HICON icon;        // null: the system's
};

ATOM RegisterWindowClass(const WindowClassSettings& settings);

// Until WM_QUIT, whose code it returns; `translate` takes the program's shortcut keys
// first and says when it took one.
int RunMessageLoop(const std::function<bool(MSG&)>& translate);
