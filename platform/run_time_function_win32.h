// A function found by name at run time: one the oldest Windows may lack, or
// one of a library loaded only for a while.
#pragma once

#include <windows.h>

// Null when the library is null or lacks the function.
template <typename Function> Function FindFunction(HMODULE library, const char* name) {
    if (library == nullptr) {
        return nullptr;
    }
    // Through void*: a FARPROC does not convert to another function type directly.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The same into a variable; true when found.
template <typename Function>
bool BindFunction(HMODULE library, const char* name, Function& function) {
    function = FindFunction<Function>(library, name);
    return function != nullptr;
}
