#include "app/commands.h"

#include "platform/file_names.h"

std::vector<BlockedCommand> CommandsTooDeep(const WorkspacePaths& paths) {
    struct Use {
        const char* command;
        const char* folder;
        const std::string* path;
    };
    const Use uses[] = {
        {"Open message form template", TEMPLATES_FOLDER, &paths.templates},
        {"Open received text file", INCOMING_FOLDER, &paths.incoming},
        {"Open received text file", TEMPLATES_FOLDER, &paths.templates},
        {"Save message text to send", OUTGOING_FOLDER, &paths.outgoing},
        {"Save entire message form", COMPLETED_FOLDER, &paths.completed},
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
