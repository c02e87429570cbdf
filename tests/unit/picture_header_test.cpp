/*
 * Tests that a picture's size and format are found from its headers, for files built in memory
 * byte by byte. Small builders assemble chunks, segments and directories, and tables of rows pair
 * such files with the expected result, which Expect checks along with shortened copies. The size
 * is the largest extent that any frame or image in the file claims, so many rows hide a big frame
 * behind data that must be skipped. CountingSource and ByteWindow then show how little is read and
 * what a failed read does.
 */
#include "form/picture_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

constexpr size_t MB = 1024 * 1024;

// Keeps the low 16 bits; anything above them is dropped, which Le32 relies on only after splitting
// the value itself.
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
    // High half first, the reverse of Le32, so 640 becomes 00 00 02 80.
    return Be16(v >> 16) + Be16(v & 0xFFFF);
}

// --- PNG ---
const std::string kPngSignature = "\x89PNG\r\n\x1A\n"s;
// The length counts the data alone, not the type or the checksum. Four fixed letters stand where
// the checksum belongs, so these tests work only while the reader does not verify it.
std::string Chunk(const std::string& type, const std::string& data) {
    return Be32(uint32_t(data.size())) + type + data + "CRC!"s;
}
std::string Ihdr(uint32_t width, uint32_t height) {
    // Width, height and five more bytes make the 13 bytes an IHDR must have.
    return Chunk("IHDR", Be32(width) + Be32(height) + "\x08\x06\x00\x00\x00"s);
}
std::string FrameControl(uint32_t width, uint32_t height, uint32_t x, uint32_t y) {
    // The frame's own size comes before its offset, and the leading 1 is the sequence number. With
    // the last six bytes the data is 26 long.
    return Chunk("fcTL",
                 Be32(1) + Be32(width) + Be32(height) + Be32(x) + Be32(y) + "\0\1\0\1\0\0"s);
}
std::string Png(uint32_t width, uint32_t height, const std::string& middle = "") {
    return kPngSignature + Ihdr(width, height) + middle + Chunk("IEND", "");
}
std::string IdatChunks(size_t total, size_t each) {
    std::string s;
    // Whole chunks are added until the total is reached, so the data may overshoot it, and a chunk
    // size of 0 would never finish. 1 MB in chunks of 8192 makes 128.
    for (size_t done = 0; done < total; done += each) {
        s += Chunk("IDAT", std::string(each, '\x78'));
    }
    return s;
}

// --- GIF ---
std::string GifScreen(const char* version, uint32_t width, uint32_t height, uint8_t flags = 0) {
    std::string s = version + Le16(width) + Le16(height) + static_cast<char>(flags) + "\0\0"s;
    // Bit 80 announces a colour table whose length follows from the low three bits: flags 87 give
    // 3 << 8 = 768 bytes.
    if (flags & 0x80) {
        s += std::string(3u << ((flags & 7) + 1), '\x11');
    }
    return s;
}
// Descriptor, local colours, LZW code size, one data sub-block and its terminator.
std::string GifImage(uint32_t width, uint32_t height, uint32_t left = 0, uint32_t top = 0,
                     uint8_t flags = 0) {
    std::string s =
        "\x2C"s + Le16(left) + Le16(top) + Le16(width) + Le16(height) + static_cast<char>(flags);
    if (flags & 0x80) {
        // The table is filled with 2C, the byte that introduces an image, so a reader that fails
        // to skip it would find false images. Flags 82 give 3 << 3 = 24 bytes.
        s += std::string(3u << ((flags & 7) + 1), '\x2C');
    }
    // The sub-block's three data bytes are the introducers of an image, the trailer and an
    // extension. They must be passed over by length, not interpreted.
    return s + "\x02\x03\x2C\x3B\x21\x00"s;
}
// Graphic control extension: one 4-byte sub-block and the terminator.
const std::string kGifControl = "\x21\xF9\x04\x00\x00\x00\x00\x00"s;
// A comment extension of about this many bytes, in full sub-blocks of introducer-like bytes.
std::string GifComment(size_t bytes) {
    std::string s = "\x21\xFE"s;
    // Each round adds 255 bytes of comment behind a length byte; 70000 needs 275 rounds. The
    // zero-length block after the loop ends the extension.
    for (size_t done = 0; done < bytes; done += 255) {
        s += "\xFF"s + std::string(255, '\x2C');
    }
    return s + "\0"s;
}

