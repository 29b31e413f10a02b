// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TColorShape.h"
#include "controls/TPicturePreview.h"
#include "imaging/TextOverlay.h"
#include "shell/Unit_Var.h"
#include "tests/support/ModalDialogs.h"
#include "tests/tools/ToolDialogTests.h"
#include "tools/TFontListDelegate.h"
#include "tools/Unit_DLG_Text.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace lmk;

namespace {

// The TEXT settings at their defaults, with a font every test machine has.
class TextDialog : public testing::Test {
protected:
    // The dialogs read these settings when they open and store them on OK, so every test resets
    // all ten of them.
    void SetUp() override
    {
        TextName = QStringLiteral("DejaVu Sans");
        TextFarbe = clBlack;
        TextSchatten = clGray;
        TextMitSchatten = false;
        TextGrund = clSilver;
        TextHintergrund = true;
        TextSize = 50;
        TextPosition = 1;
        TextAbstand = 0;
        TextTransparenz = 100;
    }
    // Sets the memo's text directly, without key events.
    static void Type(TDLG_Text &dialog, const QString &text) { dialog.Memo_Text->setPlainText(text); }
};

TEST_F(TextDialog, OpensWithTheSettingsLimitedToTheirRanges)
{
    // Each out-of-range value is clamped when the dialog opens. 500 shows as 200, -4 as 0 and 201
    // as 200, and position 5 shows "Unten".
    TextSize = 500;
    TextPosition = 5;
    TextAbstand = -4;
    TextTransparenz = 201;
    TextMitSchatten = true;
    TextFarbe = 0x0000FF;
    TDLG_Text dialog(nullptr, lmktest::Structured(60, 40));
    EXPECT_EQ(dialog.windowTitle(), "Text einfügen");
    EXPECT_EQ(dialog.TrackBar_TextSize->value(), 200);
    EXPECT_EQ(dialog.ComboBox_Position->currentText(), "Unten");
    EXPECT_EQ(dialog.TrackBar_Abstand->value(), 0);
    EXPECT_EQ(dialog.TrackBar_Transparenz->value(), 200);
    EXPECT_EQ(dialog.findChild<QLabel *>("Label_TextSizeValue")->text(), "200");
    EXPECT_TRUE(dialog.CheckBox_MitSchatten->isChecked());
    EXPECT_EQ(dialog.Shape_Textfarbe->Color(), QColor(255, 0, 0));
    EXPECT_EQ(dialog.ComboBox_TextName->currentText(), "DejaVu Sans");
    EXPECT_EQ(dialog.Image_Preview->size(), QSize(240, 289));
}

TEST_F(TextDialog, AFontThatIsNotInstalledFallsBackToArialOrTheFamilyDrawnForIt)
{
    TextName = QStringLiteral("Gibt es nicht Grotesk");
    TDLG_Text dialog(nullptr, lmktest::Structured(60, 40));
    const QStringList installed = QFontDatabase::families();
    if (installed.contains("Arial")) {
        EXPECT_EQ(dialog.ComboBox_TextName->currentText(), "Arial");
    } else {
        // Here fontconfig draws Liberation Sans for Arial (fonts-liberation is in the package list).
        const QString twin = QFontInfo(QFont("Arial")).family();
        ASSERT_TRUE(installed.contains(twin)) << twin.toStdString();
        EXPECT_EQ(dialog.ComboBox_TextName->currentText(), twin);
    }
    // No entry begins with an at sign or a digit.
    for (int i = 0; i < dialog.ComboBox_TextName->count(); ++i) {
        // Reads the first character of every entry, so an empty entry name would stop the test
        // here.
        const QChar first = dialog.ComboBox_TextName->itemText(i).at(0);
        EXPECT_TRUE(first.isLetter()) << dialog.ComboBox_TextName->itemText(i).toStdString();
    }
}

TEST_F(TextDialog, TheFontListShowsEachNameInItsOwnFont)
{
    TDLG_Text dialog(nullptr, lmktest::Structured(60, 40));
    QAbstractItemView *view = dialog.ComboBox_TextName->view();
    const int index = dialog.ComboBox_TextName->findText("DejaVu Sans");
    ASSERT_GE(index, 0);
    QStyleOptionViewItem option;
    option.initFrom(view);
    const QModelIndex entry = view->model()->index(index, 0);
    const int height = view->itemDelegate()->sizeHint(option, entry).height();
    // The row height is the height of "Wg" in that family at 10 points, plus 2. "Wg" spans both a
    // capital and a descender.
    EXPECT_EQ(height, QFontMetrics(QFont("DejaVu Sans", 10)).boundingRect("Wg").height() + 2);
    // Drawn unselected on #191919, selected on the gradient from #24607A, white text either way.
    for (const bool selected : {false, true}) {
        QImage image(200, height, QImage::Format_RGB32);
        // The image is filled with red first, so the colour at (199, 0) shows what the delegate
        // painted there.
        image.fill(Qt::red);
        option.rect = image.rect();
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        QPainter painter(&image);
        view->itemDelegate()->paint(&painter, option, entry);
        painter.end();
        EXPECT_EQ(QColor(image.pixel(199, 0)), selected ? QColor(0x24, 0x60, 0x7A) : QColor(0x19, 0x19, 0x19));
        bool white = false;
        // Searches the left 100 columns for any white pixel of the drawn name.
        for (int x = 0; x < 100 && !white; ++x)
            for (int y = 0; y < height && !white; ++y)
                white = QColor(image.pixel(x, y)) == Qt::white;
        EXPECT_TRUE(white) << "selected " << selected;
    }
}

TEST_F(TextDialog, ThePreviewFollowsEachChangeWithinItsTimer)
{
    const Bitmap picture = lmktest::Structured(600, 400);
    TDLG_Text dialog(nullptr, picture);
    dialog.show();
    const auto shows = [&](const QString &text) {
        // The expected preview is rendered in the same 240 x 289 box with the dialog's current
        // style. A 600 x 400 picture fits as 240 x 160, since 400 × 240 / 600 = 160.
        const Bitmap expected = TextPreview(picture, text, dialog.CurrentStyle(), 240, 289);
        const Bitmap *shown = dialog.PreviewBitmap();
        // Before the first render there may be no preview yet, and then the check fails instead of
        // dereferencing null.
        return shown && bool(lmktest::SamePixels(*shown, expected));
    };
    EXPECT_TRUE(shows(QString()));
    EXPECT_EQ(dialog.PreviewBitmap()->Width(), 240);
    EXPECT_EQ(dialog.PreviewBitmap()->Height(), 160);
    Type(dialog, "  Sommer\n2026  ");
    // Leading and trailing blanks are trimmed, but the inner line break stays. The preview is
    // updated by a timer, so it is polled.
    QTRY_VERIFY_WITH_TIMEOUT(shows("Sommer\n2026"), 1000);
    dialog.TrackBar_TextSize->setValue(120);
    QTRY_VERIFY_WITH_TIMEOUT(shows("Sommer\n2026"), 1000);
    dialog.ComboBox_Position->setCurrentIndex(0);
    dialog.CheckBox_MitSchatten->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(shows("Sommer\n2026"), 1000);
    // Without the band the transparency has no meaning: its bar and labels are disabled.
    dialog.CheckBox_Hintergrund->setChecked(false);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.TrackBar_Transparenz->isEnabled(), 1000);
    EXPECT_FALSE(dialog.Label_Transparenz->isEnabled());
    EXPECT_FALSE(dialog.Label_TransparenzValue->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(shows("Sommer\n2026"), 1000);
    dialog.CheckBox_Hintergrund->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.TrackBar_Transparenz->isEnabled(), 1000);
}

