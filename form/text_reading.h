// Portable text-file reading and separator tokenizing shared by every file format.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Most characters delivered from any text file; a definitions file with many
// fields is far longer than a screenful, so the cap only stops runaway files.
constexpr std::size_t TEXT_READ_LIMIT = 1048576;

struct CappedText {
    std::string text; // up to the first zero byte, at most the limit
    bool opened = false;
    bool cut = false; // more characters followed the limit
    // A Ctrl-Z or zero byte ended the text before more of it: something other
    // than such bytes and white space followed, so that part is not delivered.
    bool stoppedEarly = false;
};

// Text-mode translation of raw file bytes: CR LF -> LF, lone CR kept,
// the first Ctrl-Z ends the data, a zero byte ends the text. opened is set.
CappedText TranslateTextModeBytes(const std::string& raw, std::size_t limit = TEXT_READ_LIMIT);

// Reads a file (path in the 8-bit code page, as fopen takes it) with the
// translation above. Empty and not opened when the file cannot be opened.
CappedText ReadCappedText(const std::string& path, std::size_t limit = TEXT_READ_LIMIT);

// The first maxBytes bytes of a file, untranslated. False when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::size_t maxBytes, std::string& bytes);

// Turns UTF-16 code units into the system's 8-bit text; false when a character has no
// place in it.
using Utf16ToEightBit = std::function<bool(const std::u16string& units, std::string& text)>;

// True when the bytes begin with a UTF-16 byte-order mark, in either order.
bool StartsWithUtf16Mark(const std::string& raw);
// The code units after a UTF-16 byte-order mark, in either order; false without one. An odd
// last byte is dropped.
bool Utf16FromBytes(const std::string& raw, std::u16string& units);

// A text file as an editor may save it: 8-bit (a UTF-8 byte-order mark is left for the
// reader of the format to skip) or UTF-16 with a mark ("Unicode" in Notepad: converted whole
// to the system's 8-bit text before the text-mode rules, which would end it at its first
// character).
struct EncodedText {
    CappedText text;
    bool utf16 = false;
    bool unfit = false; // UTF-16 holding a character the 8-bit text has no place for: no text
};
EncodedText ReadTextFile(const std::string& path, const Utf16ToEightBit& toEightBit,
                         std::size_t limit = TEXT_READ_LIMIT);
// The text without the UTF-8 byte-order mark an editor may have put first.
void SkipUtf8Mark(std::string& text);

// Writing side of the same rule: every LF is stored as CR LF, all else unchanged.
std::string EncodeTextModeBytes(const std::string& text);

// Takes the next token: skips separators, then up to the next separator,
// which is consumed. False when nothing but separators remains.
bool NextToken(const std::string& text, std::size_t& pos, char separator, std::string& token);
