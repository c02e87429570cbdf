/*
 * Starts the Form Maker and returns its result as exit code.
 */
#include "maker/maker_window_win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return RunFormMaker(instance);
}
