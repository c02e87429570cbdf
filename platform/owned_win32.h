// One owner for every platform object: the handle, with the call that releases it in the
// owner's type, so every return path, early or not, releases what was made.
#pragma once

#include <windows.h>

#include <type_traits>
#include <utility>

// A releaser is a small callable; one whose kind of handle fails with another value than
// null (a file's INVALID_HANDLE_VALUE) says so with a static Empty().
template <typename Release, typename Handle, typename = void> struct EmptyHandle {
    static Handle Value() { return Handle{}; }
};
template <typename Release, typename Handle>
struct EmptyHandle<Release, Handle, std::void_t<decltype(Release::Empty())>> {
    static Handle Value() { return Release::Empty(); }
};

template <typename Handle, typename Release> class Owned {
  public:
    Owned() : handle_(Empty()), release_() {}
    explicit Owned(Handle handle) : handle_(handle), release_() {}
    // A releaser that carries something (the window of a GetDC) or a bound function.
    Owned(Handle handle, Release release) : handle_(handle), release_(std::move(release)) {}
    ~Owned() { Reset(Empty()); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    // Moving hands the handle over; the one moved from owns nothing.
    Owned(Owned&& other) noexcept : handle_(other.Keep()), release_(std::move(other.release_)) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            Reset(Empty());
            release_ = std::move(other.release_);
            handle_ = other.Keep();
        }
        return *this;
    }

    static Handle Empty() { return EmptyHandle<Release, Handle>::Value(); }
    Handle get() const { return handle_; }
    bool empty() const { return handle_ == Empty(); }
    // Hands the handle on to a new owner.
    Handle Keep() {
        Handle kept = handle_;
        handle_ = Empty();
        return kept;
    }
    void Reset(Handle handle) {
        if (handle_ != Empty()) {
            release_(handle_);
        }
        handle_ = handle;
    }

  private:
    Handle handle_;
    Release release_;
};

struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DeleteMemoryDc {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct DestroyChildWindow {
    void operator()(HWND window) const { DestroyWindow(window); }
};
struct CloseFile {
    static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
    void operator()(HANDLE file) const { CloseHandle(file); }
};
struct CloseSearch {
    static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
    void operator()(HANDLE search) const { FindClose(search); }
};
struct FreeGlobal {
    void operator()(HGLOBAL block) const { GlobalFree(block); }
};
struct FreeLocal {
    void operator()(void* block) const { LocalFree(block); }
};
struct FreeModule {
    void operator()(HMODULE library) const { FreeLibrary(library); }
};
struct DestroyKeyTable {
    void operator()(HACCEL keys) const { DestroyAcceleratorTable(keys); }
};
// A COM object: one reference of ours, given back when its owner goes.
struct ReleaseComObject {
    void operator()(IUnknown* object) const { object->Release(); }
};
// A window's device context from GetDC (the null window: the screen's).
struct ReleaseWindowDc {
    HWND window = nullptr;
    void operator()(HDC dc) const { ReleaseDC(window, dc); }
};

using OwnedBitmap = Owned<HBITMAP, DeleteGdiObject>;
using OwnedFont = Owned<HFONT, DeleteGdiObject>;
using OwnedPen = Owned<HPEN, DeleteGdiObject>;
using OwnedBrush = Owned<HBRUSH, DeleteGdiObject>;
using OwnedDc = Owned<HDC, DeleteMemoryDc>; // a device context of our own (memory or printer)
using OwnedWindowDc = Owned<HDC, ReleaseWindowDc>;
// A window of ours that nothing else destroys (a child whose parent outlives it).
using OwnedWindow = Owned<HWND, DestroyChildWindow>;
using OwnedFile = Owned<HANDLE, CloseFile>;
using OwnedFind = Owned<HANDLE, CloseSearch>;
using OwnedGlobal = Owned<HGLOBAL, FreeGlobal>;
using OwnedLibrary = Owned<HMODULE, FreeModule>;
using OwnedKeyTable = Owned<HACCEL, DestroyKeyTable>;
template <typename Block> using OwnedLocal = Owned<Block, FreeLocal>;
template <typename Interface> using OwnedCom = Owned<Interface*, ReleaseComObject>;

inline OwnedWindowDc OwnWindowDc(HWND window) {
    return OwnedWindowDc(GetDC(window), ReleaseWindowDc{window});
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
