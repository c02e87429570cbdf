// The client area printed on one page.
#pragma once

#include <windows.h>

#include <cstddef>

// Enough for 1,920,000 pixels at 32 bits; grows for a larger capture.
constexpr size_t PRINT_PIXEL_BUFFER_BYTES = 7680000;

int PrintFormCommand(HWND window);

// Current size of the pixel store (it never shrinks).
size_t PrintPixelBufferSize();
