// SPDX-License-Identifier: GPL-3.0-or-later
// The second road through the real scanimage program: reading its device list and help, the
// argument list, the checks of the acquisition dialog, the road end to end from "WIA Scan" to the
// picture, and every way scanimage can fail.
#include "scan/ScanImageTool.h"
#include "scan/SaneDevice.h"
#include "scan/Unit_DLG_Scan.h"
#include "scan/Unit_DLG_ScanImage.h"
#include "tests/scan/SaneTestBackend.h"
#include "tests/scan/ScanDialogDriver.h"
#include "tests/support/ModalDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace lmk;
using namespace lmktest;

TEST(ScanImageOutput, DevicesHelpAndProgressAreReadAndBrokenLinesSkipped)
{
    // Each line holds four tab-separated fields: name, vendor, model and type. The line without
    // tabs is skipped, so four lines give three devices.
    const std::vector<TScanImageDevice> devices = ParseScanImageDevices(
        "test:0\tNoname\tfrontend-tester\tvirtual device\n"
        "garbage without tabs\n"
        "v4l:/dev/video0\tNoname\tWebcam\tvirtual device (video)\n"
        "airscan:e0:Flat\teSCL\tFlat 1\tip=192.0.2.1\n");
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].Name, "test:0");
    // The title is vendor and model, with the device name in brackets.
    EXPECT_EQ(devices[0].Title(), "Noname frontend-tester (test:0)");
    EXPECT_TRUE(devices[0].IsScanner());
    // The type "virtual device (video)" makes IsScanner false, while test:0's plain "virtual
    // device" counts as a scanner.
    EXPECT_FALSE(devices[1].IsScanner());
    EXPECT_EQ(devices[2].Model, "Flat 1");

    struct Case {
        const char *name;
        const char *help;
        QStringList modes;
        std::vector<int> list;
        int min, max, resolution;
        std::optional<QRectF> bed;
    };
    // Each help text gives several parts. The modes come from the |-separated list, and the
    // resolutions as either a range (min..max) or a list. The bracketed value is the current
    // resolution, and the bed comes from the upper limits of -l/-t/-x/-y, here 215.9 × 297 mm.
    // Parts that are missing stay 0 or empty.
    const Case cases[] = {
        {"range and geometry",
         "  Scan Mode:\n    --mode Gray|Color [Gray]\n        Selects the scan mode.\n"
         "    --resolution 1..1200dpi (in steps of 1) [50]\n"
         "    -l 0..215.9mm [0]\n    -t 0..297mm [0]\n    -x 0..215.9mm [215.9]\n    -y 0..297mm [297]\n",
         {"Gray", "Color"}, {}, 1, 1200, 50, QRectF(0, 0, 215.9, 297)},
        {"list of resolutions, no geometry", "    --mode Lineart|Gray|Color [Color]\n    --resolution 75|150|300dpi [150]\n",
         {"Lineart", "Gray", "Color"}, {75, 150, 300}, 0, 0, 150, std::nullopt},
        {"nothing known", "no options here", {}, {}, 0, 0, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        const TScanImageCaps caps = ParseScanImageHelp(c.help);
        EXPECT_EQ(caps.Modes, c.modes) << c.name;
        EXPECT_EQ(caps.Resolutions, c.list) << c.name;
        EXPECT_EQ(caps.ResolutionMin, c.min) << c.name;
        EXPECT_EQ(caps.ResolutionMax, c.max) << c.name;
        EXPECT_EQ(caps.Resolution, c.resolution) << c.name;
        EXPECT_EQ(caps.Bed, c.bed) << c.name;
    }

    // Progress lines are separated by carriage returns, and the last one counts: 42.5.
    EXPECT_EQ(ParseScanImageProgress("Progress: 3.0%\rProgress: 42.5%\r"), 42.5);
    EXPECT_EQ(ParseScanImageProgress("scanimage: no progress"), std::nullopt);
}

TEST(ScanImageOutput, TheArgumentsAreAListThatNoShellSees)
{
    // A device name with spaces and shell signs arrives as one argument, untouched.
    const TScanImageRequest request{"net:host;rm -rf ~:Flat $HOME", "Color", 300, QRectF(1.5, 2, 100, 50)};
    // Numbers are written without needless decimals (2, 100 and 50, but 1.5), and the output file
    // comes last, after -o.
    EXPECT_EQ(ScanImageScanArguments(request, "/tmp/x/scan.png"),
              (QStringList{"-d", "net:host;rm -rf ~:Flat $HOME", "--mode", "Color", "--resolution", "300", "-l", "1.5",
                           "-t", "2", "-x", "100", "-y", "50", "--format=png", "-p", "-o", "/tmp/x/scan.png"}));
}

