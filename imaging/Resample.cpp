// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Resample.h"

#include "imaging/Numeric.h"
#include "imaging/PixelWords.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace lmk {

namespace {

// The horizontal pass keeps 7 fraction bits: 255 << 7 still fits a signed 16-bit sample, so
// the ring of intermediate rows stays small and the vertical sums stay within 32 bits.
constexpr int kMidBits = 7;
constexpr int kMidMax = 255 << kMidBits;
constexpr int kHorizontalShift = kWeightBits - kMidBits;
constexpr int kVerticalShift = kWeightBits + kMidBits;

double TriangleWeight(double x)
{
    x = std::fabs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

// Keys' cubic convolution kernel with a = -0.5 (Catmull-Rom): interpolating, and exact for
// quadratic ramps.
double CatmullRomWeight(double x)
{
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x < 1.0)
        return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
    if (x < 2.0)
        return ((a * x - 5.0 * a) * x + 8.0 * a) * x - 4.0 * a;
    return 0.0;
}

struct RealWeights {
    int First = 0;
    std::vector<double> W;
};

// Each output covers [j * scale, (j + 1) * scale) of the source; a sample weighs by the length
// it shares with that span.
RealWeights AreaWeights(int j, double scale, int sourceLength)
{
    const double lo = j * scale;
    const double hi = (j + 1) * scale;
    const int first = std::clamp(int(std::floor(lo)), 0, sourceLength - 1);
    const int last = std::clamp(int(std::ceil(hi)) - 1, first, sourceLength - 1);
    RealWeights r;
    r.First = first;
    for (int i = first; i <= last; ++i)
        r.W.push_back(std::max(0.0, std::min(hi, i + 1.0) - std::max(lo, double(i))));
    return r;
}

// A kernel of the resampler: its weight function and the distance from the centre beyond
// which its weights are 0.
struct KernelShape {
    double (*Weight)(double);
    double Support;
};

template <const KernelShape &Shape>
RealWeights KernelWeights(int j, double scale, int sourceLength, bool prefilter)
{
    const double widen = prefilter ? std::max(scale, 1.0) : 1.0;
    const double support = Shape.Support * widen;
    const double centre = (j + 0.5) * scale;
    const int first = std::max(0, int(std::floor(centre - support)));
    const int end = std::min(sourceLength, int(std::ceil(centre + support)));
    RealWeights r;
    r.First = first;
    for (int i = first; i < end; ++i)
        r.W.push_back(Shape.Weight((i + 0.5 - centre) / widen));
    return r;
}

RealWeights AreaWeightsOf(int j, double scale, int sourceLength, bool) { return AreaWeights(j, scale, sourceLength); }

constexpr KernelShape kTriangle{TriangleWeight, 1.0};
constexpr KernelShape kCatmullRom{CatmullRomWeight, 2.0};

// The contributions of output j for each ResampleKernel, in the order of its values.
using Contributions = RealWeights (*)(int j, double scale, int sourceLength, bool prefilter);
constexpr Contributions kKernels[] = {
    AreaWeightsOf,                  // ResampleKernel::Area
    KernelWeights<kTriangle>,       // ResampleKernel::Triangle
    KernelWeights<kCatmullRom>,     // ResampleKernel::CatmullRom
};

// Normalises to kWeightOne exactly (the rounding remainder goes to the largest weight, so a
// flat colour stays flat) and drops zero weights at both ends.
void Quantise(const RealWeights &real, int &first, std::vector<std::int16_t> &out)
{
    double sum = 0.0;
    for (double w : real.W)
        sum += w;
    std::vector<int> q(real.W.size(), 0);
    if (sum == 0.0 || q.empty()) {  // cannot happen for a sane axis; fall back to the nearest sample
        q.assign(1, kWeightOne);
    } else {
        int total = 0;
        for (std::size_t i = 0; i < q.size(); ++i)
            total += q[i] = int(std::lround(real.W[i] / sum * kWeightOne));
        const auto largest = std::max_element(q.begin(), q.end());
        *largest += kWeightOne - total;
    }
    std::size_t begin = 0;
    std::size_t end = q.size();
    while (end - begin > 1 && q[begin] == 0)
        ++begin;
    while (end - begin > 1 && q[end - 1] == 0)
        --end;
    first = real.First + int(begin);
    out.assign(q.begin() + std::ptrdiff_t(begin), q.begin() + std::ptrdiff_t(end));
}

}  // namespace

