// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/RepairStamp.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;

namespace {

// Every pixel tells its own place.
Bgr Mark(int x, int y) { return {x % 256, y % 256, (x / 256) * 16 + y / 256}; }

// Each pixel carries Mark of its own position, so a copied or drawn pixel shows where in the
// source it came from.
Bitmap Marked(int width, int height)
{
    Bitmap picture(width, height, PixelFormat::pf32bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            lmktest::Set(picture, x, y, Mark(x, y));
    return picture;
}

// The piece is the part of the size x size square at the given point that lies inside the 200 x
// 150 picture: at (195, 145) with size 10 only columns 195 to 199 and rows 145 to 149 remain,
// giving 5 x 5.
TEST(RepairStamp, ASquareIsCopiedAsFarAsItLiesInsideThePicture)
{
    struct Row {
        QPoint at;
        int size;
        QSize expected;
    };
    const Row table[] = {
        {{100, 100}, 10, {10, 10}},  // inside
        {{0, 0}, 60, {60, 60}},      // at the corner
        {{195, 145}, 10, {5, 5}},    // over the lower right edges
        {{195, 10}, 60, {5, 60}},    // over the right edge only
        {{200, 10}, 10, {0, 0}},     // beyond the right edge
        {{10, 150}, 10, {0, 0}},     // beyond the bottom edge
    };
    const Bitmap picture = Marked(200, 150);
    for (const Row &row : table) {
        SCOPED_TRACE(testing::Message() << row.at.x() << "," << row.at.y() << " size " << row.size);
        const Bitmap piece = CopySquare(picture, row.at, row.size);
        ASSERT_EQ(QSize(piece.Width(), piece.Height()), row.expected);
        // An empty piece has no pixels to compare.
        if (piece.Empty())
            continue;
        EXPECT_EQ(piece.Format(), picture.Format());
        // The first, last and a middle pixel of row 1 are compared with the source at the same
        // offset, so a shifted copy fails.
        for (const QPoint p : {QPoint(0, 0), QPoint(piece.Width() - 1, piece.Height() - 1), QPoint(piece.Width() / 2, 1)})
            EXPECT_EQ(At(piece, p.x(), p.y()), Mark(row.at.x() + p.x(), row.at.y() + p.y()));
    }
}

TEST(RepairStamp, APieceIsDrawnOpaquelyAndNothingOutsideItOrThePictureChanges)
{
    const Bitmap source = Marked(300, 300);
    const Bitmap piece = CopySquare(source, {100, 100}, 10);
    // The positions cover the inside, spilling past the lower right, spilling past the upper left,
    // and keeping a single pixel at the last corner.
    for (const QPoint at : {QPoint(30, 20), QPoint(45, 35), QPoint(-4, -3), QPoint(49, 39)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        Bitmap picture(50, 40, PixelFormat::pf32bit);
        // Fill takes red, green, blue, so untouched pixels read back as Bgr {3, 2, 1}.
        picture.Fill(1, 2, 3);
        DrawPiece(picture, piece, at);
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const bool covered = x >= at.x() && x < at.x() + 10 && y >= at.y() && y < at.y() + 10;
                // For a piece at (-4, -3), picture pixel (0, 0) must show source pixel (104, 103).
                const Bgr expected = covered ? Mark(100 + x - at.x(), 100 + y - at.y()) : Bgr{3, 2, 1};
                ASSERT_EQ(At(picture, x, y), expected) << x << "," << y;
            }
    }
}

TEST(RepairStamp, APieceOfAnotherPixelFormatIsRefused)
{
    Bitmap picture(20, 20, PixelFormat::pf32bit);
    const Bitmap piece(5, 5, PixelFormat::pf24bit);
    EXPECT_THROW(DrawPiece(picture, piece, {0, 0}), std::invalid_argument);
}

TEST(RepairStamp, ADragStampsAgainOnlyMoreThanHalfASegmentAway)
{
    struct Row {
        QPoint pointer;
        int size;
        bool away;
    };
    // The step is measured per axis, not as a diagonal distance: (295, 205) is 5 away on both
    // axes, not more than half of 10, so it stays put, although its straight-line distance is
    // about 7.
    const QPoint last(300, 200);
    const Row table[] = {
        {{304, 200}, 10, false}, {{305, 200}, 10, false}, {{306, 200}, 10, true},  {{294, 200}, 10, true},
        {{295, 205}, 10, false}, {{300, 194}, 10, true},  {{300, 206}, 10, true},  {{302, 202}, 5, false},
        {{303, 200}, 5, true},   {{330, 200}, 60, false}, {{331, 200}, 60, true},  {{300, 200}, 5, false},
    };
    for (const Row &row : table)
        EXPECT_EQ(MovedAway(row.pointer, last, row.size), row.away)
            << row.pointer.x() << "," << row.pointer.y() << " size " << row.size;
}

}  // namespace
