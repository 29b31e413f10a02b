// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_Graph.h"

#include "imaging/Canvas.h"
#include "imaging/ChannelTables.h"
#include "imaging/PictureFiles.h"
#include "imaging/PixelWords.h"
#include "imaging/Resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lmk {

namespace {

// A product of two sizes, formed in integers before the division (64 bits, so large sizes
// cannot overflow).
int RoundedRatio(std::int64_t a, std::int64_t b, std::int64_t divisor)
{
    return Round(FDiv(double(a * b), double(divisor)));
}

// The whole source stretched by area averaging onto a new picture of the given size.
Bitmap AreaScaled(const Bitmap &source, int width, int height, PixelFormat format)
{
    Bitmap target(width, height, format);
    if (target.Empty())
        return target;
    if (source.Empty()) {
        target.Fill(0, 0, 0);
        return target;
    }
    Canvas canvas(target);
    canvas.Stretch = StretchMode::Halftone;
    canvas.StretchDraw(QRect(0, 0, width, height), source);
    return target;
}

using pixelwords::Load32;
using pixelwords::Store32;

// One pixel of `Bytes` bytes copied; a constant size, so the compiler makes it one move.
template <int Bytes>
void CopyPixel(std::uint8_t *to, const std::uint8_t *from)
{
    std::memcpy(to, from, Bytes);
}

// The picture with rows and columns exchanged (24 or 32 bits, kept), tile by tile, so that both
// the rows read and the rows written of one tile stay in the cache. The new pixel (x, y) comes
// from the old column y (w - 1 - y with `reverseColumns`) and the old row x (h - 1 - x with
// `reverseRows`): the two quarter turns, the transposition and the transverse mirroring.
template <int Bytes>
Bitmap TransposedAs(const Bitmap &picture, bool reverseColumns, bool reverseRows)
{
    // Measured on a 24-megapixel photo: 3-byte pixels turn fastest in longer runs.
    constexpr int kTile = Bytes == 3 ? 256 : 64;
    const int w = picture.Width();
    const int h = picture.Height();
    Bitmap turned(h, w, picture.Format());
    for (int ty = 0; ty < w; ty += kTile) {        // rows of the turned picture
        for (int tx = 0; tx < h; tx += kTile) {    // columns of the turned picture
            const int yEnd = std::min(ty + kTile, w);
            const int xEnd = std::min(tx + kTile, h);
            for (int y = ty; y < yEnd; ++y) {
                std::uint8_t *d = turned.ScanLine(y);
                const int column = reverseColumns ? w - 1 - y : y;
                const std::ptrdiff_t oldColumn = std::ptrdiff_t(column) * Bytes;
                // A 24-bit pixel moves as one 32-bit word whose fourth byte the next pixel of
                // the row overwrites later; only where that byte would lie past the row (the
                // last column read or written) are the three bytes moved alone.
                const int wordEnd = Bytes == 4 || column < w - 1 ? std::min(xEnd, h - 1) : tx;
                int x = tx;
                for (; x < wordEnd; ++x) {
                    const int oldRow = reverseRows ? h - 1 - x : x;
                    Store32(d + std::ptrdiff_t(x) * Bytes, Load32(picture.ScanLine(oldRow) + oldColumn));
                }
                for (; x < xEnd; ++x) {
                    const int oldRow = reverseRows ? h - 1 - x : x;
                    CopyPixel<Bytes>(d + std::ptrdiff_t(x) * Bytes, picture.ScanLine(oldRow) + oldColumn);
                }
            }
        }
    }
    return turned;
}

Bitmap Transposed(const Bitmap &picture, bool reverseColumns, bool reverseRows)
{
    return picture.BytesPerPixel() == 3 ? TransposedAs<3>(picture, reverseColumns, reverseRows)
                                        : TransposedAs<4>(picture, reverseColumns, reverseRows);
}

// Quarter turns of a 32-bit picture: clockwise, the new (x, y) comes from the old (y, h - 1 - x);
// counter-clockwise from the old (w - 1 - y, x).
Bitmap Turned(const Bitmap &picture, bool clockwise) { return TransposedAs<4>(picture, !clockwise, clockwise); }

template <int Bytes>
void MirrorLeftRightAs(Bitmap &picture)
{
    const int w = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t *row = picture.ScanLine(y);
        for (int l = 0, r = w - 1; l < r; ++l, --r)
            std::swap_ranges(row + std::ptrdiff_t(l) * Bytes, row + std::ptrdiff_t(l + 1) * Bytes,
                             row + std::ptrdiff_t(r) * Bytes);
    }
}

