// Portable rules for names that must be Windows file names: reserved device
// names, characters a name cannot hold, and how long a path may be.
#pragma once

#include <cstddef>
#include <string>

#include "platform/code_page.h"

// Why a name cannot be read as a file, in a few words without a full stop.
constexpr const char* FOLDER_NOT_FILE = "It is a folder, not a file";

// Lengths count characters, not bytes: a double-byte character is one.

// Characters of a full path, without the terminator, that every file call takes.
constexpr std::size_t FILE_PATH_LIMIT = 259;
// Characters of one folder or file name on the usual file systems.
constexpr std::size_t FILE_NAME_LIMIT = 255;

// CON, PRN, AUX, NUL, COM0-9, LPT0-9 (and COM/LPT with a superscript 1-3), in
// any case, with any extension and trailing dots or spaces: opening one opens
// a device, and a serial port can block the caller for good.
bool IsDeviceName(const std::string& name, const CodePage& page);

// True when any folder or file name of the path is a device name, or the path
// is in the device namespace (\\.\ or \\?\).
bool PathNamesDevice(const std::string& path, const CodePage& page);

enum class NameProblem {
    None,
    Empty,
    Device,
    BadCharacter, // one that a file name cannot hold; see badCharacter
    TooLong,      // the name, or the folder and the name together
};

struct NameCheck {
    NameProblem problem = NameProblem::None;
    char badCharacter = 0;
    std::size_t pathLength = 0; // characters of folder, backslash and name
    std::size_t pathBytes = 0;  // ... and their bytes, for the 8-bit buffers
};

// Whether `name` (no folder part) can be a file in `folder` (no trailing backslash).
NameCheck CheckFileNameIn(const std::string& folder, const std::string& name, const CodePage& page);

// Where the folder part of a path ends: the last backslash, slash or (with
// `drive`) colon, as a character of the code page; npos for a bare name.
std::size_t LastPathSeparator(const std::string& path, const CodePage& page, bool drive = false);

// A name as a file names another beside it: a relative name is taken in the folder of
// `filePath` (kept as it is when that is a bare name); a name with a drive or starting at a
// root is kept as it is.
std::string PathBesideFile(const std::string& filePath, const std::string& name,
                           const CodePage& page);

// The shortest name a file dialog must still have room for in its folder (8.3).
constexpr std::size_t DIALOG_NAME_ROOM = 12;

// A file dialog opened in a folder this long can still return a path to a file in it.
bool FolderFitsFileDialog(std::size_t folderLength);
