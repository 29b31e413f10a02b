// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TColorShape.h"
#include "imaging/FrameResources.h"
#include "imaging/PictureFrame.h"
#include "imaging/Unit_Graph.h"
#include "shell/Unit_Var.h"
#include "tests/support/ModalDialogs.h"
#include "tests/tools/ToolDialogTests.h"
#include "tools/Unit_DLG_Frame.h"

#include <QColorDialog>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace lmk;

namespace {

class FrameDialog : public testing::Test {
protected:
    // The dialogs read RahmenFarbe when they open, and some tests write it, so it is reset to
    // white before each test to keep one test's colour out of the next.
    void SetUp() override { RahmenFarbe = clWhite; }

    static Bitmap Scaled(const Bitmap &picture)
    {
        Bitmap scaled = picture;
        scaled.SetFormat(PixelFormat::pf32bit);
        ResizeHighQuality(scaled, 150, 150, true, InterpolationMode::HighQualityBicubic);
        return scaled;
    }
};

TEST_F(FrameDialog, ListsTheSixStylesAsPreviewsOfThePicture)
{
    RahmenFarbe = 0x2080F0;
    const Bitmap picture = lmktest::Structured(300, 200);
    TDLG_Frame dialog(nullptr, picture);
    EXPECT_EQ(dialog.windowTitle(), "Bilderrahmen wählen");
    EXPECT_EQ(dialog.size(), QSize(513, 369));
    EXPECT_EQ(dialog.ListBox_Frame->size(), QSize(194, 337));
    // This is an ASSERT because the loop below calls item(style) for every style, and
    // QListWidget::item returns null for a missing row.
    ASSERT_EQ(dialog.ListBox_Frame->count(), kFrameStyleCount);
    const QStringList names = {"Standard", "Ellipse", "Polygon", "Heart", "Star", "Clover"};
    const Bitmap scaled = Scaled(picture);
    ASSERT_EQ(scaled.Width(), 150);
    for (int style = 0; style < kFrameStyleCount; ++style) {
        EXPECT_EQ(dialog.ListBox_Frame->item(style)->text(), names[style]);
        Bitmap expected = scaled;
        // Each expected preview is the scaled picture framed in the stored colour, with no texture
        // (null tile) in colour mode.
        ApplyFrame(expected, FrameStyle(style), QColor(0xF0, 0x80, 0x20), nullptr);
        EXPECT_TRUE(lmktest::SamePixels(dialog.PreviewBitmap(FrameStyle(style)), expected)) << style;
        // Each row is 8 pixels taller than its preview, so a 100-pixel-high preview gives a
        // 108-pixel row.
        EXPECT_EQ(dialog.ListBox_Frame->visualItemRect(dialog.ListBox_Frame->item(style)).height(), scaled.Height() + 8);
    }
    // By default the first style is selected and colour mode is on. The texture list is then
    // disabled, and its item 9 reads TEXTUR_10, so texture names count from 1 while indices count
    // from 0.
    EXPECT_EQ(dialog.ListBox_Frame->currentRow(), 0);
    EXPECT_TRUE(dialog.RadioButton_Color->isChecked());
    EXPECT_EQ(dialog.ComboBox_Textur->count(), kTextureCount);
    EXPECT_EQ(dialog.ComboBox_Textur->itemText(9), "TEXTUR_10");
    EXPECT_FALSE(dialog.ComboBox_Textur->isEnabled());
}

TEST_F(FrameDialog, ABlackFrameColourIsStoredAsAlmostBlack)
{
    // Only constructing the dialog is needed here: the constructor itself rewrites a pure black
    // setting as 0x010101.
    RahmenFarbe = clBlack;
    TDLG_Frame dialog(nullptr, lmktest::Structured(40, 30));
    EXPECT_EQ(RahmenFarbe, TColor(0x010101));
}

TEST_F(FrameDialog, TheTextureCoveringShowsScaledInThePreviewsAndFullSizeInTheResult)
{
    const Bitmap picture = lmktest::Structured(3000, 60);
    TDLG_Frame dialog(nullptr, picture);
    dialog.show();
    dialog.RadioButton_Texture->click();
    // The combo box may be enabled only after the click has gone through the event loop, so the
    // test polls for up to 1000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.ComboBox_Textur->isEnabled(), 1000);
    // Colour mode and texture mode exclude each other, so choosing a texture disables the colour
    // shape.
    EXPECT_FALSE(dialog.Shape_Rahmenfarbe->isEnabled());
    dialog.ComboBox_Textur->setCurrentIndex(3);
    const Bitmap texture = LoadTexture(3);
    const Bitmap tile = PreviewTexture(texture, 3000);
    ASSERT_EQ(tile.Width(), 15);  // 15000 div 3000 * 300 div 100
    Bitmap expected = Scaled(picture);
    // The preview uses the 15-pixel tile, and the colour stays white from SetUp.
    ApplyFrame(expected, FrameStyle::Heart, Qt::white, &tile);
    EXPECT_TRUE(lmktest::SamePixels(dialog.PreviewBitmap(FrameStyle::Heart), expected));

    // The accepted result is built from the full-size picture and the unscaled texture, not from
    // the preview tile.
    dialog.ListBox_Frame->setCurrentRow(int(FrameStyle::Standard));
    dialog.Button_OK->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    Bitmap full = picture;
    full.SetFormat(PixelFormat::pf32bit);
    ApplyFrame(full, FrameStyle::Standard, Qt::white, &texture);
    EXPECT_TRUE(lmktest::SamePixels(dialog.GetFrameBitmap(), full));
    // Column 310 of the result shows texture column 10, so at full size the texture is laid on
    // unscaled and repeats along the frame.
    EXPECT_EQ(lmktest::At(dialog.GetFrameBitmap(), 310, 1), lmktest::At(texture, 10, 1));
}

TEST_F(FrameDialog, ANewColourIsKeptAtOnceAndRebuildsThePreviews)
{
    {
        TDLG_Frame dialog(nullptr, lmktest::Structured(80, 60));
        // Row 2 is selected so the test can check that rebuilding the previews keeps the user's
        // selection.
        dialog.ListBox_Frame->setCurrentRow(2);
        // The callback answers the next modal dialog. It sets the colour and accepts, so
        // ChooseColor returns true without user input.
        lmktest::WhenModalShown([](QWidget *chooser) {
            static_cast<QColorDialog *>(chooser)->setCurrentColor(QColor(200, 10, 10));
            static_cast<QColorDialog *>(chooser)->accept();
        });
        EXPECT_TRUE(dialog.Shape_Rahmenfarbe->ChooseColor());
        EXPECT_EQ(RahmenFarbe, FromQColor(QColor(200, 10, 10)));
        EXPECT_EQ(dialog.ListBox_Frame->currentRow(), 2);
        // Pixel (0, 0) of the Standard preview lies on the frame. The Bgr order is blue, green,
        // red, so {10, 10, 200} is red 200.
        EXPECT_EQ(lmktest::At(dialog.PreviewBitmap(FrameStyle::Standard), 0, 0), (lmktest::Bgr{10, 10, 200}));
        dialog.Button_Cancel->click();
    }
    // The new colour reaches RahmenFarbe as soon as it is chosen, so Cancel does not take it back.
    EXPECT_EQ(RahmenFarbe, FromQColor(QColor(200, 10, 10)));
}

TEST_F(FrameDialog, OKWithoutAStyleAsksForOne)
{
    TDLG_Frame dialog(nullptr, lmktest::Structured(40, 30));
    dialog.show();
    dialog.ListBox_Frame->clearSelection();
    dialog.Button_OK->setFocus();
    // The answerer records each message box's text and closes the box with its OK button, so
    // click() returns.
    lmktest::TMessageBoxAnswerer answerer("OK");
    dialog.Button_OK->click();
    EXPECT_EQ(answerer.Texts, QStringList{"Bitte wählen Sie einen Rahmen!"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.ListBox_Frame);
}

TEST_F(FrameDialog, AScreenReaderNamesTheControlsAndPressesOK)
{
    const Bitmap picture = lmktest::Structured(100, 100);
    TDLG_Frame dialog(nullptr, picture);
    dialog.show();
    EXPECT_EQ(lmktest::AccessibleName(dialog.ListBox_Frame), "Rahmen") << "a list has no label here";
    EXPECT_EQ(lmktest::AccessibleName(dialog.RadioButton_Color), "Rahmenfarbe");
    EXPECT_EQ(lmktest::AccessibleName(dialog.RadioButton_Texture), "Rahmenmuster");
    EXPECT_EQ(lmktest::AccessibleName(dialog.Shape_Rahmenfarbe), "Rahmenfarbe wählen");
    // The entries are announced by their style names although only the pictures are drawn.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(dialog.ListBox_Frame);
    ASSERT_NE(list, nullptr);
    QStringList spoken;
    for (int i = 0; i < list->childCount(); ++i)
        spoken << list->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(spoken.contains("Clover")) << spoken.join(',').toStdString();
    // The press goes through the accessibility action, and the result is polled because it may
    // arrive later.
    ASSERT_TRUE(lmktest::PressAccessibly(dialog.Button_OK));
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    // "Standard" on 100 x 100: the opening is columns and rows 5 to 93.
    EXPECT_EQ(lmktest::At(dialog.GetFrameBitmap(), 4, 50), (lmktest::Bgr{255, 255, 255}));
    EXPECT_EQ(lmktest::At(dialog.GetFrameBitmap(), 5, 50), lmktest::At(picture, 5, 50));
    EXPECT_EQ(lmktest::At(dialog.GetFrameBitmap(), 93, 93), lmktest::At(picture, 93, 93));
    EXPECT_EQ(lmktest::At(dialog.GetFrameBitmap(), 94, 50), (lmktest::Bgr{255, 255, 255}));
}

}  // namespace
