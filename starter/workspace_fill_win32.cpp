/*
 * Finds the workspace under the user's Documents folder, makes it, and fills it from the install's
 * samples without replacing what is there. WorkspaceFolder supplies the path that PrepareWorkspace
 * then creates and hands to CopyMissing, which walks the sample tree recursively. Failures travel
 * upward as finished messages for the user, and an empty string means success. The start form
 * doubles as the mark of a completed fill, so it has to be the last file copied.
 */
#include "starter/workspace_fill_win32.h"

#include <windows.h>

#include <shlobj.h>

#include "platform/owned_win32.h"
#include "platform/text_win32.h"

namespace {

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring CannotMake(const std::wstring& workspace, const std::wstring& reason) {
    return L"Pallimor's workspace could not be made:\n\n" + workspace + L"\n\n" + reason + L".";
}

std::wstring CannotFill(const std::wstring& workspace, const std::wstring& what, DWORD error) {
    return L"Pallimor's workspace could not be given the sample files:\n\n" + workspace + L"\n\n" +
           what + L": " + ErrorText(error) + L".";
}

// A folder of the samples in the workspace, made where it is missing.
bool MakeFolder(const std::wstring& path, DWORD& error) {
    if (CreateDirectoryW(path.c_str(), nullptr)) {
        return true;
    }
    // An existing folder counts as made, but a file of that name also gives ERROR_ALREADY_EXISTS,
    // so IsFolder tells them apart.
    error = GetLastError();
    return error == ERROR_ALREADY_EXISTS && IsFolder(path);
}

bool CopyIfMissing(const std::wstring& from, const std::wstring& to, DWORD& error) {
    // TRUE makes CopyFileW fail rather than overwrite, which covers a file that appears after the
    // Exists check. A folder of that name also counts as present.
    if (Exists(to) || CopyFileW(from.c_str(), to.c_str(), TRUE)) {
        return true;
    }
    error = GetLastError();
    return error == ERROR_FILE_EXISTS; // made meanwhile by someone else: theirs is kept
}

// Copies what `to` lacks of the tree `from`; `relative` names the folder for the message.
std::wstring CopyMissing(const std::wstring& workspace, const std::wstring& from,
                         const std::wstring& to, const std::wstring& relative) {
    WIN32_FIND_DATAW found;
    auto search = OwnedFind(FindFirstFileW((from + L"\\*").c_str(), &found));
    if (search.empty()) {
        DWORD error = GetLastError();
        return CannotFill(workspace, L"The install's copies in " + from + L" cannot be read",
                          error) +
               L" Installing Pallimor again puts them back.";
    }
    bool startForm = false;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        const std::wstring source = from + L"\\" + name;
        const std::wstring target = to + L"\\" + name;
        // Path below the workspace, for messages only: "a.txt" inside "Forms" is shown as
        // "Forms\a.txt".
        const std::wstring shown = relative.empty() ? name : relative + L"\\" + name;
        DWORD error = ERROR_SUCCESS;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!MakeFolder(target, error)) {
                return CannotFill(workspace, shown, error);
            }
            // The first problem in a subfolder ends the whole walk, so the start form at the top
            // is not reached.
            std::wstring problem = CopyMissing(workspace, source, target, shown);
            if (!problem.empty()) {
                return problem;
            }
        } else if (relative.empty() &&
                   lstrcmpiW(name.c_str(), DEFAULT_DEFINITIONS_FILE_WIDE) == 0) {
            startForm = true;
        } else if (!CopyIfMissing(source, target, error)) {
            return CannotFill(workspace, shown, error);
        }
    } while (FindNextFileW(search.get(), &found));
    // FindNextFileW returns false both at the end and on a failure; only the error code separates
    // a full listing from a broken one.
    DWORD ended = GetLastError();
    if (ended != ERROR_NO_MORE_FILES) {
        return CannotFill(workspace, relative.empty() ? from : relative, ended);
    }
    // Reached only when everything else is in place. An earlier return leaves the start form out,
    // so the next PrepareWorkspace call comes here again and skips the files already copied.
    if (startForm) {
        DWORD error = ERROR_SUCCESS;
        if (!CopyIfMissing(from + L"\\" + DEFAULT_DEFINITIONS_FILE_WIDE,
                           to + L"\\" + DEFAULT_DEFINITIONS_FILE_WIDE, error)) {
            return CannotFill(workspace, DEFAULT_DEFINITIONS_FILE_WIDE, error);
        }
    }
    return std::wstring();
}

} // namespace

std::wstring ErrorText(unsigned long error) {
    return WideFromAnsi(SystemErrorText(error));
}

std::wstring WorkspaceFolder(std::wstring& problem) {
    wchar_t documents[MAX_PATH] = {};
    HRESULT result = SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr,
                                      SHGFP_TYPE_CURRENT, documents);
    // On failure WorkspaceFolder returns an empty path, so the caller must look at `problem`
    // before using the result.
    if (FAILED(result) || documents[0] == L'\0') {
        problem = L"Pallimor's workspace is kept in your Documents folder, but the system names "
                  L"no Documents folder:\n\n" +
                  ErrorText(static_cast<DWORD>(result)) + L".";
        return std::wstring();
    }
    std::wstring folder = documents;
    // A Documents folder set to a drive root, such as D:\, already ends in a backslash.
    if (folder.back() != L'\\') {
        folder += L'\\';
    }
    return folder + WORKSPACE_NAME;
}

std::wstring PrepareWorkspace(const std::wstring& workspace, const std::wstring& samples) {
    DWORD attributes = GetFileAttributesW(workspace.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (!CreateDirectoryW(workspace.c_str(), nullptr)) {
            // Saved first, because the attribute query in IsFolder can overwrite the last error.
            DWORD error = GetLastError();
            if (!IsFolder(workspace)) { // else made meanwhile by another start
                return CannotMake(workspace, ErrorText(error));
            }
        }
    } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return CannotMake(workspace, L"A file of this name stands where the folder belongs");
    }
    // Tested even when the folder was just found, since an earlier fill may have stopped halfway.
    // Once the start form exists, samples the user deleted are not brought back.
    if (Exists(workspace + L"\\" + DEFAULT_DEFINITIONS_FILE_WIDE)) {
        return std::wstring(); // a workspace in use: left as the operator keeps it
    }
    return CopyMissing(workspace, samples, workspace, L"");
}
