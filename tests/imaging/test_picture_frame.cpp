// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Canvas.h"
#include "imaging/FrameResources.h"
#include "imaging/PictureFrame.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>
#include <random>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;
using lmktest::Set;

namespace {

constexpr Bgr kBlack{0, 0, 0};

Bgr Of(QColor c) { return {c.blue(), c.green(), c.red()}; }

// A picture whose every pixel differs from white and from the frame colours the tests use
// (no channel reaches 255, blue stays below 200).
Bitmap Pattern(int w, int h, PixelFormat format = PixelFormat::pf24bit)
{
    Bitmap p(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Set(p, x, y, {(x * 7 + y) % 199, (x + y * 3) % 250, (x ^ y) % 254});
    return p;
}

Bitmap Noise(int w, int h, unsigned seed)
{
    Bitmap p(w, h, PixelFormat::pf24bit);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Set(p, x, y, {int(random() % 256), int(random() % 256), int(random() % 256)});
    return p;
}

// ---- "Standard" ----------------------------------------------------------------------------

struct StandardCase {
    const char *name;
    int w, h;
    int left, right, top, bottom;  // the opening (inclusive); left > right when there is none
};

class StandardFrame : public testing::TestWithParam<StandardCase> {};

TEST_P(StandardFrame, CoversExactlyTheBorder)
{
    const StandardCase &c = GetParam();
    const Bitmap original = Pattern(c.w, c.h);
    Bitmap picture = original;
    const QColor white(255, 255, 255);
    ApplyStandardFrame(picture, white, nullptr);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const bool open = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
            ASSERT_EQ(At(picture, x, y), open ? At(original, x, y) : Of(white)) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandardFrame,
    testing::Values(
        // b = 200: columns 0-199 and 3799-3999, rows 0-199 and 2799-2999 covered
        StandardCase{"Landscape4000x3000", 4000, 3000, 200, 3798, 200, 2798},
        StandardCase{"Square100", 100, 100, 5, 93, 5, 93},
        StandardCase{"Portrait300x700", 300, 700, 35, 263, 35, 663},
        // b = 0: only the last column and row are covered
        StandardCase{"Small10x10", 10, 10, 0, 8, 0, 8},
        StandardCase{"OnePixel", 1, 1, 1, 0, 1, 0}),
    [](const testing::TestParamInfo<StandardCase> &info) { return std::string(info.param.name); });

// Tiles start at the picture's top-left corner and follow each other directly; texture pixels of
// the key colour (the frame colour inverted) let the picture through.
TEST(StandardFrame, TilesTheTextureFromTheTopLeftCorner)
{
    const QColor color(10, 200, 30);
    const Bgr key = Of(FrameKeyColor(color));
    Bitmap texture = Noise(7, 5, 3);
    Set(texture, 2, 1, key);
    const Bitmap original = Pattern(200, 120, PixelFormat::pf32bit);
    Bitmap picture = original;
    ApplyStandardFrame(picture, color, &texture);  // b = 10, opening 10 ... 188 x 10 ... 108
    int shownThrough = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool open = x >= 10 && x <= 188 && y >= 10 && y <= 108;
            const Bgr tile = At(texture, x % 7, y % 5);
            const bool keyed = tile == key;
            shownThrough += !open && keyed;
            ASSERT_EQ(At(picture, x, y), open || keyed ? At(original, x, y) : tile) << x << ", " << y;
        }
    EXPECT_GT(shownThrough, 100);
}

// ---- shaped openings -----------------------------------------------------------------------

// The composition step by step at full size: cover a work copy, draw the mask's black pixels
// onto it, fill the black area at the centre with the key, copy it onto the picture leaving
// out the key.
void ReferenceMaskFrame(Bitmap &picture, const Bitmap &mask, QColor color, const Bitmap *texture)
{
    color = UsableFrameColor(color);
    const QColor key = FrameKeyColor(color);
    const int w = picture.Width(), h = picture.Height();
    Bitmap work(w, h, PixelFormat::pf32bit);
    Canvas canvas(work);
    canvas.BrushColor = color;
    canvas.FillRect(QRect(0, 0, w, h));
    if (texture)
        for (int y = 0; y < h; y += texture->Height())
            for (int x = 0; x < w; x += texture->Width())
                canvas.StretchDraw(QRect(x, y, texture->Width(), texture->Height()), *texture);
    const Bitmap scaled = ScaledMask(mask, w, h);
    const Bgr white = At(mask, 1, 1);
    canvas.KeyedStretchDraw(QRect(0, 0, w, h), scaled, QRect(0, 0, w, h), QColor(white.r, white.g, white.b));
    canvas.BrushColor = key;
    canvas.FloodFill(QPoint(w / 2, h / 2));
    Canvas(picture).KeyedStretchDraw(QRect(0, 0, w, h), work, QRect(0, 0, w, h), key);
}

void ExpectSamePixels(const Bitmap &a, const Bitmap &b)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            ASSERT_EQ(At(a, x, y), At(b, x, y)) << x << ", " << y;
}

