// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_RotateFast.h"

#include "tests/support/Pixels.h"
#include "tests/support/VectorPaths.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;
using lmktest::Set;

namespace {

// White background for tests where the fill colour of the uncovered corners does not matter.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlueish = 0x336699;  // red 0x99, green 0x66, blue 0x33
// The same colour as kBlueish in the order At returns it, blue first; background pixels of a
// result are compared against it.
constexpr Bgr kBlueishPixel{0x33, 0x66, 0x99};

// Reads byte 3 of a 4-byte pixel, so it only fits 32-bit bitmaps such as the results of
// RotateBitmap: 0 marks background, 255 a pixel taken from the picture.
int FourthByte(const Bitmap &p, int x, int y) { return p.ScanLine(y)[x * 4 + 3]; }

// The whole result, fourth bytes included, for byte-for-byte comparisons.
std::vector<std::uint8_t> BytesOf(const Bitmap &p)
{
    // Takes Width × BytesPerPixel bytes of each row, so bytes past a row's last pixel, if the
    // lines have any, stay out of the comparison.
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < p.Height(); ++y)
        bytes.insert(bytes.end(), p.ScanLine(y), p.ScanLine(y) + std::size_t(p.Width()) * p.BytesPerPixel());
    return bytes;
}

// The new size is the bounding box of the turned rectangle, rounded up: at 45 degrees, (1000 +
// 800) × 0.7071 = 1272.8 gives 1273 each way.
TEST(RotateBitmap, ResultSizeIsTheTurnedBoundingBox)
{
    struct Case {
        int Width, Height;
        double Angle;
        int NewWidth, NewHeight;
    };
    const std::vector<Case> cases = {
        {1000, 800, 3, 1041, 852},   // 1040.49..., 851.23... rounded up
        {1000, 800, 45, 1273, 1273},
        {1000, 800, 30, 1267, 1193},  // table angle
        {400, 300, 90, 300, 400},
        {400, 300, -90, 300, 400},
        {400, 300, 180, 400, 300},
        {400, 300, 0, 400, 300},
        {400, 300, -360, 400, 300},   // normalised to 360, which turns like 0
        {400, 300, 720, 400, 300},
        {400, 300, 270, 300, 400},
        {1, 1, 45, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height) + " by " + std::to_string(c.Angle));
        const std::optional<Bitmap> turned = RotateBitmap(lmktest::Noise(c.Width, c.Height, PixelFormat::pf32bit, 1), c.Angle, kWhite);
        ASSERT_TRUE(turned);
        EXPECT_EQ(turned->Width(), c.NewWidth);
        EXPECT_EQ(turned->Height(), c.NewHeight);
        // The result is 32-bit whatever the source's format.
        EXPECT_EQ(turned->Format(), PixelFormat::pf32bit);
    }
}

TEST(RotateBitmap, NoTurnKeepsEveryPixel)
{
    // 1e-9 is far too small to move any sample, so like 0, 360 and -360 it must keep every pixel;
    // a 24-bit source still gets a fourth byte of 255.
    for (const PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf32bit})
        for (const double angle : {0.0, 360.0, -360.0, 1e-9}) {
            SCOPED_TRACE(angle);
            const Bitmap source = lmktest::Noise(37, 23, format, 2);
            const std::optional<Bitmap> turned = RotateBitmap(source, angle, kBlueish);
            ASSERT_TRUE(turned);
            ASSERT_EQ(turned->Width(), 37);
            ASSERT_EQ(turned->Height(), 23);
            for (int y = 0; y < 23; ++y)
                for (int x = 0; x < 37; ++x) {
                    ASSERT_EQ(At(*turned, x, y), At(source, x, y)) << x << ", " << y;
                    ASSERT_EQ(FourthByte(*turned, x, y), 255);
                }
        }
}

