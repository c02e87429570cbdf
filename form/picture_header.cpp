/*
 * Classifies a picture by its first bytes and walks its structure for the largest width and height
 * it declares, without decoding any pixels. ReadPictureHeaderSize wraps the source in a
 * ByteWindow, matches the signature and hands the window to one walker, which reports sizes into a
 * Largest; Finish turns that and the walker's verdict into the result. A walker returns true when
 * it reaches the format's end or runs out of data, and false when the structure is broken. Read
 * errors take another path: the window remembers them, and Finish asks for them after the walk.
 * Metafiles are only recognised, not walked.
 */
#include "form/picture_header.h"

#include <algorithm>
#include <cstring>
#include <set>

size_t StringSource::ReadAt(uint64_t offset, void* out, size_t count) {
    // Returning here keeps the subtraction below from wrapping when offset lies past the end.
    if (offset >= bytes_.size()) {
        return 0;
    }
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, bytes_.size() - offset));
    std::memcpy(out, bytes_.data() + offset, n);
    return n;
}

// The size is asked for once and kept, so every later bound is checked against the same number,
// and a source that delivers less than it shows up as a failed read.
ByteWindow::ByteWindow(ByteSource& source) : source_(source), size_(source.Size()) {}

// Replaces the buffer with bytes starting at offset. Callers must pass an offset below size_, or
// the subtraction wraps, and a need of at most CAPACITY, since amount may grow to need and is
// written into buffer_. True means at least need bytes are now at start_.
bool ByteWindow::Fill(uint64_t offset, size_t need) {
    // Reading on from the buffer (GIF sub-blocks, TIFF entries, scan data) is worth a full
    // buffer; a jump past a long segment is not.
    bool onward = length_ > 0 && offset >= start_ && offset <= start_ + length_ + ONWARD_GAP;
    size_t amount = onward ? CAPACITY : std::max(need, JUMP_FILL);
    amount = static_cast<size_t>(std::min<uint64_t>(amount, size_ - offset));
    // The outer min keeps length_ within the buffer even if a source reports more bytes than it
    // was asked for.
    size_t got = std::min(source_.ReadAt(offset, buffer_, amount), amount);
    if (got < amount) {
        // This flag is never cleared: a fill can still satisfy need and return true after a short
        // read, yet Finish will refuse the result.
        failed_ = true;
    }
    start_ = offset;
    length_ = got;
    return got >= need;
}

bool ByteWindow::Read(uint64_t offset, void* out, size_t count) {
    // Written as a subtraction so that a huge offset plus count cannot wrap round and pass the
    // check.
    if (offset > size_ || count > size_ - offset) {
        return false;
    }
    auto* to = static_cast<unsigned char*>(out);
    while (count > 0) {
        // A request may straddle the buffer's end: for 4 bytes with only 1 left, the first round
        // copies 1 and the next refills at the following offset for the other 3. On failure, out
        // may already hold part of the data.
        if (offset < start_ || offset >= start_ + length_) {
            if (!Fill(offset, std::min(count, CAPACITY))) {
                return false;
            }
        }
        size_t at = static_cast<size_t>(offset - start_);
        size_t n = std::min(count, length_ - at);
        std::memcpy(to, buffer_ + at, n);
        to += n;
        offset += n;
        count -= n;
    }
    return true;
}

// Searches buffer by buffer with memchr. Each refill starts exactly where the last buffer ended,
// so it counts as reading on and takes up to a full CAPACITY. A false return may also come from a
// failed read, which Failed() tells apart from a value that is absent.
bool ByteWindow::Find(uint64_t from, uint8_t value, uint64_t& found) {
    uint64_t offset = from;
    while (offset < size_) {
        if (offset < start_ || offset >= start_ + length_) {
            if (!Fill(offset, 1)) {
                return false;
            }
        }
        size_t at = static_cast<size_t>(offset - start_);
        const void* hit = std::memchr(buffer_ + at, value, length_ - at);
        if (hit != nullptr) {
            found = start_ + static_cast<size_t>(static_cast<const unsigned char*>(hit) - buffer_);
            return true;
        }
        offset = start_ + length_;
    }
    return false;
}

