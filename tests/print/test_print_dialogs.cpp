// SPDX-License-Identifier: GPL-3.0-or-later
// The print chooser and the shared print frame against the tests' private CUPS scheduler: the
// printer list and PRINTER/Index, the question, the failures of a job, accessibility.
#include "controls/TPicturePreview.h"
#include "imaging/PageRaster.h"
#include "print/PrintJob.h"
#include "print/Unit_DLG_Print.h"
#include "print/Unit_DLG_Print_Photo.h"
#include "print/Unit_DLG_Print_Poster.h"
#include "shell/Unit_Var.h"
#include "tests/print/PrivateQueue.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/PagePixels.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cups/cups.h>

using namespace lmk;

namespace {

// Each test of this fixture fails at once when CUPS_SERVER names no running scheduler, instead of
// failing later inside lpadmin or CUPS calls.
class PrintDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!lmktest::PrivateSchedulerRunning())
            GTEST_FAIL() << "the private CUPS scheduler of the test fixture is not running (CUPS_SERVER)";
    }
};

// Two more queues beside the fixture's own for the lifetime of the object.
class TExtraQueues {
public:
    explicit TExtraQueues(QStringList names) : FNames(std::move(names))
    {
        for (const QString &name : FNames)
            lmktest::AddQueue(name);
    }
    ~TExtraQueues()
    {
        // Errors are swallowed because a test may already have removed the queue. A throw out of a
        // destructor would also end the program.
        for (const QString &name : FNames)
            try {
                lmktest::RemoveQueue(name);
            } catch (...) {  // removed by the test itself
            }
    }

private:
    QStringList FNames;
};

// Traced cases: stored 3 of 2 lines gives 0, and 255 of 300 stays 255. Stored 256 of 300 also
// gives 0, even though 300 lines exist. An empty list gives -1 for any stored value.
TEST(PrinterListLine, StoredIndexWithinTheListElseTheFirstLine)
{
    struct Case {
        int Stored, Count, Line;
    };
    for (const Case &c : {Case{3, 2, 0}, Case{1, 3, 1}, Case{-1, 3, 0}, Case{0, 0, -1}, Case{2, 3, 2},
                          Case{256, 300, 0}, Case{255, 300, 255}, Case{-1, 0, -1}})
        EXPECT_EQ(PrinterListLine(c.Stored, c.Count), c.Line) << c.Stored << " of " << c.Count;
}

TEST_F(PrintDialogs, ChooserCancelEscapeAndCloseBoxOpenNothing)
{
    // Rejects the chooser in three ways: way 0 clicks Cancel, way 1 presses Escape, and way 2
    // closes the window.
    for (int way = 0; way < 3; ++way) {
        TDLG_Print chooser;
        // The callback runs once exec() has shown the dialog modally. exec() returns after the
        // callback has closed it.
        lmktest::WhenModalShown([way](QWidget *dialog) {
            auto *print = static_cast<TDLG_Print *>(dialog);
            if (way == 0)
                print->Button_Cancel->click();
            else if (way == 1)
                QTest::keyClick(print, Qt::Key_Escape);
            else
                print->close();
        });
        EXPECT_EQ(chooser.exec(), QDialog::Rejected);
        EXPECT_EQ(chooser.GetPrintMode(), TPrintArts::paNone) << "way " << way;
    }
}

TEST_F(PrintDialogs, ChooserButtonsNameTheirKindAndAreReadable)
{
    TDLG_Print chooser;
    EXPECT_EQ(chooser.windowTitle(), "Drucken");
    const std::pair<QPushButton *, TPrintArts> kinds[] = {
        {chooser.Button_Print_Photo, TPrintArts::paPhoto},
        {chooser.Button_Print_Cards, TPrintArts::paCards},
        {chooser.Button_Print_Poster, TPrintArts::paPoster},
        {chooser.Button_Print_Calendar, TPrintArts::paCalendar},
    };
    const char *names[] = {"Fotodruck", "Kartendruck", "Posterdruck", "Kalenderdruck"};
    int i = 0;
    for (const auto &[button, kind] : kinds) {
        EXPECT_EQ(button->size(), QSize(277, 106));
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->text(QAccessible::Name), names[i++]);
        EXPECT_FALSE(access->text(QAccessible::Description).isEmpty());
        ASSERT_NE(access->actionInterface(), nullptr);
        EXPECT_TRUE(access->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Pressing a button accepts its dialog, so each press goes to a fresh chooser, found by
        // object name, while `chooser` stays open for the other checks.
        TDLG_Print again;
        QPushButton *same = again.findChild<QPushButton *>(button->objectName());
        QAccessible::queryAccessibleInterface(same)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press is animated: the click comes from the event loop a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return again.GetPrintMode() == kind; }));
        EXPECT_EQ(again.result(), QDialog::Accepted);
    }
    // The '&' of the mnemonic is removed, so a name made only of an ampersand counts as empty.
    for (QPushButton *button : {chooser.Button_Cancel, chooser.Button_Help})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).remove('&').isEmpty());
}

