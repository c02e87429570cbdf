// The system's ANSI code page, as the portable walks take it.
#pragma once

#include <string>

#include "platform/code_page.h"

// Read once from the system: which bytes lead a double-byte character, which bytes are
// superscript digits.
const CodePage& SystemCodePage();

// False when the bytes are no text of the system's code page (a lone lead byte, a second
// byte the page does not allow): such a name cannot be a file's.
bool IsTextOfSystemCodePage(const std::string& text);