// Sampling at whole pixel indices around the centre (W / 2, H / 2) lands a quarter turn one
// pixel off: one line of background on one side, one line of the source lost on the other.
TEST(RotateBitmap, QuarterTurnsOfAFiveByThreePicture)
{
    const Bitmap source = lmktest::Noise(5, 3, PixelFormat::pf24bit, 3);
    const std::optional<Bitmap> right = RotateBitmap(source, 90, kBlueish);
    ASSERT_TRUE(right);
    ASSERT_EQ(right->Width(), 3);
    ASSERT_EQ(right->Height(), 5);
    for (int y = 0; y < 5; ++y) {
        SCOPED_TRACE(y);
        // Column 0 of the 3-wide result has no source behind it: background colour, fourth byte 0.
        EXPECT_EQ(At(*right, 0, y), kBlueishPixel);
        EXPECT_EQ(FourthByte(*right, 0, y), 0);
        EXPECT_EQ(At(*right, 1, y), At(source, y, 2));  // the bottom row
        EXPECT_EQ(At(*right, 2, y), At(source, y, 1));  // the middle row
        EXPECT_EQ(FourthByte(*right, 1, y), 255);
        EXPECT_EQ(FourthByte(*right, 2, y), 255);
    }
    // Turned the other way, the background line is row 0; rows 1 to 4 take source columns 4 down
    // to 1, so source column 0 is the one lost.
    const std::optional<Bitmap> left = RotateBitmap(source, -90, kBlueish);
    ASSERT_TRUE(left);
    ASSERT_EQ(left->Width(), 3);
    ASSERT_EQ(left->Height(), 5);
    for (int x = 0; x < 3; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(*left, x, 0), kBlueishPixel);
        EXPECT_EQ(FourthByte(*left, x, 0), 0);
        for (int y = 1; y < 5; ++y) {
            EXPECT_EQ(At(*left, x, y), At(source, 5 - y, x));  // columns from right to left
            EXPECT_EQ(FourthByte(*left, x, y), 255);
        }
    }
}

// Angles that differ by whole turns must give the same bytes, not just the same size.
TEST(RotateBitmap, EqualAnglesGiveEqualBytes)
{
    struct Case {
        double Angle, Same;
    };
    // -725.5 + 3 × 360 = 354.5 and 393 - 360 = 33.
    const std::vector<Case> cases = {{-2, 358}, {-360, 0}, {-90, 270}, {-725.5, 354.5}, {393, 33}};
    const Bitmap source = lmktest::Noise(41, 29, PixelFormat::pf32bit, 4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Angle);
        const std::optional<Bitmap> a = RotateBitmap(source, c.Angle, kBlueish);
        const std::optional<Bitmap> b = RotateBitmap(source, c.Same, kBlueish);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->Width(), b->Width());
        EXPECT_EQ(BytesOf(*a), BytesOf(*b));
    }
}

// At 30 degrees the four corners of the bounding box lie outside the turned picture.
TEST(RotateBitmap, CornersGetTheBackgroundWithFourthByteZero)
{
    const std::optional<Bitmap> turned = RotateBitmap(lmktest::Noise(40, 30, PixelFormat::pf24bit, 5), 30, kBlueish);
    ASSERT_TRUE(turned);
    for (const auto &[x, y] : std::vector<std::pair<int, int>>{{0, 0}, {turned->Width() - 1, 0}, {0, turned->Height() - 1},
                                                               {turned->Width() - 1, turned->Height() - 1}}) {
        EXPECT_EQ(At(*turned, x, y), kBlueishPixel) << x << ", " << y;
        EXPECT_EQ(FourthByte(*turned, x, y), 0);
    }
    // The centre is the picture's, opaque.
    EXPECT_EQ(FourthByte(*turned, turned->Width() / 2, turned->Height() / 2), 255);
}

// An empty picture, a zero width, the pfDevice format and an angle that is NaN or infinite all
// give no result instead of a bitmap.
TEST(RotateBitmap, GivesNoResultForPicturesItCannotTurn)
{
    EXPECT_FALSE(RotateBitmap(Bitmap(), 3, kWhite));
    EXPECT_FALSE(RotateBitmap(Bitmap(0, 5, PixelFormat::pf32bit), 3, kWhite));
    EXPECT_FALSE(RotateBitmap(Bitmap(4, 4, PixelFormat::pfDevice), 3, kWhite));
    EXPECT_FALSE(RotateBitmap(lmktest::Noise(4, 4, PixelFormat::pf32bit, 6), std::numeric_limits<double>::quiet_NaN(), kWhite));
    EXPECT_FALSE(RotateBitmap(lmktest::Noise(4, 4, PixelFormat::pf32bit, 6), std::numeric_limits<double>::infinity(), kWhite));
}