// --- BMP ---
std::string BmpCore(uint32_t width, uint32_t height) {
    // The 14-byte file header and the 12-byte core header add up to 26. This header stores width
    // and height in 16 bits each.
    return "BM"s + Le32(26) + Le32(0) + Le32(26) + Le32(12) + Le16(width) + Le16(height) + Le16(1) +
           Le16(24);
}
std::string BmpInfo(uint32_t headerSize, uint32_t width, uint32_t height) {
    // The header size must be at least 12, since the filler length is unsigned and would wrap
    // below that. The row for size 0 therefore builds a header of 12 and overwrites the field at
    // offset 14.
    return "BM"s + Le32(14 + headerSize) + Le32(0) + Le32(14 + headerSize) + Le32(headerSize) +
           Le32(width) + Le32(height) + std::string(headerSize - 12, '\x01');
}

// --- JPEG ---
std::string Segment(uint8_t marker, const std::string& body) {
    // The length counts its own two bytes but not the marker. A body may hold at most 65533 bytes,
    // or the 16-bit length would overflow.
    return "\xFF"s + static_cast<char>(marker) + Be16(static_cast<uint32_t>(body.size() + 2)) +
           body;
}
std::string Frame(uint8_t marker, uint32_t width, uint32_t height) {
    // Height is stored before width. The last four bytes describe a single component, giving a
    // body of 9 bytes and a length of 11.
    return Segment(marker, "\x08"s + Be16(height) + Be16(width) + "\x01\x01\x11\x00"s);
}
// APPn segments of the longest length, holding frame-like bytes, totalling at least bytes.
std::string AppPadding(uint8_t marker, size_t bytes) {
    std::string body(65533, '\xC0');
    std::string s;
    // A segment is 65537 bytes with its marker and length, so 70000 takes two and 1 MB takes
    // sixteen.
    while (s.size() < bytes) {
        s += Segment(marker, body);
    }
    return s;
}
const std::string kSoi = "\xFF\xD8"s;
const std::string kEoi = "\xFF\xD9"s;
// The s suffix matters for literals like this: without it the string would stop at the first zero
// byte.
const std::string kApp0 = Segment(0xE0, "JFIF\0\x01\x02\0\0\x01\0\x01\0\0"s);
// A table whose bytes would read as a size if taken for a frame header.
const std::string kDht = Segment(0xC4, "\x00\x01\x00\x02\x00\x03\x00"s);
const std::string kSos = Segment(0xDA, "\x01\x01\x00\x00\x3F\x00"s);
// Scan data with a stuffed zero, a restart and fill bytes before the next marker.
const std::string kScanData = "\x12\xFF\x00\x34\xFF\xD3\x56\xFF\xFF"s;
std::string Jpeg(uint32_t width, uint32_t height, const std::string& before = "") {
    // The text passed as before lands between APP0 and the frame, where padding forces the reader
    // to jump ahead to find the size.
    return kSoi + kApp0 + before + Frame(0xC0, width, height) + kSos + kScanData + kEoi;
}

// --- TIFF ---
struct TiffEntry {
    uint16_t tag;
    // 3 is a SHORT, which fills half of the four-byte value field; other types are written with
    // all four bytes.
    uint16_t type;
    uint32_t value;
};
struct TiffIfd {
    // Counted from the start of the file. The first directory in the list is the one the file
    // header points to.
    uint32_t offset;
    std::vector<TiffEntry> entries;
    uint32_t next; // offset of the next directory, 0 for none
};
// Directories at their offsets, zeros between; the unused half of a SHORT holds junk.
std::string TiffFile(bool little, const std::vector<TiffIfd>& ifds) {
    auto u16 = little ? Le16 : Be16;
    auto u32 = little ? Le32 : Be32;
    // The byte order mark, the magic number and the first offset take 8 bytes, so a directory can
    // start at 8 at the earliest. The list must not be empty.
    std::string s = (little ? "II*\0"s : "MM\0*"s) + u32(ifds.front().offset);
    for (const TiffIfd& ifd : ifds) {
        std::string d = u16(uint32_t(ifd.entries.size()));
        for (const TiffEntry& e : ifd.entries) {
            d += u16(e.tag) + u16(e.type) + u32(1);
            d += e.type == 3 ? u16(e.value) + "\xAB\xCD"s : u32(e.value);
        }
        d += u32(ifd.next);
        // Grows the file if needed and never shrinks it, so directories may be given in any order.
        // Where two overlap, the later one overwrites the earlier.
        s.resize(std::max<size_t>(s.size(), ifd.offset + d.size()), '\0');
        s.replace(ifd.offset, d.size(), d);
    }
    return s;
}
std::string Tiff(bool little, const std::vector<TiffEntry>& entries) {
    // A single directory directly behind the header, with no successor. Tests that patch the
    // result rely on its entry count being at offset 8.
    return TiffFile(little, {{8, entries, 0}});
}
std::vector<TiffEntry> TiffSize(uint32_t width, uint32_t height) {
    // Tags 256 and 257 are width and height, here both stored as LONG.
    return {{256, 4, width}, {257, 4, height}};
}

