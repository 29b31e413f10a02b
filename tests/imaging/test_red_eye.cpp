// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/RedEye.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;

namespace {

constexpr Bgr kRedPupil{40, 30, 200};

Bitmap Filled(int w, int h, Bgr c, PixelFormat format = PixelFormat::pf24bit)
{
    Bitmap p(w, h, format);
    p.Fill(std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b));
    return p;
}

bool Changed(const Bitmap &p, int x, int y, Bgr original) { return !(At(p, x, y) == original); }

// The columns of row y that differ from the original colour, as [first, last]; {-1, -1} if none.
std::pair<int, int> ChangedColumns(const Bitmap &p, int y, Bgr original)
{
    int first = -1, last = -1;
    for (int x = 0; x < p.Width(); ++x)
        if (Changed(p, x, y, original)) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

struct ColourCase {
    const char *name;
    Bgr before;
    int intensity;
    Bgr after;
};

class RedEyeColour : public testing::TestWithParam<ColourCase> {};

TEST_P(RedEyeColour, ThePupilPixelEndsAsComputed)
{
    const ColourCase &c = GetParam();
    Bitmap picture = Filled(80, 80, c.before);
    RemoveRedEye(picture, 10, 10, 70, 70, std::uint8_t(c.intensity));
    EXPECT_EQ(At(picture, 40, 40), c.after);
    EXPECT_EQ(At(picture, 5, 5), c.before);  // outside the frame
}

INSTANTIATE_TEST_SUITE_P(
    Table, RedEyeColour,
    testing::Values(
        // the worked example: 270 div 3 - 1 = 89
        ColourCase{"RedOnePass", kRedPupil, 1, {40, 30, 89}},
        // 86, 48, 35 for red, then blue is largest: (40 + 30 + 35) div 3 - 4 = 31
        ColourCase{"RedFourPasses", kRedPupil, 4, {31, 30, 35}},
        ColourCase{"GreyLosesOne", {100, 100, 100}, 1, {99, 99, 99}},
        ColourCase{"BrightIsSpared", {200, 190, 250}, 1, {200, 190, 250}},  // v = 212
        ColourCase{"JustBelowTheLimit", {181, 181, 184}, 1, {181, 181, 181}},  // v = 181
        ColourCase{"AtTheLimit", {182, 182, 185}, 1, {182, 182, 185}},      // v = 182
        ColourCase{"IntensityZeroChangesNothing", kRedPupil, 0, kRedPupil},
        ColourCase{"GreenDominant", {50, 150, 40}, 1, {50, 79, 40}},
        ColourCase{"BlueDominant", {150, 50, 40}, 1, {79, 50, 40}},
        // two channels share the largest value: all three become v = 250 div 3 - 1 = 82
        ColourCase{"TwoEqualLargest", {100, 50, 100}, 1, {82, 82, 82}},
        ColourCase{"DarkNeverBelowZero", {2, 1, 3}, 7, {0, 0, 0}}),
    [](const testing::TestParamInfo<ColourCase> &info) { return std::string(info.param.name); });

// The rectangle's right and bottom edges are inclusive; radii round halves to even.
struct GeometryCase {
    const char *name;
    int x1, y1, x2, y2;
    int centreRow;
    int firstColumn, lastColumn;  // changed pixels of the centre row
};

class RedEyeGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(RedEyeGeometry, TheEllipseCoversExactlyTheseColumns)
{
    const GeometryCase &c = GetParam();
    Bitmap picture = Filled(120, 100, kRedPupil);
    RemoveRedEye(picture, c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ(ChangedColumns(picture, c.centreRow, kRedPupil), std::make_pair(c.firstColumn, c.lastColumn));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RedEyeGeometry,
    testing::Values(
        // The dialog's 60 x 60 frame at (10, 10): columns 10 to 70, radii 30, centre (40, 40).
        GeometryCase{"Frame60", 10, 10, 70, 70, 40, 10, 70},
        // 61 wide: 30.5 rounds to 30, centre 40; column 71 is in the rectangle but not the ellipse.
        GeometryCase{"Frame61TieToEven", 10, 10, 71, 70, 40, 10, 70},
        // 63 wide: 31.5 rounds to 32, centre 42; the ellipse would reach 74, the rectangle ends at 73.
        GeometryCase{"Frame63TieToEven", 10, 10, 73, 70, 40, 10, 73},
        GeometryCase{"CornersGivenBackwards", 70, 70, 10, 10, 40, 10, 70},
        // Partly outside: clipped to columns 100 ... 119, a = Round(9.5) = 10, centre 110.
        GeometryCase{"PastTheRightEdge", 100, 20, 160, 60, 40, 100, 119},
        // Partly outside at the top left: columns 0 ... 10, a = 5, centre (5, 5).
        GeometryCase{"BeforeTheTopLeft", -20, -20, 10, 10, 5, 0, 10},
        GeometryCase{"WhollyRightOfThePicture", 130, 10, 190, 70, 40, -1, -1},
        GeometryCase{"WhollyAboveThePicture", 10, -90, 70, -30, 0, -1, -1}),
    [](const testing::TestParamInfo<GeometryCase> &info) { return std::string(info.param.name); });

TEST(RedEye, TheSquaresCornersStayAndItsEdgeMiddlesChange)
{
    Bitmap picture = Filled(80, 80, kRedPupil);
    RemoveRedEye(picture, 10, 10, 70, 70, 4);
    for (const auto &[x, y] : {std::pair{10, 10}, {70, 10}, {10, 70}, {70, 70}, {11, 11}})
        EXPECT_EQ(At(picture, x, y), kRedPupil) << x << ", " << y;
    for (const auto &[x, y] : {std::pair{40, 10}, {10, 40}, {70, 40}, {40, 70}})
        EXPECT_TRUE(Changed(picture, x, y, kRedPupil)) << x << ", " << y;
}

TEST(RedEye, TheResultIsTwentyFourBitsAlsoWhenNothingChanges)
{
    Bitmap picture = Filled(20, 20, kRedPupil, PixelFormat::pf32bit);
    RemoveRedEye(picture, 100, 100, 200, 200, 4);
    EXPECT_EQ(picture.Format(), PixelFormat::pf24bit);
    EXPECT_EQ(At(picture, 10, 10), kRedPupil);
}

// A 500 x 500 frame on a large picture treats exactly the pixels of the inscribed ellipse,
// checked here in floating point with a margin for the pixels on the curve itself.
TEST(RedEye, ALargeFrameTreatsTheInscribedEllipse)
{
    Bitmap picture = Filled(1600, 1200, kRedPupil);
    const int left = 600, top = 300, right = 1100, bottom = 800;  // radii 250, centre (850, 550)
    RemoveRedEye(picture, left, top, right, bottom, 2);
    int inside = 0;
    for (int y = 0; y < picture.Height(); y += 3)
        for (int x = 0; x < picture.Width(); x += 3) {
            const double dx = (x - 850) / 250.0;
            const double dy = (y - 550) / 250.0;
            const double r = dx * dx + dy * dy;
            if (r < 0.995) {
                ++inside;
                ASSERT_TRUE(Changed(picture, x, y, kRedPupil)) << x << ", " << y;
            } else if (r > 1.005) {
                ASSERT_FALSE(Changed(picture, x, y, kRedPupil)) << x << ", " << y;
            }
        }
    EXPECT_GT(inside, 20000);
}

}  // namespace