// A mask of two black discs, one at the centre, one in a corner that the fill cannot reach.
Bitmap TwoDiscs()
{
    Bitmap mask(60, 40, PixelFormat::pf24bit);
    mask.Fill(255, 255, 255);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if ((x - 30) * (x - 30) + (y - 20) * (y - 20) < 100 || (x - 6) * (x - 6) + (y - 6) * (y - 6) < 16)
                Set(mask, x, y, kBlack);
    return mask;
}

struct MaskCase {
    const char *name;
    int w, h;
    QColor color;
    enum { Colour, RealTexture, TextureWithBlack } cover;
    bool twoDiscs;
};

class MaskFrame : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskFrame, EqualsTheCompositionStepByStep)
{
    const MaskCase &c = GetParam();
    const Bitmap mask = c.twoDiscs ? TwoDiscs() : LoadFrameMask(FrameStyle::Heart);
    Bitmap texture;
    if (c.cover == MaskCase::RealTexture)
        texture = LoadTexture(4);
    if (c.cover == MaskCase::TextureWithBlack) {
        texture = Noise(13, 11, 5);
        for (int x = 0; x < 13; x += 2)  // black stripes that touch the shape
            for (int y = 0; y < 11; ++y)
                Set(texture, x, y, kBlack);
    }
    const Bitmap *cover = c.cover == MaskCase::Colour ? nullptr : &texture;
    Bitmap expected = Pattern(c.w, c.h, PixelFormat::pf32bit);
    Bitmap picture = expected;
    ReferenceMaskFrame(expected, mask, c.color, cover);
    ApplyMaskFrame(picture, mask, c.color, cover);
    ExpectSamePixels(picture, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MaskFrame,
    testing::Values(
        MaskCase{"ColourLarger", 900, 700, QColor(20, 120, 220), MaskCase::Colour, false},
        // white: the key is black, every black pixel of the shape lets the picture through
        MaskCase{"WhiteFrame", 640, 480, QColor(255, 255, 255), MaskCase::Colour, false},
        MaskCase{"BlackBecomes010101", 640, 480, QColor(0, 0, 0), MaskCase::Colour, false},
        // a preview: smaller than the mask, merged with black winning
        MaskCase{"ColourSmaller", 150, 100, QColor(200, 10, 10), MaskCase::Colour, false},
        MaskCase{"Texture", 700, 520, QColor(20, 120, 220), MaskCase::RealTexture, false},
        MaskCase{"TextureSmaller", 150, 113, QColor(20, 120, 220), MaskCase::RealTexture, false},
        MaskCase{"TextureWithBlack", 300, 200, QColor(20, 120, 220), MaskCase::TextureWithBlack, false},
        // the corner disc stays black: the fill does not reach it
        MaskCase{"UnreachedStaysBlack", 240, 160, QColor(20, 120, 220), MaskCase::Colour, true},
        MaskCase{"UnreachedOnTexture", 240, 160, QColor(20, 120, 220), MaskCase::RealTexture, true},
        MaskCase{"UnreachedWhiteFrame", 240, 160, QColor(255, 255, 255), MaskCase::Colour, true}),
    [](const testing::TestParamInfo<MaskCase> &info) { return std::string(info.param.name); });

class ShapedOpening : public testing::TestWithParam<FrameStyle> {};

// Inside the opening the picture keeps its own pixels; outside it takes the frame colour.
TEST_P(ShapedOpening, LeavesTheOpeningExactlyAsThePicture)
{
    const Bitmap original = Pattern(1200, 800, PixelFormat::pf32bit);
    Bitmap picture = original;
    const QColor color(250, 240, 230);
    ApplyFrame(picture, GetParam(), color, nullptr);
    const Bitmap shape = ScaledMask(LoadFrameMask(GetParam()), 1200, 800);
    int open = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1200; ++x) {
            const bool inside = At(shape, x, y) == kBlack;
            open += inside;
            ASSERT_EQ(At(picture, x, y), inside ? At(original, x, y) : Of(color)) << x << ", " << y;
        }
    EXPECT_GT(open, 1200 * 800 / 5);
}

