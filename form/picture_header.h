// Portable reader of the pixel size a picture file claims, so a picture too large to hold
// is refused before the decoder allocates it. The whole file is walked by its own lengths,
// so padding cannot push a size out of sight; skipped bytes are never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A file's bytes, read by offset (the Win32 side reads a file handle).
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Copies up to count bytes from offset into out and returns how many; fewer than asked
    // within Size() means a read error.
    virtual size_t ReadAt(uint64_t offset, void* out, size_t count) = 0;
};

// Bytes held in memory; they must outlive the source.
class StringSource : public ByteSource {
  public:
    explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
    explicit StringSource(std::string&&) = delete;
    uint64_t Size() const override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, void* out, size_t count) override;

  private:
    std::string_view bytes_;
};

// A buffer over a source, so walking many small blocks costs few ReadAt calls. A jump far
// from the buffer fills only a little, so skipping long segments reads little of them.
class ByteWindow {
  public:
    explicit ByteWindow(ByteSource& source);
    ByteWindow(const ByteWindow&) = delete;
    ByteWindow& operator=(const ByteWindow&) = delete;

    uint64_t Size() const { return size_; }
    // Copies count bytes at offset; false when they do not all lie within the source or a
    // read failed.
    bool Read(uint64_t offset, void* out, size_t count);
    // The first offset at or after from holding value; false when there is none.
    bool Find(uint64_t from, uint8_t value, uint64_t& found);
    // A ReadAt gave fewer bytes than the source's size promised.
    bool Failed() const { return failed_; }

    static constexpr size_t CAPACITY = 16 * 1024;
    // A read this close past the buffer counts as reading on.
    static constexpr size_t ONWARD_GAP = 4 * 1024;
    static constexpr size_t JUMP_FILL = 256;

  private:
    bool Fill(uint64_t offset, size_t need);

    ByteSource& source_;
    uint64_t size_;
    uint64_t start_ = 0;
    size_t length_ = 0;
    bool failed_ = false;
    unsigned char buffer_[CAPACITY];
};

enum class PictureFormat { Unknown, Png, Gif, Jpeg, Bmp, Tiff, Wmf, Emf };

enum class PictureSizeStatus {
    Known,         // width and height hold the largest size the file claims
    UnknownFormat, // not a format the program reads
    Unreadable,    // a known format truncated before its size, or broken; or a failed read
    Metafile,      // WMF or EMF: no pixel size, sized by its physical size elsewhere
};

struct PictureSize {
    PictureFormat format = PictureFormat::Unknown;
    PictureSizeStatus status = PictureSizeStatus::UnknownFormat;
    bool known = false; // status == Known; width and height are 0 otherwise
    uint32_t width = 0;
    uint32_t height = 0;
};

// Classifies the file and reads the largest size it claims, walking it to its end if need be:
// PNG: IHDR must be the first chunk; chunks are walked to IEND, later IHDR and fcTL frames
//   (offset plus size) count too. A chunk length of 2^31 or more is broken.
// GIF: the logical screen and every image descriptor (offset plus size) to the trailer;
//   an unknown block is broken.
// JPEG: marker segments by their lengths, scan data to its next marker, up to EOI; every
//   SOF0..SOF15 except C4, C8, CC, and DHP (DE), counts. Fill bytes 0xFF and standalone
//   markers D0-D8/01 are skipped, and so are stray bytes up to the next marker, as decoders
//   skip them; a length below 2 is broken.
// BMP: BITMAPCOREHEADER, or BITMAPINFOHEADER and later (a negative height means top-down,
//   its magnitude counts; a negative width is broken).
// TIFF (II/MM): the IFD chain, ImageWidth 256 / ImageLength 257 as SHORT or LONG; a loop
//   ends the chain, a chain past the caps below is broken.
// A file that ends early keeps the largest size read before its end (no decoder can see
// more), and is Unreadable when none was. A failed read is Unreadable, with format Unknown
// when even the first bytes could not be read.
PictureSize ReadPictureHeaderSize(ByteSource& source);
// The whole file's bytes.
PictureSize ReadPictureHeaderSize(const std::string& bytes);

constexpr size_t MAX_TIFF_DIRECTORIES = 4096;
constexpr uint64_t MAX_TIFF_ENTRIES = 1u << 20;

// "PNG", "JPEG", ...; "unknown" for Unknown.
const char* PictureFormatName(PictureFormat format);

constexpr uint64_t MAX_PICTURE_PIXELS = 64ull * 1024 * 1024; // 256 MB at 32 bits per pixel
constexpr uint32_t MAX_PICTURE_SIDE = 32767;

// True when a picture of this size is too large to hold as a screen bitmap.
bool PictureTooLarge(uint32_t width, uint32_t height);