bool AxisWeights::IsIdentity() const
{
    for (int j = 0; j < Count(); ++j)
        if (Taps[j] != 1 || First[j] != First[0] + j)
            return false;
    return true;
}

AxisWeights MakeAxisWeights(int sourceLength, int destLength, int firstOutput, int count,
                            ResampleKernel kernel, bool prefilter)
{
    if (sourceLength <= 0 || destLength <= 0 || count < 0 || firstOutput < 0 || firstOutput + count > destLength)
        throw std::invalid_argument("MakeAxisWeights: axis out of range");
    if (std::size_t(kernel) >= std::size(kKernels))
        throw std::invalid_argument("MakeAxisWeights: unknown kernel");
    const Contributions contributions = kKernels[std::size_t(kernel)];
    const double scale = double(sourceLength) / destLength;
    std::vector<std::vector<std::int16_t>> rows(static_cast<std::size_t>(count));
    AxisWeights axis;
    axis.First.resize(std::size_t(count));
    axis.Taps.resize(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const int j = firstOutput + k;
        const RealWeights real = contributions(j, scale, sourceLength, prefilter);
        Quantise(real, axis.First[std::size_t(k)], rows[std::size_t(k)]);
        axis.Taps[std::size_t(k)] = int(rows[std::size_t(k)].size());
        axis.MaxTaps = std::max(axis.MaxTaps, axis.Taps[std::size_t(k)]);
    }
    axis.Weights.assign(std::size_t(count) * std::size_t(axis.MaxTaps), 0);
    for (int k = 0; k < count; ++k)
        std::copy(rows[std::size_t(k)].begin(), rows[std::size_t(k)].end(),
                  axis.Weights.begin() + std::ptrdiff_t(k) * axis.MaxTaps);
    return axis;
}

void PixelMap::ApplyRow(std::uint8_t *p, int count, int bytesPerPixel) const
{
    Tables.MapRow(p, p, count, bytesPerPixel, bytesPerPixel);
    if (!MixesColors())
        return;
    // Colourfulness scales each channel's distance from the pixel's grey; the tint then moves
    // red and green in opposite directions (50 levels at the ends of its range).
    const int gain = 100 + Colorfulness;
    const int tint = RedGreenTint / 2;
    for (int x = 0; x < count; ++x, p += bytesPerPixel) {
        const int grey = (p[0] + p[1] + p[2]) / 3;
        const int b = grey + (p[0] - grey) * gain / 100;
        const int g = grey + (p[1] - grey) * gain / 100 - tint;
        const int r = grey + (p[2] - grey) * gain / 100 + tint;
        p[0] = Clamp(b);
        p[1] = Clamp(g);
        p[2] = Clamp(r);
    }
}

namespace {

// Copies (and converts) the source region row for row: the path of every 1:1 stretch.
template <int SB, int DB>
void CopyRows(const Bitmap &source, const QRect &sourceRect, Bitmap &target, QPoint origin,
              int firstColumn, int firstRow, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *s = source.ScanLine(sourceRect.y() + firstRow + y) + std::ptrdiff_t(sourceRect.x() + firstColumn) * SB;
        std::uint8_t *d = target.ScanLine(origin.y() + y) + std::ptrdiff_t(origin.x()) * DB;
        if constexpr (SB == DB && SB == 3) {
            std::memcpy(d, s, std::size_t(width) * 3);
        } else {
            for (int x = 0; x < width; ++x, s += SB, d += DB) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                if constexpr (DB == 4)
                    d[3] = 255;
            }
        }
    }
}

