// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_RotateFast.h"

#include "imaging/Numeric.h"
#include "imaging/PixelWords.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>


namespace lmk {

namespace {

// The angle functions' own value of pi, with fewer digits than the library's: the sizes and
// positions of the turned picture are defined with it.
constexpr double kPi = 3.14159265358979;
constexpr double kDegreesPerStep = 30.0;
constexpr double kStepTolerance = 1e-7;
constexpr double kCos30 = 0.866025403784439;
// cos of 0, 30, 60, ... 330 degrees.
constexpr std::array<double, 12> kStepCosines = {1, kCos30, 0.5, 0, -0.5, -kCos30, -1, -kCos30, -0.5, 0, 0.5, kCos30};

// Tolerance of the size rounding: a size a hair above a whole number is not rounded up.
constexpr double kCeilNudge = 5e-10;
constexpr double kCeilTolerance = 1e-9;

// Cosine of x degrees, exact for multiples of 30 degrees, so that quarter and half turns place
// pixels on whole positions.
double CosDegrees(double x)
{
    const double steps = x / kDegreesPerStep;
    if (std::fabs(steps - std::nearbyint(steps)) < kStepTolerance) {
        int r = Round(x) % 360;
        if (r < 0)
            r += 360;
        return kStepCosines[std::size_t(r / 30)];
    }
    return std::cos(x * kPi / 180);
}

int CeilTolerant(double v)
{
    const int whole = Trunc(v + kCeilNudge);
    if (std::fabs(v - whole) < kCeilTolerance)
        return whole;
    return Trunc(v + 1);
}

// The angle brought into 0 ... 360 (-360 gives 360, which turns like 0).
double NormalisedAngle(double angle)
{
    const double turns = std::trunc(angle / 360);
    return angle >= 0 ? angle - 360 * turns : angle - 360 * (turns - 1);
}

// Nearest integer, exact halves to even, for values well inside the int range: the processor's
// conversion in its default rounding mode gives the same as Round without a library call.
inline int RoundSmall(double v)
{
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(v));
#else
    return Round(v);
#endif
}

struct TChannels {
    double B, G, R;
};

inline TChannels ChannelsOf(std::uint32_t pixel)
{
    return {double(pixel & 0xFF), double((pixel >> 8) & 0xFF), double((pixel >> 16) & 0xFF)};
}

inline std::uint32_t PixelOf(double b, double g, double r, std::uint32_t fourth)
{
    return std::uint32_t(Clamp(RoundSmall(b))) | std::uint32_t(Clamp(RoundSmall(g))) << 8 |
           std::uint32_t(Clamp(RoundSmall(r))) << 16 | fourth << 24;
}

// Samples the 32-bit source at (xs, ys) with the rules of the free rotation: background
// outside, plain bilinear inside, and at the edge the missing neighbours replaced by the
// background colour.
class TSampler {
public:
    TSampler(const Bitmap &source32, std::uint32_t background)
        : FSource(source32), FWidth(source32.Width()), FHeight(source32.Height()),
          // 0x00BBGGRR as a pixel in memory order B, G, R, fourth byte 0
          FBackground((background >> 16 & 0xFF) | (background & 0xFF00) | (background & 0xFF) << 16),
          FBackChannels{double((background >> 16) & 0xFF), double((background >> 8) & 0xFF), double(background & 0xFF)}
    {
    }

    std::uint32_t At(double xs, double ys) const
    {
        const int bx = (xs > -1 && xs < 0) ? -1 : Trunc(xs);
        const int by = (ys > -1 && ys < 0) ? -1 : Trunc(ys);
        if (!(xs > -1 && bx + 1 <= FWidth && ys > -1 && by + 1 <= FHeight))
            return FBackground;
        const double fx = std::fabs(xs - bx);
        const double fy = std::fabs(ys - by);
        const double wTL = (1 - fx) * (1 - fy);
        const double wTR = fx * (1 - fy);
        const double wBL = (1 - fx) * fy;
        const double wBR = fx * fy;
        const bool inside = xs >= 0 && bx + 1 < FWidth && ys >= 0 && by + 1 < FHeight;
        const TChannels tl = inside || !(xs < 0 || ys < 0) ? ChannelsOf(Pixel(bx, by)) : FBackChannels;
        const TChannels tr = inside || !(ys < 0 || bx == FWidth - 1) ? ChannelsOf(Pixel(bx + 1, by)) : FBackChannels;
        const TChannels bl = inside || !(xs < 0 || by == FHeight - 1) ? ChannelsOf(Pixel(bx, by + 1)) : FBackChannels;
        const TChannels br = inside || !(bx == FWidth - 1 || by == FHeight - 1) ? ChannelsOf(Pixel(bx + 1, by + 1)) : FBackChannels;
        return PixelOf(tl.B * wTL + tr.B * wTR + bl.B * wBL + br.B * wBR,
                       tl.G * wTL + tr.G * wTR + bl.G * wBL + br.G * wBR,
                       tl.R * wTL + tr.R * wTR + bl.R * wBL + br.R * wBR, 0xFF);
    }