TEST(ScanImageOutput, TheAcquisitionDialogRefusesWhatTheDeviceCannotScan)
{
    // The upper limits of -l/-t/-x/-y give a bed of 200 × 200 mm.
    const TScanImageCaps caps = ParseScanImageHelp(
        "    --mode Gray|Color [Gray]\n    --resolution 1..1200dpi (in steps of 1) [50]\n"
        "    -l 0..200mm [0]\n    -t 0..200mm [0]\n    -x 0..200mm [80]\n    -y 0..200mm [100]\n");
    struct Case {
        QString resolution, left, top, width, height;
        const char *message;  // nullptr: accepted
    };
    // 10,5 shows that a decimal comma is accepted. 150 + 80 = 230 mm passes the 200 mm bed.
    // 99999999999 does not fit an int and gets the same message as 0.
    const Case cases[] = {
        {"300", "0", "0", "80", "100", nullptr},
        {"300", "10,5", "0", "80", "100", nullptr},
        {"0", "0", "0", "80", "100", "Die Auflösung muss eine ganze Zahl von 1 bis 1200 dpi sein."},
        {"99999999999", "0", "0", "80", "100", "Die Auflösung muss eine ganze Zahl von 1 bis 1200 dpi sein."},
        {"300", "0", "0", "0", "100", "Der Scanbereich ist leer. Bitte geben Sie eine Breite und Höhe größer als 0 an."},
        {"300", "150", "0", "80", "100", "Der Scanbereich liegt außerhalb der Vorlagenfläche (200 × 200 mm)."},
        {"300", "x", "0", "80", "100", "Bitte geben Sie den Scanbereich in Millimetern als Zahlen an."},
    };
    for (const Case &c : cases) {
        const auto checked =
            TDLG_ScanImageSettings::CheckEntries(caps, "test:0", "Color", c.resolution, c.left, c.top, c.width, c.height);
        if (!c.message) {
            ASSERT_TRUE(std::holds_alternative<TScanImageRequest>(checked)) << std::get<QString>(checked);
            // Every accepted case carries the 300 dpi that was typed.
            EXPECT_EQ(std::get<TScanImageRequest>(checked).Resolution, 300);
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(checked)) << c.resolution << " " << c.left;
            EXPECT_EQ(std::get<QString>(checked), c.message);
        }
    }
}

namespace {

class ScanImageRoad : public ::testing::Test {
protected:
    TSaneTestBackend Backend{2};
    TempFolder WorkFolder;
    QString OldWorkFolder = QDir::currentPath();

    // The work folder becomes the current folder, so a file written by a relative name lands
    // there, where the tests can see what is left. TearDown restores the old folder.
    void SetUp() override { QDir::setCurrent(WorkFolder.Root()); }
    void TearDown() override { QDir::setCurrent(OldWorkFolder); }

