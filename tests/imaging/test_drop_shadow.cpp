// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/DropShadow.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>
#include <random>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;
using lmktest::Set;

namespace {

// The seed is the same on every call, so two calls give equal pictures and failures repeat.
Bitmap Noise(int w, int h, PixelFormat f)
{
    Bitmap p(w, h, f);
    std::mt19937 random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Set(p, x, y, {int(random() % 256), int(random() % 256), int(random() % 256)});
    return p;
}

struct AlphaCase {
    int width, thickness;
    std::vector<int> alphas;
};

class ShadowSteps : public testing::TestWithParam<AlphaCase> {};

TEST_P(ShadowSteps, OpacitiesFadeOutwards)
{
    const AlphaCase &c = GetParam();
    // Each case stores the thickness less 100 and gets the 100 back here, so 75 means s = 175.
    // Each alpha is the one before less the step, starting at 175 - 19 = 156 and never going below
    // 0. There is one alpha per step of the width, and none for width 0.
    EXPECT_EQ(ShadowAlphas(c.width, c.thickness + 100), c.alphas);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShadowSteps,
    testing::Values(
        // s = 175, step = 19
        AlphaCase{10, 75, {156, 137, 118, 99, 80, 61, 42, 23, 4, 0}},
        // s = 101, step = 7: 94, 87, ... 3, then 0 from the 15th step on
        AlphaCase{20, 1, {94, 87, 80, 73, 66, 59, 52, 45, 38, 31, 24, 17, 10, 3, 0, 0, 0, 0, 0, 0}},
        AlphaCase{0, 75, {}}));

// The grown picture, its strips and the diagonal offset, on a white background with width 10
// and thickness 75.
TEST(AddShadow, GrowsAndShadesTheNewStrips)
{
    const Bitmap original = Noise(100, 80, PixelFormat::pf32bit);
    Bitmap picture = original;
    // With width 10, the picture grows by 10 each way to 110 x 90 and keeps its own pixels at the
    // top left. Strip i is column 99 + i from row i - 1 down and row 79 + i from column i on, so
    // each strip sits one step further down and right.
    AddShadow(picture, 10, 175, Qt::white);
    ASSERT_EQ(picture.Width(), 110);
    ASSERT_EQ(picture.Height(), 90);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(At(picture, x, y), At(original, x, y)) << x << ", " << y;

    const std::vector<int> alphas = ShadowAlphas(10, 175);
    const Bgr white{255, 255, 255};
    for (int i = 1; i <= 10; ++i) {
        // 255 * (255 - alpha) / 255 is a whole number: 99 for the first step
        const int v = 255 - alphas[std::size_t(i - 1)];
        const Bgr shade{v, v, v};
        const int column = 100 + i - 1;
        const int row = 80 + i - 1;
        for (int y = 0; y < i - 1; ++y)
            ASSERT_EQ(At(picture, column, y), white) << "above the shadow, column " << column;
        for (int y = i - 1; y <= i + 80 - 2; ++y)
            ASSERT_EQ(At(picture, column, y), shade) << "right shadow, column " << column << " row " << y;
        for (int x = 0; x <= i - 1; ++x)
            ASSERT_EQ(At(picture, x, row), white) << "left of the shadow, row " << row;
        for (int x = i; x <= i + 100 - 1; ++x)
            ASSERT_EQ(At(picture, x, row), shade) << "bottom shadow, row " << row << " column " << x;
    }
    EXPECT_EQ(At(picture, 100, 40), (Bgr{99, 99, 99}));
    // The last alpha is 0, so the outermost strip, column 109 and row 89, darkens by nothing and
    // matches the background.
    EXPECT_EQ(At(picture, 109, 40), white);
    EXPECT_EQ(At(picture, 109, 89), white);
}

TEST(AddShadow, BlendsBlackOverAColouredBackgroundRoundedToNearest)
{
    Bitmap picture = Noise(30, 20, PixelFormat::pf24bit);
    const QColor background(200, 100, 7);
    AddShadow(picture, 20, 101, background);
    ASSERT_EQ(picture.Width(), 50);
    const std::vector<int> alphas = ShadowAlphas(20, 101);
    // Row 19 is the picture's last row, and every strip's column covers it. The shade is rounded
    // to nearest: step 1 keeps 255 - 94 = 161, and 200 * 161 / 255 = 126.27 gives 126.
    for (int i = 1; i <= 20; ++i) {
        const int keep = 255 - alphas[std::size_t(i - 1)];
        const auto shaded = [keep](int c) { return int(std::lround(c * keep / 255.0)); };
        EXPECT_EQ(At(picture, 30 + i - 1, 19), (Bgr{shaded(7), shaded(100), shaded(200)})) << "step " << i;
    }
    // Column 49 is the 20th strip, which starts at row 19, so row 0 there is the background, given
    // in blue, green, red order.
    EXPECT_EQ(At(picture, 49, 0), (Bgr{7, 100, 200}));
}

TEST(AddShadow, WidthZeroKeepsThePicture)
{
    const Bitmap original = Noise(17, 9, PixelFormat::pf24bit);
    Bitmap picture = original;
    // Width 0 changes neither the size nor the format, even with a red background to paint.
    AddShadow(picture, 0, 150, Qt::red);
    ASSERT_EQ(picture.Width(), 17);
    ASSERT_EQ(picture.Height(), 9);
    EXPECT_EQ(picture.Format(), PixelFormat::pf24bit);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x)
            ASSERT_EQ(At(picture, x, y), At(original, x, y));
}

}  // namespace
