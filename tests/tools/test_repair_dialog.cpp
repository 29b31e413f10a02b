// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TPicturePreview.h"
#include "imaging/RepairStamp.h"
#include "tests/support/ModalDialogs.h"
#include "tests/tools/ToolDialogTests.h"
#include "tools/SegmentCursor.h"
#include "tools/Unit_DLG_Repair.h"

#include <QBitmap>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace lmk;

namespace {

// This is the text every stamp attempt must show while no segment is picked up.
const QString kPickUpFirst = QStringLiteral("Bitte nehmen Sie zuerst ein Bildsegment mit der rechten Maustaste auf!");

// Each test gets a fresh dialog for a 400 x 300 picture. SetUp shows it and waits until it is
// exposed, so mouse events land on a laid-out image.
class RepairDialog : public testing::Test {
protected:
    void SetUp() override
    {
        Dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    }
    // Events go to Image_Repair itself. The image is shown unscaled and unscrolled, so widget
    // coordinates are picture coordinates.
    void Press(Qt::MouseButton button, QPoint at) { QTest::mousePress(Dialog.Image_Repair, button, {}, at); }
    void Release(Qt::MouseButton button, QPoint at) { QTest::mouseRelease(Dialog.Image_Repair, button, {}, at); }
    void Click(Qt::MouseButton button, QPoint at)
    {
        Press(button, at);
        Release(button, at);
    }
    void MoveTo(QPoint at) { QTest::mouseMove(Dialog.Image_Repair, at); }
    // Sends one wheel notch to the viewport at (20, 20): +120 turns away from the user and -120
    // toward them. The viewport is used, not the image, so tests can also check that the wheel
    // does not scroll.
    void Wheel(bool away)
    {
        QWidget *view = Dialog.ScrollBox_Repair->viewport();
        const QPointF at(20, 20);
        QWheelEvent turn(at, view->mapToGlobal(at), {}, {0, away ? 120 : -120}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &turn);
    }

    const Bitmap Picture = lmktest::Structured(400, 300);
    // Dialog is built from Picture, so Picture has to be declared above it: members are
    // initialised in declaration order.
    TDLG_Repair Dialog{nullptr, Picture, QStringLiteral("Bildfehler korrigieren")};
};

TEST_F(RepairDialog, OpensWithTheCaptionASegmentOfTenPixelsAndNothingPickedUp)
{
    EXPECT_EQ(Dialog.windowTitle(), "Bildfehler korrigieren");
    EXPECT_EQ(Dialog.size(), QSize(744, 522));
    // Slider position 2 gives 10 pixels. The table in the wheel test shows the size is always five
    // times the position.
    EXPECT_EQ(Dialog.TrackBar_RepairSize->value(), 2);
    EXPECT_EQ(Dialog.SegmentSize(), 10);
    EXPECT_EQ(Dialog.Label_RepairSizeValue->text(), "10");
    EXPECT_EQ(Dialog.Label_Position->text(), "X: -  Y: -");
    EXPECT_EQ(Dialog.Image_Repair->size(), QSize(400, 300));
    // The cursor is a square as large as the segment.
    EXPECT_EQ(Dialog.Image_Repair->cursor().bitmap().size(), QSize(10, 10));
    EXPECT_FALSE(Dialog.CanRepair());
    EXPECT_FALSE(Dialog.Button_Undo->isEnabled());
}

TEST_F(RepairDialog, TheRightButtonPicksUpTheLeftStampsAndUndoBringsTheSquareBack)
{
    Click(Qt::RightButton, {100, 100});
    EXPECT_TRUE(Dialog.CanRepair());
    // Picking up only copies a square. The picture is not changed.
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), Picture));  // picking up changes nothing
    Click(Qt::LeftButton, {300, 200});
    Bitmap expected = Picture;
    DrawPiece(expected, CopySquare(Picture, {100, 100}, 10), {300, 200});
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), expected));
    // The stamp's top-left corner is the clicked point, so it covers 300 to 309. Pixel (309, 209)
    // therefore comes from (109, 109), and (310, 210) lies outside the stamp.
    EXPECT_EQ(lmktest::At(Dialog.GetRepairBitmap(), 309, 209), lmktest::At(Picture, 109, 109));
    EXPECT_NE(lmktest::At(Dialog.GetRepairBitmap(), 310, 210), lmktest::At(Picture, 110, 110));
    QTRY_VERIFY(Dialog.Button_Undo->isEnabled());
    QTest::mouseClick(Dialog.Button_Undo, Qt::LeftButton);
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), Picture));
    QTRY_VERIFY(!Dialog.Button_Undo->isEnabled());
}

