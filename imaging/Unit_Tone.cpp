// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_Tone.h"

#include "imaging/Canvas.h"
#include "imaging/ChannelTables.h"
#include "imaging/Numeric.h"
#include "imaging/PixelWords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lmk {

namespace {

using namespace pixelwords;

// Red and green shares of the sepia tint per unit of amount.
constexpr double kSepiaRedShare = 0.444;
constexpr double kSepiaGreenShare = 0.167;

// The brightness-and-contrast improvement's colour adjustment.
constexpr std::int16_t kAutoAdjustBrightness = -20;
constexpr std::int16_t kAutoAdjustContrast = 10;

constexpr std::uint32_t kOpaque = 0xFF000000u;

template <class Map>
ByteTable TableOf(Map &&map)
{
    ByteTable table;
    for (int v = 0; v < 256; ++v)
        table[std::size_t(v)] = map(v);
    return table;
}

// (B + G + R) div 3 for every sum 0 ... 765: one lookup instead of a division per pixel.
const std::array<std::uint8_t, 766> &GrayOfSum()
{
    static const std::array<std::uint8_t, 766> table = [] {
        std::array<std::uint8_t, 766> t;
        for (int sum = 0; sum < 766; ++sum)
            t[std::size_t(sum)] = std::uint8_t(sum / 3);
        return t;
    }();
    return table;
}

#if defined(__SSE2__)
// (B + G + R) div 3 of the pixel words of a vector: the sum is at most 765, where
// (sum * 43691) >> 17 is exactly the quotient.
template <class V>
LMK_LANES_INLINE V GrayOf(V v)
{
    const V low = V::Fill32(0xFF);
    const V sum = V::Add32(V::Add32(V::And(v, low), V::And(V::template ShiftRight32<8>(v), low)),
                           V::And(V::template ShiftRight32<16>(v), low));
    return V::template ShiftRight32<1>(V::MulHighU16(sum, V::Fill32(43691)));
}

template <class V>
LMK_LANES_INLINE V InAllThreeChannels(V gray)
{
    return V::Or(gray, V::Or(V::template ShiftLeft32<8>(gray), V::template ShiftLeft32<16>(gray)));
}

// 16-bit lanes times their factors, div 255: t * v is at most 65025, and
// (x + 1 + (x >> 8)) >> 8 is exactly x div 255 for every such x.
template <class V>
LMK_LANES_INLINE V ScaledLanes(V channels, V factors)
{
    const V x = V::MulLow16(channels, factors);
    return V::template ShiftRight16<8>(V::Add16(V::Add16(x, V::Fill16(1)), V::template ShiftRight16<8>(x)));
}

// The vector kernels of the operations: the same pixels as their word maps, four pixels at a
// time and, where the processor has AVX2, eight. Without SSE2 the word maps do all the work.
struct TGrayKernel {
    template <class V>
    LMK_LANES_INLINE V operator()(V v) const
    {
        return InAllThreeChannels(GrayOf(v));
    }
};

// Gray, then every byte raised by the bytes of Raise and lowered by those of Lower, saturating.
struct TTintKernel {
    std::uint32_t Raise, Lower;
    template <class V>
    LMK_LANES_INLINE V operator()(V v) const
    {
        return V::SubSaturatedU8(V::AddSaturatedU8(InAllThreeChannels(GrayOf(v)), V::Fill32(Raise)), V::Fill32(Lower));
    }
};

// Blue, green and red scaled by Blue / 255, Green / 255 and Red / 255.
struct TScaleKernel {
    std::uint16_t Blue, Green, Red;
    template <class V>
    LMK_LANES_INLINE V operator()(V v) const
    {
        const V factors = V::Repeat16(Blue, Green, Red, 0);
        return V::Narrow(ScaledLanes(V::WidenLow(v), factors), ScaledLanes(V::WidenHigh(v), factors));
    }
};
#else
using TGrayKernel = std::nullptr_t;
struct TTintKernel {
    std::uint32_t Raise, Lower;
};
struct TScaleKernel {
    std::uint16_t Blue, Green, Red;
};
#endif

// The rows a pass reads or writes: a picture's own rows, or the 24-bit rows a 32-bit picture
// is narrowed into inside its own buffer.
struct TRows {
    std::uint8_t *Base;
    std::ptrdiff_t RowBytes;
    int W, H;
    std::uint8_t *ScanLine(int y) const { return Base + std::ptrdiff_t(y) * RowBytes; }
    int Width() const { return W; }
    int Height() const { return H; }
};

TRows RowsOf(Bitmap &picture) { return {picture.ScanLine(0), picture.Stride(), picture.Width(), picture.Height()}; }

// Calls pass(from, to, FromBytes, ToBytes) so that the picture ends in `format` (24 or 32
// bits): in place when it has that pixel size already or is narrowed from 32 to 24 bits (every
// pass reads a pixel before it writes it, from the top left on), else into a new picture that
// replaces it.
template <class Pass>
void InFormat(Bitmap &picture, PixelFormat format, Pass &&pass)
{
    const int fromBytes = picture.BytesPerPixel();
    const int toBytes = Bitmap::BytesPerPixelOf(format);
    const TRows from = RowsOf(picture);
    TRows to = from;
    Bitmap widened;
    if (toBytes < fromBytes) {
        to = {picture.NarrowedScanLine(0), Bitmap::StrideOf(picture.Width(), format), picture.Width(), picture.Height()};
    } else if (toBytes > fromBytes) {
        widened = Bitmap(picture.Width(), picture.Height(), format);
        to = RowsOf(widened);
    }
    WithPixelSizes(fromBytes, toBytes, [&](auto f, auto t) { pass(from, to, f, t); });
    if (toBytes < fromBytes)
        picture.FinishNarrowing();
    else if (toBytes > fromBytes)
        picture = std::move(widened);
    else
        picture.SetFormat(format);  // 32 bits and device differ only in name
}

// Every pixel through `kernel` (four or eight pixels at a time, see MapRowByVectors) and `map`
// (the rest, the same pixels), the picture ending in `format`.
template <class Kernel, class Map>
void MapIntoByVectors(Bitmap &picture, PixelFormat format, const Kernel &kernel, const Map &map)
{
    InFormat(picture, format, [&](const TRows &from, const TRows &to, auto fromBytes, auto toBytes) {
        for (int y = 0; y < from.Height(); ++y)
            MapRowByVectors<decltype(fromBytes)::value, decltype(toBytes)::value>(from.ScanLine(y), to.ScanLine(y),
                                                                                  from.Width(), kernel, map);
    });
}

inline std::uint32_t SumOfChannels(std::uint32_t v) { return (v & 0xFF) + (v >> 8 & 0xFF) + (v >> 16 & 0xFF); }

struct ChannelRange {
    std::array<int, 3> Min{255, 255, 255};  // blue, green, red
    std::array<int, 3> Max{0, 0, 0};