// Mirrors in place, 24 or 32 bits.
void MirrorLeftRight(Bitmap &picture)
{
    if (picture.BytesPerPixel() == 3)
        MirrorLeftRightAs<3>(picture);
    else
        MirrorLeftRightAs<4>(picture);
}

void MirrorTopBottom(Bitmap &picture)
{
    const std::size_t bytes = std::size_t(picture.Width()) * std::size_t(picture.BytesPerPixel());
    for (int t = 0, b = picture.Height() - 1; t < b; ++t, --b)
        std::swap_ranges(picture.ScanLine(t), picture.ScanLine(t) + bytes, picture.ScanLine(b));
}


// 16.16 fixed point of the sharpening filter: weights in 1/65536, and a product is rounded by
// adding just under one half before the shift.
constexpr int kFixedShift = 16;
constexpr int kFixedOne = 1 << kFixedShift;
constexpr int kFixedHalfBelow = kFixedOne / 2 - 1;

constexpr float kSharpenMin = 2.0f;
constexpr float kSharpenMax = 5.0f;

// The rows of a picture as 24-bit pixels, fetched in order from top to bottom. A 24-bit
// picture gives its own rows; the rows of a 32-bit picture are converted into a ring of three
// buffers, enough for a filter that reads a row with its neighbours above and below.
class TRows24 {
public:
    explicit TRows24(const Bitmap &picture) : FPicture(picture)
    {
        if (picture.BytesPerPixel() == 4)
            FRing.resize(3 * std::size_t(picture.Width()) * 3);
    }

    const std::uint8_t *Row(int y)
    {
        if (FRing.empty())
            return FPicture.ScanLine(y);
        const std::size_t bytes = std::size_t(FPicture.Width()) * 3;
        std::uint8_t *row = FRing.data() + std::size_t(y % 3) * bytes;
        if (FConverted[y % 3] != y) {
            pixelwords::NarrowRow(FPicture.ScanLine(y), row, FPicture.Width());
            FConverted[y % 3] = y;
        }
        return row;
    }

private:
    const Bitmap &FPicture;
    std::vector<std::uint8_t> FRing;
    int FConverted[3] = {-1, -1, -1};
};

// The sharpening's weights split for 16-bit lanes: the centre weight as whole multiples of
// 2^16 and the rest (the neighbour weight, at most 0.8 * 2^16, is all rest).
struct TSharpenWeights {
    int Centre, Neighbour;
    std::uint16_t CentreWhole() const { return std::uint16_t(Centre >> kFixedShift); }
    std::uint16_t CentreRest() const { return std::uint16_t(Centre & (kFixedOne - 1)); }
};

#if defined(__SSE2__)
// (a * w + 32767) >> 16 in 16-bit lanes, for a and w below 2^16: the high half of the product
// plus the carry of the low half's rounding. avg(lo, 32766) = (lo + 32767) >> 1 reaches 2^15
// exactly when lo + 32767 carries into the high half.
template <class V>
LMK_LANES_INLINE V RoundedProduct(V a, V w)
{
    const V carry = V::template ShiftRight16<15>(V::AverageU16(V::MulLow16(a, w), V::Fill16(kFixedHalfBelow - 1)));
    return V::Add16(V::MulHighU16(a, w), carry);
}

