// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the cropping and alignment dialogs: panel fitting, display scale, the crop
// mapping, ratio frames and steps, the angle of the guide line, zoom, line width, the cutting
// rectangle, the turn into the shown size and the cut.
#include "imaging/Numeric.h"
#include "imaging/Unit_Correction.h"
#include "imaging/Unit_Cutting.h"
#include "imaging/Unit_RotateFast.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;

namespace {

// Writes a size as width x height, for the trace messages of the tests below.
std::string Text(QSize s) { return std::to_string(s.width()) + " x " + std::to_string(s.height()); }

TEST(CuttingArithmetic, ThePanelShrinksToThePicturesProportions)
{
    struct Case {
        QSize Panel, Picture, Fitted;
    };
    // Fitting keeps the picture's proportion. The side that would overflow the panel first takes
    // the panel's length, and the other side is scaled and rounded. A picture that already fits
    // keeps its own size.
    const std::vector<Case> cases = {
        {{609, 474}, {3000, 2000}, {609, 406}},  // Round(2000 * 609 / 3000)
        {{609, 474}, {400, 300}, {400, 300}},    // smaller pictures are never enlarged
        {{609, 474}, {2000, 3000}, {316, 474}},  // portrait: Round(2000 * 474 / 3000)
        {{609, 474}, {3000, 3000}, {474, 474}},  // square: too high at full width
        {{609, 474}, {6000, 1000}, {609, 102}},  // Round(101.5) is even
        {{609, 474}, {609, 200}, {609, 200}},    // as wide as the panel: fitted, same size
        {{609, 406}, {1000, 2000}, {203, 406}},  // from the panel's present size
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Text(c.Picture) + " in " + Text(c.Panel));
        EXPECT_EQ(cutting::FitPanel(c.Panel, c.Picture), c.Fitted);
    }
}

TEST(CuttingArithmetic, TheInitialFrameOfA3000x2000PictureCutsFrom49x49To2960x1957)
{
    const QSize picture(3000, 2000);
    const QSize panel = cutting::FitPanel(cutting::kMaxPanel, picture);
    const QSize display = cutting::DisplaySize(panel);
    EXPECT_EQ(display, QSize(607, 404));
    const double z = cutting::DisplayScale(display, picture);
    EXPECT_NEAR(z, 20.2333333, 1e-6);
    const QSize frame = cutting::RatioFrameSize(TRatioMode::rmNo, panel);
    EXPECT_EQ(frame, QSize(589, 386));
    EXPECT_EQ(cutting::ToPicture(10, z), 49);
    EXPECT_EQ(cutting::ToPicture(589, z), 2911);
    EXPECT_EQ(cutting::ToPicture(386, z), 1908);
    EXPECT_EQ(cutting::PictureRect(QRect(QPoint(10, 10), frame), z, picture), QRect(49, 49, 2911, 1908));
}

TEST(CuttingArithmetic, TheDisplayScaleFollowsTheLongerSide)
{
    // The scale is the display's side per hundred picture pixels. It uses widths for a landscape
    // picture and heights for portrait and square ones, so 472 * 100 / 3000 = 15.7333. A picture
    // of no size has no scale and throws.
    EXPECT_NEAR(cutting::DisplayScale({607, 404}, {3000, 2000}), 20.233333, 1e-6);
    EXPECT_NEAR(cutting::DisplayScale({314, 472}, {2000, 3000}), 15.733333, 1e-6);  // portrait: heights
    EXPECT_NEAR(cutting::DisplayScale({472, 472}, {3000, 3000}), 15.733333, 1e-6);  // square: heights
    EXPECT_THROW(cutting::DisplayScale({10, 10}, {0, 0}), FloatDivisionByZero);
}

