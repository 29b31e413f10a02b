// SPDX-License-Identifier: GPL-3.0-or-later
// The alignment dialog: panel, zoom and line width, the guide line drawn with the mouse without
// touching the picture, "Korrigieren", the cutting rectangle with keypad and wheel, "Schneiden"
// with and without "Anpassen", "Zurücksetzen", the enabling, and its controls for assistive
// technology.
#include "controls/TGuideLineImage.h"
#include "editing/Unit_DLG_Correction.h"
#include "imaging/Numeric.h"
#include "imaging/Unit_Correction.h"
#include "imaging/Unit_Cutting.h"
#include "tests/support/Pixels.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstring>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;

namespace {

// Fills a 32-bit picture with channel values that come from each pixel's position, so neighbouring
// pixels differ and any turn or cut changes the pixels. For example, pixel (100, 50) gets 300 %
// 256 = 44, 250 % 256 = 250 and 150 / 4 = 37.
Bitmap Pattern(int w, int h)
{
    Bitmap picture(w, h, PixelFormat::pf32bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            lmktest::Set(picture, x, y, {(x * 3) % 256, (y * 5) % 256, ((x + y) / 4) % 256});
    return picture;
}

// A guide line drawn with the mouse on the display, from `from` to `to` (display coordinates).
void DrawLine(TDLG_Correction &dialog, QPoint from, QPoint to)
{
    // The press, the midway move and the release form a real drag, with the end point included.
    // The points are display coordinates, and the dialog turns them into picture coordinates by
    // its zoom.
    QTest::mousePress(dialog.Image_Correction, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(dialog.Image_Correction, (from + to) / 2);
    QTest::mouseMove(dialog.Image_Correction, to);
    QTest::mouseRelease(dialog.Image_Correction, Qt::LeftButton, Qt::NoModifier, to);
}

// One notch is 120 units of vertical angle delta: a positive delta grows the rectangle and a
// negative one shrinks it. The event goes straight to the widget through sendEvent, so it is
// handled before the call returns and takes its position from `at`.
void WheelOn(QWidget *widget, QPoint at, int delta)
{
    QWheelEvent wheel(QPointF(at), widget->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Owns the dialog on the heap and shows it, then waits until the window is exposed, so that
// grab(), mouse events and the enabling timer act on a real window. The dialog is destroyed when
// the Shown goes out of scope.
struct Shown {
    std::unique_ptr<TDLG_Correction> Dialog;
    explicit Shown(const Bitmap &picture) : Dialog(std::make_unique<TDLG_Correction>(nullptr, picture))
    {
        Dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    }
};

TEST(CorrectionDialog, PanelZoomAndLineWidthFollowThePicture)
{
    struct Case {
        QSize Picture, Panel;
        double Zoom;
        int LineWidth;
    };
    // The zoom is the picture's longer side divided by the matching side of the panel less 2. For
    // 3000 x 2000 that is 3000 / 607, and for the upright 1000 x 1600 it is 1600 / 472. A 400 x
    // 300 picture keeps its own size as the panel, so its zoom stays just above 1.
    const Case cases[] = {
        {{3000, 2000}, {609, 406}, 3000.0 / 607, 15},
        {{400, 300}, {400, 300}, 400.0 / 398, 2},  // never enlarged
        {{1000, 1600}, {296, 474}, 1600.0 / 472, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.LineWidth);
        TDLG_Correction dialog(nullptr, Pattern(c.Picture.width(), c.Picture.height()));
        EXPECT_EQ(dialog.windowTitle(), "Bildausrichtung korrigieren");
        EXPECT_EQ(dialog.Panel_Correction->size(), c.Panel);
        EXPECT_DOUBLE_EQ(dialog.ZoomFaktor(), c.Zoom);
        EXPECT_EQ(dialog.LineWidth(), c.LineWidth);
        EXPECT_TRUE(dialog.Shape_Cutting->isHidden());
        EXPECT_FALSE(dialog.Button_Correction->isEnabled());
        EXPECT_FALSE(dialog.Button_Cutting->isEnabled());
        // Before anything is drawn, the line holds its starting points (0, 0) and (10, 10).
        EXPECT_EQ(dialog.LineStart(), QPoint(0, 0));
        EXPECT_EQ(dialog.LineEnd(), QPoint(10, 10));
    }
    EXPECT_NEAR(3000.0 / 607, 4.9423, 5e-5);
}

TEST(CorrectionDialog, TheGuideLineIsShownInvertedButNeverDrawnIntoThePicture)
{
    const Bitmap picture = Pattern(1200, 800);
    Shown s(picture);
    TDLG_Correction &dialog = *s.Dialog;
    const double zoom = dialog.ZoomFaktor();
    // Grabbed before the line is drawn, so the inverted pixels can be checked against the
    // untouched display.
    const QImage before = dialog.Image_Correction->grab().toImage();
    DrawLine(dialog, {20, 100}, {420, 121});
    EXPECT_TRUE(dialog.LineDrawn());
    // The line's ends are kept in picture coordinates: each display coordinate is multiplied by
    // the zoom and truncated.
    EXPECT_EQ(dialog.LineStart(), QPoint(Trunc(20 * zoom), Trunc(100 * zoom)));
    EXPECT_EQ(dialog.LineEnd(), QPoint(Trunc(420 * zoom), Trunc(121 * zoom)));
    const std::optional<double> angle = dialog.Angle();
    ASSERT_TRUE(angle);
    // y grows downwards, so a line that goes from 100 down to 121 as x increases falls to the
    // right, and the angle is negative.
    EXPECT_LT(*angle, 0);  // falls to the right: a counter-clockwise turn levels it

    // On the screen the line shows each pixel's complement ...
    const QImage after = dialog.Image_Correction->grab().toImage();
    // (220, 110) is the midpoint of (20, 100) and (420, 121), with 110.5 truncated to 110.
    const QPoint onLine(220, 110);  // the middle of the line
    const QColor was = before.pixelColor(onLine);
    EXPECT_EQ(after.pixelColor(onLine), QColor(255 - was.red(), 255 - was.green(), 255 - was.blue()));
    // A pixel well away from the line keeps its colour, so the inversion covers only the line.
    EXPECT_EQ(after.pixelColor(220, 200), before.pixelColor(220, 200));
    // ... while the picture keeps its own pixels, and OK hands back the unchanged picture.
    EXPECT_TRUE(lmktest::SamePixels(dialog.ShownBitmap(), picture));
    Bitmap result;
    dialog.GetCorrectionBitmap(result);
    EXPECT_TRUE(lmktest::SamePixels(result, picture));
    EXPECT_EQ(result.Format(), PixelFormat::pf32bit);
}

TEST(CorrectionDialog, KorrigierenTurnsTheUnchangedPictureIntoTheShownSize)
{
    const Bitmap picture = Pattern(1200, 800);
    Shown s(picture);
    TDLG_Correction &dialog = *s.Dialog;
    DrawLine(dialog, {20, 100}, {420, 121});
    // The enabling timer's own round lets "Korrigieren" be pressed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Button_Correction->isEnabled(); }, 2000));
    // The angle is read before the click, because a correction clears the line (LineDrawn is false
    // afterwards).
    const double angle = *dialog.Angle();
    QTest::mouseClick(dialog.Button_Correction, Qt::LeftButton);
    // The expected picture is turned from the original picture at the same 1200 x 800 size.
    Bitmap want(1200, 800, PixelFormat::pf32bit);
    correction::TurnInto(picture, angle, want);
    EXPECT_TRUE(lmktest::SamePixels(dialog.ShownBitmap(), want));
    EXPECT_FALSE(dialog.LineDrawn());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(dialog.Shape_Cutting->isHidden());
    EXPECT_EQ(dialog.Shape_Cutting->geometry(), correction::CuttingRect(cutting::DisplaySize(dialog.Panel_Correction->size())));
    // Once the line is gone, "Korrigieren" turns off again and "Schneiden" turns on; both changes
    // come on a timer round, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Button_Cutting->isEnabled() && !dialog.Button_Correction->isEnabled(); }, 2000));

    // A second correction starts from the unchanged picture again.
    DrawLine(dialog, {20, 100}, {420, 80});
    const double second = *dialog.Angle();
    // Calling the slot directly skips the enabling timer. The expected picture is turned again
    // from `picture`, not from the picture already shown, so turning the shown picture a second
    // time would fail here.
    dialog.Button_CorrectionClick();
    correction::TurnInto(picture, second, want);
    EXPECT_TRUE(lmktest::SamePixels(dialog.ShownBitmap(), want));
}

TEST(CorrectionDialog, ALineOfNoLengthCannotBeCorrected)
{
    Shown s(Pattern(600, 400));
    TDLG_Correction &dialog = *s.Dialog;
    // A press and release at the same point still counts as a drawn line, but it has no angle, so
    // Angle() is empty.
    DrawLine(dialog, {50, 50}, {50, 50});
    EXPECT_TRUE(dialog.LineDrawn());
    EXPECT_FALSE(dialog.Angle());
    // Runs the enabling round at once instead of waiting for the timer.
    dialog.Timer1Timer();
    EXPECT_FALSE(dialog.Button_Correction->isEnabled());
    const Bitmap before = dialog.ShownBitmap();
    dialog.Button_CorrectionClick();  // as if it had been pressed anyway
    EXPECT_TRUE(lmktest::SamePixels(dialog.ShownBitmap(), before));
    // Vertical line in horizontal mode: a quarter turn, as drawn.
    DrawLine(dialog, {50, 50}, {50, 150});
    EXPECT_DOUBLE_EQ(*dialog.Angle(), -90);
}

TEST(CorrectionDialog, TheCuttingRectangleStepsWithKeypadAndWheelOverIt)
{
    Shown s(Pattern(1200, 800));
    TDLG_Correction &dialog = *s.Dialog;
    DrawLine(dialog, {20, 100}, {420, 121});
    dialog.Button_CorrectionClick();
    const QRect start = dialog.Shape_Cutting->geometry();
    // The key goes to the focused widget if there is one, and otherwise to the dialog. A keypad
    // plus grows both sides by 1 % with truncation; a width of 500, for example, becomes 505.
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Plus, Qt::KeypadModifier);
    const QRect grown = dialog.Shape_Cutting->geometry();
    EXPECT_EQ(grown.size(), QSize(start.width() * 101 / 100, start.height() * 101 / 100));
    // (2, 2) lies outside the centred cutting rectangle, so the wheel leaves it alone.
    WheelOn(dialog.Image_Correction, QPoint(2, 2), -120);  // outside the rectangle: nothing
    EXPECT_EQ(dialog.Shape_Cutting->geometry(), grown);
    WheelOn(dialog.Image_Correction, start.center(), -120);
    EXPECT_EQ(dialog.Shape_Cutting->size(), QSize(grown.width() * 99 / 100, grown.height() * 99 / 100));
    // Thirty notches would grow the rectangle by about a third; the checks below show that it
    // stays inside the panel.
    for (int i = 0; i < 30; ++i)
        WheelOn(dialog.Image_Correction, start.center(), 120);
    const QRect largest = dialog.Shape_Cutting->geometry();
    EXPECT_GE(largest.x(), 0);
    EXPECT_LE(largest.x() + largest.width(), dialog.Panel_Correction->width());
    EXPECT_LE(largest.y() + largest.height(), dialog.Panel_Correction->height());
}

TEST(CorrectionDialog, SchneidenWithAndWithoutAnpassenAndZuruecksetzen)
{
    const Bitmap picture = Pattern(3000, 2000);
    Shown s(picture);
    TDLG_Correction &dialog = *s.Dialog;
    DrawLine(dialog, {20, 100}, {420, 121});
    dialog.Button_CorrectionClick();
    // The turn keeps the picture's size, and the corners that the turned picture no longer covers
    // are white.
    EXPECT_EQ(dialog.ShownBitmap().Width(), 3000);  // white corners, same size
    EXPECT_EQ(At(dialog.ShownBitmap(), 0, 0), (Bgr{255, 255, 255}));
    const QRect rect = dialog.Shape_Cutting->geometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Button_Cutting->isEnabled(); }, 2000));
    // With "Anpassen" checked, the cut-out is scaled back to the full 3000 x 2000, so the panel
    // keeps its 609 x 406.
    QTest::mouseClick(dialog.Button_Cutting, Qt::LeftButton);  // "Anpassen" is checked
    EXPECT_EQ(dialog.ShownBitmap().Width(), 3000);
    EXPECT_EQ(dialog.ShownBitmap().Height(), 2000);
    EXPECT_TRUE(dialog.Shape_Cutting->isHidden());
    EXPECT_EQ(dialog.Panel_Correction->size(), QSize(609, 406));

    const Bitmap cutOnce = dialog.ShownBitmap();
    // The cut cleared the line, so this click leaves the picture as it is.
    dialog.Button_CorrectionClick();  // no line drawn: nothing to correct
    EXPECT_TRUE(lmktest::SamePixels(dialog.ShownBitmap(), cutOnce));
    DrawLine(dialog, {20, 100}, {420, 121});
    dialog.Button_CorrectionClick();
    dialog.CheckBox_Stretch->setChecked(false);
    dialog.Button_CuttingClick();
    // `rect` still applies, because the panel kept its size and the new correction places the same
    // rectangle again. Without "Anpassen", its display size is turned into picture pixels by the
    // scale from 607 x 404 to 3000 x 2000.
    const double z = cutting::DisplayScale({607, 404}, {3000, 2000});
    const QSize cut(cutting::ToPicture(rect.width(), z), cutting::ToPicture(rect.height(), z));
    EXPECT_EQ(QSize(dialog.ShownBitmap().Width(), dialog.ShownBitmap().Height()), cut);
    // The panel and the zoom follow the smaller picture, so a new line lands where it is drawn.
    EXPECT_EQ(dialog.Panel_Correction->size(), cutting::FitPanel({609, 406}, cut));
    EXPECT_DOUBLE_EQ(dialog.ZoomFaktor(), correction::ZoomFactor(cut, cutting::DisplaySize(dialog.Panel_Correction->size())));
    // The new line uses the zoom of the cut picture, so its end is the display point times that
    // zoom.
    DrawLine(dialog, {100, 100}, {300, 100});
    EXPECT_EQ(dialog.LineEnd(), QPoint(Trunc(300 * dialog.ZoomFaktor()), Trunc(100 * dialog.ZoomFaktor())));

    const QSize panel = dialog.Panel_Correction->size();
    // "Zurücksetzen" brings back the original picture but leaves the panel at its cut size.
    QTest::mouseClick(dialog.Button_Undo, Qt::LeftButton);  // always enabled
    EXPECT_TRUE(lmktest::SamePixels(dialog.ShownBitmap(), picture));
    EXPECT_EQ(dialog.Panel_Correction->size(), panel);  // the panel keeps its size
    EXPECT_FALSE(dialog.LineDrawn());
    EXPECT_TRUE(dialog.Shape_Cutting->isHidden());
}

TEST(CorrectionDialog, AssistiveTechnologyReadsTheButtonsAndCanCorrectAndAccept)
{
    Shown s(Pattern(600, 400));
    TDLG_Correction &dialog = *s.Dialog;
    // Each control's accessible name must equal its caption exactly.
    const std::pair<QWidget *, const char *> named[] = {
        {dialog.Button_Correction, "Korrigieren"}, {dialog.Button_Cutting, "Schneiden"},
        {dialog.Button_Undo, "Zurücksetzen"},      {dialog.CheckBox_Stretch, "Anpassen"},
        {dialog.RB_Correct_Hor, "Horizontal"},     {dialog.RB_Correct_Ver, "Vertikal"},
        {dialog.Button_OK, "Übernehmen"},          {dialog.Button_Cancel, "Abbrechen"},
        {dialog.Button_Help, "Hilfe"},
    };
    for (const auto &[control, name] : named) {
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(access, nullptr) << name;
        EXPECT_EQ(access->text(QAccessible::Name), QString::fromUtf8(name));
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.Button_Cutting)->text(QAccessible::Description),
              "Gewählten Bereich ausschneiden");
    DrawLine(dialog, {20, 100}, {420, 121});
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Button_Correction->isEnabled(); }, 2000));
    const Bitmap before = dialog.ShownBitmap();
    // Presses a control through its action interface, in the way assistive technology does. The
    // effect is waited for below rather than expected at once.
    const auto press = [](QWidget *button) {
        QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    press(dialog.Button_Correction);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Shape_Cutting->isHidden(); }));
    EXPECT_FALSE(lmktest::SamePixels(dialog.ShownBitmap(), before));
    press(dialog.Button_OK);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace

namespace {

// Pictures far smaller than the panel are never enlarged, so their zoom is at least 1.
TEST(CorrectionDialog, TinyPicturesCanBeCorrectedAndCut)
{
    for (const QSize size : {QSize(1, 1), QSize(2, 3), QSize(9, 4)}) {
        // The trace number encodes the size: 9 x 4 shows as 904.
        SCOPED_TRACE(size.width() * 100 + size.height());
        const Bitmap picture = Pattern(size.width(), size.height());
        TDLG_Correction dialog(nullptr, picture);
        EXPECT_GE(dialog.ZoomFaktor(), 1.0);
        DrawLine(dialog, {0, 0}, {1, 1});
        dialog.Button_CorrectionClick();
        EXPECT_EQ(dialog.ShownBitmap().Width(), size.width());
        for (const bool stretch : {true, false}) {
            // Each round runs a correction with no line first, which changes nothing. It then
            // draws a line, corrects, cuts with "Anpassen" on or off, checks that the result is
            // not empty and resets.
            dialog.Button_CorrectionClick();
            DrawLine(dialog, {0, 0}, {1, 1});
            dialog.Button_CorrectionClick();
            dialog.CheckBox_Stretch->setChecked(stretch);
            dialog.Button_CuttingClick();
            Bitmap result;
            dialog.GetCorrectionBitmap(result);
            EXPECT_FALSE(result.Empty());
            dialog.Button_UndoClick();
        }
    }
}

}  // namespace