INSTANTIATE_TEST_SUITE_P(AllShapes, ShapedOpening,
                         testing::Values(FrameStyle::Ellipse, FrameStyle::Polygon, FrameStyle::Heart,
                                         FrameStyle::Star, FrameStyle::Clover),
                         [](const testing::TestParamInfo<FrameStyle> &info) {
                             return FrameMaskName(info.param).toStdString();
                         });

// The mask is stretched to the picture's proportions: a landscape picture gets an ellipse as
// wide and as high as the picture less the mask's margin (15 of 500 pixels on each side).
TEST(ScaledMask, StretchesTheEllipseToThePicture)
{
    const Bitmap scaled = ScaledMask(LoadFrameMask(FrameStyle::Ellipse), 1000, 400);
    int left = 1000, right = -1, top = 400, bottom = -1;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 1000; ++x)
            if (At(scaled, x, y) == kBlack) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(left, 30, 2);
    EXPECT_NEAR(right, 969, 2);
    EXPECT_NEAR(top, 12, 1);
    EXPECT_NEAR(bottom, 387, 1);
}

TEST(ScaledMask, BlackWinsWhereMaskPixelsAreMerged)
{
    Bitmap mask(100, 100, PixelFormat::pf24bit);
    mask.Fill(255, 255, 255);
    Set(mask, 37, 81, kBlack);  // one black pixel, merged into the block (3, 8) of 10 x 10
    const Bitmap scaled = ScaledMask(mask, 10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(At(scaled, x, y) == kBlack, x == 3 && y == 8) << x << ", " << y;
}

TEST(ScaledMask, AnEmptySizeGivesAnEmptyMask)
{
    const Bitmap mask = LoadFrameMask(FrameStyle::Star);
    EXPECT_TRUE(ScaledMask(mask, 0, 40).Empty());
    EXPECT_TRUE(ScaledMask(mask, 40, 0).Empty());
    Bitmap nothing;
    ApplyMaskFrame(nothing, mask, Qt::white, nullptr);
    ApplyStandardFrame(nothing, Qt::white, nullptr);
    EXPECT_TRUE(nothing.Empty());
}

TEST(FrameColours, BlackIsReservedForTheShapes)
{
    EXPECT_EQ(UsableFrameColor(QColor(0, 0, 0)), QColor(1, 1, 1));
    EXPECT_EQ(UsableFrameColor(QColor(0, 0, 1)), QColor(0, 0, 1));
    EXPECT_EQ(UsableFrameColor(QColor(255, 255, 255)), QColor(255, 255, 255));
    EXPECT_EQ(FrameKeyColor(QColor(255, 255, 255)), QColor(0, 0, 0));
    EXPECT_EQ(FrameKeyColor(QColor(1, 100, 250)), QColor(254, 155, 5));
}

struct TileCase {
    int width, tile;
};

class PreviewTiles : public testing::TestWithParam<TileCase> {};

TEST_P(PreviewTiles, MatchTheShareOfTheScaledPicture)
{
    EXPECT_EQ(PreviewTileSize(GetParam().width), GetParam().tile);
}

// A picture 3000 pixels wide shows 15 x 15 tiles in its 150-pixel previews; one wider than
// 15000 pixels still gets tiles of one pixel.
TEST(PreviewTiles, TheTextureIsScaledToTheTileSize)
{
    const Bitmap texture = LoadTexture(2);
    for (const auto &[width, tile] : {std::pair{3000, 15}, {40000, 1}}) {
        const Bitmap scaled = PreviewTexture(texture, width);
        EXPECT_EQ(scaled.Width(), tile);
        EXPECT_EQ(scaled.Height(), tile);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PreviewTiles,
                         testing::Values(TileCase{3000, 15}, TileCase{6000, 6}, TileCase{4000, 9},
                                         TileCase{15000, 3}, TileCase{100, 450},
                                         // wider than 15000: at least one pixel, never 0
                                         TileCase{15001, 1}, TileCase{40000, 1}));

}  // namespace
