/*
 * Checks how a file name is classified: acceptable, or refused for one particular problem. A
 * single table pairs each name with the expected verdict; the loop passes the name to
 * CheckProgramName together with the starter's own file name, then asks ProgramNameReason for the
 * text that belongs to that verdict.
 */
#include "starter/program_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The last two rows must match this name, and the comparison has to ignore case, as Windows file
// names do.
const char* const STARTER = "PallimorStarter.exe";

TEST(CheckProgramName, OnlyAPlainNameOfAProgramOfTheStartersFolder) {
    struct Case {
        std::string name;
        ProgramNameProblem problem;
    };
    // Some rows also fix which problem is reported: COM1.exe ends in .exe yet is a Device, and
    // ".." is NotProgram, not NotPlainName. The long name has 252 + 4 = 256 characters, one more
    // than NTFS allows.
    const Case cases[] = {
        {DEFAULT_PROGRAM, ProgramNameProblem::None},
        {"FormMaker.EXE", ProgramNameProblem::None},
        {"Form Maker.exe", ProgramNameProblem::None},
        {"\xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0.exe", ProgramNameProblem::None}, // UTF-8
        {"", ProgramNameProblem::Empty},
        // Anything that reaches out of the folder, or into a stream.
        {"..\\Pallimor.exe", ProgramNameProblem::NotPlainName},
        {"sub/Pallimor.exe", ProgramNameProblem::NotPlainName},
        {"C:\\Windows\\notepad.exe", ProgramNameProblem::NotPlainName},
        {"C:Pallimor.exe", ProgramNameProblem::NotPlainName},
        {"\\\\server\\share\\x.exe", ProgramNameProblem::NotPlainName},
        {"Pallimor.exe:stream", ProgramNameProblem::NotPlainName},
        {"Palli*.exe", ProgramNameProblem::NotPlainName},
        {"Pallimor.exe\"", ProgramNameProblem::NotPlainName},
        {"Palli\tmor.exe", ProgramNameProblem::NotPlainName},
        {"COM1.exe", ProgramNameProblem::Device},
        {"nul.exe", ProgramNameProblem::Device},
        {std::string(252, 'x') + ".exe", ProgramNameProblem::TooLong},
        // The system would drop the trailing dot or space and start Pallimor.exe.
        {"Pallimor.exe.", ProgramNameProblem::NotProgram},
        {"Pallimor.exe ", ProgramNameProblem::NotProgram},
        {".exe", ProgramNameProblem::NotProgram},
        {"..", ProgramNameProblem::NotProgram},
        {"README.txt", ProgramNameProblem::NotProgram},
        {"Pallimor", ProgramNameProblem::NotProgram},
        {"Pallimor.exe.lnk", ProgramNameProblem::NotProgram},
        {"PallimorStarter.exe", ProgramNameProblem::Starter},
        {"pallimorstarter.EXE", ProgramNameProblem::Starter},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckProgramName(c.name, STARTER), c.problem) << "\"" << c.name << "\"";
        // The text must be empty for None and non-empty for a problem, so a new enum value needs a
        // row above to have its text checked.
        EXPECT_EQ(std::string(ProgramNameReason(c.problem)).empty(),
                  c.problem == ProgramNameProblem::None)
            << "\"" << c.name << "\"";
    }
}

} // namespace