namespace {

// Positions are 64-bit so an offset or length taken from the file cannot wrap; a position
// past the end simply fails to read.
bool Byte(ByteWindow& w, uint64_t pos, uint32_t& value) {
    // Like the readers below, this leaves value untouched when the read fails, so callers must
    // look at the return value first.
    unsigned char b;
    if (!w.Read(pos, &b, 1)) {
        return false;
    }
    value = b;
    return true;
}

bool Le16(ByteWindow& w, uint64_t pos, uint32_t& value) {
    unsigned char b[2];
    if (!w.Read(pos, b, 2)) {
        return false;
    }
    // The shift binds tighter than the OR: bytes 58 02 give 0x58 | 0x0200, which is 600.
    value = b[0] | uint32_t{b[1]} << 8;
    return true;
}

bool Be16(ByteWindow& w, uint64_t pos, uint32_t& value) {
    unsigned char b[2];
    if (!w.Read(pos, b, 2)) {
        return false;
    }
    value = uint32_t{b[0]} << 8 | b[1];
    return true;
}

bool Le32(ByteWindow& w, uint64_t pos, uint32_t& value) {
    unsigned char b[4];
    if (!w.Read(pos, b, 4)) {
        return false;
    }
    // Each byte is widened to uint32_t before shifting; as a plain int, a top byte of 0x80 or more
    // shifted by 24 would not fit.
    value = b[0] | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return true;
}

bool Be32(ByteWindow& w, uint64_t pos, uint32_t& value) {
    unsigned char b[4];
    if (!w.Read(pos, b, 4)) {
        return false;
    }
    value = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    return true;
}

// Compares a four-byte chunk type. A failed read also gives false, so callers cannot tell a
// different type from the end of the data; WalkPng finds out at its next length read.
bool IsType(ByteWindow& w, uint64_t pos, const char* type) {
    char b[4];
    return w.Read(pos, b, 4) && std::memcmp(b, type, 4) == 0;
}

// Collects the greatest width and the greatest height independently, so frames of 100 x 50 and 20
// x 80 yield 100 x 80, a size neither has. The flags record that a value was seen at all, since a
// declared 0 leaves the number unchanged.
struct Largest {
    bool haveWidth = false;
    bool haveHeight = false;
    uint32_t width = 0;
    uint32_t height = 0;

    void Width(uint64_t value) {
        // Sums of offset and size arrive in 64 bits and are capped here; a plain cast would turn
        // 0xFFFFFFFF + 2 into 1 and make a huge claim look tiny.
        width = std::max(width, static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX)));
        haveWidth = true;
    }
    void Height(uint64_t value) {
        height = std::max(height, static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX)));
        haveHeight = true;
    }
    void Add(uint64_t w, uint64_t h) {
        Width(w);
        Height(h);
    }
};

// Builds a result with known false and both sides 0; Finish also starts from it and then fills in
// the size.
PictureSize Unsized(PictureFormat format, PictureSizeStatus status) {
    PictureSize size;
    size.format = format;
    size.status = status;
    return size;
}

// ok: the walk ended at the format's end or at the end of the data, not at broken bytes.
PictureSize Finish(PictureFormat format, const Largest& largest, bool ok, const ByteWindow& w) {
    // A size already found is dropped after broken bytes or a failed read, because a larger one
    // might stand in the part that was not walked.
    if (!ok || w.Failed() || !largest.haveWidth || !largest.haveHeight) {
        return Unsized(format, PictureSizeStatus::Unreadable);
    }
    PictureSize size = Unsized(format, PictureSizeStatus::Known);
    size.known = true;
    size.width = largest.width;
    size.height = largest.height;
    return size;
}

bool WalkPng(ByteWindow& w, Largest& largest) {
    uint32_t length = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // Offset 8 is just past the signature, where the first chunk's length stands. Running out here
    // returns true, but with no size recorded Finish still answers Unreadable.
    if (!Be32(w, 8, length)) {
        return true;
    }
    if (!IsType(w, 12, "IHDR") || length != 13) {
        return false;
    }
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 plus length:
    // the 13-byte IHDR at 8 leads to the next chunk at 33. The step uses the length read in the
    // round just finished, and pos grows by at least 12, so the loop must end.
    for (uint64_t pos = 8;; pos += uint64_t{12} + length) {
        if (!Be32(w, pos, length)) {
            return true;
        }
        if (length > 0x7FFFFFFFu) {
            return false;
        }
        if (IsType(w, pos + 4, "IEND")) {
            return true;
        }
        if (IsType(w, pos + 4, "IHDR") && length >= 8) {
            if (!Be32(w, pos + 8, width) || !Be32(w, pos + 12, height)) {
                return true;
            }
            largest.Add(width, height);
        } else if (IsType(w, pos + 4, "fcTL") && length >= 20) {
            // sequence number, width, height, x offset, y offset
            uint32_t x = 0;
            uint32_t y = 0;
            if (!Be32(w, pos + 12, width) || !Be32(w, pos + 16, height) || !Be32(w, pos + 20, x) ||
                !Be32(w, pos + 24, y)) {
                return true;
            }
            // A frame of width 100 at x offset 50 needs a canvas 150 wide, so the far edge is what
            // counts.
            largest.Add(uint64_t{x} + width, uint64_t{y} + height);
        }
    }
}