    void Include(int channel, int v)
    {
        Min[std::size_t(channel)] = std::min(Min[std::size_t(channel)], v);
        Max[std::size_t(channel)] = std::max(Max[std::size_t(channel)], v);
    }
};

// The smallest and largest value of each channel. With SSE2 whole blocks of pixels are
// compared sixteen bytes at a time: a block of 4 four-byte or 16 three-byte pixels puts every
// byte position in the same channel in every block.
template <int Bytes>
ChannelRange RangeOf(const Bitmap &picture)
{
    ChannelRange range;
    const std::size_t rowBytes = std::size_t(picture.Width()) * Bytes;
    std::size_t blockBytes = 0;
#if defined(__SSE2__)
    constexpr int kVectors = Bytes == 3 ? 3 : 1;
    blockBytes = rowBytes - rowBytes % (16 * kVectors);
    __m128i low[kVectors], high[kVectors];
    for (int k = 0; k < kVectors; ++k) {
        low[k] = _mm_set1_epi8(char(0xFF));
        high[k] = _mm_setzero_si128();
    }
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t *p = picture.ScanLine(y);
        for (std::size_t i = 0; i < blockBytes; i += 16 * kVectors)
            for (int k = 0; k < kVectors; ++k) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 16 * k));
                low[k] = _mm_min_epu8(low[k], v);
                high[k] = _mm_max_epu8(high[k], v);
            }
    }
    if (blockBytes > 0 && picture.Height() > 0) {
        std::uint8_t lows[16 * kVectors], highs[16 * kVectors];
        for (int k = 0; k < kVectors; ++k) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(lows + 16 * k), low[k]);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(highs + 16 * k), high[k]);
        }
        for (int i = 0; i < 16 * kVectors; ++i)
            if (i % Bytes < 3) {
                range.Include(i % Bytes, lows[i]);
                range.Include(i % Bytes, highs[i]);
            }
    }
#endif
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t *p = picture.ScanLine(y);
        for (std::size_t i = blockBytes; i < rowBytes; i += Bytes)
            for (int c = 0; c < 3; ++c)
                range.Include(c, p[i + std::size_t(c)]);
    }
    return range;
}

}  // namespace

void Grayscale(Bitmap &picture)
{
    const auto &grayOf = GrayOfSum();
    MapIntoByVectors(picture, PixelFormat::pf24bit, TGrayKernel{},
                     [&](std::uint32_t v) { return grayOf[SumOfChannels(v)] * 0x010101u; });
}

