// Shared pieces of the fuzz targets: a failing check that libFuzzer reports as
// a crash, a scratch file per process, and plain reference readings that the
// program's readers are compared against.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, __FILE__, __LINE__);       \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// One scratch file per fuzzing process, in memory where the system has it.
inline const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
        return std::string(folder != nullptr ? folder : "/tmp") + "/pallimor-fuzz-" +
               std::to_string(getpid());
    }();
    return path;
}

inline void WriteScratch(const std::string& bytes) {
    std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    FUZZ_CHECK(file != nullptr, "scratch file can be created");
    FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "scratch write");
    FUZZ_CHECK(std::fclose(file) == 0, "scratch close");
}

struct ReferenceText {
    std::string text;
    bool cut = false;
};

// Text-mode reading done the obvious way: stop at the first Ctrl-Z or zero
// byte, turn each CR LF into LF, then keep the first `limit` characters.
inline ReferenceText ReferenceRead(const std::string& raw, std::size_t limit) {
    std::string data = raw.substr(0, raw.find_first_of(std::string("\x1a\0", 2)));
    std::string full;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
            continue;
        }
        full.push_back(data[i]);
    }
    ReferenceText result;
    result.cut = full.size() > limit;
    result.text = full.substr(0, limit);
    return result;
}

// Non-empty pieces between separators, in order.
inline std::vector<std::string> ReferenceTokens(const std::string& text, char separator) {
    std::vector<std::string> tokens;
    std::string piece;
    for (char c : text) {
        if (c == separator) {
            if (!piece.empty()) {
                tokens.push_back(piece);
            }
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty()) {
        tokens.push_back(piece);
    }
    return tokens;
}

// Every LF that does not follow a CR gets a CR in front of it.
inline std::string ReferenceRepair(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out.push_back('\r');
        }
        out.push_back(text[i]);
    }
    return out;
}