// Moves pos past data sub-blocks to the byte after their terminator; false at the end.
bool SkipSubBlocks(ByteWindow& w, uint64_t& pos) {
    for (;;) {
        uint32_t blockSize = 0;
        if (!Byte(w, pos, blockSize)) {
            return false;
        }
        // Steps over the size byte and its data, the terminator included: sub-blocks 03 a b c 00
        // move pos on by 5.
        pos += 1 + blockSize;
        if (blockSize == 0) {
            return true;
        }
    }
}

uint64_t GifColorTable(uint32_t flags) {
    // Bit 7 says a table is present and the low three bits give its size, at 3 bytes per colour:
    // 0x87 gives 3 << 8, or 768 bytes for 256 colours.
    return flags & 0x80 ? 3u << ((flags & 7) + 1) : 0;
}

bool WalkGif(ByteWindow& w, Largest& largest) {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t flags = 0;
    if (!Le16(w, 6, width) || !Le16(w, 8, height) || !Byte(w, 10, flags)) {
        return true;
    }
    largest.Add(width, height);
    // The 6-byte signature and 7-byte screen descriptor make 13; the global colour table, if
    // present, follows.
    uint64_t pos = 13 + GifColorTable(flags);
    for (;;) {
        uint32_t introducer = 0;
        if (!Byte(w, pos, introducer)) {
            return true;
        }
        if (introducer == 0x3B) {
            return true;
        }
        if (introducer == 0x2C) {
            // A decoder may grow its canvas to hold an image placed beyond the screen.
            uint32_t left = 0;
            uint32_t top = 0;
            if (!Le16(w, pos + 1, left) || !Le16(w, pos + 3, top) || !Le16(w, pos + 5, width) ||
                !Le16(w, pos + 7, height) || !Byte(w, pos + 9, flags)) {
                return true;
            }
            largest.Add(uint64_t{left} + width, uint64_t{top} + height);
            pos += 10 + GifColorTable(flags) + 1; // descriptor, colours, LZW code size
        } else if (introducer == 0x21) {
            pos += 2; // introducer and label
        } else {
            return false;
        }
        // Images and extensions both end in a chain of sub-blocks, so one skip serves both and
        // leaves pos at the next introducer.
        if (!SkipSubBlocks(w, pos)) {
            return true;
        }
    }
}

bool WalkBmp(ByteWindow& w, Largest& largest) {
    uint32_t headerSize = 0;
    if (!Le32(w, 14, headerSize)) {
        return true;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    // The 12-byte header stores its sides as unsigned 16-bit values, while those of 40 bytes and
    // more use signed 32-bit ones at other offsets; sizes between are refused.
    if (headerSize == 12) {
        if (Le16(w, 18, width) && Le16(w, 20, height)) {
            largest.Add(width, height);
        }
        return true;
    }
    if (headerSize < 40) {
        return false;
    }
    if (!Le32(w, 18, width) || !Le32(w, 22, height)) {
        return true;
    }
    if (width & 0x80000000u) {
        return false;
    }
    if (height & 0x80000000u) {
        // For example, a height of -600 is stored as 0xFFFFFDA8, and subtracting it from 0 gives
        // 600.
        height = 0u - height; // two's complement magnitude, 2^31 included
    }
    largest.Add(width, height);
    return true;
}

bool IsFrameMarker(uint32_t marker) {
    // SOF0..SOF15 but DHT, JPG and DAC; DHP gives a hierarchical picture's whole size.
    return (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) ||
           marker == 0xDE;
}

// Moves pos from scan data to the next marker, past stuffed zeros and restarts; false at the
// end of the data.
bool SkipScanData(ByteWindow& w, uint64_t& pos) {
    uint64_t from = pos;
    for (;;) {
        uint64_t ff = 0;
        if (!w.Find(from, 0xFF, ff)) {
            return false;
        }
        uint64_t next = ff + 1;
        uint32_t b = 0;
        // Any number of FF fill bytes may precede the marker code, so next runs on to the first
        // byte that is not FF.
        while (Byte(w, next, b) && b == 0xFF) {
            ++next;
        }
        if (next >= w.Size()) {
            return false;
        }
        if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) {
            from = next + 1;
            continue;
        }
        // Leaves pos on the FF directly before the code, where WalkJpeg expects a marker to begin.
        pos = next - 1;
        return true;
    }
}

