/*
 * Checks how a list of 24-bit colours is turned into a palette and one index per pixel. The tests
 * look each index up in the palette again and compare the result with the source pixel: exactly
 * for up to 256 colours, within a set error beyond that. An empty list gives no palette and no
 * indices.
 */
#include "output/gif_palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

int LargestChannelError(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Both bytes become int before the subtraction, since the difference of two unsigned
        // values would wrap instead of going negative.
        int d =
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        largest = d > largest ? d : largest;
    }
    return largest;
}

uint32_t Reproduced(const IndexedPicture& picture, size_t i) {
    return picture.palette.at(picture.indices.at(i));
}

TEST(ReduceToPalette, UpTo256ColoursAreKeptExactly) {
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 256; ++i) {
        // The product passes 24 bits only at i = 255, where the mask leaves 0x0100FD; that equals
        // no earlier product, so there are 256 distinct colours.
        pixels.push_back(0xFF000000u | (i * 0x010203u & 0xFFFFFF)); // alpha byte is ignored
        pixels.push_back(i * 0x010203u & 0xFFFFFF);
    }
    IndexedPicture reduced = ReduceToPalette(pixels);
    EXPECT_EQ(reduced.palette.size(), 256u);
    ASSERT_EQ(reduced.indices.size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(Reproduced(reduced, i), pixels[i] & 0xFFFFFF) << i;
    }
}

TEST(ReduceToPalette, ManyColoursGetANearPaletteAndTheCommonColourExact) {
    // A form-like picture: mostly white, a beige area, and a 4096-colour gradient.
    std::vector<uint32_t> pixels(200000, 0xFFFFFF);
    std::fill(pixels.begin(), pixels.begin() + 50000, 0xF5EFE0u);
    for (uint32_t r = 0; r < 64; ++r) {
        for (uint32_t g = 0; g < 64; ++g) {
            // Fills pixels 60000 to 64095, clear of the beige ones; 4096 colours must share the
            // palette, so they cannot all be exact.
            pixels[60000 + r * 64 + g] = (r * 4) << 16 | (g * 4) << 8 | 0x80;
        }
    }
    IndexedPicture reduced = ReduceToPalette(pixels);
    ASSERT_EQ(reduced.palette.size(), 256u);
    ASSERT_EQ(reduced.indices.size(), pixels.size());
    int largest = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        largest = std::max(largest, LargestChannelError(Reproduced(reduced, i), pixels[i]));
    }
    EXPECT_LE(largest, 16);
    EXPECT_EQ(Reproduced(reduced, 199999), 0xFFFFFFu);
    EXPECT_EQ(Reproduced(reduced, 0), 0xF5EFE0u);
    std::set<uint32_t> distinct(reduced.palette.begin(), reduced.palette.end());
    EXPECT_GT(distinct.size(), 200u) << "palette entries wasted on repeats";
}

TEST(ReduceToPalette, NoPixelsGiveNothing) {
    IndexedPicture reduced = ReduceToPalette({});
    EXPECT_TRUE(reduced.palette.empty());
    EXPECT_TRUE(reduced.indices.empty());
}

} // namespace
