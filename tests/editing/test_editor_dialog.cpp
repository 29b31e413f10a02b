// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TLMKDsgGroupBox.h"
#include "controls/TPicturePreview.h"
#include "editing/Unit_DLG_Editor.h"
#include "editing/Unit_DLG_Resolution.h"
#include "editing/Unit_DLG_Sharpen.h"
#include "imaging/Bitmap.h"
#include "imaging/Canvas.h"
#include "imaging/Unit_Graph.h"
#include "shell/HelpContexts.h"
#include "shell/Unit_Help.h"
#include "shell/Unit_Var.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/Pixels.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

using namespace lmk;
using lmktest::Bgr;

namespace {

// The neutral settings of a first run, in the order brightness, contrast, saturation and red,
// green and blue gamma. A saturation of 100 and gamma positions of 7500 are the slider midpoints
// that leave the picture unchanged.
constexpr TOneBasedArray<int, 6> kDefaults{{0, 0, 100, 7500, 7500, 7500}};

// Smooth colour ramps: neighbouring pixels differ little, as in a photo.
Bitmap Ramps(int width, int height)
{
    Bitmap picture(width, height, PixelFormat::pf32bit);
    picture.Fill(0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            lmktest::Set(picture, x, y, Bgr{x * 255 / width, y * 255 / height, (x + y) * 127 / (width + height) + 64});
    return picture;
}

// The largest difference of one channel between two pictures of the same size.
int LargestDifference(const Bitmap &a, const Bitmap &b)
{
    // Walks over a's size only, so b must be at least as large as a.
    int largest = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Bgr p = lmktest::At(a, x, y), q = lmktest::At(b, x, y);
            largest = std::max({largest, std::abs(p.b - q.b), std::abs(p.g - q.g), std::abs(p.r - q.r)});
        }
    return largest;
}

// The adjustment worked out step by step, independently of the dialog: a halftone copy of the
// picture onto itself with brightness, contrast and gamma + 2500, then Saturate.
Bitmap Adjusted(Bitmap picture, const TAdjustValues &v)
{
    // Works on a copy, because the parameter is taken by value. The copy is made 24-bit first, the
    // format in which the dialog hands back its result.
    picture.SetFormat(PixelFormat::pf24bit);
    Canvas canvas(picture);
    TColorAdjustment record;
    record.Brightness = std::int16_t(v.Brightness);
    record.Contrast = std::int16_t(v.Contrast);
    // The gammas are stored 2500 higher than the slider position, so the slider range 0 to 15000
    // becomes 2500 to 17500 and the midpoint 7500 becomes 10000.
    record.RedGamma = std::uint16_t(v.RedGamma + 2500);
    record.GreenGamma = std::uint16_t(v.GreenGamma + 2500);
    record.BlueGamma = std::uint16_t(v.BlueGamma + 2500);
    canvas.SetColorAdjustment(record);
    canvas.Stretch = StretchMode::Halftone;
    const QRect whole(0, 0, picture.Width(), picture.Height());
    // Copying the whole picture onto itself with halftone stretching passes every pixel through
    // the colour adjustment set above.
    canvas.CopyRect(whole, canvas, whole);
    // Saturation runs only when it differs from the neutral 100.
    if (v.Saturation != 100)
        Saturate(picture, v.Saturation);
    return picture;
}

// Each setValue sends valueChanged, which updates the label and leads to a new after-preview.
// Setting six sliders one after another therefore asks for several renders.
void SetValues(TDLG_Editor &dialog, const TAdjustValues &v)
{
    dialog.TrackBar_Brightness->setValue(v.Brightness);
    dialog.TrackBar_Contrast->setValue(v.Contrast);
    dialog.TrackBar_Saturation->setValue(v.Saturation);
    dialog.TrackBar_RedGamma->setValue(v.RedGamma);
    dialog.TrackBar_GreenGamma->setValue(v.GreenGamma);
    dialog.TrackBar_BlueGamma->setValue(v.BlueGamma);
}

QStringList LabelTexts(const TDLG_Editor &dialog)
{
    // The order matches the expected lists in the tests: brightness, contrast, saturation, then
    // red, green and blue gamma.
    return {dialog.Label_Position_Brightness->text(), dialog.Label_Position_Contrast->text(),
            dialog.Label_Position_Saturation->text(), dialog.Label_Position_RedGamma->text(),
            dialog.Label_Position_GreenGamma->text(), dialog.Label_Position_BlueGamma->text()};
}

// Removes every '&', so that captions can be compared without their keyboard mnemonic markers.
QString WithoutMnemonic(QString text) { return text.remove('&'); }

// Every test starts from the settings of a first run.
class EditorDialogTest : public testing::Test {
protected:
    // EditKeep and EditValue are shared globals. The dialog reads them when it is built and writes
    // them when it closes, so each test resets them to make the order of tests irrelevant.
    void SetUp() override
    {
        EditKeep = false;
        EditValue = kDefaults;
    }
};

const TAdjustValues kStrong{30, 25, 150, 9000, 7500, 6000};

TEST_F(EditorDialogTest, ControlsAndLabelsAtTheDefaults)
{
    TDLG_Editor dialog(nullptr, Ramps(100, 80));
    EXPECT_EQ(dialog.windowTitle(), "Farben, Helligkeit und Kontrast anpassen");
    struct {
        TLMKDsgGroupBox *box;
        const char *caption;
        QWidget *inside;
    } const groups[] = {{dialog.GroupBox_Source, " Vorher ", dialog.Image_Source},
                        {dialog.GroupBox_Dest, " Nachher ", dialog.Image_Dest},
                        {dialog.GroupBox_Brightness, " Helligkeit ", dialog.TrackBar_Brightness},
                        {dialog.GroupBox_Contrast, " Kontrast ", dialog.TrackBar_Contrast},
                        {dialog.GroupBox_Saturation, " Sättigung ", dialog.TrackBar_Saturation},
                        {dialog.GroupBox_ColorBalance, " Farbbalance ", dialog.TrackBar_BlueGamma}};
    for (const auto &g : groups) {
        EXPECT_EQ(g.box->Caption(), g.caption);
        EXPECT_TRUE(g.box->isAncestorOf(g.inside)) << g.caption;
    }
    struct {
        QSlider *slider;
        int minimum, maximum, position;
    } const sliders[] = {{dialog.TrackBar_Brightness, -100, 100, 0},  {dialog.TrackBar_Contrast, -100, 100, 0},
                         {dialog.TrackBar_Saturation, 0, 200, 100},    {dialog.TrackBar_RedGamma, 0, 15000, 7500},
                         {dialog.TrackBar_GreenGamma, 0, 15000, 7500}, {dialog.TrackBar_BlueGamma, 0, 15000, 7500}};
    for (const auto &s : sliders) {
        EXPECT_EQ(s.slider->minimum(), s.minimum) << s.slider->objectName().toStdString();
        EXPECT_EQ(s.slider->maximum(), s.maximum) << s.slider->objectName().toStdString();
        EXPECT_EQ(s.slider->value(), s.position) << s.slider->objectName().toStdString();
    }
    // At position 100 the saturation label reads 50, and at 7500 a gamma label reads 0.
    EXPECT_EQ(LabelTexts(dialog), QStringList({"0", "0", "50", "0", "0", "0"}));
    EXPECT_EQ(WithoutMnemonic(dialog.Label_Red->text()), "Rot");
    EXPECT_EQ(WithoutMnemonic(dialog.Label_Green->text()), "Grün");
    EXPECT_EQ(WithoutMnemonic(dialog.Label_Blue->text()), "Blau");
    EXPECT_EQ(WithoutMnemonic(dialog.CheckBox_Keep->text()), "Einstellungen beibehalten");
    EXPECT_EQ(WithoutMnemonic(dialog.Button_Back->text()), "Zurücksetzen");
    EXPECT_EQ(WithoutMnemonic(dialog.Button_OK->text()), "Übernehmen");
    EXPECT_EQ(dialog.Button_Cancel->text(), "Abbrechen");
    EXPECT_EQ(WithoutMnemonic(dialog.Button_Help->text()), "Hilfe");
    EXPECT_EQ(dialog.Image_Source->size(), QSize(240, 270));
    EXPECT_EQ(dialog.Image_Dest->size(), QSize(240, 270));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // It fits a screen of 800 x 600 with room for the title bar.
    EXPECT_LE(dialog.width(), 800);
    EXPECT_LE(dialog.height(), 600 - 40);
}

TEST_F(EditorDialogTest, LabelFormulas)
{
    TDLG_Editor dialog(nullptr, Ramps(20, 20));
    struct {
        QSlider *slider;
        QLabel *label;
        int position;
        // Gamma labels show position / 150 − 50 with integer division: 149 gives 0 − 50 = −50, 150
        // gives 1 − 50 = −49 and 7649 gives 50 − 50 = 0. Saturation shows position / 2, so 199
        // gives 99. Brightness and contrast show the position as it is.
        const char *text;
    } const cases[] = {
        {dialog.TrackBar_RedGamma, dialog.Label_Position_RedGamma, 149, "-50"},
        {dialog.TrackBar_RedGamma, dialog.Label_Position_RedGamma, 150, "-49"},
        {dialog.TrackBar_GreenGamma, dialog.Label_Position_GreenGamma, 0, "-50"},
        {dialog.TrackBar_BlueGamma, dialog.Label_Position_BlueGamma, 15000, "50"},
        {dialog.TrackBar_BlueGamma, dialog.Label_Position_BlueGamma, 7649, "0"},
        {dialog.TrackBar_Saturation, dialog.Label_Position_Saturation, 0, "0"},
        {dialog.TrackBar_Saturation, dialog.Label_Position_Saturation, 199, "99"},
        {dialog.TrackBar_Saturation, dialog.Label_Position_Saturation, 200, "100"},
        {dialog.TrackBar_Brightness, dialog.Label_Position_Brightness, -37, "-37"},
        {dialog.TrackBar_Contrast, dialog.Label_Position_Contrast, 100, "100"},
    };
    for (const auto &c : cases) {
        c.slider->setValue(c.position);
        EXPECT_EQ(c.label->text(), c.text) << c.slider->objectName().toStdString() << " " << c.position;
    }
}

TEST_F(EditorDialogTest, KeptValuesRenderAtOnce)
{
    EditKeep = true;
    // Labels follow the formulas above: saturation 150 / 2 = 75, red 9000 / 150 − 50 = 10 and blue
    // 6000 / 150 − 50 = −10.
    EditValue = {{kStrong.Brightness, kStrong.Contrast, kStrong.Saturation, kStrong.RedGamma, kStrong.GreenGamma,
                  kStrong.BlueGamma}};
    TDLG_Editor dialog(nullptr, Ramps(120, 90));
    EXPECT_TRUE(dialog.CheckBox_Keep->isChecked());
    EXPECT_EQ(dialog.TrackBar_Saturation->value(), 150);
    EXPECT_EQ(LabelTexts(dialog), QStringList({"30", "25", "75", "10", "0", "-10"}));
    const Bitmap &before = *dialog.Image_Source->Picture();
    ASSERT_NE(dialog.Image_Dest->Picture(), nullptr);
    // The after-preview is the before-preview adjusted, so the expected picture is built from the
    // source preview, not from the full picture.
    const Bitmap expected = Adjusted(before, kStrong);
    // Confirms that these values really change pixels; otherwise the comparison below could pass
    // with no adjustment applied.
    ASSERT_FALSE(lmktest::SameBytes(expected, before));
    EXPECT_TRUE(lmktest::SameBytes(*dialog.Image_Dest->Picture(), expected));
}

TEST_F(EditorDialogTest, WithoutKeepTheStoredValuesWaitAndTheAfterPreviewIsTheBeforePreview)
{
    // Without Keep, the stored values are not applied, so the sliders start at the defaults.
    EditValue = {{30, 25, 150, 9000, 7500, 6000}};
    TDLG_Editor dialog(nullptr, Ramps(120, 90));
    EXPECT_FALSE(dialog.CheckBox_Keep->isChecked());
    EXPECT_EQ(LabelTexts(dialog), QStringList({"0", "0", "50", "0", "0", "0"}));
    ASSERT_NE(dialog.Image_Dest->Picture(), nullptr);
    EXPECT_TRUE(lmktest::SameBytes(*dialog.Image_Dest->Picture(), *dialog.Image_Source->Picture()));
}

TEST_F(EditorDialogTest, StoredValuesOutsideTheRangesStopAtTheLimits)
{
    EditKeep = true;
    // The sliders clamp each stored value to their range: 500 becomes 100, −500 becomes −100, 300
    // becomes 200, 20000 becomes 15000 and −1 becomes 0.
    EditValue = {{500, -500, 300, 20000, -1, 7500}};
    TDLG_Editor dialog(nullptr, Ramps(20, 20));
    EXPECT_EQ(dialog.Values().Brightness, 100);
    EXPECT_EQ(dialog.Values().Contrast, -100);
    EXPECT_EQ(dialog.Values().Saturation, 200);
    EXPECT_EQ(dialog.Values().RedGamma, 15000);
    EXPECT_EQ(dialog.Values().GreenGamma, 0);
}

TEST_F(EditorDialogTest, MovedSlidersReachTheAfterPreviewWithoutPilingUp)
{
    TDLG_Editor dialog(nullptr, Ramps(120, 90));
    dialog.show();
    const Bitmap before = *dialog.Image_Source->Picture();
    dialog.TrackBar_Brightness->setValue(40);
    // The expected picture uses only the final brightness of 20. An after-preview that applied 40
    // and then 20 on top of it would not match. QTRY_VERIFY polls until the render arrives.
    dialog.TrackBar_Brightness->setValue(20);
    const Bitmap expected = Adjusted(before, {20, 0, 100, 7500, 7500, 7500});
    QTRY_VERIFY(lmktest::SameBytes(*dialog.Image_Dest->Picture(), expected));
    SetValues(dialog, kStrong);
    const Bitmap strong = Adjusted(before, kStrong);
    QTRY_VERIFY(lmktest::SameBytes(*dialog.Image_Dest->Picture(), strong));
    // Back at neutral positions, the after-preview is the before-preview again.
    SetValues(dialog, {});
    QTRY_VERIFY(lmktest::SameBytes(*dialog.Image_Dest->Picture(), before));
    EXPECT_TRUE(lmktest::SameBytes(*dialog.Image_Source->Picture(), before));
}

TEST_F(EditorDialogTest, ResetGoesBackToTheDefaults)
{
    EditKeep = true;
    EditValue = {{-20, 40, 30, 1000, 12000, 3000}};
    TDLG_Editor dialog(nullptr, Ramps(120, 90));
    dialog.show();
    // Kept values that are not neutral render at once, so the two previews differ before the
    // reset.
    ASSERT_FALSE(lmktest::SameBytes(*dialog.Image_Dest->Picture(), *dialog.Image_Source->Picture()));
    // The reset moves only the sliders.
    dialog.Button_Back->click();
    EXPECT_EQ(LabelTexts(dialog), QStringList({"0", "0", "50", "0", "0", "0"}));
    EXPECT_EQ(dialog.Values().Saturation, 100);
    EXPECT_EQ(dialog.Values().BlueGamma, 7500);
    QTRY_VERIFY(lmktest::SameBytes(*dialog.Image_Dest->Picture(), *dialog.Image_Source->Picture()));
    EXPECT_TRUE(dialog.CheckBox_Keep->isChecked());  // the check box is not a slider
}

TEST_F(EditorDialogTest, TheSettingsAreStoredOnEveryClose)
{
    struct {
        const char *name;
        bool accept;
    } const cases[] = {{"OK", true}, {"Cancel", false}};
    for (const auto &c : cases) {
        // Both cases run in one test, so the globals are reset by hand between them.
        SetUp();
        {
            TDLG_Editor dialog(nullptr, Ramps(60, 40));
            // Runs inside exec's event loop: it turns on Keep, moves the sliders, then presses
            // Return to accept or Escape to reject.
            QTimer::singleShot(0, &dialog, [&] {
                dialog.CheckBox_Keep->setChecked(true);
                SetValues(dialog, kStrong);
                QTest::keyClick(&dialog, c.accept ? Qt::Key_Return : Qt::Key_Escape);
            });
            EXPECT_EQ(dialog.exec(), c.accept ? QDialog::Accepted : QDialog::Rejected) << c.name;
        }
        EXPECT_TRUE(EditKeep) << c.name;
        EXPECT_EQ(EditValue, (TOneBasedArray<int, 6>{{30, 25, 150, 9000, 7500, 6000}})) << c.name;
    }
    // Positions are stored also when the check box is off; they wait for the next Keep.
    {
        EditKeep = true;
        // This dialog is only built and destroyed, never executed, yet its positions and the
        // unchecked Keep are stored when the scope ends.
        TDLG_Editor dialog(nullptr, Ramps(60, 40));
        dialog.CheckBox_Keep->setChecked(false);
        dialog.TrackBar_Contrast->setValue(-60);
    }
    EXPECT_FALSE(EditKeep);
    // Index 2 of the one-based array is contrast.
    EXPECT_EQ(EditValue[2], -60);
}

TEST_F(EditorDialogTest, AtTheDefaultsTheResultIsThePicture)
{
    Bitmap picture = Ramps(300, 200);
    TDLG_Editor dialog(nullptr, picture);
    // At neutral settings the result is the picture converted to 24-bit, while the caller's 32-bit
    // picture keeps its format.
    Bitmap expected = picture;
    expected.SetFormat(PixelFormat::pf24bit);
    EXPECT_TRUE(lmktest::SameBytes(dialog.GetAdjustBitmap(), expected));
    EXPECT_EQ(picture.Format(), PixelFormat::pf32bit);  // the caller's picture is not touched
}

// A picture that fits the preview is its own preview, so the preview shows exactly the result.
TEST_F(EditorDialogTest, ASmallPicturesResultIsItsAfterPreview)
{
    // Each size fits the 240 x 270 preview, so the preview is not scaled and shows the result
    // pixel for pixel.
    for (const QSize size : {QSize(200, 150), QSize(240, 100), QSize(100, 270)}) {
        TDLG_Editor dialog(nullptr, Ramps(size.width(), size.height()));
        dialog.show();
        SetValues(dialog, kStrong);
        QTRY_VERIFY(!lmktest::SameBytes(*dialog.Image_Dest->Picture(), *dialog.Image_Source->Picture()));
        const Bitmap result = dialog.GetAdjustBitmap();
        EXPECT_EQ(dialog.Image_Source->Picture()->Width(), size.width());
        EXPECT_TRUE(lmktest::SameBytes(result, *dialog.Image_Dest->Picture())) << size.width() << " x " << size.height();
        // A second call gives the same bytes, so asking for the result does not change it.
        EXPECT_TRUE(lmktest::SameBytes(dialog.GetAdjustBitmap(), result));  // asking twice gives the same
    }
}

// A large picture: the halftone copy maps every pixel through the same curves, but averaging
// before or after the curves rounds differently, so the scaled result and the preview may
// differ by a few levels on smooth content.
TEST_F(EditorDialogTest, TheFullSizeResultAgreesWithThePreview)
{
    TDLG_Editor dialog(nullptr, Ramps(960, 720));
    dialog.show();
    SetValues(dialog, kStrong);
    QTRY_VERIFY(!lmktest::SameBytes(*dialog.Image_Dest->Picture(), *dialog.Image_Source->Picture()));
    const Bitmap result = dialog.GetAdjustBitmap();
    EXPECT_EQ(result.Width(), 960);
    EXPECT_EQ(result.Height(), 720);
    Bitmap scaled;
    // The full result is scaled down to the preview box and compared with a tolerance of 2 levels
    // per channel.
    ScaledCopy(result, scaled, TDLG_Editor::kPreviewWidth, TDLG_Editor::kPreviewHeight);
    const Bitmap &preview = *dialog.Image_Dest->Picture();
    ASSERT_EQ(scaled.Width(), preview.Width());
    ASSERT_EQ(scaled.Height(), preview.Height());
    EXPECT_LE(LargestDifference(scaled, preview), 2);
}

TEST_F(EditorDialogTest, PreviewsStayInsideTheirBox)
{
    struct {
        int width, height;
        QSize preview;
    } const cases[] = {{100, 50, {100, 50}},  {480, 300, {240, 150}}, {300, 480, {169, 270}},
                       {500, 520, {239, 249}}, {2000, 2001, {240, 240}}, {260, 270, {240, 249}}};
    for (const auto &c : cases) {
        TDLG_Editor dialog(nullptr, Ramps(c.width, c.height));
        const Bitmap &preview = *dialog.Image_Source->Picture();
        EXPECT_EQ(QSize(preview.Width(), preview.Height()), c.preview) << c.width << " x " << c.height;
    }
}

// The resize, adjustment and sharpen dialogs: "Hilfe" (and F1) opens the help at the dialog's own
// topic and the dialog stays open.
TEST_F(EditorDialogTest, EachToolDialogsHelpOpensItsTopic)
{
    // Answers "OK" to any message box. Texts must stay empty at the end, so no message box may
    // appear during the test.
    lmktest::TMessageBoxAnswerer answerer("OK");
    HelpFileName = QStringLiteral(LUMIKON_BINARY_DIR "/Lumikon.chm");
    Bitmap picture = Ramps(40, 30);
    struct {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        int context;
    } const cases[] = {
        {"Resolution", [&] { return std::make_unique<TDLG_Resolution>(nullptr, picture); }, help::Resolution},
        {"Editor", [&] { return std::make_unique<TDLG_Editor>(nullptr, picture); }, help::Editor},
        {"Sharpen", [&] { return std::make_unique<TDLG_Sharpen>(nullptr, picture); }, help::Sharpen},
    };
    QStringList topics;
    for (const auto &c : cases) {
        for (const bool byKey : {false, true}) {
            const std::unique_ptr<QDialog> dialog = c.make();
            dialog->show();
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            // Before each press an existing help window is sent to the index page, so the check
            // below shows that this press set the topic. On the first pass no window exists yet.
            if (HelpWindow())
                HelpWindow()->ShowTopic(QStringLiteral("/index.html"));
            if (byKey)
                QTest::keyClick(dialog.get(), Qt::Key_F1);
            else
                dialog->findChild<QPushButton *>("Button_Help")->click();
            ASSERT_NE(HelpWindow(), nullptr) << c.name;
            // The expected topic is the one the help file assigns to the dialog's context number.
            EXPECT_EQ(HelpWindow()->CurrentTopic(), HelpWindow()->HelpFile().TopicOfContext(c.context)) << c.name;
            EXPECT_TRUE(dialog->isVisible()) << c.name;
        }
        topics << HelpWindow()->CurrentTopic();
    }
    // The three dialogs give three different topics, so none of them falls back to a shared page.
    EXPECT_EQ(topics.size(), QSet<QString>(topics.begin(), topics.end()).size());  // three different pages
    EXPECT_EQ(answerer.Texts, QStringList());
    // Closes the help window, which outlives the dialogs, so it does not carry over into later
    // tests.
    HelpWindow()->close();
}

}  // namespace
