// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/GifCheck.h"

#include "imaging/PictureFileIO.h"

#include <cstdint>

namespace lmk {

namespace {

constexpr qsizetype kHeaderBytes = 13;  // signature, version, logical screen descriptor
constexpr qsizetype kImageDescriptorBytes = 10;
constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kHasColourTable = 0x80;

// The most pixels one byte of GIF's LZW data can give: a code takes at least 2 bits and stands
// for at most 4096 pixels.
constexpr std::int64_t kLzwMostPixelsPerByte = 4096 * 8 / 2;

std::uint8_t Byte(QByteArrayView data, qsizetype at) { return std::uint8_t(data[at]); }
std::uint32_t U16(QByteArrayView data, qsizetype at) { return Byte(data, at) | std::uint32_t(Byte(data, at + 1)) << 8; }

qsizetype ColourTableBytes(std::uint8_t packed) { return (packed & kHasColourTable) ? 3 * (2 << (packed & 7)) : 0; }

// Skips a chain of data sub-blocks starting at `at`; gives the position after its terminator, or
// -1 when the file ends first. `payload` receives the bytes the sub-blocks carry.
qsizetype SkipSubBlocks(QByteArrayView data, qsizetype at, std::int64_t &payload)
{
    payload = 0;
    while (at < data.size()) {
        const std::uint8_t length = Byte(data, at);
        ++at;
        if (length == 0)
            return at;
        payload += length;
        at += length;
    }
    return -1;
}

}  // namespace

bool LooksLikeGif(QByteArrayView data) { return data.startsWith("GIF8"); }

void CheckGifDataCanHoldFrames(QByteArrayView data)
{
    if (data.size() < kHeaderBytes)
        return;
    qsizetype at = kHeaderBytes + ColourTableBytes(Byte(data, 10));
    while (at < data.size()) {
        const std::uint8_t kind = Byte(data, at);
        std::int64_t payload = 0;
        if (kind == kExtensionIntroducer && at + 2 <= data.size()) {
            at = SkipSubBlocks(data, at + 2, payload);
        } else if (kind == kImageSeparator && at + kImageDescriptorBytes <= data.size()) {
            const std::int64_t pixels = std::int64_t(U16(data, at + 5)) * U16(data, at + 7);
            at += kImageDescriptorBytes + ColourTableBytes(Byte(data, at + 9)) + 1;  // + LZW code size
            at = SkipSubBlocks(data, at, payload);
            if (at >= 0 && pixels > payload * kLzwMostPixelsPerByte)
                ThrowPictureError(QStringLiteral("Die GIF-Daten sind unvollständig"));
        } else {
            return;  // the trailer, or something the plugin judges itself
        }
        if (at < 0)
            return;
    }
}

}  // namespace lmk