// ---- the rotation written out once more, pixel by pixel, straight from its definition --------
// The routine computes row and column terms once and takes shortcuts inside the picture; this
// catches any of them changing a byte at angles no table above reaches.

double ReferenceCos(double x)
{
    const double steps = x / 30;
    // An angle within 1e-7 of a multiple of 30 takes the exact table value: 60.0000001 is
    // 2.0000000033 steps, so it turns exactly like 60.
    if (std::fabs(steps - std::nearbyint(steps)) < 1e-7) {
        // The remainder is negative for negative angles; adding 360 before the index brings it
        // into 0 to 359: -90 gives index 9, cosine 0.
        const int r = int(std::nearbyint(x)) % 360;
        const double table[12] = {1, 0.866025403784439, 0.5, 0, -0.5, -0.866025403784439, -1, -0.866025403784439, -0.5, 0, 0.5, 0.866025403784439};
        return table[((r + 360) % 360) / 30];
    }
    return std::cos(x * 3.14159265358979 / 180);
}

// Rounds up, but a value within 1e-9 of a whole number counts as that number: 299.9999999999 stays
// 300, while 1272.79 becomes int(1273.79) = 1273.
int ReferenceCeil(double v)
{
    const int t = int(v + 5e-10);
    return std::fabs(v - t) < 1e-9 ? t : int(v + 1);
}

Bitmap ReferenceRotation(const Bitmap &source32, double angle, std::uint32_t background)
{
    const double k = std::trunc(angle / 360);
    // Brings the angle into 0 to 360: -90 becomes 270, -725.5 becomes 354.5, and -360 becomes 360,
    // which the cosine table treats like 0.
    const double theta = angle >= 0 ? angle - 360 * k : angle - 360 * (k - 1);
    // s is the cosine of theta + 90, that is minus the sine.
    const double c = ReferenceCos(theta), s = ReferenceCos(theta + 90);
    const int W = source32.Width(), H = source32.Height();
    const double cx = W / 2.0, cy = H / 2.0;
    const int X[4] = {-1, 1, 1, -1}, Y[4] = {-1, -1, 1, 1};
    // The quarter q chooses the corners whose signs give the box: at 30 degrees q = 0, i = 2, j =
    // 3, so newW = ceil((500 × 0.866 + 400 × 0.5) × 2) = ceil(1266.03) = 1267 for 1000 × 800.
    const int q = int(theta / 90) % 4, i = (q + 2) % 4, j = (q + 3) % 4;
    const int newW = ReferenceCeil((X[i] * cx * c - Y[i] * cy * s) * 2);
    const int newH = ReferenceCeil((X[j] * cx * s + Y[j] * cy * c) * 2);
    // The source sits centred in the new box; for 5 × 3 turned to 3 × 5, dx = -1 and dy = 1.
    const int dx = (newW - W) / 2, dy = (newH - H) / 2;
    // The background's three bytes, high byte first, are written to the output's first three bytes
    // in that order, so channel ch of background and source share an index.
    const double back[3] = {double(background >> 16 & 255), double(background >> 8 & 255), double(background & 255)};
    Bitmap result(newW, newH, PixelFormat::pf32bit);
    for (int py = -dy; py < newH - dy; ++py)
        for (int px = -dx; px < newW - dx; ++px) {
            // Each output pixel is mapped back around the centre (W / 2, H / 2) to the source
            // point it samples.
            const double xs = (px - cx) * c - (py - cy) * s + cx;
            const double ys = (px - cx) * s + (py - cy) * c + cy;
            // int() cuts toward zero, which would turn -0.4 into 0; -1 keeps bx the floor for
            // points just left of the picture.
            const int bx = (-1 < xs && xs < 0) ? -1 : int(xs);
            const int by = (-1 < ys && ys < 0) ? -1 : int(ys);
            std::uint8_t *out = result.ScanLine(py + dy) + (px + dx) * 4;
            // A sample up to one pixel outside the left or top edge, or inside the last column or
            // row, still counts and blends with the background; anything farther gets the
            // background with fourth byte 0.
            if (!(xs > -1 && bx + 1 <= W && ys > -1 && by + 1 <= H)) {
                for (int ch = 0; ch < 3; ++ch)
                    out[ch] = std::uint8_t(back[ch]);
                out[3] = 0;
                continue;
            }
            // With bx = -1 and xs = -0.3, fx = 0.7: the weight goes mostly to the pixel at column
            // 0.
            const double fx = std::fabs(xs - bx), fy = std::fabs(ys - by);
            const double wTL = (1 - fx) * (1 - fy), wTR = fx * (1 - fy), wBL = (1 - fx) * fy, wBR = fx * fy;
            // A neighbour outside the picture contributes the background colour at its weight: the
            // left pair when bx is -1, the right pair when bx is the last column, likewise for
            // rows.
            const bool missTL = xs < 0 || ys < 0, missTR = ys < 0 || bx == W - 1;
            const bool missBL = xs < 0 || by == H - 1, missBR = bx == W - 1 || by == H - 1;
            const auto value = [&](bool missing, int x, int y, int ch) {
                return missing ? back[ch] : double(source32.ScanLine(y)[x * 4 + ch]);
            };
            for (int ch = 0; ch < 3; ++ch) {
                const double sum = value(missTL, bx, by, ch) * wTL + value(missTR, bx + 1, by, ch) * wTR +
                                   value(missBL, bx, by + 1, ch) * wBL + value(missBR, bx + 1, by + 1, ch) * wBR;
                // The weighted sum is rounded to nearest and limited to 0 to 255.
                out[ch] = std::uint8_t(std::clamp(int(std::nearbyint(sum)), 0, 255));
            }
            // Every sample taken from the picture is opaque, even one partly blended with the
            // background.
            out[3] = 255;
        }
    return result;
}

