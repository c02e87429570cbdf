// The start-up floor again, but loading the same system libraries as the
// program does at start (common controls and dialogs, shell, GDI+): what is
// left between this and the program is the program's own start-up work.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <shlwapi.h>

namespace {

LRESULT CALLBACK FloorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Referenced so the loader maps every library; never called.
void* volatile importsKept[] = {
    reinterpret_cast<void*>(&GetOpenFileNameA), reinterpret_cast<void*>(&PrintDlgA),
    reinterpret_cast<void*>(&ShellExecuteA), reinterpret_cast<void*>(&PathStripPathA),
    reinterpret_cast<void*>(&Gdiplus::GdiplusStartup)};

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    InitCommonControls();
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = FloorWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = "PallimorFloor";
    if (RegisterClassExA(&windowClass) == 0 || importsKept[0] == nullptr) {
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