TEST(CuttingArithmetic, TheCutOutStaysInsideThePicture)
{
    const QSize picture(400, 300);
    const double z = cutting::DisplayScale({398, 298}, picture);  // 99.5
    // 398 * 100 / 99.5 is exactly 400, but 298 * 100 / 99.5 = 299.497 rounds to 299. In the next
    // check, 300 and 200 map to 301.5 and 201.0, which round to 302 and 201. The 201-pixel sides
    // are then cut to 400 - 302 = 98 and 300 - 201 = 99.
    EXPECT_EQ(cutting::PictureRect(QRect(0, 0, 398, 298), z, picture), QRect(0, 0, 400, 299));
    // A frame reaching past the display is cut at the picture's right and bottom edge.
    EXPECT_EQ(cutting::PictureRect(QRect(300, 200, 200, 200), z, picture), QRect(302, 201, 98, 99));
}

TEST(CuttingArithmetic, ANewFrameKeepsItsMarginWhereThePanelHasRoom)
{
    // The frame is placed ten pixels from the top left where both sides allow it. A narrower side
    // gets a smaller margin, 5 for a 20-pixel width, and an 8 x 1 panel gets none at all.
    EXPECT_EQ(cutting::RatioFramePlace({609, 406}), QPoint(10, 10));
    EXPECT_EQ(cutting::RatioFramePlace({35, 25}), QPoint(10, 10));
    EXPECT_EQ(cutting::RatioFramePlace({20, 40}), QPoint(5, 10));
    EXPECT_EQ(cutting::RatioFramePlace({8, 1}), QPoint(0, 0));
}

TEST(CuttingArithmetic, RatioModesGiveTheLargestFrameOfTheirProportion)
{
    struct Case {
        TRatioMode Mode;
        QSize Panel, Frame;
    };
    // Each frame starts from the panel less 20 pixels each way, so 609 x 406 gives 589 x 386. A
    // ratio mode then derives the height from the width by integer division. When that height is
    // too high, it derives the width from the full height instead.
    const std::vector<Case> cases = {
        {TRatioMode::rmNo, {609, 406}, {589, 386}},
        {TRatioMode::rmSmall, {609, 406}, {514, 386}},  // 589 * 3 div 4 = 441 too high: 386 * 4 div 3
        {TRatioMode::rmSmall, {609, 474}, {589, 441}},
        {TRatioMode::rmWide, {609, 406}, {589, 331}},   // 589 * 9 div 16
        {TRatioMode::rmWide, {609, 300}, {497, 280}},   // height limited to 280, 280 * 16 div 9
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Mode));
        EXPECT_EQ(cutting::RatioFrameSize(c.Mode, c.Panel), c.Frame);
    }
}

TEST(CuttingArithmetic, OneStepChangesTheWidthByThreeAndTheHeightByTheMode)
{
    struct Case {
        TRatioMode Mode;
        QSize Frame;
        bool Grow;
        QSize Stepped;
    };
    // Without a ratio, both sides change by three. With a ratio, only the width changes by three
    // and the height is derived from it: 23 * 3 div 4 = 17, 103 * 9 div 16 = 57 and 17 * 3 div 4 =
    // 12.
    const std::vector<Case> cases = {
        {TRatioMode::rmSmall, {20, 15}, false, {17, 12}},  // the frame's size rule then makes it 17 x 15
        {TRatioMode::rmSmall, {20, 15}, true, {23, 17}},
        {TRatioMode::rmWide, {100, 56}, true, {103, 57}},
        {TRatioMode::rmNo, {100, 50}, false, {97, 47}},
        {TRatioMode::rmNo, {100, 50}, true, {103, 53}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Text(c.Frame));
        EXPECT_EQ(cutting::StepFrameSize(c.Mode, c.Frame, c.Grow), c.Stepped);
    }
}

