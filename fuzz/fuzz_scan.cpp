// SPDX-License-Identifier: GPL-3.0-or-later
// The scanner transfer: frames announced with SANE parameters that may lie (any format, depth,
// row length, width and height, unknown height, the last-frame flag), each followed by data of
// any length handed over in pieces of any size, as sane_read delivers them. The frames either
// become a 24-bit picture of the announced width, or are refused with ScanDataError or
// PictureTooLarge; any other exception, a crash or a sanitizer report is a fault.
//
// The input is read front to back; where it ends, every further field reads as zero:
//   frame:  int32 format, uint8 last_frame, int32 depth, int32 bytes_per_line,
//           int32 pixels_per_line, int32 lines, uint8 pieces, then the pieces
//   piece:  uint8 kind, uint32 length; an even kind takes `length` bytes of the input (as many
//           as are left), an odd kind repeats the byte `kind` `length` times.
#include "imaging/ScanFrames.h"
#include "scan/SaneTransfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

constexpr int kMaxFrames = 4;  // one more than a three-pass scan has
// What the transfer asks of sane_read at a time, and so the largest piece it hands on.
constexpr std::uint32_t kMaxPieceBytes = 256 * 1024;
// Repeated bytes of one input at most: enough for whole frames of a few hundred kilobytes,
// little enough that every input stays quick.
constexpr std::size_t kMaxRepeatedBytes = 4u << 20;

class TInputReader {
public:
    explicit TInputReader(std::span<const std::uint8_t> input) : FRest(input) {}

    bool AtEnd() const { return FRest.empty(); }

    template <typename T>
    T Take()
    {
        std::uint8_t bytes[sizeof(T)] = {};
        const std::size_t n = std::min(sizeof(T), FRest.size());
        std::memcpy(bytes, FRest.data(), n);
        FRest = FRest.subspan(n);
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    std::span<const std::uint8_t> TakeBytes(std::size_t count)
    {
        const std::span<const std::uint8_t> taken = FRest.first(std::min(count, FRest.size()));
        FRest = FRest.subspan(taken.size());
        return taken;
    }

private:
    std::span<const std::uint8_t> FRest;
};

SANE_Parameters TakeParameters(TInputReader &in)
{
    SANE_Parameters parameters{};
    // Any number may stand in the format field, also one that names no frame kind.
    const std::int32_t format = in.Take<std::int32_t>();
    std::memcpy(&parameters.format, &format, sizeof format);
    parameters.last_frame = in.Take<std::uint8_t>() != 0 ? SANE_TRUE : SANE_FALSE;
    parameters.depth = in.Take<std::int32_t>();
    parameters.bytes_per_line = in.Take<std::int32_t>();
    parameters.pixels_per_line = in.Take<std::int32_t>();
    parameters.lines = in.Take<std::int32_t>();
    return parameters;
}

// Sends the frame's pieces as the transfer does.
void SendPieces(TInputReader &in, lmk::TScanAssembler &assembler, std::size_t &repeatedBytes)
{
    const int pieces = in.Take<std::uint8_t>();
    std::vector<std::uint8_t> repeated;
    for (int i = 0; i < pieces; ++i) {
        const std::uint8_t kind = in.Take<std::uint8_t>();
        const std::uint32_t length = std::min(in.Take<std::uint32_t>(), kMaxPieceBytes);
        if (kind % 2 == 0) {
            assembler.Add(in.TakeBytes(length));
        } else {
            const std::size_t count = std::min<std::size_t>(length, kMaxRepeatedBytes - repeatedBytes);
            repeatedBytes += count;
            repeated.assign(count, kind);
            assembler.Add(repeated);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TInputReader in({data, size});
    lmk::TScanAssembler assembler;
    std::size_t repeatedBytes = 0;
    int width = 0;
    try {
        for (int frame = 0; frame < kMaxFrames && !in.AtEnd(); ++frame) {
            const SANE_Parameters parameters = TakeParameters(in);
            const lmk::TScanFrameLayout layout = lmk::FrameLayoutOf(parameters);
            assembler.BeginFrame(layout);
            if (frame == 0)
                width = layout.PixelsPerLine;
            // The expected length is what the progress bar shows; it must not overflow.
            if (assembler.FrameBytesExpected() < 0)
                std::abort();
            SendPieces(in, assembler, repeatedBytes);
            assembler.EndFrame();
            if (parameters.last_frame)
                break;
        }
        if (!assembler.Complete())
            return 0;
        const lmk::Bitmap picture = assembler.TakePicture();
        // A finished picture has the width of its first frame and at least one row.
        if (picture.Width() != width || picture.Height() < 1 || picture.Format() != lmk::PixelFormat::pf24bit)
            std::abort();
    } catch (const lmk::ScanDataError &) {
    } catch (const lmk::PictureTooLarge &) {
    }
    return 0;
}