// The printer list with n queues: the fixture's and n - 1 more.
TEST_F(PrintDialogs, StoredPrinterIndexSelectsWithinTheListAndPrintingStoresTheLine)
{
    const Bitmap picture = lmktest::Solid(60, 40, {200, 40, 40});
    {
        TExtraQueues extra({"LumikonTest2"});
        PrinterIndex = 3;
        TDLG_Print_Photo dialog(nullptr, picture);
        ASSERT_EQ(dialog.ComboBox_Printer->count(), 2);
        EXPECT_EQ(dialog.ComboBox_Printer->currentIndex(), 0);
        // Answers "Ja" to the question that Button_PrintClick asks before it sends a job.
        lmktest::TMessageBoxAnswerer yes("Ja");
        dialog.Button_PrintClick();
        EXPECT_EQ(PrinterIndex, 0);
        EXPECT_EQ(lmktest::JobTitle(dialog.LastJob()), "Lumikon-Fotodruck");
        // Waiting for the PDF and deleting it keeps the user's PDF folder free of test output.
        lmktest::DiscardJobPdf(dialog.LastJob());
    }
    {
        TExtraQueues extra({"LumikonTest2", "LumikonTest3"});
        // Index 1 lies within 3 lines, so it is both selected and kept.
        PrinterIndex = 1;
        TDLG_Print_Photo dialog(nullptr, picture);
        ASSERT_EQ(dialog.ComboBox_Printer->count(), 3);
        EXPECT_EQ(dialog.ComboBox_Printer->currentIndex(), 1);
        // Another printer chosen and the dialog closed without printing: the setting stays.
        dialog.ComboBox_Printer->setCurrentIndex(2);
        dialog.Button_Cancel->click();
        EXPECT_EQ(PrinterIndex, 1);
        // "Nein" to the question prints nothing and stores nothing.
        lmktest::TMessageBoxAnswerer no("Nein");
        dialog.Button_PrintClick();
        EXPECT_EQ(PrinterIndex, 1);
        EXPECT_EQ(no.Texts, QStringList{"Soll die Seite jetzt gedruckt werden?"});
        EXPECT_EQ(dialog.LastJob(), 0);
    }
}

TEST_F(PrintDialogs, JobOnAPrinterLeftInLandscapePrintsPortraitAndLeavesLandscape)
{
    // KeptPrinter gives the printer object stored for this queue. Leaving it in landscape checks
    // that the photo job prints portrait without changing that object.
    QPrinter &kept = KeptPrinter(lmktest::kTestQueue);
    kept.setPageOrientation(QPageLayout::Landscape);
    PrinterIndex = 0;
    const Bitmap picture = lmktest::Solid(300, 200, {30, 160, 30});
    TDLG_Print_Photo dialog(nullptr, picture);
    lmktest::TMessageBoxAnswerer yes("Ja");
    dialog.Button_PrintClick();
    EXPECT_EQ(kept.pageLayout().orientation(), QPageLayout::Landscape);
    const QString pdf = lmktest::WaitForJobPdf(dialog.LastJob());
    ASSERT_FALSE(pdf.isEmpty());
    // 20 dpi is enough to compare page width and height and keeps pdftoppm fast.
    const QList<QImage> pages = lmktest::RenderPdf(pdf, 20);
    // The PDF is removed before the assertions, so a failing assertion still leaves nothing
    // behind.
    QFile::remove(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_LT(pages[0].width(), pages[0].height());  // portrait
    // Restores portrait so later tests get the kept printer as they expect it.
    kept.setPageOrientation(QPageLayout::Portrait);
}

// A failed job reaches the caller with the reason; the pointer, the orientation and the dialog
// are as before, and the next job on a working printer goes through.
TEST_F(PrintDialogs, FailedJobsReportTheReasonAndLeaveTheDialogUsable)
{
    const Bitmap picture = lmktest::Solid(90, 60, {10, 10, 200});
    struct Case {
        const char *What;
        std::function<void()> Break;
        std::function<void()> Mend;
    };
    const QString queue = QStringLiteral("LumikonGone");
    // Each case breaks the extra queue after the dialog has listed it. Mend undoes what the
    // destructor of TExtraQueues cannot, which is restarting the scheduler.
    const Case cases[] = {
        {"printer removed after opening", [&] { lmktest::RemoveQueue(queue); }, [] {}},
        {"queue refusing jobs", [&] { lmktest::SetQueueAccepting(queue, false); }, [] {}},
        {"scheduler not running", [] { lmktest::StopScheduler(); }, [] { lmktest::StartScheduler(); }},
    };
    for (const Case &c : cases) {
        // A fresh queue for each case. In the first case the queue is already gone, so RemoveQueue
        // throws in the destructor and the exception is swallowed.
        TExtraQueues extra({queue});
        PrinterIndex = 0;
        TDLG_Print_Photo dialog(nullptr, picture);
        const int line = dialog.ComboBox_Printer->findText(queue);
        ASSERT_GE(line, 0) << c.What;
        dialog.ComboBox_Printer->setCurrentIndex(line);
        QPrinter &kept = KeptPrinter(queue);
        kept.setPageOrientation(QPageLayout::Landscape);
        // Breaks only after the dialog was built and the queue was selected, so the dialog still
        // offers a printer that can no longer take the job.
        c.Break();
        lmktest::TMessageBoxAnswerer yes("Ja");
        try {
            dialog.Button_PrintClick();
            // Reached only when printing did not throw.
            ADD_FAILURE() << c.What << ": no error";
        } catch (const PrintError &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("Der Druckauftrag konnte nicht an den Drucker \"LumikonGone\" übergeben werden."))
                << c.What << ": " << error.what();
        }
        // Mend runs before the checks, so the scheduler is back up for the following print on the
        // fixture's queue.
        c.Mend();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.What;
        EXPECT_EQ(kept.pageLayout().orientation(), QPageLayout::Landscape) << c.What;
        EXPECT_TRUE(dialog.isEnabled());
        // Switches to the fixture's own queue to show that a later job still goes through.
        dialog.ComboBox_Printer->setCurrentIndex(dialog.ComboBox_Printer->findText(lmktest::kTestQueue));
        dialog.Button_PrintClick();
        EXPECT_GT(dialog.LastJob(), 0) << c.What;
        lmktest::DiscardJobPdf(dialog.LastJob());
    }
}

