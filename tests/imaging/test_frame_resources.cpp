// SPDX-License-Identifier: GPL-3.0-or-later
// The frame masks and textures the program carries (resources/frames).
#include "imaging/Canvas.h"
#include "imaging/FrameResources.h"
#include "tests/support/Pixels.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;

namespace {

// A mask holds only these two colours: black inside the shape, white around it.
constexpr Bgr kBlack{0, 0, 0};
constexpr Bgr kWhite{255, 255, 255};

class FrameMask : public testing::TestWithParam<FrameStyle> {};

TEST_P(FrameMask, IsOneBlackShapeJoinedToTheCentreWithAMargin)
{
    // The file is also read straight from the resource, so its stored bit depth can be checked
    // apart from the Bitmap that LoadFrameMask returns.
    const QImage file(QStringLiteral(":/frames/") + FrameMaskName(GetParam()));  // as stored
    Bitmap mask = LoadFrameMask(GetParam());
    ASSERT_EQ(mask.Width(), 500);
    ASSERT_EQ(mask.Height(), 500);
    EXPECT_EQ(file.depth(), 1) << "two colours, one bit per pixel";
    EXPECT_EQ(At(mask, 1, 1), kWhite);
    EXPECT_EQ(At(mask, 250, 250), kBlack);

    // The bounds start beyond the opposite edges, so the first black pixel sets all four of them.
    int left = 500, right = -1, top = 500, bottom = -1;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            const Bgr c = At(mask, x, y);
            ASSERT_TRUE(c == kBlack || c == kWhite) << x << ", " << y;
            if (c == kBlack) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    // The right and bottom margins are counted from index 499; black reaching column 485 leaves a
    // right margin of 14.
    for (const int margin : {left, 499 - right, top, 499 - bottom}) {
        EXPECT_GE(margin, 10);
        EXPECT_LE(margin, 20);
    }

    // One area: filling from the centre leaves no black pixel anywhere.
    Canvas canvas(mask);
    // FloodFill paints into mask itself, so the loop below reads the result from mask; any black
    // pixel left over belongs to an area not connected to the centre.
    canvas.BrushColor = QColor(255, 0, 0);
    canvas.FloodFill(QPoint(250, 250));
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            ASSERT_NE(At(mask, x, y), kBlack) << "not joined to the centre: " << x << ", " << y;
}

// Each instance is named by FrameMaskName, for example MASK_POLYGON.
INSTANTIATE_TEST_SUITE_P(AllShapes, FrameMask,
                         testing::Values(FrameStyle::Ellipse, FrameStyle::Polygon, FrameStyle::Heart,
                                         FrameStyle::Star, FrameStyle::Clover),
                         [](const testing::TestParamInfo<FrameStyle> &info) {
                             return FrameMaskName(info.param).toStdString();
                         });

// Mean absolute difference of all channels between columns a and b (or rows, when `rows`).
double Jump(const Bitmap &p, int a, int b, bool rows)
{
    // Comparing two columns walks down their height, and comparing two rows walks across their
    // width.
    const int n = rows ? p.Width() : p.Height();
    long sum = 0;
    for (int k = 0; k < n; ++k) {
        const Bgr u = rows ? At(p, k, a) : At(p, a, k);
        const Bgr v = rows ? At(p, k, b) : At(p, b, k);
        // The three channels are summed per pixel, so the mean lies between 0 and 765.
        sum += std::abs(u.b - v.b) + std::abs(u.g - v.g) + std::abs(u.r - v.r);
    }
    return double(sum) / n;
}

// Tiled 2 x 2, a texture shows no seam when the jump across the wrap (last column to first,
// last row to first) is no larger than the jumps between neighbouring columns and rows inside.
// Returns an explanation when it is larger.
std::string SeamOf(const Bitmap &texture)
{
    // Columns are checked first; the first direction with a seam returns its explanation and skips
    // the other.
    for (const bool rows : {false, true}) {
        const int n = rows ? texture.Height() : texture.Width();
        double inside = 0;
        for (int k = 0; k + 1 < n; ++k)
            inside = std::max(inside, Jump(texture, k, k + 1, rows));
        // The wrap jump compares the last index with index 0, the pair that meets when the texture
        // is tiled.
        const double seam = Jump(texture, n - 1, 0, rows);
        if (seam > inside)
            return std::string(rows ? "rows" : "columns") + ": seam " + std::to_string(seam) +
                   " > largest inside " + std::to_string(inside);
    }
    // An empty string means neither direction shows a seam.
    return {};
}

TEST(TextureSeam, TheCheckFindsTheSeamOfAGradient)
{
    // Blue rises with x and red with y; neighbouring columns differ by at most 1, but column 299
    // (blue 255) against column 0 (blue 0) jumps by 255, so SeamOf must report the columns.
    Bitmap gradient(300, 300, PixelFormat::pf24bit);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            lmktest::Set(gradient, x, y, {x * 255 / 299, 128, y * 255 / 299});
    EXPECT_NE(SeamOf(gradient), "");
}

class Texture : public testing::TestWithParam<int> {};

TEST_P(Texture, IsASeamlessColourPictureWithoutPureBlack)
{
    const Bitmap texture = LoadTexture(GetParam());
    ASSERT_EQ(texture.Width(), kTextureSize);
    ASSERT_EQ(texture.Height(), kTextureSize);
    EXPECT_EQ(SeamOf(texture), "");
    bool coloured = false;
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            const Bgr c = At(texture, x, y);
            ASSERT_NE(c, kBlack) << x << ", " << y;  // black belongs to the mask shapes
            // One pixel with unequal channels is enough; a texture made only of greys fails.
            coloured |= c.b != c.g || c.g != c.r;
        }
    EXPECT_TRUE(coloured);
}