TEST_F(RepairDialog, ADragStampsHalfASegmentApartAndUndoTakesBackOnlyTheLastStamp)
{
    const Bitmap segment = CopySquare(Picture, {100, 100}, 10);
    Click(Qt::RightButton, {100, 100});
    Press(Qt::LeftButton, {300, 200});
    Bitmap expected = Picture;
    DrawPiece(expected, segment, {300, 200});
    // The distance is measured from the last stamp. 4 is below half of the 10-pixel segment, so no
    // stamp is made, but the position label still updates.
    MoveTo({304, 200});  // half a segment is 5: not yet away
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), expected));
    EXPECT_EQ(Dialog.Label_Position->text(), "X: 304  Y: 200");
    MoveTo({306, 200});
    DrawPiece(expected, segment, {306, 200});
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), expected));
    const Bitmap afterSecond = expected;
    // From (306, 200) this moves 6 across and 3 down, which is past half a segment, so a third
    // stamp is made.
    MoveTo({312, 203});
    DrawPiece(expected, segment, {312, 203});
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), expected));
    Release(Qt::LeftButton, {312, 203});
    MoveTo({330, 203});  // released: no more stamps
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), expected));

    QTRY_VERIFY(Dialog.Button_Undo->isEnabled());
    Dialog.Button_Undo->click();
    // The undo removes only the third stamp of the drag.
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), afterSecond));
}

TEST_F(RepairDialog, StampingNearTheEdgeIsClippedToThePicture)
{
    // Picked up at (395, 295), the square 395 to 404 by 295 to 304 keeps only columns 395 to 399
    // and rows 295 to 299.
    Click(Qt::RightButton, {395, 295});  // only 5 x 5 of the square lie inside
    Click(Qt::LeftButton, {10, 10});
    Bitmap expected = Picture;
    DrawPiece(expected, CopySquare(Picture, {395, 295}, 10), {10, 10});
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), expected));
    const Bitmap afterFirst = expected;
    Click(Qt::RightButton, {2, 2});  // (0, 0) would mean the widget's centre to Qt Test
    // Stamped at (396, 297), only columns 396 to 399 and rows 297 to 299 land on the picture, so 4
    // x 3 pixels change.
    Click(Qt::LeftButton, {396, 297});
    DrawPiece(expected, CopySquare(Picture, {2, 2}, 10), {396, 297});
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), expected));
    QTRY_VERIFY(Dialog.Button_Undo->isEnabled());
    Dialog.Button_Undo->click();
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), afterFirst));
}

TEST_F(RepairDialog, StampingBeforePickingUpOrAfterASizeChangeAsksForASegment)
{
    lmktest::TMessageBoxAnswerer answerer(QStringLiteral("OK"));
    Click(Qt::LeftButton, {50, 50});
    ASSERT_EQ(answerer.Texts, QStringList{kPickUpFirst});
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), Picture));

    Click(Qt::RightButton, {100, 100});
    // A wheel turn changes the size from 10 to 15 and drops the picked-up segment, so the next
    // stamp asks for a segment again.
    Wheel(true);
    EXPECT_EQ(Dialog.SegmentSize(), 15);
    EXPECT_FALSE(Dialog.CanRepair());
    Click(Qt::LeftButton, {50, 50});
    // The answerer collects every message, so two refusals give two entries.
    EXPECT_EQ(answerer.Texts, (QStringList{kPickUpFirst, kPickUpFirst}));
    EXPECT_TRUE(lmktest::SamePixels(Dialog.GetRepairBitmap(), Picture));
}

TEST_F(RepairDialog, TheWheelSizesTheSegmentWithinFiveToSixtyPixels)
{
    struct Row {
        int position;
        bool away;
        int size;
    };
    // Each wheel notch moves the slider one step within 1 to 12, which is 5 to 60 pixels. For
    // example, position 6 turned away goes to 7, giving 35, and position 1 turned toward stays at
    // 5.
    const Row table[] = {{1, false, 5}, {1, true, 10}, {12, true, 60}, {12, false, 55}, {6, true, 35}};
    for (const Row &row : table) {
        SCOPED_TRACE(testing::Message() << row.position << (row.away ? " away" : " toward"));
        Dialog.TrackBar_RepairSize->setValue(row.position);
        Wheel(row.away);
        EXPECT_EQ(Dialog.SegmentSize(), row.size);
        EXPECT_EQ(Dialog.Label_RepairSizeValue->text(), QString::number(row.size));
        EXPECT_EQ(Dialog.Image_Repair->cursor().bitmap().size(), QSize(row.size, row.size));
        EXPECT_EQ(Dialog.ScrollBox_Repair->verticalScrollBar()->value(), 0);  // the wheel did not scroll
    }
}

