/*
 * Judges file names and paths by Windows rules without touching the disk, and builds the path of a
 * file beside another. CheckFileNameIn and PathNamesDevice both rest on IsDeviceName. Searches for
 * separators walk whole characters, so a second byte that looks like a backslash does not split a
 * name; the code page passed in also decides which bytes are port digits.
 */
#include "platform/file_names.h"

#include <cctype>

namespace {

std::string Upper(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        // toupper is undefined for negative values other than EOF, which a plain char above 7F can
        // be.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

void TrimTrailing(std::string& text, const char* characters) {
    std::size_t end = text.find_last_not_of(characters);
    text.erase(end == std::string::npos ? 0 : end + 1);
}

} // namespace

bool IsDeviceName(const std::string& name, const CodePage& page) {
    // The system drops trailing dots and spaces, then ignores any extension. Neither a dot
    // nor a space is ever the second byte of a character.
    std::string base = name;
    // For "com1 .txt." the steps give "com1 .txt", "com1 ", "com1" and "COM1"; the second trim is
    // there for the space before the dot.
    TrimTrailing(base, ". ");
    base = base.substr(0, base.find('.'));
    TrimTrailing(base, " ");
    base = Upper(base);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") {
        return true;
    }
    // Exactly four bytes: "COM10" is an ordinary name.
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           page.portDigit[static_cast<unsigned char>(base[3])];
}

bool PathNamesDevice(const std::string& path, const CodePage& page) {
    if (path.size() >= 4 && (path[0] == '\\' || path[0] == '/') &&
        (path[1] == '\\' || path[1] == '/') && (path[2] == '.' || path[2] == '?') &&
        (path[3] == '\\' || path[3] == '/')) {
        return true;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t end = FindFirstCharacterOf(page, path, "\\/", start);
        std::string part = path.substr(start, end == std::string::npos ? end : end - start);
        // A drive prefix such as "C:" is not a name.
        if (!(part.size() == 2 && part[1] == ':') && IsDeviceName(part, page)) {
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
}

NameCheck CheckFileNameIn(const std::string& folder, const std::string& name,
                          const CodePage& page) {
    NameCheck check;
    const std::size_t nameLength = CountCharacters(page, name);
    // The 1 is the separator between folder and name. Both lengths are set before the first
    // return, so a refused name carries them too.
    check.pathLength = CountCharacters(page, folder) + 1 + nameLength;
    check.pathBytes = folder.size() + 1 + name.size();
    if (name.empty()) {
        check.problem = NameProblem::Empty;
        return check;
    }
    for (std::size_t i = 0; i < name.size(); i = NextCharacter(page, name, i)) {
        const char c = name[i];
        bool single = NextCharacter(page, name, i) == i + 1;
        // Without the cast, bytes above 7F could be negative and pass for control characters.
        if (single && (static_cast<unsigned char>(c) < 0x20 ||
                       std::string("<>:\"/\\|?*").find(c) != std::string::npos)) {
            check.problem = NameProblem::BadCharacter;
            check.badCharacter = c;
            return check;
        }
    }
    if (IsDeviceName(name, page)) {
        check.problem = NameProblem::Device;
    } else if (nameLength > FILE_NAME_LIMIT || check.pathLength > FILE_PATH_LIMIT) {
        check.problem = NameProblem::TooLong;
    }
    return check;
}

std::size_t LastPathSeparator(const std::string& path, const CodePage& page, bool drive) {
    return FindLastCharacterOf(page, path, drive ? "\\/:" : "\\/");
}

std::string PathBesideFile(const std::string& filePath, const std::string& name,
                           const CodePage& page) {
    bool rooted = !name.empty() && (name[0] == '\\' || name[0] == '/');
    bool drive = name.size() >= 2 && name[1] == ':';
    // A drive's colon also ends the folder: "b.txt" beside "C:a.txt" gives "C:b.txt", and beside
    // "C:\x\a.txt" it gives "C:\x\b.txt".
    std::size_t folderEnd = LastPathSeparator(filePath, page, true);
    if (rooted || drive || folderEnd == std::string::npos) {
        return name;
    }
    return filePath.substr(0, folderEnd + 1) + name;
}

bool FolderFitsFileDialog(std::size_t folderLength) {
    // Written as a sum, since taking an overlong folder from the limit would wrap round in
    // unsigned arithmetic.
    return folderLength + 1 + DIALOG_NAME_ROOM <= FILE_PATH_LIMIT;
}
