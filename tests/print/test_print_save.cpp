// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the card sheet and the calendar page as JPEG files: the save dialog, the quality, the
// ".jpg" rule, the overwrite question, the files read back by ImageMagick, and failures that
// leave no file behind. The settings stay as they were: only printing stores them.
#include "imaging/CardSheet.h"
#include "imaging/PictureFiles.h"
#include "print/SavePageAsJpeg.h"
#include "print/Unit_DLG_Print_Calendar.h"
#include "print/Unit_DLG_Print_Cards.h"
#include "shell/Unit_Var.h"
#include "tests/print/PrivateQueue.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/PagePixels.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace lmk;

namespace {

constexpr int kQuality = 90;

// Takes the place of the dialog that asks for the JPEG quality: it gets the parent widget and
// returns the chosen quality, while an empty optional means the question was cancelled, as
// CancelledQualityWritesNothing uses.
std::optional<int> Quality90(QWidget *) { return kQuality; }

// Answers the next save dialog with `fileName`.
void AnswerSaveDialog(const QString &fileName, QString *title = nullptr)
{
    // The lambda holds a copy of fileName and of the title pointer, so a caller that passes
    // `title` must keep that string alive until the save dialog has been answered.
    lmktest::WhenModalShown([fileName, title](QWidget *dialog) {
        auto *save = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(save, nullptr);
        // Window title, preselected file and name filters are joined with '|' so that one string
        // check covers all three, e.g. "Karten speichern unter|…/Kartendruck|JPG - JPEG Images
        // (*.jpg)".
        if (title)
            *title = save->windowTitle() + '|' + save->selectedFiles().value(0) + '|' + save->nameFilters().join(';');
        // The proposal is read before typing, because typing a name replaces the preselected file.
        lmktest::TypeFileNameAndAccept(save, fileName);
    });
}

// "width height x-resolution units" as ImageMagick reads the file.
QString Identify(const QString &fileName)
{
    QProcess identify;
    // The format yields e.g. "2480 3508 300 PixelsPerInch"; if identify fails or is missing, the
    // output is empty and the caller's comparison fails instead of crashing.
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h %x %U"), fileName});
    identify.waitForFinished();
    return QString::fromUtf8(identify.readAllStandardOutput()).trimmed();
}

// Mean absolute difference per colour channel over every 7th pixel in both directions; `b` must be
// at least as large as `a`.
double MeanDifference(const Bitmap &a, const Bitmap &b)
{
    double sum = 0;
    for (int y = 0; y < a.Height(); y += 7)
        for (int x = 0; x < a.Width(); x += 7) {
            const lmktest::Bgr p = lmktest::At(a, x, y), q = lmktest::At(b, x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    // The divisor counts the samples, rounding up: a 2480 x 3508 page gives (2480+6)/7 = 355
    // columns and (3508+6)/7 = 502 rows, times 3 channels.
    return sum / (3.0 * ((a.Height() + 6) / 7) * ((a.Width() + 6) / 7));
}

TEST(SavePageAsJpeg, JpgIsAppendedUnlessTheNameEndsInJpg)
{
    // Only a final ".jpg", in any case, is kept: ".jpeg" and ".png" still get ".jpg" appended, and
    // a dot in a folder name ("/a.b/c") is not taken as an extension.
    const std::pair<const char *, const char *> cases[] = {
        {"/a/Kartendruck", "/a/Kartendruck.jpg"}, {"/a/b.JPG", "/a/b.JPG"}, {"/a/b.jpeg", "/a/b.jpeg.jpg"},
        {"/a/b.png", "/a/b.png.jpg"}, {"/a/b.jpg", "/a/b.jpg"}, {"/a.b/c", "/a.b/c.jpg"}};
    for (const auto &[given, wanted] : cases)
        EXPECT_EQ(WithJpgExtension(given), wanted) << given;
}

TEST(SavePageAsJpeg, CardSheetSavedWithJpgAppendedAndReadBackAt300Dpi)
{
    QTemporaryDir folder;
    // The stored spacing is 0 while the slider is then moved to 7, so the check after saving shows
    // the stored value is untouched.
    PrinterSpace = 0;
    PrinterLayout[2] = true;
    const Bitmap picture = lmktest::Solid(300, 200, {200, 60, 30});
    TDLG_Print_Cards dialog(nullptr, picture, Quality90);
    dialog.TrackBar_Space->setValue(7);
    QString shown;
    AnswerSaveDialog(folder.filePath(QStringLiteral("Karten")), &shown);
    dialog.Button_SaveClick();
    EXPECT_TRUE(shown.startsWith("Karten speichern unter|")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Kartendruck|JPG - JPEG Images (*.jpg)")) << shown.toStdString();
    // The name was typed without an extension, so the file must appear with ".jpg" appended.
    const QString file = folder.filePath(QStringLiteral("Karten.jpg"));
    // 2480 x 3508 pixels at 300 dpi is an A4 page, whatever the size of the source picture.
    EXPECT_EQ(Identify(file), "2480 3508 300 PixelsPerInch");
    const Bitmap written = DecodeJpegFile(file);
    // The tolerance of 2.0 leaves room for JPEG loss at quality 90 against the page the dialog
    // composes.
    EXPECT_LT(MeanDifference(written, ComposeCardPage(dialog.PrintBitmap(), dialog.Choices())), 2.0);
    EXPECT_EQ(PrinterSpace, 0);  // saving stores nothing
    // Exactly one file: saving leaves no temporary or second file in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Karten.jpg"});
}

TEST(SavePageAsJpeg, CalendarPageAsItStandsAndTheOverwriteQuestion)
{
    QTemporaryDir folder;
    const Bitmap picture = lmktest::Solid(300, 200, {30, 160, 30});
    TDLG_Print_Calendar dialog(nullptr, picture, Quality90, QDate(2021, 9, 15));
    const QString file = folder.filePath(QStringLiteral("September_2021.jpg"));
    QString shown;
    AnswerSaveDialog(file, &shown);
    dialog.Button_SaveClick();
    EXPECT_TRUE(shown.startsWith("Kalender speichern unter|")) << shown.toStdString();
    // The proposed name is made from the month and year the calendar opened on.
    EXPECT_TRUE(shown.contains("September_2021|")) << shown.toStdString();
    EXPECT_EQ(Identify(file), "2480 3508 300 PixelsPerInch");
    EXPECT_LT(MeanDifference(DecodeJpegFile(file), dialog.PrintPage()), 2.0);

    // The same name again: "Nein" keeps the file, "Ja" replaces it.
    const qint64 before = QFileInfo(file).size();
    // A different month gives a different page, so the final comparison can tell whether "Ja"
    // really replaced the file.
    dialog.ComboBox_Monat->setCurrentIndex(1);  // February: another page
    // "Nein" must come first: after the loop the file must hold the February page written after
    // "Ja".
    for (const char *answer : {"Nein", "Ja"}) {
        lmktest::TMessageBoxAnswerer answerer(answer);
        AnswerSaveDialog(file);
        dialog.Button_SaveClick();
        ASSERT_EQ(answerer.Texts.size(), 1);
        EXPECT_EQ(answerer.Texts[0], "Die Datei \"" + file + "\" existiert bereits! Überschreiben?");
        EXPECT_EQ(answerer.Titles[0], "Bestätigung");
        if (QString(answer) == "Nein") {
            EXPECT_EQ(QFileInfo(file).size(), before);
        }
    }
    // The page now in the file is the February one that replaced the September file.
    EXPECT_LT(MeanDifference(DecodeJpegFile(file), dialog.PrintPage()), 2.0);
}

TEST(SavePageAsJpeg, CancelledQualityWritesNothing)
{
    QTemporaryDir folder;
    // The quality question returns nothing, so no file may be written even though a name was
    // accepted.
    TDLG_Print_Cards dialog(nullptr, lmktest::Solid(30, 20, {1, 2, 3}), [](QWidget *) { return std::optional<int>(); });
    AnswerSaveDialog(folder.filePath(QStringLiteral("x")));
    dialog.Button_SaveClick();
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST(SavePageAsJpeg, FolderGoneReportsTheReasonAndLeavesNoFile)
{
    QTemporaryDir folder;
    TDLG_Print_Cards dialog(nullptr, lmktest::Solid(30, 20, {1, 2, 3}), Quality90);
    // The save dialog has seen the folder; it is gone before the file is written.
    QDir(folder.path()).mkdir(QStringLiteral("weg"));
    const QString target = folder.filePath(QStringLiteral("weg/Karten.jpg"));
    // Capturing by reference is enough because the save dialog runs and is answered inside
    // Button_SaveClick, while `folder` and `target` still exist.
    lmktest::WhenModalShown([&](QWidget *shown) {
        auto *save = qobject_cast<QFileDialog *>(shown);
        ASSERT_NE(save, nullptr);
        save->selectFile(target);
        // The folder is removed only after the file is selected, so the dialog accepts a path that
        // existed when it was chosen.
        QDir(folder.filePath(QStringLiteral("weg"))).removeRecursively();
        QMetaObject::invokeMethod(save, "accept");
    });
    lmktest::TMessageBoxAnswerer ok("OK");
    dialog.Button_SaveClick();
    ASSERT_EQ(ok.Texts.size(), 1);
    EXPECT_TRUE(ok.Texts[0].startsWith("Das Bild konnte nicht gespeichert werden!\n\n")) << ok.Texts[0].toStdString();
    // The message must carry a reason after the fixed sentence, not just the sentence.
    EXPECT_GT(ok.Texts[0].size(), QString("Das Bild konnte nicht gespeichert werden!\n\n").size());
    // Neither the file nor the removed folder may be left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // After the failure the dialog is enabled again, so the user can retry.
    EXPECT_TRUE(dialog.isEnabled());
}

TEST(SavePageAsJpeg, WriteFailuresThrowTheReasonAndLeaveTheFolderAsItWas)
{
    QTemporaryDir folder;
    // A folder with a ".jpg" name makes the second target a path that cannot be opened as a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("ein Ordner.jpg")));
    const Bitmap page = lmktest::Solid(40, 30, {9, 9, 9});
    const QString targets[] = {
        folder.filePath(QStringLiteral("weg/Karten.jpg")),                 // no such folder
        folder.filePath(QStringLiteral("ein Ordner.jpg")),                  // a folder of that name
        folder.filePath(QString(300, QChar('k')) + QStringLiteral(".jpg")),  // a name too long
    };
    for (const QString &target : targets) {
        try {
            WriteJpegPage(page, target, kQuality);
            // Reached only when WriteJpegPage returned without throwing.
            ADD_FAILURE() << "written: " << target.toStdString();
        } catch (const std::exception &error) {
            EXPECT_GT(std::strlen(error.what()), 0u);
        }
        // After each failed attempt the folder holds only the prepared folder.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"ein Ordner.jpg"})
            << target.toStdString();
    }
}

TEST(SavePageAsJpeg, CardAndCalendarDialogsAreReadable)
{
    const Bitmap picture = lmktest::Solid(30, 20, {1, 2, 3});
    TDLG_Print_Cards cards(nullptr, picture, Quality90);
    TDLG_Print_Calendar calendar(nullptr, picture, Quality90, QDate(2021, 9, 15));
    const QWidget *controls[] = {cards.CheckBox_Layout_OL, cards.CheckBox_Layout_UR, cards.CheckBox_InMarks,
                                 cards.CheckBox_OutMarks, cards.TrackBar_Space, cards.Button_Save,
                                 cards.Button_Print, cards.Button_Help, calendar.ComboBox_Monat,
                                 calendar.ComboBox_Jahr, calendar.CheckBox_Holis, calendar.ComboBox_Region,
                                 calendar.CheckBox_Weeks, calendar.ComboBox_Font, calendar.Edit_Text,
                                 calendar.Button_TextUpdate, calendar.Button_Save, calendar.Button_Print};
    for (const QWidget *control : controls) {
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(control));
        ASSERT_NE(access, nullptr);
        // The '&' mnemonic marks are removed so that a bare marker does not count as a name.
        EXPECT_FALSE(access->text(QAccessible::Name).remove('&').isEmpty()) << control->objectName().toStdString();
    }
    EXPECT_EQ(calendar.ComboBox_Jahr->count(), 4);
    // The year and month selected come from the date the dialog was given.
    EXPECT_EQ(calendar.ComboBox_Jahr->currentText(), "2021");
    EXPECT_EQ(calendar.ComboBox_Monat->currentText(), "September");
}

// The calendar's settings are stored by printing only, and printing takes the page as it
// stands: a text typed but not applied is stored, yet not printed.
TEST(CalendarSettings, PrintingStoresTheChoicesAndPrintsThePageAsItStands)
{
    // Printing needs the private scheduler; without CUPS_SERVER set the test is skipped rather
    // than failed.
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        GTEST_SKIP() << "needs the private CUPS scheduler of the print tests";
    CalendarText = QStringLiteral("alt");
    // An out-of-range region is shown as index 17, the entry for all federal states.
    CalendarRegion = 99;  // out of range: "Alle Bundesländer"
    CalendarHolis = true;
    TDLG_Print_Calendar dialog(nullptr, lmktest::Solid(60, 40, {5, 5, 5}), Quality90, QDate(2021, 9, 15));
    EXPECT_EQ(dialog.ComboBox_Region->currentIndex(), 17);
    EXPECT_EQ(dialog.Edit_Text->text(), "alt");
    const Bitmap page = dialog.PrintPage();
    dialog.Edit_Text->setText(QStringLiteral("neu"));
    // Typing without applying leaves the whole 2480 x 3508 page unchanged.
    EXPECT_TRUE(lmktest::SameRegion(dialog.PrintPage(), QRect(0, 0, 2480, 3508), page, QRect(0, 0, 2480, 3508)));
    dialog.CheckBox_Holis->click();
    // Unchecking the holidays disables the region list, possibly after a delay, so the test waits
    // up to 2000 ms; the second click restores the stored state.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.ComboBox_Region->isEnabled(); }, 2000));
    dialog.CheckBox_Holis->click();
    lmktest::TMessageBoxAnswerer yes("Ja");
    dialog.Button_PrintClick();
    // Printing stores the typed text even though it was never applied to the page.
    EXPECT_EQ(CalendarText, "neu");
    EXPECT_EQ(CalendarRegion, 17);
    EXPECT_TRUE(CalendarHolis);
    EXPECT_GT(dialog.LastJob(), 0);
    // The job's PDF is removed so that it does not stay in the queue's output folder.
    lmktest::DiscardJobPdf(dialog.LastJob());
}

}  // namespace
