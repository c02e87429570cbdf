/*
 * Builds the byte tables of a code page and walks text with them. The searches and the count step
 * through NextCharacter from a character's start, because a byte seen alone does not show whether
 * it is the second half of a pair. Single-byte pages take the same walk with no lead bytes marked.
 */
#include "platform/code_page.h"

#include <cstring>

namespace {

void MarkDigits(CodePage& page) {
    for (int c = '0'; c <= '9'; ++c) {
        page.portDigit[static_cast<std::size_t>(c)] = true;
    }
}

void MarkLeadBytes(CodePage& page, unsigned first, unsigned last) {
    for (unsigned b = first; b <= last; ++b) {
        page.leadByte[b] = true;
    }
}

bool InSet(const char* set, char c) {
    // strchr also finds the terminator of `set`, so without the first test a null byte in the text
    // would match every set.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

} // namespace

CodePage WesternCodePage() {
    CodePage page;
    page.id = 1252;
    MarkDigits(page);
    page.portDigit[0xB9] = page.portDigit[0xB2] = page.portDigit[0xB3] = true;
    return page;
}

CodePage DoubleByteCodePage(unsigned id) {
    CodePage page;
    page.id = id;
    MarkDigits(page);
    switch (id) {
    case 932:
        MarkLeadBytes(page, 0x81, 0x9F);
        MarkLeadBytes(page, 0xE0, 0xFC);
        break;
    case 936:
    case 949:
    case 950:
        MarkLeadBytes(page, 0x81, 0xFE);
        break;
    default:
        break;
    }
    return page;
}

std::size_t NextCharacter(const CodePage& page, const std::string& text, std::size_t at) {
    if (at >= text.size()) {
        return text.size();
    }
    bool lead = page.leadByte[static_cast<unsigned char>(text[at])];
    // In page 932 the bytes 83 5C are one character, so the walk goes from 0 to 2 and the 5C is
    // not taken for a backslash. A lead byte before a null stands alone, which keeps the null a
    // character of its own.
    return lead && at + 1 < text.size() && text[at + 1] != '\0' ? at + 2 : at + 1;
}

std::size_t CountCharacters(const CodePage& page, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i = NextCharacter(page, text, i)) {
        ++count;
    }
    return count;
}

// `from` must be the start of a character; from a second byte the walk could pair the bytes
// wrongly.
std::size_t FindFirstCharacterOf(const CodePage& page, const std::string& text, const char* set,
                                 std::size_t from) {
    for (std::size_t i = from; i < text.size(); i = NextCharacter(page, text, i)) {
        if (NextCharacter(page, text, i) == i + 1 && InSet(set, text[i])) {
            return i;
        }
    }
    return std::string::npos;
}

std::size_t FindLastCharacterOf(const CodePage& page, const std::string& text, const char* set) {
    std::size_t found = std::string::npos;
    for (std::size_t i = 0; i < text.size(); i = NextCharacter(page, text, i)) {
        if (NextCharacter(page, text, i) == i + 1 && InSet(set, text[i])) {
            found = i;
        }
    }
    return found;
}

bool EndsWithCharacter(const CodePage& page, const std::string& text, char c) {
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i < text.size(); i = NextCharacter(page, text, i)) {
        last = i;
    }
    // A last character of two bytes begins two before the end and fails the size test, even if its
    // second byte equals `c`.
    return last != std::string::npos && last + 1 == text.size() && text[last] == c;
}