TEST(CuttingArithmetic, CopyAreaTakesThePixelsUnscaled)
{
    Bitmap picture(7, 5, PixelFormat::pf24bit);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            lmktest::Set(picture, x, y, {x * 10, y * 20, x + y});
    // The cut comes back as a 32-bit picture even from a 24-bit source. Each pixel equals the
    // source pixel shifted by the area's offset (2, 1).
    const Bitmap cut = cutting::CopyArea(picture, QRect(2, 1, 4, 3));
    ASSERT_EQ(cut.Width(), 4);
    ASSERT_EQ(cut.Height(), 3);
    EXPECT_EQ(cut.Format(), PixelFormat::pf32bit);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(cut, x, y), At(picture, x + 2, y + 1));
    // An area without a pixel of the picture cuts nothing away.
    for (const QRect nothing : {QRect(3, 2, 0, 5), QRect(20, 20, 5, 5), QRect(-9, 0, 4, 4)}) {
        // Three areas give the uncut 7 x 5 picture back, with its last pixel in place: one zero
        // pixels wide, one wholly past the right and bottom, and one wholly left of the picture.
        const Bitmap whole = cutting::CopyArea(picture, nothing);
        EXPECT_EQ(whole.Width(), 7);
        EXPECT_EQ(whole.Height(), 5);
        EXPECT_EQ(At(whole, 6, 4), At(picture, 6, 4));
    }
}

TEST(CuttingArithmetic, TinyPicturesStillGiveADisplayAndACutOut)
{
    // These pictures are smaller than the 20-pixel frame reduction and 10-pixel margin seen above.
    // Display, scale, margin and frame must still lead to a cut-out of at least one pixel.
    for (const QSize picture : {QSize(1, 1), QSize(2, 1), QSize(12, 9)}) {
        const QSize panel = cutting::FitPanel(cutting::kMaxPanel, picture);
        EXPECT_EQ(panel, picture);
        const QSize display = cutting::DisplaySize(panel);
        EXPECT_GE(display.width(), 1);
        EXPECT_GE(display.height(), 1);
        const double z = cutting::DisplayScale(display, picture);
        EXPECT_GT(z, 0);
        const QPoint place = cutting::RatioFramePlace(panel);
        EXPECT_LT(place.x(), std::max(panel.width(), 1));
        const QRect frame(place, cutting::RatioFrameSize(TRatioMode::rmNo, panel));
        Bitmap source(picture.width(), picture.height(), PixelFormat::pf32bit);
        source.Fill(1, 2, 3);
        const Bitmap cut = cutting::CopyArea(source, cutting::PictureRect(frame, z, picture));
        EXPECT_FALSE(cut.Empty());
    }
}

TEST(CorrectionArithmetic, TheAngleLevelsTheGuideLine)
{
    struct Case {
        QPoint Start, End;
        bool Vertical;
        double Angle;
    };
    // The angle is the arctangent of the offset across the line over its length along it. For
    // example, 52 over 1000 gives 2.9767 degrees, negative for a horizontal line falling to the
    // right. Swapping the ends leaves the angle unchanged.
    const std::vector<Case> cases = {
        {{100, 100}, {1100, 152}, false, -2.9767},  // falls to the right: a counter-clockwise turn
        {{500, 100}, {552, 1100}, true, 2.9767},    // leans to the right: a clockwise turn
        {{1100, 152}, {100, 100}, false, -2.9767},  // drawn the other way round: the same line
        {{100, 100}, {1100, 48}, false, 2.9767},
        // At right angles to the mode: the quarter turn the line really needs.
        {{10, 10}, {10, 200}, false, -90},
        {{10, 200}, {10, 10}, false, 90},
        {{10, 10}, {200, 10}, true, 90},
        {{200, 10}, {10, 10}, true, -90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.End.x()) + ", " + std::to_string(c.End.y()) + (c.Vertical ? " vertical" : ""));
        const std::optional<double> angle = correction::CorrectionAngle(c.Start, c.End, c.Vertical);
        ASSERT_TRUE(angle);
        EXPECT_NEAR(*angle, c.Angle, 5e-5);
    }
    // A start and end in one point have no direction, so neither mode gives an angle.
    EXPECT_FALSE(correction::CorrectionAngle({30, 40}, {30, 40}, false));
    EXPECT_FALSE(correction::CorrectionAngle({30, 40}, {30, 40}, true));
}

