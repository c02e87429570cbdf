// A program's menu bar and shortcut keys, made from its command table.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/menu_keys.h"
#include "platform/owned_win32.h"

struct MenuEntry {
    const char* popup; // null: in no menu
    std::string words; // with its mnemonic
    int id;
    MenuKey key;
    bool separatorAfter;
};

// Popups in the order they first appear; null when the system gives no menu. The menu goes
// with the window it is set on.
HMENU BuildMenuBar(const std::vector<MenuEntry>& entries);
// Every entry with a key; empty when there is none or the system refused.
OwnedKeyTable BuildKeyTable(const std::vector<MenuEntry>& entries);
