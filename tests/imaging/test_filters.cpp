// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_Graph.h"

#include "tests/support/Pixels.h"
#include "tests/support/VectorPaths.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;
using lmktest::Set;

namespace {

// Both formats are tried as input; the tests check that the filters return 24-bit pictures.
constexpr PixelFormat kFormats[] = {PixelFormat::pf24bit, PixelFormat::pf32bit};

// A gray has equal blue, green and red.
Bgr Gray(int v) { return {v, v, v}; }

// Builds a w × h bitmap and sets each pixel from colour(x, y).
Bitmap Picture(int w, int h, PixelFormat f, const std::function<Bgr(int, int)> &colour)
{
    Bitmap p(w, h, f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Set(p, x, y, colour(x, y));
    return p;
}

// Odd width, so that 24-bit rows carry padding bytes.
// A picture given as rows of gray values.
Bitmap Grays(const std::vector<std::vector<int>> &rows, PixelFormat f)
{
    // rows[y][x] is the gray at x, y; the width comes from the first row, so all rows must be that
    // long.
    return Picture(int(rows[0].size()), int(rows.size()), f, [&](int x, int y) { return Gray(rows[std::size_t(y)][std::size_t(x)]); });
}

std::vector<std::vector<int>> BluesOf(const Bitmap &p)
{
    // Only the blue channel is kept, which is enough for gray pictures because their three
    // channels are equal.
    std::vector<std::vector<int>> rows(std::size_t(p.Height()));
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            rows[std::size_t(y)].push_back(At(p, x, y).b);
    return rows;
}

std::vector<Bgr> PixelsOf(const Bitmap &p)
{
    // Row by row, left to right, so equal vectors mean equal pixels in the same places.
    std::vector<Bgr> pixels;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            pixels.push_back(At(p, x, y));
    return pixels;
}

// ---- Sharpen ---------------------------------------------------------------------------------

TEST(Sharpen, FlatAreasStayAtTheDialogsStrengths)
{
    // With centre weight s and a weight of (s − 1)/5 on each of the five points, s·v − (s −
    // 1)/5·5v = v. Every gray must therefore stay as it is, rounding included, for each strength
    // the dialog offers.
    for (const float strength : {2.0f, 3.0f, 4.0f, 5.0f})
        for (int v = 0; v < 256; ++v) {
            Bitmap picture = Picture(5, 4, PixelFormat::pf24bit, [v](int, int) { return Gray(v); });
            Sharpen(picture, strength);
            ASSERT_EQ(PixelsOf(picture), std::vector<Bgr>(20, Gray(v))) << "strength " << strength << ", value " << v;
        }
}

TEST(Sharpen, RaisesAndLowersACentreAgainstItsNeighbours)
{
    struct Case {
        float Strength;
        int Centre, Neighbours, Expected;
    };
    // Each result is Round(s·centre) − Round((s − 1)/5 · sum of the centre and its four
    // neighbours). In the first case the sum is 4·100 + 200 = 600, and 0.2·600 = 120.
    const std::vector<Case> cases = {
        {2, 200, 100, 255},  // 400 - 120 = 280, clamped
        {2, 100, 200, 20},   // 200 - 180
        {3, 100, 200, 0},    // 300 - 26214 * 900 / 65536 = 300 - 360, clamped
        {3, 120, 100, 152},  // 360 - 208
        {4, 50, 40, 74},     // 200 - 39322 * 210 / 65536 = 200 - 126
    };
    for (const PixelFormat format : kFormats)
        for (const Case &c : cases) {
            SCOPED_TRACE("strength " + std::to_string(c.Strength) + ", centre " + std::to_string(c.Centre));
            const int n = c.Neighbours;
            Bitmap picture = Grays({{0, n, 0}, {n, c.Centre, n}, {0, n, 0}}, format);
            Sharpen(picture, c.Strength);
            EXPECT_EQ(BluesOf(picture), (std::vector<std::vector<int>>{{0, n, 0}, {n, c.Expected, n}, {0, n, 0}}));
            // The result is 24-bit even when the input is 32-bit.
            EXPECT_EQ(picture.Format(), PixelFormat::pf24bit);
        }
}

// The filter straight from its definition, for every inner pixel of a noisy picture: catches a
// neighbour read from the wrong row or from the already written result, and a vector path (16 or
// 32 bytes at a time, the rest one by one) whose rounding differs from the 32-bit arithmetic.
TEST(Sharpen, MatchesTheFivePointFilterAndKeepsTheEdges)
{
    for (const bool wide : lmktest::VectorPaths())
        for (const PixelFormat format : kFormats)
            for (const float strength : {2.0f, 2.5f, 3.3f, 4.0f, 4.75f, 5.0f}) {
                SCOPED_TRACE(std::to_string(strength) + (wide ? " wide" : " four"));
                const lmktest::TVectorPath path(wide);
                const Bitmap original = lmktest::Noise(37, 23, format, 5);
                Bitmap picture = original;
                Sharpen(picture, strength);
                ASSERT_EQ(picture.Format(), PixelFormat::pf24bit);
                // The weights are in 16.16 fixed point. For strength 2.5, cw is 163840 and nw is
                // 0.3·65536 = 19660.8, rounded to 19661. Adding 32767 before the shift rounds to
                // nearest, with exact halves going down.
                const int nw = int(std::nearbyint(double((strength - 1.0f) / 5.0f) * 65536));
                const int cw = int(std::nearbyint(double(strength) * 65536));
                for (int y = 0; y < original.Height(); ++y)
                    for (int x = 0; x < original.Width(); ++x) {
                        // The outer ring of pixels must come out unchanged.
                        const bool edge = x == 0 || y == 0 || x == original.Width() - 1 || y == original.Height() - 1;
                        const auto v = [&](int dx, int dy) {
                            const Bgr c = At(original, x + dx, y + dy);
                            return std::vector<int>{c.b, c.g, c.r};
                        };
                        std::vector<int> want = v(0, 0);
                        if (!edge)
                            for (std::size_t c = 0; c < 3; ++c) {
                                // The sum includes the centre itself, so the centre's weight is cw
                                // − nw overall.
                                const int sum = v(0, -1)[c] + v(-1, 0)[c] + v(0, 0)[c] + v(1, 0)[c] + v(0, 1)[c];
                                const int r = ((cw * v(0, 0)[c] + 32767) >> 16) - ((nw * sum + 32767) >> 16);
                                want[c] = std::clamp(r, 0, 255);
                            }
                        ASSERT_EQ(At(picture, x, y), (Bgr{want[0], want[1], want[2]})) << "at " << x << ", " << y;
                    }
            }
}

TEST(Sharpen, LeavesSmallPicturesAndOtherStrengthsAlone)
{
    struct Case {
        std::string Name;
        int Width, Height;
        float Strength;
    };
    // Pictures under three pixels in either direction have no inner pixel, and strengths outside 2
    // to 5, or NaN, do nothing. In these cases the format must also stay as it was, with no
    // conversion to 24-bit.
    const std::vector<Case> cases = {
        {"two rows", 9, 2, 2}, {"two columns", 2, 9, 3}, {"one pixel", 1, 1, 2}, {"empty", 0, 0, 2},
        {"strength 0", 9, 9, 0}, {"strength 1", 9, 9, 1}, {"just below 2", 9, 9, 1.99f},
        {"just above 5", 9, 9, 5.01f}, {"negative", 9, 9, -3}, {"not a number", 9, 9, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const PixelFormat format : kFormats)
        for (const Case &c : cases) {
            SCOPED_TRACE(c.Name);
            const Bitmap original = c.Width > 0 ? lmktest::Noise(c.Width, c.Height, format, 9) : Bitmap(0, 0, format);
            Bitmap picture = original;
            Sharpen(picture, c.Strength);
            EXPECT_EQ(PixelsOf(picture), PixelsOf(original));
            EXPECT_EQ(picture.Format(), format);
        }
}

// ---- Smooth ----------------------------------------------------------------------------------

TEST(Smooth, SpreadsOneWhitePixelLopsidedlyInPlace)
{
    // The filter works in place, row by row. Pixels before the centre in scan order see the
    // original 255, while those after it see the already lowered 114. The spread is therefore
    // uneven: 18 to 20 above and to the left, 9 to 10 below. Rows 0 and 6 blend from rows 1 and 5,
    // which stay 0.
    const std::vector<std::vector<int>> expected = {
        {0, 0, 0, 0, 0, 0, 0},     {0, 0, 0, 0, 0, 0, 0},    {0, 0, 18, 19, 19, 1, 0}, {0, 1, 20, 114, 10, 2, 0},
        {0, 1, 9, 10, 9, 1, 0},    {0, 0, 1, 2, 1, 0, 0},    {0, 0, 1, 2, 1, 0, 0},
    };
    for (const PixelFormat format : kFormats) {
        Bitmap picture = Picture(7, 7, format, [](int x, int y) { return Gray(x == 3 && y == 3 ? 255 : 0); });
        Smooth(picture, 1);
        EXPECT_EQ(BluesOf(picture), expected);
        EXPECT_EQ(picture.Format(), PixelFormat::pf24bit);
        // The three channels get the same treatment, so a gray must stay gray.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(At(picture, x, y), Gray(At(picture, x, y).b)) << "channels differ at " << x << ", " << y;
    }
}

// A 3 x 3 picture with a white centre: one inner pixel, two edge rows that follow it.
TEST(Smooth, CentreWeightAndPassesFollowTheLevel)
{
    struct Case {
        int Level;
        int Centre, Edge;
    };
    // The centre weight is 7 − level (1 gives 6, 0 gives 7, 7 gives 0, −300 gives 307), and the
    // divisor is weight + 8. The edge rows, at x = 1, become Round((4·centre + old edge)/5).
    const std::vector<Case> cases = {
        {1, 109, 87},     // Trunc(6 * 255 / 14), Round(4 * 109 / 5)
        {0, 119, 95},     // weight 7
        {7, 0, 0},        // weight 0: the centre is the mean of its black neighbours
        {8, 68, 73},      // weight 7 twice: Trunc((95 + 95 + 7 * 119) / 15), Round((4 * 68 + 95) / 5)
        {-300, 248, 198}, // weight 307: Trunc(307 * 255 / 315), beyond the quotient table
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Level);
        Bitmap picture = Grays({{0, 0, 0}, {0, 255, 0}, {0, 0, 0}}, PixelFormat::pf32bit);
        Smooth(picture, c.Level);
        EXPECT_EQ(BluesOf(picture), (std::vector<std::vector<int>>{{0, c.Edge, 0}, {0, c.Centre, 0}, {0, c.Edge, 0}}));
    }
}

// The smoothing filter written out as it is defined, pixel by pixel in place, for one pass with
// centre weight w (a 24-bit picture at least 2 rows high and 3 columns wide).
void SmoothPassWrittenOut(Bitmap &p, int w)
{
    // A writable reference into the 24-bit scan line, so sums read the values already written in
    // this pass, as the filter does.
    const auto v = [&](int x, int y, int c) -> std::uint8_t & { return p.ScanLine(y)[x * 3 + c]; };
    for (int y = 1; y < p.Height() - 1; ++y)
        for (int x = 1; x < p.Width() - 1; ++x)
            for (int c = 0; c < 3; ++c) {
                const int sum = v(x - 1, y - 1, c) + v(x, y - 1, c) + v(x + 1, y - 1, c) + v(x - 1, y, c) +
                                v(x + 1, y, c) + v(x - 1, y + 1, c) + v(x, y + 1, c) + v(x + 1, y + 1, c);
                // Truncates the weighted mean over w + 8.
                v(x, y, c) = std::uint8_t(std::min(255.0, std::trunc(double(sum + w * v(x, y, c)) / double(w + 8))));
            }
    // Runs after all the inner rows: row 0 blends from row 1, and the last row from row H − 2, as
    // Round((4·inner + edge)/5). nearbyint rounds halves to even in the default rounding mode. The
    // outer columns are not touched. With two rows, the bottom reads the new top.
    for (const auto &[edge, inner] : {std::pair{0, 1}, std::pair{p.Height() - 1, p.Height() - 2}})
        for (int x = 1; x < p.Width() - 1; ++x)
            for (int c = 0; c < 3; ++c)
                v(x, edge, c) = std::uint8_t(std::nearbyint((4.0 * v(x, inner, c) + v(x, edge, c)) / 5.0));
}

TEST(Smooth, MatchesTheFilterWrittenOutOnNoise)
{
    struct Case {
        int Level, CentreWeight, Width, Height;
    };
    // Rows from 32 inner pixels on are smoothed in two halves side by side, the second half
    // started from a guess and corrected: an even and an odd count of inner pixels, rows just
    // below and at that length, and both the table and the division path.
    const Case cases[] = {
        {1, 6, 37, 23}, {1, 6, 64, 9}, {1, 6, 3, 4}, {0, 7, 41, 5}, {-300, 307, 37, 7},
        {1, 6, 33, 6}, {1, 6, 34, 6}, {1, 6, 202, 6}, {1, 6, 203, 5}, {-300, 307, 151, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.Level << ", " << c.Width << " x " << c.Height);
        Bitmap picture = lmktest::Noise(c.Width, c.Height, PixelFormat::pf32bit, 23);
        Bitmap expected = picture;
        // Converted first because Smooth returns a 24-bit picture and the written-out filter
        // indexes three bytes per pixel.
        expected.SetFormat(PixelFormat::pf24bit);
        SmoothPassWrittenOut(expected, c.CentreWeight);
        Smooth(picture, c.Level);
        EXPECT_EQ(PixelsOf(picture), PixelsOf(expected));
    }
}

TEST(Smooth, LevelsAboveSevenRepeatTheStrongestPass)
{
    // A level L above 7 must equal L − 6 passes at weight 7: level 8 gives 2 passes, 9 gives 3 and
    // 11 gives 5.
    for (const int level : {8, 9, 11}) {
        Bitmap once = lmktest::Noise(37, 23, PixelFormat::pf24bit, 13);
        Bitmap repeated = once;
        Smooth(once, level);
        for (int pass = 0; pass < level - 6; ++pass)
            Smooth(repeated, 0);
        EXPECT_EQ(PixelsOf(once), PixelsOf(repeated)) << "level " << level;
    }
}

TEST(Smooth, TwoRowsBlendOnlyTheEdgeRowsOneAfterTheOther)
{
    // With two rows there is no inner pixel, yet the edge blend still runs over the inner columns;
    // the outer columns stay 10 and 200.
    Bitmap picture = Grays({{10, 10, 10, 10}, {200, 200, 200, 200}}, PixelFormat::pf24bit);
    Smooth(picture, 1);
    // Top: Round((4 * 200 + 10) / 5) = 162; bottom from the new top: Round((4 * 162 + 200) / 5) = 170.
    EXPECT_EQ(BluesOf(picture), (std::vector<std::vector<int>>{{10, 162, 162, 10}, {200, 170, 170, 200}}));
}

TEST(Smooth, LeavesPicturesWithoutInnerPixelsAlone)
{
    struct Case {
        std::string Name;
        int Width, Height;
    };
    // A picture one row high or under three columns wide must come out unchanged.
    const std::vector<Case> cases = {{"one row", 9, 1}, {"one pixel", 1, 1}, {"two columns", 2, 9}, {"empty", 0, 0}};
    for (const PixelFormat format : kFormats)
        for (const Case &c : cases) {
            SCOPED_TRACE(c.Name);
            const Bitmap original = c.Width > 0 ? lmktest::Noise(c.Width, c.Height, format, 17) : Bitmap(0, 0, format);
            Bitmap picture = original;
            Smooth(picture, 1);
            EXPECT_EQ(PixelsOf(picture), PixelsOf(original));
        }
}

TEST(Smooth, KeepsFlatAreasAndTheOuterColumns)
{
    // A weighted mean of equal values is that value, and so is the edge blend, for each weight
    // tried here, including the path beyond the table.
    for (const int level : {-300, 0, 1, 7, 8}) {
        Bitmap flat = Picture(6, 5, PixelFormat::pf24bit, [](int, int) { return Bgr{3, 128, 255}; });
        Smooth(flat, level);
        EXPECT_EQ(PixelsOf(flat), std::vector<Bgr>(30, (Bgr{3, 128, 255}))) << "level " << level;
    }
    const Bitmap original = lmktest::Noise(37, 23, PixelFormat::pf32bit, 19);
    Bitmap picture = original;
    Smooth(picture, 1);
    // The first and last columns are never written.
    for (int y = 0; y < original.Height(); ++y) {
        EXPECT_EQ(At(picture, 0, y), At(original, 0, y));
        EXPECT_EQ(At(picture, original.Width() - 1, y), At(original, original.Width() - 1, y));
    }
}

// ---- Saturate --------------------------------------------------------------------------------

TEST(Saturate, GivesTheStatedValues)
{
    struct Case {
        std::string Name;
        int Value;
        Bgr Before, After;
    };
    // The factor is s = |value|/100, capped at 50, and each channel becomes Trunc(mean + s·(v −
    // mean)), clamped to 0–255. For 200 on 10, 20, 60: the mean is 30, and 30 + 2·(−20) = −10
    // clamps to 0, then 10 and 90. Grays do not change.
    const std::vector<Case> cases = {
        {"0 makes gray", 0, {10, 20, 60}, {30, 30, 30}},
        {"200 pushes apart", 200, {10, 20, 60}, {0, 10, 90}},
        {"50 pulls together", 50, {10, 20, 60}, {20, 25, 45}},
        {"computed mean just above 60", 200, {30, 60, 90}, {0, 59, 119}},
        {"computed mean at 150", 150, {30, 60, 90}, {14, 59, 105}},
        {"pure blue clamps back", 200, {255, 0, 0}, {255, 0, 0}},
        {"the sign does not count", -200, {10, 20, 60}, {0, 10, 90}},
        {"100 changes nothing", 100, {10, 20, 60}, {10, 20, 60}},
        {"-100 changes nothing", -100, {10, 20, 60}, {10, 20, 60}},
        {"the factor stops at 50", 9000, {100, 101, 102}, {51, 101, 151}},
        {"5000 is that factor", 5000, {100, 101, 102}, {51, 101, 151}},
        {"gray at 200", 200, Gray(77), Gray(77)},
        {"gray at 0", 0, Gray(1), Gray(1)},
        {"black", 5000, Gray(0), Gray(0)},
        {"white", 5000, Gray(255), Gray(255)},
    };
    for (const PixelFormat format : kFormats)
        for (const Case &c : cases) {
            SCOPED_TRACE(c.Name);
            // Only pixel 1 gets the colour; its Gray(9) neighbours must stay as they are.
            Bitmap picture = Picture(3, 1, format, [&](int x, int) { return x == 1 ? c.Before : Gray(9); });
            Saturate(picture, c.Value);
            EXPECT_EQ(At(picture, 1, 0), c.After);
            EXPECT_EQ(At(picture, 0, 0), Gray(9));
            EXPECT_EQ(picture.Format(), PixelFormat::pf24bit);
        }
}

// Every colour against the formula as written, in double precision: the whole-number shortcut
// must agree everywhere, also where the computed mean is a hair off (B + G + R) / 3.
TEST(Saturate, AgreesWithTheDoubleFormulaForEveryColour)
{
    // 4096² = 2²⁴ pixels, each 24-bit colour once: blue is the low 8 bits of x, green the low 8
    // bits of y, and red is made from the top four bits of x and of y.
    Bitmap all = Picture(4096, 4096, PixelFormat::pf24bit,
                         [](int x, int y) { return Bgr{x & 255, y & 255, (x >> 8) | ((y >> 8) << 4)}; });
    for (const int value : {0, 50, 130, 150, 200, 333, 5000}) {
        const double s = std::fabs(value / 100.0);
        Bitmap picture = all;
        Saturate(picture, value);
        for (int y = 0; y < all.Height(); ++y)
            for (int x = 0; x < all.Width(); ++x) {
                const Bgr in = At(all, x, y);
                Bgr want = in;
                // Grays are expected unchanged; skipping them also keeps q from being 0 for black.
                if (!(in.b == in.g && in.g == in.r)) {
                    const double q = double(in.b * in.b + in.g * in.g + in.r * in.r);
                    // 195075 = 3·255², so in exact arithmetic m = (b + g + r)/√3 and mean = (b + g
                    // + r)/3. The double rounding of these steps, not the exact value, is the
                    // reference.
                    const double m = (255.0 * (in.b + in.g + in.r)) / std::sqrt(q * 195075.0) * std::sqrt(q);
                    const double mean = std::sqrt(m * m / 3.0);
                    // int() truncates toward zero before the clamp, so −0.5 becomes 0.
                    const auto channel = [&](int v) { return std::clamp(int(mean + s * (v - mean)), 0, 255); };
                    want = {channel(in.b), channel(in.g), channel(in.r)};
                }
                ASSERT_EQ(At(picture, x, y), want) << "value " << value << ", colour " << in;
            }
    }
}

}  // namespace
