// A command's shortcut key and how a menu shows it; shared by both programs' command tables.
#pragma once

#include <string>

// Virtual-key codes of the keys the programs use; a letter's or digit's code is its capital
// character.
constexpr unsigned char KEY_RETURN = 0x0D;
constexpr unsigned char KEY_PAGE_UP = 0x21; // VK_PRIOR
constexpr unsigned char KEY_PAGE_DOWN = 0x22;
constexpr unsigned char KEY_UP = 0x26;
constexpr unsigned char KEY_DOWN = 0x28;
constexpr unsigned char KEY_DELETE = 0x2E;
constexpr unsigned char KEY_ESCAPE = 0x1B;
constexpr unsigned char KEY_F1 = 0x70;
constexpr unsigned char KEY_F5 = 0x74;

struct MenuKey {
    unsigned char key = 0; // 0: the command has no shortcut
    bool control = false;
    bool shift = false;
    // A shortcut the menu does not show beside the command's text.
    bool unshown = false;
};

constexpr MenuKey NO_KEY = {};
constexpr MenuKey CtrlKey(unsigned char key) {
    return MenuKey{key, true, false, false};
}
constexpr MenuKey CtrlShiftKey(unsigned char key) {
    return MenuKey{key, true, true, false};
}

// "Ctrl+Shift+S", "Del", "Enter", "F5"; empty for no key.
std::string KeyText(const MenuKey& key);
// The menu item's text: the command's words with the shortcut after a tab when it shows one.
std::string MenuItemText(const std::string& words, const MenuKey& key);
// The words without their mnemonic ampersands ("&&" stays one "&").
std::string WithoutMnemonic(const std::string& words);
// The mnemonic letter of `words`, upper case; 0 for none.
char MnemonicOf(const std::string& words);
