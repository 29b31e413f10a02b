// SPDX-License-Identifier: GPL-3.0-or-later
// Blue, green and red of every pixel through a table each: the one way the pixel core maps
// channels through tables (the automatic tone corrections, brightening, tinting and the colour
// adjustment's transfer curves).
#pragma once

#include "imaging/Bitmap.h"

#include <array>
#include <cstdint>
#include <vector>

namespace lmk {

using ByteTable = std::array<std::uint8_t, 256>;

class TChannelTables {
public:
    TChannelTables(const ByteTable &blue, const ByteTable &green, const ByteTable &red);

    // Pixels 0 ... w - 1 of one row from `s` (fromBytes each, 3 or 4) to `d` (toBytes each); `d`
    // may be `s` itself or lie before it, as when a 32-bit picture is narrowed in its own buffer.
    // A four-byte pixel mapped onto itself keeps its fourth byte, a widened pixel gets 255.
    void MapRow(const std::uint8_t *s, std::uint8_t *d, int w, int fromBytes, int toBytes) const;
    // The same for one pixel word B | G << 8 | R << 16 (the fourth byte becomes 0).
    std::uint32_t operator()(std::uint32_t word) const
    {
        return FBlueGreen[word & 0xFFFF] | std::uint32_t(FRed[word >> 16 & 0xFF]) << 16;
    }

private:
    template <int FromBytes, int ToBytes>
    void MapPixels(const std::uint8_t *s, std::uint8_t *d, int w) const;

    // Blue and green looked up together, as the 16-bit word they form in memory: one lookup
    // fewer per pixel, from a table that still fits the cache.
    std::vector<std::uint16_t> FBlueGreen;
    ByteTable FRed;
};

// Every pixel of `picture` through the tables, the picture ending in `format` (24 or 32 bits).
void MapChannels(Bitmap &picture, PixelFormat format, const TChannelTables &tables);

}  // namespace lmk
