#include "app/commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void ExpectNoFolders(const WorkspacePaths& paths, const std::string& input) {
    EXPECT_FALSE(paths.fits) << input;
    EXPECT_EQ(paths.base + paths.templates + paths.incoming + paths.outgoing + paths.completed, "")
        << input;
}

TEST(DeriveWorkspaceFolders, SubFoldersOfTheCurrentFolder) {
    WorkspacePaths paths = DeriveWorkspaceFolders("C:\\work\\PLRv003.exe", WesternCodePage());
    ASSERT_TRUE(paths.fits);
    EXPECT_EQ(paths.base, "C:\\work\\");
    EXPECT_EQ(paths.templates, "C:\\work\\Templates");
    EXPECT_EQ(paths.incoming, "C:\\work\\Incoming");
    EXPECT_EQ(paths.outgoing, "C:\\work\\Outgoing");
    EXPECT_EQ(paths.completed, "C:\\work\\Completed messages");
}

TEST(DeriveWorkspaceFolders, DriveRootKeepsItsBackslash) {
    WorkspacePaths paths = DeriveWorkspaceFolders("C:\\PLRv003.exe", WesternCodePage());
    ASSERT_TRUE(paths.fits);
    EXPECT_EQ(paths.base, "C:\\");
    EXPECT_EQ(paths.templates, "C:\\Templates");
    EXPECT_EQ(paths.completed, "C:\\Completed messages");
}

TEST(DeriveWorkspaceFolders, LongestFolderMustFitTheBuffer) {
    const std::string completed = "Completed messages";
    // Base folder long enough that "Completed messages" ends at 259 characters.
    std::string base =
        "C:\\" + std::string(FOLDER_PATH_CAPACITY - 1 - completed.size() - 4, 'd') + "\\";
    ASSERT_EQ(base.size() + completed.size(), FOLDER_PATH_CAPACITY - 1);

    WorkspacePaths fitting = DeriveWorkspaceFolders(base + WORKSPACE_PROBE_NAME, WesternCodePage());
    ASSERT_TRUE(fitting.fits);
    EXPECT_EQ(fitting.completed, base + completed);

    std::string longer = "C:\\d" + base.substr(3) + WORKSPACE_PROBE_NAME;
    ExpectNoFolders(DeriveWorkspaceFolders(longer, WesternCodePage()), longer);
}

TEST(DeriveWorkspaceFolders, RejectsWhatIsNotTheProbePath) {
    const std::string inputs[] = {
        "",
        "PLRv003.exe",
        "LRv003.exe",
        "C:\\work\\other.exe",
        "C:\\work\\PLRv003.ex",
        "C:\\work\\xPLRv003.exe",
    };
    for (const std::string& input : inputs) {
        ExpectNoFolders(DeriveWorkspaceFolders(input, WesternCodePage()), input);
    }
}

TEST(CommandsTooDeep, EachCommandWhoseFolderLeavesNoRoomForAName) {
    struct Case {
        std::size_t baseLength; // with its backslash
        std::vector<std::string> blocked;
    } cases[] = {
        {20, {}},
        {228, {}},
        {229,
         {"Show message as text/Completed messages",
          "Save entire message form/Completed messages"}},
        {237,
         {"Show message as text/Completed messages",
          "Save entire message form/Completed messages"}},
        {238,
         {"Open message form template/Templates", "Open received text file/Templates",
          "Show message as text/Completed messages",
          "Save entire message form/Completed messages"}},
        {239,
         {"Open message form template/Templates", "Open received text file/Incoming",
          "Open received text file/Templates", "Show message as text/Completed messages",
          "Save message text to send/Outgoing", "Save entire message form/Completed messages"}},
        {241,
         {"Open message form template/Templates", "Open received text file/Incoming",
          "Open received text file/Templates", "Show message as text/Completed messages",
          "Save message text to send/Outgoing", "Save entire message form/Completed messages"}},
    };
    for (const Case& c : cases) {
        std::string base = "C:\\" + std::string(c.baseLength - 4, 'd') + "\\";
        ASSERT_EQ(base.size(), c.baseLength);
        WorkspacePaths paths =
            DeriveWorkspaceFolders(base + WORKSPACE_PROBE_NAME, WesternCodePage());
        ASSERT_TRUE(paths.fits) << c.baseLength;
        std::vector<std::string> blocked;
        for (const BlockedCommand& command : CommandsTooDeep(paths)) {
            blocked.push_back(command.command + "/" + command.folder);
        }
        EXPECT_EQ(blocked, c.blocked) << c.baseLength;
    }
}

} // namespace
