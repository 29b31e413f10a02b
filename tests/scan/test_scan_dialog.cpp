// SPDX-License-Identifier: GPL-3.0-or-later
// The scan dialog and the device dialog against SANE's test backend: the source list, the whole
// road from "Scanvorgang starten" over preview and drawn area to the picture, cancelling, only
// the first picture of a feeder, and the bad input that must leave both dialogs usable.
#include "controls/TScanAreaView.h"
#include "scan/SaneDevice.h"
#include "scan/TTwain.h"
#include "scan/Unit_DLG_Scan.h"
#include "tests/scan/SaneTestBackend.h"
#include "tests/scan/ScanDialogDriver.h"
#include "tests/support/ModalDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace lmk;
using namespace lmktest;

namespace {

// The message is compared in full, including its \r\n line breaks.
const QString kNoSourceAtStart =
    "Es wurde kein Quellgerät gefunden! Bitte überprüfen Sie Ihren Scanner und rufen Sie diese Funktion erneut "
    "auf.\r\n\r\nAlternativ können Sie versuchen, über die WIA-Schnittstelle auf das Gerät zuzugreifen.";

// Chooses the list entry whose value is `value`, as a user picking it does.
void Choose(TDLG_ScanDevice *dialog, const QByteArray &option, const QVariant &value)
{
    // If the control is null or of another kind, the assertion fails. Because ASSERT returns from
    // this void helper only, the caller goes on.
    auto *combo = qobject_cast<QComboBox *>(dialog->OptionControl(option));
    ASSERT_NE(combo, nullptr) << option.constData();
    const int index = combo->findData(value);
    ASSERT_GE(index, 0) << option.constData() << " has no " << value.toString();
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, since Qt keeps that signal for user choices.
    // It is emitted by hand so that whatever listens for a user's choice runs.
    emit combo->activated(index);
    // Control pointers taken before this call are stale afterwards, so callers fetch controls
    // again through OptionControl.
    QCoreApplication::processEvents();  // the controls are made anew after the change
}

// Types into an option's field and ends the typing with Return.
void Type(TDLG_ScanDevice *dialog, const QByteArray &option, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(dialog->OptionControl(option));
    ASSERT_NE(edit, nullptr) << option.constData();
    // selectAll makes the typed keys replace the field's text rather than add to it. Return then
    // ends the editing, which is when the value is checked.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void Check(TDLG_ScanDevice *dialog, const QByteArray &option, bool on)
{
    auto *box = qobject_cast<QCheckBox *>(dialog->OptionControl(option));
    ASSERT_NE(box, nullptr) << option.constData();
    box->setChecked(on);
    // The events caused by the change are processed before the next step looks at the controls.
    QCoreApplication::processEvents();
}

QString FieldText(TDLG_ScanDevice *dialog, const QByteArray &option)
{
    auto *edit = qobject_cast<QLineEdit *>(dialog->OptionControl(option));
    // The result is empty when the option has no control or its control is not a line edit, so a
    // hidden option reads as "".
    return edit ? edit->text() : QString();
}

// Clicks "Scannen" (or "Vorschau") and waits until the transfer it starts has ended.
void ScanAndWait(TDLG_ScanDevice *dialog, QPushButton *button)
{
    // The QPointer turns null if the device dialog is destroyed during the wait, which ends the
    // wait just as the end of the transfer does.
    QPointer<TDLG_ScanDevice> alive(dialog);
    button->click();
    // qWaitFor keeps processing events, so the transfer and its progress go on while the test
    // waits.
    QTest::qWaitFor([&] { return !alive || !alive->Transferring(); }, kScanTimeoutMs);
}

void ColourPattern(TDLG_ScanDevice *dialog)
{
    // The mode is chosen first: controls that belong to colour, such as three-pass, exist only
    // once colour is chosen.
    Choose(dialog, "mode", "Color");
    Choose(dialog, "test-picture", "Color pattern");
    Type(dialog, "resolution", "75");
}

class ScanDialog : public ::testing::Test {
protected:
    // Each test starts with the devices' own settings, not with the choices of the one before.
    void SetUp() override { TSaneDevice::ForgetChoices(); }
    // Each test gets its own backend object, which writes a configuration with two devices before
    // the test body runs. Tests that need another count call SetDeviceCount before opening a
    // dialog.
    TSaneTestBackend Backend{2};
};

}  // namespace

TEST_F(ScanDialog, ListsTheSourcesSelectsTheFirstAndEnablesTheScanButton)
{
    // There are three virtual scanners of the same make, so the list shows the same text three
    // times.
    Backend.SetDeviceCount(3);
    TDLG_Scan dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Fotos einscannen");
    ASSERT_EQ(dialog.ListBox_Source->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog.ListBox_Source->item(i)->text(), "Noname frontend-tester");
    EXPECT_EQ(dialog.ListBox_Source->currentRow(), 0);
    EXPECT_EQ(dialog.SelectIndex(), 0);
    // The test allows one interval of the dialog's timer plus 100 ms for the Scan button to turn
    // enabled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Button_Scan->isEnabled(); }, TDLG_Scan::kTimerIntervalMs + 100));
    EXPECT_TRUE(dialog.Twain().LibraryLoaded());
    // The window offers no close button in its title bar.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    // What assistive technology reads.
    EXPECT_EQ(AccessibleName(dialog.Button_Scan), "Scanvorgang starten");
    EXPECT_EQ(AccessibleName(dialog.Button_WIA), "WIA Scan");
    EXPECT_EQ(AccessibleName(dialog.Button_Cancel), "Abbrechen");
    EXPECT_EQ(AccessibleName(dialog.ListBox_Source), "Quellgeräte");
    // There is one accessible child for each source in the list.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.ListBox_Source)->childCount(), 3);

    // Changing the current row changes what SelectIndex reports.
    dialog.ListBox_Source->setCurrentRow(2);
    EXPECT_EQ(dialog.SelectIndex(), 2);
}

TEST_F(ScanDialog, NoDeviceGivesTheInformationMessageAndAnEmptyList)
{
    Backend.SetDeviceCount(0);
    // The constructor itself shows the information message; the answerer records it and closes it
    // with OK.
    TMessageBoxAnswerer answerer("OK");
    TDLG_Scan dialog(nullptr);
    EXPECT_EQ(answerer.Texts, QStringList{kNoSourceAtStart});
    EXPECT_EQ(answerer.Titles, QStringList{"Information"});
    EXPECT_EQ(dialog.ListBox_Source->count(), 0);
    EXPECT_FALSE(dialog.Button_Scan->isEnabled());
    EXPECT_TRUE(dialog.Button_WIA->isEnabled());
    // Without a source, the library is not left loaded, while WIA Scan stays available as the
    // other road.
    EXPECT_FALSE(dialog.Twain().LibraryLoaded());
}

TEST_F(ScanDialog, PreviewThenADrawnAreaGivesAPictureOfThatArea)
{
    TDLG_Scan dialog(nullptr);
    dialog.show();
    QRectF area;
    WithDeviceDialog([&](TDLG_ScanDevice *device) {
        // While the device dialog is open, ScanAction reports that a scan is under way.
        EXPECT_TRUE(dialog.ScanAction());
        // Titles in German from SANE's own catalogue, readable by assistive technology.
        EXPECT_EQ(device->OptionControl("mode")->accessibleName(), "Scanmodus");
        EXPECT_EQ(AccessibleName(device->OptionControl("resolution")), "Scanauflösung");
        EXPECT_EQ(AccessibleName(device->Button_Scan), "Scannen");
        EXPECT_FALSE(device->OptionControl("three-pass"));  // inactive in grey mode: hidden
        ColourPattern(device);
        EXPECT_TRUE(device->OptionControl("three-pass"));  // colour shows it

        // The preview scans the whole bed at the preview resolution, not at the user's 75 dpi.
        ScanAndWait(device, device->Button_Preview);
        const Bitmap &preview = device->Image_Preview->Picture();
        ASSERT_FALSE(preview.Empty());
        EXPECT_NEAR(preview.Width(), 300 / 25.4 * TDLG_ScanDevice::kPreviewDpi, 1);  // the whole bed
        EXPECT_EQ(FieldText(device, "resolution"), "75");  // the user's choice is back

        // Draw the area from (30 mm, 40 mm) to (90 mm, 120 mm) with the mouse.
        TScanAreaView *view = device->Image_Preview;
        // BedRect is where the bed is drawn inside the view, and FromMm turns millimetres into
        // view coordinates. toPoint rounds to whole pixels, hence the tolerance of 2 mm below.
        const QRectF bedRect = TScanAreaView::BedRect(view->size(), view->Bed().size());
        const QPoint from = TScanAreaView::FromMm({30, 40}, bedRect, view->Bed()).toPoint();
        const QPoint to = TScanAreaView::FromMm({90, 120}, bedRect, view->Bed()).toPoint();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // A move between press and release makes the view see a drag, not a bare click.
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
        // The numbers follow the drawn area (the backend keeps whole millimetres).
        const std::optional<QRectF> chosen = TDLG_ScanDevice::AreaOf(*dialog.Twain().Source(0)->Device());
        ASSERT_TRUE(chosen);
        area = *chosen;
        EXPECT_NEAR(area.left(), 30, 2);
        EXPECT_NEAR(area.bottom(), 120, 2);
        // QString::number of the device's value is exactly what the field shows, for example "30"
        // for a whole millimetre.
        EXPECT_EQ(FieldText(device, "tl-x"), QString::number(area.left()));
        EXPECT_EQ(FieldText(device, "br-y"), QString::number(area.bottom()));

        // This press ends the device dialog and with it the acquisition loop. Qt queues it, so it
        // takes effect after this lambda returns.
        PressAccessibly(device->Button_Scan);
    });
    // This press is queued as well, so the test waits for the scan dialog to hide rather than
    // relying on the press returning.
    PressAccessibly(dialog.Button_Scan);  // the main road, as assistive technology takes it
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isHidden(); }, kScanTimeoutMs));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Twain().LibraryLoaded());
    const Bitmap &picture = dialog.GetScanBitmap();
    EXPECT_EQ(picture.Format(), PixelFormat::pf24bit);
    // The same scan is made through scanimage. -l and -t are the area's top-left corner and -x and
    // -y its width and height, all in millimetres. An area drawn from 30 to 90 mm is about 60 mm
    // wide, so at 75 dpi the picture is about 60 / 25.4 * 75 ≈ 177 pixels wide.
    const QImage reference = Backend.ScanImage(
        {"--mode=Color", "--test-picture=Color pattern", "--resolution=75", "-l", QString::number(area.left()), "-t",
         QString::number(area.top()), "-x", QString::number(area.width()), "-y", QString::number(area.height())});
    EXPECT_TRUE(SamePixels(picture, reference));
    EXPECT_NEAR(picture.Width(), area.width() / 25.4 * 75, 1);
}

