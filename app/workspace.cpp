/*
 * Turns the full path of the probe name into the workspace folders and lists the commands whose
 * file dialog cannot open in them. DeriveWorkspaceFolders fills a second object and returns it
 * only after the last check, so the caller gets either all paths with fits set or all of them
 * empty. CommandsTooDeep takes that result and lists nothing when fits is false.
 */
#include "app/workspace.h"

#include <cstring>

#include "platform/file_names.h"

WorkspacePaths DeriveWorkspaceFolders(const std::string& fullProbePath, const CodePage& page) {
    WorkspacePaths paths;
    const std::size_t nameLength = std::strlen(WORKSPACE_PROBE_NAME);
    // The length test comes first because the subtraction in the second would wrap around for a
    // path shorter than the name.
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
    derived.templates = base + "Templates";
    derived.incoming = base + "Incoming";
    derived.outgoing = base + "Outgoing";
    derived.completed = base + "Completed messages";
    for (const std::string* path : {&derived.base, &derived.templates, &derived.incoming,
                                    &derived.outgoing, &derived.completed}) {
        // The capacity counts the terminator, so 259 bytes still pass. "Completed messages" adds
        // 18, which leaves the base at most 241.
        if (path->size() >= FOLDER_PATH_CAPACITY) {
            return paths;
        }
    }
    derived.fits = true;
    return derived;
}

std::vector<BlockedCommand> CommandsTooDeep(const WorkspacePaths& paths) {
    struct Use {
        const char* command;
        const char* folder;
        const std::string* path;
    };
    // One row for each pair of command and folder: "Open received text file" can be listed twice.
    const Use uses[] = {
        {"Open message form template", "Templates", &paths.templates},
        {"Open received text file", "Incoming", &paths.incoming},
        {"Open received text file", "Templates", &paths.templates},
        {"Save message text to send", "Outgoing", &paths.outgoing},
        {"Save entire message form", "Completed messages", &paths.completed},
    };
    std::vector<BlockedCommand> blocked;
    if (!paths.fits) {
        return blocked;
    }
    for (const Use& use : uses) {
        if (!FolderFitsFileDialog(use.path->size())) {
            blocked.push_back(BlockedCommand{use.command, use.folder});
        }
    }
    return blocked;
}
