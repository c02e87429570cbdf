// The program's commands, as the operator knows them.
#pragma once

#include <string>
#include <vector>

#include "workspace/workspace.h"

// A command whose file dialog cannot open in its workspace folder because the
// folder's path leaves no room for a file name in it.
struct BlockedCommand {
    std::string command; // the menu text
    std::string folder;  // the workspace folder's own name
};

std::vector<BlockedCommand> CommandsTooDeep(const WorkspacePaths& paths);