    std::uint32_t Background() const { return FBackground; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    const Bitmap &Source() const { return FSource; }

private:
    std::uint32_t Pixel(int x, int y) const
    {
        std::uint32_t v;
        std::memcpy(&v, FSource.ScanLine(y) + std::ptrdiff_t(x) * 4, 4);
        return v;
    }

    const Bitmap &FSource;
    int FWidth, FHeight;
    std::uint32_t FBackground;
    TChannels FBackChannels;
};

// One result row: xs = columnC - rowS + cx and ys = columnS + rowC + cy for every column, each
// pixel sampled at (xs, ys).
void RotateRow(const TSampler &sampler, const double *columnC, const double *columnS, double rowS, double rowC,
               double cx, double cy, int count, std::uint8_t *out)
{
    for (int ox = 0; ox < count; ++ox) {
        const std::uint32_t pixel = sampler.At(columnC[ox] - rowS + cx, columnS[ox] + rowC + cy);
        std::memcpy(out + std::ptrdiff_t(ox) * 4, &pixel, 4);
    }
}

#if defined(LMK_WIDE_VECTORS)
// The four-pixel row keeps ten neighbours' channels, four weights and its constants in vector
// registers: AVX-512VL's 32 hold them, AVX2's 16 would spill them to memory on every pixel. It
// is compiled for processors with AVX-512VL and chosen while the program runs.
#define LMK_AVX512VL __attribute__((target("avx2,avx512f,avx512vl")))

const bool gWideRotation = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
}();

// The four channels of the 32-bit pixel at `p` as doubles.
LMK_AVX512VL inline __m256d Channels(const std::uint8_t *p)
{
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(pixelwords::Load32(p)))));
}

// Pixel K of four, interpolated from its neighbours' channels with the weights in lane K of
// wTL ... wBR: TL wTL + TR wTR + BL wBL + BR wBR over the four channels side by side, added in
// the sampler's order, rounded as the processor rounds by default (nearest, halves to even).
template <int K>
LMK_AVX512VL inline __m128i Blend(__m256d tl, __m256d tr, __m256d bl, __m256d br, __m256d wTL, __m256d wTR,
                                  __m256d wBL, __m256d wBR)
{
    constexpr int kLane = K * 0x55;  // lane K in all four places
    __m256d sum = _mm256_mul_pd(tl, _mm256_permute4x64_pd(wTL, kLane));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(tr, _mm256_permute4x64_pd(wTR, kLane)));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(bl, _mm256_permute4x64_pd(wBL, kLane)));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(br, _mm256_permute4x64_pd(wBR, kLane)));
    return _mm256_cvtpd_epi32(sum);
}

// Pixel K with its top-left neighbour at `p`.
template <int K>
LMK_AVX512VL inline __m128i Interpolate(const std::uint8_t *p, std::ptrdiff_t stride, __m256d wTL, __m256d wTR,
                                        __m256d wBL, __m256d wBR)
{
    return Blend<K>(Channels(p), Channels(p + 4), Channels(p + stride), Channels(p + stride + 4), wTL, wTR, wBL, wBR);
}

