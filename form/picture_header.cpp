#include "form/picture_header.h"

#include <algorithm>

namespace {

// Positions are 64-bit so an offset taken from the file cannot wrap.
bool Has(const std::string& s, uint64_t pos, uint64_t count) {
    return pos <= s.size() && count <= s.size() - pos;
}

uint32_t Byte(const std::string& s, uint64_t pos) {
    return static_cast<uint8_t>(s[static_cast<size_t>(pos)]);
}

uint32_t Le16(const std::string& s, uint64_t pos) {
    return Byte(s, pos) | Byte(s, pos + 1) << 8;
}

uint32_t Le32(const std::string& s, uint64_t pos) {
    return Le16(s, pos) | Le16(s, pos + 2) << 16;
}

uint32_t Be16(const std::string& s, uint64_t pos) {
    return Byte(s, pos) << 8 | Byte(s, pos + 1);
}

uint32_t Be32(const std::string& s, uint64_t pos) {
    return Be16(s, pos) << 16 | Be16(s, pos + 2);
}

bool StartsWith(const std::string& s, const char* prefix, size_t length) {
    return s.size() >= length && s.compare(0, length, prefix, length) == 0;
}

PictureSize Known(uint32_t width, uint32_t height) {
    PictureSize size;
    size.known = true;
    size.width = width;
    size.height = height;
    return size;
}

PictureSize ReadPng(const std::string& s) {
    if (!Has(s, 8, 16) || s.compare(12, 4, "IHDR") != 0) {
        return {};
    }
    return Known(Be32(s, 16), Be32(s, 20));
}

PictureSize ReadGif(const std::string& s) {
    if (!Has(s, 0, 13)) {
        return {};
    }
    uint32_t width = Le16(s, 6);
    uint32_t height = Le16(s, 8);
    uint64_t pos = 13;
    uint32_t flags = Byte(s, 10);
    if (flags & 0x80) {
        pos += 3u << ((flags & 7) + 1);
    }
    for (;;) {
        if (!Has(s, pos, 1)) {
            return {};
        }
        uint32_t introducer = Byte(s, pos);
        if (introducer == 0x2C) {
            if (!Has(s, pos, 10)) {
                return {};
            }
            return Known(std::max(width, Le16(s, pos + 5)), std::max(height, Le16(s, pos + 7)));
        }
        if (introducer == 0x3B) {
            return Known(width, height);
        }
        if (introducer != 0x21) {
            return {};
        }
        pos += 2; // introducer and label
        for (;;) {
            if (!Has(s, pos, 1)) {
                return {};
            }
            uint32_t blockSize = Byte(s, pos);
            pos += 1 + blockSize;
            if (blockSize == 0) {
                break;
            }
        }
    }
}

PictureSize ReadBmp(const std::string& s) {
    if (!Has(s, 14, 4)) {
        return {};
    }
    uint32_t headerSize = Le32(s, 14);
    if (headerSize == 12) {
        if (!Has(s, 18, 4)) {
            return {};
        }
        return Known(Le16(s, 18), Le16(s, 20));
    }
    if (headerSize < 40 || !Has(s, 18, 8)) {
        return {};
    }
    uint32_t width = Le32(s, 18);
    uint32_t height = Le32(s, 22);
    if (width & 0x80000000u) {
        return {};
    }
    if (height & 0x80000000u) {
        height = 0u - height; // two's complement magnitude, 2^31 included
    }
    return Known(width, height);
}

bool IsFrameMarker(uint32_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

PictureSize ReadJpeg(const std::string& s) {
    uint64_t pos = 2;
    while (Has(s, pos, 1)) {
        if (Byte(s, pos) != 0xFF) {
            return {};
        }
        while (Has(s, pos, 1) && Byte(s, pos) == 0xFF) {
            ++pos;
        }
        if (!Has(s, pos, 1)) {
            return {};
        }
        uint32_t marker = Byte(s, pos++);
        if ((marker >= 0xD0 && marker <= 0xD9) || marker == 0x01) {
            continue;
        }
        if (marker == 0x00 || !Has(s, pos, 2)) {
            return {};
        }
        uint32_t length = Be16(s, pos);
        if (length < 2) {
            return {};
        }
        if (IsFrameMarker(marker)) {
            // length, precision, height, width
            if (length < 7 || !Has(s, pos, 7)) {
                return {};
            }
            return Known(Be16(s, pos + 5), Be16(s, pos + 3));
        }
        pos += length;
    }
    return {};
}

PictureSize ReadTiff(const std::string& s, bool little) {
    auto u16 = [&](uint64_t pos) { return little ? Le16(s, pos) : Be16(s, pos); };
    auto u32 = [&](uint64_t pos) { return little ? Le32(s, pos) : Be32(s, pos); };
    uint64_t ifd = u32(4);
    if (!Has(s, ifd, 2)) {
        return {};
    }
    uint32_t count = u16(ifd);
    bool haveWidth = false;
    bool haveHeight = false;
    uint32_t width = 0;
    uint32_t height = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t entry = ifd + 2 + uint64_t{12} * i;
        if (!Has(s, entry, 12)) {
            break;
        }
        uint32_t tag = u16(entry);
        uint32_t type = u16(entry + 2);
        if ((tag != 256 && tag != 257) || (type != 3 && type != 4)) {
            continue;
        }
        // A SHORT sits in the first two bytes of the value field in either byte order.
        uint32_t value = type == 3 ? u16(entry + 8) : u32(entry + 8);
        if (tag == 256 && !haveWidth) {
            width = value;
            haveWidth = true;
        } else if (tag == 257 && !haveHeight) {
            height = value;
            haveHeight = true;
        }
    }
    if (!haveWidth || !haveHeight) {
        return {};
    }
    return Known(width, height);
}

} // namespace

PictureSize ReadPictureHeaderSize(const std::string& firstBytes) {
    const std::string& s = firstBytes;
    if (StartsWith(s, "\x89PNG\r\n\x1A\n", 8)) {
        return ReadPng(s);
    }
    if (StartsWith(s, "GIF87a", 6) || StartsWith(s, "GIF89a", 6)) {
        return ReadGif(s);
    }
    if (StartsWith(s, "BM", 2)) {
        return ReadBmp(s);
    }
    if (StartsWith(s, "\xFF\xD8", 2)) {
        return ReadJpeg(s);
    }
    if (StartsWith(s, "II*\0", 4)) {
        return ReadTiff(s, true);
    }
    if (StartsWith(s, "MM\0*", 4)) {
        return ReadTiff(s, false);
    }
    return {};
}

bool PictureTooLarge(uint32_t width, uint32_t height) {
    return width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
           uint64_t{width} * height > MAX_PICTURE_PIXELS;
}
