// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen view as the user drives it: its placement on the screen, zooming by wheel and
// keypad, dragging, and the four ways to close it.
#include "controls/TLMKSmoothImage.h"
#include "imaging/FullscreenGeometry.h"
#include "tests/support/Pixels.h"
#include "tests/view/ViewAccessibility.h"
#include "view/Unit_DLG_Fullscreen.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

using namespace lmk;

namespace {

// A 24-bit bitmap filled with one colour, (40, 160, 220), so pixel checks can tell the picture
// from the dark background.
std::shared_ptr<const Bitmap> Picture(int w, int h)
{
    auto picture = std::make_shared<Bitmap>(w, h, PixelFormat::pf24bit);
    picture->Fill(40, 160, 220);
    return picture;
}

// The full screen geometry, not the available area, because the view must cover the whole screen.
QSize ScreenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

// Sends one wheel event at the target's centre with a vertical angle delta, where 120 is one
// notch. sendEvent delivers it synchronously, so its effect can be checked on the next line.
void Wheel(QWidget *target, int delta)
{
    const QPointF at = QPointF(target->rect().center());
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

QColor PixelOf(const QImage &image, QPoint at) { return image.pixelColor(at); }

TEST(FullscreenView, CoversThePrimaryScreenWithThePictureCentred)
{
    const QSize screen = ScreenSize();
    // Half the screen's width and a third of its height fit on the screen, so the view starts at
    // the picture's own size.
    const std::shared_ptr<const Bitmap> picture = Picture(screen.width() / 2, screen.height() / 3);
    TDLG_Fullscreen dialog(nullptr, picture);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Vollbild");
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dialog.geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(dialog.Panel_Show->geometry(), FullscreenStartRect(screen, QSize(picture->Width(), picture->Height())));
    EXPECT_EQ(dialog.Image_Fullscreen->geometry(), QRect(QPoint(0, 0), dialog.Panel_Show->size()));
    EXPECT_EQ(dialog.Image_Fullscreen->Picture(), picture.get());
    EXPECT_TRUE(dialog.Image_Fullscreen->Stretch());
    EXPECT_TRUE(dialog.Image_Fullscreen->Proportional());
    EXPECT_TRUE(dialog.Image_Fullscreen->Center());

    // What the screen shows: the dark background around the picture at its own size.
    const QImage shown = dialog.grab().toImage();
    const QRect panel = dialog.Panel_Show->geometry();
    // Pixels just outside the panel are background and its corner pixels are the picture;
    // bottomRight() is the last pixel inside.
    EXPECT_EQ(PixelOf(shown, QPoint(2, 2)), QColor(0x19, 0x19, 0x19));
    EXPECT_EQ(PixelOf(shown, panel.topLeft() - QPoint(1, 1)), QColor(0x19, 0x19, 0x19));
    EXPECT_EQ(PixelOf(shown, panel.topLeft()), QColor(40, 160, 220));
    EXPECT_EQ(PixelOf(shown, panel.bottomRight()), QColor(40, 160, 220));
    EXPECT_EQ(PixelOf(shown, panel.bottomRight() + QPoint(1, 1)), QColor(0x19, 0x19, 0x19));

    EXPECT_EQ(lmktest::AccessibleText(&dialog), "Vollbild");
    // The role comes from the image's own accessible interface, so the search checks that a
    // control of that role is named "Vollbild".
    EXPECT_NE(lmktest::FindAccessible(&dialog, lmktest::Accessible(dialog.Image_Fullscreen)->role(), "Vollbild"),
              nullptr);
}

TEST(FullscreenView, ALargerPictureTakesTheScreensHeightAndFillsItAfterAZoom)
{
    const QSize screen = ScreenSize();
    // The picture is 3 : 2 and larger than the screen, so it is fitted to the screen's height. On
    // a 1920 × 1080 screen the panel is 1620 × 1080, and one zoom step must then cover every
    // pixel, including both corners.
    TDLG_Fullscreen dialog(nullptr, Picture(screen.width() * 3, screen.height() * 2));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.Panel_Show->height(), screen.height());
    EXPECT_EQ(dialog.Panel_Show->width(), screen.height() * 3 / 2);
    ASSERT_TRUE(dialog.ZoomIn());
    const QImage shown = dialog.grab().toImage();
    EXPECT_EQ(PixelOf(shown, QPoint(0, 0)), QColor(40, 160, 220));
    EXPECT_EQ(PixelOf(shown, QPoint(screen.width() - 1, screen.height() - 1)), QColor(40, 160, 220));
}

// Wheel notches and the keypad's keys zoom; a step re-centres the panel even after a drag; the
// main keyboard's + and − and a refused step leave it alone.
TEST(FullscreenView, ZoomStepsAndDragging)
{
    const QSize screen = ScreenSize();
    TDLG_Fullscreen dialog(nullptr, Picture(200, 150));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QWidget *panel = dialog.Panel_Show;
    const QRect start = panel->geometry();

    // Dragging from (10, 10) to (60, -20) must move the panel by the same (50, -30).
    QTest::mousePress(dialog.Image_Fullscreen, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(dialog.Image_Fullscreen, QPoint(60, -20));
    QTest::mouseRelease(dialog.Image_Fullscreen, Qt::LeftButton, {}, QPoint(60, -20));
    EXPECT_EQ(panel->pos(), start.topLeft() + QPoint(50, -30));
    EXPECT_TRUE(dialog.isVisible());

    struct Step {
        const char *name;
        std::function<void()> act;
        std::optional<QSize> (*expected)(QSize);  // nullptr: no change
    };
    // Two 60-unit wheel events add up to one notch. The first changes nothing, and the second
    // zooms in once.
    const Step steps[] = {
        {"wheel up", [&] { Wheel(dialog.Image_Fullscreen, 120); }, FullscreenZoomIn},
        {"keypad +", [&] { QTest::keyClick(&dialog, Qt::Key_Plus, Qt::KeypadModifier); }, FullscreenZoomIn},
        {"keypad -", [&] { QTest::keyClick(&dialog, Qt::Key_Minus, Qt::KeypadModifier); }, FullscreenZoomOut},
        {"wheel down", [&] { Wheel(&dialog, -120); }, FullscreenZoomOut},
        {"half a notch", [&] { Wheel(&dialog, 60); }, nullptr},
        {"the other half", [&] { Wheel(&dialog, 60); }, FullscreenZoomIn},
        {"main keyboard +", [&] { QTest::keyClick(&dialog, Qt::Key_Plus); }, nullptr},
        {"main keyboard -", [&] { QTest::keyClick(&dialog, Qt::Key_Minus); }, nullptr},
    };
    for (const Step &step : steps) {
        const QSize before = panel->size();
        step.act();
        // The expected size is the helper's result for the size before the step. A step with no
        // helper expects the size to stay as it was.
        const QSize wanted = step.expected ? *step.expected(before) : before;
        EXPECT_EQ(panel->size(), wanted) << step.name;
        EXPECT_EQ(dialog.Image_Fullscreen->size(), wanted) << step.name;
        // A zoom step re-centres the panel, even though the drag above moved it off centre.
        if (step.expected)
            EXPECT_EQ(panel->geometry(), FullscreenCentred(screen, wanted)) << step.name;
    }

    // Zooming out as far as it goes: the last step is refused and changes nothing.
    int steps_out = 0;
    // ZoomOut() reports false once a step is refused, which ends the loop at the smallest size.
    while (dialog.ZoomOut())
        ++steps_out;
    EXPECT_GT(steps_out, 0);
    const QRect smallest = panel->geometry();
    // The keypad's minus at the smallest size must leave the geometry untouched, matching
    // FullscreenZoomOut's empty result.
    QTest::keyClick(&dialog, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(panel->geometry(), smallest);
    EXPECT_FALSE(FullscreenZoomOut(smallest.size()));
}

// Esc, V, a right click on the picture and a click beside it close the view; a left click on
// the picture, other keys and a held V do not.
TEST(FullscreenView, TheFourWaysToClose)
{
    struct Row {
        const char *name;
        std::function<void(TDLG_Fullscreen &)> act;
        bool closes;
    };
    const Row table[] = {
        {"Esc", [](TDLG_Fullscreen &d) { QTest::keyClick(&d, Qt::Key_Escape); }, true},
        {"V", [](TDLG_Fullscreen &d) { QTest::keyClick(&d, Qt::Key_V); }, true},
        {"right click on the picture",
         [](TDLG_Fullscreen &d) { QTest::mouseClick(d.Image_Fullscreen, Qt::RightButton); }, true},
        {"click beside the picture",
         [](TDLG_Fullscreen &d) { QTest::mouseClick(&d, Qt::LeftButton, {}, d.Panel_Show->geometry().topLeft() - QPoint(5, 5)); },
         true},
        {"left click on the picture", [](TDLG_Fullscreen &d) { QTest::mouseClick(d.Image_Fullscreen, Qt::LeftButton); },
         false},
        {"Return", [](TDLG_Fullscreen &d) { QTest::keyClick(&d, Qt::Key_Return); }, false},
        {"Space", [](TDLG_Fullscreen &d) { QTest::keyClick(&d, Qt::Key_Space); }, false},
        {"V held down",
         [](TDLG_Fullscreen &d) {
             // The last constructor argument marks the event as auto-repeated, as when V is held
             // down.
             QKeyEvent repeat(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, QStringLiteral("v"), true);
             QApplication::sendEvent(&d, &repeat);
         },
         false},
    };
    for (const Row &row : table) {
        TDLG_Fullscreen dialog(nullptr, Picture(120, 90));
        bool stillOpen = false;
        // Runs inside exec()'s loop. A view still open afterwards is ended with 42, so the result
        // tells this test's own close apart from the view closing itself.
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog) << row.name;
            row.act(dialog);
            stillOpen = dialog.isVisible();
            if (stillOpen)
                dialog.done(42);
        });
        const int result = dialog.exec();
        EXPECT_EQ(!stillOpen, row.closes) << row.name;
        // Every way of closing ends the view as rejected.
        EXPECT_EQ(result, row.closes ? int(QDialog::Rejected) : 42) << row.name;
    }
}

}  // namespace
