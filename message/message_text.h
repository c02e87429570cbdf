// Portable message text file: template name and field texts, each closed by a backtick.
#pragma once

#include <string>
#include <vector>

constexpr char MESSAGE_SEPARATOR = '`';
constexpr char TEXT_END_BYTE = 0x1A;

// The file's logical content (before the LF -> CR LF rule).
std::string FormatMessageText(const std::string& templateName,
                              const std::vector<std::string>& fieldTexts);

// The bytes that go to disk for that content.
std::string EncodeMessageFile(const std::string& templateName,
                              const std::vector<std::string>& fieldTexts);

// Inserts a CR before every LF that does not follow a CR; never drops a character.
void FixUpLineFeeds(std::string& text);

struct MessageText {
    bool hasTemplateName = false;
    std::string templateName; // first token, taken before the line-feed repair
    std::vector<std::string> fieldTexts;
    bool cut = false;          // the file was longer than the read limit
    bool stoppedEarly = false; // a Ctrl-Z or zero byte cut later text off
    bool opened = false;       // the file could be opened (ReadMessageText only)
};

// Takes apart text as ReadCappedText delivers it. A UTF-8 byte-order mark
// that an editor put in front of the name is not part of it.
MessageText ParseMessageText(std::string text);

MessageText ReadMessageText(const std::string& path);

// Items that would not arrive intact: index 0 is the template name, k is field k.
struct UnsafeItem {
    int index;
    char character;
};
std::vector<UnsafeItem> FindUntransmittableItems(const std::string& templateName,
                                                 const std::vector<std::string>& fieldTexts);

// Bare file name of a received template name: drive, folders and ".." parts removed.
std::string BareFileName(const std::string& path);
