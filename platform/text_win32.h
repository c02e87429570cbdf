// Small Win32 text helpers shared by the commands.
#pragma once

#include <windows.h>

#include <string>

#include "platform/file_names.h"

std::string WindowTextOf(HWND window);              // whole text, however long
std::wstring WideFromAnsi(const std::string& text); // CP_ACP
std::string AnsiFromWide(const std::wstring& text); // CP_ACP
// CP_ACP with no stand-in characters: false when one has no place in the code page.
bool AnsiFromUtf16Exactly(const std::u16string& units, std::string& ansi);
std::string Utf8FromWide(const std::wstring& text);
std::wstring WideFromUtf8(const std::string& text);
std::string SystemErrorText(DWORD error); // FormatMessage, no trailing line break

// Why a file cannot be opened for reading, in a few words without a full stop.
std::string ReasonFileCannotBeRead(const std::string& path);

// The folder a path is looked for in: its own folder part, or the current
// folder for a bare name.
std::string FolderLookedIn(const std::string& path);

// Copies with truncation to the buffer; always terminated.
void CopyToBuffer(char* buffer, size_t size, const std::string& text);