// The sharpened 16-bit lanes of a vector's bytes: centre * whole + ((centre * rest + 32767) >> 16)
// is (centre * weight + 32767) >> 16 exactly, and the difference fits a signed 16-bit lane.
template <class V>
LMK_LANES_INLINE V SharpenedLanes(V up, V left, V centre, V right, V down, const TSharpenWeights &w)
{
    const V sum = V::Add16(V::Add16(V::Add16(up, left), V::Add16(centre, right)), down);
    const V weighted = V::Add16(V::MulLow16(centre, V::Fill16(w.CentreWhole())), RoundedProduct(centre, V::Fill16(w.CentreRest())));
    return V::Sub16(weighted, RoundedProduct(sum, V::Fill16(std::uint16_t(w.Neighbour))));
}

// Bytes i, i + 1, ... of a sharpened row, a vector at a time as far as the loads stay inside the
// row; gives the first byte left to do.
template <class V>
LMK_LANES_INLINE std::size_t SharpenBytes(const std::uint8_t *up, const std::uint8_t *centre, const std::uint8_t *down,
                                          std::uint8_t *out, std::size_t i, std::size_t bytes, const TSharpenWeights &w)
{
    for (; i + V::kBytes + 3 <= bytes; i += V::kBytes) {
        const V u = V::Load(up + i), l = V::Load(centre + i - 3), c = V::Load(centre + i), r = V::Load(centre + i + 3),
                d = V::Load(down + i);
        V::Store(out + i, V::Narrow(SharpenedLanes(V::WidenLow(u), V::WidenLow(l), V::WidenLow(c), V::WidenLow(r), V::WidenLow(d), w),
                                    SharpenedLanes(V::WidenHigh(u), V::WidenHigh(l), V::WidenHigh(c), V::WidenHigh(r), V::WidenHigh(d), w)));
    }
    return i;
}
#endif

#if defined(LMK_WIDE_VECTORS)
LMK_AVX2 std::size_t SharpenBytesWide(const std::uint8_t *up, const std::uint8_t *centre, const std::uint8_t *down,
                                      std::uint8_t *out, std::size_t bytes, const TSharpenWeights &w)
{
    return SharpenBytes<pixelwords::Vec256>(up, centre, down, out, 3, bytes, w);
}
#endif

// One sharpened row: bytes 3 ... bytes - 4 (every channel of the inner pixels) of `out` from
// the source rows above, at and below.
void SharpenRow(const std::uint8_t *__restrict up, const std::uint8_t *__restrict centre,
                const std::uint8_t *__restrict down, std::uint8_t *__restrict out, std::size_t bytes,
                const TSharpenWeights &w)
{
    std::size_t i = 3;
#if defined(LMK_WIDE_VECTORS)
    if (pixelwords::WideVectors())
        i = SharpenBytesWide(up, centre, down, out, bytes, w);
#endif
#if defined(__SSE2__)
    i = SharpenBytes<pixelwords::Vec128>(up, centre, down, out, i, bytes, w);
#endif
    for (; i + 3 < bytes; ++i) {
        const int sum = up[i] + centre[i - 3] + centre[i] + centre[i + 3] + down[i];
        const int v = ((w.Centre * centre[i] + kFixedHalfBelow) >> kFixedShift) -
                      ((w.Neighbour * sum + kFixedHalfBelow) >> kFixedShift);
        out[i] = Clamp(v);
    }
}

// For every channel byte k of the inner pixels of a row (3 <= k < bytes - 3): everything the
// smoothing sums except the left neighbour, which the pass itself has only just smoothed: the
// three neighbours above (already smoothed), the three below, the right neighbour and the
// weighted centre (all still unsmoothed).
template <class Sum>
void KnownSums(const std::uint8_t *up, const std::uint8_t *row, const std::uint8_t *down, Sum *known,
               std::size_t bytes, Sum centreWeight, std::size_t k = 3)
{
    for (; k + 3 < bytes; ++k)
        known[k] = Sum(up[k - 3] + up[k] + up[k + 3] + down[k - 3] + down[k] + down[k + 3] + row[k + 3]) +
                   centreWeight * row[k];
}

