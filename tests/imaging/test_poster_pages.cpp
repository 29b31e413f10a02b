// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Canvas.h"
#include "imaging/PageRaster.h"
#include "imaging/PosterPages.h"
#include "imaging/Unit_Graph.h"
#include "tests/support/PagePixels.h"

#include <gtest/gtest.h>

using namespace lmk;
using namespace lmktest;

namespace {

// A picture in which every pixel differs from its neighbours, so a shifted or scaled crop
// cannot match by accident.
Bitmap Pattern(int width, int height)
{
    // The 24-bit format keeps this reference picture as small as the crop comparisons need.
    Bitmap picture(width, height, PixelFormat::pf24bit);
    // Blue mixes both coordinates, green follows the column and red the row, each mod 256; pixel
    // (10, 2), for example, gets 76, 130, 22.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(picture, x, y, {(x * 7 + y * 3) % 256, (x * 13) % 256, (y * 11) % 256});
    return picture;
}

// The cover size keeps the picture's proportions and reaches the poster on both sides; the offset
// centres the poster in it. For 2000 x 3000 onto 4960 x 7016, the width scales by 2.48, the height
// to 7440, and the 424 extra rows split into 212 above and below.
TEST(PosterPages, CoverSizesAndCropOffsets)
{
    const struct {
        QSize picture;
        QSize poster;
        QSize cover;
        QPoint offset;
    } cases[] = {
        {{2000, 3000}, {4960, 7016}, {4960, 7440}, {0, 212}},  // the turned 3000 x 2000 photo, four sheets
        {{2000, 3000}, {3508, 4960}, {3508, 5263}, {0, 151}},  // two sheets: rows 151 ... 5110
        {{4000, 3000}, {4960, 7016}, {9354, 7016}, {2197, 0}},
        {{3508, 4960}, {3508, 4960}, {3508, 4960}, {0, 0}},    // A3 proportions: nothing lost
        {{1, 1}, {4960, 7016}, {7016, 7016}, {1028, 0}},
        {{300, 20000}, {4960, 7016}, {4960, 331422}, {0, 162203}},
        {{1, 20000}, {4960, 7016}, {4960, 34799360}, {0, 17396172}},  // a side of 0 held at 1
    };
    for (const auto &c : cases) {
        const QSize cover = CoverSize(c.picture.width(), c.picture.height(), c.poster.width(), c.poster.height());
        EXPECT_EQ(cover, c.cover) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(CentredOffset(cover, c.poster), c.offset) << c.picture.width() << "x" << c.picture.height();
    }
    // A picture with no pixels has no proportions to keep, and its cover size is empty.
    EXPECT_EQ(CoverSize(0, 0, 4960, 7016), QSize(0, 0));
}

// Only 2 and 4 are kept as sheet counts; 0, 3 and any other count become 4.
TEST(PosterPages, SheetsAndOrientation)
{
    EXPECT_EQ(ValidPosterSheets(2), 2);
    EXPECT_EQ(ValidPosterSheets(4), 4);
    EXPECT_EQ(ValidPosterSheets(3), 4);
    EXPECT_EQ(ValidPosterSheets(0), 4);
    EXPECT_EQ(PosterSize(2), QSize(3508, 4960));
    EXPECT_EQ(PosterSize(4), QSize(4960, 7016));
    EXPECT_EQ(PosterOrientation(2), PageOrientation::Landscape);
    EXPECT_EQ(PosterOrientation(4), PageOrientation::Portrait);
    // Pages count from 1: two sheets split the poster into an upper and a lower 3508 x 2480 half,
    // and four into 2480 x 3508 quarters, page 3 being the lower left one; a page past the count
    // throws.
    EXPECT_EQ(PosterSheetRect(2, 2), QRect(0, 2480, 3508, 2480));
    EXPECT_EQ(PosterSheetRect(4, 3), QRect(0, 3508, 2480, 3508));
    EXPECT_THROW(PosterSheetRect(2, 3), std::out_of_range);
}

// The poster picture is the middle rows of the whole turned and resized photo, and the sheets
// are its parts pixel for pixel: together they hold every poster pixel once, without overlap.
TEST(PosterPages, PosterIsTheCentreCropAndTheSheetsItsExactParts)
{
    // A 200 x 300 picture has the 2:3 shape of 2000 x 3000, so the cover sizes and first rows of
    // the CoverSize table apply to it unchanged.
    const Bitmap photo = Pattern(300, 200);  // landscape: turned to 200 x 300 like 2000 x 3000
    for (const int sheets : {4, 2}) {
        const Bitmap poster = BuildPosterPicture(photo, sheets);
        const QSize size = PosterSize(sheets);
        ASSERT_EQ(QSize(poster.Width(), poster.Height()), size);
        // The expected poster is rebuilt by hand: turn, resize to the full cover size, then read
        // the poster's rows from the centring offset.
        Bitmap whole = photo;
        RotateFlip(whole, RotateFlipKind::TurnLeft);
        const int coverHeight = sheets == 4 ? 7440 : 5263;
        const int firstRow = sheets == 4 ? 212 : 151;
        ResizeHighQuality(whole, size.width(), coverHeight, false, InterpolationMode::HighQualityBicubic);
        EXPECT_TRUE(SameRegion(poster, QRect(QPoint(0, 0), size), whole, QRect(QPoint(0, firstRow), size)))
            << sheets << " sheets: the poster is not rows " << firstRow << " on of the resized photo";

        // One raster of the sheet count's orientation is reused for every page, so each page must
        // be cleared before it is composed.
        Bitmap raster = NewPageRaster(PosterOrientation(sheets));
        for (int page = 1; page <= sheets; ++page) {
            raster.Fill(0, 0, 0);  // composing clears the raster first
            ComposePosterPage(poster, sheets, page, raster);
            const QRect part = PosterSheetRect(sheets, page);
            // The sheet's part must fill the whole raster, with no margin left on the page.
            ASSERT_EQ(part.size(), QSize(raster.Width(), raster.Height()));
            EXPECT_TRUE(SameRegion(raster, QRect(0, 0, raster.Width(), raster.Height()), poster, part))
                << sheets << " sheets, page " << page;
        }
    }
}

TEST(PosterPages, PreviewShowsThePosterWithDarkSheetBorders)
{
    const Bgr colour{30, 160, 220};
    const Bgr border{51, 51, 51};
    // With a solid picture, any pixel that is not the picture's colour was drawn by the preview
    // itself.
    for (const int sheets : {2, 4}) {
        const Bitmap poster = BuildPosterPicture(Solid(300, 200, colour), sheets);
        Bitmap preview = NewPreview();
        DrawPosterPreview(poster, sheets, preview);
        for (const int x : {0, 100, 299}) {
            EXPECT_EQ(At(preview, x, 212), border) << x;  // a line of width 2 below y = 212
            EXPECT_EQ(At(preview, x, 213), border) << x;
            EXPECT_EQ(At(preview, x, 211), colour) << x;
            EXPECT_EQ(At(preview, x, 214), colour) << x;
        }
        // Only four sheets have a vertical seam at column 150; with two sheets these pixels keep
        // the poster colour.
        for (const int y : {0, 100, 424})
            EXPECT_EQ(At(preview, 150, y), sheets == 4 ? border : colour) << sheets << " sheets, y " << y;
        // The corners keep the poster colour, so no border is drawn around the outside of the
        // preview.
        EXPECT_EQ(At(preview, 0, 0), colour);
        EXPECT_EQ(At(preview, 299, 424), colour);
    }
}

TEST(PosterPages, TinyAndExtremePicturesFillThePoster)
{
    const Bgr colour{30, 160, 220};
    // A single pixel and strips of 20000 x 300 and 300 x 20000 must still cover the poster from
    // its first to its last pixel.
    for (const QSize &size : {QSize(1, 1), QSize(20000, 300), QSize(300, 20000)}) {
        Bitmap poster;
        ASSERT_NO_THROW(poster = BuildPosterPicture(Solid(size.width(), size.height(), colour), 4))
            << size.width() << "x" << size.height();
        EXPECT_EQ(At(poster, 0, 0), colour);
        EXPECT_EQ(At(poster, 4959, 7015), colour);
    }
    // A picture with no pixels yields a poster of plain white pages, which has no non-white
    // bounds.
    const Bitmap white = BuildPosterPicture(Bitmap(), 2);
    EXPECT_EQ(NonWhiteBounds(white), QRect());
}

}  // namespace
