// Portable message text file: definitions file name and field texts, each closed by a backtick.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "form/text_reading.h"
#include "platform/code_page.h"

constexpr char MESSAGE_SEPARATOR = '`';
constexpr char TEXT_END_BYTE = 0x1A;

// The file's logical content (before the LF -> CR LF rule).
std::string FormatMessageText(const std::string& definitionsName,
                              const std::vector<std::string>& fieldTexts);

// The bytes that go to disk for that content.
std::string EncodeMessageFile(const std::string& definitionsName,
                              const std::vector<std::string>& fieldTexts);

// Inserts a CR before every LF that does not follow a CR; never drops a character.
void FixUpLineFeeds(std::string& text);

struct MessageText {
    bool hasDefinitionsName = false;
    std::string definitionsName; // first token, taken before the line-feed repair
    std::vector<std::string> fieldTexts;
    bool cut = false;             // the file was longer than the read limit
    bool stoppedEarly = false;    // a Ctrl-Z or zero byte cut later text off
    bool opened = false;          // the file could be opened (ReadMessageText only)
    bool utf16 = false;           // UTF-16 with a byte-order mark, read through the converter
    bool utf16Unfit = false;      // ... but a character has no place in 8-bit text: nothing read
    bool utf8BeyondAscii = false; // valid UTF-8 holding characters beyond ASCII
};

// Takes apart text as ReadCappedText delivers it. A UTF-8 byte-order mark
// that an editor put in front of the name is not part of it.
MessageText ParseMessageText(std::string text);

// A file that starts with a UTF-16 byte-order mark (what editors save as "Unicode") is
// converted whole before the Ctrl-Z and zero-byte rules, which would end it at its first
// character; without a converter it counts as unfit.
MessageText ReadMessageText(const std::string& path, const Utf16ToEightBit& toEightBit = {});

// True when text is valid UTF-8 and holds at least one character beyond ASCII.
bool IsUtf8BeyondAscii(const std::string& text);

// Items that would not arrive intact: index 0 is the definitions file name, k is field k. The
// receiver splits at every backtick byte, also the second byte of a double-byte character
// (in 932 "\x81\x60", a wave dash): `character` is the whole first such character.
struct UnsafeItem {
    int index;
    std::string character;
};
std::vector<UnsafeItem> FindUntransmittableItems(const std::string& definitionsName,
                                                 const std::vector<std::string>& fieldTexts,
                                                 const CodePage& page);

// Bare file name of a received definitions file name: drive, folders and ".." parts removed.
std::string BareFileName(const std::string& path, const CodePage& page);
