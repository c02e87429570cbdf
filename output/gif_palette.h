// Reducing a picture to the at most 256 colours a GIF holds. Portable and
// header-only: the snapshot uses it because not every GDI+ quantises by itself
// (Wine's writes an empty GIF from a true-colour bitmap).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct IndexedPicture {
    std::vector<uint32_t> palette; // 0xRRGGBB, 1 to 256 entries (none for no pixels)
    std::vector<uint8_t> indices;  // one per pixel, into palette
};

namespace gif_palette_detail {

struct ColourCount {
    uint32_t colour;
    uint32_t count;
};

// A run of entries with the spread of its widest channel.
struct Box {
    size_t begin;
    size_t end;
    int channel; // 0 red, 1 green, 2 blue
    int spread;
};

inline int Channel(uint32_t colour, int channel) {
    return static_cast<int>((colour >> (16 - 8 * channel)) & 0xFF);
}

inline Box MakeBox(const std::vector<ColourCount>& entries, size_t begin, size_t end) {
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
        for (int c = 0; c < 3; ++c) {
            int v = Channel(entries[i].colour, c);
            low[c] = std::min(low[c], v);
            high[c] = std::max(high[c], v);
        }
    }
    Box box = {begin, end, 0, high[0] - low[0]};
    for (int c = 1; c < 3; ++c) {
        if (high[c] - low[c] > box.spread) {
            box.channel = c;
            box.spread = high[c] - low[c];
        }
    }
    return box;
}

// Splits at the median by pixel count, so common colours get boxes of their own.
inline void Split(std::vector<ColourCount>& entries, const Box& box, Box& first, Box& second) {
    auto begin = entries.begin() + static_cast<ptrdiff_t>(box.begin);
    auto end = entries.begin() + static_cast<ptrdiff_t>(box.end);
    int channel = box.channel;
    std::sort(begin, end, [channel](const ColourCount& a, const ColourCount& b) {
        return Channel(a.colour, channel) < Channel(b.colour, channel);
    });
    uint64_t total = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        total += entries[i].count;
    }
    uint64_t running = 0;
    size_t cut = box.begin + 1;
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
        running += entries[i].count;
        cut = i + 1;
        if (running * 2 >= total) {
            break;
        }
    }
    first = MakeBox(entries, box.begin, cut);
    second = MakeBox(entries, cut, box.end);
}

inline uint32_t MeanColour(const std::vector<ColourCount>& entries, const Box& box) {
    uint64_t sum[3] = {0, 0, 0};
    uint64_t total = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) {
            sum[c] += static_cast<uint64_t>(Channel(entries[i].colour, c)) * entries[i].count;
        }
        total += entries[i].count;
    }
    uint32_t colour = 0;
    for (int c = 0; c < 3; ++c) {
        colour = (colour << 8) | static_cast<uint32_t>((sum[c] + total / 2) / total);
    }
    return colour;
}

inline int Distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int c = 0; c < 3; ++c) {
        int e = Channel(a, c) - Channel(b, c);
        d += e * e;
    }
    return d;
}

inline std::vector<uint32_t> MedianCut(std::vector<ColourCount>& entries, size_t size) {
    std::vector<Box> boxes = {MakeBox(entries, 0, entries.size())};
    while (boxes.size() < size) {
        size_t widest = boxes.size();
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].end - boxes[i].begin >= 2 &&
                (widest == boxes.size() || boxes[i].spread > boxes[widest].spread)) {
                widest = i;
            }
        }
        if (widest == boxes.size() || boxes[widest].spread == 0) {
            break;
        }
        Box first = {};
        Box second = {};
        Split(entries, boxes[widest], first, second);
        boxes[widest] = first;
        boxes.push_back(second);
    }
    std::vector<uint32_t> palette;
    for (const Box& box : boxes) {
        palette.push_back(MeanColour(entries, box));
    }
    return palette;
}

} // namespace gif_palette_detail

// Exact when the picture has at most 256 colours; otherwise a median-cut
// palette with every colour mapped to its nearest entry. `pixels` holds `count` in a row,
// so a large picture can be read where it lies, without a copy.
inline IndexedPicture ReduceToPalette(const uint32_t* pixels, size_t count) {
    using namespace gif_palette_detail;
    constexpr size_t GIF_COLOURS = 256;
    std::unordered_map<uint32_t, uint32_t> counts;
    for (size_t i = 0; i < count; ++i) {
        ++counts[pixels[i] & 0xFFFFFF];
    }
    std::vector<ColourCount> entries;
    entries.reserve(counts.size());
    for (const auto& entry : counts) {
        entries.push_back(ColourCount{entry.first, entry.second});
    }
    std::sort(entries.begin(), entries.end(),
              [](const ColourCount& a, const ColourCount& b) { return a.colour < b.colour; });

    IndexedPicture result;
    if (entries.size() <= GIF_COLOURS) {
        for (const ColourCount& entry : entries) {
            result.palette.push_back(entry.colour);
        }
    } else {
        result.palette = MedianCut(entries, GIF_COLOURS);
    }
    std::unordered_map<uint32_t, uint8_t> indexOf;
    indexOf.reserve(entries.size());
    for (const ColourCount& entry : entries) {
        size_t nearest = 0;
        int best = Distance(entry.colour, result.palette[0]);
        for (size_t i = 1; i < result.palette.size() && best > 0; ++i) {
            int d = Distance(entry.colour, result.palette[i]);
            if (d < best) {
                nearest = i;
                best = d;
            }
        }
        indexOf[entry.colour] = static_cast<uint8_t>(nearest);
    }
    result.indices.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        result.indices.push_back(indexOf[pixels[i] & 0xFFFFFF]);
    }
    return result;
}

inline IndexedPicture ReduceToPalette(const std::vector<uint32_t>& pixels) {
    return ReduceToPalette(pixels.data(), pixels.size());
}
