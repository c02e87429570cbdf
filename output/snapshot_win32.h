// The client area saved as a GIF picture.
#pragma once

#include <windows.h>

void SaveFormImageCommand(HWND window);
int FindEncoderClsid(const wchar_t* mimeType, CLSID* clsid);
