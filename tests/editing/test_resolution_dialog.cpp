// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/Unit_DLG_Resolution.h"
#include "imaging/Bitmap.h"
#include "imaging/Unit_Graph.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/Pixels.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace lmk;
using lmktest::Bgr;

namespace {

using Check = TDLG_Resolution::TSizeCheck;

// A picture with detail in every pixel, so the interpolation modes give different results.
Bitmap Pattern(int width, int height)
{
    // Filled black first, so every byte has a known value before the pattern is set; later tests
    // compare pictures byte for byte.
    Bitmap picture(width, height, PixelFormat::pf32bit);
    picture.Fill(0, 0, 0);
    // Each channel uses its own formula of x and y, so neighbours differ; at (2,1) blue is
    // (74+11)%256 = 85, green (4+3)%256 = 7 and red (2^1)*29 = 87.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            lmktest::Set(picture, x, y, Bgr{(x * 37 + y * 11) % 256, (x * x + 3 * y) % 256, ((x ^ y) * 29) % 256});
    return picture;
}

// Removes every '&', the marker Qt puts before a shortcut letter, so captions compare the same
// whichever letter is underlined.
QString WithoutMnemonic(QString text) { return text.remove('&'); }

int RunModal(QDialog &dialog, const std::function<void()> &action)
{
    // The single-shot timer fires only after exec has started its event loop, so the action runs
    // while the dialog is modal. The action must close the dialog (OK, Cancel, Return or Escape),
    // or exec never returns; exec's result code is returned.
    QTimer::singleShot(0, &dialog, action);
    return dialog.exec();
}

// The dialog shown and active, so the edits can take the keyboard focus.
void ShowActive(QDialog &dialog)
{
    dialog.show();
    dialog.activateWindow();
    // The focus checks in TypeInto need an active window. An ASSERT in this void helper leaves
    // only the helper, and the calling test goes on marked as failed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// Puts the focus into the edit and types `keys` over its whole text, as a user would.
void TypeInto(QLineEdit *edit, const QString &keys)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(edit->window()));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // Ctrl+A selects the whole text, so the typed keys replace it instead of being inserted at the
    // cursor.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Keys go in one at a time, so the coupling runs after each keystroke and the other edit ends
    // with the value for the final text.
    QTest::keyClicks(edit, keys);
}

// Builds the dialog without showing it and checks its German captions, label buddies, starting
// values, mode list and fixed size.
TEST(ResolutionDialog, OpensWithThePictureSizeAndItsControls)
{
    Bitmap picture(1600, 1200, PixelFormat::pf32bit);
    picture.Fill(10, 20, 30);
    TDLG_Resolution dialog(nullptr, picture);
    EXPECT_EQ(dialog.windowTitle(), "Bildgröße ändern");
    EXPECT_EQ(WithoutMnemonic(dialog.Label_Width->text()), "Breite:");
    EXPECT_EQ(WithoutMnemonic(dialog.Label_Height->text()), "Höhe:");
    // A buddy makes the label's Alt shortcut move the focus into its edit.
    EXPECT_EQ(dialog.Label_Width->buddy(), dialog.Edit_Width);
    EXPECT_EQ(dialog.Label_Height->buddy(), dialog.Edit_Height);
    EXPECT_EQ(dialog.Edit_Width->text(), "1600");
    EXPECT_EQ(dialog.Edit_Height->text(), "1200");
    EXPECT_EQ(WithoutMnemonic(dialog.CheckBox_Proportional->text()), "Proportionen beibehalten");
    EXPECT_TRUE(dialog.CheckBox_Proportional->isChecked());
    EXPECT_EQ(WithoutMnemonic(dialog.Label_InterpolationMode->text()), "Interpolationsmodus:");
    QStringList entries;
    for (int i = 0; i < dialog.ComboBox_InterpolationMode->count(); ++i)
        entries << dialog.ComboBox_InterpolationMode->itemText(i);
    EXPECT_EQ(entries, QStringList({"HighQuality", "HighQualityBicubic", "HighQualityBilinear"}));
    EXPECT_EQ(dialog.ComboBox_InterpolationMode->currentText(), "HighQualityBicubic");
    EXPECT_FALSE(dialog.ComboBox_InterpolationMode->isEditable());
    EXPECT_EQ(WithoutMnemonic(dialog.Button_OK->text()), "Übernehmen");
    EXPECT_EQ(dialog.Button_Cancel->text(), "Abbrechen");
    EXPECT_EQ(dialog.Button_Help->text(), "?");
    // Equal minimum and maximum sizes keep the user from resizing the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
}