TEST_F(ScanDialog, OnlyTheFirstPictureOfAFeederIsUsed)
{
    TDLG_Scan dialog(nullptr);
    dialog.show();
    int delivered = 0;
    auto acquire = dialog.Twain().OnTwainAcquire;
    // The wrapper counts each delivered picture and passes it on to the dialog's own handler, so
    // the picture still reaches the dialog.
    dialog.Twain().OnTwainAcquire = [&](TTwain &twain, int index, Bitmap &image, bool &cancel) {
        ++delivered;
        acquire(twain, index, image, cancel);
    };
    WithDeviceDialog([&](TDLG_ScanDevice *device) {
        Choose(device, "source", "Automatic Document Feeder");
        PressAccessibly(device->Button_Scan);
    });
    // Unlike the accessible press, a direct click returns only once the acquisition loop is over,
    // so the results can be checked at once.
    dialog.Button_Scan->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A feeder can hold more pages; the count shows the handler ran once.
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(dialog.GetScanBitmap().Empty());
}

TEST_F(ScanDialog, CancelWhileTheDeviceDialogIsOpenClosesWithCancelAndUnloads)
{
    TDLG_Scan dialog(nullptr);
    dialog.show();
    WithDeviceDialog([&](TDLG_ScanDevice *) {
        // This is the scan dialog's Cancel, pressed while the device dialog is still open.
        PressAccessibly(dialog.Button_Cancel);
    });
    dialog.Button_Scan->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.Twain().LibraryLoaded());
    EXPECT_EQ(OpenDeviceDialog(), nullptr);
    EXPECT_TRUE(dialog.GetScanBitmap().Empty());
    // After cancelling, the Scan button is expected to turn disabled within one timer interval
    // plus 100 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Button_Scan->isEnabled(); }, TDLG_Scan::kTimerIntervalMs + 100));
}