// --- metafiles ---
std::string WmfStandard(uint32_t type, uint32_t headerWords) {
    return Le16(type) + Le16(headerWords) + Le16(0x0300) + Le32(100) + Le16(1) + Le32(20) + Le16(0);
}
std::string Emf(const std::string& signature) {
    // Type, size and 32 further bytes put the signature at offset 40. Cutting the file to 42 bytes
    // leaves half of it, too little to be recognised.
    return Le32(1) + Le32(108) + std::string(32, '\0') + signature + std::string(64, '\0');
}

// Width and height are expected to be 0 for any status other than Known.
struct Row {
    const char* name;
    std::string bytes;
    PictureFormat format;
    PictureSizeStatus status;
    uint32_t width;
    uint32_t height;
};

constexpr PictureSizeStatus KNOWN = PictureSizeStatus::Known;
constexpr PictureSizeStatus UNREADABLE = PictureSizeStatus::Unreadable;
constexpr PictureSizeStatus METAFILE = PictureSizeStatus::Metafile;
constexpr PictureSizeStatus UNKNOWN = PictureSizeStatus::UnknownFormat;

// Besides each row's own result: cutting a small file short never invents a size larger than
// the whole file claims, and never turns it into another format.
void Expect(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        PictureSize size = ReadPictureHeaderSize(r.bytes);
        EXPECT_EQ(size.format, r.format) << r.name;
        EXPECT_EQ(size.status, r.status) << r.name;
        EXPECT_EQ(size.known, r.status == KNOWN) << r.name;
        EXPECT_EQ(size.width, r.width) << r.name;
        EXPECT_EQ(size.height, r.height) << r.name;
        // Parsing every prefix costs time that grows with the square of the length, so large files
        // are left out. Rows without a known size give no upper bound to compare with.
        if (r.status != KNOWN || r.bytes.size() > 4096) {
            continue;
        }
        for (size_t n = 0; n < r.bytes.size(); ++n) {
            PictureSize cut = ReadPictureHeaderSize(r.bytes.substr(0, n));
            EXPECT_NE(cut.status, METAFILE) << r.name << " cut to " << n;
            // A prefix may still yield a size, for example when the cut falls after the first
            // frame. It may be smaller than the full result but never larger.
            if (cut.known) {
                EXPECT_EQ(cut.format, r.format) << r.name << " cut to " << n;
                EXPECT_LE(cut.width, r.width) << r.name << " cut to " << n;
                EXPECT_LE(cut.height, r.height) << r.name << " cut to " << n;
            }
        }
    }
}

const PictureFormat PNG = PictureFormat::Png;
const PictureFormat GIF = PictureFormat::Gif;
const PictureFormat JPEG = PictureFormat::Jpeg;
const PictureFormat BMP = PictureFormat::Bmp;
const PictureFormat TIFF = PictureFormat::Tiff;
const PictureFormat NONE = PictureFormat::Unknown;

TEST(PictureSize, Png) {
    // A valid IHDR is present but not first, and the file must still be refused.
    std::string ihdrLater = kPngSignature + Chunk("gAMA", Be32(45455)) + Ihdr(640, 480);
    // Twelve bytes of data, one short of the required 13.
    std::string ihdrShort = kPngSignature + Chunk("IHDR", Be32(640) + Be32(480) + "\x08\x06\0\0"s);
    // Sides grow by offset plus size: a 60 x 70 frame at 50, 40 needs 110 x 110. A chunk running
    // past the end keeps the size already found, but a length of 2^31 makes the file unreadable
    // even after a good IHDR. The cut to 22 bytes falls in the middle of the height.
    Expect({
        {"plain", Png(640, 480), PNG, KNOWN, 640, 480},
        {"full 32 bits", Png(0xFFFFFFFF, 1), PNG, KNOWN, 0xFFFFFFFF, 1},
        {"frame after 1 MB of data",
         Png(100, 100, IdatChunks(MB, 8192) + FrameControl(30000, 9, 0, 0)), PNG, KNOWN, 30000,
         100},
        {"frame placed past the canvas", Png(100, 100, FrameControl(60, 70, 50, 40)), PNG, KNOWN,
         110, 110},
        {"frame after IEND ignored", Png(100, 100) + FrameControl(30000, 30000, 0, 0), PNG, KNOWN,
         100, 100},
        {"chunk past the end after IHDR", kPngSignature + Ihdr(64, 48) + Be32(100000) + "IDATxx"s,
         PNG, KNOWN, 64, 48},
        {"first chunk not IHDR", ihdrLater, PNG, UNREADABLE, 0, 0},
        {"IHDR of 12 bytes", ihdrShort, PNG, UNREADABLE, 0, 0},
        {"signature only", kPngSignature, PNG, UNREADABLE, 0, 0},
        {"cut inside IHDR", Png(640, 480).substr(0, 22), PNG, UNREADABLE, 0, 0},
        {"chunk length 2^31", kPngSignature + Ihdr(64, 48) + Be32(0x80000000u) + "IDAT"s, PNG,
         UNREADABLE, 0, 0},
        {"bad signature", "\x89PNG\r\n\x1A\r"s + Png(640, 480).substr(8), NONE, UNKNOWN, 0, 0},
    });
}

