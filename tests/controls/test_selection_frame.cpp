// SPDX-License-Identifier: GPL-3.0-or-later
// The selection frame of cropping and red-eye removal: hit test and rules as tables on the pure
// geometry, then the control itself dragged with the mouse against its limits.
#include "controls/SelectionFrameGeometry.h"
#include "controls/TSelectionFrame.h"
#include "tests/support/Pixels.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace lmk;
using namespace lmk::frame;

namespace {

std::string Text(QRect r)
{
    std::ostringstream text;
    text << '(' << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
    return text.str();
}

TEST(SelectionFrameGeometry, HitTestTakesTheFirstAreaInTableOrder)
{
    const QSize size(100, 60);  // W div 2 = 50, H div 2 = 30
    struct Case {
        QPoint Point;
        TCutEdge Edge;
    };
    const std::vector<Case> cases = {
        {{7, 7}, TCutEdge::ceMove},        {{92, 52}, TCutEdge::ceMove},     {{93, 30}, TCutEdge::ceNone},
        {{6, 30}, TCutEdge::ceNone},       {{0, 0}, TCutEdge::ceTopLeft},    {{5, 5}, TCutEdge::ceTopLeft},
        {{6, 5}, TCutEdge::ceNone},        {{0, 54}, TCutEdge::ceBottomLeft}, {{5, 59}, TCutEdge::ceBottomLeft},
        {{94, 54}, TCutEdge::ceBottomRight}, {{99, 59}, TCutEdge::ceBottomRight}, {{94, 0}, TCutEdge::ceTopRight},
        {{0, 27}, TCutEdge::ceLeft},       {{5, 32}, TCutEdge::ceLeft},      {{0, 33}, TCutEdge::ceNone},
        {{47, 0}, TCutEdge::ceTop},        {{52, 5}, TCutEdge::ceTop},       {{53, 0}, TCutEdge::ceNone},
        {{95, 27}, TCutEdge::ceRight},     {{94, 27}, TCutEdge::ceNone},     // its area starts at W - 5
        {{47, 54}, TCutEdge::ceBottom},    {{100, 30}, TCutEdge::ceNone},    {{-1, 0}, TCutEdge::ceNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.Point.x()) + ", " + std::to_string(c.Point.y()));
        EXPECT_EQ(HitTest(c.Point, size, true, TRightHandle::Narrow), c.Edge);
        // Without handles only the move area counts.
        EXPECT_EQ(HitTest(c.Point, size, false, TRightHandle::Narrow), c.Edge == TCutEdge::ceMove ? TCutEdge::ceMove : TCutEdge::ceNone);
    }
    // The red-eye frame's right handle starts one pixel further left, with its square.
    EXPECT_EQ(HitTest({94, 27}, size, true, TRightHandle::Full), TCutEdge::ceRight);
    EXPECT_EQ(HitTest({93, 27}, size, true, TRightHandle::Full), TCutEdge::ceNone);
    // A 15 x 15 frame: the move area is one pixel, and corner handles come before the sides.
    EXPECT_EQ(HitTest({7, 7}, {15, 15}, true, TRightHandle::Narrow), TCutEdge::ceMove);
    EXPECT_EQ(HitTest({4, 4}, {15, 15}, true, TRightHandle::Narrow), TCutEdge::ceTopLeft);
}

TEST(SelectionFrameGeometry, HandlesSitAtTheCornersAndSideMiddles)
{
    const std::array<QPoint, 8> handles = HandlePositions({100, 60});
    const std::array<QPoint, 8> want = {{{0, 0}, {94, 0}, {0, 54}, {94, 54}, {0, 27}, {47, 0}, {94, 27}, {47, 54}}};
    EXPECT_EQ(handles, want);
}

