// A text printed as text, on as many pages as it takes, through the print dialog.
#pragma once

#include <windows.h>

#include <string>

// `text` is in the system's code page with CR LF line ends; `document` names the print job,
// `continuation` leads the further pieces of a line too wide for the page. 1 when it went
// out; 0 when the operator cancelled or it failed (told in a box under `caption`).
int PrintTextCommand(HWND owner, const std::string& text, const std::string& document,
                     const std::string& continuation, const char* caption);
