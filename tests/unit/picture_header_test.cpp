#include "form/picture_header.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

std::string Le16(uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}
std::string Le32(uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}
std::string Be16(uint32_t v) {
    return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
}
std::string Be32(uint32_t v) {
    return Be16(v >> 16) + Be16(v & 0xFFFF);
}

std::string Png(uint32_t width, uint32_t height, const std::string& type = "IHDR") {
    return "\x89PNG\r\n\x1A\n"s + Be32(13) + type + Be32(width) + Be32(height) +
           "\x08\x06\x00\x00\x00"s;
}

std::string GifScreen(const char* version, uint32_t width, uint32_t height, uint8_t flags = 0) {
    std::string s = version + Le16(width) + Le16(height) + static_cast<char>(flags) + "\0\0"s;
    if (flags & 0x80) {
        s += std::string(3u << ((flags & 7) + 1), '\x11');
    }
    return s;
}
std::string GifImage(uint32_t width, uint32_t height) {
    return "\x2C"s + Le16(0) + Le16(0) + Le16(width) + Le16(height) + "\0"s;
}
// Graphic control extension: one 4-byte sub-block and the terminator.
const std::string kGifControl = "\x21\xF9\x04\x00\x00\x00\x00\x00"s;

std::string BmpCore(uint32_t width, uint32_t height) {
    return "BM"s + Le32(26) + Le32(0) + Le32(26) + Le32(12) + Le16(width) + Le16(height) + Le16(1) +
           Le16(24);
}
std::string BmpInfo(uint32_t headerSize, uint32_t width, uint32_t height) {
    return "BM"s + Le32(14 + headerSize) + Le32(0) + Le32(14 + headerSize) + Le32(headerSize) +
           Le32(width) + Le32(height) + std::string(headerSize - 12, '\x01');
}

std::string Segment(uint8_t marker, const std::string& body) {
    return "\xFF"s + static_cast<char>(marker) + Be16(static_cast<uint32_t>(body.size() + 2)) +
           body;
}
std::string Frame(uint8_t marker, uint32_t width, uint32_t height) {
    return Segment(marker, "\x08"s + Be16(height) + Be16(width) + "\x01\x01\x11\x00"s);
}
const std::string kSoi = "\xFF\xD8"s;
const std::string kApp0 = Segment(0xE0, "JFIF\0\x01\x02\0\0\x01\0\x01\0\0"s);
// A table whose bytes would read as a size if taken for a frame header.
const std::string kDht = Segment(0xC4, "\x00\x01\x00\x02\x00\x03\x00"s);

struct TiffEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t value;
};
// IFD at offset 8; the unused half of a SHORT's value field holds junk.
std::string Tiff(bool little, const std::vector<TiffEntry>& entries) {
    auto u16 = little ? Le16 : Be16;
    auto u32 = little ? Le32 : Be32;
    std::string s = (little ? "II*\0"s : "MM\0*"s) + u32(8) + u16(uint32_t(entries.size()));
    for (const TiffEntry& e : entries) {
        s += u16(e.tag) + u16(e.type) + u32(1);
        s += e.type == 3 ? u16(e.value) + "\xAB\xCD"s : u32(e.value);
    }
    return s;
}

struct SizeCase {
    const char* name;
    std::string bytes;
    uint32_t width;
    uint32_t height;
    // The size rests on this many leading bytes; every shorter prefix is unknown.
    size_t needed;
};

void ExpectSizes(const std::vector<SizeCase>& cases) {
    for (const SizeCase& c : cases) {
        PictureSize size = ReadPictureHeaderSize(c.bytes);
        EXPECT_TRUE(size.known) << c.name;
        EXPECT_EQ(size.width, c.width) << c.name;
        EXPECT_EQ(size.height, c.height) << c.name;
        ASSERT_LE(c.needed, c.bytes.size()) << c.name;
        for (size_t n = 0; n < c.needed; ++n) {
            EXPECT_FALSE(ReadPictureHeaderSize(c.bytes.substr(0, n)).known)
                << c.name << " cut to " << n;
        }
        EXPECT_TRUE(ReadPictureHeaderSize(c.bytes.substr(0, c.needed)).known) << c.name;
    }
}

