// SPDX-License-Identifier: GPL-3.0-or-later
// Turning the byte stream of a scanner into a 24-bit Bitmap.
//
// A scanner delivers a picture as one frame (grey or interleaved red-green-blue) or as three
// frames of one colour each (three-pass scanners). Samples have 1, 8 or 16 bits: one-bit grey
// is line art with a set bit meaning black, one-bit colour has a set bit meaning full intensity,
// 16-bit samples are in the machine's byte order and are reduced to 8 bits. The height can be
// unknown in advance (hand scanners); the picture then grows row by row.
//
// TScanAssembler takes the bytes in pieces of any length, as they arrive, and writes every
// completed row straight into the picture, so the transfer needs no second copy of it.
#pragma once

#include "imaging/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace lmk {

enum class TScanFrameKind { Gray, Rgb, Red, Green, Blue };

// The layout of one frame as the device announces it before sending it.
struct TScanFrameLayout {
    TScanFrameKind Kind = TScanFrameKind::Gray;
    int Depth = 8;             // bits per sample: 1, 8 or 16
    int BytesPerLine = 0;      // may be longer than the pixels need (padding at the row's end)
    int PixelsPerLine = 0;
    int Lines = 0;             // -1: unknown until the frame ends
};

// A scan that cannot become a picture: an unsupported layout, a frame that disagrees with the
// frames before it, or a transfer whose length disagrees with the announced layout. The text is
// the German message for the user.
class ScanDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TScanAssembler {
public:
    // Starts a frame. The first frame fixes the picture's size; each further frame of a
    // three-pass scan must have the same size and brings one more channel. Throws ScanDataError
    // for layouts no scanner can mean and PictureTooLarge for pictures beyond the program's limit.
    void BeginFrame(const TScanFrameLayout &layout);
    // Adds the next bytes of the current frame.
    void Add(std::span<const std::uint8_t> bytes);
    // Ends the current frame; throws ScanDataError when fewer or more bytes came than announced.
    void EndFrame();
    // True when every channel has arrived (one grey or colour frame, or red, green and blue).
    bool Complete() const;
    // Bytes the current frame still should bring (0 when its height is unknown).
    std::int64_t FrameBytesExpected() const;
    std::int64_t FrameBytesReceived() const { return FReceived; }
    // The finished picture, 24 bits; valid once Complete() is true. Leaves the assembler empty.
    Bitmap TakePicture();

private:
    void ConvertRow(const std::uint8_t *row, int y);
    std::uint8_t *TargetRow(int y);

    TScanFrameLayout FLayout;
    bool FInFrame = false;
    int FWidth = 0;
    int FHeight = 0;          // rows known so far (grows when the layout's height is unknown)
    bool FHeightKnown = true;
    unsigned FChannels = 0;   // channels received, a bit each for blue, green, red
    Bitmap FPicture;
    std::vector<std::uint8_t> FGrowing;  // 24-bit rows of a picture whose height is unknown
    std::vector<std::uint8_t> FPartial;  // the bytes of a row that has not yet fully arrived
    int FRow = 0;                        // the next row of the current frame
    std::int64_t FReceived = 0;
};

// The 8-bit value of a 16-bit sample, rounded to the nearest step.
inline std::uint8_t Reduce16To8(std::uint16_t sample)
{
    return std::uint8_t((std::uint32_t(sample) * 255u + 32767u) / 65535u);
}

}  // namespace lmk