void Sepia(Bitmap &picture, int amount)
{
    // Limited to +-255 (the table and the saturating adds below then agree for every gray) and
    // at both ends of the result: a negative amount must not wrap dark grays round to bright
    // values.
    const int redAdd = std::clamp(Round(amount * kSepiaRedShare), -255, 255);
    const int greenAdd = std::clamp(Round(amount * kSepiaGreenShare), -255, 255);
    const ByteTable green = TableOf([&](int g) { return Clamp(g + greenAdd); });
    const ByteTable red = TableOf([&](int g) { return Clamp(g + redAdd); });
    const auto &grayOf = GrayOfSum();
    // Working in place gives the same bytes as tinting a 24-bit copy and drawing it back; the
    // drawing makes a 32-bit picture opaque.
    const auto tint = [&](std::uint32_t v) {
        const std::uint32_t gray = grayOf[SumOfChannels(v)];
        return gray | std::uint32_t(green[gray]) << 8 | std::uint32_t(red[gray]) << 16 | kOpaque;
    };
    const auto bytes = [](int g, int r, int x) { return std::uint32_t(x) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8; };
    const TTintKernel kernel{bytes(std::max(greenAdd, 0), std::max(redAdd, 0), 255),
                             bytes(std::max(-greenAdd, 0), std::max(-redAdd, 0), 0)};
    MapIntoByVectors(picture, picture.Format(), kernel, tint);
}

void InvertColors(Bitmap &picture)
{
    picture.SetFormat(PixelFormat::pf32bit);
    const std::size_t bytes = std::size_t(picture.Width()) * 4;
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t *p = picture.ScanLine(y);
        for (std::size_t i = 0; i < bytes; ++i)
            p[i] = std::uint8_t(~p[i]);
    }
}

void Colorize(Bitmap &picture, QColor tint)
{
    const auto scaleBy = [](int t) { return TableOf([t](int v) { return std::uint8_t(Div(t * v, 255)); }); };
    const QColor rgb = tint.toRgb();
    const ByteTable blue = scaleBy(rgb.blue()), green = scaleBy(rgb.green()), red = scaleBy(rgb.red());
    const TScaleKernel kernel{std::uint16_t(rgb.blue()), std::uint16_t(rgb.green()), std::uint16_t(rgb.red())};
    const TChannelTables tables(blue, green, red);
    MapIntoByVectors(picture, PixelFormat::pf24bit, kernel, [&tables](std::uint32_t v) { return tables(v); });
}

bool AutoLevels(Bitmap &picture)
{
    const ChannelRange range = WithPixelSize(picture.BytesPerPixel(), [&](auto bytes) { return RangeOf<bytes>(picture); });
    std::array<ByteTable, 3> tables{};
    try {
        for (std::size_t c = 0; c < 3; ++c) {
            const double factor = FDiv(255.0, range.Max[c] - range.Min[c]);
            // Only values within the channel's range occur; the table holds exactly the
            // factor-then-multiply-then-truncate result for each of them.
            for (int v = range.Min[c]; v <= range.Max[c]; ++v)
                tables[c][std::size_t(v)] = std::uint8_t(Trunc((v - range.Min[c]) * factor));
        }
    } catch (const FloatDivisionByZero &) {
        picture.SetFormat(PixelFormat::pf24bit);
        return false;  // a flat channel: no pixel has been changed
    }
    MapChannels(picture, PixelFormat::pf24bit, TChannelTables(tables[0], tables[1], tables[2]));
    return true;
}

void AutoAdjust(Bitmap &picture)
{
    TColorAdjustment adjustment;
    {
        Canvas canvas(picture);
        adjustment = canvas.ColorAdjustment();
        adjustment.Size = sizeof(TColorAdjustment);
        adjustment.IlluminantIndex = 0;
        adjustment.Brightness = kAutoAdjustBrightness;
        adjustment.Contrast = kAutoAdjustContrast;
        adjustment.RedGreenTint = 0;
        canvas.SetColorAdjustment(adjustment);  // refuses a record the canvas would refuse
    }
    // Copying the picture onto itself at 1:1 in halftone mode only sends every channel through
    // the record's transfer curve (a fresh canvas reports no colourfulness to mix); the same
    // curves as tables, applied in the pass that sets 32 bits.
    const auto curve = [&](std::uint16_t gamma) { return TableOf([&](int v) { return TransferValue(adjustment, gamma, v); }); };
    MapChannels(picture, PixelFormat::pf32bit,
                TChannelTables(curve(adjustment.BlueGamma), curve(adjustment.GreenGamma), curve(adjustment.RedGamma)));
}

}  // namespace lmk