TEST_F(TextDialog, OKRendersAtFullSizeAndStoresTheSettingsAndTheText)
{
    const Bitmap picture = lmktest::Structured(400, 300);
    {
        TDLG_Text dialog(nullptr, picture);
        Type(dialog, "\t Urlaub  \n");
        dialog.TrackBar_TextSize->setValue(30);
        dialog.TrackBar_Abstand->setValue(20);
        dialog.ComboBox_Position->setCurrentIndex(0);
        dialog.Shape_Textgrund->SetColor(QColor(0, 0, 255));
        // The style is taken before OK, because the expected result has to use the same settings.
        const TTextStyle style = dialog.CurrentStyle();
        dialog.Button_OK->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        Bitmap expected = picture;
        // "\t Urlaub  \n" is trimmed to "Urlaub" before rendering.
        RenderText(expected, "Urlaub", style);
        EXPECT_TRUE(lmktest::SamePixels(dialog.GetTextBitmap(), expected));
        // "Oben" with distance 20: the band begins at row 20 and is blue-tinted there.
        EXPECT_EQ(lmktest::At(dialog.GetTextBitmap(), 2, 19), lmktest::At(picture, 2, 19));
        EXPECT_NE(lmktest::At(dialog.GetTextBitmap(), 2, 20), lmktest::At(picture, 2, 20));
    }
    // The settings are checked after the dialog is destroyed, and they hold the values from OK.
    EXPECT_EQ(TextSize, 30);
    EXPECT_EQ(TextAbstand, 20);
    EXPECT_EQ(TextPosition, 0);
    EXPECT_EQ(TextGrund, FromQColor(QColor(0, 0, 255)));
    EXPECT_EQ(TextName, "DejaVu Sans");
    TDLG_Text next(nullptr, picture);
    // A new dialog starts with the text last accepted.
    EXPECT_EQ(next.Memo_Text->toPlainText(), "Urlaub");
}

