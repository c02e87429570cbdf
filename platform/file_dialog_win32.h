// What every command that opens a common file dialog checks around it.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <string>

// What tells one file dialog from another, in 8-bit or wide characters.
template <typename Char> struct FileDialogSettingsOf {
    const Char* title;
    const Char* filter; // pairs of shown text and pattern, ending in an empty text
    const Char* initialFolder;
    DWORD flags;
    const Char* defaultExtension; // null for none
};
using FileDialogSettings = FileDialogSettingsOf<char>;
using WideFileDialogSettings = FileDialogSettingsOf<wchar_t>;

// The record for GetOpenFileName or GetSaveFileName; every member not given is zero.
// The buffer holds `capacity` characters with the terminator.
OPENFILENAMEA FileDialogRecord(HWND owner, HINSTANCE instance, const FileDialogSettings& settings,
                               char* buffer, DWORD capacity);
OPENFILENAMEW FileDialogRecord(HWND owner, HINSTANCE instance,
                               const WideFileDialogSettings& settings, wchar_t* buffer,
                               DWORD capacity);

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

// After a save dialog, before `target` is written: refuses a read-only file and asks
// before replacing any other. False when the save is not to go on (the operator has
// been told or has said no).
bool MayReplace(HWND owner, const std::wstring& target, const char* command);
