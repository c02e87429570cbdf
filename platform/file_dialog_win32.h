// What every command that opens a common file dialog checks around it.
#pragma once

#include <windows.h>

#include <string>

// The folder a file dialog opens in: its initial folder when that is there,
// otherwise the current folder.
std::string DialogStartFolder(const char* initialFolder);

// False, after telling the operator why, when a file dialog of `command`
// (its menu text) cannot open in `initialFolder`: the path leaves no room for
// a file name, and handing it to the dialog could overrun the dialog's buffers.
bool FileDialogCanOpenIn(HWND owner, const char* command, const char* initialFolder);

// After a file dialog returned 0: tells a failure, which is not a cancel.
// True when there was one.
bool ReportFileDialogFailure(HWND owner, const char* command);