TEST(PictureSize, Gif) {
    // The big image sits behind a comment made of image introducers, so it is found only by
    // following the sub-block lengths.
    std::string hugeAfterComments = GifScreen("GIF89a", 10, 10) + GifImage(10, 10) +
                                    GifComment(70000) + kGifControl + GifImage(30000, 30000) +
                                    "\x3B"s;
    std::string cutInData = GifScreen("GIF89a", 10, 10) + GifImage(50, 60);
    // Removes the terminator and the last data byte, leaving a sub-block shorter than it claims.
    // The descriptor before it was complete, so its 50 x 60 counts.
    cutInData.resize(cutInData.size() - 2);
    // Each side is the maximum over the screen and the images, so a 100 x 50 screen with a 120 x
    // 40 image gives 120 x 50. Offsets are added first: 90 + 20 and 95 + 20 give 110 x 115.
    Expect({
        {"wider image", GifScreen("GIF89a", 100, 50) + GifImage(120, 40), GIF, KNOWN, 120, 50},
        {"colour table and extension",
         GifScreen("GIF87a", 300, 200, 0x87) + kGifControl + GifImage(10, 400), GIF, KNOWN, 300,
         400},
        {"huge second image after 70 KB of comments", hugeAfterComments, GIF, KNOWN, 30000, 30000},
        {"huge image past 1 MB", GifScreen("GIF89a", 8, 8) + GifComment(MB) + GifImage(9, 40000),
         GIF, KNOWN, 9, 40000},
        {"image offset counts", GifScreen("GIF89a", 100, 100) + GifImage(20, 20, 90, 95), GIF,
         KNOWN, 110, 115},
        {"local colour table skipped",
         GifScreen("GIF89a", 10, 10) + GifImage(5, 5, 0, 0, 0x82) + GifImage(40, 30), GIF, KNOWN,
         40, 30},
        {"trailer ends the walk",
         GifScreen("GIF89a", 10, 10) + GifImage(20, 5) + "\x3B"s + GifImage(999, 999), GIF, KNOWN,
         20, 10},
        {"trailer before any image", GifScreen("GIF89a", 70, 80) + kGifControl + "\x3B"s, GIF,
         KNOWN, 70, 80},
        {"cut inside image data", cutInData, GIF, KNOWN, 50, 60},
        {"cut in the screen", "GIF89a\x10\0\x10"s, GIF, UNREADABLE, 0, 0},
        {"unknown block", GifScreen("GIF89a", 1, 1) + "\x00"s + GifImage(1, 1), GIF, UNREADABLE, 0,
         0},
        {"bad version", GifScreen("GIF88a", 1, 1) + GifImage(1, 1), NONE, UNKNOWN, 0, 0},
    });
}

