// Pallimor's commands as the operator knows them: their words, keys and folders.
#pragma once

#include <string>
#include <vector>

#include "platform/menu_keys.h"
#include "resources/resource_ids.h"
#include "workspace/workspace.h"

enum class Folder { Templates, Incoming, Outgoing, Completed };

struct Command {
    int id;
    const char* popup; // null: a command of keys only
    const char* words; // with its mnemonic
    MenuKey key;
    bool separatorAfter;
    const char* notDone;         // what a failed run tells it did not do; empty for nothing
    std::vector<Folder> folders; // the workspace folders its dialogs open in
};

const std::vector<Command>& Commands();
// Null for an identifier of no command.
const Command* FindCommand(int id);
// The caption of the command's messages: its words without the mnemonic.
std::string CommandCaption(const Command& command);
// The same for the command of `id`, alive as long as the program.
const char* Caption(int id);
// The folder's own name in the workspace.
const char* FolderName(Folder folder);

// A command whose file dialog cannot open in its workspace folder because the
// folder's path leaves no room for a file name in it.
struct BlockedCommand {
    std::string command; // the menu text
    std::string folder;  // the workspace folder's own name
};

std::vector<BlockedCommand> CommandsTooDeep(const WorkspacePaths& paths);
