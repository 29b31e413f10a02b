// SPDX-License-Identifier: GPL-3.0-or-later
// The EXIF window over files that exiftool writes: the thirteen fields, the preview picture,
// closing and help, and what a screen reader finds in it.
#include "controls/TLMKSmoothImage.h"
#include "shell/HelpContexts.h"
#include "shell/LMK_Utils.h"
#include "shell/Unit_Help.h"
#include "shell/Unit_Var.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestFiles.h"
#include "tests/view/ViewAccessibility.h"
#include "view/Unit_DLG_EXIF.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace lmk;
using lmktest::TempFolder;

namespace {

using Texts = std::array<QString, kExifFieldCount>;

// Reads the current text of each of the kExifFieldCount line edits in the order Fields() gives
// them, so a row's expected array is compared position by position with the dialog's fields.
Texts Shown(const TDLG_EXIF &dialog)
{
    Texts texts;
    for (int i = 0; i < kExifFieldCount; ++i)
        texts[i] = dialog.Fields()[i]->text();
    return texts;
}

// Wraps every text in brackets so that empty fields and lone spaces stay visible in a failure
// message; for example {"Zweite", "", " "} becomes "[Zweite] [] [ ] ".
std::string Describe(const Texts &texts)
{
    std::string out;
    for (const QString &text : texts)
        out += '[' + text.toStdString() + "] ";
    return out;
}

TEST(ExifDialog, FieldsShowTheFilesItems)
{
    InitFormatSettings();
    TempFolder folder;
    struct Row {
        const char *name;
        QStringList tags;
        Texts shown;
    };
    // The fixtures' JPEG writer stores 96 DPI, which exiftool takes over as the EXIF resolution
    // unless a row sets or removes it.
    const std::vector<Row> table = {
        {"camera with everything",
         {"-Make=Testkamera AG", "-Model=TK 1", "-LensMake=Optikwerk", "-LensModel=50 mm F1.4", "-Software=Firmware 1.0",
          "-ModifyDate=2024:05:17 14:03:09", "-ExposureTime=1/125", "-FNumber=56/10", "-FocalLength=50/1",
          "-FocalLengthIn35mmFormat=75", "-EXIF:Flash#=25", "-ExposureCompensation=-1/3", "-ExifImageWidth=6000",
          "-ExifImageHeight=4000", "-XResolution=300", "-YResolution=72/1", "-ColorSpace#=2"},
         {"Testkamera AG", "TK 1", "Optikwerk 50 mm F1.4", "Firmware 1.0", "17.05.2024 14:03:09", "1/125", "56/10",
          "50 (75)", "Auto", "-1/3", "6000 x 4000", "300 / 72", "Adobe RGB"}},
        {"no lens, no 35-mm value, no colour space, taken at midnight",
         {"-Make=Zweite", "-ModifyDate=2023:12:31 00:00:00", "-FNumber=28/10", "-FocalLength=35/1", "-ColorSpace=",
          "-EXIF:Flash#=16", "-ExposureCompensation=0/1"},
         {"Zweite", "", " ", "", "31.12.2023", "", "28/10", "35 ()", "Aus", "0", " x ", "96 / 96", ""}},
        {"flash on, sRGB, a fraction over 0, just after midnight",
         {"-Make=Dritte", "-ModifyDate=2023:01:02 00:00:01", "-ExposureTime=1/0", "-EXIF:Flash#=9", "-ColorSpace#=1",
          "-ExifImageWidth=640"},
         {"Dritte", "", " ", "", "02.01.2023 00:00:01", "", "", " ()", "Ein", "", "640 x ", "96 / 96", "sRGB"}},
        {"uncalibrated colours, the lens model alone",
         {"-Make=Vierte", "-LensModel=Zoom", "-ColorSpace#=65535", "-XResolution=", "-YResolution="},
         {"Vierte", "", " Zoom", "", "", "", "", " ()", "", "", " x ", " / ", "Uncalibrated"}},
    };
    // Each file is named after the list's size at the moment it is appended (f0.jpg, f1.jpg, …),
    // so file i belongs to table row i, and the loop below pairs paths[i] with table[i] on that
    // basis.
    QList<std::pair<QString, QStringList>> files;
    for (const Row &row : table)
        files.append({QStringLiteral("f%1.jpg").arg(files.size()), row.tags});
    const QStringList paths = lmktest::ExifJpegs(folder, files);
    for (int i = 0; i < int(table.size()); ++i) {
        // The path goes through QFile::encodeName into a std::string for ReadFromFile. The ASSERT
        // after it ends the test at the first file that cannot be read, because the dialog below
        // dereferences the result.
        const std::unique_ptr<TExifData> exif = TExifData::ReadFromFile(QFile::encodeName(paths[i]).toStdString());
        ASSERT_NE(exif, nullptr) << table[i].name;
        // The dialog is built straight from the read data and never shown; the texts are set on
        // construction.
        TDLG_EXIF dialog(nullptr, *exif);
        // In the second row, the focal length with no 35-mm value reads "35 ()", and the missing
        // width and height leave only the " x " separator.
        EXPECT_EQ(Shown(dialog), table[i].shown) << table[i].name << ": " << Describe(Shown(dialog));
        // None of these files carries an embedded thumbnail, so no row may report a preview.
        EXPECT_FALSE(dialog.HasPreview()) << table[i].name;
    }
}

TEST(ExifDialog, LayoutTextsAndWhatAScreenReaderFinds)
{
    // Only the maker is filled in; it is enough to check the Value text a screen reader reads from
    // the first field.
    TExifData exif;
    exif.CameraMake = "Testkamera AG";
    TDLG_EXIF dialog(nullptr, exif);
    EXPECT_EQ(dialog.windowTitle(), "EXIF-Daten");
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centred on the screen's available area, allowing up to two pixels in total for rounding.
    EXPECT_LE((screenCentre - dialog.geometry().center()).manhattanLength(), 2);

    const QStringList labels = {"Hersteller:", "Modell:",     "Objektiv:",  "Software:",  "Aufnahmedatum:",
                                "Verschlusszeit:", "Blende:", "Brennweite:", "Blitz:",    "Belichtung:",
                                "Bildgröße:",  "Auflösung:",  "Farbdarstellung:"};
    // Starting at -1 lets a field at y = 0 pass. Each later field must lie strictly lower, so the
    // fields are stacked in the order Fields() returns them.
    int previousTop = -1;
    for (int i = 0; i < kExifFieldCount; ++i) {
        QLineEdit *field = dialog.Fields()[i];
        EXPECT_TRUE(field->isReadOnly()) << i;
        EXPECT_EQ(field->width(), 260) << i;
        EXPECT_EQ(field->palette().color(QPalette::Base), QColor(Qt::white)) << i;
        EXPECT_GT(field->y(), previousTop) << i;
        previousTop = field->y();
        // The label is found through its buddy. If two labels pointed at the same field, the last
        // one found would win.
        QLabel *label = nullptr;
        for (QLabel *candidate : dialog.findChildren<QLabel *>())
            if (candidate->buddy() == field)
                label = candidate;
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->text(), labels[i]);
        EXPECT_LT(label->x(), field->x());
        // A screen reader names each field after its label and reads its text.
        QAccessibleInterface *face = lmktest::Accessible(field);
        EXPECT_EQ(face->role(), QAccessible::EditableText) << i;
        // chopped(1) drops the trailing colon, so the label "Hersteller:" must yield the
        // accessible name "Hersteller".
        EXPECT_EQ(face->text(QAccessible::Name), labels[i].chopped(1));
        EXPECT_TRUE(face->state().readOnly) << i;
    }
    EXPECT_EQ(lmktest::Accessible(dialog.Edit_CameraMake)->text(QAccessible::Value), "Testkamera AG");
    EXPECT_EQ(dialog.Edit_Focal->objectName(), "Edit_Focal");

