// Helpers of the hostile-input, fault and soak tests: generated files, a
// command runner that answers whatever message boxes the command shows, and
// the process's working set. Header-only, so the soak tests share it.
#pragma once

#include <windows.h>

#include <psapi.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "test_support_win32.h"

inline uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline std::string BigEndian32(uint32_t value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[static_cast<size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    }
    return out;
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
    return BigEndian32(static_cast<uint32_t>(data.size())) + type + data +
           BigEndian32(Crc32(type + data));
}

// A PNG file of the given size, 8-bit RGB: a real header, IDAT holding `idat` as is.
inline std::string PngBytes(uint32_t width, uint32_t height, const std::string& idat) {
    std::string header =
        BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", idat) +
           PngChunk("IEND", "");
}

// A zlib stream of one empty stored block: it decodes to no bytes at all.
inline std::string EmptyZlibStream() {
    return std::string("\x78\x01\x01\x00\x00\xff\xff\0\0\0\x01", 11);
}

// An enhanced metafile of one rectangle whose frame is `pixels` square at
// 96 dots per inch: decoding is cheap whatever size it claims.
inline std::string EnhancedMetafile(LONG pixels) {
    LONG hundredthsOfMm = MulDiv(pixels, 2540, 96);
    RECT frame = {0, 0, hundredthsOfMm, hundredthsOfMm};
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    Rectangle(recorder, 0, 0, pixels, pixels);
    HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
    UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    std::string bytes(size, '\0');
    GetEnhMetaFileBits(metafile, size, reinterpret_cast<BYTE*>(&bytes[0]));
    DeleteEnhMetaFile(metafile);
    return bytes;
}

// Bytes from a fixed seed, so a failure can be reproduced.
inline std::string RandomBytes(uint32_t seed, size_t count) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

inline size_t WorkingSetBytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}
