// The Form Maker's commands as the operator knows them: their words and their keys while
// editing and while the preview is up.
#pragma once

#include <vector>

#include "platform/menu_keys.h"
#include "resources/form_maker_ids.h"

struct MakerCommand {
    int id;
    const char* popup; // null: a command of keys only
    const char* words; // with its mnemonic
    MenuKey key;       // while editing; the menu shows it
    bool separatorAfter;
    bool keepsPreview;                // runs over the preview; any other command ends it first
    std::vector<MenuKey> previewKeys; // while the preview is up: its own table
};

const std::vector<MakerCommand>& MakerCommands();
// Null for an identifier of no command.
const MakerCommand* FindMakerCommand(int id);
// True when a key of either table runs it.
bool HasKey(const MakerCommand& command);
