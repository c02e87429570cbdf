// Background picture loading through GDI+, bound at run time.
#pragma once

#include "app/app_state_win32.h"

FormImage LoadFormImage(const wchar_t* path);
void ReleaseFormImage(FormImage& image);
