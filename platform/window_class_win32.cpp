/*
 * Registers window classes from a caller's settings and pumps the calling thread's messages until
 * quit.
 */
#include "platform/window_class_win32.h"

ATOM RegisterWindowClass(const WindowClassSettings& settings) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = settings.style;
    windowClass.lpfnWndProc = settings.procedure;
    windowClass.hInstance = settings.instance;
    windowClass.hIcon = settings.icon;
    windowClass.hCursor = settings.cursor;
    windowClass.hbrBackground = settings.background;
    windowClass.lpszClassName = settings.name;
    // The one icon serves as both the large and the small one.
    windowClass.hIconSm = settings.icon;
    return RegisterClassExA(&windowClass);
}

int RunMessageLoop(const std::function<bool(MSG&)>& translate) {
    MSG message = {};
    // GetMessageA returns 0 for WM_QUIT and -1 on failure; a plain truth test would keep looping
    // on -1.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (translate(message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
