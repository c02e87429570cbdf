#include "platform/menu_win32.h"

#include <cstring>

HMENU BuildMenuBar(const std::vector<MenuEntry>& entries) {
    HMENU bar = CreateMenu();
    if (bar == nullptr) {
        return nullptr;
    }
    std::vector<const char*> titles;
    for (const MenuEntry& entry : entries) {
        if (entry.popup == nullptr) {
            continue;
        }
        bool seen = false;
        for (const char* title : titles) {
            seen = seen || std::strcmp(title, entry.popup) == 0;
        }
        if (seen) {
            continue;
        }
        titles.push_back(entry.popup);
        HMENU popup = CreatePopupMenu();
        if (popup == nullptr) {
            continue;
        }
        for (const MenuEntry& item : entries) {
            if (item.popup == nullptr || std::strcmp(item.popup, entry.popup) != 0) {
                continue;
            }
            AppendMenuA(popup, MF_STRING, static_cast<UINT_PTR>(item.id),
                        MenuItemText(item.words, item.key).c_str());
            if (item.separatorAfter) {
                AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
            }
        }
        // The bar owns the popup from here.
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), entry.popup);
    }
    return bar;
}

OwnedKeyTable BuildKeyTable(const std::vector<MenuEntry>& entries) {
    std::vector<ACCEL> keys;
    for (const MenuEntry& entry : entries) {
        if (entry.key.key == 0) {
            continue;
        }
        ACCEL key = {};
        key.fVirt = static_cast<BYTE>(FVIRTKEY | (entry.key.control ? FCONTROL : 0) |
                                      (entry.key.shift ? FSHIFT : 0));
        key.key = entry.key.key;
        key.cmd = static_cast<WORD>(entry.id);
        keys.push_back(key);
    }
    if (keys.empty()) {
        return OwnedKeyTable();
    }
    return OwnedKeyTable(CreateAcceleratorTableA(keys.data(), static_cast<int>(keys.size())));
}