// One typing scenario: which edit gets the keys, whether the proportion box is checked, the keys,
// and the texts both edits must show afterwards.
struct CouplingCase {
    const char *name;
    bool heightFocused;  // else the width edit is typed into
    bool proportional;
    const char *typed;
    const char *width, *height;  // both edits afterwards
};

class ResolutionCouplingTest : public testing::TestWithParam<CouplingCase> {};

TEST_P(ResolutionCouplingTest, TheFocusedEditDrivesTheOther)
{
    const CouplingCase &c = GetParam();
    Bitmap picture(1600, 1200, PixelFormat::pf32bit);
    picture.Fill(0, 0, 0);
    TDLG_Resolution dialog(nullptr, picture);
    ShowActive(dialog);
    dialog.CheckBox_Proportional->setChecked(c.proportional);
    // TypeInto gives the chosen edit the focus before typing, and only the focused edit drives the
    // other.
    TypeInto(c.heightFocused ? dialog.Edit_Height : dialog.Edit_Width, QString::fromUtf8(c.typed));
    EXPECT_EQ(dialog.Edit_Width->text(), c.width);
    EXPECT_EQ(dialog.Edit_Height->text(), c.height);
    EXPECT_EQ(picture.Width(), 1600);  // nothing changes before OK
}

// A coupled value is the typed side times the picture's other side over its own, rounded to
// nearest. Typing 800 into the width gives 800*1200/1600 = 600, and typing 5 into the height gives
// 5*1600/1200 = 6.67, shown as 7. Non-digit keys are dropped, and with the box unchecked the other
// edit keeps 1600 or 1200. The last lambda turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolutionCouplingTest,
    testing::Values(CouplingCase{"Width800", false, true, "800", "800", "600"},
                    CouplingCase{"Width1RoundsUp", false, true, "1", "1", "1"},         // Round(0.75)
                    CouplingCase{"Width3RoundsDown", false, true, "3", "3", "2"},       // Round(2.25)
                    CouplingCase{"Width2HalfToEven", false, true, "2", "2", "2"},       // Round(1.5)
                    CouplingCase{"Height600", true, true, "600", "800", "600"},
                    CouplingCase{"Height3", true, true, "3", "4", "3"},
                    CouplingCase{"Height5", true, true, "5", "7", "5"},                 // Round(6.67)
                    CouplingCase{"OnlyDigitsGoIn", false, true, "8x0-0 ", "800", "600"},
                    CouplingCase{"Unchecked", false, false, "800", "800", "1200"},
                    CouplingCase{"UncheckedHeight", true, false, "10", "1600", "10"},
                    // Emptied: the other edit keeps the value of the last digit typed away.
                    CouplingCase{"Emptied", false, true, "8\b", "", "6"},
                    // 74999999 belongs to 99999999; a width of 999999999 could not be a picture's
                    // side at all, so the height is left from there on instead of growing into
                    // ever larger numbers.
                    CouplingCase{"HugeWidthStopsDriving", false, true, "99999999999", "99999999999", "74999999"}),
    [](const testing::TestParamInfo<CouplingCase> &info) { return std::string(info.param.name); });

TEST(ResolutionDialog, AnEditWithoutFocusDrivesNothing)
{
    Bitmap picture(1600, 1200, PixelFormat::pf32bit);
    picture.Fill(0, 0, 0);
    TDLG_Resolution dialog(nullptr, picture);
    ShowActive(dialog);
    // The height edit has the focus while the width's text is set in code; the height stays 1200,
    // so a change of text alone drives nothing.
    dialog.Edit_Height->setFocus();
    dialog.Edit_Width->setText("800");
    EXPECT_EQ(dialog.Edit_Height->text(), "1200");
    // With the focus on a button, neither edit drives the other.
    dialog.Button_OK->setFocus();
    dialog.Edit_Height->setText("300");
    EXPECT_EQ(dialog.Edit_Width->text(), "800");
}