TEST_F(ScanDialog, ClosingTheDeviceDialogKeepsTheScanDialogAndASecondAttemptWorks)
{
    TDLG_Scan dialog(nullptr);
    dialog.show();
    WithDeviceDialog([&](TDLG_ScanDevice *device) {
        // Only the device dialog's Cancel is pressed: it ends that dialog but not the scan dialog.
        PressAccessibly(device->Button_Cancel);
    });
    dialog.Button_Scan->click();
    EXPECT_TRUE(dialog.isVisible());
    // No scan is under way any more, and the Scan button comes back so that a second attempt can
    // start.
    EXPECT_FALSE(dialog.ScanAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Button_Scan->isEnabled(); }, TDLG_Scan::kTimerIntervalMs + 100));

    WithDeviceDialog([&](TDLG_ScanDevice *device) {
        PressAccessibly(device->Button_Scan);
    });
    dialog.Button_Scan->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.GetScanBitmap().Empty());
}

TEST_F(ScanDialog, CancelDuringTheTransferKeepsTheDeviceDialogForAnotherTry)
{
    TDLG_Scan dialog(nullptr);
    dialog.show();
    WithDeviceDialog([&](TDLG_ScanDevice *device) {
        // A slow device: a large page in small pieces, with a long pause after each buffer.
        Type(device, "resolution", "300");
        Check(device, "read-limit", true);
        Type(device, "read-limit-size", "1000");
        Check(device, "read-delay", true);
        Type(device, "read-delay-duration", "200000");
        PressAccessibly(device->Button_Scan);
        // Waiting for progress above zero makes sure the cancel arrives mid-transfer, not before
        // the first data.
        ASSERT_TRUE(QTest::qWaitFor([&] { return device->ProgressBar_Transfer->value() > 0; }, kScanTimeoutMs));
        EXPECT_TRUE(device->Transferring());
        EXPECT_FALSE(device->Button_Scan->isEnabled());
        PressAccessibly(device->Button_Cancel);  // stops the transfer, not the dialog
        // The accessible press is queued, so the test waits until the transfer has really stopped.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !device->Transferring(); }, kScanTimeoutMs));
        EXPECT_EQ(OpenDeviceDialog(), device);
        EXPECT_EQ(device->Label_Status->text(), "Abgebrochen.");
        EXPECT_TRUE(device->Button_Scan->isEnabled());
        // The scan dialog's Cancel then ends the whole acquisition with Rejected.
        PressAccessibly(dialog.Button_Cancel);
    });
    dialog.Button_Scan->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.GetScanBitmap().Empty());
}