#if defined(__SSE2__)
// Eight bytes at a time in 16-bit lanes; the caller ensures that no sum exceeds 65535.
void KnownSums(const std::uint8_t *up, const std::uint8_t *row, const std::uint8_t *down, std::uint16_t *known,
               std::size_t bytes, std::uint16_t centreWeight)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi16(short(centreWeight));
    const auto eight = [&](const std::uint8_t *p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), zero);
    };
    std::size_t k = 3;
    for (; k + 11 <= bytes; k += 8) {  // the loads reach k + 10
        const __m128i above = _mm_add_epi16(_mm_add_epi16(eight(up + k - 3), eight(up + k)), eight(up + k + 3));
        const __m128i below = _mm_add_epi16(_mm_add_epi16(eight(down + k - 3), eight(down + k)), eight(down + k + 3));
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(above, below),
                                          _mm_add_epi16(eight(row + k + 3), _mm_mullo_epi16(eight(row + k), weight)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(known + k), sum);
    }
    KnownSums<std::uint16_t>(up, row, down, known, bytes, centreWeight, k);
}
#endif

// The chain of one row of the smoothing: from byte `begin` (a pixel's blue) to `end`, each
// channel byte becomes average(known + its left neighbour as just smoothed), starting from the
// given left neighbour. `average` is taken by value, so that the pixel stores cannot alias what
// it refers to and that stays in registers.
template <class Sum, class Average>
void SmoothChain(std::uint8_t *row, const Sum *known, std::size_t begin, std::size_t end, const Sum (&start)[3],
                 Average average)
{
    Sum left[3] = {start[0], start[1], start[2]};
    for (std::size_t i = begin; i < end; i += 3)
        for (std::size_t c = 0; c < 3; ++c) {
            left[c] = average(Sum(known[i + c] + left[c]));
            row[i + c] = std::uint8_t(left[c]);
        }
}

// The chain through the left neighbours makes a row one long sequence of dependent steps, each
// waiting for the table lookup of the one before. So the row's inner pixels are cut into two
// halves that run side by side, their steps interleaved: the first half starts from its true
// left neighbour, the second from a guess (the unsmoothed neighbour). Then the second half is
// walked again from its true start, channel by channel, until its values meet the guessed ones:
// from a byte on where both agree, the rest of that channel follows alike. A wrong guess
// shrinks by the divisor (at least 8) with every step, so that walk is mostly a few pixels
// long. (Three or more pieces would not keep their chains in the processor's registers.)
constexpr std::size_t kShortestHalf = 16;  // pixels; shorter rows run as one chain

template <class Sum, class Average>
void SmoothRow(std::uint8_t *row, const Sum *known, std::size_t bytes, Average average)
{
    const std::size_t half = (bytes / 3 - 2) / 2;  // pixels in each half
    const Sum first[3] = {row[0], row[1], row[2]};
    if (half < kShortestHalf) {
        SmoothChain(row, known, 3, bytes - 3, first, average);
        return;
    }
    const std::size_t span = 3 * half;  // bytes of a half
    const std::size_t second = 3 + span;  // the second half's first byte
    // Six chains, each in a variable of its own so that all of them stay in registers.
    Sum a0 = first[0], a1 = first[1], a2 = first[2];
    Sum b0 = row[second - 3], b1 = row[second - 2], b2 = row[second - 1];
    const auto step = [&](Sum &left, std::size_t k) {
        left = average(Sum(known[k] + left));
        row[k] = std::uint8_t(left);
    };
    for (std::size_t k = 3; k < second; k += 3) {
        step(a0, k), step(a1, k + 1), step(a2, k + 2);
        step(b0, k + span), step(b1, k + span + 1), step(b2, k + span + 2);
    }
    for (std::size_t c = 0; c < 3; ++c) {
        Sum v = row[second - 3 + c];
        for (std::size_t k = second + c; k < second + span; k += 3) {
            v = average(Sum(known[k] + v));
            if (std::uint8_t(v) == row[k])
                break;
            row[k] = std::uint8_t(v);
        }
    }
    const std::size_t rest = second + span;  // an odd pixel count leaves one
    const Sum before[3] = {row[rest - 3], row[rest - 2], row[rest - 1]};
    SmoothChain(row, known, rest, bytes - 3, before, average);
}