// mid[c] := the four channels of one output pixel of the horizontal pass: the sum over k < taps
// of p[k * 4 + c] * w[k], rounded, shifted to kMidBits fraction bits and limited to 0 ... kMidMax.
inline void FilterPixel(const std::uint8_t *p, const std::int16_t *w, int taps, std::int16_t *mid)
{
    constexpr std::int32_t half = 1 << (kHorizontalShift - 1);
#if defined(__SSE2__)
    // Two source pixels per step: their channels interleaved as 16-bit pairs, multiplied by the
    // pair of weights and added pairwise (pmaddwd), give the four channel sums at once.
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = _mm_set1_epi32(half);
    int k = 0;
    for (; k + 1 < taps; k += 2) {
        std::uint64_t two;
        std::memcpy(&two, p + std::ptrdiff_t(k) * 4, 8);
        const __m128i wide = _mm_unpacklo_epi8(_mm_cvtsi64_si128(std::int64_t(two)), zero);
        const __m128i pairs = _mm_unpacklo_epi16(wide, _mm_srli_si128(wide, 8));
        const __m128i weights = _mm_set1_epi32(int(std::uint32_t(std::uint16_t(w[k + 1])) << 16 | std::uint16_t(w[k])));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(pairs, weights));
    }
    if (k < taps) {
        std::uint32_t one;
        std::memcpy(&one, p + std::ptrdiff_t(k) * 4, 4);
        const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(one)), zero), zero);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(wide, _mm_set1_epi32(std::uint16_t(w[k]))));
    }
    // Saturating to 16 bits first changes nothing that the limits below would keep.
    const __m128i shifted = _mm_packs_epi32(_mm_srai_epi32(sum, kHorizontalShift), zero);
    const __m128i limited = _mm_min_epi16(_mm_max_epi16(shifted, zero), _mm_set1_epi16(kMidMax));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(mid), limited);
#else
    std::int32_t acc[4] = {};
    for (int k = 0; k < taps; ++k, p += 4)
        for (int c = 0; c < 4; ++c)
            acc[c] += p[c] * w[k];
    for (int c = 0; c < 4; ++c)
        mid[c] = std::int16_t(std::clamp((acc[c] + half) >> kHorizontalShift, 0, kMidMax));
#endif
}

#if defined(__SSE2__)
// Bytes i, i + 1, ... of one output row of the vertical pass, a vector's worth at a time: the
// intermediate rows `rows` (2 * pairs of them) weighted by the 16-bit weight pairs `weights`
// (the lower one for the first row of a pair), rounded, shifted, limited to 0 ... 255 and
// or-ed with `fill`. The sums are exact 32-bit sums, as in the scalar loop. Gives the first
// value left to do.
template <class V>
LMK_LANES_INLINE std::size_t VerticalBytes(const std::int16_t *const *rows, const std::uint32_t *weights, int pairs,
                                           std::uint8_t *out, std::size_t i, std::size_t length, std::uint32_t fill)
{
    constexpr std::size_t kHalf = V::kBytes / 2;  // 16-bit values per vector
    const V half = V::Fill32(1u << (kVerticalShift - 1));
    const V orFill = V::Fill32(fill);
    for (; i + 2 * kHalf <= length; i += 2 * kHalf) {
        V sums[4] = {V::Zero(), V::Zero(), V::Zero(), V::Zero()};
        for (int k = 0; k < pairs; ++k) {
            const auto *a = reinterpret_cast<const std::uint8_t *>(rows[2 * k] + i);
            const auto *b = reinterpret_cast<const std::uint8_t *>(rows[2 * k + 1] + i);
            const V w = V::Fill32(weights[k]);
            for (int part = 0; part < 2; ++part) {
                const V first = V::Load(a + part * V::kBytes), second = V::Load(b + part * V::kBytes);
                sums[2 * part] = V::Add32(sums[2 * part], V::MulAddPairs16(V::InterleaveLow16(first, second), w));
                sums[2 * part + 1] = V::Add32(sums[2 * part + 1], V::MulAddPairs16(V::InterleaveHigh16(first, second), w));
            }
        }
        V values[2];
        for (int part = 0; part < 2; ++part)
            values[part] = V::Narrow32(V::template ShiftRightSigned32<kVerticalShift>(V::Add32(sums[2 * part], half)),
                                       V::template ShiftRightSigned32<kVerticalShift>(V::Add32(sums[2 * part + 1], half)));
        V::Store(out + i, V::Or(V::NarrowInOrder(values[0], values[1]), orFill));
    }
    return i;
}
#endif

#if defined(LMK_WIDE_VECTORS)
LMK_AVX2 std::size_t VerticalBytesWide(const std::int16_t *const *rows, const std::uint32_t *weights, int pairs,
                                       std::uint8_t *out, std::size_t length, std::uint32_t fill)
{
    return VerticalBytes<pixelwords::Vec256>(rows, weights, pairs, out, 0, length, fill);
}
#endif