TEST(CorrectionArithmetic, ZoomLineWidthAndPanelOfTypicalPictures)
{
    struct Case {
        QSize Picture, Panel;
        double Zoom;
        int LineWidth;
    };
    // In the first three cases the zoom is picture width over display width, such as 3000 / 607;
    // for the portrait, the heights decide with 3000 / 472. The guide line is the picture width
    // div 200 in each case, kept at 1 for the 100-pixel picture.
    const std::vector<Case> cases = {
        {{3000, 2000}, {609, 406}, 3000.0 / 607, 15},
        {{400, 300}, {400, 300}, 400.0 / 398, 2},
        {{100, 80}, {100, 80}, 100.0 / 98, 1},
        {{2000, 3000}, {316, 474}, 3000.0 / 472, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Text(c.Picture));
        EXPECT_EQ(cutting::FitPanel(cutting::kMaxPanel, c.Picture), c.Panel);
        const double zoom = correction::ZoomFactor(c.Picture, cutting::DisplaySize(c.Panel));
        EXPECT_DOUBLE_EQ(zoom, c.Zoom);
        EXPECT_EQ(correction::GuideLineWidth(c.Picture.width()), c.LineWidth);
    }
    EXPECT_NEAR(correction::ZoomFactor({3000, 2000}, {607, 404}), 4.9423, 5e-5);
    EXPECT_DOUBLE_EQ(correction::ZoomFactor({50, 40}, {98, 78}), 1.0);  // never below 1
    // A landscape picture in a flat panel: the height decides, or the display would cut it off.
    EXPECT_DOUBLE_EQ(correction::ZoomFactor({3000, 2000}, {607, 300}), 2000.0 / 300);
    // Here 1000 / 294 = 3.401 would be the larger ratio, yet 1600 / 472 = 3.390 is expected. As a
    // result, 1000 / 3.390 = 295 columns overhang the 294-pixel display by one.
    EXPECT_DOUBLE_EQ(correction::ZoomFactor({1000, 1600}, {294, 472}), 1600.0 / 472);  // overhangs by one pixel
}

TEST(CorrectionArithmetic, TheCuttingRectangleStartsAt90PercentAndStepsByOnePercent)
{
    const QSize display(607, 404);
    const QSize panel(609, 406);
    // The rectangle is 90 percent of each display side by integer division: 607 * 90 / 100 = 546
    // and 404 * 90 / 100 = 363. It is centred on (607 div 2, 404 div 2) = (303, 202) by taking off
    // half its size, 546 div 2 = 273 and 363 div 2 = 181.
    const QRect start = correction::CuttingRect(display);
    EXPECT_EQ(start, QRect(303 - 273, 202 - 181, 546, 363));
    // A step scales the present size and re-centres it, so for the grown rectangle 551 div 2 = 275
    // and 366 div 2 = 183 come off (303, 202).
    const std::optional<QRect> grown = correction::StepCuttingRect(start, true, display, panel);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->size(), QSize(551, 366));  // * 101 div 100
    EXPECT_EQ(grown->topLeft(), QPoint(303 - 275, 202 - 183));
    const std::optional<QRect> shrunk = correction::StepCuttingRect(start, false, display, panel);
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->size(), QSize(540, 359));  // * 99 div 100
    // Growing stops before the rectangle leaves the panel.
    QRect rect = start;
    // Stepping returns no rectangle once the next one would leave the panel, and that ends the
    // loop. The 100-step cap keeps a step that never refuses from running forever.
    int steps = 0;
    while (const std::optional<QRect> next = correction::StepCuttingRect(rect, true, display, panel)) {
        rect = *next;
        ++steps;
        ASSERT_LT(steps, 100);
    }
    // The bound is the 609 x 406 panel, not the 607 x 404 display the rectangle is centred in.
    EXPECT_GE(rect.x(), 0);
    EXPECT_GE(rect.y(), 0);
    EXPECT_LE(rect.x() + rect.width(), panel.width());
    EXPECT_LE(rect.y() + rect.height(), panel.height());
}

