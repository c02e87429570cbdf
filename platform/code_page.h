// Portable walking of 8-bit text in an ANSI code page, character by character. In the
// double-byte code pages of East Asian systems the second byte of a character can be any
// of '\', '|' or '`', so a scan by bytes splits names and texts in the wrong places.
#pragma once

#include <array>
#include <cstddef>
#include <string>

// The number the system gives UTF-8 when it is the ANSI code page.
constexpr unsigned UTF8_CODE_PAGE = 65001;

struct CodePage {
    unsigned id = 0;
    std::array<bool, 256> leadByte{};  // begins a two-byte character
    std::array<bool, 256> portDigit{}; // a digit after COM or LPT: 0-9, and superscript 1-3
};

// Windows-1252 and the like: one byte a character, B9 B2 B3 the superscripts.
CodePage WesternCodePage();
// 932 (Japanese), 936 (Simplified Chinese), 949 (Korean), 950 (Traditional Chinese); any
// other number gives a single-byte page without superscripts.
CodePage DoubleByteCodePage(unsigned id);

// Where the character after the one at `at` begins. A lead byte at the very end is a
// character on its own, as the system's own walk takes it.
std::size_t NextCharacter(const CodePage& page, const std::string& text, std::size_t at);
std::size_t CountCharacters(const CodePage& page, const std::string& text);

// Where the first (or last) character that is one of the single bytes of `set` begins;
// npos when there is none. A second byte never matches.
std::size_t FindFirstCharacterOf(const CodePage& page, const std::string& text, const char* set,
                                 std::size_t from = 0);
std::size_t FindLastCharacterOf(const CodePage& page, const std::string& text, const char* set);

// True when the last character of the text is `c` (a single byte).
bool EndsWithCharacter(const CodePage& page, const std::string& text, char c);
