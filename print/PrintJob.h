// SPDX-License-Identifier: GPL-3.0-or-later
// The printing service of the print dialogs, over Qt PrintSupport and CUPS: the printer list,
// each printer's settings kept for the run (what its properties dialog chose), the orientation
// of a job set and given back, and the job itself: page rasters stretched onto the printable
// area, written as PDF and handed to CUPS with the job title and the printer's options.
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/PageRaster.h"

#include <QPageLayout>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QPainter;
class QPrinter;
class QWidget;

namespace lmk {

// A job that could not be printed; the text says why, for the user.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The installed printers, in the printing service's order.
QStringList PrinterNames();
// The line of a printer list of `count` lines that a stored PRINTER/Index selects: the stored
// value when it lies in 0 ... count - 1 (and at most 255), else line 0; -1 when the list is empty.
int PrinterListLine(int stored, int count);
constexpr int kMaxStoredPrinterIndex = 255;
// The printer a job goes to: the chosen one, or the system's default printer when none is
// chosen. Throws PrintError when none is chosen and there is no default printer.
QString JobPrinter(const QString &chosen);

// The settings of one printer for this run of the program (paper, quality, colour, duplex and
// the printer's own options), made on first use from the printer's defaults.
QPrinter &KeptPrinter(const QString &name);
// Shows the properties of printer `index` of the list (Qt's print dialog over the printer's CUPS
// options); what the user chooses stays with that printer for the following jobs of the run.
// -1 or a printer that no longer exists: nothing happens.
void ShowPrinterProperties(int index, QWidget *owner);

// Sets a printer's page orientation for one job and gives the previous one back on every path.
class TOrientationGuard {
public:
    TOrientationGuard(QPrinter &printer, QPageLayout::Orientation orientation);
    ~TOrientationGuard();
    TOrientationGuard(const TOrientationGuard &) = delete;
    TOrientationGuard &operator=(const TOrientationGuard &) = delete;

private:
    QPrinter &FPrinter;
    QPageLayout::Orientation FPrevious;
};

// Draws the whole raster stretched onto `target`, pixel repetition or deletion without
// smoothing (colour on colour); the aspect ratio follows the target.
void PrintPageBitmap(QPainter &painter, const QRect &target, const Bitmap &raster);

// One print job: its title, orientation, number of pages, and how page i (from 1) is composed
// into the job's one page raster (a new white raster of the orientation's size).
struct TPrintJobSpec {
    QString Title;
    PageOrientation Orientation = PageOrientation::Portrait;
    int Pages = 1;
    std::function<void(int page, Bitmap &raster)> ComposePage;
};

// Prints the job on the named printer: the printer's kept settings with the job's orientation
// (restored afterwards), each page raster stretched onto the page's printable area, the document
// ended also when a page fails; the raster is freed on every path. Returns the CUPS job number.
// Throws PrintError with the reason when the printer or the scheduler cannot take the job.
int PrintPages(const QString &printerName, const TPrintJobSpec &spec);

}  // namespace lmk
