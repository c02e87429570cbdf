// Portable writer of definitions files, and the rules for what the format can hold.
#pragma once

#include "form/definitions.h"
#include "platform/code_page.h"

#include <cstddef>
#include <string>
#include <vector>

// Longest picture name a station opens (its path buffer holds 260 with the terminator).
constexpr std::size_t PICTURE_NAME_LIMIT = 259;

enum class PictureNameProblem {
    None,
    Empty,
    TooLong,
    Comma,            // would end the name when the file is read
    ControlCharacter, // line breaks, tabs, NUL, Ctrl-Z: the reader changes or stops at them
    LeadingBlank,
    TrailingBlankOrDot, // Windows drops them, so the name would not be the file's
    BadCharacter,       // one a Windows path cannot hold; see character
    Folder,             // ends with a folder separator: names no file
    Device,
    // Set by the maker's window, never here: the name came from a Unicode file dialog
    // and the system's ANSI code page cannot hold all of it (WideCharToMultiByte's
    // used-default flag), so stations would look for another file.
    OutsideCodePage,
};

struct PictureNameCheck {
    PictureNameProblem problem = PictureNameProblem::None;
    char character = 0; // for Comma, ControlCharacter and BadCharacter
    std::size_t length = 0;
};

// Whether the name can stand in a definitions file and be read back unchanged as the
// name of a picture a station can open. It is walked in `page`, the system's code page: a
// double-byte character's trail byte may be '\' or '|' and is no such character.
PictureNameCheck CheckPictureName(const std::string& name,
                                  const CodePage& page = WesternCodePage());

// One sentence for the author: what is wrong with the name and what to do. Empty for None.
std::string PictureNameSentence(const PictureNameCheck& check);

enum class WriteProblem {
    None,
    PictureName,
    ZeroField,     // all four numbers 0: it would end the field list
    TooManyFields, // more than MAX_FIELDS
};

struct WriteCheck {
    WriteProblem problem = WriteProblem::None;
    PictureNameCheck name;
    int field = 0; // 1-based, for ZeroField: the first such field
    std::size_t fieldCount = 0;
};

WriteCheck CheckWritable(const std::string& pictureName, const std::vector<FieldRect>& fields,
                         const CodePage& page = WesternCodePage());

std::string WriteProblemSentence(const WriteCheck& check);

// "x,y,w,h," as one line of the file holds it, without the line break.
std::string FieldLine(const FieldRect& field);

// The file's bytes, to be written as they are: "name,\r\n", a line "x,y,w,h,\r\n" per
// field, then "0,0,0,0\r\n". ParseDefinitions gives back exactly the name and fields.
// Empty, with `why` filled when given, when CheckWritable refuses them.
std::string WriteDefinitions(const std::string& pictureName, const std::vector<FieldRect>& fields,
                             WriteCheck* why = nullptr, const CodePage& page = WesternCodePage());
