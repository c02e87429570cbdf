#include "form/text_reading.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr char CTRL_Z = 0x1A;
// How far past a stopping byte we look for text that it cut off.
constexpr std::size_t STOP_LOOKAHEAD = 64 * 1024;

// A byte that would have been part of a field, had the text not stopped.
bool Significant(char c) {
    return c != CTRL_Z && c != '\0' && c != ' ' && c != '\t' && c != '\r' && c != '\n';
}

// Byte-at-a-time translator, so the file can be read in pieces and a CR that
// ends one piece still pairs with an LF that starts the next.
struct TextModeDecoder {
    CappedText result;
    std::size_t limit;
    bool pendingCr = false;
    bool done = false;
    bool stopByte = false; // done because of a Ctrl-Z or zero byte

    explicit TextModeDecoder(std::size_t cap) : limit(cap) {}

    void Deliver(char c) {
        if (result.text.size() == limit) {
            result.cut = true;
            done = true;
            return;
        }
        result.text.push_back(c);
    }

    void Feed(char byte) {
        if (pendingCr) {
            pendingCr = false;
            if (byte == '\n') {
                Deliver('\n');
                return;
            }
            Deliver('\r');
            if (done) {
                return;
            }
        }
        if (byte == CTRL_Z || byte == '\0') {
            // Whatever follows is not part of the text, so dropping it is no cut.
            done = true;
            stopByte = true;
        } else if (byte == '\r') {
            pendingCr = true;
        } else {
            Deliver(byte);
        }
    }

    void Finish() {
        if (pendingCr && !done) {
            pendingCr = false;
            Deliver('\r');
        }
        done = true;
    }
};

} // namespace

CappedText TranslateTextModeBytes(const std::string& raw, std::size_t limit) {
    TextModeDecoder decoder(limit);
    std::size_t i = 0;
    while (i < raw.size() && !decoder.done) {
        decoder.Feed(raw[i++]);
    }
    if (decoder.stopByte) {
        std::size_t end = raw.size() - i < STOP_LOOKAHEAD ? raw.size() : i + STOP_LOOKAHEAD;
        for (; i < end && !decoder.result.stoppedEarly; ++i) {
            decoder.result.stoppedEarly = Significant(raw[i]);
        }
    }
    decoder.Finish();
    decoder.result.opened = true;
    return decoder.result;
}

CappedText ReadCappedText(const std::string& path, std::size_t limit) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return CappedText{};
    }
    TextModeDecoder decoder(limit);
    // Each byte yields at most one character, so asking for what is still
    // missing, plus two bytes to tell a cut (a CR needs the byte after it),
    // never reads far past the limit.
    constexpr std::size_t MAX_CHUNK = 64 * 1024;
    std::vector<char> chunk;
    std::size_t got = 0;
    std::size_t used = 0;
    bool atEnd = false;
    while (!decoder.done && !atEnd) {
        std::size_t missing = limit - decoder.result.text.size();
        std::size_t want = missing < MAX_CHUNK - 2 ? missing + 2 : MAX_CHUNK;
        chunk.resize(want);
        got = std::fread(chunk.data(), 1, want, file);
        for (used = 0; used < got && !decoder.done;) {
            decoder.Feed(chunk[used++]);
        }
        atEnd = got < want;
    }
    // Past a stopping byte only to tell whether it cut text off.
    for (std::size_t looked = 0; decoder.stopByte && looked < STOP_LOOKAHEAD;) {
        if (used == got) {
            if (atEnd) {
                break;
            }
            chunk.resize(MAX_CHUNK);
            got = std::fread(chunk.data(), 1, chunk.size(), file);
            used = 0;
            atEnd = got < chunk.size();
            continue;
        }
        ++looked;
        if (Significant(chunk[used++])) {
            decoder.result.stoppedEarly = true;
            break;
        }
    }
    bool failed = std::ferror(file) != 0; // a folder opens on some systems but cannot be read
    std::fclose(file);
    if (failed) {
        return CappedText{};
    }
    decoder.Finish();
    decoder.result.opened = true;
    return decoder.result;
}

bool ReadFileBytes(const std::string& path, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    constexpr std::size_t CHUNK = 64 * 1024;
    while (bytes.size() < maxBytes) {
        std::size_t before = bytes.size();
        std::size_t want = std::min(CHUNK, maxBytes - before);
        bytes.resize(before + want);
        std::size_t got = std::fread(&bytes[before], 1, want, file);
        bytes.resize(before + got);
        if (got < want) {
            break;
        }
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        bytes.clear();
    }
    return !failed;
}

std::string EncodeTextModeBytes(const std::string& text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            bytes.push_back('\r');
        }
        bytes.push_back(c);
    }
    return bytes;
}

bool NextToken(const std::string& text, std::size_t& pos, char separator, std::string& token) {
    std::size_t start = text.find_first_not_of(separator, std::min(pos, text.size()));
    if (start == std::string::npos) {
        pos = text.size();
        return false;
    }
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) {
        token.assign(text, start, std::string::npos);
        pos = text.size();
    } else {
        token.assign(text, start, end - start);
        pos = end + 1;
    }
    return true;
}

bool StartsWithUtf16Mark(const std::string& raw) {
    return raw.size() >= 2 &&
           ((raw[0] == '\xFF' && raw[1] == '\xFE') || (raw[0] == '\xFE' && raw[1] == '\xFF'));
}

bool Utf16FromBytes(const std::string& raw, std::u16string& units) {
    units.clear();
    if (!StartsWithUtf16Mark(raw)) {
        return false;
    }
    bool bigEndian = raw[0] == '\xFE';
    units.reserve((raw.size() - 2) / 2);
    for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
        auto first = static_cast<unsigned char>(raw[i]);
        auto second = static_cast<unsigned char>(raw[i + 1]);
        units.push_back(
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    return true;
}

EncodedText ReadTextFile(const std::string& path, const Utf16ToEightBit& toEightBit,
                         std::size_t limit) {
    EncodedText read;
    std::string head;
    if (!ReadFileBytes(path, 3, head)) {
        read.text = ReadCappedText(path, limit); // not opened: says so as it always has
        return read;
    }
    if (StartsWithUtf16Mark(head)) {
        read.utf16 = true;
        // A delivered character takes at most two code units (CR LF), so this many tell a cut.
        const std::size_t maxUnits = 2 * limit + 2;
        std::string raw;
        read.text.opened = ReadFileBytes(path, 2 + 2 * maxUnits, raw);
        std::u16string units;
        Utf16FromBytes(raw, units);
        // A pair of units split where the reading stopped is not a broken character.
        if (units.size() == maxUnits && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
            units.pop_back();
        }
        std::string text;
        if (!read.text.opened || !toEightBit || !toEightBit(units, text)) {
            read.unfit = read.text.opened;
            return read;
        }
        read.text = TranslateTextModeBytes(text, limit);
        return read;
    }
    read.text = ReadCappedText(path, limit);
    return read;
}

void SkipUtf8Mark(std::string& text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
}
