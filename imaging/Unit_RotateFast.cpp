// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_RotateFast.h"

#include "imaging/Numeric.h"
#include "imaging/PixelWords.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>


namespace lmk {

bool rotatefast::gManyRegisters = [] {
#if defined(LMK_WIDE_VECTORS)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
#else
    return false;
#endif
}();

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
// registers: AVX-512VL's 32 hold them all, AVX2's 16 spill some to memory on every pixel. So the
// row is compiled for both, and the form with more registers is chosen where the processor has
// it.
#define LMK_ROTATE_ROW_TARGET LMK_AVX2
#define LMK_ROTATE_ROW_SPACE avx2
#include "imaging/RotateRowWide.inc"
#undef LMK_ROTATE_ROW_TARGET
#undef LMK_ROTATE_ROW_SPACE
#define LMK_ROTATE_ROW_TARGET __attribute__((target("avx2,avx512f,avx512vl")))
#define LMK_ROTATE_ROW_SPACE avx512
#include "imaging/RotateRowWide.inc"
#undef LMK_ROTATE_ROW_TARGET
#undef LMK_ROTATE_ROW_SPACE
#endif

}  // namespace

namespace {

// How the picture turns: the angle's cosine and negated sine, and the size of the rectangle
// that just holds the turned picture.
struct TTurn {
    double C, S;
    int Width, Height;
};

std::optional<TTurn> TurnOf(const Bitmap &picture, double angle)
{
    if (picture.Empty() || !(picture.Format() == PixelFormat::pf24bit || picture.Format() == PixelFormat::pf32bit) ||
        !std::isfinite(angle))
        return std::nullopt;
    const double theta = NormalisedAngle(angle);
    const double c = CosDegrees(theta);
    const double s = CosDegrees(theta + 90);  // -sin(theta)
    const double cx = picture.Width() / 2.0;
    const double cy = picture.Height() / 2.0;
    // The corners' signs; i and j pick the corners that span the turned width and height.
    constexpr int kCornerX[4] = {-1, 1, 1, -1};
    constexpr int kCornerY[4] = {-1, -1, 1, 1};
    const int q = Trunc(theta / 90) % 4;
    const int i = (q + 2) % 4;
    const int j = (q + 3) % 4;
    return TTurn{c, s, CeilTolerant((kCornerX[i] * cx * c - kCornerY[i] * cy * s) * 2),
                 CeilTolerant((kCornerX[j] * cx * s + kCornerY[j] * cy * c) * 2)};
}

// Sets the pixels of `target` outside `covered` to `pixel`.
void FillAround(Bitmap &target, const QRect &covered, std::uint32_t pixel)
{
    const auto fill = [&](int y, int from, int to) {
        std::uint8_t *row = target.ScanLine(y);
        for (int x = from; x < to; ++x)
            std::memcpy(row + std::ptrdiff_t(x) * 4, &pixel, 4);
    };
    for (int y = 0; y < target.Height(); ++y) {
        if (y < covered.top() || y > covered.bottom() || covered.isEmpty()) {
            fill(y, 0, target.Width());
        } else {
            fill(y, 0, covered.left());
            fill(y, covered.right() + 1, target.Width());
        }
    }
}

}  // namespace

bool RotateOnto(const Bitmap &picture, double angle, std::uint32_t background, Bitmap &target)
{
    const std::optional<TTurn> turn = TurnOf(picture, angle);
    if (!turn)
        return false;
    const double c = turn->C;
    const double s = turn->S;
    const double cx = picture.Width() / 2.0;
    const double cy = picture.Height() / 2.0;
    // Column ox of the turned picture lies at column ox + left of the target; its pixels sample
    // the picture around its centre, displaced by half the growth of the turned size.
    const int dx = Div(turn->Width - picture.Width(), 2);
    const int dy = Div(turn->Height - picture.Height(), 2);
    const int left = Div(target.Width(), 2) - Div(turn->Width, 2);
    const int top = Div(target.Height(), 2) - Div(turn->Height, 2);
    const QRect covered =
        QRect(left, top, turn->Width, turn->Height).intersected(QRect(0, 0, target.Width(), target.Height()));

    const Bitmap converted =
        picture.Format() == PixelFormat::pf32bit ? Bitmap() : Bitmap::Converted(picture, PixelFormat::pf32bit);
    const TSampler sampler(picture.Format() == PixelFormat::pf32bit ? picture : converted, background);
    FillAround(target, covered, sampler.Background());
    if (covered.isEmpty())
        return true;

    // xs = (px - cx) c - (py - cy) s + cx and ys = (px - cx) s + (py - cy) c + cy, evaluated in
    // this order: the column products are the same in every row and the row products the same
    // in every column, so both are formed once.
    std::vector<double> columnC(static_cast<std::size_t>(covered.width()));
    std::vector<double> columnS(static_cast<std::size_t>(covered.width()));
    for (int i = 0; i < covered.width(); ++i) {
        const double u = double(covered.x() + i - left - dx) - cx;
        columnC[std::size_t(i)] = u * c;
        columnS[std::size_t(i)] = u * s;
    }
    auto rotateRow = RotateRow;
#if defined(LMK_WIDE_VECTORS)
    if (pixelwords::gWideVectors)
        rotateRow = rotatefast::gManyRegisters ? avx512::RotateRowWide : avx2::RotateRowWide;
#endif
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        const double v = double(y - top - dy) - cy;
        rotateRow(sampler, columnC.data(), columnS.data(), v * s, v * c, cx, cy, covered.width(),
                  target.ScanLine(y) + std::ptrdiff_t(covered.x()) * 4);
    }
    return true;
}

std::optional<Bitmap> RotateBitmap(const Bitmap &picture, double angle, std::uint32_t background)
{
    const std::optional<TTurn> turn = TurnOf(picture, angle);
    if (!turn)
        return std::nullopt;
    if (!Bitmap::FitsInMemory(turn->Width, turn->Height))
        throw PictureTooLarge();
    Bitmap result(turn->Width, turn->Height, PixelFormat::pf32bit);
    RotateOnto(picture, angle, background, result);
    return result;
}

}  // namespace lmk