// Works in four bytes per pixel whatever the pixel sizes: a 24-bit source row is widened once
// before its horizontal pass, which then runs on whole pixel words, and a 24-bit target row is
// narrowed from the vertical pass's result. The colour channels come out the same either way.
template <int SB, int DB>
class Resampler {
public:
    Resampler(const Bitmap &source, const QRect &sourceRect, const AxisWeights &xs, const AxisWeights &ys)
        : FSource(source), FRect(sourceRect), FXs(xs), FYs(ys), FRowLength(std::size_t(xs.Count()) * 4),
          FRing(FRowLength * std::size_t(std::max(ys.MaxTaps, 1))), FRingRow(std::size_t(std::max(ys.MaxTaps, 1)), -1),
          FTapRows(std::size_t(std::max(ys.MaxTaps, 1)) + 1), FPairWeights(std::size_t(std::max(ys.MaxTaps, 1) + 1) / 2),
          FBytes(DB == 4 ? 0 : FRowLength)
    {
        if constexpr (SB == 3) {
            // Only the columns the outputs read are widened.
            FFirstColumn = xs.First[0];
            int end = FFirstColumn;
            for (int x = 0; x < xs.Count(); ++x) {
                FFirstColumn = std::min(FFirstColumn, xs.First[std::size_t(x)]);
                end = std::max(end, xs.First[std::size_t(x)] + xs.Taps[std::size_t(x)]);
            }
            FWideSource.resize(std::size_t(end - FFirstColumn) * 4);
        }
    }

    void WriteRow(int output, std::uint8_t *d)
    {
        // The rows and weights in pairs; an odd last row is paired with itself at weight 0.
        const std::int16_t *w = FYs.WeightsOf(output);
        const int first = FYs.First[std::size_t(output)];
        const int taps = FYs.Taps[std::size_t(output)];
        for (int k = 0; k < taps; ++k)
            FTapRows[std::size_t(k)] = Row(first + k);
        FTapRows[std::size_t(taps)] = FTapRows[std::size_t(taps - 1)];
        const int pairs = (taps + 1) / 2;
        for (int k = 0; k < pairs; ++k) {
            const std::int16_t upper = 2 * k + 1 < taps ? w[2 * k + 1] : std::int16_t(0);
            FPairWeights[std::size_t(k)] = std::uint16_t(w[2 * k]) | std::uint32_t(std::uint16_t(upper)) << 16;
        }
        // A 32-bit target straight, the fourth byte set to 255 on the way; a 24-bit one through a
        // row that is narrowed.
        std::uint8_t *bytes = DB == 4 ? d : FBytes.data();
        constexpr std::uint32_t kFill = DB == 4 ? 0xFF000000u : 0;
        std::size_t i = 0;
#if defined(LMK_WIDE_VECTORS)
        if (pixelwords::WideVectors())
            i = VerticalBytesWide(FTapRows.data(), FPairWeights.data(), pairs, bytes, FRowLength, kFill);
#endif
#if defined(__SSE2__)
        i = VerticalBytes<pixelwords::Vec128>(FTapRows.data(), FPairWeights.data(), pairs, bytes, i, FRowLength, kFill);
#endif
        constexpr std::int32_t half = 1 << (kVerticalShift - 1);
        for (; i < FRowLength; ++i) {
            std::int32_t sum = 0;
            for (int k = 0; k < taps; ++k)
                sum += FTapRows[std::size_t(k)][i] * std::int32_t(w[k]);
            bytes[i] = kFill != 0 && i % 4 == 3 ? 255 : Clamp((sum + half) >> kVerticalShift);
        }
        if constexpr (DB == 3)
            pixelwords::NarrowRow(bytes, d, FXs.Count());
    }

private:
    // The horizontally filtered source row `row`, computed when first needed. Rows are kept
    // in a ring as large as the widest vertical window, so each is filtered once.
    const std::int16_t *Row(int row)
    {
        const std::size_t slot = std::size_t(row) % FRingRow.size();
        std::int16_t *mid = FRing.data() + slot * FRowLength;
        if (FRingRow[slot] != row) {
            FilterRow(row, mid);
            FRingRow[slot] = row;
        }
        return mid;
    }

