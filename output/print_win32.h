// The form on `window`, its host, printed on one page.
#pragma once

#include <windows.h>

#include <cstddef>

#include "form/form_win32.h"

int PrintFormCommand(const Form& form, HWND window);

// Bytes of captured pixels held now: the pixels live for one print only, so 0
// whenever no print is running.
size_t PrintPixelBytesHeld();
