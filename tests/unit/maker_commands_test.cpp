#include "maker/maker_commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A repeated identifier, a key twice in one table or a mnemonic twice in one popup would leave a
// command unreachable by it.
TEST(MakerCommands, EachIsReachableByItsOwnIdentifierKeysAndMnemonic) {
    std::set<int> ids;
    std::set<std::string> editingKeys;
    std::set<std::string> previewKeys;
    std::set<std::string> mnemonics;
    for (const MakerCommand& command : MakerCommands()) {
        EXPECT_TRUE(ids.insert(command.id).second) << command.words;
        EXPECT_EQ(FindMakerCommand(command.id), &command);
        if (command.key.key != 0) {
            EXPECT_TRUE(editingKeys.insert(KeyText(command.key)).second) << command.words;
        }
        for (const MenuKey& key : command.previewKeys) {
            EXPECT_NE(key.key, 0) << command.words;
            EXPECT_TRUE(previewKeys.insert(KeyText(key)).second) << command.words;
            // Any other command ends the preview before it runs.
            EXPECT_TRUE(command.keepsPreview) << command.words;
        }
        if (command.popup == nullptr) {
            EXPECT_TRUE(HasKey(command)) << command.words << " is reachable by nothing";
            continue;
        }
        EXPECT_NE(MnemonicOf(command.words), 0) << command.words;
        EXPECT_TRUE(mnemonics.insert(std::string(command.popup) + MnemonicOf(command.words)).second)
            << command.words;
    }
    EXPECT_EQ(FindMakerCommand(MAKER_OPEN - 1), nullptr);
}

// The preview's own table: Esc and F5 both end it, F1 helps, and no editing key is in it.
TEST(MakerCommands, ThePreviewEndsWithEscOrF5) {
    const MakerCommand* end = FindMakerCommand(MAKER_END_PREVIEW);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->popup, nullptr);
    EXPECT_EQ(end->key.key, 0); // no editing key ends what is not there
    ASSERT_EQ(end->previewKeys.size(), 2u);
    EXPECT_EQ(KeyText(end->previewKeys[0]), "Esc");
    EXPECT_EQ(KeyText(end->previewKeys[1]), "F5");
    std::set<std::string> previewKeys;
    for (const MakerCommand& command : MakerCommands()) {
        for (const MenuKey& key : command.previewKeys) {
            previewKeys.insert(KeyText(key));
        }
    }
    EXPECT_EQ(previewKeys, (std::set<std::string>{"Esc", "F1", "F5"}));
}

} // namespace
