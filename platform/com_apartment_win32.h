// COM on the thread that makes the windows, for as long as its holder lives: a screen
// reader's questions about those windows are answered through it.
#pragma once

#include <windows.h>

#include <objbase.h>

class ComApartment {
  public:
    ComApartment() : result_(CoInitialize(nullptr)) {}
    ~ComApartment() {
        // Also after S_FALSE: every call that succeeded counts.
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    HRESULT result_;
};