TEST_F(ScanDialog, BadInputGivesAGermanMessageAndLeavesTheDialogsUsable)
{
    TMessageBoxAnswerer answerer("OK");
    TDLG_Scan dialog(nullptr);
    dialog.show();
    WithDeviceDialog([&](TDLG_ScanDevice *device) {
        // This is the SANE device behind source 0, used to compare the field with the value the
        // device holds.
        TSaneDevice &sane = *dialog.Twain().Source(0)->Device();

        // A value out of range typed into a field: refused, the field shows the device's value.
        Type(device, "resolution", "5000");
        ASSERT_EQ(answerer.Texts.size(), 1);
        EXPECT_TRUE(answerer.Texts.last().startsWith("Der Wert 5000 liegt für „")) << answerer.Texts.last();
        EXPECT_TRUE(answerer.Texts.last().endsWith("außerhalb des erlaubten Bereichs von 1 bis 1200 dpi."));
        EXPECT_EQ(answerer.Titles.last(), "Fehlermeldung");
        // 50 is the backend's starting resolution, which the refused 5000 leaves unchanged both in
        // the field and in the device.
        EXPECT_EQ(FieldText(device, "resolution"), "50");
        EXPECT_EQ(std::get<double>(*sane.Value(QByteArray("resolution"))), 50);
        Type(device, "resolution", "zwanzig");
        EXPECT_TRUE(answerer.Texts.last().contains("keine gültige Zahl")) << answerer.Texts.last();

        // A scan area of zero size.
        Type(device, "br-x", FieldText(device, "tl-x"));
        device->Button_Scan->click();
        EXPECT_TRUE(answerer.Texts.last().startsWith("Der Scanbereich ist leer.")) << answerer.Texts.last();
        EXPECT_FALSE(device->Transferring());
        // Later the picture is expected to be 40 mm wide, so tl-x is at 0 here.
        Type(device, "br-x", "40");

        // The device breaks off mid-transfer.
        Choose(device, "read-return-value", "SANE_STATUS_IO_ERROR");
        ScanAndWait(device, device->Button_Scan);
        EXPECT_EQ(answerer.Texts.last(), "Bei der Verbindung zum Scanner ist ein Fehler aufgetreten.");
        ASSERT_EQ(OpenDeviceDialog(), device);
        EXPECT_TRUE(device->Button_Scan->isEnabled());

        // Still usable: the next scan works.
        Choose(device, "read-return-value", "Default");
        PressAccessibly(device->Button_Scan);
    });
    dialog.Button_Scan->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The width is 40 mm at the unchanged 50 dpi: 40 / 25.4 * 50 ≈ 78.7 pixels.
    EXPECT_NEAR(dialog.GetScanBitmap().Width(), 40 / 25.4 * 50, 1);
    // There are four messages: the range, the non-number, the empty area and the read error. The
    // last scan adds none.
    EXPECT_EQ(answerer.Texts.size(), 4);
}

