// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TPicturePreview.h"
#include "controls/TSelectionFrame.h"
#include "tests/tools/ToolDialogTests.h"
#include "tools/Unit_DLG_RedEye.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace lmk;
using lmktest::Bgr;

namespace {

// Every pixel a red pupil's colour: one removal pass at intensity 1 turns red 200 into
// (40 + 30 + 200) div 3 - 1 = 89.
constexpr Bgr kPupil{40, 30, 200};
// With intensity 1, one pass gives (40 + 30 + 200) div 3 = 90, minus 1 = 89. Only the red channel
// changes.
constexpr Bgr kOnePass{40, 30, 89};

// The whole picture has the pupil colour, so every pixel reads either kOnePass or kPupil, and the
// treated region can be mapped pixel by pixel.
Bitmap Pupils(int width, int height)
{
    Bitmap picture(width, height, PixelFormat::pf32bit);
    picture.Fill(kPupil.r, kPupil.g, kPupil.b);
    return picture;
}

// Returns the viewport's width and height as a QPoint, the same shape as BorderLimit, so the two
// can be compared directly.
QPoint Viewport(const TDLG_RedEye &dialog)
{
    const QWidget *view = dialog.ScrollBox_RedEye->viewport();
    return {view->width(), view->height()};
}

// What the frame shows at a point of its own area.
Bgr FrameShows(const TDLG_RedEye &dialog, QPoint at)
{
    // grab renders the frame widget as it is shown. The colour is repacked in blue, green, red
    // order to match Bgr.
    const QColor c = dialog.RedEyeFrame()->grab().toImage().pixelColor(at);
    return {c.blue(), c.green(), c.red()};
}

TEST(RedEyeDialog, OpensWithTheFrameAtTenTenTheIntensityAtFourAndNothingToUndo)
{
    const Bitmap picture = lmktest::Structured(300, 200);
    TDLG_RedEye dialog(nullptr, picture);
    dialog.show();
    // Waiting for exposure lets the layout settle, so the viewport and frame geometry are final
    // before they are checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Rote Augen entfernen");
    EXPECT_EQ(dialog.size(), QSize(734, 512));
    EXPECT_EQ(dialog.minimumSize(), QSize(700, 500));
    EXPECT_EQ(dialog.TrackBar_RedEye->minimum(), 1);
    EXPECT_EQ(dialog.TrackBar_RedEye->maximum(), 7);
    EXPECT_EQ(dialog.TrackBar_RedEye->value(), 4);
    EXPECT_EQ(dialog.RedEyeFrame()->geometry(), QRect(10, 10, 60, 60));
    // The frame is limited to the visible viewport, not to the picture.
    EXPECT_EQ(dialog.RedEyeFrame()->BorderLimit(), Viewport(dialog));
    // The picture is shown unscaled, so a large picture has to be scrolled.
    EXPECT_EQ(dialog.Image_RedEye->size(), QSize(300, 200));  // full size, not scaled
    EXPECT_FALSE(dialog.CanUndo());
    EXPECT_FALSE(dialog.Button_Undo->isEnabled());
    EXPECT_TRUE(lmktest::SamePixels(dialog.GetRedEyeBitmap(), picture));
}

TEST(RedEyeDialog, RemovalTreatsThePictureUnderTheFrameOfAScrolledViewAndUndoesOneStep)
{
    const Bitmap picture = Pupils(1200, 900);
    TDLG_RedEye dialog(nullptr, picture);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A 1200 x 900 picture is larger than the viewport, so both scroll bars have room. The ASSERTs
    // confirm that the offsets took hold.
    dialog.ScrollBox_RedEye->horizontalScrollBar()->setValue(100);
    dialog.ScrollBox_RedEye->verticalScrollBar()->setValue(50);
    ASSERT_EQ(dialog.ScrollBox_RedEye->horizontalScrollBar()->value(), 100);
    ASSERT_EQ(dialog.ScrollBox_RedEye->verticalScrollBar()->value(), 50);
    // Intensity 1 makes a single pass produce exactly kOnePass.
    dialog.TrackBar_RedEye->setValue(1);

    // The frame at (20, 30) of the view covers the picture's columns 120 ... 160 and rows
    // 80 ... 120 (right and bottom included): radii 20, centre (140, 100).
    dialog.RedEyeFrame()->SetFrameGeometry({20, 30, 40, 40});
    QTest::mouseClick(dialog.Button_Remove, Qt::LeftButton);
    struct Probe {
        QPoint at;
        Bgr expected;
    };
    // The four axis ends of the ellipse are treated, and the pixels just beyond them are not.
    // (120, 80) is a corner of the frame's box but lies outside the ellipse, so it stays
    // untreated.
    const Probe first[] = {
        {{140, 100}, kOnePass}, {{120, 100}, kOnePass}, {{160, 100}, kOnePass}, {{140, 120}, kOnePass},
        {{119, 100}, kPupil},   {{161, 100}, kPupil},   {{140, 121}, kPupil},   {{120, 80}, kPupil},
        {{20, 30}, kPupil},  // where the frame would be without the scroll offsets
    };
    for (const Probe &p : first)
        EXPECT_EQ(lmktest::At(dialog.GetRedEyeBitmap(), p.at.x(), p.at.y()), p.expected) << p.at.x() << "," << p.at.y();
    // (20, 20) is the centre of the 40 x 40 frame, so the frame shows the treated pixel (140, 100)
    // beneath it.
    EXPECT_EQ(FrameShows(dialog, {20, 20}), kOnePass);  // the frame shows the treated picture
    EXPECT_TRUE(dialog.CanUndo());
    QTRY_VERIFY(dialog.Button_Undo->isEnabled());
    const Bitmap afterFirst = dialog.GetRedEyeBitmap();

    // View column 80 plus scroll offset 100 gives picture column 180. The frame's centre is
    // therefore (200, 100).
    dialog.RedEyeFrame()->SetFrameGeometry({80, 30, 40, 40});  // columns 180 ... 220
    dialog.Button_Remove->click();
    EXPECT_EQ(lmktest::At(dialog.GetRedEyeBitmap(), 200, 100), kOnePass);

    dialog.Button_Undo->click();
    EXPECT_TRUE(lmktest::SamePixels(dialog.GetRedEyeBitmap(), afterFirst));
    EXPECT_EQ(FrameShows(dialog, {20, 20}), kPupil);  // (200, 100) again untreated
    // Undo goes back only one step: after one undo nothing is left to take back.
    EXPECT_FALSE(dialog.CanUndo());
    // A second press before the button greys out takes nothing more back.
    ASSERT_TRUE(dialog.Button_Undo->isEnabled());
    dialog.Button_Undo->click();
    EXPECT_TRUE(lmktest::SamePixels(dialog.GetRedEyeBitmap(), afterFirst));
    QTRY_VERIFY(!dialog.Button_Undo->isEnabled());

    dialog.Button_OK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // OK keeps the bitmap as it stands after the undo.
    EXPECT_TRUE(lmktest::SamePixels(dialog.GetRedEyeBitmap(), afterFirst));
}

TEST(RedEyeDialog, TheFrameMayReachAsFarAsTheWorkAreaWhateverItsSize)
{
    // The picture is much larger than any window, so the viewport size follows the window and not
    // the picture.
    TDLG_RedEye dialog(nullptr, lmktest::Structured(2000, 1500));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint before = Viewport(dialog);
    dialog.resize(1000, 760);
    QTRY_VERIFY(Viewport(dialog) != before);
    EXPECT_EQ(dialog.RedEyeFrame()->BorderLimit(), Viewport(dialog));
    // Moved past the right edge, the frame stops at it.
    dialog.RedEyeFrame()->SetFrameGeometry({Viewport(dialog).x() + 50, 10, 60, 60});
    EXPECT_EQ(dialog.RedEyeFrame()->geometry().right() + 1, Viewport(dialog).x());
}

TEST(RedEyeDialog, AScreenReaderReadsTheControlsAndCanRemoveAndUndo)
{
    TDLG_RedEye dialog(nullptr, Pupils(200, 150));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.TrackBar_RedEye->setValue(1);
    EXPECT_EQ(lmktest::AccessibleName(dialog.Button_Remove), "Entfernen");
    EXPECT_EQ(lmktest::AccessibleName(dialog.Button_Undo), "Rückgängig");
    EXPECT_EQ(lmktest::AccessibleName(dialog.Button_OK), "Übernehmen");
    EXPECT_EQ(lmktest::AccessibleName(dialog.TrackBar_RedEye), "Intensität:");
    // Only a non-empty name is required for the scroll area.
    EXPECT_FALSE(lmktest::AccessibleName(dialog.ScrollBox_RedEye).isEmpty());

    ASSERT_TRUE(lmktest::PressAccessibly(dialog.Button_Remove));
    QTRY_VERIFY(dialog.CanUndo());
    // The default frame at (10, 10), 60 x 60, spans columns 10 to 70, so its centre is (40, 40).
    EXPECT_EQ(lmktest::At(dialog.GetRedEyeBitmap(), 40, 40), kOnePass);  // the frame's centre
    QTRY_VERIFY(dialog.Button_Undo->isEnabled());
    ASSERT_TRUE(lmktest::PressAccessibly(dialog.Button_Undo));
    QTRY_VERIFY(!dialog.CanUndo());
    EXPECT_EQ(lmktest::At(dialog.GetRedEyeBitmap(), 40, 40), kPupil);
}

}  // namespace

