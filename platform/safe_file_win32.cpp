#include "platform/safe_file_win32.h"

#include "platform/text_win32.h"
#include "platform/file_names.h"
#include "platform/owned_win32.h"
#include "platform/write_words.h"

namespace {

FileWriteResult Failure(DWORD error) {
    FileWriteResult result;
    result.reason = SystemErrorText(error);
    return result;
}

// A file of ours beside the target; removed unless it was moved into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::wstring& target);
    ~TemporaryFile() {
        Close();
        if (!name_.empty() && !moved_) {
            DeleteFileW(name_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    HANDLE handle() const { return file_.get(); }
    DWORD error() const { return error_; }
    bool Close() {
        HANDLE file = file_.Keep();
        return file == INVALID_HANDLE_VALUE || CloseHandle(file) != 0;
    }
    DWORD MoveOver(const std::wstring& target) {
        if (!MoveFileExW(name_.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return GetLastError();
        }
        moved_ = true;
        return ERROR_SUCCESS;
    }

  private:
    OwnedFile file_;
    std::wstring name_;
    DWORD error_ = ERROR_SUCCESS;
    bool moved_ = false;
};

TemporaryFile::TemporaryFile(const std::wstring& target) {
    size_t slash = target.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
    size_t nameLength = target.size() - folder.size();
    // "~" and hex digits, as long as the target's name allows, at most nine.
    size_t digits = nameLength > 1 ? (nameLength < 9 ? nameLength : 9) - 1 : 0;
    static unsigned counter = 0;
    unsigned seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    for (int attempt = 0; attempt < 64; ++attempt) {
        unsigned value = seed + (++counter) * 2654435761u;
        std::wstring name = folder + L"~";
        for (size_t i = 0; i < digits; ++i) {
            name += L"0123456789abcdef"[(value >> (4 * (i % 8))) & 0xF];
        }
        // CREATE_NEW: the name is ours alone, and a folder that cannot be written says so now.
        file_.Reset(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_.empty()) {
            name_ = name;
            return;
        }
        error_ = GetLastError();
        if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) {
            return;
        }
    }
}

DWORD WriteAll(HANDLE file, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        size_t left = bytes.size() - done;
        DWORD chunk = static_cast<DWORD>(left < 0x10000000 ? left : 0x10000000);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written != chunk) {
            DWORD error = GetLastError();
            return error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
        }
        done += written;
    }
    return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

// A write that fails or comes up short may only have met a full disk (Wine writes what fits
// and then reports a write fault): the free space says which.
std::string FullDiskReason(const std::wstring& target, size_t needed) {
    size_t slash = target.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? L"." : target.substr(0, slash + 1);
    std::wstring file = slash == std::wstring::npos ? target : target.substr(slash + 1);
    ULARGE_INTEGER available = {};
    const bool known = GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) != 0;
    std::wstring shownFolder = folder;
    if (shownFolder.size() > 3 && (shownFolder.back() == L'\\' || shownFolder.back() == L'/')) {
        shownFolder.pop_back();
    }
    return DiskFullReason(AnsiFromWide(shownFolder), AnsiFromWide(file), needed, known,
                          available.QuadPart);
}

} // namespace

FileWriteResult WriteFileReplacing(const std::wstring& target, const std::string& bytes) {
    if (target.size() > FILE_PATH_LIMIT) {
        FileWriteResult result;
        result.reason = "Its path is " + std::to_string(target.size()) +
                        " characters long, and a path may hold at most " +
                        std::to_string(FILE_PATH_LIMIT);
        return result;
    }
    // Windows refuses to move over a read-only file, some systems do not: refuse it on all.
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        FileWriteResult result;
        result.reason = "It is read-only";
        return result;
    }
    DWORD error = ERROR_SUCCESS;
    bool writing = false; // the failure came while the bytes were written, not before
    {
        TemporaryFile temporary(target);
        if (temporary.handle() == INVALID_HANDLE_VALUE) {
            return Failure(temporary.error());
        }
        error = WriteAll(temporary.handle(), bytes);
        writing = error != ERROR_SUCCESS;
        if (!temporary.Close() && error == ERROR_SUCCESS) {
            error = GetLastError();
            writing = true; // a close writes what was held back
        }
        if (error == ERROR_SUCCESS) {
            error = temporary.MoveOver(target);
        }
    } // the partly written temporary is gone, so the free space is what the disk really has
    if (error != ERROR_SUCCESS && writing) {
        const std::string full = FullDiskReason(target, bytes.size());
        if (!full.empty()) {
            FileWriteResult result;
            result.reason = full;
            return result;
        }
    }
    if (error != ERROR_SUCCESS) {
        return Failure(error);
    }
    FileWriteResult result;
    result.ok = true;
    return result;
}
