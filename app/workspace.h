// Portable derivation of the workspace folder paths.
#pragma once

#include <string>
#include <vector>

#include "platform/code_page.h"

constexpr std::size_t FOLDER_PATH_CAPACITY = 260; // bytes with the terminator

struct WorkspacePaths {
    bool fits = false; // false: folder too long, every path empty
    std::string base;  // ends in a backslash
    std::string templates;
    std::string incoming;
    std::string outgoing;
    std::string completed;
};

// The probe name resolved against the current folder; its full path minus
// the name is the base folder.
constexpr const char* WORKSPACE_PROBE_NAME = "PLRv003.exe";

// fullProbePath: what GetFullPathNameA gave for WORKSPACE_PROBE_NAME.
WorkspacePaths DeriveWorkspaceFolders(const std::string& fullProbePath, const CodePage& page);

// A command whose file dialog cannot open in its workspace folder because the
// folder's path leaves no room for a file name in it.
struct BlockedCommand {
    std::string command; // the menu text
    std::string folder;  // the workspace folder's own name
};

std::vector<BlockedCommand> CommandsTooDeep(const WorkspacePaths& paths);