bool WalkJpeg(ByteWindow& w, Largest& largest) {
    // Skips the two-byte start marker already matched by the caller.
    uint64_t pos = 2;
    for (;;) {
        uint32_t b = 0;
        if (!Byte(w, pos, b)) {
            return true;
        }
        // Stray bytes where a marker must stand: decoders skip to the next marker, and so
        // does this walk, so no frame behind them goes unseen.
        if (b != 0xFF) {
            if (!SkipScanData(w, pos)) {
                return true;
            }
            continue;
        }
        while (b == 0xFF) {
            if (!Byte(w, ++pos, b)) {
                return true;
            }
        }
        uint32_t marker = b;
        ++pos;
        if (marker == 0xD9) {
            return true;
        }
        // These markers carry no length field; reading one would take the bytes of the next marker
        // for a length.
        if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) {
            continue;
        }
        uint32_t length = 0;
        // FF 00 is a stuffed data byte and not a marker, so this is handled like stray bytes.
        if (marker == 0x00) {
            if (!SkipScanData(w, pos)) {
                return true;
            }
            continue;
        }
        if (!Be16(w, pos, length)) {
            return true;
        }
        if (length < 2) {
            return false;
        }
        if (IsFrameMarker(marker)) {
            // length, precision, height, width
            uint32_t width = 0;
            uint32_t height = 0;
            // The fields up to the width take 2 + 1 + 2 + 2 = 7 bytes, counting the length field
            // itself; a shorter segment would have its size read from whatever follows it.
            if (length < 7) {
                return false;
            }
            if (!Be16(w, pos + 3, height) || !Be16(w, pos + 5, width)) {
                return true;
            }
            largest.Add(width, height);
        }
        // The length includes its own two bytes and pos stands on them, so adding it lands just
        // after the segment. Only a start of scan (DA) is followed by data without a length, which
        // must be searched for the next marker.
        pos += length;
        if (marker == 0xDA && !SkipScanData(w, pos)) {
            return true;
        }
    }
}

bool WalkTiff(ByteWindow& w, bool little, Largest& largest) {
    // Both readers follow the byte order the file's first two bytes declare; every number in the
    // walk goes through them.
    auto u16 = [&](uint64_t pos, uint32_t& v) {
        return little ? Le16(w, pos, v) : Be16(w, pos, v);
    };
    auto u32 = [&](uint64_t pos, uint32_t& v) {
        return little ? Le32(w, pos, v) : Be32(w, pos, v);
    };
    uint32_t ifd = 0;
    if (!u32(4, ifd)) {
        return true;
    }
    std::set<uint32_t> seen;
    uint64_t entries = 0;
    while (ifd != 0) {
        if (!seen.insert(ifd).second) {
            return true; // a loop brings no new directory
        }
        if (seen.size() > MAX_TIFF_DIRECTORIES) {
            return false;
        }
        uint32_t count = 0;
        if (!u16(ifd, count)) {
            return true;
        }
        // The count is charged against the cap before any entry is read, so many directories that
        // overlap or repeat the same bytes cannot make the walk run on without limit.
        entries += count;
        if (entries > MAX_TIFF_ENTRIES) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            // Entries are 12 bytes each after the 2-byte count. A directory at 8 with 3 entries
            // has them at 10, 22 and 34, and the offset of the next directory at 46.
            uint64_t entry = uint64_t{ifd} + 2 + uint64_t{12} * i;
            uint32_t tag = 0;
            uint32_t type = 0;
            uint32_t value = 0;
            if (!u16(entry, tag) || !u16(entry + 2, type)) {
                return true;
            }
            if ((tag != 256 && tag != 257) || (type != 3 && type != 4)) {
                continue;
            }
            // A SHORT sits in the first two bytes of the value field in either byte order.
            if (!(type == 3 ? u16(entry + 8, value) : u32(entry + 8, value))) {
                return true;
            }
            if (tag == 256) {
                largest.Width(value);
            } else {
                largest.Height(value);
            }
        }
        if (!u32(uint64_t{ifd} + 2 + uint64_t{12} * count, ifd)) {
            return true;
        }
    }
    return true;
}

