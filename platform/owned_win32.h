// One owner for every platform object: a handle and the call that releases it,
// so every return path, early or not, releases what was made.
#pragma once

#include <windows.h>

template <typename Handle, typename Releaser> class Owned {
  public:
    Owned(Handle handle, Releaser release, Handle empty = Handle{})
        : handle_(handle), release_(release), empty_(empty) {}
    ~Owned() { Reset(empty_); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    // Moving hands the handle over; the one moved from owns nothing.
    Owned(Owned&& other) noexcept
        : handle_(other.handle_), release_(other.release_), empty_(other.empty_) {
        other.handle_ = other.empty_;
    }
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            Reset(empty_);
            release_ = other.release_;
            empty_ = other.empty_;
            handle_ = other.Keep();
        }
        return *this;
    }

    Handle get() const { return handle_; }
    bool empty() const { return handle_ == empty_; }
    // Hands the handle on to a new owner.
    Handle Keep() {
        Handle kept = handle_;
        handle_ = empty_;
        return kept;
    }
    void Reset(Handle handle) {
        if (handle_ != empty_) {
            release_(handle_);
        }
        handle_ = handle;
    }

  private:
    Handle handle_;
    Releaser release_;
    Handle empty_;
};

using DcReleaser = BOOL(WINAPI*)(HDC);
using GdiObjectReleaser = BOOL(WINAPI*)(HGDIOBJ);
using HandleReleaser = BOOL(WINAPI*)(HANDLE);
using GlobalReleaser = HGLOBAL(WINAPI*)(HGLOBAL);
using LibraryReleaser = BOOL(WINAPI*)(HMODULE);
using WindowReleaser = BOOL(WINAPI*)(HWND);

// A device context of our own (memory or printer).
inline Owned<HDC, DcReleaser> OwnDc(HDC dc) {
    return Owned<HDC, DcReleaser>(dc, DeleteDC);
}

// A bitmap, font or other GDI object.
template <typename Object> Owned<Object, GdiObjectReleaser> OwnGdiObject(Object object) {
    return Owned<Object, GdiObjectReleaser>(object, DeleteObject);
}

// A kernel handle whose failure value is INVALID_HANDLE_VALUE (files).
using OwnedFile = Owned<HANDLE, HandleReleaser>;
inline OwnedFile OwnFile(HANDLE file) {
    return OwnedFile(file, CloseHandle, INVALID_HANDLE_VALUE);
}

inline Owned<HGLOBAL, GlobalReleaser> OwnGlobal(HGLOBAL block) {
    return Owned<HGLOBAL, GlobalReleaser>(block, GlobalFree);
}

inline Owned<HMODULE, LibraryReleaser> OwnLibrary(HMODULE library) {
    return Owned<HMODULE, LibraryReleaser>(library, FreeLibrary);
}

// A window of ours that nothing else destroys (a child whose parent outlives it).
using OwnedWindow = Owned<HWND, WindowReleaser>;
inline OwnedWindow OwnWindow(HWND window) {
    return OwnedWindow(window, DestroyWindow);
}

using OwnedBitmap = Owned<HBITMAP, GdiObjectReleaser>;
using OwnedFont = Owned<HFONT, GdiObjectReleaser>;

// A window's device context from GetDC (the null window: the screen's).
struct WindowDcReleaser {
    HWND window;
    void operator()(HDC dc) const { ReleaseDC(window, dc); }
};
inline Owned<HDC, WindowDcReleaser> OwnWindowDc(HWND window) {
    return Owned<HDC, WindowDcReleaser>(GetDC(window), WindowDcReleaser{window});
}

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