// CoupledSize returns the typed side times the other side over the own side, rounded:
// 100000*46340/46341 = 99997.8 gives 99998.
TEST(ResolutionDialog, CoupledSizeKeepsLargeNumbersIn64Bits)
{
    // 100000 x 46341 overflows 32 bits; the result still follows the picture's proportion.
    EXPECT_EQ(TDLG_Resolution::CoupledSize(100000, 46341, 46340), 99998);
    // 268435456 is 2^28. It is accepted as input and as result; one more, or a result of
    // 200000000*2 = 400000000, gives nullopt.
    EXPECT_EQ(TDLG_Resolution::CoupledSize(268435456, 1, 1), 268435456);  // the longest possible side
    EXPECT_EQ(TDLG_Resolution::CoupledSize(268435457, 1, 1), std::nullopt);
    EXPECT_EQ(TDLG_Resolution::CoupledSize(200000000, 1, 2), std::nullopt);  // result too long
    // An overlong digit string is capped at 2^40 instead of failing. An empty string gives
    // nullopt, and leading zeros are ignored.
    EXPECT_EQ(TDLG_Resolution::ParseSize("99999999999999999999999999999"), std::int64_t(1) << 40);
    EXPECT_EQ(TDLG_Resolution::ParseSize(""), std::nullopt);
    EXPECT_EQ(TDLG_Resolution::ParseSize("00120"), 120);
}

// The checks run in order: not a number, then too small, then too large. So "0" with "" is
// NotANumber, and "0" with "99999999999" is TooSmall although the height is too large as well.
TEST(ResolutionDialog, SizeChecksInTheirOrder)
{
    struct {
        const char *width, *height;
        Check check;
    } const cases[] = {
        {"", "", Check::NotANumber},          {"", "0", Check::NotANumber},
        {"0", "", Check::NotANumber},         {"0", "5", Check::TooSmall},
        {"5", "0", Check::TooSmall},          {"1", "1", Check::Accepted},
        {"16384", "16384", Check::Accepted},  // exactly 1 GiB at 32 bits
        {"16385", "16384", Check::TooLarge},  {"2147483648", "1", Check::TooLarge},
        {"99999999999", "1200", Check::TooLarge},
        {"0", "99999999999", Check::TooSmall},
    };
    // 16384*16384*4 bytes is 1073741824; one column more is refused.
    for (const auto &c : cases)
        EXPECT_EQ(TDLG_Resolution::CheckSize(c.width, c.height), c.check) << c.width << " x " << c.height;
}

struct MessageCase {
    const char *name;
    const char *width, *height;
    const char *message;
};

class ResolutionMessageTest : public testing::TestWithParam<MessageCase> {};