    // Answers the chooser (line `line`) and the acquisition dialog, with the given mode,
    // resolution and area in mm.
    static void Answer(int line, const QString &mode, const QString &resolution, const QStringList &area)
    {
        // The settings dialog's handler is registered inside the chooser's handler before OK is
        // pressed, so it is already waiting when the settings dialog opens.
        WhenShown<TDLG_ScanImageDevices>([=](TDLG_ScanImageDevices *chooser) {
            EXPECT_EQ(AccessibleName(chooser->ListBox_Devices), "Geräte");
            chooser->ListBox_Devices->setCurrentRow(line);
            WhenShown<TDLG_ScanImageSettings>([=](TDLG_ScanImageSettings *settings) {
                EXPECT_EQ(AccessibleName(settings->Edit_Width), "Breite (mm)");
                EXPECT_EQ(AccessibleName(settings->Button_Scan), "Scannen");
                settings->ComboBox_Mode->setCurrentText(mode);
                settings->ComboBox_Resolution->setCurrentText(resolution);
                // The four entries of `area` are taken in the order left, top, width, height.
                const QList<QLineEdit *> edits{settings->Edit_Left, settings->Edit_Top, settings->Edit_Width,
                                               settings->Edit_Height};
                for (int i = 0; i < edits.size(); ++i)
                    edits[i]->setText(area[i]);
                settings->Button_Scan->click();
            });
            // OK is pressed last, once the next handler is in place.
            PressAccessibly(chooser->Button_OK);
        });
    }
};

// A stand-in for scanimage on PATH, for the failures the real program cannot be made to show:
// it lists one scanner and describes it like scanimage, and its scan runs `scan` (a shell line;
// the output file is the last argument).
class TFakeScanImage {
public:
    explicit TFakeScanImage(const QString &scan, const QByteArray &type = "flatbed scanner")
        : FOldPath(qgetenv("PATH"))
    {
        // The script dispatches on all its arguments. A call starting with -f lists the one device
        // in the given format, and one with --help describes it with Color as its only mode. Any
        // other call is a scan: the empty for loop leaves $last set to the last argument, the
        // output file, before `scan` runs.
        FFolder.Write("scanimage",
                      "#!/bin/sh\n"
                      "case \"$*\" in\n"
                      "  -f*) printf 'fake:0\\tAcme\\tFlat\\t" + type + "\\n' ;;\n"
                      "  *--help*) printf 'Options specific to device `fake:0`:\\n    --mode Color [Color]\\n' ;;\n"
                      "  *) for last; do :; done; " + scan.toUtf8() + " ;;\n"
                      "esac\n");
        // Only the owner may read, write and run the script.
        QFile::setPermissions(FFolder.Path("scanimage"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (FFolder.Root() + ':').toLocal8Bit() + FOldPath);
    }
    ~TFakeScanImage() { qputenv("PATH", FOldPath); }

private:
    TempFolder FFolder;
    QByteArray FOldPath;
};

}  // namespace

TEST_F(ScanImageRoad, WIAScanBringsThePictureScanimageWritesAndLeavesNoFileBehind)
{
    // A user's own file of the intermediate file's old name stays untouched.
    WorkFolder.Write("scan.bmp", "the user's own file");
    // These files have names an intermediate file might have, and both must keep their contents.
    WorkFolder.Write("scan.png", "another file of the user");
    TMessageBoxAnswerer answerer("OK");
    TDLG_Scan dialog(nullptr);
    dialog.show();
    // Row 1 of the chooser is test:1. An area 60 mm wide at 75 dpi makes 60 / 25.4 * 75 ≈ 177
    // pixels.
    Answer(1, "Color", "75", {"10", "20", "60", "40"});
    // The accessible press is queued, so the test waits for the dialog to hide.
    PressAccessibly(dialog.Button_WIA);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isHidden(); }, kScanTimeoutMs));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(answerer.Texts.isEmpty()) << answerer.Texts.join(" ");
    const Bitmap &picture = dialog.GetScanBitmap();
    EXPECT_EQ(picture.Format(), PixelFormat::pf24bit);
    EXPECT_NEAR(picture.Width(), 60 / 25.4 * 75, 1);
    EXPECT_TRUE(SamePixels(picture, Backend.ScanImage({"--mode=Color", "--resolution=75", "-l", "10", "-t", "20", "-x",
                                                       "60", "-y", "40"},
                                                      "test:1")));
    EXPECT_EQ(WorkFolder.Read("scan.bmp"), "the user's own file");
    EXPECT_EQ(WorkFolder.Read("scan.png"), "another file of the user");
    // Only the two user files are left, so no intermediate file stays behind.
    EXPECT_EQ(WorkFolder.Entries().size(), 2);
}

