/*
 * Checks how menu keys and mnemonics are turned into text, then walks the real command table for
 * clashes and wording. The first two tests feed fixed cases to the text functions. The later ones
 * rely on those functions: key texts and mnemonics from the table go into sets, where a failed
 * insert shows a duplicate. The last test ties captions and failure words to the constants used by
 * the output commands.
 */
#include "app/commands.h"
#include "output/output_words.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

TEST(MenuKeys, ShowsEachKeyAsAMenuDoes) {
    const std::pair<MenuKey, const char*> cases[] = {
        {CtrlKey('T'), "Ctrl+T"},
        {MenuKey{'S', true, true, false}, "Ctrl+Shift+S"},
        {MenuKey{KEY_DELETE, false, false, false}, "Del"},
        {CtrlKey(KEY_UP), "Ctrl+Up"},
        {CtrlKey(KEY_PAGE_DOWN), "Ctrl+PgDn"},
        {MenuKey{KEY_F5, false, false, false}, "F5"},
        {MenuKey{KEY_RETURN, false, false, false}, "Enter"},
        {CtrlKey('0'), "Ctrl+0"},
        {NO_KEY, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyText(c.first), c.second);
    }
    EXPECT_EQ(MenuItemText("&Save", CtrlKey('S')), "&Save\tCtrl+S");
    EXPECT_EQ(MenuItemText("&Font", NO_KEY), "&Font");
    // With its last flag set, the key is left out of the item's text, tab included, though it is
    // still Ctrl+S.
    EXPECT_EQ(MenuItemText("&Save", MenuKey{'S', true, false, true}), "&Save");
}

TEST(MenuKeys, MnemonicsAndPlainWords) {
    const struct {
        const char* words;
        const char* plain;
        char mnemonic;
    } cases[] = {
        {"Open message form &template", "Open message form template", 'T'},
        {"PLR &Help", "PLR Help", 'H'},
        {"&About...", "About...", 'A'},
        {"Fish && &chips", "Fish & chips", 'C'},
        {"No mnemonic", "No mnemonic", 0},
        {"Ends in &", "Ends in &", 0},
    };
    for (const auto& c : cases) {
        // A doubled ampersand stands for one printed ampersand and marks nothing, so "Fish &&
        // &chips" gives "Fish & chips" and the mnemonic C. An ampersand at the very end has no
        // letter to mark and stays in the text.
        EXPECT_EQ(WithoutMnemonic(c.words), c.plain) << c.words;
        EXPECT_EQ(MnemonicOf(c.words), c.mnemonic) << c.words;
    }
}

// A repeated identifier, key or mnemonic would make one command unreachable by it.
TEST(Commands, EachIsReachableByItsOwnIdentifierKeyAndMnemonic) {
    std::set<int> ids;
    std::set<std::string> keys;
    std::set<std::string> mnemonics;
    for (const Command& command : Commands()) {
        EXPECT_TRUE(ids.insert(command.id).second) << command.words;
        // The addresses are compared, so the lookup must return the table's own entry and the loop
        // must take its commands by reference.
        EXPECT_EQ(FindCommand(command.id), &command);
        if (command.key.key != 0) {
            EXPECT_TRUE(keys.insert(KeyText(command.key)).second) << command.words;
        }
        // A command without a popup stands in no menu, so its key is the one way to it, and there
        // is no mnemonic to check.
        if (command.popup == nullptr) {
            EXPECT_NE(command.key.key, 0) << command.words << " is reachable by nothing";
            continue;
        }
        EXPECT_NE(MnemonicOf(command.words), 0) << command.words;
        // The popup's name goes before the letter because the same mnemonic may serve in two
        // different popups.
        EXPECT_TRUE(mnemonics.insert(std::string(command.popup) + MnemonicOf(command.words)).second)
            << command.words;
    }
    EXPECT_EQ(FindCommand(202), nullptr);
}

TEST(Commands, CaptionsAreTheMenuWordsAndFailuresSayWhatWasNotDone) {
    EXPECT_EQ(CommandCaption(*FindCommand(CMD_SAVE_MESSAGE_TEXT)), "Save message text to send");
    EXPECT_EQ(CommandCaption(*FindCommand(CMD_HELP)), "PLR Help");
    EXPECT_STREQ(Caption(CMD_OPEN_RECEIVED), "Open received text file");
    // The output commands box their messages under the same words.
    EXPECT_STREQ(Caption(CMD_SAVE_FORM_IMAGE), SAVE_FORM_CAPTION);
    EXPECT_STREQ(Caption(CMD_PRINT_FORM), PRINT_CAPTION);
    EXPECT_STREQ(FindCommand(CMD_SAVE_FORM_IMAGE)->notDone, "Nothing was saved.");
    EXPECT_STREQ(FindCommand(CMD_PRINT_FORM)->notDone, "Nothing was printed.");
    EXPECT_STREQ(FindCommand(CMD_FONT)->notDone, "");
}

} // namespace