// The parameter runs from 0 up to kTextureCount - 1, and TextureName names each instance.
INSTANTIATE_TEST_SUITE_P(AllTen, Texture, testing::Range(0, kTextureCount),
                         [](const testing::TestParamInfo<int> &info) {
                             return TextureName(info.param).toStdString();
                         });

// The pictures in the repository are what the generator draws from its recipes today.
TEST(FrameResources, TheGeneratorDrawsTheStoredPictures)
{
    // The generator is run from the build tree, and its output is compared with the pictures in
    // the source tree.
    const QString generator = QStringLiteral(LUMIKON_BINARY_DIR "/resources/frames/lumikon_frame_generator");
    const QDir stored(QStringLiteral(LUMIKON_SOURCE_DIR "/resources/frames"));
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    ASSERT_EQ(QProcess::execute(generator, {out.path()}), 0);
    QStringList files;
    for (const QString &folder : {QStringLiteral("masks"), QStringLiteral("textures")})
        for (const QString &name : QDir(stored.filePath(folder)).entryList({QStringLiteral("*.png")}))
            files.append(folder + QLatin1Char('/') + name);
    // Stored PNGs from both folders together must number 15, so a file added or removed there
    // fails before any comparison.
    ASSERT_EQ(files.size(), 15);
    for (const QString &file : files) {
        // A missing output file reads as a null image, so the check below names the file the
        // generator did not write.
        const QImage made(QDir(out.path()).filePath(file));
        const QImage kept(stored.filePath(file));
        ASSERT_FALSE(made.isNull()) << file.toStdString();
        // Both images are converted to RGB32, so the comparison is of pixels only and ignores how
        // each file stores them, such as the one-bit masks.
        EXPECT_EQ(made.convertToFormat(QImage::Format_RGB32), kept.convertToFormat(QImage::Format_RGB32))
            << file.toStdString() << " differs from what the generator draws";
    }
}

TEST(FrameResources, NamesFollowTheStylesAndTheListOrder)
{
    // The Standard style has no mask: its name is empty and LoadFrameMask gives an empty bitmap.
    EXPECT_EQ(FrameMaskName(FrameStyle::Standard), "");
    EXPECT_EQ(FrameMaskName(FrameStyle::Polygon), "MASK_POLYGON");
    EXPECT_EQ(FrameMaskName(FrameStyle::Clover), "MASK_CLOVER");
    // Texture names count from 1 with two digits, so index 0 gives TEXTUR_01 and index 9 gives
    // TEXTUR_10.
    EXPECT_EQ(TextureName(0), "TEXTUR_01");
    EXPECT_EQ(TextureName(9), "TEXTUR_10");
    EXPECT_TRUE(LoadFrameMask(FrameStyle::Standard).Empty());
    // Index 10 lies past the last texture, so LoadTexture throws std::out_of_range.
    EXPECT_THROW(LoadTexture(10), std::out_of_range);
}

}  // namespace