TEST_F(PrintDialogs, PhotoAndPosterDialogsAreReadableAndPrintable)
{
    const Bitmap picture = lmktest::Solid(90, 60, {10, 10, 200});
    TDLG_Print_Photo photo(nullptr, picture);
    TDLG_Print_Poster poster(nullptr, picture);
    // Both dialogs share the TPrintDialogFrame controls, so the same accessibility checks cover
    // each of them.
    for (TPrintDialogFrame *frame : std::initializer_list<TPrintDialogFrame *>{&photo, &poster}) {
        for (QWidget *control : std::initializer_list<QWidget *>{frame->ComboBox_Printer, frame->Button_Setup,
                                                                 frame->Button_Print, frame->Button_Cancel,
                                                                 frame->Button_Help, frame->Image_Preview}) {
            QAccessibleInterface *access = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(access, nullptr);
            EXPECT_FALSE(access->text(QAccessible::Name).remove('&').isEmpty()) << control->objectName().toStdString();
        }
        QAccessibleInterface *print = QAccessible::queryAccessibleInterface(frame->Button_Print);
        ASSERT_NE(print->actionInterface(), nullptr);
        EXPECT_TRUE(print->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // Controls that only one of the two dialogs has.
    for (QWidget *control : std::initializer_list<QWidget *>{photo.ComboBox_Formate, photo.TrackBar_Margin,
                                                             photo.CheckBox_Center, photo.CheckBox_Frame,
                                                             photo.CheckBox_FitPage, photo.Button_Rotate_Left,
                                                             poster.RadioButton_Split2, poster.RadioButton_Split4})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).remove('&').isEmpty())
            << control->objectName().toStdString();
}

// What the photo and poster dialogs open with for stored settings, and what their controls do.
TEST_F(PrintDialogs, PhotoDialogOpensOnTheStoredChoicesAndFitPageOnlyWithTheWholePage)
{
    const Bitmap picture = lmktest::Solid(90, 60, {10, 10, 200});
    struct Case {
        int Format;
        bool FitPage;
        int Selected;
        bool FitEnabled;
    };
    for (const Case &c : {Case{1, true, 1, false}, Case{6, true, 6, true}, Case{9, false, -1, false}, Case{-3, false, -1, false}}) {
        PrinterFormat = c.Format;
        PrinterFitPage = c.FitPage;
        TDLG_Print_Photo dialog(nullptr, picture);
        EXPECT_EQ(dialog.ComboBox_Formate->currentIndex(), c.Selected) << c.Format;
        EXPECT_EQ(dialog.CheckBox_FitPage->isEnabled(), c.FitEnabled) << c.Format;
        EXPECT_EQ(dialog.CheckBox_FitPage->isChecked(), c.FitPage) << c.Format;
    }
    PrinterFormat = 1;
    TDLG_Print_Photo dialog(nullptr, picture);
    // Switching to format 6 enables the box and switching to format 2 disables it again, just as
    // in the opening cases.
    dialog.ComboBox_Formate->setCurrentIndex(6);
    EXPECT_TRUE(dialog.CheckBox_FitPage->isEnabled());
    dialog.ComboBox_Formate->setCurrentIndex(2);
    EXPECT_FALSE(dialog.CheckBox_FitPage->isEnabled());
    // Turning left and right again gives the picture back; the caller's picture is untouched.
    const Bitmap before = dialog.PrintBitmap();
    // Turning the 90×60 picture left gives a width of 60.
    dialog.Button_Rotate_Left->click();
    EXPECT_EQ(dialog.PrintBitmap().Width(), 60);
    dialog.Button_Rotate_Right->click();
    EXPECT_TRUE(lmktest::SameRegion(dialog.PrintBitmap(), QRect(0, 0, 90, 60), before, QRect(0, 0, 90, 60)));
    // The dialog rotated only its own copy, so the caller's picture still has its original width
    // of 90.
    EXPECT_EQ(picture.Width(), 90);
}

