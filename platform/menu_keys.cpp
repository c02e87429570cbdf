#include "platform/menu_keys.h"

#include <cctype>

namespace {

std::string KeyName(unsigned char key) {
    switch (key) {
    case KEY_RETURN:
        return "Enter";
    case KEY_PAGE_UP:
        return "PgUp";
    case KEY_PAGE_DOWN:
        return "PgDn";
    case KEY_UP:
        return "Up";
    case KEY_DOWN:
        return "Down";
    case KEY_DELETE:
        return "Del";
    case KEY_ESCAPE:
        return "Esc";
    default:
        break;
    }
    if (key >= KEY_F1 && key < KEY_F1 + 24) {
        return "F" + std::to_string(key - KEY_F1 + 1);
    }
    return std::string(1, static_cast<char>(key));
}

} // namespace

std::string KeyText(const MenuKey& key) {
    if (key.key == 0) {
        return std::string();
    }
    return std::string(key.control ? "Ctrl+" : "") + (key.shift ? "Shift+" : "") + KeyName(key.key);
}

std::string MenuItemText(const std::string& words, const MenuKey& key) {
    if (key.key == 0 || key.unshown) {
        return words;
    }
    return words + "\t" + KeyText(key);
}

std::string WithoutMnemonic(const std::string& words) {
    std::string plain;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == '&' && i + 1 < words.size()) {
            ++i;
        }
        plain += words[i];
    }
    return plain;
}

char MnemonicOf(const std::string& words) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == '&') {
            if (words[i + 1] != '&') {
                return static_cast<char>(std::toupper(static_cast<unsigned char>(words[i + 1])));
            }
            ++i;
        }
    }
    return 0;
}