void ExpectUnknown(const std::vector<std::pair<const char*, std::string>>& cases) {
    for (const auto& c : cases) {
        EXPECT_FALSE(ReadPictureHeaderSize(c.second).known) << c.first;
    }
}

TEST(ReadPictureHeaderSize, Png) {
    ExpectSizes({
        {"plain", Png(640, 480), 640, 480, 24},
        {"huge claim", Png(30000, 30000), 30000, 30000, 24},
        {"full 32 bits", Png(0xFFFFFFFF, 1), 0xFFFFFFFF, 1, 24},
    });
    ExpectUnknown({
        {"first chunk not IHDR", Png(640, 480, "IDAT")},
        {"bad signature", "\x89PNG\r\n\x1A\r"s + Png(640, 480).substr(8)},
    });
}

TEST(ReadPictureHeaderSize, GifTakesTheLargerOfScreenAndFirstImage) {
    std::string wideImage = GifScreen("GIF89a", 100, 50) + GifImage(120, 40);
    std::string colorsThenControl =
        GifScreen("GIF87a", 300, 200, 0x87) + kGifControl + GifImage(10, 400);
    // A second image is never looked at.
    std::string twoImages = GifScreen("GIF89a", 10, 10) + GifImage(20, 5) + GifImage(999, 999);
    std::string noImage = GifScreen("GIF89a", 70, 80) + kGifControl + "\x3B"s;
    ExpectSizes({
        {"wider image", wideImage, 120, 50, wideImage.size()},
        {"colour table and extension", colorsThenControl, 300, 400, colorsThenControl.size()},
        {"first image only", twoImages, 20, 10, 23},
        {"trailer before any image", noImage, 70, 80, noImage.size()},
    });
    ExpectUnknown({
        {"bad version", GifScreen("GIF88a", 1, 1) + GifImage(1, 1)},
        {"unknown block", GifScreen("GIF89a", 1, 1) + "\x00"s + GifImage(1, 1)},
        {"sub-block past the end", GifScreen("GIF89a", 1, 1) + "\x21\xFE\xFFshort"s},
        {"colour table past the end", GifScreen("GIF89a", 1, 1) + "\x00"s},
    });
    std::string tableCut = GifScreen("GIF89a", 1, 1);
    tableCut[10] = '\x87';
    EXPECT_FALSE(ReadPictureHeaderSize(tableCut + GifImage(1, 1)).known);
}

TEST(ReadPictureHeaderSize, Bmp) {
    ExpectSizes({
        {"core header", BmpCore(300, 200), 300, 200, 22},
        {"info header", BmpInfo(40, 800, 600), 800, 600, 26},
        {"top-down", BmpInfo(40, 800, uint32_t(-600)), 800, 600, 26},
        {"top-down minimum", BmpInfo(40, 1, 0x80000000u), 1, 0x80000000u, 26},
        {"v5 header", BmpInfo(124, 1024, uint32_t(-768)), 1024, 768, 26},
    });
    ExpectUnknown({
        {"header size 16", BmpInfo(16, 10, 10)},
        {"header size 0", BmpInfo(12, 10, 10).replace(14, 4, Le32(0))},
        {"negative width", BmpInfo(40, uint32_t(-10), 10)},
    });
}