TEST(PictureSize, Jpeg) {
    // FF bytes before a marker are fill, and D0 and 01 are markers without a length. Reading a
    // length after either would throw the walk off course.
    std::string fill =
        kSoi + "\xFF\xFF"s + kApp0 + "\xFF\xD0\xFF\x01\xFF\xFF"s + kDht + Frame(0xC2, 1600, 1200);
    // C8 and CC are not frames; CF is the last one.
    std::string notFrames = kSoi + Segment(0xC8, Be16(9) + Be16(9)) +
                            Segment(0xCC, Be16(9) + Be16(9) + "\0"s) + Frame(0xCF, 33, 44);
    // The widest and the tallest frame are different ones, so the expected 8000 x 9000 belongs to
    // no single frame.
    std::string several = kSoi + Frame(0xC0, 100, 9000) + Frame(0xC1, 8000, 50) + kDht +
                          Frame(0xC2, 20, 20) + kSos + kScanData + kEoi;
    // The second frame follows scan data and adds only width; the first one's height of 10 remains
    // the larger.
    std::string afterScan = kSoi + Frame(0xC0, 10, 10) + kSos + kScanData + Frame(0xC2, 5000, 7) +
                            kSos + kScanData + kEoi;
    std::string badLength = kApp0;
    // The length field is at offsets 2 and 3, behind the marker. It drops from 16 to 15.
    badLength.replace(3, 1, "\x0F"); // one byte short: lands on the last data byte
    // A broken length after a frame keeps what was found, while one before the first frame leaves
    // nothing to report. Lengths 0 and 1 are impossible because the field counts itself. In the
    // frame of length 6, four body bytes remain, which end before the width is complete. A height
    // of 0 is reported as it stands.
    Expect({
        {"APP0 then SOF0", Jpeg(640, 480), JPEG, KNOWN, 640, 480},
        {"fill, standalone, DHT then SOF2", fill, JPEG, KNOWN, 1600, 1200},
        {"C8 and CC skipped", notFrames, JPEG, KNOWN, 33, 44},
        {"largest width and height of several frames", several, JPEG, KNOWN, 8000, 9000},
        {"frame after 70,000 bytes of APP1", Jpeg(30000, 30000, AppPadding(0xE1, 70000)), JPEG,
         KNOWN, 30000, 30000},
        {"frame after 1 MB of APP2", Jpeg(20000, 100, AppPadding(0xE2, MB)), JPEG, KNOWN, 20000,
         100},
        {"frame after scan data", afterScan, JPEG, KNOWN, 5000, 10},
        {"hierarchical size", kSoi + Frame(0xDE, 40000, 30) + Frame(0xC5, 10, 10), JPEG, KNOWN,
         40000, 30},
        {"EOI ends the walk", Jpeg(640, 480) + Frame(0xC0, 30000, 30000), JPEG, KNOWN, 640, 480},
        {"height zero", kSoi + Frame(0xC0, 65535, 0), JPEG, KNOWN, 65535, 0},
        {"length past the end after a frame",
         kSoi + Frame(0xC0, 64, 48) +
             "\xFF\xE1\x7F\xFF"
             "ab"s,
         JPEG, KNOWN, 64, 48},
        {"cut in scan data", kSoi + Frame(0xC0, 64, 48) + kSos + "\x12\xFF\x00"s, JPEG, KNOWN, 64,
         48},
        {"length past the end before a frame", kSoi + "\xFF\xE1\x7F\xFF"s + std::string(100, 'x'),
         JPEG, UNREADABLE, 0, 0},
        {"cut inside the frame header", kSoi + Frame(0xC0, 64, 48).substr(0, 7), JPEG, UNREADABLE,
         0, 0},
        {"length 0", kSoi + "\xFF\xE0\x00\x00"s + Frame(0xC0, 1, 1), JPEG, UNREADABLE, 0, 0},
        {"length 1", kSoi + "\xFF\xE0\x00\x01"s + Frame(0xC0, 1, 1), JPEG, UNREADABLE, 0, 0},
        // Decoders skip stray bytes to the next marker; the frame behind them counts.
        {"length lands off a marker", kSoi + badLength + Frame(0xC0, 1, 1), JPEG, KNOWN, 1, 1},
        {"stray bytes after a frame", kSoi + Frame(0xC0, 1, 1) + badLength + Frame(0xC0, 9, 9),
         JPEG, KNOWN, 9, 9},
        {"stray bytes and nothing after them", kSoi + Frame(0xC0, 3, 4) + "junk"s, JPEG, KNOWN, 3,
         4},
        {"frame too short", kSoi + "\xFF\xC0\x00\x06\x08\x00\x01\x00\x01"s, JPEG, UNREADABLE, 0, 0},
        {"stuffed zero as marker", kSoi + "\xFF\x00"s + Frame(0xC0, 1, 1), JPEG, KNOWN, 1, 1},
        {"stray bytes and no frame", kSoi + "junk"s + kEoi, JPEG, UNREADABLE, 0, 0},
        {"no frame before EOI", kSoi + kApp0 + kEoi + Frame(0xC0, 1, 1), JPEG, UNREADABLE, 0, 0},
        {"no frame before scan data", kSoi + kApp0 + kSos + kScanData, JPEG, UNREADABLE, 0, 0},
        {"only fill bytes", kSoi + std::string(100, '\xFF'), JPEG, UNREADABLE, 0, 0},
        {"SOI only", kSoi, JPEG, UNREADABLE, 0, 0},
    });
}

TEST(PictureSize, Bmp) {
    // A negative height means rows stored top-down, and its magnitude is the size. For 80000000
    // that is 2^31, which does not fit a signed 32-bit number, so the result must be formed
    // unsigned. A negative width is refused. The cut to 25 bytes removes the last byte of the
    // height.
    Expect({
        {"core header", BmpCore(300, 200), BMP, KNOWN, 300, 200},
        {"info header", BmpInfo(40, 800, 600), BMP, KNOWN, 800, 600},
        {"top-down", BmpInfo(40, 800, uint32_t(-600)), BMP, KNOWN, 800, 600},
        {"top-down minimum", BmpInfo(40, 1, 0x80000000u), BMP, KNOWN, 1, 0x80000000u},
        {"v5 header", BmpInfo(124, 1024, uint32_t(-768)), BMP, KNOWN, 1024, 768},
        {"header size 16", BmpInfo(16, 10, 10), BMP, UNREADABLE, 0, 0},
        {"header size 0", BmpInfo(12, 10, 10).replace(14, 4, Le32(0)), BMP, UNREADABLE, 0, 0},
        {"negative width", BmpInfo(40, uint32_t(-10), 10), BMP, UNREADABLE, 0, 0},
        {"cut in the info header", BmpInfo(40, 800, 600).substr(0, 25), BMP, UNREADABLE, 0, 0},
    });
}

