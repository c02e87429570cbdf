// Records the device contexts, bitmaps and fonts that the program's own code
// makes, by passing its imports of those calls through recording wrappers:
// the real calls still do the work. The program is linked into this test
// program, so its imports are this module's.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <cstring>
#include <mutex>
#include <vector>

// Keeps a tally of GDI handles by swapping entries in the executable's import table for wrappers.
// InstallGdiRecorder has Patch save each real address in Originals and put a wrapper in its place;
// a wrapper calls the real function first, then notes a successful result in one shared record.
// TakeGdiRecord hands that record over and starts an empty one, so a test takes it once before the
// work it measures and once after. Calls that bypass this module's import table, such as those
// made inside system DLLs, are not seen.
struct GdiRecord {
    std::vector<HGDIOBJ> made; // every DC, bitmap and font created since Clear
    int windowDcs = 0;         // GetDC calls not yet matched by ReleaseDC
};

namespace gdi_recorder {

// Guards Record() and is held only for the update, not across a real call: RecordPrintDlgA can
// wait in a modal dialog while other threads make objects.
inline std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

inline GdiRecord& Record() {
    static GdiRecord record;
    return record;
}

inline void Add(HGDIOBJ object) {
    if (object != nullptr) {
        std::lock_guard<std::mutex> hold(Lock());
        Record().made.push_back(object);
    }
}

// A pointer here is null until Patch fills it. Patch takes wrapper and pointer as one template
// type, so a wrapper whose signature differs from the real function does not compile.
struct Originals {
    decltype(&CreateCompatibleDC) createCompatibleDc;
    decltype(&CreateCompatibleBitmap) createCompatibleBitmap;
    decltype(&CreateFontA) createFont;
    decltype(&CreateFontIndirectA) createFontIndirect;
    decltype(&GetDC) getDc;
    decltype(&ReleaseDC) releaseDc;
    decltype(&PrintDlgA) printDlg;
};

inline Originals& Real() {
    static Originals originals = {};
    return originals;
}

inline HDC WINAPI RecordCreateCompatibleDC(HDC dc) {
    HDC made = Real().createCompatibleDc(dc);
    Add(made);
    return made;
}

inline HBITMAP WINAPI RecordCreateCompatibleBitmap(HDC dc, int width, int height) {
    HBITMAP made = Real().createCompatibleBitmap(dc, width, height);
    Add(made);
    return made;
}

inline HFONT WINAPI RecordCreateFontA(int height, int width, int escapement, int orientation,
                                      int weight, DWORD italic, DWORD underline, DWORD strikeOut,
                                      DWORD charSet, DWORD precision, DWORD clip, DWORD quality,
                                      DWORD pitch, LPCSTR face) {
    HFONT made =
        Real().createFont(height, width, escapement, orientation, weight, italic, underline,
                          strikeOut, charSet, precision, clip, quality, pitch, face);
    Add(made);
    return made;
}

inline HFONT WINAPI RecordCreateFontIndirectA(const LOGFONTA* font) {
    HFONT made = Real().createFontIndirect(font);
    Add(made);
    return made;
}

inline HDC WINAPI RecordGetDC(HWND window) {
    HDC dc = Real().getDc(window);
    if (dc != nullptr) {
        std::lock_guard<std::mutex> hold(Lock());
        ++Record().windowDcs;
    }
    return dc;
}

inline int WINAPI RecordReleaseDC(HWND window, HDC dc) {
    int released = Real().releaseDc(window, dc);
    // A failed release leaves the DC counted as held. Each TakeGdiRecord restarts the count at
    // zero, so a DC fetched before the take and released after it gives -1.
    if (released) {
        std::lock_guard<std::mutex> hold(Lock());
        --Record().windowDcs;
    }
    return released;
}

// The printer context comes from the dialog; the program must delete it.
inline BOOL WINAPI RecordPrintDlgA(LPPRINTDLGA dialog) {
    BOOL chosen = Real().printDlg(dialog);
    if (chosen && dialog != nullptr) {
        Add(dialog->hDC);
    }
    return chosen;
}

// Replaces one import of this module; the original goes to `original`.
template <typename Function>
bool Patch(const char* dll, const char* name, Function replacement, Function& original) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; import->Name != 0; ++import) {
        if (lstrcmpiA(reinterpret_cast<char*>(base + import->Name), dll) != 0) {
            continue;
        }
        // The loader writes addresses over FirstThunk, so names have to be read from
        // OriginalFirstThunk; the same index in both arrays belongs to the same function.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal has no name, so its value must not be followed as an offset to
            // one.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<char*>(byName->Name), name) != 0) {
                continue;
            }
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                           &protection);
            // The real address is saved before the slot changes, so a wrapper has something to
            // forward to from its first call.
            original = reinterpret_cast<Function>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<decltype(slots->u1.Function)>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return true;
        }
    }
    return false;
}

} // namespace gdi_recorder

// Installs the recorders once; false when an import was not found.
inline bool InstallGdiRecorder() {
    using namespace gdi_recorder;
    static bool installed = false;
    static bool complete = false;
    // A second pass would save the wrappers themselves as the originals, and each would then call
    // itself without end.
    if (!installed) {
        installed = true;
        Originals& real = Real();
        // The single & does not short-circuit: each Patch runs even when another has failed, and
        // one missing import makes the result false.
        complete = Patch("gdi32.dll", "CreateCompatibleDC", &RecordCreateCompatibleDC,
                         real.createCompatibleDc) &
                   Patch("gdi32.dll", "CreateCompatibleBitmap", &RecordCreateCompatibleBitmap,
                         real.createCompatibleBitmap) &
                   Patch("gdi32.dll", "CreateFontA", &RecordCreateFontA, real.createFont) &
                   Patch("gdi32.dll", "CreateFontIndirectA", &RecordCreateFontIndirectA,
                         real.createFontIndirect) &
                   Patch("user32.dll", "GetDC", &RecordGetDC, real.getDc) &
                   Patch("user32.dll", "ReleaseDC", &RecordReleaseDC, real.releaseDc) &
                   Patch("comdlg32.dll", "PrintDlgA", &RecordPrintDlgA, real.printDlg);
    }
    return complete;
}

// What was made since the last call, and how many window DCs are still held.
inline GdiRecord TakeGdiRecord() {
    // Copy and reset share one lock, so an object recorded by another thread lands in this record
    // or the next.
    std::lock_guard<std::mutex> hold(gdi_recorder::Lock());
    GdiRecord taken = gdi_recorder::Record();
    gdi_recorder::Record() = GdiRecord{};
    return taken;
}
