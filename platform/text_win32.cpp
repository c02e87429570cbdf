#include "platform/text_win32.h"

#include "platform/code_page_win32.h"
#include "platform/file_names.h"
#include "platform/owned_win32.h"

#include <cstring>
#include <vector>

std::string WindowTextOf(HWND window) {
    int length = GetWindowTextLengthA(window);
    if (length <= 0) {
        return std::string();
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowTextA(window, buffer.data(), length + 1);
    return std::string(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

namespace {

std::wstring WideFrom(UINT codePage, const std::string& text) {
    if (text.empty()) {
        return std::wstring();
    }
    int length =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::string NarrowFrom(UINT codePage, const std::wstring& text) {
    if (text.empty()) {
        return std::string();
    }
    int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &narrow[0], length,
                        nullptr, nullptr);
    return narrow;
}

} // namespace

std::wstring WideFromAnsi(const std::string& text) {
    return WideFrom(CP_ACP, text);
}

std::string AnsiFromWide(const std::wstring& text) {
    return NarrowFrom(CP_ACP, text);
}

std::wstring WideFromUtf8(const std::string& text) {
    return WideFrom(CP_UTF8, text);
}

std::string Utf8FromWide(const std::wstring& text) {
    return NarrowFrom(CP_UTF8, text);
}

bool AnsiFromUtf16Exactly(const std::u16string& units, std::string& ansi) {
    ansi.clear();
    if (units.empty()) {
        return true;
    }
    std::wstring wide(units.begin(), units.end());
    const int count = static_cast<int>(wide.size());
    // UTF-8 holds every character and takes neither the flag nor the question.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* asked = utf8 ? nullptr : &usedDefault;
    int length = WideCharToMultiByte(CP_ACP, flags, wide.data(), count, nullptr, 0, nullptr, asked);
    if (length <= 0 || usedDefault) {
        return false;
    }
    ansi.assign(static_cast<size_t>(length), '\0');
    length =
        WideCharToMultiByte(CP_ACP, flags, wide.data(), count, &ansi[0], length, nullptr, asked);
    if (length <= 0 || usedDefault) {
        ansi.clear();
        return false;
    }
    ansi.resize(static_cast<size_t>(length));
    return true;
}

std::string SystemErrorText(DWORD error) {
    char* made = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<char*>(&made), 0, nullptr);
    auto text = OwnedLocal<char*>(made);
    std::string result;
    if (length > 0 && !text.empty()) {
        result.assign(text.get(), length);
        while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                                   result.back() == ' ' || result.back() == '.')) {
            result.pop_back();
        }
    }
    if (result.empty()) {
        result = "system error " + std::to_string(error);
    }
    return result;
}

void CopyToBuffer(char* buffer, size_t size, const std::string& text) {
    if (size == 0) {
        return;
    }
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string ReasonFileCannotBeRead(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return FOLDER_NOT_FILE;
    }
    auto file = OwnedFile(CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.empty()) {
        return SystemErrorText(GetLastError());
    }
    return "It could not be read";
}

std::string FolderLookedIn(const std::string& path) {
    // Only the folder part is resolved: the name itself may be anything, even a device.
    size_t slash = LastPathSeparator(path, SystemCodePage());
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (folder.size() == 3 && folder[1] == ':') {
        return folder; // a drive root keeps its backslash
    }
    std::vector<char> full(MAX_PATH * 4, '\0');
    DWORD length =
        GetFullPathNameA(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size()) {
        return folder;
    }
    std::string result(full.data(), length);
    if (result.size() > 3 && (EndsWithCharacter(SystemCodePage(), result, '\\') ||
                              EndsWithCharacter(SystemCodePage(), result, '/'))) {
        result.pop_back();
    }
    return result;
}
