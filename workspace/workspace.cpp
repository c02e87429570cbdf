/*
 * Splits the full path of the probe name into the base folder and its four subfolders:
 * "C:\Work\PLRv003.exe" gives "C:\Work\" and "C:\Work\Templates" beside it. The result is all or
 * nothing, so a caller checks `fits` before using any path.
 */
#include "workspace/workspace.h"

#include <cstring>

#include "platform/file_names.h"

WorkspacePaths DeriveWorkspaceFolders(const std::string& fullProbePath, const CodePage& page) {
    WorkspacePaths paths;
    const std::size_t nameLength = std::strlen(WORKSPACE_PROBE_NAME);
    if (fullProbePath.size() <= nameLength ||
        fullProbePath.compare(fullProbePath.size() - nameLength, nameLength,
                              WORKSPACE_PROBE_NAME) != 0) {
        return paths;
    }
    std::string base = fullProbePath.substr(0, fullProbePath.size() - nameLength);
    // In a double-byte code page "...\x83\x5C" ends in a character, not in a backslash.
    if (!EndsWithCharacter(page, base, '\\')) {
        return paths; // "C:\xPLRv003.exe" is not the probe in a folder
    }
    WorkspacePaths derived;
    derived.base = base;
    derived.templates = base + TEMPLATES_FOLDER;
    derived.incoming = base + INCOMING_FOLDER;
    derived.outgoing = base + OUTGOING_FOLDER;
    derived.completed = base + COMPLETED_FOLDER;
    for (const std::string* path : {&derived.base, &derived.templates, &derived.incoming,
                                    &derived.outgoing, &derived.completed}) {
        // The capacity counts the terminator, so 259 bytes still fit and 260 do not. One path too
        // long returns the empty `paths`, not a half-filled result.
        if (path->size() >= FOLDER_PATH_CAPACITY) {
            return paths;
        }
    }
    derived.fits = true;
    return derived;
}
