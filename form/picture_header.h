// Portable reader of the pixel size a picture file's header claims, so a
// picture too large to hold is refused before the decoder allocates it.
#pragma once

#include <cstdint>
#include <string>

struct PictureSize {
    bool known = false; // false: not a format we read, or a header too short/broken to tell
    uint32_t width = 0;
    uint32_t height = 0;
};

// Reads the size a picture's header claims, from the file's first bytes (pass at least the
// first 64 KiB or the whole file if shorter). PNG (IHDR), GIF (logical screen and the first
// image descriptor, the larger of each), BMP (BITMAPCOREHEADER and BITMAPINFOHEADER and later;
// a negative height means top-down, use its magnitude), JPEG (first SOF0..SOF15 marker except
// DHT C4, JPG C8, DAC CC; walk the segments by their lengths, skipping fill bytes 0xFF and
// standalone markers D0-D9/01), and TIFF (II/MM, first IFD: ImageWidth 256 / ImageLength 257,
// SHORT or LONG). Anything else: known = false.
// A GIF whose first image lies beyond the bytes given is unknown, not the screen's size,
// so extension blocks cannot hide a huge image; one with no image at all has the screen's.
PictureSize ReadPictureHeaderSize(const std::string& firstBytes);

constexpr uint64_t MAX_PICTURE_PIXELS = 64ull * 1024 * 1024; // 256 MB at 32 bits per pixel
constexpr uint32_t MAX_PICTURE_SIDE = 32767;

// True when a picture of this size is too large to hold as a screen bitmap.
bool PictureTooLarge(uint32_t width, uint32_t height);
