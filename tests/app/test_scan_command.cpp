// SPDX-License-Identifier: GPL-3.0-or-later
// The whole road of a scan from the main window: Ctrl+N, the unsaved-edit question, the scan
// dialog and the device dialog of SANE's test backend, to the picture in both views with
// "Quelle: Scanner".
#include "controls/TLMKSmoothImage.h"
#include "scan/SaneDevice.h"
#include "scan/Unit_DLG_Scan.h"
#include "tests/app/MainWindowHome.h"
#include "tests/scan/SaneTestBackend.h"
#include "tests/scan/ScanDialogDriver.h"
#include "tests/support/ModalDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace lmk;
using namespace lmktest;

using ScanCommand = MainWindowHome;

TEST_F(ScanCommand, CtrlNBringsTheScannedPictureIntoBothViewsAsANewPhoto)
{
    TSaneTestBackend backend(1);
    TSaneDevice::ForgetChoices();
    TMessageBoxAnswerer answerer("Nein");  // do not save the edit
    TForm_Lumikon window(Picture(40, 30));
    window.show();
    QTRY_VERIFY(window.PicturePresent());
    window.Document().ApplyEdit(Edited());
    answerer.Texts.clear();

    const auto scanOnce = [&] {
        WhenShown<TDLG_Scan>([](TDLG_Scan *dialog) {
            WithDeviceDialog([](TDLG_ScanDevice *device) {
                auto *mode = qobject_cast<QComboBox *>(device->OptionControl("mode"));
                mode->setCurrentIndex(mode->findData("Color"));
                emit mode->activated(mode->currentIndex());
                QCoreApplication::processEvents();
                auto *picture = qobject_cast<QComboBox *>(device->OptionControl("test-picture"));
                picture->setCurrentIndex(picture->findData("Color pattern"));
                emit picture->activated(picture->currentIndex());
                QCoreApplication::processEvents();
                device->Button_Scan->click();
            });
            dialog->Button_Scan->click();
        });
        PressKey(window, Qt::Key_N, Qt::ControlModifier);
    };
    scanOnce();
    EXPECT_EQ(answerer.Texts, QStringList{"Möchten Sie die Bildbearbeitung jetzt speichern?"});

    // The default area of 80 x 100 mm at 50 dpi, in colour.
    const QImage reference = backend.ScanImage({"--mode=Color", "--test-picture=Color pattern"});
    const TPhotoDocument &photo = window.Document();
    EXPECT_TRUE(SamePixels(photo.Current(), reference));
    EXPECT_TRUE(SamePixels(photo.Original(), reference));
    for (const char *view : {"Image_Foto", "Image_Original"}) {
        const auto *image = window.findChild<TLMKSmoothImage *>(view);
        ASSERT_NE(image, nullptr) << view;
        EXPECT_EQ(image->Picture(), std::string(view) == "Image_Foto" ? &photo.Current() : &photo.Original()) << view;
    }
    EXPECT_EQ(StatusText(window, "StatusBar_Quelle"), "Quelle: Scanner");
    EXPECT_EQ(StatusText(window, "StatusBar_Size"),
              QString("%1 x %2 Pixel").arg(reference.width()).arg(reference.height()));
    EXPECT_FALSE(photo.CanUndo());
    EXPECT_FALSE(photo.PhotoChanged());
    EXPECT_TRUE(photo.FileName().isEmpty());
    EXPECT_EQ(photo.ExifData(), nullptr);

    // The scan is a new, unchanged photo: the next scan does not ask about saving.
    answerer.Texts.clear();
    scanOnce();
    EXPECT_TRUE(answerer.Texts.isEmpty()) << answerer.Texts.join(" ");
    EXPECT_EQ(StatusText(window, "StatusBar_Quelle"), "Quelle: Scanner");
}
