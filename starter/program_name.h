// Portable rules of the starter: which program of its own folder it may start.
#pragma once

#include <string>

// The program started when the command line names none.
constexpr const char* DEFAULT_PROGRAM = "Pallimor.exe";

enum class ProgramNameProblem {
    None,
    Empty,
    NotPlainName, // a folder, drive or stream part, or a character no file name holds
    Device,
    TooLong,
    NotProgram, // does not end in .exe
    Starter,    // the starter itself
};

// Whether `name` (UTF-8) is a plain file name of a program that the starter,
// whose own file name is `starterName`, may start from its folder.
ProgramNameProblem CheckProgramName(const std::string& name, const std::string& starterName);

// Why a name was refused, in a few words without a full stop.
const char* ProgramNameReason(ProgramNameProblem problem);
