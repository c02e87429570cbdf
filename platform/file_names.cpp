#include "platform/file_names.h"

#include <cctype>

namespace {

std::string Upper(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

void TrimTrailing(std::string& text, const char* characters) {
    std::size_t end = text.find_last_not_of(characters);
    text.erase(end == std::string::npos ? 0 : end + 1);
}

// Superscript one, two and three in the Western code page.
bool IsPortDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || c == 0xB9 || c == 0xB2 || c == 0xB3;
}

} // namespace

bool IsDeviceName(const std::string& name) {
    // The system drops trailing dots and spaces, then ignores any extension.
    std::string base = name;
    TrimTrailing(base, ". ");
    base = base.substr(0, base.find('.'));
    TrimTrailing(base, " ");
    base = Upper(base);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") {
        return true;
    }
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           IsPortDigit(static_cast<unsigned char>(base[3]));
}

bool PathNamesDevice(const std::string& path) {
    if (path.size() >= 4 && (path[0] == '\\' || path[0] == '/') &&
        (path[1] == '\\' || path[1] == '/') && (path[2] == '.' || path[2] == '?') &&
        (path[3] == '\\' || path[3] == '/')) {
        return true;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t end = path.find_first_of("\\/", start);
        std::string part = path.substr(start, end == std::string::npos ? end : end - start);
        // A drive prefix such as "C:" is not a name.
        if (!(part.size() == 2 && part[1] == ':') && IsDeviceName(part)) {
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
}

NameCheck CheckFileNameIn(const std::string& folder, const std::string& name) {
    NameCheck check;
    check.pathLength = folder.size() + 1 + name.size();
    if (name.empty()) {
        check.problem = NameProblem::Empty;
        return check;
    }
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || std::string("<>:\"/\\|?*").find(c) != std::string::npos) {
            check.problem = NameProblem::BadCharacter;
            check.badCharacter = c;
            return check;
        }
    }
    if (IsDeviceName(name)) {
        check.problem = NameProblem::Device;
    } else if (name.size() > FILE_NAME_LIMIT || check.pathLength > FILE_PATH_LIMIT) {
        check.problem = NameProblem::TooLong;
    }
    return check;
}

bool FolderFitsFileDialog(std::size_t folderLength) {
    return folderLength + 1 + DIALOG_NAME_ROOM <= FILE_PATH_LIMIT;
}
