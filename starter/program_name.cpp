#include "starter/program_name.h"

#include "platform/file_names.h"

namespace {

// ASCII only: the names compared here are the project's own.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

ProgramNameProblem CheckProgramName(const std::string& name, const std::string& starterName) {
    // The folder is the starter's own; only the name's own length is judged here. The name is
    // UTF-8, whose trail bytes are never ASCII: walked byte by byte as a single-byte page.
    switch (CheckFileNameIn("", name, WesternCodePage()).problem) {
    case NameProblem::None:
        break;
    case NameProblem::Empty:
        return ProgramNameProblem::Empty;
    case NameProblem::BadCharacter:
        return ProgramNameProblem::NotPlainName;
    case NameProblem::Device:
        return ProgramNameProblem::Device;
    case NameProblem::TooLong:
        return ProgramNameProblem::TooLong;
    }
    const std::string lower = Lower(name);
    const std::string suffix = ".exe";
    // Trailing dots or spaces would be dropped by the system: "x.exe." is refused, not mended.
    if (lower.size() <= suffix.size() ||
        lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return ProgramNameProblem::NotProgram;
    }
    if (lower == Lower(starterName)) {
        return ProgramNameProblem::Starter;
    }
    return ProgramNameProblem::None;
}

const char* ProgramNameReason(ProgramNameProblem problem) {
    switch (problem) {
    case ProgramNameProblem::None:
        break;
    case ProgramNameProblem::Empty:
        return "the name is empty";
    case ProgramNameProblem::NotPlainName:
        return "it is not a plain file name (no folder, drive or any of < > : \" / \\ | ? *)";
    case ProgramNameProblem::Device:
        return "it is the name of a device";
    case ProgramNameProblem::TooLong:
        return "the name is too long";
    case ProgramNameProblem::NotProgram:
        return "its name does not end in .exe";
    case ProgramNameProblem::Starter:
        return "it is the starter itself";
    }
    return "";
}