// One smoothing pass over the inner pixels, in place from top left to bottom right: the left
// neighbour and the row above are already smoothed. Of each row, the sums that do not depend
// on the pass's own progress are formed first, side by side; then the chain through the left
// neighbours adds the left neighbour and `average(sum)` gives the new value.
template <class Sum, class Average>
void SmoothInnerPixels(Bitmap &picture, Sum centreWeight, Average average)
{
    const std::size_t bytes = std::size_t(picture.Width()) * 3;
    std::vector<Sum> known(bytes);
    for (int y = 1; y + 1 < picture.Height(); ++y) {
        std::uint8_t *row = picture.ScanLine(y);
        KnownSums(picture.ScanLine(y - 1), row, picture.ScanLine(y + 1), known.data(), bytes, centreWeight);
        SmoothRow(row, known.data(), bytes, average);
    }
}

// Edge row := Round((4 * inner + edge) / 5) over the inner columns. The quotient of an integer
// by 5 is never an exact half, so rounding the double quotient equals (4 * inner + edge + 2) div 5.
void BlendEdgeRow(std::uint8_t *edge, const std::uint8_t *inner, int width)
{
    const std::size_t last = (std::size_t(width) - 1) * 3;
    for (std::size_t k = 3; k < last; ++k)
        edge[k] = std::uint8_t((4 * inner[k] + edge[k] + 2) / 5);
}

void SmoothPass(Bitmap &picture, std::int64_t centreWeight)
{
    const std::int64_t divisor = centreWeight + 8;
    // The eight neighbours and the weighted centre are summed in integers and divided in double
    // precision, truncated. While every sum fits in 16 bits, a table of those quotients serves
    // them all; beyond that the division is done as written.
    constexpr std::int64_t kLargestTable = 1 << 16;
    if (divisor * 255 < kLargestTable) {
        std::vector<std::uint8_t> quotient(std::size_t(divisor * 255 + 1));
        for (std::size_t a = 0; a < quotient.size(); ++a)
            quotient[a] = std::uint8_t(Trunc(double(a) / double(divisor)));
        SmoothInnerPixels(picture, std::uint16_t(centreWeight),
                          [q = quotient.data()](std::uint16_t sum) { return std::uint16_t(q[sum]); });
    } else {
        SmoothInnerPixels(picture, centreWeight, [divisor](std::int64_t sum) {
            return std::int64_t(Clamp(Trunc(FDiv(double(sum), double(divisor)))));
        });
    }
    const int h = picture.Height();
    BlendEdgeRow(picture.ScanLine(0), picture.ScanLine(1), picture.Width());
    BlendEdgeRow(picture.ScanLine(h - 1), picture.ScanLine(h - 2), picture.Width());
}

// The largest factor of the saturation filter.
constexpr double kSaturationMaxFactor = 50.0;
constexpr int kSaturationMaxPercent = 5000;

// A pixel's mean as the saturation filter computes it, in double precision and in this order.
// Mathematically it is (b + g + r) / 3; the last bits can differ, and the truncation after the
// scaling depends on them.
double SaturationMean(int b, int g, int r)
{
    const int sum = b + g + r;
    const double squares = double(b * b + g * g + r * r);
    const double m = (255.0 * sum) / std::sqrt(squares * 195075.0) * std::sqrt(squares);
    return std::sqrt(m * m / 3.0);
}

