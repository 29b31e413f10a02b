// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TColorShape.h"
#include "imaging/DropShadow.h"
#include "shell/Unit_Var.h"
#include "tests/support/ModalDialogs.h"
#include "tests/tools/ToolDialogTests.h"
#include "tools/Unit_DLG_Shade.h"

#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace lmk;
using lmktest::Bgr;

namespace {

class ShadeDialog : public testing::Test {
protected:
    // The dialog reads these three globals when it opens and writes them when it closes, so each
    // test starts from 10, 75 and white.
    void SetUp() override
    {
        ShadeBack = clWhite;
        ShadeWidth = 10;
        ShadeThick = 75;
    }
};

TEST_F(ShadeDialog, OpensWithTheStoredValuesLimitedToTheTrackBars)
{
    struct Row {
        int width, thick, shownWidth, shownThick;
    };
    // Stored values outside the ranges are clamped. Width 50 shows as 20 and -3 as 0, so the width
    // bar runs from 0 to 20. Strength 0 shows as 1 and 500 as 100, so the strength bar runs from 1
    // to 100.
    for (const Row row : {Row{10, 75, 10, 75}, Row{50, 0, 20, 1}, Row{-3, 500, 0, 100}}) {
        ShadeWidth = row.width;
        ShadeThick = row.thick;
        // With red in the low byte, 0x336699 appears as QColor(0x99, 0x66, 0x33).
        ShadeBack = 0x336699;
        TDLG_Shade dialog(nullptr, lmktest::Structured(20, 10));
        EXPECT_EQ(dialog.windowTitle(), "Bild mit Schatten");
        EXPECT_EQ(dialog.size(), QSize(370, 234));
        EXPECT_EQ(dialog.TrackBar_ShadeWidth->value(), row.shownWidth) << row.width;
        EXPECT_EQ(dialog.TrackBar_ShadeThick->value(), row.shownThick) << row.thick;
        // The value labels are not dialog members, so they are found by object name.
        EXPECT_EQ(dialog.findChild<QLabel *>("Label_ShadeWidthValue")->text(), QString::number(row.shownWidth));
        EXPECT_EQ(dialog.findChild<QLabel *>("Label_ShadeThickValue")->text(), QString::number(row.shownThick));
        EXPECT_EQ(dialog.Shape_ShadeBackground->Color(), QColor(0x99, 0x66, 0x33));
    }
}

TEST_F(ShadeDialog, OKAddsTheShadowWithTheStrengthBarPlusOneHundred)
{
    const Bitmap picture = lmktest::Structured(100, 80);
    TDLG_Shade dialog(nullptr, picture);
    dialog.TrackBar_ShadeWidth->setValue(10);
    dialog.TrackBar_ShadeThick->setValue(75);
    dialog.Button_OK->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const Bitmap &result = dialog.GetShadeBitmap();
    // A width of 10 widens and heightens the result by 10 each, so 100 x 80 becomes 110 x 90, and
    // column 100 is the first shadow column.
    ASSERT_EQ(result.Width(), 110);
    ASSERT_EQ(result.Height(), 90);
    // The column beside the picture has alpha 156 (s = 175): grey 99; the outermost stays white.
    EXPECT_EQ(lmktest::At(result, 100, 40), (Bgr{99, 99, 99}));
    EXPECT_EQ(lmktest::At(result, 109, 40), (Bgr{255, 255, 255}));
    Bitmap expected = picture;
    // The strength bar's 75 reaches AddShadow as 175.
    AddShadow(expected, 10, 175, Qt::white);
    EXPECT_TRUE(lmktest::SamePixels(result, expected));
}

TEST_F(ShadeDialog, TheValuesAreStoredOnEveryClose)
{
    for (const bool confirm : {false, true}) {
        // SetUp runs again at the top of each pass, because the first pass's close changes the
        // globals.
        SetUp();
        {
            TDLG_Shade dialog(nullptr, lmktest::Structured(30, 20));
            dialog.TrackBar_ShadeWidth->setValue(confirm ? 4 : 17);
            dialog.TrackBar_ShadeThick->setValue(confirm ? 12 : 99);
            lmktest::WhenModalShown([](QWidget *chooser) {
                static_cast<QColorDialog *>(chooser)->setCurrentColor(QColor(10, 20, 30));
                static_cast<QColorDialog *>(chooser)->accept();
            });
            dialog.show();
            // Clicking the shape opens the colour chooser, which the callback above answers.
            dialog.Shape_ShadeBackground->click();
            EXPECT_EQ(dialog.Shape_ShadeBackground->Color(), QColor(10, 20, 30));
            (confirm ? dialog.Button_OK : dialog.Button_Cancel)->click();
            // Right after the click the globals are still unchanged. They hold the bar values only
            // after the scope ends, after OK and after Cancel alike.
            EXPECT_EQ(ShadeWidth, 10) << "stored before the dialog closed";
        }
        EXPECT_EQ(ShadeWidth, confirm ? 4 : 17);
        EXPECT_EQ(ShadeThick, confirm ? 12 : 99);
        EXPECT_EQ(ShadeBack, FromQColor(QColor(10, 20, 30)));
    }
}

TEST_F(ShadeDialog, WidthZeroKeepsThePicture)
{
    const Bitmap picture = lmktest::Structured(30, 20);
    TDLG_Shade dialog(nullptr, picture);
    // Width 0 adds no shadow, and the picture keeps its size.
    dialog.TrackBar_ShadeWidth->setValue(0);
    dialog.Button_OK->click();
    EXPECT_TRUE(lmktest::SamePixels(dialog.GetShadeBitmap(), picture));
}

TEST_F(ShadeDialog, AScreenReaderNamesTheControlsAndPressesOK)
{
    TDLG_Shade dialog(nullptr, lmktest::Structured(30, 20));
    dialog.show();
    EXPECT_EQ(lmktest::AccessibleName(dialog.TrackBar_ShadeWidth), "Schattenbreite");
    EXPECT_EQ(lmktest::AccessibleName(dialog.TrackBar_ShadeThick), "Schattenstärke");
    EXPECT_EQ(lmktest::AccessibleName(dialog.Shape_ShadeBackground), "Hintergrundfarbe wählen");
    EXPECT_EQ(lmktest::AccessibleName(dialog.Button_Cancel), "Abbrechen");
    EXPECT_EQ(lmktest::AccessibleName(dialog.Button_Help), "Hilfe");
    ASSERT_TRUE(lmktest::PressAccessibly(dialog.Button_OK));
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    // The result is 40 wide: 30 plus the stored width of 10 from SetUp.
    EXPECT_EQ(dialog.GetShadeBitmap().Width(), 40);
}

}  // namespace
