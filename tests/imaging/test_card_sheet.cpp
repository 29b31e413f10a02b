// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/CardSheet.h"
#include "imaging/Canvas.h"
#include "imaging/PageRaster.h"
#include "imaging/Unit_Graph.h"
#include "tests/support/PagePixels.h"

#include <gtest/gtest.h>
#include <set>

using namespace lmk;
using namespace lmktest;

namespace {

// The colour the preview uses for its cross between the cards.
const Bgr kBlack{0, 0, 0};
const Bgr kWhite{255, 255, 255};
const Bgr kCrossGrey{192, 192, 192};

// Every channel stays within 20..219, so no picture pixel is ever black or white. NonWhiteBounds
// and the mark checks can therefore tell picture pixels apart.
Bitmap Pattern(int width, int height)
{
    Bitmap picture(width, height, PixelFormat::pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(picture, x, y, {(x * 7 + y * 3) % 200 + 20, (x * 13) % 200 + 20, (y * 11) % 200 + 20});
    return picture;
}

// The fields are the four ticked quarters, the gap setting, the inner marks and the outer marks,
// in that order.
TCardChoices Cards(std::array<bool, 4> layout, int space, bool in, bool out)
{
    return TCardChoices{layout, space, in, out};
}

TEST(CardSheet, HalfGapsOnPaperAndInThePreview)
{
    // Printed gaps are twice the half gap. For example, setting 5 gives 56, a half gap of 28,
    // which CardRects uses below.
    const int printedGap[] = {0, 12, 22, 32, 44, 56, 66, 76, 88, 100, 110};
    const int previewHalf[] = {0, 1, 2, 2, 2, 2, 3, 4, 4, 4, 5};
    for (int g = 0; g <= 10; ++g) {
        EXPECT_EQ(2 * CardHalfGap(g, CardTarget::Print), printedGap[g]) << g;
        EXPECT_EQ(CardHalfGap(g, CardTarget::Preview), previewHalf[g]) << g;
    }
}

TEST(CardSheet, CardRectangles)
{
    // With half gap 28, the left cards end at 1211 = 1240 - 28 - 1 and the right ones start at
    // 1268 = 1240 + 28. Rows split the same way about 1754.
    const auto gap5 = CardRects(QSize(2480, 3508), 28);
    EXPECT_EQ(gap5[cqTopLeft], QRect(QPoint(0, 0), QPoint(1211, 1725)));
    EXPECT_EQ(gap5[cqTopRight], QRect(QPoint(1268, 0), QPoint(2479, 1725)));
    EXPECT_EQ(gap5[cqBottomLeft], QRect(QPoint(0, 1782), QPoint(1211, 3507)));
    EXPECT_EQ(gap5[cqBottomRight], QRect(QPoint(1268, 1782), QPoint(2479, 3507)));
    const auto touching = CardRects(QSize(2480, 3508), 0);
    EXPECT_EQ(touching[cqTopLeft].size(), QSize(1240, 1754));
    EXPECT_EQ(touching[cqBottomRight].topLeft(), QPoint(1240, 1754));
    // On the 300 x 425 preview the centres are 150 and 212, so the bottom cards run from row 213
    // to 424, 212 rows.
    const auto preview = CardRects(QSize(300, 425), 1);
    EXPECT_EQ(preview[cqTopLeft], QRect(0, 0, 149, 211));
    EXPECT_EQ(preview[cqBottomRight], QRect(151, 213, 149, 212));  // the lower cards are a row taller
    // Worked value: covering 1240 x 1754 from 2000 x 3000 scales by the larger ratio, 1240/2000 =
    // 0.62, to give 1240 x 1860.
    EXPECT_EQ(CoverSize(2000, 3000, 1240, 1754), QSize(1240, 1860));
}

TEST(CardSheet, PictureTurnedUpright)
{
    const struct {
        QSize in, out;
    } cases[] = {{{300, 200}, {200, 300}}, {{200, 200}, {200, 200}}, {{200, 300}, {200, 300}}};
    for (const auto &c : cases) {
        const Bitmap upright = UprightCardPicture(Pattern(c.in.width(), c.in.height()));
        EXPECT_EQ(QSize(upright.Width(), upright.Height()), c.out);
        EXPECT_EQ(upright.Format(), PixelFormat::pf32bit);
    }
    // Counter-clockwise: the top right corner comes to the top left.
    const Bitmap landscape = Pattern(300, 200);
    EXPECT_EQ(At(UprightCardPicture(landscape), 0, 0), At(landscape, 299, 0));
}

// Every ticked card shows the top left part of the covering picture, as large as the card; the
// gap and the unticked quarters stay white.
TEST(CardSheet, CardsShowTheTopLeftOfTheCoveringPicture)
{
    // The reference is resized once to 1240 x 1860, whatever the gap. Each ticked card must equal
    // the top left part of it, cut to the card's size.
    const Bitmap upright = UprightCardPicture(Pattern(300, 200));
    Bitmap resized = upright;
    ResizeHighQuality(resized, 1240, 1860, false, InterpolationMode::HighQualityBicubic);
    const struct {
        std::array<bool, 4> layout;
        int space;
    } cases[] = {{{true, true, true, true}, 5}, {{true, false, false, false}, 0}, {{false, true, false, true}, 10}};
    for (const auto &c : cases) {
        const Bitmap sheet = ComposeCardPage(upright, Cards(c.layout, c.space, false, false));
        const auto rects = CardRects(QSize(kPageWidth, kPageHeight), CardHalfGap(c.space, CardTarget::Print));
        for (int i = 0; i < kCardCount; ++i) {
            const QRect card = rects[std::size_t(i)];
            if (c.layout[std::size_t(i)])
                EXPECT_TRUE(SameRegion(sheet, card, resized, QRect(QPoint(0, 0), card.size())))
                    << "gap " << c.space << ", card " << i;
            else
                EXPECT_EQ(NonWhiteBounds(sheet, card), QRect()) << "gap " << c.space << ", card " << i;
        }
        // The strips of width 2s centred on 1240 and 1754 form the gap and must contain no
        // picture.
        const int s = CardHalfGap(c.space, CardTarget::Print);
        if (s > 0) {
            EXPECT_EQ(NonWhiteBounds(sheet, QRect(1240 - s, 0, 2 * s, kPageHeight)), QRect()) << c.space;
            EXPECT_EQ(NonWhiteBounds(sheet, QRect(0, 1754 - s, kPageWidth, 2 * s)), QRect()) << c.space;
        }
    }
}

// The marks, written out for the printed sheet (W 2480, H 3508, centre 1240/1754, length 30,
// pen 4): every black pixel belongs to one of these lines drawn with the 4-pixel pen, and
// every pixel of these lines is black. A line leaves out its end point; the pen's square
// covers one pixel before and two after each point of the line, across and along it.
TEST(CardSheet, MarkLinesAtTheirPixels)
{
    struct Line {
        int x1, y1, x2, y2;
    };
    const std::vector<Line> outer{
        {0, 0, 30, 0},          {0, 0, 0, 30},          {2450, 0, 2480, 0},       {2476, 0, 2476, 30},
        {2450, 3504, 2480, 3504}, {2476, 3478, 2476, 3508}, {0, 3478, 0, 3508},   {0, 3504, 30, 3504},
        {1210, 0, 1270, 0},     {1210, 3504, 1270, 3504}, {0, 1724, 0, 1784},     {2476, 1724, 2476, 1784},
    };
    const std::vector<Line> inner{
        {1240, 0, 1240, 30}, {1240, 3478, 1240, 3508}, {0, 1754, 30, 1754},
        {2450, 1754, 2480, 1754}, {1210, 1754, 1270, 1754}, {1240, 1724, 1240, 1784},
    };
    // Walks each line from its start up to its end point without including it, one step of the
    // sign of dx and dy at a time. Each point adds the 4 x 4 square from -1 to +2, clipped to the
    // page. For example, {0, 0, 30, 0} covers columns 0..31 of rows 0..2.
    const auto covered = [](const std::vector<Line> &lines) {
        std::set<std::pair<int, int>> pixels;
        for (const Line &l : lines) {
            const int dx = (l.x2 > l.x1) - (l.x2 < l.x1);
            const int dy = (l.y2 > l.y1) - (l.y2 < l.y1);
            for (int x = l.x1, y = l.y1; x != l.x2 || y != l.y2; x += dx, y += dy)
                for (int py = y - 1; py <= y + 2; ++py)
                    for (int px = x - 1; px <= x + 2; ++px)
                        if (px >= 0 && py >= 0 && px < kPageWidth && py < kPageHeight)
                            pixels.insert({px, py});
        }
        return pixels;
    };
    const Bitmap upright = UprightCardPicture(Pattern(30, 20));
    const struct {
        bool in, out;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto &c : cases) {
        std::vector<Line> lines;
        if (c.out)
            lines.insert(lines.end(), outer.begin(), outer.end());
        if (c.in)
            lines.insert(lines.end(), inner.begin(), inner.end());
        const std::set<std::pair<int, int>> expected = covered(lines);
        // No card is ticked, so the sheet must be exactly the expected mark pixels in black and
        // white everywhere else.
        const Bitmap sheet = ComposeCardPage(upright, Cards({false, false, false, false}, 0, c.in, c.out));
        int wrong = 0;
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x)
                wrong += At(sheet, x, y) != (expected.count({x, y}) ? kBlack : kWhite);
        EXPECT_EQ(wrong, 0) << "inner " << c.in << ", outer " << c.out;
    }
}

TEST(CardSheet, OnlyTheTopLeftCardStillGetsAllMarks)
{
    const Bitmap upright = UprightCardPicture(Pattern(300, 200));
    // Only the top left card is ticked, yet the marks at the far corner and edges are still drawn.
    // Samples from inside the other quarters stay white.
    const Bitmap sheet = ComposeCardPage(upright, Cards({true, false, false, false}, 3, true, true));
    EXPECT_EQ(At(sheet, 2479, 3505), kBlack);  // bottom right corner mark
    EXPECT_EQ(At(sheet, 1240, 3500), kBlack);  // vertical cut at the bottom edge
    EXPECT_EQ(NonWhiteBounds(sheet, QRect(1300, 100, 1100, 1500)), QRect());
    EXPECT_EQ(NonWhiteBounds(sheet, QRect(100, 1800, 1100, 1600)), QRect());
}

TEST(CardSheet, PreviewHasTheGreyCrossAndThinMarks)
{
    const Bitmap upright = UprightCardPicture(Pattern(300, 200));
    Bitmap preview = NewPreview();
    Canvas canvas(preview);
    // With nothing ticked and no marks, only the grey cross through x 150 and row 212 is drawn.
    // Beside it, (151, 100) stays white.
    ComposeCardSheet(canvas, upright, Cards({false, false, false, false}, 2, false, false), CardTarget::Preview);
    for (const int x : {0, 100, 148, 153, 299})
        EXPECT_EQ(At(preview, x, 212), kCrossGrey) << x;
    for (const int y : {0, 100, 424})
        EXPECT_EQ(At(preview, 150, y), kCrossGrey) << y;
    EXPECT_EQ(At(preview, 151, 100), kWhite);
    ComposeCardSheet(canvas, upright, Cards({true, true, true, true}, 2, true, true), CardTarget::Preview);
    EXPECT_EQ(At(preview, 0, 0), kBlack);   // outer mark, pen 1
    EXPECT_EQ(At(preview, 9, 0), kBlack);
    EXPECT_EQ(At(preview, 150, 9), kBlack);  // inner mark across the gap
    EXPECT_EQ(At(preview, 150, 10), kCrossGrey);  // the mark ends before its end point
    EXPECT_EQ(At(preview, 150, 211), kBlack);  // centre cross
}

TEST(CardSheet, TinyAndExtremePictures)
{
    // Covers a single pixel and pictures 20000 pixels long in either direction. Composing must not
    // throw, and each card must be non-white right to its own edges.
    for (const QSize &size : {QSize(1, 1), QSize(20000, 300), QSize(300, 20000)}) {
        const Bitmap upright = UprightCardPicture(Solid(size.width(), size.height(), {10, 200, 90}));
        Bitmap sheet;
        ASSERT_NO_THROW(sheet = ComposeCardPage(upright, Cards({true, true, true, true}, 10, false, false)))
            << size.width() << "x" << size.height();
        for (const QRect &card : CardRects(QSize(kPageWidth, kPageHeight), CardHalfGap(10, CardTarget::Print)))
            EXPECT_EQ(NonWhiteBounds(sheet, card), card) << size.width() << "x" << size.height();
    }
}

}  // namespace
