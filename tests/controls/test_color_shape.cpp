// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TColorShape.h"
#include "tests/support/ModalDialogs.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QColorDialog>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace lmk;

namespace {

// Renders the shape afresh on each call and reads its top-left pixel, which the tests take as the
// outline colour, so every call reflects the hover state at that moment.
QColor Outline(TColorShape &shape) { return shape.grab().toImage().pixelColor(0, 0); }

// Answers the colour dialog with `color`, or cancels it when `color` is invalid.
void AnswerColorDialog(QColor color)
{
    // The handler is registered before the click or key that opens the dialog, so it answers that
    // dialog's modal loop; the cast relies on the modal widget being a QColorDialog.
    lmktest::WhenModalShown([color](QWidget *dialog) {
        auto *chooser = static_cast<QColorDialog *>(dialog);
        // A default-constructed QColor is invalid and stands for "cancel"; a valid colour is made
        // current before accepting, so the shape reads that colour back.
        if (color.isValid()) {
            chooser->setCurrentColor(color);
            chooser->accept();
        } else {
            chooser->reject();
        }
    });
}

TEST(ColorShape, TheOutlineTurnsWhileThePointerIsOverIt)
{
    TColorShape shape(QStringLiteral("Farbe wählen"));
    shape.SetColor(QColor(10, 200, 30));
    shape.show();
    // With no enter event yet the outline is black, while pixel (12, 12) lies inside the filled
    // area and shows the set colour.
    EXPECT_EQ(Outline(shape), QColor(Qt::black));
    EXPECT_EQ(shape.grab().toImage().pixelColor(12, 12), QColor(10, 200, 30));
    // sendEvent delivers synchronously, so the outline can be checked on the very next line.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&shape, &enter);
    EXPECT_EQ(Outline(shape), QColor(Qt::white));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&shape, &leave);
    EXPECT_EQ(Outline(shape), QColor(Qt::black));
}

TEST(ColorShape, AClickOpensTheColourDialogAndKeepsOnlyAConfirmedColour)
{
    TColorShape shape(QStringLiteral("Farbe wählen"));
    shape.SetColor(QColor(1, 2, 3));
    shape.show();
    QSignalSpy changes(&shape, &TColorShape::ColorChanged);
    // First round cancels: the colour stays (1, 2, 3) and ColorChanged is not emitted.
    AnswerColorDialog(QColor());
    QTest::mouseClick(&shape, Qt::LeftButton);
    EXPECT_EQ(shape.Color(), QColor(1, 2, 3));
    EXPECT_EQ(changes.count(), 0);
    // Second round confirms: the colour is taken, and exactly one signal carries it as its first
    // argument.
    AnswerColorDialog(QColor(200, 100, 0));
    QTest::mouseClick(&shape, Qt::LeftButton);
    EXPECT_EQ(shape.Color(), QColor(200, 100, 0));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().first().value<QColor>(), QColor(200, 100, 0));
}

TEST(ColorShape, KeyboardAndScreenReaderReachTheColourDialog)
{
    TColorShape shape(QStringLiteral("Textfarbe wählen"));
    shape.show();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&shape);
    ASSERT_NE(face, nullptr);
    // The constructor's text becomes both the accessible name and the tooltip.
    EXPECT_EQ(face->text(QAccessible::Name), "Textfarbe wählen");
    EXPECT_EQ(shape.toolTip(), "Textfarbe wählen");
    AnswerColorDialog(QColor(0, 0, 255));
    // Space opens the dialog like a click, and the colour is checked at once.
    QTest::keyClick(&shape, Qt::Key_Space);
    EXPECT_EQ(shape.Color(), QColor(0, 0, 255));
    ASSERT_NE(face->actionInterface(), nullptr);
    AnswerColorDialog(QColor(0, 255, 0));
    // The press action is checked with QTRY_COMPARE, so its result may only arrive once the event
    // loop has run.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(shape.Color(), QColor(0, 255, 0));
}

}  // namespace
