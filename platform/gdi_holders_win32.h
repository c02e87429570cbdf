// Owners of the device contexts and bitmaps that one capture makes, so that
// every early return releases them.
#pragma once

#include <windows.h>

// A window's device context from GetDC.
struct WindowDc {
    explicit WindowDc(HWND owner) : window(owner), dc(owner != nullptr ? GetDC(owner) : nullptr) {}
    ~WindowDc() {
        if (dc != nullptr) {
            ReleaseDC(window, dc);
        }
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HWND window;
    HDC dc;
};

// A device context of our own (memory or printer): DeleteDC.
struct OwnedDc {
    explicit OwnedDc(HDC owned) : dc(owned) {}
    ~OwnedDc() {
        if (dc != nullptr) {
            DeleteDC(dc);
        }
    }
    OwnedDc(const OwnedDc&) = delete;
    OwnedDc& operator=(const OwnedDc&) = delete;
    HDC dc;
};

struct OwnedBitmap {
    explicit OwnedBitmap(HBITMAP owned) : bitmap(owned) {}
    ~OwnedBitmap() {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
    }
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    HBITMAP bitmap;
};

// Puts back what the context held before, so the object can be deleted.
struct Selection {
    Selection(HDC target, HGDIOBJ object) : dc(target), previous(SelectObject(target, object)) {}
    ~Selection() {
        if (previous != nullptr && previous != HGDI_ERROR) {
            SelectObject(dc, previous);
        }
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    HDC dc;
    HGDIOBJ previous;
};