void SaturateExactly(std::uint8_t *p, double factor)
{
    const double mean = SaturationMean(p[0], p[1], p[2]);
    for (int c = 0; c < 3; ++c)
        p[c] = Clamp(Trunc(mean + factor * (p[c] - mean)));
}
}  // namespace

void ClearCanvas(Canvas &canvas)
{
    canvas.BrushColor = Qt::white;
    canvas.FillRect(canvas.ClipRect());
}

void ScaledCopy(const Bitmap &source, Bitmap &target, int boxWidth, int boxHeight)
{
    const int w = source.Width();
    const int h = source.Height();
    int tw = w;
    int th = h;
    if (w < boxWidth && h < boxHeight) {
        // small pictures are never enlarged
    } else if (w >= h) {
        tw = boxWidth;
        th = RoundedRatio(boxWidth, h, w);
    } else {
        th = boxHeight;
        tw = RoundedRatio(boxHeight, w, h);
    }
    target = AreaScaled(source, tw, th, source.Format());
}

Bitmap HalftoneResized(const Bitmap &picture, int newWidth, int newHeight, bool keepProportions)
{
    const int w = picture.Width();
    const int h = picture.Height();
    int tw = newWidth;
    int th = newHeight;
    if (keepProportions) {
        if (h >= w) {
            th = newHeight;
            tw = Trunc(newHeight * FDiv(w, h));
        } else {
            tw = newWidth;
            th = Trunc(newWidth * FDiv(h, w));
        }
        if (th > newHeight) {
            tw = Trunc(newHeight * FDiv(tw, th));
            th = newHeight;
        }
    }
    return AreaScaled(picture, tw, th, PixelFormat::pfDevice);
}

void ResizeHalftone(Bitmap &picture, int newWidth, int newHeight, bool keepProportions)
{
    picture = HalftoneResized(picture, newWidth, newHeight, keepProportions);
}

void ResizeHighQuality(Bitmap &picture, int width, int height, bool keepProportions, InterpolationMode mode)
{
    const int w = picture.Width();
    const int h = picture.Height();
    if (keepProportions) {
        if (h >= w)
            width = Trunc(height * FDiv(w, h));
        else
            height = Trunc(width * FDiv(h, w));
    }
    picture = ResizedPart(picture, width, height, QRect(0, 0, width, height), mode);
}

Bitmap ResizedPart(const Bitmap &picture, int width, int height, const QRect &part, InterpolationMode mode)
{
    if (width < 0 || height < 0)
        throw PictureTooLarge();
    if (part.x() < 0 || part.y() < 0 || part.width() < 0 || part.height() < 0 ||
        std::int64_t(part.x()) + part.width() > width || std::int64_t(part.y()) + part.height() > height)
        throw std::invalid_argument("ResizedPart: the part lies outside the resized picture");
    if (!Bitmap::FitsInMemory(part.width(), part.height()))
        throw PictureTooLarge();
    Bitmap result(part.width(), part.height(), PixelFormat::pf32bit);
    if (result.Empty() || picture.Empty()) {
        result.Fill(0, 0, 0);
        return result;
    }
    // The picture is scaled to (width + 2) x (height + 2) and placed at (-1, -1): its outermost
    // ring of pixels falls outside, so the border is interpolated from inner samples too. Only
    // the outputs of the part are computed; each output's weights depend on its own index
    // alone, so the part equals the same rectangle of the whole resized picture.
    const ResampleKernel kernel =
        mode == InterpolationMode::HighQualityBicubic ? ResampleKernel::CatmullRom : ResampleKernel::Triangle;
    const bool prefilter = mode != InterpolationMode::Default;
    const AxisWeights xs = MakeAxisWeights(picture.Width(), width + 2, 1 + part.x(), part.width(), kernel, prefilter);
    const AxisWeights ys = MakeAxisWeights(picture.Height(), height + 2, 1 + part.y(), part.height(), kernel, prefilter);
    ResampleInto(picture, QRect(0, 0, picture.Width(), picture.Height()), result, QPoint(0, 0), xs, ys);
    return result;
}

