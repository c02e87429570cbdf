#include "output/snapshot_win32.h"

void SaveFormImageCommand(HWND) {}
int FindEncoderClsid(const wchar_t*, CLSID*) { return -1; }