// The same row four pixels at a time. Positions and weights of four pixels are formed side by
// side, and where all four lie inside the picture (no neighbour missing) each pixel's channels
// are interpolated side by side: the same double operations in the same order as the sampler's
// (never fused into multiply-adds, which would round differently: the file is compiled with
// -ffp-contract=off), so every byte comes out the same.
// Groups wholly outside get the background; groups touching the edge go through the sampler.
LMK_AVX512VL void RotateRowWide(const TSampler &sampler, const double *columnC, const double *columnS, double rowS,
                                double rowC, double cx, double cy, int count, std::uint8_t *out)
{
    const Bitmap &source = sampler.Source();
    const std::uint8_t *pixels = source.ScanLine(0);
    const std::ptrdiff_t stride = source.Stride();
    const __m256d vRowS = _mm256_set1_pd(rowS);
    const __m256d vRowC = _mm256_set1_pd(rowC);
    const __m256d vCx = _mm256_set1_pd(cx);
    const __m256d vCy = _mm256_set1_pd(cy);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d minusOne = _mm256_set1_pd(-1.0);
    const __m256d one = _mm256_set1_pd(1.0);
    // Inside means both neighbours exist: 0 <= xs < W - 1 (so that Trunc(xs) + 1 < W), likewise
    // ys. Outside means the sampler gives the background: not (-1 < xs < W and -1 < ys < H).
    const __m256d lastX = _mm256_set1_pd(double(sampler.Width() - 1));
    const __m256d lastY = _mm256_set1_pd(double(sampler.Height() - 1));
    const __m256d endX = _mm256_set1_pd(double(sampler.Width()));
    const __m256d endY = _mm256_set1_pd(double(sampler.Height()));
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    const __m128i background = _mm_set1_epi32(int(sampler.Background()));
    const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
    int ox = 0;
    for (; ox + 4 <= count; ox += 4) {
        std::uint8_t *target = out + std::ptrdiff_t(ox) * 4;
        const __m256d xs = _mm256_add_pd(_mm256_sub_pd(_mm256_loadu_pd(columnC + ox), vRowS), vCx);
        const __m256d ys = _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(columnS + ox), vRowC), vCy);
        const __m256d inside = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(xs, zero, _CMP_GE_OQ), _mm256_cmp_pd(xs, lastX, _CMP_LT_OQ)),
                                             _mm256_and_pd(_mm256_cmp_pd(ys, zero, _CMP_GE_OQ), _mm256_cmp_pd(ys, lastY, _CMP_LT_OQ)));
        if (_mm256_movemask_pd(inside) != 0xF) {
            const __m256d near = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(xs, minusOne, _CMP_GT_OQ), _mm256_cmp_pd(xs, endX, _CMP_LT_OQ)),
                                               _mm256_and_pd(_mm256_cmp_pd(ys, minusOne, _CMP_GT_OQ), _mm256_cmp_pd(ys, endY, _CMP_LT_OQ)));
            if (_mm256_movemask_pd(near) == 0)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(target), background);
            else
                RotateRow(sampler, columnC + ox, columnS + ox, rowS, rowC, cx, cy, 4, target);
            continue;
        }
        const __m128i ix = _mm256_cvttpd_epi32(xs);
        const __m128i iy = _mm256_cvttpd_epi32(ys);
        const __m256d fx = _mm256_sub_pd(xs, _mm256_cvtepi32_pd(ix));
        const __m256d fy = _mm256_sub_pd(ys, _mm256_cvtepi32_pd(iy));
        const __m256d gx = _mm256_sub_pd(one, fx);
        const __m256d gy = _mm256_sub_pd(one, fy);
        const __m256d wTL = _mm256_mul_pd(gx, gy);
        const __m256d wTR = _mm256_mul_pd(fx, gy);
        const __m256d wBL = _mm256_mul_pd(gx, fy);
        const __m256d wBR = _mm256_mul_pd(fx, fy);
        __m128i bytes;
        const __m128i firstX = _mm_shuffle_epi32(ix, 0);
        const __m128i firstY = _mm_shuffle_epi32(iy, 0);
        if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(_mm_sub_epi32(ix, firstX), steps), _mm_cmpeq_epi32(iy, firstY))) == 0xFFFF) {
            // The usual case at small angles: the four pixels lie side by side between the same
            // two rows, each one's right neighbours being the next one's left neighbours, so
            // five pixels of each row are read and converted once.
            const std::uint8_t *p = pixels + std::ptrdiff_t(_mm_cvtsi128_si32(firstY)) * stride + std::ptrdiff_t(_mm_cvtsi128_si32(firstX)) * 4;
            const std::uint8_t *q = p + stride;
            const __m256d t0 = Channels(p), t1 = Channels(p + 4), t2 = Channels(p + 8), t3 = Channels(p + 12), t4 = Channels(p + 16);
            const __m256d b0 = Channels(q), b1 = Channels(q + 4), b2 = Channels(q + 8), b3 = Channels(q + 12), b4 = Channels(q + 16);
            bytes = _mm_packus_epi16(_mm_packus_epi32(Blend<0>(t0, t1, b0, b1, wTL, wTR, wBL, wBR), Blend<1>(t1, t2, b1, b2, wTL, wTR, wBL, wBR)),
                                     _mm_packus_epi32(Blend<2>(t2, t3, b2, b3, wTL, wTR, wBL, wBR), Blend<3>(t3, t4, b3, b4, wTL, wTR, wBL, wBR)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(target), _mm_or_si128(bytes, opaque));
            continue;
        }
        // Byte offsets of the four top-left neighbours.
        const __m256i offsets = _mm256_add_epi64(_mm256_mul_epi32(_mm256_cvtepi32_epi64(iy), _mm256_set1_epi64x(stride)),
                                                 _mm256_slli_epi64(_mm256_cvtepi32_epi64(ix), 2));
        alignas(32) std::int64_t at[4];
        _mm256_store_si256(reinterpret_cast<__m256i *>(at), offsets);
        const __m128i p0 = Interpolate<0>(pixels + at[0], stride, wTL, wTR, wBL, wBR);
        const __m128i p1 = Interpolate<1>(pixels + at[1], stride, wTL, wTR, wBL, wBR);
        const __m128i p2 = Interpolate<2>(pixels + at[2], stride, wTL, wTR, wBL, wBR);
        const __m128i p3 = Interpolate<3>(pixels + at[3], stride, wTL, wTR, wBL, wBR);
        // Clamped to 0 ... 255 by the saturating packs; the fourth byte becomes 255.
        bytes = _mm_packus_epi16(_mm_packus_epi32(p0, p1), _mm_packus_epi32(p2, p3));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target), _mm_or_si128(bytes, opaque));
    }
    RotateRow(sampler, columnC + ox, columnS + ox, rowS, rowC, cx, cy, count - ox, out + std::ptrdiff_t(ox) * 4);
}
#endif

}  // namespace