Bitmap QuarterTurned(const Bitmap &picture, RotateFlipKind kind)
{
    if (kind != RotateFlipKind::TurnRight && kind != RotateFlipKind::TurnLeft)
        throw std::invalid_argument("QuarterTurned: unknown kind");
    const bool clockwise = kind == RotateFlipKind::TurnRight;
    if (picture.Format() == PixelFormat::pf24bit)
        return Turned(Bitmap::Converted(picture, PixelFormat::pf32bit), clockwise);
    return Turned(picture, clockwise);
}

void TurnUpright(Bitmap &picture, int orientation)
{
    switch (orientation) {
    case 2: MirrorLeftRight(picture); return;
    case 3:
        MirrorTopBottom(picture);
        MirrorLeftRight(picture);
        return;
    case 4: MirrorTopBottom(picture); return;
    case 5: picture = Transposed(picture, false, false); return;
    case 6: picture = Transposed(picture, false, true); return;
    case 7: picture = Transposed(picture, true, true); return;
    case 8: picture = Transposed(picture, true, false); return;
    default: return;  // 1, or a value no camera writes: the stored order stands
    }
}

Bitmap &BlendBitmaps(Bitmap &a, Bitmap &b, int weight)
{
    weight = std::clamp(weight, 0, 255);
    a.SetFormat(PixelFormat::pf24bit);
    b.SetFormat(PixelFormat::pf24bit);
    const int rows = std::min(a.Height(), b.Height());
    const int bytes = std::min(3 * a.Width(), 3 * b.Width());
    for (int y = 0; y < rows; ++y) {
        std::uint8_t *pa = a.ScanLine(y);
        const std::uint8_t *pb = b.ScanLine(y);
        for (int i = 0; i < bytes; ++i)
            pa[i] = std::uint8_t((weight * pa[i] + (255 - weight) * pb[i]) / 255);
    }
    return a;
}

void Brighten(Bitmap &picture, int amount)
{
    const int offset = int(std::clamp<std::int64_t>(std::int64_t(amount) * 255 / 200, -255, 255));
    ByteTable table;
    for (int v = 0; v < 256; ++v)
        table[std::size_t(v)] = Clamp(v + offset);
    MapChannels(picture, PixelFormat::pf24bit, TChannelTables(table, table, table));
}

bool LoadPictureFile(const QString &fileName, Bitmap &picture)
{
    Bitmap decoded;
    try {
        decoded = DecodeWithQt(fileName);
    } catch (const PictureFileError &) {
        decoded = Bitmap();  // unreadable: an empty picture, as for a file nothing reads
    } catch (const PictureTooLarge &) {
        decoded = Bitmap();
    }
    decoded.SetFormat(PixelFormat::pf32bit);
    picture = std::move(decoded);
    return true;
}

void RotateFlip(Bitmap &picture, RotateFlipKind kind)
{
    switch (kind) {
    case RotateFlipKind::TurnRight:
        picture.SetFormat(PixelFormat::pf32bit);
        picture = Turned(picture, true);
        return;
    case RotateFlipKind::TurnLeft:
        picture.SetFormat(PixelFormat::pf32bit);
        picture = Turned(picture, false);
        return;
    case RotateFlipKind::MirrorLeftRight:
        picture.SetFormat(PixelFormat::pf32bit);
        MirrorLeftRight(picture);
        return;
    case RotateFlipKind::MirrorTopBottom:
        picture.SetFormat(PixelFormat::pf32bit);
        MirrorTopBottom(picture);
        return;
    }
    throw std::invalid_argument("RotateFlip: unknown kind");  // a number cast to the kind
}