TEST_F(ScanImageRoad, EveryFailureOfScanimageGivesAMessageAndNoPicture)
{
    const QString importFailed = "Fehler beim Importieren!";
    struct Case {
        const char *name;
        QString scan;  // what the stand-in does when asked to scan; empty: no stand-in on PATH
        bool hidePath;
        QString message;
    };
    const Case cases[] = {
        {"scanimage missing", "", true,
         "Das Programm „scanimage“ wurde nicht gefunden oder konnte nicht gestartet werden. Bitte installieren Sie das "
         "Paket „sane-utils“."},
        {"exits with an error", "echo 'scanimage: sane_start: Document feeder jammed' >&2; exit 1", false,
         importFailed + "\n\nscanimage: sane_start: Document feeder jammed"},
        {"writes nothing", "exit 0", false, importFailed},
        {"writes another format", "printf 'BM not a png' > \"$last\"", false,
         "Gerät unterstützt das Format \"png\" nicht!"},
        {"writes a damaged picture", "printf '\\211PNG\\r\\n\\032\\n cut off' > \"$last\"", false, importFailed},
        {"crashes", "kill -SEGV $$", false, importFailed + "\n\nDas Programm „scanimage“ ist abgestürzt."},
    };
    for (const Case &c : cases) {
        std::optional<TFakeScanImage> fake;
        QByteArray oldPath = qgetenv("PATH");
        // PATH is pointed at the empty work folder, so no scanimage can be found at all.
        if (c.hidePath)
            qputenv("PATH", WorkFolder.Root().toLocal8Bit());
        else
            fake.emplace(c.scan);
        TMessageBoxAnswerer answerer("OK");
        // A 3 × 3 picture of a known colour shows afterwards that a failure leaves the target as
        // it was.
        Bitmap target(3, 3, PixelFormat::pf24bit);
        target.Fill(1, 2, 3);
        // Without scanimage no chooser opens, so no answer is queued that could be left waiting
        // for a later dialog.
        if (!c.hidePath)
            Answer(0, "Color", "75", {"", "", "", ""});
        EXPECT_FALSE(AcquireWIAImage(&target, true, nullptr)) << c.name;
        qputenv("PATH", oldPath);
        EXPECT_EQ(answerer.Texts, QStringList{c.message}) << c.name;
        EXPECT_EQ(answerer.Titles, QStringList{"Fehler"}) << c.name;
        EXPECT_EQ(target.Width(), 3) << c.name << ": the picture is left as it was";
        EXPECT_TRUE(WorkFolder.Entries().isEmpty()) << c.name;
    }
}

TEST_F(ScanImageRoad, AChosenCameraAndAVanishedDeviceAreRefused)
{
    {
        // A camera is refused before anything is asked of it.
        TFakeScanImage camera("exit 1", "still camera");
        TMessageBoxAnswerer answerer("OK");
        // OK is pressed without choosing another row.
        WhenShown<TDLG_ScanImageDevices>([](TDLG_ScanImageDevices *chooser) { chooser->Button_OK->click(); });
        Bitmap target;
        EXPECT_FALSE(AcquireWIAImage(&target, true, nullptr));
        EXPECT_EQ(answerer.Texts, QStringList{"Es wurde kein Scanner gewählt."});
    }
    // The device is listed, then switched off before its settings are read.
    TMessageBoxAnswerer answerer("OK");
    // Row 1 (test:1) is chosen, then the configuration drops it before OK, so the next scanimage
    // call cannot open it.
    WhenShown<TDLG_ScanImageDevices>([&](TDLG_ScanImageDevices *chooser) {
        chooser->ListBox_Devices->setCurrentRow(1);
        Backend.SetDeviceCount(1);
        chooser->Button_OK->click();
    });
    Bitmap target;
    EXPECT_FALSE(AcquireWIAImage(&target, true, nullptr));
    ASSERT_EQ(answerer.Texts.size(), 1);
    EXPECT_TRUE(answerer.Texts.front().startsWith("Fehler beim Importieren!\n\nscanimage: open of device test:1 failed"))
        << answerer.Texts.front();
    EXPECT_TRUE(target.Empty());
}

TEST_F(ScanImageRoad, AHangingScanIsCancelled)
{
    // The backend starts with a pause after each read and at 300 dpi, so a 200 × 200 mm scan lasts
    // long enough to cancel.
    Backend.SetDeviceCount(2, {{"read-delay", "true"}, {"read-delay-duration", "200000"}, {"resolution", "300.0"}});
    TMessageBoxAnswerer answerer("OK");
    Answer(0, "Gray", "300", {"0", "0", "200", "200"});
    // The progress window appears only inside AcquireWIAImage, so a timer polls for it every 10 ms
    // from within that call's event loop.
    auto *scanning = new QTimer(qApp);
    scanning->setInterval(10);
    QObject::connect(scanning, &QTimer::timeout, scanning, [scanning] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (progress && progress->isVisible() && progress->labelText() == "Es wird gescannt...") {
            // deleteLater takes effect only once control returns to the event loop, so the lambda
            // can still stop the timer and press the button.
            scanning->deleteLater();
            scanning->stop();
            // What the user presses: the window's "Abbrechen".
            for (QPushButton *button : progress->findChildren<QPushButton *>())
                if (button->text() == "Abbrechen")
                    button->click();
        }
    });
    scanning->start();
    Bitmap target;
    EXPECT_FALSE(AcquireWIAImage(&target, true, nullptr));
    // Cancelling is not a failure: it gives no message and no picture.
    EXPECT_TRUE(answerer.Texts.isEmpty()) << answerer.Texts.join(" ");
    EXPECT_TRUE(target.Empty());
}
