// The form on `window`, its host, printed on one page.
#pragma once

#include <windows.h>

#include <cstddef>

#include <string>

#include "form/form_win32.h"
#include "platform/owned_win32.h"

int PrintFormCommand(const Form& form, HWND window);

// The printer the operator picks in the print dialog owned by `owner`; empty when the dialog
// was cancelled (`failure` empty) or failed or gave no printer (`failure` says why).
OwnedDc ChoosePrinter(HWND owner, std::string& failure);

// Bytes of captured pixels held now: the pixels live for one print only, so 0
// whenever no print is running.
size_t PrintPixelBytesHeld();
