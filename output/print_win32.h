// The client area printed on one page.
#pragma once

#include <windows.h>

#include <cstddef>

int PrintFormCommand(HWND window);

// Bytes of captured pixels held now: the pixels live for one print only, so 0
// whenever no print is running.
size_t PrintPixelBytesHeld();
