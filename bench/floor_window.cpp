// The floor of start-up: a Win32 program that registers a class and shows an
// empty window, and nothing else. Built a second time with
// FLOOR_WITH_PROGRAM_LIBRARIES, it also loads the system libraries the program
// loads at start, so what is left between that and the program is its own work;
// with FLOOR_WITH_START_LIBRARIES only those the start itself uses (common
// controls for InitCommonControls, GDI+ for the picture).
#include <windows.h>

#if defined(FLOOR_WITH_PROGRAM_LIBRARIES) || defined(FLOOR_WITH_START_LIBRARIES)
#include <commctrl.h>
#include <gdiplus.h>
#endif
#ifdef FLOOR_WITH_PROGRAM_LIBRARIES
#include <commdlg.h>
#include <shellapi.h>
#include <shlwapi.h>
#endif

namespace {

LRESULT CALLBACK FloorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

#if defined(FLOOR_WITH_PROGRAM_LIBRARIES)
// Referenced so the loader maps every library; never called.
void* volatile importsKept[] = {
    reinterpret_cast<void*>(&GetOpenFileNameA), reinterpret_cast<void*>(&PrintDlgA),
    reinterpret_cast<void*>(&ShellExecuteA), reinterpret_cast<void*>(&PathStripPathA),
    reinterpret_cast<void*>(&Gdiplus::GdiplusStartup)};
#elif defined(FLOOR_WITH_START_LIBRARIES)
void* volatile importsKept[] = {reinterpret_cast<void*>(&Gdiplus::GdiplusStartup)};
#endif

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
#if defined(FLOOR_WITH_PROGRAM_LIBRARIES) || defined(FLOOR_WITH_START_LIBRARIES)
    InitCommonControls();
    if (importsKept[0] == nullptr) {
        return 1;
    }
#endif
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = FloorWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = "PallimorFloor";
    if (RegisterClassExA(&windowClass) == 0) {
        return 1;
    }
    HWND window = CreateWindowExA(0, "PallimorFloor", "Floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 748, 590, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
