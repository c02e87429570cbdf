// Writing a file so that an existing file of that name survives every failure.
#pragma once

#include <windows.h>

#include <string>

struct FileWriteResult {
    bool ok = false;
    std::string reason; // the system's words, when not ok
};

// Writes to a temporary file beside the target, then moves it over the target.
FileWriteResult WriteFileReplacing(const std::string& path, const std::string& bytes);

// A fresh temporary file name in the folder of target (wide), or empty.
std::wstring TemporaryNameBeside(const std::wstring& target);

// Moves a finished temporary file over target; removes it on failure.
FileWriteResult MoveTemporaryOver(const std::wstring& temporary, const std::wstring& target);