TEST(PictureSize, Tiff) {
    std::string farOffset = Tiff(true, TiffSize(1, 1));
    // Points the first directory just past the last byte.
    farOffset.replace(4, 4, Le32(uint32_t(farOffset.size())));
    std::string cutEntries = Tiff(false, TiffSize(7, 8));
    // The directory claims 100 entries where the file holds two. Both sides are read before the
    // end is reached, so the size stands.
    cutEntries.replace(8, 2, Be16(100));
    std::string widthThenCut = Tiff(false, {{256, 3, 1}});
    // Here the end comes after the width alone, and one side is not enough for a known size.
    widthThenCut.replace(8, 2, Be16(0xFFFF));
    // Directories that point back to themselves or to each other must not loop forever; the cycle
    // still combines 3 x 40 and 30 x 4 into 30 x 40. An offset of FFFFFFF8 would wrap to a small
    // one if the reader added to it in 32 bits. A RATIONAL width is not accepted.
    Expect({
        {"II SHORT", Tiff(true, {{254, 4, 0}, {256, 3, 640}, {257, 3, 480}}), TIFF, KNOWN, 640,
         480},
        {"MM LONG width, SHORT height", Tiff(false, {{256, 4, 70000}, {257, 3, 480}}), TIFF, KNOWN,
         70000, 480},
        {"size only in a second IFD past 64 KB",
         TiffFile(true, {{8, {{254, 4, 0}}, 70000}, {70000, TiffSize(30000, 30000), 0}}), TIFF,
         KNOWN, 30000, 30000},
        {"largest of two IFDs, the second past 1 MB",
         TiffFile(false, {{8, TiffSize(640, 480), 1100000}, {1100000, TiffSize(100, 5000), 0}}),
         TIFF, KNOWN, 640, 5000},
        {"IFD naming itself next", TiffFile(true, {{8, TiffSize(3, 4), 8}}), TIFF, KNOWN, 3, 4},
        {"two IFDs in a cycle",
         TiffFile(false, {{8, TiffSize(3, 40), 100}, {100, TiffSize(30, 4), 8}}), TIFF, KNOWN, 30,
         40},
        {"entries past the end keep those read", cutEntries, TIFF, KNOWN, 7, 8},
        {"IFD offset past the end", farOffset, TIFF, UNREADABLE, 0, 0},
        {"IFD offset near 2^32", Tiff(true, TiffSize(1, 1)).replace(4, 4, Le32(0xFFFFFFF8)), TIFF,
         UNREADABLE, 0, 0},
        {"count past the end before a height", widthThenCut, TIFF, UNREADABLE, 0, 0},
        {"no height", Tiff(true, {{256, 3, 1}, {258, 3, 8}}), TIFF, UNREADABLE, 0, 0},
        {"width as RATIONAL", Tiff(true, {{256, 5, 1}, {257, 3, 1}}), TIFF, UNREADABLE, 0, 0},
        {"BigTIFF", "II+\0"s + Tiff(true, TiffSize(1, 1)).substr(4), NONE, UNKNOWN, 0, 0},
    });
}

TEST(PictureSize, TiffWorkIsCapped) {
    // A chain of empty directories one past the cap, the size in the first.
    std::vector<TiffIfd> chain;
    // The inclusive bound makes one directory more than the cap. They stand 100 bytes apart, which
    // leaves room for the 30 bytes the first needs once it has two entries.
    for (uint32_t i = 0; i <= MAX_TIFF_DIRECTORIES; ++i) {
        chain.push_back({8 + 100 * i, {}, i < MAX_TIFF_DIRECTORIES ? 8 + 100 * (i + 1) : 0});
    }
    chain.front().entries = TiffSize(5, 6);
    PictureSize pastCap = ReadPictureHeaderSize(TiffFile(true, chain));
    // Going over the cap makes the file unreadable although the first directory already gave a
    // size, so a partial result is not passed off as the whole.
    EXPECT_EQ(pastCap.status, UNREADABLE);
    chain.pop_back();
    // The new last directory still points to the one just removed, so the chain has to be ended
    // again.
    chain.back().next = 0;
    PictureSize atCap = ReadPictureHeaderSize(TiffFile(true, chain));
    EXPECT_EQ(atCap.status, KNOWN);
    EXPECT_EQ(atCap.width, 5u);

    // Directories of 65535 entries overlapping one region: few bytes, many entries. The size
    // sits in a last directory reached only past the entry cap.
    const uint32_t full = 0xFFFF;
    // The division rounds down, so one more full directory takes the total past the entry cap.
    const uint32_t count = uint32_t(MAX_TIFF_ENTRIES / full + 1);
    // A directory of 65535 entries spans 786426 bytes. This offset lies behind the overlapping
    // ones as long as they number fewer than about 850.
    const uint32_t last = 800000;
    std::string s = TiffFile(true, {{last, TiffSize(30000, 30000), 0}});
    s.replace(4, 4, Le32(8));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 8 + 16 * i;
        s.replace(at, 2, Le16(full));
        // Writes the link behind the last entry. Starting 16 bytes apart, the directories share
        // nearly all their bytes, yet neither their counts nor their links collide.
        s.replace(at + 2 + 12 * full, 4, Le32(i + 1 < count ? at + 16 : last));
    }
    PictureSize overlapping = ReadPictureHeaderSize(s);
    EXPECT_EQ(overlapping.status, UNREADABLE);
}

