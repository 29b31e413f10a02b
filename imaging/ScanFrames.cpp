// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/ScanFrames.h"

#include <algorithm>
#include <cstring>

namespace lmk {

namespace {

constexpr int kOutBytes = 3;  // B, G, R
constexpr unsigned kAllChannels = 0b111;

// Byte offset of a single-colour frame's channel inside a B, G, R pixel.
int ChannelOffset(TScanFrameKind kind)
{
    switch (kind) {
    case TScanFrameKind::Blue: return 0;
    case TScanFrameKind::Green: return 1;
    default: return 2;
    }
}

bool SingleChannel(TScanFrameKind kind)
{
    return kind == TScanFrameKind::Red || kind == TScanFrameKind::Green || kind == TScanFrameKind::Blue;
}

int SamplesPerPixel(TScanFrameKind kind) { return kind == TScanFrameKind::Rgb ? 3 : 1; }

// Bytes the samples of one row take, before any padding the device adds.
std::int64_t RowBytesNeeded(const TScanFrameLayout &layout)
{
    const std::int64_t bits = std::int64_t(layout.PixelsPerLine) * SamplesPerPixel(layout.Kind) * layout.Depth;
    return (bits + 7) / 8;
}

const char *const kBadLayout = "Der Scanner meldet ein Bildformat, das nicht gelesen werden kann.";
const char *const kFrameMismatch = "Die Farbauszüge des Scanners passen nicht zusammen.";
const char *const kTooMuchData = "Der Scanner hat mehr Bilddaten gesendet als angekündigt.";
const char *const kTooLittleData = "Der Scanner hat die Übertragung vorzeitig beendet; das Bild ist unvollständig.";

// One sample of a row as 8 bits. `index` counts samples from the row's start.
std::uint8_t Sample(const std::uint8_t *row, std::int64_t index, int depth, bool grayLineArt)
{
    switch (depth) {
    case 1: {
        const bool set = (row[index >> 3] >> (7 - (index & 7))) & 1;
        // In line art a set bit is black ink on white paper; in colour it lights the channel.
        return (set != grayLineArt) ? 255 : 0;
    }
    case 16: {
        std::uint16_t value;
        std::memcpy(&value, row + index * 2, sizeof value);
        return Reduce16To8(value);
    }
    default:
        return row[index];
    }
}

}  // namespace

void TScanAssembler::BeginFrame(const TScanFrameLayout &layout)
{
    if (layout.Depth != 1 && layout.Depth != 8 && layout.Depth != 16)
        throw ScanDataError(kBadLayout);
    if (layout.PixelsPerLine <= 0 || layout.Lines == 0 || layout.Lines < -1 || layout.BytesPerLine <= 0 ||
        layout.BytesPerLine < RowBytesNeeded(layout))
        throw ScanDataError(kBadLayout);

    const bool first = FChannels == 0;
    if (first) {
        FWidth = layout.PixelsPerLine;
        FHeightKnown = layout.Lines > 0;
        FHeight = FHeightKnown ? layout.Lines : 0;
        if (!Bitmap::FitsInMemory(FWidth, std::max(FHeight, 1)))
            throw PictureTooLarge();
        FGrowing.clear();
        if (FHeightKnown) {
            // Left untouched until rows arrive: a picture is only taken once every channel of
            // every row has come, and a device that announces a huge picture and then sends
            // nothing costs no memory beyond the address space.
            FPicture = Bitmap(FWidth, FHeight, PixelFormat::pf24bit);
        } else {
            FPicture = Bitmap();
        }
    } else {
        // Only the further colours of a three-pass scan may follow, each of the same size.
        const unsigned bit = 1u << ChannelOffset(layout.Kind);
        if (!SingleChannel(layout.Kind) || (FChannels & bit) || layout.PixelsPerLine != FWidth ||
            (layout.Lines != -1 && layout.Lines != FHeight))
            throw ScanDataError(kFrameMismatch);
    }
    FLayout = layout;
    FInFrame = true;
    FRow = 0;
    FReceived = 0;
    FPartial.clear();
}

std::int64_t TScanAssembler::FrameBytesExpected() const
{
    const bool heightKnown = FHeightKnown || FChannels != 0;
    return heightKnown ? std::int64_t(FLayout.BytesPerLine) * FHeight : 0;
}

std::uint8_t *TScanAssembler::TargetRow(int y)
{
    if (FHeightKnown) {
        if (y >= FHeight)
            throw ScanDataError(kTooMuchData);
        return FPicture.ScanLine(y);
    }
    if (y >= FHeight) {
        // Only the first frame of a picture of unknown height grows it; later colours of a
        // three-pass scan keep the height the first one ended with.
        if (FChannels != 0)
            throw ScanDataError(kTooMuchData);
        if (!Bitmap::FitsInMemory(FWidth, std::int64_t(y) + 1))
            throw PictureTooLarge();
        FHeight = y + 1;
        FGrowing.resize(std::size_t(FHeight) * std::size_t(FWidth) * kOutBytes, 0);
    }
    return FGrowing.data() + std::size_t(y) * std::size_t(FWidth) * kOutBytes;
}

void TScanAssembler::ConvertRow(const std::uint8_t *row, int y)
{
    std::uint8_t *out = TargetRow(y);
    const int depth = FLayout.Depth;
    switch (FLayout.Kind) {
    case TScanFrameKind::Gray: {
        for (int x = 0; x < FWidth; ++x) {
            const std::uint8_t v = Sample(row, x, depth, true);
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = v;
        }
        break;
    }
    case TScanFrameKind::Rgb:
        if (depth == 8) {
            for (int x = 0; x < FWidth; ++x) {
                out[3 * x] = row[3 * x + 2];
                out[3 * x + 1] = row[3 * x + 1];
                out[3 * x + 2] = row[3 * x];
            }
        } else {
            for (int x = 0; x < FWidth; ++x) {
                out[3 * x] = Sample(row, 3 * std::int64_t(x) + 2, depth, false);
                out[3 * x + 1] = Sample(row, 3 * std::int64_t(x) + 1, depth, false);
                out[3 * x + 2] = Sample(row, 3 * std::int64_t(x), depth, false);
            }
        }
        break;
    default: {
        const int offset = ChannelOffset(FLayout.Kind);
        for (int x = 0; x < FWidth; ++x)
            out[3 * x + offset] = Sample(row, x, depth, false);
        break;
    }
    }
}

void TScanAssembler::Add(std::span<const std::uint8_t> bytes)
{
    if (!FInFrame)
        throw ScanDataError(kTooMuchData);
    const std::size_t rowBytes = std::size_t(FLayout.BytesPerLine);
    FReceived += std::int64_t(bytes.size());
    if (!FPartial.empty()) {
        const std::size_t take = std::min(rowBytes - FPartial.size(), bytes.size());
        FPartial.insert(FPartial.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(take));
        bytes = bytes.subspan(take);
        if (FPartial.size() < rowBytes)
            return;
        ConvertRow(FPartial.data(), FRow++);
        FPartial.clear();
    }
    while (bytes.size() >= rowBytes) {
        ConvertRow(bytes.data(), FRow++);
        bytes = bytes.subspan(rowBytes);
    }
    // Bytes after the last announced row are more than the device said it would send.
    const bool heightFixed = FHeightKnown || FChannels != 0;
    if (!bytes.empty() && heightFixed && FRow >= FHeight)
        throw ScanDataError(kTooMuchData);
    FPartial.assign(bytes.begin(), bytes.end());
}

void TScanAssembler::EndFrame()
{
    if (!FInFrame)
        throw ScanDataError(kTooLittleData);
    FInFrame = false;
    if (!FPartial.empty() || FRow == 0 || (FRow < FHeight))
        throw ScanDataError(kTooLittleData);
    FChannels |= SingleChannel(FLayout.Kind) ? (1u << ChannelOffset(FLayout.Kind)) : kAllChannels;
}

bool TScanAssembler::Complete() const { return !FInFrame && FChannels == kAllChannels; }

Bitmap TScanAssembler::TakePicture()
{
    if (!Complete())
        throw ScanDataError(kTooLittleData);
    Bitmap picture;
    if (FHeightKnown) {
        picture = std::move(FPicture);
    } else {
        picture = Bitmap(FWidth, FHeight, PixelFormat::pf24bit);
        const std::size_t rowBytes = std::size_t(FWidth) * kOutBytes;
        for (int y = 0; y < FHeight; ++y)
            std::memcpy(picture.ScanLine(y), FGrowing.data() + std::size_t(y) * rowBytes, rowBytes);
    }
    *this = TScanAssembler();
    return picture;
}

}  // namespace lmk
