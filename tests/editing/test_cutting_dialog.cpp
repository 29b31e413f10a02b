// SPDX-License-Identifier: GPL-3.0-or-later
// The cropping dialog: the panel and frame it opens with, the cut-out at full resolution, the
// ratio modes, keypad and wheel steps, dragging the frame, and its controls as assistive
// technology sees them.
#include "controls/TPicturePreview.h"
#include "controls/TSelectionFrame.h"
#include "editing/Unit_DLG_Cutting.h"
#include "tests/support/Pixels.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;

namespace {

// Every pixel tells where it is, so a cut-out shows exactly which part it came from.
Bitmap Positional(int w, int h)
{
    Bitmap picture(w, h, PixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            lmktest::Set(picture, x, y, {x % 256, y % 256, (x / 256) * 16 + y / 256});
    return picture;
}

void WheelOn(QWidget *widget, QPoint at, int delta)
{
    QWheelEvent wheel(QPointF(at), widget->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

void KeypadKey(TDLG_Cutting &dialog, Qt::Key key)
{
    QWidget *target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key, Qt::KeypadModifier);
}

TEST(CuttingDialog, A3000x2000PictureOpensWithThePanelAndFrameOfItsProportions)
{
    const Bitmap picture = Positional(3000, 2000);
    TDLG_Cutting dialog(nullptr, picture, QStringLiteral("Bildschnitt"));
    EXPECT_EQ(dialog.windowTitle(), "Bildschnitt");
    EXPECT_EQ(dialog.Panel_Cutting->size(), QSize(609, 406));
    EXPECT_EQ(dialog.Image_Cutting->geometry(), QRect(1, 1, 607, 404));
    EXPECT_NEAR(dialog.DisplayScale(), 20.2333333, 1e-6);
    EXPECT_EQ(dialog.CuttingFrame()->geometry(), QRect(10, 10, 589, 386));
    EXPECT_TRUE(dialog.CuttingFrame()->ShowPoints());
    EXPECT_EQ(dialog.CuttingFrame()->BorderLimit(), QPoint(609, 406));
    EXPECT_TRUE(dialog.RB_Ratio_No->isChecked());
    // The labels keep their first texts until the frame's size first changes.
    EXPECT_EQ(dialog.Label_PositionXY->text(), "X: -  Y: -");
    EXPECT_EQ(dialog.Label_CuttingSize->text(), "0 x 0");

    Bitmap cut;
    dialog.GetCuttingBitmap(cut);
    ASSERT_EQ(cut.Width(), 2960 - 49);
    ASSERT_EQ(cut.Height(), 1957 - 49);
    EXPECT_EQ(cut.Format(), PixelFormat::pf32bit);
    for (const QPoint p : {QPoint(0, 0), QPoint(2910, 1907), QPoint(1234, 567)})
        EXPECT_EQ(At(cut, p.x(), p.y()), At(picture, p.x() + 49, p.y() + 49)) << p.x() << ", " << p.y();
}

TEST(CuttingDialog, TheDisplayIsDimmedAndTheFrameShowsItUndimmed)
{
    Bitmap picture(300, 200, PixelFormat::pf24bit);
    picture.Fill(200, 150, 100);
    TDLG_Cutting dialog(nullptr, picture, QStringLiteral("Bildschnitt"));
    EXPECT_EQ(dialog.Panel_Cutting->size(), QSize(300, 200));  // never enlarged
    const Bitmap *dimmed = dialog.Image_Cutting->Picture();
    ASSERT_NE(dimmed, nullptr);
    EXPECT_EQ(dimmed->Width(), 298);
    EXPECT_EQ(At(*dimmed, 5, 5), (Bgr{49, 99, 149}));  // 51 less on every channel
    const QImage frame = dialog.CuttingFrame()->grab().toImage();
    EXPECT_EQ(frame.pixelColor(40, 40), QColor(200, 150, 100));
}

TEST(CuttingDialog, RatioModesResetTheFrameAndReportItsSize)
{
    struct Case {
        QSize Picture;
        QRadioButton *TDLG_Cutting::*Button;
        QRect Frame;
        bool Handles;
        const char *Size;
    };
    const Case cases[] = {
        {{3000, 2000}, &TDLG_Cutting::RB_Ratio_Wide, {10, 10, 589, 331}, false, "2911x1636 Pixel"},
        {{609, 300}, &TDLG_Cutting::RB_Ratio_Wide, {10, 10, 497, 280}, false, "499x281 Pixel"},
        {{3000, 2000}, &TDLG_Cutting::RB_Ratio_Small, {10, 10, 514, 386}, false, "2540x1908 Pixel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Size);
        TDLG_Cutting dialog(nullptr, Positional(c.Picture.width(), c.Picture.height()), QStringLiteral("Bildschnitt"));
        (dialog.*c.Button)->click();
        EXPECT_EQ(dialog.CuttingFrame()->geometry(), c.Frame);
        EXPECT_EQ(dialog.CuttingFrame()->ShowPoints(), c.Handles);
        EXPECT_EQ(dialog.Label_CuttingSize->text(), c.Size);
        EXPECT_EQ(dialog.Label_PositionXY->text().left(3), "X: ");
        // Back to "Frei": the largest free frame, handles again.
        dialog.RB_Ratio_No->click();
        EXPECT_EQ(dialog.RatioMode(), TRatioMode::rmNo);
        EXPECT_TRUE(dialog.CuttingFrame()->ShowPoints());
        EXPECT_EQ(dialog.CuttingFrame()->size(), cutting::RatioFrameSize(TRatioMode::rmNo, dialog.Panel_Cutting->size()));
    }
}

TEST(CuttingDialog, KeypadAndWheelStepTheFrameOnlyWhereAllowed)
{
    TDLG_Cutting dialog(nullptr, Positional(3000, 2000), QStringLiteral("Bildschnitt"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.RB_Ratio_Small->click();
    dialog.CuttingFrame()->SetFrameGeometry({10, 10, 20, 15});
    KeypadKey(dialog, Qt::Key_Minus);
    EXPECT_EQ(dialog.CuttingFrame()->geometry(), QRect(10, 10, 17, 15));  // 17 x 12 raised to the minimum
    EXPECT_EQ(dialog.Label_CuttingSize->text(), "84x74 Pixel");
    EXPECT_EQ(dialog.Label_PositionXY->text(), "X: 49  Y: 49");
    KeypadKey(dialog, Qt::Key_Plus);
    EXPECT_EQ(dialog.CuttingFrame()->geometry(), QRect(10, 10, 20, 15));
    // The plain minus key of the main keyboard is no step.
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Minus);
    EXPECT_EQ(dialog.CuttingFrame()->size(), QSize(20, 15));

    // A wheel turn over the frame grows it; over the dimmed display beside it nothing happens.
    WheelOn(dialog.CuttingFrame(), {10, 7}, 120);
    EXPECT_EQ(dialog.CuttingFrame()->size(), QSize(23, 17));
    WheelOn(dialog.Image_Cutting, {400, 300}, 120);
    EXPECT_EQ(dialog.CuttingFrame()->size(), QSize(23, 17));
    WheelOn(dialog.CuttingFrame(), {10, 7}, -120);
    EXPECT_EQ(dialog.CuttingFrame()->size(), QSize(20, 15));

    // At the panel's right edge a step that would leave it is not made.
    dialog.RB_Ratio_No->click();
    dialog.CuttingFrame()->SetFrameGeometry({100, 50, 508, 100});
    KeypadKey(dialog, Qt::Key_Plus);
    EXPECT_EQ(dialog.CuttingFrame()->geometry(), QRect(100, 50, 508, 100));
    KeypadKey(dialog, Qt::Key_Minus);
    EXPECT_EQ(dialog.CuttingFrame()->geometry(), QRect(100, 50, 505, 97));
}

// Presses at `grab` (frame coordinates), moves the pointer by `by` in two steps and releases.
void Drag(TSelectionFrame *frame, QPoint grab, QPoint by)
{
    QTest::mouseMove(frame, grab);
    QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, grab);
    const QPoint start = frame->mapToGlobal(grab);
    QTest::mouseMove(frame, frame->mapFromGlobal(start + by / 2));
    QTest::mouseMove(frame, frame->mapFromGlobal(start + by));
    QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, frame->mapFromGlobal(start + by));
}

TEST(CuttingDialog, DraggingMovesAndSizesTheFrameInsideThePanel)
{
    const Bitmap picture = Positional(3000, 2000);
    TDLG_Cutting dialog(nullptr, picture, QStringLiteral("Bildschnitt"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TSelectionFrame *frame = dialog.CuttingFrame();

    // The bottom-right handle, dragged towards the top-left: smaller, the labels follow.
    Drag(frame, {frame->width() - 2, frame->height() - 2}, {-289, -186});
    EXPECT_EQ(frame->geometry(), QRect(10, 10, 300, 200));
    EXPECT_EQ(dialog.Label_CuttingSize->text(), "1483x988 Pixel");
    // Moved far past the panel's right and bottom edge: it stops there; a move leaves the labels.
    Drag(frame, {150, 100}, {900, 900});
    EXPECT_EQ(frame->geometry(), QRect(309, 206, 300, 200));
    EXPECT_EQ(dialog.Label_PositionXY->text(), "X: 49  Y: 49");
    // The left handle, dragged far to the left: the frame grows to the panel's left edge.
    Drag(frame, {2, 100}, {-900, 0});
    EXPECT_EQ(frame->geometry(), QRect(0, 206, 609, 200));
    EXPECT_EQ(dialog.Label_PositionXY->text(), "X: 0  Y: 1018");

    Bitmap cut;
    dialog.GetCuttingBitmap(cut);
    EXPECT_EQ(cut.Width(), 3000);  // Round(609 * 100 / z) = 3010, cut at the picture's edge
    EXPECT_EQ(cut.Height(), 2000 - 1018);
    EXPECT_EQ(At(cut, 0, 0), At(picture, 0, 1018));
}

TEST(CuttingDialog, AssistiveTechnologyReadsTheButtonsAndCanPressOk)
{
    TDLG_Cutting dialog(nullptr, Positional(300, 200), QStringLiteral("Bildschnitt"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const std::pair<QWidget *, const char *> named[] = {
        {dialog.Button_OK, "Übernehmen"}, {dialog.Button_Cancel, "Abbrechen"}, {dialog.Button_Help, "Hilfe"},
        {dialog.RB_Ratio_No, "Frei"},     {dialog.RB_Ratio_Small, "4 x 3"},    {dialog.RB_Ratio_Wide, "16 x 9"},
    };
    for (const auto &[control, name] : named) {
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(access, nullptr) << name;
        EXPECT_EQ(access->text(QAccessible::Name), QString::fromUtf8(name));
    }
    QAccessibleInterface *wide = QAccessible::queryAccessibleInterface(dialog.RB_Ratio_Wide);
    ASSERT_NE(wide->actionInterface(), nullptr);
    // A pressed button clicks a moment later, as it shows itself pressed first.
    wide->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.RatioMode() == TRatioMode::rmWide; }));
    QAccessibleInterface *ok = QAccessible::queryAccessibleInterface(dialog.Button_OK);
    ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace

namespace {

TEST(CuttingDialog, TinyPicturesGiveACutOutThatIsNeverEmpty)
{
    for (const QSize size : {QSize(1, 1), QSize(8, 5), QSize(20, 20), QSize(40, 30)}) {
        SCOPED_TRACE(size.width() * 100 + size.height());
        TDLG_Cutting dialog(nullptr, Positional(size.width(), size.height()), QStringLiteral("Bildschnitt"));
        EXPECT_EQ(dialog.Panel_Cutting->size(), size);
        const QRect frame = dialog.CuttingFrame()->geometry();
        EXPECT_LE(frame.x() + frame.width(), size.width());
        Bitmap cut;
        dialog.GetCuttingBitmap(cut);
        EXPECT_FALSE(cut.Empty());
        EXPECT_LE(cut.Width(), size.width());
        EXPECT_LE(cut.Height(), size.height());
    }
}

}  // namespace
