/*
 * Supports commands around the common file dialogs: checks that the starting folder leaves room
 * for a name, fills the dialog's record, tells a failure from a cancel, and asks before a file is
 * replaced. The calls belong in that order, with the dialog itself run by the caller between the
 * record and the failure check. Refusals and failures are shown here in a message box, so the
 * caller need not tell the operator again.
 */
#include "platform/file_dialog_win32.h"

#include <vector>

#include "platform/file_names.h"
#include "platform/text_win32.h"

namespace {

// One body serves both character widths. The record keeps the pointers it is given, so `buffer`
// and the texts in `settings` must outlive the dialog call.
template <typename Record, typename Char>
Record RecordOf(HWND owner, HINSTANCE instance, const FileDialogSettingsOf<Char>& settings,
                Char* buffer, DWORD capacity) {
    Record record = {};
    record.lStructSize = sizeof record;
    record.hwndOwner = owner;
    record.hInstance = instance;
    record.lpstrFilter = settings.filter;
    record.lpstrFile = buffer;
    record.nMaxFile = capacity;
    record.lpstrInitialDir = settings.initialFolder;
    record.lpstrTitle = settings.title;
    record.Flags = settings.flags;
    record.lpstrDefExt = settings.defaultExtension;
    return record;
}

} // namespace

OPENFILENAMEA FileDialogRecord(HWND owner, HINSTANCE instance, const FileDialogSettings& settings,
                               char* buffer, DWORD capacity) {
    return RecordOf<OPENFILENAMEA>(owner, instance, settings, buffer, capacity);
}

OPENFILENAMEW FileDialogRecord(HWND owner, HINSTANCE instance,
                               const WideFileDialogSettings& settings, wchar_t* buffer,
                               DWORD capacity) {
    return RecordOf<OPENFILENAMEW>(owner, instance, settings, buffer, capacity);
}

std::string DialogStartFolder(const char* initialFolder) {
    if (initialFolder != nullptr && initialFolder[0] != '\0') {
        DWORD attributes = GetFileAttributesA(initialFolder);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return initialFolder;
        }
    }
    // With no buffer the call returns the size including the terminator; the second call returns
    // the length without it. Should the current folder outgrow the buffer in between, the second
    // result exceeds `size` and the answer is empty.
    DWORD size = GetCurrentDirectoryA(0, nullptr);
    std::vector<char> current(size + 1, '\0');
    DWORD length = GetCurrentDirectoryA(size + 1, current.data());
    return length > 0 && length <= size ? std::string(current.data(), length) : std::string();
}

bool FileDialogCanOpenIn(HWND owner, const char* command, const char* initialFolder) {
    std::string folder = DialogStartFolder(initialFolder);
    // The check runs on the folder the dialog would fall back to, so a missing initial folder does
    // not hide an overlong current one.
    if (FolderFitsFileDialog(folder.size())) {
        return true;
    }
    std::string text = "\"" + std::string(command) + "\" cannot work in this folder:\n\n" + folder +
                       "\n\nIts path is " + std::to_string(folder.size()) +
                       " characters long and leaves no room for a file name in it (a path may "
                       "hold at most " +
                       std::to_string(FILE_PATH_LIMIT) +
                       " characters).\n\nStart Pallimor from a folder with a shorter path.";
    MessageBoxA(owner, text.c_str(), command, MB_OK | MB_ICONWARNING);
    return false;
}

bool ReportFileDialogFailure(HWND owner, const char* command) {
    // A cancel leaves the error code at 0. The code is that of the latest common dialog, so this
    // has to run before another one is opened.
    DWORD error = CommDlgExtendedError();
    if (error == 0) {
        return false;
    }
    std::string text;
    if (error == FNERR_BUFFERTOOSMALL) {
        text = "The chosen name is too long: with its folder it does not fit the " +
               std::to_string(FILE_PATH_LIMIT) +
               " characters a path may hold.\n\nChoose a shorter name, or a folder with a "
               "shorter path.";
    } else if (error == FNERR_INVALIDFILENAME) {
        text = "The chosen file name is not valid.\n\nChoose another name.";
    } else {
        // At most "0x", eight digits and the terminator, 11 characters, go in here; an error of 2
        // prints as 0x0002.
        char code[16] = {};
        wsprintfA(code, "0x%04lX", static_cast<unsigned long>(error));
        text = std::string("The file dialog failed (error ") + code + ").";
    }
    text += "\n\nNothing was opened or saved.";
    MessageBoxA(owner, text.c_str(), command, MB_OK | MB_ICONWARNING);
    return true;
}

bool MayReplace(HWND owner, const std::wstring& target, const char* command) {
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    const std::string name = AnsiFromWide(target);
    // Comes before the question, so the operator is not asked about a file that would be refused
    // anyway.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        std::string text = name +
                           "\n\nis read-only (its read-only attribute is set), so it is not "
                           "replaced. Nothing was saved, and the file is as it was.\n\nSave under "
                           "another name, or clear the file's read-only attribute first.";
        MessageBoxA(owner, text.c_str(), command, MB_OK | MB_ICONWARNING);
        return false;
    }
    std::string text = name + " already exists.\nDo you want to replace it?";
    // No is the default button, so a stray Enter keeps the file; a box that fails to show returns
    // 0 and counts as a no too.
    return MessageBoxA(owner, text.c_str(), command, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
           IDYES;
}