// The forms of the row the processor has: AVX-512VL's (many registers), AVX2's, pixel by pixel.
struct TRowForm {
    bool Wide, ManyRegisters;
    const char *Name;
};

// One form for the plain path, and for the wide path an AVX2 form, plus an AVX-512VL form only
// when gManyRegisters is set when this runs.
std::vector<TRowForm> RowForms()
{
    std::vector<TRowForm> forms;
    for (const bool wide : lmktest::VectorPaths()) {
        if (!wide) {
            forms.push_back({false, false, "pixel by pixel"});
            continue;
        }
        if (rotatefast::gManyRegisters)
            forms.push_back({true, true, "four pixels side by side, AVX-512VL"});
        forms.push_back({true, false, "four pixels side by side, AVX2"});
    }
    return forms;
}

TEST(RotateBitmap, MatchesTheRotationWrittenOutPixelByPixel)
{
    // The flag is changed per form below and put back at the end so later tests see the
    // processor's own setting.
    const bool manyRegisters = rotatefast::gManyRegisters;
    for (const TRowForm &form : RowForms()) {
    SCOPED_TRACE(form.Name);
    const lmktest::TVectorPath path(form.Wide);
    rotatefast::gManyRegisters = form.ManyRegisters;
    const Bitmap source = lmktest::Noise(53, 31, PixelFormat::pf32bit, 7);
    // 30 and 60.0000001 take the cosine table, 89.99 lies just short of a quarter turn, the others
    // take std::cos.
    for (const double angle : {3.0, -2.0, 0.5, 45.0, 89.99, 133.7, 181.0, 300.5, -17.25, 30.0, 60.0000001}) {
        SCOPED_TRACE(angle);
        const std::optional<Bitmap> turned = RotateBitmap(source, angle, kBlueish);
        ASSERT_TRUE(turned);
        const Bitmap want = ReferenceRotation(source, angle, kBlueish);
        ASSERT_EQ(turned->Width(), want.Width());
        ASSERT_EQ(turned->Height(), want.Height());
        EXPECT_EQ(BytesOf(*turned), BytesOf(want));
    }
    // A 24-bit source is read as the same 32-bit pixels.
    Bitmap source24 = source;
    source24.SetFormat(PixelFormat::pf24bit);
    EXPECT_EQ(BytesOf(*RotateBitmap(source24, 7.5, kWhite)), BytesOf(*RotateBitmap(source, 7.5, kWhite)));
    }
    rotatefast::gManyRegisters = manyRegisters;
}

}  // namespace
