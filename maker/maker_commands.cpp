/*
 * Builds the table of commands once from a shared list and looks commands up in it by identifier.
 */
#include "maker/maker_commands.h"

const std::vector<MakerCommand>& MakerCommands() {
// The list's run name is dropped here; RunCommand expands the same list and keeps it.
#define COMMAND(id, run, ...) MakerCommand{id, __VA_ARGS__},
    static const std::vector<MakerCommand> commands = {
#include "maker/maker_command_list.h"
    };
#undef COMMAND
    return commands;
}

const MakerCommand* FindMakerCommand(int id) {
    for (const MakerCommand& command : MakerCommands()) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}

bool HasKey(const MakerCommand& command) {
    return command.key.key != 0 || !command.previewKeys.empty();
}