// A refused size must raise one error box and leave the dialog open with both texts as set. The
// caller's picture must stay unchanged.
TEST_P(ResolutionMessageTest, RefusedSizesAreReportedAndTheDialogStaysOpen)
{
    const MessageCase &c = GetParam();
    Bitmap picture = Pattern(160, 120);
    const Bitmap before = picture;
    TDLG_Resolution dialog(nullptr, picture);
    // Unchecked, so each edit holds exactly the text set into it.
    dialog.CheckBox_Proportional->setChecked(false);
    // Created before exec, so it is in place when OK raises the message box; its recorded texts
    // and titles are checked after the dialog closes.
    lmktest::TMessageBoxAnswerer answerer("OK");
    bool stayedOpen = false;
    const int result = RunModal(dialog, [&] {
        dialog.Edit_Width->setText(c.width);
        dialog.Edit_Height->setText(c.height);
        dialog.Button_OK->click();
        // Checked right after the click: a visible dialog with result 0 means OK did not accept.
        stayedOpen = dialog.isVisible() && dialog.result() == 0;
        EXPECT_EQ(dialog.Edit_Width->text(), c.width);
        EXPECT_EQ(dialog.Edit_Height->text(), c.height);
        // Cancel ends exec, so the expected result is Rejected.
        dialog.Button_Cancel->click();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(answerer.Texts, QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(answerer.Titles, QStringList{"Fehlermeldung"});
    EXPECT_TRUE(lmktest::SameBytes(picture, before));
}

// BeyondThirtyTwoBits has a width that does not fit 32 bits. MoreThanOneGiB needs 40000*40000*4 =
// 6.4e9 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolutionMessageTest,
    testing::Values(MessageCase{"EmptyWidth", "", "120", "Die angegebenen Werte sind fehlerhaft!"},
                    MessageCase{"EmptyHeight", "160", "", "Die angegebenen Werte sind fehlerhaft!"},
                    MessageCase{"ZeroWidth", "0", "120", "Die neuen Abmessungen sind zu klein!"},
                    MessageCase{"ZeroHeight", "160", "0", "Die neuen Abmessungen sind zu klein!"},
                    MessageCase{"BeyondThirtyTwoBits", "99999999999", "120", "Die neuen Abmessungen sind zu groß!"},
                    MessageCase{"MoreThanOneGiB", "40000", "40000", "Die neuen Abmessungen sind zu groß!"}),
    [](const testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

TEST(ResolutionDialog, OKResizesToExactlyTheTypedSizeWithTheChosenMode)
{
    const Bitmap original = Pattern(64, 48);
    {
        // The fixture tells the kernels apart, so a wrong mode could not pass unseen.
        Bitmap bicubic = original, bilinear = original;
        ResizeHighQuality(bicubic, 30, 17, false, InterpolationMode::HighQualityBicubic);
        ResizeHighQuality(bilinear, 30, 17, false, InterpolationMode::HighQualityBilinear);
        ASSERT_FALSE(lmktest::SameBytes(bicubic, bilinear));
    }
    struct {
        const char *entry;
        InterpolationMode mode;
    } const cases[] = {{"HighQuality", InterpolationMode::HighQuality},
                       {"HighQualityBicubic", InterpolationMode::HighQualityBicubic},
                       {"HighQualityBilinear", InterpolationMode::HighQualityBilinear}};
    for (const auto &c : cases) {
        // ModeFor maps a combo entry's text to its InterpolationMode.
        EXPECT_EQ(TDLG_Resolution::ModeFor(c.entry), c.mode);
        Bitmap picture = original;
        TDLG_Resolution dialog(nullptr, picture);
        const int result = RunModal(dialog, [&] {
            dialog.CheckBox_Proportional->setChecked(false);
            dialog.Edit_Width->setText("30");
            dialog.Edit_Height->setText("17");  // not the picture's proportion: taken as typed
            dialog.ComboBox_InterpolationMode->setCurrentText(c.entry);
            dialog.Button_OK->click();
        });
        EXPECT_EQ(result, QDialog::Accepted) << c.entry;
        Bitmap expected = original;
        // The expected picture comes from ResizeHighQuality called directly with the same size and
        // mode. The dialog's bytes must match that call exactly.
        ResizeHighQuality(expected, 30, 17, false, c.mode);
        EXPECT_EQ(picture.Width(), 30);
        EXPECT_EQ(picture.Height(), 17);
        EXPECT_TRUE(lmktest::SameBytes(picture, expected)) << c.entry;
    }
}

// Return in an edit accepts the dialog, and Escape rejects it. Typing 80 into the width of the
// 160x120 picture gives 80*120/160 = 60.
TEST(ResolutionDialog, ReturnInAnEditConfirmsAndEscapeCancels)
{
    Bitmap picture = Pattern(160, 120);
    {
        TDLG_Resolution dialog(nullptr, picture);
        const int result = RunModal(dialog, [&] {
            TypeInto(dialog.Edit_Width, "80");
            QTest::keyClick(dialog.Edit_Width, Qt::Key_Return);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(picture.Width(), 80);
        EXPECT_EQ(picture.Height(), 60);
    }
    // The second dialog works on the picture already shrunk to 80x60. The typed 20 must leave no
    // trace after Escape.
    const Bitmap before = picture;
    TDLG_Resolution dialog(nullptr, picture);
    const int result = RunModal(dialog, [&] {
        TypeInto(dialog.Edit_Width, "20");
        QTest::keyClick(dialog.Edit_Width, Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(lmktest::SameBytes(picture, before));
}

}  // namespace