// The length is passed in because some signatures contain zero bytes. Checking have matters since
// head is zero-filled: a three-byte file "II*" would otherwise match "II*\0".
bool Starts(const unsigned char* head, size_t have, const char* prefix, size_t length) {
    return have >= length && std::memcmp(head, prefix, length) == 0;
}

// Reads head directly without a bounds check, so the caller must first make sure that pos + 1 is
// below have.
uint32_t HeadLe16(const unsigned char* head, size_t pos) {
    return head[pos] | uint32_t{head[pos + 1]} << 8;
}

} // namespace

PictureSize ReadPictureHeaderSize(ByteSource& source) {
    ByteWindow w(source);
    // 44 bytes reach just past the EMF mark at offset 40, the furthest test made below. An empty
    // source reads 0 bytes successfully and ends as UnknownFormat.
    unsigned char head[44] = {};
    size_t have = static_cast<size_t>(std::min<uint64_t>(sizeof head, w.Size()));
    if (!w.Read(0, head, have)) {
        return Unsized(PictureFormat::Unknown, PictureSizeStatus::Unreadable);
    }
    Largest largest;
    if (Starts(head, have, "\x89PNG\r\n\x1A\n", 8)) {
        bool ok = WalkPng(w, largest);
        return Finish(PictureFormat::Png, largest, ok, w);
    }
    if (Starts(head, have, "GIF87a", 6) || Starts(head, have, "GIF89a", 6)) {
        bool ok = WalkGif(w, largest);
        return Finish(PictureFormat::Gif, largest, ok, w);
    }
    if (Starts(head, have, "BM", 2)) {
        bool ok = WalkBmp(w, largest);
        return Finish(PictureFormat::Bmp, largest, ok, w);
    }
    if (Starts(head, have, "\xFF\xD8", 2)) {
        bool ok = WalkJpeg(w, largest);
        return Finish(PictureFormat::Jpeg, largest, ok, w);
    }
    if (Starts(head, have, "II*\0", 4) || Starts(head, have, "MM\0*", 4)) {
        bool ok = WalkTiff(w, head[0] == 'I', largest);
        return Finish(PictureFormat::Tiff, largest, ok, w);
    }
    // A WMF is known either by the four-byte key of its placeable form or by a plain header, whose
    // type is 1 or 2 and whose header size is 9. An EMF starts 01 00 00 00, so its second word is
    // 0 and it falls through to the next test.
    if (Starts(head, have, "\xD7\xCD\xC6\x9A", 4) ||
        (have >= 4 && (HeadLe16(head, 0) == 1 || HeadLe16(head, 0) == 2) &&
         HeadLe16(head, 2) == 9)) {
        return Unsized(PictureFormat::Wmf, PictureSizeStatus::Metafile);
    }
    if (Starts(head, have, "\x01\0\0\0", 4) && have >= 44 &&
        std::memcmp(head + 40, " EMF", 4) == 0) {
        return Unsized(PictureFormat::Emf, PictureSizeStatus::Metafile);
    }
    return Unsized(PictureFormat::Unknown, PictureSizeStatus::UnknownFormat);
}

PictureSize ReadPictureHeaderSize(const std::string& bytes) {
    // The source only views bytes, which stay alive in the caller for the whole call.
    StringSource source(bytes);
    return ReadPictureHeaderSize(source);
}

// Returns string literals, so the caller has nothing to free. With no default case, a value
// outside the list also ends at "unknown".
const char* PictureFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return "PNG";
    case PictureFormat::Gif:
        return "GIF";
    case PictureFormat::Jpeg:
        return "JPEG";
    case PictureFormat::Bmp:
        return "BMP";
    case PictureFormat::Tiff:
        return "TIFF";
    case PictureFormat::Wmf:
        return "WMF";
    case PictureFormat::Emf:
        return "EMF";
    case PictureFormat::Unknown:
        break;
    }
    return "unknown";
}

bool PictureTooLarge(uint32_t width, uint32_t height) {
    // Both limits are needed and both are inclusive: 8192 x 8192 is exactly 67108864 pixels and
    // passes, 10000 x 7000 has allowed sides but too many pixels, and 40000 x 1 fails on its side
    // alone.
    return width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
           uint64_t{width} * height > MAX_PICTURE_PIXELS;
}
