// The client area printed on one page.
#pragma once

#include <windows.h>

int PrintFormCommand(HWND window);