TEST_F(RepairDialog, PickingUpANewSegmentEndsTheUndoOfTheLastStamp)
{
    Click(Qt::RightButton, {100, 100});
    Click(Qt::LeftButton, {300, 200});
    QTRY_VERIFY(Dialog.Button_Undo->isEnabled());
    // Picking up a new segment clears the undo, even though the stamp's pixels stay.
    Click(Qt::RightButton, {20, 20});
    EXPECT_FALSE(Dialog.CanUndo());
    QTRY_VERIFY(!Dialog.Button_Undo->isEnabled());
}

TEST_F(RepairDialog, LeavingThePictureClearsThePosition)
{
    MoveTo({120, 45});
    EXPECT_EQ(Dialog.Label_Position->text(), "X: 120  Y: 45");
    // A Leave event sent directly to the image puts the position label back to its placeholder.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Dialog.Image_Repair, &leave);
    EXPECT_EQ(Dialog.Label_Position->text(), "X: -  Y: -");
}

TEST(RepairDialogKeys, PageAndHomeEndKeysScrollToTheEndsWhateverHasTheFocus)
{
    // A 2000 x 1500 picture gives both scroll bars a range, so jumping to either end can be seen.
    TDLG_Repair dialog(nullptr, lmktest::Structured(2000, 1500), QStringLiteral("Bildfehler korrigieren"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QScrollBar *vertical = dialog.ScrollBox_Repair->verticalScrollBar();
    QScrollBar *horizontal = dialog.ScrollBox_Repair->horizontalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    // The cast gives the initializer list a common element type. The slider comes first because a
    // QSlider would itself react to PageUp, PageDown, Home and End.
    for (QWidget *focus : {static_cast<QWidget *>(dialog.TrackBar_RepairSize), static_cast<QWidget *>(dialog.ScrollBox_Repair)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        const int position = dialog.TrackBar_RepairSize->value();
        // PageDown jumps to the very end of the vertical bar, not just one page down.
        QTest::keyClick(focus, Qt::Key_PageDown);
        EXPECT_EQ(vertical->value(), vertical->maximum());
        QTest::keyClick(focus, Qt::Key_End);
        EXPECT_EQ(horizontal->value(), horizontal->maximum());
        QTest::keyClick(focus, Qt::Key_PageUp);
        EXPECT_EQ(vertical->value(), 0);
        QTest::keyClick(focus, Qt::Key_Home);
        EXPECT_EQ(horizontal->value(), 0);
        // The keys went to the scroll area, not to the slider, even when the slider had the focus.
        EXPECT_EQ(dialog.TrackBar_RepairSize->value(), position);  // the keys did not move the bar
    }
}

TEST(SegmentCursor, OutlinesTheSquareInvertedWithTheHotSpotAtTheTopLeft)
{
    for (const int size : {5, 10, 60}) {
        SCOPED_TRACE(size);
        const QCursor cursor = SegmentCursor(size);
        EXPECT_EQ(cursor.hotSpot(), QPoint(0, 0));
        // Converting to Format_Mono makes pixelIndex return 0 or 1 for each pixel.
        const QImage bits = cursor.bitmap().toImage().convertToFormat(QImage::Format_Mono);
        const QImage mask = cursor.mask().toImage().convertToFormat(QImage::Format_Mono);
        ASSERT_EQ(bits.size(), QSize(size, size));
        ASSERT_EQ(mask.size(), QSize(size, size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                // Bit set with the mask clear inverts the screen; both clear leave it as it is.
                ASSERT_EQ(bits.pixelIndex(x, y) == bits.pixelIndex(0, 0), edge) << x << "," << y;
                ASSERT_EQ(mask.pixelIndex(x, y), mask.pixelIndex(0, 0)) << x << "," << y;
            }
    }
}

TEST_F(RepairDialog, AScreenReaderReadsTheControlsAndReachesUndo)
{
    EXPECT_EQ(lmktest::AccessibleName(Dialog.TrackBar_RepairSize), "Segment-Größe");
    EXPECT_EQ(lmktest::AccessibleName(Dialog.Button_Undo), "Rückgängig");
    EXPECT_EQ(lmktest::AccessibleName(Dialog.Button_OK), "Übernehmen");
    EXPECT_FALSE(lmktest::AccessibleName(Dialog.ScrollBox_Repair).isEmpty());
    Click(Qt::RightButton, {100, 100});
    Click(Qt::LeftButton, {300, 200});
    QTRY_VERIFY(Dialog.Button_Undo->isEnabled());
    ASSERT_TRUE(lmktest::PressAccessibly(Dialog.Button_Undo));
    // The undo is pressed through accessibility and may complete later, so the restored picture is
    // polled.
    QTRY_VERIFY(lmktest::SamePixels(Dialog.GetRepairBitmap(), Picture));
}

}  // namespace