TEST(SelectionFrameGeometry, SizeAndMoveRules)
{
    const QPoint limit(609, 406);
    struct Case {
        QRect Frame, Sized, Moved;
    };
    const std::vector<Case> cases = {
        {{10, 10, 100, 100}, {10, 10, 100, 100}, {10, 10, 100, 100}},
        {{10, 10, 17, 12}, {10, 10, 17, 15}, {10, 10, 17, 12}},          // the keypad step of 4 x 3
        {{10, 10, 5, 3}, {10, 10, 15, 15}, {10, 10, 5, 3}},
        {{-5, -8, 100, 100}, {0, 0, 100, 100}, {0, 0, 100, 100}},
        {{550, 10, 100, 100}, {550, 10, 59, 100}, {509, 10, 100, 100}},  // past the right limit
        {{10, 380, 100, 100}, {10, 380, 100, 26}, {10, 306, 100, 100}},  // past the bottom limit
        {{600, 400, 5, 5}, {600, 400, 9, 6}, {600, 400, 5, 5}},          // the limit beats the minimum
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Text(c.Frame));
        EXPECT_EQ(SizeRules(c.Frame, limit), c.Sized);
        EXPECT_EQ(MoveRules(c.Frame, limit), c.Moved);
    }
}

TEST(SelectionFrameGeometry, DraggingMovesTheGrabbedSidesAndStopsAtTheLimits)
{
    const QPoint limit(300, 200);
    const QRect start(50, 40, 100, 80);
    struct Case {
        TCutEdge Edge;
        QPoint Delta;
        QRect Result;
    };
    const std::vector<Case> cases = {
        {TCutEdge::ceMove, {30, 20}, {80, 60, 100, 80}},
        {TCutEdge::ceMove, {-100, -100}, {0, 0, 100, 80}},
        {TCutEdge::ceMove, {500, 500}, {200, 120, 100, 80}},
        {TCutEdge::ceRight, {30, 99}, {50, 40, 130, 80}},
        {TCutEdge::ceRight, {500, 0}, {50, 40, 250, 80}},      // up to the limit
        {TCutEdge::ceRight, {-200, 0}, {50, 40, 15, 80}},      // down to the minimum
        {TCutEdge::ceLeft, {-30, 0}, {20, 40, 130, 80}},
        {TCutEdge::ceLeft, {-500, 0}, {0, 40, 150, 80}},       // the right side stays put
        {TCutEdge::ceLeft, {500, 0}, {135, 40, 15, 80}},
        {TCutEdge::ceTop, {0, -10}, {50, 30, 100, 90}},
        {TCutEdge::ceBottom, {0, 500}, {50, 40, 100, 160}},
        {TCutEdge::ceTopLeft, {10, 10}, {60, 50, 90, 70}},
        {TCutEdge::ceBottomRight, {-95, -75}, {50, 40, 15, 15}},
        {TCutEdge::ceTopRight, {20, -50}, {50, 0, 120, 120}},
        {TCutEdge::ceBottomLeft, {-60, 100}, {0, 40, 150, 160}},
        {TCutEdge::ceNone, {10, 10}, start},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Edge));
        const QRect dragged = DragFrame(start, c.Edge, c.Delta, limit);
        EXPECT_EQ(dragged, c.Result) << Text(dragged);
        EXPECT_EQ(SizeRules(dragged, limit), dragged);  // the rules hold throughout
    }
}

// ---- the control ---------------------------------------------------------------------------

struct FrameOnPanel {
    QWidget Panel;
    TSelectionFrame *Frame;
    FrameOnPanel()
    {
        Panel.resize(300, 200);
        Frame = new TSelectionFrame(&Panel);
        Frame->SetBorderLimit({300, 200});
        Frame->SetFrameGeometry({50, 40, 100, 80});
        Panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Panel));
    }
    // Presses at `grab` (frame coordinates), moves the pointer by each of `steps` in turn and
    // releases, as a user's drag.
    void Drag(QPoint grab, const std::vector<QPoint> &steps)
    {
        QTest::mouseMove(Frame, grab);
        QTest::mousePress(Frame, Qt::LeftButton, Qt::NoModifier, grab);
        QPoint pointer = Frame->mapToGlobal(grab);
        for (const QPoint step : steps) {
            pointer += step;
            QTest::mouseMove(Frame, Frame->mapFromGlobal(pointer));
        }
        QTest::mouseRelease(Frame, Qt::LeftButton, Qt::NoModifier, Frame->mapFromGlobal(pointer));
    }
};

