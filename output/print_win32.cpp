#include "output/print_win32.h"

int PrintFormCommand(HWND) { return 0; }