std::optional<Bitmap> RotateBitmap(const Bitmap &picture, double angle, std::uint32_t background)
{
    if (picture.Empty() || !(picture.Format() == PixelFormat::pf24bit || picture.Format() == PixelFormat::pf32bit) ||
        !std::isfinite(angle))
        return std::nullopt;
    const double theta = NormalisedAngle(angle);
    const double c = CosDegrees(theta);
    const double s = CosDegrees(theta + 90);  // -sin(theta)

    const int w = picture.Width();
    const int h = picture.Height();
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    // The corners' signs; i and j pick the corners that span the turned width and height.
    constexpr int kCornerX[4] = {-1, 1, 1, -1};
    constexpr int kCornerY[4] = {-1, -1, 1, 1};
    const int q = Trunc(theta / 90) % 4;
    const int i = (q + 2) % 4;
    const int j = (q + 3) % 4;
    const int newW = CeilTolerant((kCornerX[i] * cx * c - kCornerY[i] * cy * s) * 2);
    const int newH = CeilTolerant((kCornerX[j] * cx * s + kCornerY[j] * cy * c) * 2);
    if (!Bitmap::FitsInMemory(newW, newH))
        throw PictureTooLarge();
    const int dx = Div(newW - w, 2);
    const int dy = Div(newH - h, 2);

    Bitmap converted;
    if (picture.Format() != PixelFormat::pf32bit) {
        converted = picture;
        converted.SetFormat(PixelFormat::pf32bit);
    }
    const TSampler sampler(picture.Format() == PixelFormat::pf32bit ? picture : converted, background);

    // xs = (px - cx) c - (py - cy) s + cx and ys = (px - cx) s + (py - cy) c + cy, evaluated in
    // this order: the column products are the same in every row and the row products the same
    // in every column, so both are formed once.
    std::vector<double> columnC(static_cast<std::size_t>(newW));
    std::vector<double> columnS(static_cast<std::size_t>(newW));
    for (int ox = 0; ox < newW; ++ox) {
        const double u = double(ox - dx) - cx;
        columnC[std::size_t(ox)] = u * c;
        columnS[std::size_t(ox)] = u * s;
    }
    Bitmap result(newW, newH, PixelFormat::pf32bit);
    auto rotateRow = RotateRow;
#if defined(LMK_WIDE_VECTORS)
    if (pixelwords::gWideVectors && gWideRotation)
        rotateRow = RotateRowWide;
#endif
    for (int oy = 0; oy < newH; ++oy) {
        const double v = double(oy - dy) - cy;
        rotateRow(sampler, columnC.data(), columnS.data(), v * s, v * c, cx, cy, newW, result.ScanLine(oy));
    }
    return result;
}

}  // namespace lmk