TEST_F(ScanDialog, ADeviceThatVanishedBetweenListingAndOpeningIsReported)
{
    TMessageBoxAnswerer answerer("OK");
    TDLG_Scan dialog(nullptr);
    dialog.show();
    // Row 1 is test:1, the second scanner.
    dialog.ListBox_Source->setCurrentRow(1);
    // A first attempt that the user ends in the device dialog unloads SANE ...
    WithDeviceDialog([&](TDLG_ScanDevice *device) {
        PressAccessibly(device->Button_Cancel);
    });
    // The first attempt is cancelled in the device dialog, which unloads SANE. The next start
    // therefore reads the configuration again.
    dialog.Button_Scan->click();
    // ... and meanwhile the second scanner is switched off.
    Backend.SetDeviceCount(1);
    dialog.Button_Scan->click();
    ASSERT_EQ(answerer.Texts.size(), 1);
    EXPECT_EQ(answerer.Texts.front(),
              "Der Scanner „Noname frontend-tester“ ist nicht mehr erreichbar. Bitte prüfen Sie, ob er "
              "eingeschaltet und angeschlossen ist.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Button_Scan->isEnabled(); }, TDLG_Scan::kTimerIntervalMs + 100));
}

TEST_F(ScanDialog, TheLastChoicesOfADeviceAreKeptForTheRestOfTheRun)
{
    {
        // The first dialog is destroyed at the end of this block; the choices made in it must
        // outlive it.
        TDLG_Scan dialog(nullptr);
        dialog.show();
        WithDeviceDialog([&](TDLG_ScanDevice *device) {
            Choose(device, "mode", "Color");
            Type(device, "resolution", "75");
            device->Button_Scan->click();
        });
        dialog.Button_Scan->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    TDLG_Scan dialog(nullptr);
    dialog.show();
    QString mode, resolution;
    WithDeviceDialog([&](TDLG_ScanDevice *device) {
        // The values are read inside the acquisition loop, while the second dialog's device dialog
        // shows what it starts with.
        mode = qobject_cast<QComboBox *>(device->OptionControl("mode"))->currentData().toString();
        resolution = FieldText(device, "resolution");
        device->Button_Cancel->click();
    });
    dialog.Button_Scan->click();
    EXPECT_EQ(mode, "Color");
    EXPECT_EQ(resolution, "75");
}

TEST_F(ScanDialog, EveryKindOfOptionGetsItsControlAndAutomaticOptionsOfferAutomatisch)
{
    TDLG_Scan dialog(nullptr);
    dialog.show();
    WithDeviceDialog([&](TDLG_ScanDevice *device) {
        Check(device, "enable-test-options", true);  // the backend's options of every kind
        EXPECT_TRUE(qobject_cast<QCheckBox *>(device->OptionControl("bool-soft-select-soft-detect")));
        EXPECT_TRUE(qobject_cast<QLineEdit *>(device->OptionControl("int-constraint-range")));
        EXPECT_TRUE(qobject_cast<QComboBox *>(device->OptionControl("int-constraint-word-list")));
        EXPECT_TRUE(qobject_cast<QComboBox *>(device->OptionControl("string-constraint-string-list")));
        EXPECT_TRUE(qobject_cast<QPushButton *>(device->OptionControl("button")));
        EXPECT_FALSE(device->OptionControl("int-constraint-array"));  // lists of numbers keep the device's values

        // Of the two boolean options, only the one ending in -auto is expected to get the
        // Automatisch box.
        const QByteArray automatic = "bool-soft-select-soft-detect-auto";
        auto *box = qobject_cast<QCheckBox *>(device->AutomaticControl(automatic));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Automatisch");
        EXPECT_FALSE(device->AutomaticControl("bool-soft-select-soft-detect"));
        // Switching to automatic disables the option's own control. The box is fetched again
        // afterwards, since the controls may be made anew.
        box->setChecked(true);
        QCoreApplication::processEvents();
        EXPECT_FALSE(device->OptionControl(automatic)->isEnabled());
        EXPECT_TRUE(qobject_cast<QCheckBox *>(device->AutomaticControl(automatic))->isChecked());
        device->Button_Cancel->click();
    });
    dialog.Button_Scan->click();
    // The device dialog's Cancel leaves the scan dialog open.
    EXPECT_TRUE(dialog.isVisible());
}
