// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/ChannelTables.h"

#include "imaging/PixelWords.h"

#include <cstring>

namespace lmk {

// Blue and green are indexed as g << 8 | b. For b = 10 and g = 20, entry 5130 holds blue[10] |
// green[20] << 8, so one 16-bit load and store maps both bytes. The table has 65536 entries.
TChannelTables::TChannelTables(const ByteTable &blue, const ByteTable &green, const ByteTable &red)
    : FBlueGreen(std::size_t(1) << 16), FRed(red)
{
    for (std::size_t g = 0; g < 256; ++g)
        for (std::size_t b = 0; b < 256; ++b)
            FBlueGreen[g << 8 | b] = std::uint16_t(blue[b] | green[g] << 8);
}

template <int FromBytes, int ToBytes>
void TChannelTables::MapPixels(const std::uint8_t *s, std::uint8_t *d, int w) const
{
    // Locals, so that the byte stores (which may alias anything in memory) do not make the
    // compiler fetch the tables' addresses again for every pixel.
    const std::uint16_t *const blueGreen = FBlueGreen.data();
    const std::uint8_t *const red = FRed.data();
    for (int x = 0; x < w; ++x, s += FromBytes, d += ToBytes) {
        std::uint16_t bg;
        // memcpy reads the two bytes without needing alignment, since 3-byte pixels fall on odd
        // addresses.
        std::memcpy(&bg, s, 2);
        bg = blueGreen[bg];
        const std::uint8_t r = red[s[2]];
        std::memcpy(d, &bg, 2);
        d[2] = r;
        // Only a widened pixel gets 255 in its fourth byte. A 4-to-4 row leaves d[3] alone, which
        // keeps it when d is s.
        if constexpr (FromBytes == 3 && ToBytes == 4)
            d[3] = 255;
    }
}

void TChannelTables::MapRow(const std::uint8_t *s, std::uint8_t *d, int w, int fromBytes, int toBytes) const
{
    pixelwords::WithPixelSizes(fromBytes, toBytes, [&](auto from, auto to) { MapPixels<from, to>(s, d, w); });
}

void MapChannels(Bitmap &picture, PixelFormat format, const TChannelTables &tables)
{
    const int fromBytes = picture.BytesPerPixel();
    const int toBytes = Bitmap::BytesPerPixelOf(format);
    // With equal sizes, each row is mapped in its own bytes.
    if (fromBytes == toBytes) {
        for (int y = 0; y < picture.Height(); ++y)
            tables.MapRow(picture.ScanLine(y), picture.ScanLine(y), picture.Width(), fromBytes, toBytes);
        picture.SetFormat(format);  // 32 bits and device differ only in name
    } else if (toBytes == 3) {
        for (int y = 0; y < picture.Height(); ++y)
            tables.MapRow(picture.ScanLine(y), picture.NarrowedScanLine(y), picture.Width(), fromBytes, toBytes);
        picture.FinishNarrowing();
    } else {
        // Widening needs a new picture, because four-byte output would overwrite three-byte input
        // not yet read.
        Bitmap result(picture.Width(), picture.Height(), format);
        for (int y = 0; y < picture.Height(); ++y)
            tables.MapRow(picture.ScanLine(y), result.ScanLine(y), picture.Width(), fromBytes, toBytes);
        picture = std::move(result);
    }
}

}  // namespace lmk