TEST_F(PrintDialogs, PosterDialogCorrectsTheStoredSplitAndLeavesThePictureAlone)
{
    const Bitmap picture = lmktest::Solid(300, 200, {10, 200, 10});
    const Bitmap original = picture;
    // A stored 3 is corrected to 4, and the dialog writes the corrected value back to PrinterSplit
    // when it opens. The values 2 and 4 are kept.
    for (const auto &[stored, two] : {std::pair{3, false}, std::pair{2, true}, std::pair{4, false}}) {
        PrinterSplit = stored;
        TDLG_Print_Poster dialog(nullptr, picture);
        EXPECT_EQ(dialog.RadioButton_Split2->isChecked(), two) << stored;
        EXPECT_EQ(dialog.RadioButton_Split4->isChecked(), !two) << stored;
        EXPECT_EQ(PrinterSplit, two ? 2 : 4) << stored;
    }
    PrinterSplit = 4;
    PrinterIndex = 0;
    TDLG_Print_Poster dialog(nullptr, picture);
    dialog.RadioButton_Split2->click();
    // With split 2 the print bitmap is 3508×4960, independent of the 300×200 source picture.
    EXPECT_EQ(dialog.PrintBitmap().Width(), 3508);
    EXPECT_EQ(dialog.PrintBitmap().Height(), 4960);
    lmktest::TMessageBoxAnswerer yes("Ja");
    dialog.Button_PrintClick();
    // Printing stores the split chosen in the dialog.
    EXPECT_EQ(PrinterSplit, 2);
    EXPECT_EQ(lmktest::JobTitle(dialog.LastJob()), "Lumikon-Posterdruck");
    lmktest::DiscardJobPdf(dialog.LastJob());
    // The caller's picture is compared with a copy taken before the dialog was opened, to show it
    // was not changed.
    EXPECT_TRUE(lmktest::SameRegion(picture, QRect(0, 0, 300, 200), original, QRect(0, 0, 300, 200)));
}

// Without any printer the dialog tells so, opens with nothing selected and shows its preview;
// printing then fails for want of a default printer, with the busy pointer given back.
TEST_F(PrintDialogs, NoPrinterNoteAndNoDefaultPrinter)
{
    // With the scheduler stopped, no printer can be found, so the dialog's constructor shows its
    // note.
    lmktest::StopScheduler();
    // The answerer collects the note that the constructor shows and closes it with "OK".
    lmktest::TMessageBoxAnswerer ok("OK");
    TDLG_Print_Poster dialog(nullptr, lmktest::Solid(30, 20, {1, 2, 3}));
    ASSERT_EQ(ok.Texts.size(), 1);
    EXPECT_TRUE(ok.Texts[0].startsWith("Es wurde kein Drucker gefunden!")) << ok.Texts[0].toStdString();
    EXPECT_EQ(ok.Titles[0], "Information");
    EXPECT_EQ(dialog.ComboBox_Printer->count(), 0);
    EXPECT_EQ(dialog.ComboBox_Printer->currentIndex(), -1);
    ASSERT_NE(dialog.Image_Preview->Picture(), nullptr);
    lmktest::TMessageBoxAnswerer yes("Ja");
    try {
        dialog.Button_PrintClick();
        // JobPrinter(QString()) names the printer used, should printing not fail as expected.
        ADD_FAILURE() << "printed on " << JobPrinter(QString()).toStdString();
    } catch (const PrintError &error) {
        // No default printer, or (where the printing system still remembers one) no scheduler.
        const QString reason = QString::fromUtf8(error.what());
        EXPECT_TRUE(reason.startsWith("Es ist kein Standarddrucker eingerichtet.") ||
                    reason.startsWith("Der Druckauftrag konnte nicht an den Drucker"))
            << error.what();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Restarts the scheduler so the tests that follow find it running.
    lmktest::StartScheduler();
}

}  // namespace