TEST_F(TextDialog, CancelKeepsTheSettingsAndTheRememberedText)
{
    {
        TDLG_Text dialog(nullptr, lmktest::Structured(60, 40));
        Type(dialog, "Erster Text");
        // The OK click is needed here: it makes "Erster Text" the remembered text for the next
        // dialog.
        dialog.Button_OK->click();
    }
    {
        TDLG_Text dialog(nullptr, lmktest::Structured(60, 40));
        Type(dialog, "Anderer Text");
        dialog.TrackBar_TextSize->setValue(99);
        lmktest::WhenModalShown([](QWidget *chooser) {
            static_cast<QColorDialog *>(chooser)->setCurrentColor(QColor(0, 200, 0));
            static_cast<QColorDialog *>(chooser)->accept();
        });
        EXPECT_TRUE(dialog.Shape_Textfarbe->ChooseColor());
        EXPECT_EQ(dialog.Shape_Textfarbe->Color(), QColor(0, 200, 0));
        // After Cancel neither the size nor the colour chosen in the chooser is stored.
        dialog.Button_Cancel->click();
    }
    EXPECT_EQ(TextSize, 50);
    EXPECT_EQ(TextFarbe, clBlack);
    TDLG_Text next(nullptr, lmktest::Structured(60, 40));
    // Cancel also leaves the remembered text from the last OK.
    EXPECT_EQ(next.Memo_Text->toPlainText(), "Erster Text");
    EXPECT_EQ(next.Shape_Textfarbe->Color(), QColor(0, 0, 0));
}

TEST_F(TextDialog, ABlankTextIsRefusedAndNothingIsStored)
{
    TDLG_Text dialog(nullptr, lmktest::Structured(60, 40));
    dialog.show();
    // A text made only of spaces, tabs and line breaks counts as no text.
    Type(dialog, "  \n\t \n ");
    dialog.TrackBar_TextSize->setValue(77);
    lmktest::TMessageBoxAnswerer answerer("OK");
    dialog.Button_OK->click();
    EXPECT_EQ(answerer.Texts, QStringList{"Es wurde kein Text eingegeben!"});
    EXPECT_EQ(answerer.Titles, QStringList{"Fehlermeldung"});
    EXPECT_TRUE(dialog.isVisible());
    // The refused OK stores nothing, so the size stays at the SetUp value of 50.
    EXPECT_EQ(TextSize, 50);
}

TEST_F(TextDialog, AScreenReaderNamesTheControlsAndPressesOK)
{
    const Bitmap picture = lmktest::Structured(120, 90);
    TDLG_Text dialog(nullptr, picture);
    dialog.show();
    EXPECT_EQ(lmktest::AccessibleName(dialog.Memo_Text), "Text");
    // The combo boxes are checked by the label attached to them, not by a name of their own.
    EXPECT_EQ(lmktest::AccessibleLabel(dialog.ComboBox_TextName), "Schriftart:");
    EXPECT_EQ(lmktest::AccessibleLabel(dialog.ComboBox_Position), "Position:");
    EXPECT_EQ(lmktest::AccessibleName(dialog.TrackBar_TextSize), "Schriftgröße");
    EXPECT_EQ(lmktest::AccessibleName(dialog.TrackBar_Abstand), "Abstand");
    EXPECT_EQ(lmktest::AccessibleName(dialog.Shape_TextSchatten), "Farbe für Textschatten wählen");
    EXPECT_EQ(lmktest::AccessibleName(dialog.CheckBox_Hintergrund), "Hintergrund:");
    EXPECT_EQ(lmktest::AccessibleName(dialog.Button_OK), "OK");
    Type(dialog, "Hallo");
    ASSERT_TRUE(lmktest::PressAccessibly(dialog.Button_OK));
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    // After OK the picture carries "Hallo", so it differs from the original.
    EXPECT_FALSE(lmktest::SamePixels(dialog.GetTextBitmap(), picture));
}

}  // namespace