namespace {

TEST(RedEyeDialog, AFrameBeyondASmallPictureTreatsOnlyWhatLiesOnIt)
{
    const Bitmap picture = Pupils(50, 40);
    TDLG_RedEye dialog(nullptr, picture);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.TrackBar_RedEye->setValue(1);
    // The frame covers 100 to 160 on a 50 x 40 picture, so it touches no pixel. The picture is
    // unchanged, but the press still creates a step that can be undone.
    dialog.RedEyeFrame()->SetFrameGeometry({100, 100, 60, 60});  // wholly beside the picture
    dialog.Button_Remove->click();
    EXPECT_TRUE(lmktest::SamePixels(dialog.GetRedEyeBitmap(), picture));
    QTRY_VERIFY(dialog.Button_Undo->isEnabled());
    dialog.Button_Undo->click();
    EXPECT_TRUE(lmktest::SamePixels(dialog.GetRedEyeBitmap(), picture));

    dialog.RedEyeFrame()->SetFrameGeometry({30, 20, 60, 60});  // reaching over the lower right corner
    dialog.Button_Remove->click();
    // Clipped to columns 30 ... 49 and rows 20 ... 39: radii 9.5 rounded to 10, centre (40, 30).
    EXPECT_EQ(lmktest::At(dialog.GetRedEyeBitmap(), 40, 39), kOnePass);
    // Relative to the centre (40, 30) with radii 10, the point (45, 39) gives (5/10)² + (9/10)² =
    // 0.25 + 0.81 = 1.06. That is above 1, so the pixel lies outside the ellipse.
    EXPECT_EQ(lmktest::At(dialog.GetRedEyeBitmap(), 45, 39), kPupil);
    EXPECT_EQ(lmktest::At(dialog.GetRedEyeBitmap(), 49, 39), kPupil);
    QTRY_VERIFY(dialog.Button_Undo->isEnabled());
    dialog.Button_Undo->click();
    EXPECT_TRUE(lmktest::SamePixels(dialog.GetRedEyeBitmap(), picture));
}

}  // namespace