    void FilterRow(int row, std::int16_t *mid)
    {
        const std::uint8_t *s = FSource.ScanLine(FRect.y() + row) + std::ptrdiff_t(FRect.x()) * SB;
        if constexpr (SB == 3) {
            pixelwords::WidenRow(s + std::ptrdiff_t(FFirstColumn) * 3, FWideSource.data(), int(FWideSource.size() / 4));
            s = FWideSource.data();
        }
        for (int x = 0; x < FXs.Count(); ++x, mid += 4)
            FilterPixel(s + std::ptrdiff_t(FXs.First[std::size_t(x)] - FFirstColumn) * 4, FXs.WeightsOf(x),
                        FXs.Taps[std::size_t(x)], mid);
    }

    const Bitmap &FSource;
    const QRect FRect;
    const AxisWeights &FXs;
    const AxisWeights &FYs;
    const std::size_t FRowLength;
    std::vector<std::int16_t> FRing;
    std::vector<int> FRingRow;
    std::vector<const std::int16_t *> FTapRows;
    std::vector<std::uint32_t> FPairWeights;
    int FFirstColumn = 0;                    // of a 24-bit source: the first column FWideSource holds
    std::vector<std::uint8_t> FWideSource;  // the columns of a 24-bit source row the outputs read, widened
    std::vector<std::uint8_t> FBytes;
};

template <int SB, int DB>
void Resample(const Bitmap &source, const QRect &sourceRect, Bitmap &target, QPoint origin,
              const AxisWeights &xs, const AxisWeights &ys, const PixelMap *map)
{
    const int width = xs.Count();
    const int height = ys.Count();
    if (xs.IsIdentity() && ys.IsIdentity()) {
        CopyRows<SB, DB>(source, sourceRect, target, origin, xs.First[0], ys.First[0], width, height);
        if (map)
            for (int y = 0; y < height; ++y)
                map->ApplyRow(target.ScanLine(origin.y() + y) + std::ptrdiff_t(origin.x()) * DB, width, DB);
        return;
    }
    Resampler<SB, DB> resampler(source, sourceRect, xs, ys);
    for (int y = 0; y < height; ++y) {
        std::uint8_t *d = target.ScanLine(origin.y() + y) + std::ptrdiff_t(origin.x()) * DB;
        resampler.WriteRow(y, d);
        if (map)
            map->ApplyRow(d, width, DB);
    }
}

}  // namespace

void ResampleInto(const Bitmap &source, const QRect &sourceRect, Bitmap &target, QPoint targetOrigin,
                  const AxisWeights &xs, const AxisWeights &ys, const PixelMap *map)
{
    if (&source == &target)
        throw std::invalid_argument("ResampleInto: source and target are the same picture");
    if (xs.Count() == 0 || ys.Count() == 0)
        return;
    pixelwords::WithPixelSizes(source.BytesPerPixel(), target.BytesPerPixel(), [&](auto from, auto to) {
        Resample<from, to>(source, sourceRect, target, targetOrigin, xs, ys, map);
    });
}

namespace {

template <int Bpp>
void HalveRows(const Bitmap &picture, Bitmap &half)
{
    constexpr int kFourth = 3;
    constexpr std::uint8_t kOpaque = 255;
    for (int y = 0; y < half.Height(); ++y) {
        const std::uint8_t *upper = picture.ScanLine(2 * y);
        const std::uint8_t *lower = picture.ScanLine(2 * y + 1);
        std::uint8_t *out = half.ScanLine(y);
        for (int x = 0; x < half.Width(); ++x, upper += 2 * Bpp, lower += 2 * Bpp, out += 4) {
            for (int c = 0; c < 3; ++c)
                out[c] = std::uint8_t((upper[c] + upper[Bpp + c] + lower[c] + lower[Bpp + c] + 2) >> 2);
            out[kFourth] = kOpaque;
        }
    }
}

}  // namespace

Bitmap HalvedCopy(const Bitmap &picture)
{
    Bitmap half(picture.Width() / 2, picture.Height() / 2, PixelFormat::pf32bit);
    if (picture.BytesPerPixel() == 3)
        HalveRows<3>(picture, half);
    else
        HalveRows<4>(picture, half);
    return half;
}

}  // namespace lmk
