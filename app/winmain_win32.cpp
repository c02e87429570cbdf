/*
 * Passes the instance to RunPallimor, whose result becomes the exit code.
 */
#include "app/main_window_win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return RunPallimor(instance);
}
