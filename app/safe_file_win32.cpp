#include "app/safe_file_win32.h"

#include "app/text_win32.h"

namespace {

FileWriteResult Failure(DWORD error) {
    FileWriteResult result;
    result.reason = SystemErrorText(error);
    return result;
}

std::wstring FolderOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return L".";
    }
    if (slash == 0 || (slash == 2 && path[1] == L':')) {
        return path.substr(0, slash + 1); // keep a root's own backslash
    }
    return path.substr(0, slash);
}

} // namespace

std::wstring TemporaryNameBeside(const std::wstring& target) {
    wchar_t name[MAX_PATH + 16] = {};
    // GetTempFileName creates the file, so the name cannot be taken by another writer.
    if (GetTempFileNameW(FolderOf(target).c_str(), L"plr", 0, name) == 0) {
        return std::wstring();
    }
    // Some systems hand out a name even where the file could not be made; opening it
    // tells the real reason now instead of a vague failure of whoever writes it later.
    HANDLE probe =
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        return std::wstring(); // GetLastError() still holds the reason
    }
    CloseHandle(probe);
    return name;
}

FileWriteResult MoveTemporaryOver(const std::wstring& temporary, const std::wstring& target) {
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        return Failure(error);
    }
    FileWriteResult result;
    result.ok = true;
    return result;
}

FileWriteResult WriteFileReplacing(const std::string& path, const std::string& bytes) {
    std::wstring target = WideFromAnsi(path);
    std::wstring temporary = TemporaryNameBeside(target);
    if (temporary.empty()) {
        return Failure(GetLastError());
    }
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        return Failure(error);
    }
    DWORD error = ERROR_SUCCESS;
    size_t done = 0;
    while (done < bytes.size() && error == ERROR_SUCCESS) {
        DWORD chunk =
            static_cast<DWORD>(bytes.size() - done < 0x10000000 ? bytes.size() - done : 0x10000000);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written != chunk) {
            error = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT;
        }
        done += written;
    }
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file)) {
        error = GetLastError();
    }
    if (!CloseHandle(file) && error == ERROR_SUCCESS) {
        error = GetLastError();
    }
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temporary.c_str());
        return Failure(error);
    }
    return MoveTemporaryOver(temporary, target);
}
