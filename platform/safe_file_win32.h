// Writing a file so that an existing file of that name survives every failure.
#pragma once

#include <windows.h>

#include <string>

struct FileWriteResult {
    bool ok = false;
    std::string reason; // the system's words, when not ok
};

// Writes to a temporary file beside the target, then moves it over the target.
// The temporary name is never longer than the target's, so it fits wherever the
// target fits, and never ends in an extension that link software sends.
FileWriteResult WriteFileReplacing(const std::wstring& target, const std::string& bytes);
