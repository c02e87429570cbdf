/*
 * Builds, takes apart and checks messages whose items are each closed by a backtick. Writing runs
 * from FormatMessageText to EncodeMessageFile; reading runs from ReadMessageText through
 * ParseMessageText, which repairs line feeds and splits the items. The format has no escapes, so
 * FindUntransmittableItems has to tell a caller beforehand which items would break it.
 * BareFileName cuts a received name down to its last path part.
 */
#include "message/message_text.h"

#include "form/text_reading.h"
#include "platform/file_names.h"

#include <cstdint>
#include <utility>

std::string FormatMessageText(const std::string& definitionsName,
                              const std::vector<std::string>& fieldTexts) {
    std::string text = definitionsName;
    // The name "A.txt" with the texts "x" and "" becomes "A.txt`x` `", the empty one carried as a
    // space.
    text.push_back(MESSAGE_SEPARATOR);
    for (const std::string& field : fieldTexts) {
        // An empty field would merge two separators and shift every later field.
        text += field.empty() ? std::string(" ") : field;
        text.push_back(MESSAGE_SEPARATOR);
    }
    return text;
}

std::string EncodeMessageFile(const std::string& definitionsName,
                              const std::vector<std::string>& fieldTexts) {
    return EncodeTextModeBytes(FormatMessageText(definitionsName, fieldTexts));
}

void FixUpLineFeeds(std::string& text) {
    std::string repaired;
    // Room for one added CR per 16 characters; a text with more of them merely makes the string
    // grow.
    repaired.reserve(text.size() + text.size() / 16);
    char previous = '\0';
    for (char c : text) {
        // A pair that is already CR LF stays as it is, so a second run changes nothing.
        if (c == '\n' && previous != '\r') {
            repaired.push_back('\r');
        }
        repaired.push_back(c);
        previous = c;
    }
    text.swap(repaired);
}

MessageText ParseMessageText(std::string text) {
    // The zero byte goes first, together with all that follows it, so no later step sees that
    // text.
    std::size_t end = text.find('\0');
    if (end != std::string::npos) {
        text.resize(end);
    }
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    if (text.compare(0, byteOrderMark.size(), byteOrderMark) == 0) {
        text.erase(0, byteOrderMark.size());
    }
    MessageText message;
    // Judged after the byte-order mark is gone: the mark is itself UTF-8 beyond ASCII and would
    // set the flag for a plain ASCII message.
    message.utf8BeyondAscii = IsUtf8BeyondAscii(text);
    std::size_t pos = 0;
    message.hasDefinitionsName = NextToken(text, pos, MESSAGE_SEPARATOR, message.definitionsName);
    if (!message.hasDefinitionsName) {
        return message;
    }
    FixUpLineFeeds(text);
    // The repair adds no separators, so the first token is still the name.
    pos = 0;
    std::string token;
    // Steps over the name, which is already stored unrepaired, so that the loop begins with field
    // 1.
    NextToken(text, pos, MESSAGE_SEPARATOR, token);
    while (NextToken(text, pos, MESSAGE_SEPARATOR, token)) {
        message.fieldTexts.push_back(token);
    }
    // Line breaks after the last backtick are what modems, terminals and editors add at the
    // end of a file: no text of the sender's.
    if (!message.fieldTexts.empty() && text.back() != MESSAGE_SEPARATOR &&
        message.fieldTexts.back().find_first_not_of("\r\n") == std::string::npos) {
        // Only an unclosed last text made up of nothing but line breaks is dropped; one with any
        // other character in it is kept.
        message.fieldTexts.pop_back();
    }
    return message;
}

MessageText ReadMessageText(const std::string& path, const Utf16ToEightBit& toEightBit) {
    EncodedText read = ReadTextFile(path, toEightBit);
    MessageText message;
    // The file counts as opened although nothing was parsed, which sets this case apart from a
    // file that could not be opened.
    if (read.unfit) {
        message.opened = true;
        message.utf16 = true;
        message.utf16Unfit = true;
        return message;
    }
    message = ParseMessageText(std::move(read.text.text));
    // ParseMessageText returns a fresh message, so what the reading found is filled in after it,
    // not before.
    message.cut = read.text.cut;
    message.stoppedEarly = read.text.stoppedEarly;
    message.opened = read.text.opened;
    if (read.utf16) {
        message.utf16 = true;
        message.utf8BeyondAscii = false; // it was converted to this system's own code page
    }
    return message;
}

// One malformed sequence makes the whole text count as not UTF-8, and pure ASCII, like an empty
// text, gives false too.
bool IsUtf8BeyondAscii(const std::string& text) {
    bool beyond = false;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Length 0 marks a byte that cannot start a sequence: a continuation byte, C0, C1 or
        // anything from F5 up.
        std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        // The mask keeps the lead byte's value bits and each further byte adds six: C3 A9 gives 3,
        // then 3 * 64 + 0x29 = 0xE9.
        uint32_t code = lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length: E0 80 80 decodes to 0, below the 0x800 that
        // three bytes must reach.
        if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        beyond = true;
        i += length;
    }
    return beyond;
}

std::vector<UnsafeItem> FindUntransmittableItems(const std::string& definitionsName,
                                                 const std::vector<std::string>& fieldTexts,
                                                 const CodePage& page) {
    std::vector<UnsafeItem> unsafe;
    // Steps by whole characters, so that a backtick byte inside a double-byte character is
    // reported with its lead byte. It stops at the first find, so an item appears at most once in
    // the result.
    auto check = [&unsafe, &page](int index, const std::string& text) {
        for (std::size_t i = 0; i < text.size();) {
            std::size_t next = NextCharacter(page, text, i);
            std::string character = text.substr(i, next - i);
            if (character.find_first_of(std::string{MESSAGE_SEPARATOR, TEXT_END_BYTE}) !=
                std::string::npos) {
                unsafe.push_back(UnsafeItem{index, character});
                return;
            }
            i = next;
        }
    };
    check(0, definitionsName);
    for (std::size_t k = 0; k < fieldTexts.size(); ++k) {
        check(static_cast<int>(k + 1), fieldTexts[k]);
    }
    return unsafe;
}

std::string BareFileName(const std::string& path, const CodePage& page) {
    std::size_t lastSeparator = LastPathSeparator(path, page, true);
    std::string name = lastSeparator == std::string::npos ? path : path.substr(lastSeparator + 1);
    // These two name folders, not files; like a path that ends in a separator, they leave an empty
    // name.
    if (name == "." || name == "..") {
        return std::string();
    }
    return name;
}