TEST(ReadPictureHeaderSize, JpegWalksSegmentsToTheFirstFrame) {
    std::string plain = kSoi + kApp0 + Frame(0xC0, 640, 480);
    std::string fill =
        kSoi + "\xFF\xFF"s + kApp0 + "\xFF\xD0\xFF\x01\xFF\xFF"s + kDht + Frame(0xC2, 1600, 1200);
    // C8 and CC are not frames; CF is the last one.
    std::string notFrames = kSoi + Segment(0xC8, Be16(9) + Be16(9)) +
                            Segment(0xCC, Be16(9) + Be16(9) + "\0"s) + Frame(0xCF, 33, 44);
    std::string first = kSoi + Frame(0xC1, 5, 6) + Frame(0xC0, 7, 8);
    ExpectSizes({
        {"APP0 then SOF0", plain, 640, 480, plain.size() - 4},
        {"fill, standalone, DHT then SOF2", fill, 1600, 1200, fill.size() - 4},
        {"C8 and CC skipped", notFrames, 33, 44, notFrames.size() - 4},
        {"first frame wins", first, 5, 6, 11},
        {"height zero", kSoi + Frame(0xC0, 65535, 0), 65535, 0, 11},
    });
    std::string app0 = kApp0;
    ExpectUnknown({
        {"length 0", kSoi + "\xFF\xE0\x00\x00"s + Frame(0xC0, 1, 1)},
        {"length 1", kSoi + "\xFF\xE0\x00\x01"s + Frame(0xC0, 1, 1)},
        {"length past the end", kSoi + "\xFF\xE0\x7F\xFF"s + Frame(0xC0, 1, 1)},
        {"length lands off a marker", kSoi + app0.replace(3, 1, "\x11") + Frame(0xC0, 1, 1)},
        {"frame too short", kSoi + "\xFF\xC0\x00\x06\x08\x00\x01\x00\x01"s},
        {"stuffed zero as marker", kSoi + "\xFF\x00"s + Frame(0xC0, 1, 1)},
        {"no frame before scan data", kSoi + kApp0 + Segment(0xDA, "\x01\x01\x00"s) + "\x12\x34"s},
        {"only fill bytes", kSoi + std::string(100, '\xFF')},
    });
}

TEST(ReadPictureHeaderSize, TiffFirstIfd) {
    std::string leShort = Tiff(true, {{254, 4, 0}, {256, 3, 640}, {257, 3, 480}});
    std::string beMixed = Tiff(false, {{256, 4, 70000}, {257, 3, 480}});
    std::string leLong = Tiff(true, {{256, 4, 30000}, {257, 4, 30000}});
    std::string beShort = Tiff(false, {{256, 3, 1234}, {257, 3, 5678}});
    ExpectSizes({
        {"II SHORT", leShort, 640, 480, leShort.size()},
        {"MM LONG width, SHORT height", beMixed, 70000, 480, beMixed.size()},
        {"II LONG", leLong, 30000, 30000, leLong.size()},
        {"MM SHORT", beShort, 1234, 5678, beShort.size()},
    });
    std::string farOffset = Tiff(true, {{256, 3, 1}, {257, 3, 1}});
    std::string hugeCount = Tiff(false, {{256, 3, 1}});
    hugeCount.replace(8, 2, Be16(0xFFFF));
    ExpectUnknown({
        {"IFD offset past the end", farOffset.replace(4, 4, Le32(uint32_t(farOffset.size())))},
        {"IFD offset near 2^32", Tiff(true, {{256, 3, 1}}).replace(4, 4, Le32(0xFFFFFFF8))},
        {"count past the end", hugeCount},
        {"no height", Tiff(true, {{256, 3, 1}, {258, 3, 8}})},
        {"width as RATIONAL", Tiff(true, {{256, 5, 1}, {257, 3, 1}})},
        {"BigTIFF", "II+\0"s + Tiff(true, {{256, 3, 1}, {257, 3, 1}}).substr(4)},
    });
}

TEST(ReadPictureHeaderSize, OtherFilesAreUnknown) {
    ExpectUnknown({
        {"empty", ""},
        {"definitions text", "general_message.png,\n21,60,100,19,\n0,0,0,0\n"},
        {"metafile", "\xD7\xCD\xC6\x9A\0\0"s + std::string(60, '\x10')},
        {"zeros", std::string(64, '\0')},
    });
}

TEST(PictureTooLarge, SideAndPixelLimits) {
    struct Case {
        uint32_t width;
        uint32_t height;
        bool tooLarge;
    };
    const Case cases[] = {
        {32767, 1, false},    {32768, 1, true},
        {1, 32767, false},    {1, 32768, true},
        {8192, 8192, false},  {8193, 8192, true},
        {8192, 8193, true},   {30000, 30000, true},
        {12000, 12000, true}, {640, 480, false},
        {0, 0, false},        {32767, 2048, false},
        {32767, 2049, true},  {0xFFFFFFFF, 0xFFFFFFFF, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureTooLarge(c.width, c.height), c.tooLarge) << c.width << "x" << c.height;
    }
}

} // namespace