Bitmap Pattern(int w, int h)
{
    // Fills a 32-bit picture with channels built from x * 7, y * 11 and x * y, each modulo 256, so
    // neighbouring positions differ in colour.
    Bitmap picture(w, h, PixelFormat::pf32bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            lmktest::Set(picture, x, y, {(x * 7) % 256, (y * 11) % 256, (x * y) % 256});
    return picture;
}

TEST(CorrectionArithmetic, TheTurnKeepsTheShownSizeWithBothCentresTogether)
{
    const Bitmap unchanged = Pattern(300, 200);
    Bitmap shown(300, 200, PixelFormat::pf32bit);
    // The picture is turned by 3 degrees, and the turned picture's centre is laid on the shown
    // centre (150, 100). The reference is placed the same way, at left = 150 - width / 2, and each
    // tested pixel is read at that offset.
    correction::TurnInto(unchanged, 3, shown);
    ASSERT_EQ(shown.Width(), 300);
    ASSERT_EQ(shown.Height(), 200);
    const std::optional<Bitmap> turned = RotateBitmap(unchanged, 3, correction::kWhite);
    ASSERT_TRUE(turned);
    const int left = 150 - turned->Width() / 2;
    const int top = 100 - turned->Height() / 2;
    for (const QPoint p : {QPoint(0, 0), QPoint(150, 100), QPoint(299, 199), QPoint(17, 180), QPoint(290, 3)})
        EXPECT_EQ(At(shown, p.x(), p.y()), At(*turned, p.x() - left, p.y() - top)) << p.x() << ", " << p.y();
    EXPECT_EQ(At(shown, 0, 0), (Bgr{255, 255, 255}));  // a white corner

    // A quarter turn of a landscape picture leaves white bands left and right, also where the
    // shown picture held something before.
    Bitmap banded = Pattern(300, 200);
    // A turned picture 200 wide and 300 high starts at column 150 - 100 = 50 and ends before 250.
    // Columns 10 and 289 therefore lie in the bands, and shown (150, 100) is turned (100, 150).
    correction::TurnInto(unchanged, 90, banded);
    EXPECT_EQ(At(banded, 10, 100), (Bgr{255, 255, 255}));
    EXPECT_EQ(At(banded, 289, 100), (Bgr{255, 255, 255}));
    const std::optional<Bitmap> quarter = RotateBitmap(unchanged, 90, correction::kWhite);
    EXPECT_EQ(At(banded, 150, 100), At(*quarter, 100, 150));

    // Into a smaller shown picture (after a cut): the middle of the turned picture, no more.
    Bitmap small(100, 60, PixelFormat::pf32bit);
    correction::TurnInto(unchanged, 3, small);
    EXPECT_EQ(At(small, 50, 30), At(*turned, turned->Width() / 2, turned->Height() / 2));
}

TEST(CorrectionArithmetic, TheCutStretchesBackOnlyWithAnpassen)
{
    const Bitmap shown = Pattern(3000, 2000);
    const QSize display(607, 404);
    const QRect rect = correction::CuttingRect(display);
    // With stretching, the cut is scaled back to 3000 x 2000. Without it, at z = 20.2333, the
    // rectangle (30, 21, 546, 363) maps to the top left (148, 104) and a size of 2699 x 1794 in
    // picture pixels.
    const Bitmap stretched = correction::CutShown(shown, rect, display, true);
    EXPECT_EQ(stretched.Width(), 3000);
    EXPECT_EQ(stretched.Height(), 2000);
    const Bitmap plain = correction::CutShown(shown, rect, display, false);
    const double z = cutting::DisplayScale(display, {3000, 2000});
    EXPECT_EQ(plain.Width(), cutting::ToPicture(rect.width(), z));
    EXPECT_EQ(plain.Height(), cutting::ToPicture(rect.height(), z));
    const int left = cutting::ToPicture(rect.x(), z);
    const int top = cutting::ToPicture(rect.y(), z);
    EXPECT_EQ(At(plain, 0, 0), At(shown, left, top));
    EXPECT_EQ(At(plain, 100, 50), At(shown, left + 100, top + 50));
}

}  // namespace