TEST(PictureSize, MetafilesAndOtherFiles) {
    const PictureFormat WMF = PictureFormat::Wmf;
    const PictureFormat EMF = PictureFormat::Emf;
    // Metafiles are recognised but have no size, so both sides stay 0. The neighbouring rows
    // change one header value each and must fall back to an unknown format.
    Expect({
        {"placeable metafile", "\xD7\xCD\xC6\x9A\0\0"s + std::string(60, '\x10'), WMF, METAFILE, 0,
         0},
        {"memory metafile", WmfStandard(1, 9), WMF, METAFILE, 0, 0},
        {"disk metafile", WmfStandard(2, 9), WMF, METAFILE, 0, 0},
        {"metafile type 3", WmfStandard(3, 9), NONE, UNKNOWN, 0, 0},
        {"metafile header of 10 words", WmfStandard(1, 10), NONE, UNKNOWN, 0, 0},
        {"enhanced metafile", Emf(" EMF"), EMF, METAFILE, 0, 0},
        {"enhanced without signature", Emf(" FME"), NONE, UNKNOWN, 0, 0},
        {"enhanced cut before its signature", Emf(" EMF").substr(0, 42), NONE, UNKNOWN, 0, 0},
        {"empty", "", NONE, UNKNOWN, 0, 0},
        {"definitions text", "general_message.png,\n21,60,100,19,\n0,0,0,0\n", NONE, UNKNOWN, 0, 0},
        {"zeros", std::string(64, '\0'), NONE, UNKNOWN, 0, 0},
    });
}

// Counts what the reader asks for, and fails every read at or past failFrom.
class CountingSource : public ByteSource {
  public:
    // The default is beyond any offset a test file has, so no read fails unless a test asks for
    // it.
    explicit CountingSource(const std::string& bytes, uint64_t failFrom = UINT64_MAX)
        : bytes_(bytes), failFrom_(failFrom) {}
    // Reports the full size even when reads fail early, which lets the reader tell a failed read
    // from the end of the file.
    uint64_t Size() const override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, void* out, size_t count) override {
        // Counted before the early return, so failed requests are included.
        ++calls;
        if (offset >= failFrom_ || offset >= bytes_.size()) {
            return 0;
        }
        size_t n = std::min<size_t>(count, bytes_.size() - offset);
        // A request crossing failFrom gets the bytes before it, a short read. The check above
        // ensures that this difference is at least 1.
        n = std::min<uint64_t>(n, failFrom_ - offset);
        std::memcpy(out, bytes_.data() + offset, n);
        bytesRead += n;
        return n;
    }
    size_t calls = 0;
    uint64_t bytesRead = 0;

  private:
    // A reference, so the string must outlive the source; passing a temporary would leave it
    // dangling.
    const std::string& bytes_;
    uint64_t failFrom_;
};

TEST(PictureSize, SkippedBytesAreNotRead) {
    const Row rows[] = {
        {"JPEG after 1 MB of APP1", Jpeg(30000, 30000, AppPadding(0xE1, MB)), JPEG, KNOWN, 30000,
         30000},
        {"PNG frame after 1 MB of data",
         Png(10, 10, IdatChunks(MB, 32768) + FrameControl(40000, 10, 0, 0)), PNG, KNOWN, 40000, 10},
        {"TIFF IFD past 1 MB",
         TiffFile(true, {{8, {{254, 4, 0}}, 1100000}, {1100000, TiffSize(9, 30000), 0}}), TIFF,
         KNOWN, 9, 30000},
    };
    for (const Row& r : rows) {
        CountingSource source(r.bytes);
        PictureSize size = ReadPictureHeaderSize(source);
        EXPECT_EQ(size.status, r.status) << r.name;
        EXPECT_EQ(size.width, r.width) << r.name;
        EXPECT_EQ(size.height, r.height) << r.name;
        // The files are longer than 1 MB, so staying under 64 KB is possible only by jumping over
        // segments, chunks and gaps by their lengths.
        EXPECT_LT(source.bytesRead, 64u * 1024) << r.name;
    }
}

