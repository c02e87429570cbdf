#include "form/text_reading.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr char CTRL_Z = 0x1A;

// Byte-at-a-time translator, so the file can be read in pieces and a CR that
// ends one piece still pairs with an LF that starts the next.
struct TextModeDecoder {
    CappedText result;
    std::size_t limit;
    bool pendingCr = false;
    bool done = false;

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
    for (std::size_t i = 0; i < raw.size() && !decoder.done; ++i) {
        decoder.Feed(raw[i]);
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
    while (!decoder.done) {
        std::size_t missing = limit - decoder.result.text.size();
        std::size_t want = missing < MAX_CHUNK - 2 ? missing + 2 : MAX_CHUNK;
        chunk.resize(want);
        std::size_t got = std::fread(chunk.data(), 1, want, file);
        for (std::size_t i = 0; i < got && !decoder.done; ++i) {
            decoder.Feed(chunk[i]);
        }
        if (got < want) {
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