    EXPECT_EQ(dialog.Image_Preview->size(), QSize(160, 120));
    EXPECT_EQ(dialog.Shape_Preview->size(), QSize(162, 122));
    // The preview sits to the right of the fields, and the OK button sits below the preview.
    EXPECT_GT(dialog.Shape_Preview->x(), dialog.Edit_CameraMake->geometry().right());
    EXPECT_GT(dialog.Button_OK->y(), dialog.Shape_Preview->geometry().bottom());
    EXPECT_EQ(dialog.Button_OK->text(), "OK");
    EXPECT_TRUE(dialog.Button_OK->isDefault());
    // Removing '&' strips the mnemonic marker, so "&Hilfe" compares as "Hilfe". The accessible
    // search two lines down finds the button under that plain name.
    EXPECT_EQ(QString(dialog.Button_Help->text()).remove('&'), "Hilfe");
    EXPECT_NE(lmktest::FindAccessible(&dialog, QAccessible::PushButton, "OK"), nullptr);
    EXPECT_NE(lmktest::FindAccessible(&dialog, QAccessible::PushButton, "Hilfe"), nullptr);
}

// The picture area: the dialog's colour inside a one-pixel frame, the preview fitted into it.
TEST(ExifDialog, ThePreviewIsFittedIntoItsFramedArea)
{
    TempFolder folder;
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(QColor(230, 20, 20));
    ASSERT_TRUE(wide.save(folder.Path("breit.jpg"), "JPG", 95));
    // The 40 × 20 JPEG saved above is embedded as the EXIF thumbnail of a second file.
    const QString withPreview = lmktest::ExifJpeg(folder, "vorschau.jpg", {"-Make=X", "-ThumbnailImage<=" + folder.Path("breit.jpg")});

    // The same file with the preview's bytes replaced by a JPEG start and noise.
    QByteArray broken = folder.Read("vorschau.jpg");
    // The thumbnail's bytes appear unchanged inside vorschau.jpg, so indexOf finds them. The
    // assertion also rejects -1 (not found) and 0, the outer file's own start.
    const QByteArray thumb = folder.Read("breit.jpg");
    const int at = broken.indexOf(thumb);
    ASSERT_GT(at, 0);
    // Starting at i = 2 keeps the two-byte JPEG start. Each later byte becomes (i × 37) & 0xFF,
    // e.g. 74 at i = 2 and 111 at i = 3. The length does not change, so every other offset in the
    // file stays where it was.
    for (int i = 2; i < thumb.size(); ++i)
        broken[at + i] = char((i * 37) & 0xFF);
    folder.Write("kaputt.jpg", broken);

    struct Row {
        const char *name;
        QString path;
        bool preview;
    };
    const Row table[] = {
        {"a preview twice as wide as high", withPreview, true},
        {"no preview", lmktest::ExifJpeg(folder, "ohne.jpg", {"-Make=X"}), false},
        {"a preview that does not decode", folder.Path("kaputt.jpg"), false},
    };
    for (const Row &row : table) {
        const std::unique_ptr<TExifData> exif = TExifData::ReadFromFile(QFile::encodeName(row.path).toStdString());
        ASSERT_NE(exif, nullptr) << row.name;
        TDLG_EXIF dialog(nullptr, *exif);
        EXPECT_EQ(dialog.HasPreview(), row.preview) << row.name;
        // Shown and exposed before grabbing, so the grab paints the real layout.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QImage area = dialog.Shape_Preview->grab().toImage();
        const QColor background = dialog.palette().color(QPalette::Window);
        const QColor frame(0x70, 0x70, 0x6E);
        // The area is 162 × 122, so its last pixel is (161, 121). The four corners and the top
        // middle must all be the one-pixel frame colour.
        for (const QPoint corner : {QPoint(0, 0), QPoint(161, 0), QPoint(0, 121), QPoint(161, 121), QPoint(80, 0)})
            EXPECT_EQ(area.pixelColor(corner), frame) << row.name;
        // 40 × 20 fills the width: 160 × 80, twenty rows of background above and below.
        EXPECT_EQ(area.pixelColor(81, 10), background) << row.name;
        // Inside the frame the picture covers rows 21 to 100 (1 frame row plus 20 background rows
        // above it). Row 10 and row 111 therefore fall in the background bands, and row 61 falls
        // in the picture.
        EXPECT_EQ(area.pixelColor(81, 111), background) << row.name;
        const QColor middle = area.pixelColor(81, 61);
        if (row.preview) {
            EXPECT_GT(middle.red(), 200) << row.name;
            EXPECT_LT(middle.green(), 60) << row.name;
            // A red pixel two columns in from the left shows that the preview spans the full
            // width.
            EXPECT_GT(area.pixelColor(2, 30).red(), 200) << row.name;
        } else {
            // With no preview, or one that does not decode, the middle shows only the dialog's
            // background.
            EXPECT_EQ(middle, background) << row.name;
        }
    }
}