TEST(PictureSize, ReadErrorIsUnreadable) {
    // Taking the failed read for the end of the file would leave only the small frame.
    std::string jpeg = kSoi + Frame(0xC0, 10, 10) + Jpeg(30000, 30000, AppPadding(0xE1, 70000));
    // Byte 1000 lies inside the first padding segment, after the small frame and before the big
    // one.
    CountingSource failing(jpeg, 1000);
    PictureSize size = ReadPictureHeaderSize(failing);
    // The format is still reported, because the opening bytes were read before the failure.
    EXPECT_EQ(size.format, JPEG);
    EXPECT_EQ(size.status, UNREADABLE);
    EXPECT_FALSE(size.known);

    CountingSource nothing(jpeg, 0);
    // When not even the first byte can be read, the answer is Unreadable, not an unknown format.
    EXPECT_EQ(ReadPictureHeaderSize(nothing).status, UNREADABLE);
}

TEST(PictureWindow, ReadsAndFindsAsTheBytesStand) {
    // Over three buffers long and no whole multiple, so the last fill is a partial one. The fixed
    // offsets below, up to 40000, must stay within this length.
    std::string bytes(3 * ByteWindow::CAPACITY + 77, '\0');
    uint32_t seed = 12345;
    for (char& c : bytes) {
        // Unsigned arithmetic wraps by definition, so the same bytes come out on every run.
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 16 & 0x3F); // no 0xFF, so the ones placed below are found
    }
    const size_t marks[] = {
        0, 511, 512, 513, ByteWindow::CAPACITY, 2 * ByteWindow::CAPACITY + 3, bytes.size() - 1};
    for (size_t m : marks) {
        bytes[m] = '\xFF';
    }
    CountingSource source(bytes);
    ByteWindow window(source);
    // Onward, backward, straddling a fill, longer than the buffer, up to the last byte.
    const std::pair<uint64_t, size_t> reads[] = {
        {0, 4},
        {500, 30},
        {20000, 5000},
        {100, 2},
        {16380, 10},
        {0, bytes.size()},
        {40000, 1},
        {bytes.size() - 3, 3},
        {bytes.size(), 0},
    };
    for (const auto& r : reads) {
        std::string got(r.second, '?');
        ASSERT_TRUE(window.Read(r.first, &got[0], r.second)) << r.first;
        EXPECT_EQ(got, bytes.substr(r.first, r.second)) << r.first;
    }
    char c;
    EXPECT_FALSE(window.Read(bytes.size() - 1, &c, 2));
    EXPECT_FALSE(window.Read(bytes.size() + 1, &c, 0));
    // Offset plus length would wrap to 0 here, so a bounds check that adds them would let this
    // through.
    EXPECT_FALSE(window.Read(UINT64_MAX, &c, 1));

    const uint64_t froms[] = {
        0, 1, 200, 512, 514, 9000, ByteWindow::CAPACITY + 1, bytes.size() - 1};
    for (uint64_t from : froms) {
        uint64_t found = 0;
        ASSERT_TRUE(window.Find(from, 0xFF, found)) << from;
        // The search includes the starting offset itself, as std::string::find does: from 512 it
        // finds the mark at 512.
        EXPECT_EQ(found, bytes.find('\xFF', from)) << from;
    }
    uint64_t found = 0;
    EXPECT_FALSE(window.Find(bytes.size(), 0xFF, found));
    // Reads out of range and searches without a match are ordinary answers; the failure flag is
    // kept for errors of the source.
    EXPECT_FALSE(window.Failed());
    // Every byte has been asked for once or more, but not one call per small read.
    EXPECT_LT(source.calls, 40u);
}

TEST(PictureFormatName, NamesEveryFormat) {
    const std::pair<PictureFormat, const char*> names[] = {
        {PNG, "PNG"},
        {GIF, "GIF"},
        {JPEG, "JPEG"},
        {BMP, "BMP"},
        {TIFF, "TIFF"},
        {PictureFormat::Wmf, "WMF"},
        {PictureFormat::Emf, "EMF"},
        {NONE, "unknown"},
    };
    for (const auto& n : names) {
        // Compares the characters, not the pointers.
        EXPECT_STREQ(PictureFormatName(n.first), n.second);
    }
}

TEST(PictureTooLarge, SideAndPixelLimits) {
    struct Case {
        uint32_t width;
        uint32_t height;
        bool tooLarge;
    };
    // A side may be at most 32767, and the area at most 8192 x 8192 = 67108864 pixels. So 32767 x
    // 2048 = 67106816 passes and 32767 x 2049 does not, though both sides are within their limit.
    // The largest 32-bit sides must be refused too, without an overflowing product making them
    // look small.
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
