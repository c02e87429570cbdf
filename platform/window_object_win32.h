// The object a window of ours was made for: CreateWindowEx's last argument, kept in the
// window's user data from WM_NCCREATE to WM_NCDESTROY, so its procedure reaches the object.
#pragma once

#include <windows.h>

// Call first in the window procedure; null before WM_NCCREATE and after WM_NCDESTROY.
template <typename Object> Object* WindowObject(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* object = reinterpret_cast<Object*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    }
    return object;
}
