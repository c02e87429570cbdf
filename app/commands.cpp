/*
 * Turns the rows of the command list into one table, built at first use, and answers questions
 * about it: the command of an identifier, its caption, and which commands the workspace's depth
 * blocks. The table does not change afterwards, so pointers into it stay valid.
 */
#include "app/commands.h"

#include "platform/file_names.h"

const std::vector<Command>& Commands() {
// Drops the function column, so the run functions need not be declared here. The other columns
// fill Command's members by position and must keep their order. Commas inside a row's folder
// braces split it into extra macro arguments, which __VA_ARGS__ puts together again.
#define COMMAND(id, run, ...) Command{id, __VA_ARGS__},
    static const std::vector<Command> commands = {
#include "app/command_list.h"
    };
#undef COMMAND
    return commands;
}

const Command* FindCommand(int id) {
    for (const Command& command : Commands()) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}

std::string CommandCaption(const Command& command) {
    return WithoutMnemonic(command.words);
}

const char* Caption(int id) {
    // Keeps the strings alive for the pointers returned below; CommandCaption alone gives a
    // temporary. Entry i belongs to entry i of Commands().
    static const std::vector<std::string> captions = [] {
        std::vector<std::string> all;
        for (const Command& command : Commands()) {
            all.push_back(CommandCaption(command));
        }
        return all;
    }();
    const std::vector<Command>& commands = Commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].id == id) {
            return captions[i].c_str();
        }
    }
    return "";
}

const char* FolderName(Folder folder) {
    switch (folder) {
    case Folder::Templates:
        return TEMPLATES_FOLDER;
    case Folder::Incoming:
        return INCOMING_FOLDER;
    case Folder::Outgoing:
        return OUTGOING_FOLDER;
    case Folder::Completed:
        return COMPLETED_FOLDER;
    }
    return "";
}

namespace {

const std::string& PathOf(const WorkspacePaths& paths, Folder folder) {
    switch (folder) {
    case Folder::Templates:
        return paths.templates;
    case Folder::Incoming:
        return paths.incoming;
    case Folder::Outgoing:
        return paths.outgoing;
    case Folder::Completed:
        break;
    }
    return paths.completed;
}

} // namespace

std::vector<BlockedCommand> CommandsTooDeep(const WorkspacePaths& paths) {
    std::vector<BlockedCommand> blocked;
    // Paths that do not fit leave no workspace at all, which PrepareWorkspaceFolders tells in
    // other words.
    if (!paths.fits) {
        return blocked;
    }
    for (const Command& command : Commands()) {
        for (Folder folder : command.folders) {
            if (!FolderFitsFileDialog(PathOf(paths, folder).size())) {
                // A command with two such folders gets two neighbouring entries, as
                // CommandsBlockedText needs.
                blocked.push_back(BlockedCommand{CommandCaption(command), FolderName(folder)});
            }
        }
    }
    return blocked;
}
