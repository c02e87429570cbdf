/*
 * Checks which names Windows would treat as devices, and which names and paths can stand for a
 * file in a given folder. Each test runs a table of inputs through one function and prints the
 * input on failure, so one bad row does not hide the next. Text is judged in the Western code
 * page, which matters for names with bytes above 7F. The length tests build their inputs from the
 * limit constants, so they test both sides of a limit.
 */
#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const CodePage WESTERN = WesternCodePage();

TEST(IsDeviceName, ReservedNamesInEveryDisguise) {
    // Only the part before the first dot counts, in either case and with blanks before the dot
    // ignored, so "COM1 .defs" is COM1. The bytes B9 and B3 pass as a port digit in this code
    // page.
    const char* devices[] = {"CON",     "con",        "Prn.defs", "AUX",        "aux.txt",
                             "NUL",     "nul.",       "NUL. . .", "COM1",       "com9.defs",
                             "COM0",    "LPT1",       "lpt9.x.y", "COM1 .defs", "CON ",
                             "com\xB9", "LPT\xB3.txt"};
    for (const char* name : devices) {
        EXPECT_TRUE(IsDeviceName(name, WESTERN)) << name;
    }
    // The part before the dot must match as a whole: "COM10" has a digit too many, "LPT" has none,
    // and B4 is no digit.
    const char* files[] = {"",     "CONSOLE", "con1",         "COM10", "COMA",
                           "LPT",  "xCON",    "Default.defs", ".defs", "AUX_form.defs",
                           "NULL", "com\xB4", "prn-list"};
    for (const char* name : files) {
        EXPECT_FALSE(IsDeviceName(name, WESTERN)) << name;
    }
}

TEST(PathNamesDevice, AnyPartOrTheDeviceNamespace) {
    // A device counts as a folder in the middle too, with either slash. The last three rows are
    // refused for their prefix, even where an ordinary drive path follows.
    const char* devices[] = {"COM1",    "pics\\AUX.png",         "C:\\forms\\con\\x.png",
                             "./nul",   "\\\\.\\PhysicalDrive0", "\\\\?\\C:\\form.png",
                             "//./COM1"};
    for (const char* path : devices) {
        EXPECT_TRUE(PathNamesDevice(path, WESTERN)) << path;
    }
    const char* files[] = {"form.png", "C:\\forms\\form.png",         "..\\pics\\com.png",
                           "C:",       "\\\\server\\share\\form.png", ""};
    for (const char* path : files) {
        EXPECT_FALSE(PathNamesDevice(path, WESTERN)) << path;
    }
}

TEST(CheckFileNameIn, NamesThatCannotBeAFileInTheFolder) {
    const std::string folder = "C:\\work\\Templates"; // 17 characters
    // What a name may use once the folder and one separator are counted: the limit less 17 less 1.
    const std::size_t room = FILE_PATH_LIMIT - folder.size() - 1;
    struct Case {
        std::string name;
        NameProblem problem;
        // Stays 0 unless the problem is BadCharacter; then it is the first offender, so "\r\n"
        // reports '\r'.
        char character;
    } cases[] = {
        {"Default.defs", NameProblem::None, 0},
        {std::string(room, 'N'), NameProblem::None, 0},
        {std::string(room + 1, 'N'), NameProblem::TooLong, 0},
        {std::string(295, 'N') + ".defs", NameProblem::TooLong, 0},
        {"", NameProblem::Empty, 0},
        {"COM1", NameProblem::Device, 0},
        {"aux.defs", NameProblem::Device, 0},
        {"a<b.defs", NameProblem::BadCharacter, '<'},
        {"a>b", NameProblem::BadCharacter, '>'},
        {"a\"b", NameProblem::BadCharacter, '"'},
        {"a|b", NameProblem::BadCharacter, '|'},
        {"what?.defs", NameProblem::BadCharacter, '?'},
        {"*.defs", NameProblem::BadCharacter, '*'},
        {"tab\there", NameProblem::BadCharacter, '\t'},
        {"line\r\nbreak", NameProblem::BadCharacter, '\r'},
        {"Caf\xE9.defs", NameProblem::None, 0},
    };
    for (const Case& c : cases) {
        NameCheck check = CheckFileNameIn(folder, c.name, WESTERN);
        EXPECT_EQ(check.problem, c.problem) << c.name;
        EXPECT_EQ(check.badCharacter, c.character) << c.name;
        // The length is reported for refused names as well; an empty name gives 17 + 1 + 0 = 18.
        EXPECT_EQ(check.pathLength, folder.size() + 1 + c.name.size()) << c.name;
    }
    // One name may not be longer than the file system holds, however short the folder.
    EXPECT_EQ(CheckFileNameIn("C:", std::string(256, 'n'), WESTERN).problem, NameProblem::TooLong);
    EXPECT_EQ(CheckFileNameIn("C:", std::string(255, 'n'), WESTERN).problem, NameProblem::None);
}

TEST(PathBesideFile, RelativeNamesAreTakenInTheFilesFolder) {
    // The folder is what precedes the name in `file`, up to a slash or a drive colon, and ".." is
    // kept unresolved. A name with its own root or drive comes back untouched.
    struct Case {
        const char* file;
        const char* name;
        const char* path;
    } cases[] = {
        {"C:\\ws\\Templates\\a.defs", "a.png", "C:\\ws\\Templates\\a.png"},
        {"C:\\ws\\Templates\\a.defs", "pics\\a.png", "C:\\ws\\Templates\\pics\\a.png"},
        {"C:\\ws\\Templates\\a.defs", "..\\a.png", "C:\\ws\\Templates\\..\\a.png"},
        {"D:/forms/a.defs", "a.png", "D:/forms/a.png"},
        {"C:a.defs", "a.png", "C:a.png"},
        {"Default.defs", "general_message.png", "general_message.png"},
        {"C:\\ws\\a.defs", "C:\\pics\\a.png", "C:\\pics\\a.png"},
        {"C:\\ws\\a.defs", "\\pics\\a.png", "\\pics\\a.png"},
        {"C:\\ws\\a.defs", "\\\\server\\share\\a.png", "\\\\server\\share\\a.png"},
        {"C:\\ws\\a.defs", "D:a.png", "D:a.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathBesideFile(c.file, c.name, WESTERN), c.path) << c.file << " " << c.name;
    }
}

TEST(FolderFitsFileDialog, LeavesRoomForAShortName) {
    // Folder, one separator and the name room may fill the limit exactly; one character more does
    // not fit.
    EXPECT_TRUE(FolderFitsFileDialog(FILE_PATH_LIMIT - 1 - DIALOG_NAME_ROOM));
    EXPECT_FALSE(FolderFitsFileDialog(FILE_PATH_LIMIT - DIALOG_NAME_ROOM));
    EXPECT_FALSE(FolderFitsFileDialog(258));
}

} // namespace