TEST(SelectionFrame, DraggingInsideMovesTheFrameUpToItsLimits)
{
    FrameOnPanel f;
    QSignalSpy resized(f.Frame, &TSelectionFrame::Resized);
    f.Drag({50, 40}, {{10, 5}, {10, 5}, {10, 10}});
    EXPECT_EQ(f.Frame->geometry(), QRect(80, 60, 100, 80));
    f.Drag({50, 40}, {{100, 0}, {100, 100}, {50, 0}});
    EXPECT_EQ(f.Frame->geometry(), QRect(200, 120, 100, 80));  // stopped at the right and bottom limit
    f.Drag({50, 40}, {{-400, -400}});
    EXPECT_EQ(f.Frame->geometry(), QRect(0, 0, 100, 80));
    EXPECT_EQ(resized.count(), 0);  // a pure move does not report a size
    EXPECT_FALSE(f.Frame->ButtonDown());
}

TEST(SelectionFrame, DraggingAHandleSizesFromThatSideAgainstLimitAndMinimum)
{
    FrameOnPanel f;
    QSignalSpy resized(f.Frame, &TSelectionFrame::Resized);
    f.Drag({97, 77}, {{20, 10}, {500, 500}});  // bottom-right corner, far past the limit
    EXPECT_EQ(f.Frame->geometry(), QRect(50, 40, 250, 160));
    f.Drag({2, 2}, {{300, 300}});  // top-left corner, past the opposite corner
    EXPECT_EQ(f.Frame->geometry(), QRect(285, 185, 15, 15));
    f.Drag({2, 7}, {{-400, 0}});  // left middle of the small frame
    EXPECT_EQ(f.Frame->geometry(), QRect(0, 185, 300, 15));
    EXPECT_EQ(resized.count(), 4);  // one report per step that changed the size
}

TEST(SelectionFrame, HiddenHandlesLeaveOnlyTheMoveArea)
{
    FrameOnPanel f;
    f.Frame->SetShowPoints(false);
    f.Drag({97, 77}, {{20, 10}});  // where the corner handle would be: nothing happens
    EXPECT_EQ(f.Frame->geometry(), QRect(50, 40, 100, 80));
    QTest::mouseMove(f.Frame, {50, 40});
    EXPECT_EQ(f.Frame->CutEdge(), TCutEdge::ceMove);
    EXPECT_EQ(f.Frame->cursor().shape(), Qt::SizeAllCursor);
}

TEST(SelectionFrame, SizesSetFromOutsideObeyTheRules)
{
    FrameOnPanel f;
    f.Frame->SetFrameGeometry({-10, 20, 5, 500});
    EXPECT_EQ(f.Frame->geometry(), QRect(0, 20, 15, 180));
    f.Frame->resize(400, 10);
    EXPECT_EQ(f.Frame->geometry(), QRect(0, 20, 300, 15));
    f.Frame->move(290, 190);
    EXPECT_EQ(f.Frame->geometry(), QRect(0, 185, 300, 15));
}

TEST(SelectionFrame, PaintsThePictureUnderItTheOutlineAndGreenHandles)
{
    FrameOnPanel f;
    auto picture = std::make_shared<Bitmap>(300, 200, PixelFormat::pf32bit);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            lmktest::Set(*picture, x, y, {x % 256, y, 77});
    f.Frame->SetBitmap(picture);
    const QImage shot = f.Frame->grab().toImage();
    // Inside, away from outline and handles: the picture's pixel under that point.
    EXPECT_EQ(shot.pixelColor(30, 20), QColor(77, 60, 80));
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(0, 255, 0));      // top-left handle
    EXPECT_EQ(shot.pixelColor(97, 40), QColor(0, 255, 0));    // right middle handle
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(0, 0, 0));       // its black outline
    f.Frame->SetShowPoints(false);
    f.Frame->SetSourceOffset({5, 7});  // the picture lies scrolled by (5, 7)
    const QImage plain = f.Frame->grab().toImage();
    EXPECT_EQ(plain.pixelColor(2, 2), QColor(77, 49, 57));
    EXPECT_EQ(plain.pixelColor(30, 20), QColor(77, 67, 85));
}

TEST(SelectionFrame, TheWheelReportsItsDirection)
{
    FrameOnPanel f;
    QSignalSpy turned(f.Frame, &TSelectionFrame::WheelTurned);
    for (const int delta : {120, -120}) {
        QWheelEvent wheel(QPointF(50, 40), f.Frame->mapToGlobal(QPointF(50, 40)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.Frame, &wheel);
    }
    ASSERT_EQ(turned.count(), 2);
    EXPECT_TRUE(turned[0][0].toBool());
    EXPECT_FALSE(turned[1][0].toBool());
}

}  // namespace
