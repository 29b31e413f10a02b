// SPDX-License-Identifier: GPL-3.0-or-later
// Real jobs through the print dialogs' own procedure into the tests' private cups-pdf queue, read
// back with pdftoppm: each page carries the composed raster on the printable area, and the job
// has its title.
#include "imaging/CardSheet.h"
#include "imaging/PhotoPage.h"
#include "imaging/PosterPages.h"
#include "print/PrintJob.h"
#include "print/Unit_DLG_Print_Calendar.h"
#include "print/Unit_DLG_Print_Cards.h"
#include "print/Unit_DLG_Print_Photo.h"
#include "print/Unit_DLG_Print_Poster.h"
#include "shell/Unit_Var.h"
#include "tests/print/PrivateQueue.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/Pixels.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace lmk;

namespace {

constexpr int kRenderDpi = 30;
const QSize kCompareSize(31, 44);  // both sides about 1/80 of the raster
constexpr double kMaxMeanDifference = 6.0;

// A picture of four coloured quarters, so a page shows where each part went.
Bitmap Quarters(int width, int height)
{
    Bitmap picture(width, height, PixelFormat::pf32bit);
    const lmktest::Bgr colours[] = {{40, 40, 220}, {40, 200, 40}, {220, 60, 40}, {30, 200, 230}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            lmktest::Set(picture, x, y, colours[(y * 2 / height) * 2 + x * 2 / width]);
    return picture;
}

// The printable area of the fixture's queue in a page rendered at kRenderDpi.
QRect PrintableArea(QPageLayout::Orientation orientation)
{
    QPageLayout layout = KeptPrinter(lmktest::kTestQueue).pageLayout();
    layout.setOrientation(orientation);
    const QRectF inches = layout.paintRect(QPageLayout::Inch);
    return QRectF(inches.x() * kRenderDpi, inches.y() * kRenderDpi, inches.width() * kRenderDpi,
                  inches.height() * kRenderDpi)
        .toAlignedRect();
}

// Waits for the job, renders its PDF and checks title, page count and each page against its raster.
void ExpectJobPages(int job, const QString &title, const std::vector<Bitmap> &rasters, QPageLayout::Orientation orientation)
{
    ASSERT_GT(job, 0);
    EXPECT_EQ(lmktest::JobTitle(job), title);
    const QString pdf = lmktest::WaitForJobPdf(job);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF of job " << job;
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(title)) << pdf.toStdString();
    const QList<QImage> pages = lmktest::RenderPdf(pdf, kRenderDpi);
    QFile::remove(pdf);
    ASSERT_EQ(pages.size(), qsizetype(rasters.size()));
    const QRect area = PrintableArea(orientation);
    const QSize compare = orientation == QPageLayout::Portrait ? kCompareSize : kCompareSize.transposed();
    for (std::size_t i = 0; i < rasters.size(); ++i) {
        const QImage printed = pages[qsizetype(i)].copy(area);
        EXPECT_LT(lmktest::MeanDifference(printed, rasters[i].WrapAsQImage(), compare), kMaxMeanDifference)
            << "page " << i + 1;
        // The pages differ from each other, so a page in the wrong place is seen.
        if (i > 0) {
            EXPECT_GT(lmktest::MeanDifference(printed, rasters[i - 1].WrapAsQImage(), compare), 4 * kMaxMeanDifference);
        }
    }
}

TEST(PrintJobs, PhotoPageThroughThePrivateQueue)
{
    ASSERT_TRUE(lmktest::PrivateSchedulerRunning()) << "the private CUPS scheduler of the test fixture is not running";
    PrinterIndex = 0;
    PrinterFormat = 6;  // "Ganze Seite", fitted: the picture covers the page
    PrinterFitPage = true;
    PrinterMargin = 5;
    PrinterFrame = false;
    const Bitmap picture = Quarters(400, 600);
    TDLG_Print_Photo dialog(nullptr, picture);
    lmktest::TMessageBoxAnswerer yes("Ja");
    dialog.Button_PrintClick();
    EXPECT_EQ(yes.Texts, QStringList{"Soll die Seite jetzt gedruckt werden?"});
    ExpectJobPages(dialog.LastJob(), "Lumikon-Fotodruck", {ComposePhotoPage(dialog.PrintBitmap(), dialog.Choices())},
                   QPageLayout::Portrait);
}

TEST(PrintJobs, FourSheetPosterThroughThePrivateQueue)
{
    ASSERT_TRUE(lmktest::PrivateSchedulerRunning()) << "the private CUPS scheduler of the test fixture is not running";
    PrinterIndex = 0;
    PrinterSplit = 4;
    const Bitmap picture = Quarters(600, 400);
    TDLG_Print_Poster dialog(nullptr, picture);
    ASSERT_TRUE(dialog.RadioButton_Split4->isChecked());
    lmktest::TMessageBoxAnswerer yes("Ja");
    dialog.Button_PrintClick();
    EXPECT_EQ(yes.Texts, QStringList{"Soll die Seiten jetzt gedruckt werden?"});
    std::vector<Bitmap> rasters;
    for (int page = 1; page <= 4; ++page) {
        Bitmap raster = NewPageRaster(PageOrientation::Portrait);
        ComposePosterPage(dialog.PrintBitmap(), 4, page, raster);
        rasters.push_back(std::move(raster));
    }
    ExpectJobPages(dialog.LastJob(), "Lumikon-Posterdruck", rasters, QPageLayout::Portrait);
}

TEST(PrintJobs, CardSheetThroughThePrivateQueue)
{
    ASSERT_TRUE(lmktest::PrivateSchedulerRunning()) << "the private CUPS scheduler of the test fixture is not running";
    PrinterIndex = 0;
    PrinterLayout[1] = true;
    PrinterLayout[2] = false;  // one white quarter shows the cards are where they belong
    PrinterLayout[3] = true;
    PrinterLayout[4] = true;
    PrinterSpace = 5;
    const Bitmap picture = Quarters(600, 400);
    TDLG_Print_Cards dialog(nullptr, picture, [](QWidget *) { return std::optional<int>(); });
    lmktest::TMessageBoxAnswerer yes("Ja");
    dialog.Button_PrintClick();
    ExpectJobPages(dialog.LastJob(), "Lumikon-Kartendruck", {ComposeCardPage(dialog.PrintBitmap(), dialog.Choices())},
                   QPageLayout::Portrait);
}

TEST(PrintJobs, CalendarPageThroughThePrivateQueue)
{
    ASSERT_TRUE(lmktest::PrivateSchedulerRunning()) << "the private CUPS scheduler of the test fixture is not running";
    PrinterIndex = 0;
    const Bitmap picture = Quarters(600, 400);
    TDLG_Print_Calendar dialog(nullptr, picture, [](QWidget *) { return std::optional<int>(); }, QDate(2021, 9, 15));
    lmktest::TMessageBoxAnswerer yes("Ja");
    dialog.Button_PrintClick();
    ExpectJobPages(dialog.LastJob(), "Lumikon-Kalenderdruck", {dialog.PrintPage()}, QPageLayout::Portrait);
}

// What the printer's properties chose stays with that printer for the following jobs: here the
// paper, Letter instead of A4, and two sheets of a poster in landscape.
TEST(PrintJobs, KeptPrinterSettingsReachTheJob)
{
    ASSERT_TRUE(lmktest::PrivateSchedulerRunning()) << "the private CUPS scheduler of the test fixture is not running";
    QPrinter &kept = KeptPrinter(lmktest::kTestQueue);
    const QPageSize previous = kept.pageLayout().pageSize();
    kept.setPageSize(QPageSize(QPageSize::Letter));
    PrinterIndex = 0;
    PrinterSplit = 2;
    TDLG_Print_Poster dialog(nullptr, Quarters(400, 600));
    lmktest::TMessageBoxAnswerer yes("Ja");
    dialog.Button_PrintClick();
    kept.setPageSize(previous);
    const QString pdf = lmktest::WaitForJobPdf(dialog.LastJob());
    ASSERT_FALSE(pdf.isEmpty());
    const QList<QImage> pages = lmktest::RenderPdf(pdf, kRenderDpi);
    QFile::remove(pdf);
    ASSERT_EQ(pages.size(), 2);
    // Letter is 8.5 x 11 inches; the sheets come in landscape or turned onto portrait paper.
    const QSize letter(qRound(8.5 * kRenderDpi), 11 * kRenderDpi);
    for (const QImage &page : pages)
        EXPECT_TRUE(page.size() == letter || page.size() == letter.transposed()) << page.width() << " x " << page.height();
}

}  // namespace