Bitmap Sharpened(const Bitmap &picture, float strength)
{
    const int w = picture.Width();
    const int h = picture.Height();
    if (w < 3 || h < 3 || !(strength >= kSharpenMin && strength <= kSharpenMax))  // also refuses NaN
        return picture;
    const float k = (strength - 1.0f) / 5.0f;
    const TSharpenWeights weights{Round(double(strength) * kFixedOne), Round(double(k) * kFixedOne)};

    // Reading the source in either format and writing a 24-bit result sets the format and
    // filters in one pass.
    Bitmap result(w, h, PixelFormat::pf24bit);
    TRows24 source(picture);
    const std::size_t bytes = std::size_t(w) * 3;
    std::memcpy(result.ScanLine(0), source.Row(0), bytes);
    for (int y = 1; y + 1 < h; ++y) {
        const std::uint8_t *centre = source.Row(y);
        std::uint8_t *out = result.ScanLine(y);
        SharpenRow(source.Row(y - 1), centre, source.Row(y + 1), out, bytes, weights);
        std::memcpy(out, centre, 3);
        std::memcpy(out + bytes - 3, centre + bytes - 3, 3);
    }
    std::memcpy(result.ScanLine(h - 1), source.Row(h - 1), bytes);
    return result;
}

void Sharpen(Bitmap &picture, float strength)
{
    if (picture.Width() < 3 || picture.Height() < 3 || !(strength >= kSharpenMin && strength <= kSharpenMax))
        return;
    picture = Sharpened(picture, strength);
}

void Smooth(Bitmap &picture, int n)
{
    // The edge rows are blended with the row inside them, which a picture one row high lacks.
    if (picture.Height() < 2)
        return;
    picture.SetFormat(PixelFormat::pf24bit);
    if (picture.Width() < 3)
        return;  // no inner column
    constexpr int kOnePassLimit = 7;
    const std::int64_t centreWeight = n <= kOnePassLimit ? kOnePassLimit - std::int64_t(n) : kOnePassLimit;
    const int passes = n <= kOnePassLimit ? 1 : n - (kOnePassLimit - 1);
    for (int pass = 0; pass < passes; ++pass)
        SmoothPass(picture, centreWeight);
}

void Saturate(Bitmap &picture, int value)
{
    double factor = std::fabs(value / 100.0);
    if (factor > kSaturationMaxFactor)
        factor = kSaturationMaxFactor;
    picture.SetFormat(PixelFormat::pf24bit);
    if (factor == 1.0)
        return;
    // In exact arithmetic a channel becomes Trunc(t) with
    //     t = S / 3 + (p / 100) (v - S / 3) = ((100 - p) S + 3 p v) / 300,
    // p = |value| limited to 5000, S = B + G + R. The double computation lands within 1e-9 of t
    // (values below 13 000, a handful of roundings), while a t that is not a whole number is at
    // least 1/300 away from the next one: the integer quotient then gives the same byte. Only
    // where t is a whole number 1 ... 255 may the double result fall either side of it; such
    // pixels are computed exactly as written.
    const int percent = int(std::min<std::int64_t>(std::abs(std::int64_t(value)), kSaturationMaxPercent));
    const int sumWeight = 100 - percent;
    const int channelWeight = 3 * percent;
    constexpr int kDenominator = 300;
    const int w = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t *p = picture.ScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int b = p[0], g = p[1], r = p[2];
            if (b == g && g == r)
                continue;  // gray (this includes the sums 0 and 765)
            const int base = sumWeight * (b + g + r);
            const int nb = base + channelWeight * b;
            const int ng = base + channelWeight * g;
            const int nr = base + channelWeight * r;
            const auto onWholeNumber = [](int numerator) {
                return numerator % kDenominator == 0 && numerator >= kDenominator && numerator <= 255 * kDenominator;
            };
            if (onWholeNumber(nb) || onWholeNumber(ng) || onWholeNumber(nr)) {
                SaturateExactly(p, factor);
                continue;
            }
            p[0] = Clamp(nb / kDenominator);  // a negative t truncates to 0 or below: 0 either way
            p[1] = Clamp(ng / kDenominator);
            p[2] = Clamp(nr / kDenominator);
        }
    }
}

}  // namespace lmk