// OK, Return and Esc close; "Hilfe" opens the help at the EXIF topic and leaves it open. The
// main road is also walked through the accessibility interface.
TEST(ExifDialog, ClosingAndHelp)
{
    // An empty TExifData is enough, because closing does not depend on the shown data.
    TExifData exif;
    struct Row {
        const char *name;
        std::function<void(TDLG_EXIF &)> close;
    };
    const Row table[] = {
        {"OK", [](TDLG_EXIF &d) { d.Button_OK->click(); }},
        {"Return", [](TDLG_EXIF &d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); }},
        {"Esc", [](TDLG_EXIF &d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); }},
        {"OK pressed through accessibility",
         [](TDLG_EXIF &d) { EXPECT_TRUE(lmktest::PressAccessible(lmktest::FindAccessible(&d, QAccessible::PushButton, "OK"))); }},
    };
    for (const Row &row : table) {
        TDLG_EXIF dialog(nullptr, exif);
        bool closed = false;
        // A zero-time single shot runs only once exec() has started its event loop, so the dialog
        // is modal and visible when the close action runs.
        QTimer::singleShot(0, &dialog, [&] {
            row.close(dialog);
            // A press through accessibility clicks the button the way a user sees it, a moment later.
            closed = QTest::qWaitFor([&] { return !dialog.isVisible(); });
            // Rejecting a dialog that did not close lets exec() return, so a failing row ends as a
            // failed check rather than a hang.
            if (!closed)
                dialog.reject();
        });
        dialog.exec();
        EXPECT_TRUE(closed) << row.name;
    }

    // The answerer presses OK on any message box and records its text. The check near the end
    // expects none, so opening the help must raise no message.
    lmktest::TMessageBoxAnswerer answerer("OK");
    // HelpFileName must be set before the button is clicked, because the help window is opened
    // from this file.
    HelpFileName = QStringLiteral(LUMIKON_BINARY_DIR "/Lumikon.chm");
    TDLG_EXIF dialog(nullptr, exif);
    dialog.show();
    dialog.Button_Help->click();
    // Asking for help leaves the EXIF window open.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_NE(HelpWindow(), nullptr);
    // The topic is compared with the one the help file itself maps to help::ShadeAndExif, not with
    // a fixed topic number.
    EXPECT_EQ(HelpWindow()->CurrentTopic(), HelpWindow()->HelpFile().TopicOfContext(help::ShadeAndExif));
    EXPECT_EQ(HelpWindow()->CurrentTitle(), "Bild mit Schatten und EXIF-Daten");
    EXPECT_TRUE(answerer.Texts.isEmpty()) << answerer.Texts.join('|').toStdString();
    // Closing the help window keeps it from staying open after this test.
    HelpWindow()->close();
}

}  // namespace
