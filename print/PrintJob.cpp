// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/PrintJob.h"

#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <map>
#include <memory>
#include <vector>

namespace lmk {

namespace {

// The key under which Qt's print dialog keeps the options chosen in a CUPS printer's properties
// (name, value, name, value ...) on the printer's engine; Qt's own CUPS engine reads it the same way.
constexpr auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The name/value pairs a job is handed to CUPS with, freed with the object.
class TCupsOptions {
public:
    TCupsOptions() = default;
    // cupsFreeOptions releases the array that cupsAddOption grew; copying is deleted so that
    // exactly one object frees it.
    ~TCupsOptions() { cupsFreeOptions(FCount, FOptions); }
    TCupsOptions(const TCupsOptions &) = delete;
    TCupsOptions &operator=(const TCupsOptions &) = delete;
    void Add(const QString &name, const QString &value)
    {
        // cupsAddOption returns the new count and may move the array, so both FCount and FOptions
        // are updated on every call; a name already in the list gets the new value instead of a
        // second entry.
        FCount = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), FCount, &FOptions);
    }
    int Count() const { return FCount; }
    cups_option_t *Options() const { return FOptions; }

private:
    int FCount = 0;
    cups_option_t *FOptions = nullptr;
};

// What the printer's kept settings ask of CUPS: paper, sides, colour, copies, and the options of
// the printer's own properties (these last, so they win).
void AddPrinterOptions(QPrinter &printer, TCupsOptions &options)
{
    const QPageSize pageSize = printer.pageLayout().pageSize();
    // A custom page size has no standard key, so no media option is sent for it.
    if (pageSize.id() != QPageSize::Custom)
        options.Add(QStringLiteral("media"), QPageSize::key(pageSize.id()));
    switch (printer.duplex()) {
    case QPrinter::DuplexNone: options.Add(QStringLiteral("sides"), QStringLiteral("one-sided")); break;
    case QPrinter::DuplexLongSide: options.Add(QStringLiteral("sides"), QStringLiteral("two-sided-long-edge")); break;
    case QPrinter::DuplexShortSide: options.Add(QStringLiteral("sides"), QStringLiteral("two-sided-short-edge")); break;
    // DuplexAuto adds no sides option, leaving the choice to the property pairs added below.
    case QPrinter::DuplexAuto: break;
    }
    if (printer.colorMode() == QPrinter::GrayScale)
        options.Add(QStringLiteral("print-color-mode"), QStringLiteral("monochrome"));
    // Only more than one copy is sent as an option.
    if (printer.copyCount() > 1)
        options.Add(QStringLiteral("copies"), QString::number(printer.copyCount()));
    if (QPrintEngine *engine = printer.printEngine()) {
        const QStringList pairs = engine->property(kCupsOptionsKey).toStringList();
        // The bound i + 1 < size stops before an unpaired trailing name: five entries give two
        // pairs and the fifth is dropped.
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            options.Add(pairs[i], pairs[i + 1]);
    }
}

// Ends the document when the job leaves its drawing, also through an error.
class TDocumentEnd {
public:
    explicit TDocumentEnd(QPainter &painter) : FPainter(painter) {}
    ~TDocumentEnd()
    {
        // Ending the painter finishes the PDF file; the check skips a painter that is no longer
        // active.
        if (FPainter.isActive())
            FPainter.end();
    }
    TDocumentEnd(const TDocumentEnd &) = delete;
    TDocumentEnd &operator=(const TDocumentEnd &) = delete;

private:
    QPainter &FPainter;
};

QPageLayout::Orientation LayoutOrientation(PageOrientation orientation)
{
    return orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Draws the job's pages into a PDF file laid out as the printer's page.
void WritePages(QPrinter &printer, const TPrintJobSpec &spec, const QString &fileName)
{
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(fileName);
    // The PDF takes the printer's resolution and page layout, so the page raster is drawn at the
    // pixel size the printer's page would have.
    pdf.setResolution(printer.resolution());
    pdf.setPageLayout(printer.pageLayout());
    pdf.setColorMode(printer.colorMode());
    pdf.setDocName(spec.Title);
    pdf.setCreator(QStringLiteral("LMK Lumikon"));

    QPainter painter;
    if (!painter.begin(&pdf))
        throw PrintError("Die Druckseiten konnten nicht angelegt werden.");
    TDocumentEnd end(painter);
    Bitmap raster = NewPageRaster(spec.Orientation);
    // Painter coordinates start at the top left of the printable area, so only its size is taken
    // and the rectangle starts at 0, 0.
    const QRect printable(QPoint(0, 0), pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    for (int page = 1; page <= spec.Pages; ++page) {
        // begin already opened the first page; each further page needs newPage.
        if (page > 1 && !pdf.newPage())
            throw PrintError("Eine neue Druckseite konnte nicht begonnen werden.");
        // The one raster is reused for every page, and ComposePage redraws it each time.
        spec.ComposePage(page, raster);
        PrintPageBitmap(painter, printable, raster);
    }
}

}  // namespace

QStringList PrinterNames() { return QPrinterInfo::availablePrinterNames(); }

int PrinterListLine(int stored, int count)
{
    // -1 when there is no printer. A stored index outside 0 ... count - 1 or above
    // kMaxStoredPrinterIndex falls back to the first line: stored 5 with count 3 gives 0.
    if (count <= 0)
        return -1;
    return stored >= 0 && stored < count && stored <= kMaxStoredPrinterIndex ? stored : 0;
}

QString JobPrinter(const QString &chosen)
{
    if (!chosen.isEmpty())
        return chosen;
    // An empty choice means the system's default printer; without one the job cannot go anywhere.
    const QString fallback = QPrinterInfo::defaultPrinterName();
    if (fallback.isEmpty())
        throw PrintError("Es ist kein Standarddrucker eingerichtet. Der Auftrag kann nicht gedruckt werden.");
    return fallback;
}

QPrinter &KeptPrinter(const QString &name)
{
    // One QPrinter per name lives as long as the program, so settings chosen in the properties
    // dialog carry over to later jobs; a name with no printer info gets a plain high-resolution
    // printer under that name.
    static std::map<QString, std::unique_ptr<QPrinter>> kept;
    std::unique_ptr<QPrinter> &printer = kept[name];
    if (!printer) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setPrinterName(name);
    }
    return *printer;
}

void ShowPrinterProperties(int index, QWidget *owner)
{
    const QStringList names = PrinterNames();
    if (index < 0 || index >= names.size())
        return;
    QPrinter &printer = KeptPrinter(names[index]);
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("Druckereigenschaften"));
    // Empty options: the dialog offers none of its optional choices, such as page ranges or
    // printing to a file.
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    dialog.exec();
    // The settings belong to the printer they were opened for, whatever the dialog's list shows.
    printer.setPrinterName(names[index]);
}

// Saves the printer's orientation before setting the job's; the destructor puts it back, also when
// an exception leaves PrintPages, so the kept printer keeps its earlier orientation.
TOrientationGuard::TOrientationGuard(QPrinter &printer, QPageLayout::Orientation orientation)
    : FPrinter(printer), FPrevious(printer.pageLayout().orientation())
{
    FPrinter.setPageOrientation(orientation);
}

TOrientationGuard::~TOrientationGuard() { FPrinter.setPageOrientation(FPrevious); }

void PrintPageBitmap(QPainter &painter, const QRect &target, const Bitmap &raster)
{
    if (target.isEmpty() || raster.Width() == 0 || raster.Height() == 0)
        return;
    // No smoothing, so the raster is scaled by whole pixels; Source mode writes its pixels as they
    // are, without blending by their fourth byte.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, raster.WrapAsQImage());
}

int PrintPages(const QString &printerName, const TPrintJobSpec &spec)
{
    QPrinter &printer = KeptPrinter(printerName);
    TOrientationGuard orientation(printer, LayoutOrientation(spec.Orientation));

    // The file is opened and closed only to reserve a unique name; it is removed when `file` is
    // destroyed at the end of PrintPages, after cupsPrintFile2 has returned.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/lumikon-print-XXXXXX.pdf"));
    if (!file.open())
        throw PrintError(QStringLiteral("Die Druckdatei konnte nicht angelegt werden: %1").arg(file.errorString()).toStdString());
    file.close();
    WritePages(printer, spec, file.fileName());

    TCupsOptions options;
    AddPrinterOptions(printer, options);
    // CUPS returns the job number, or 0 on failure, with cupsLastErrorString giving the reason.
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printerName.toUtf8().constData(),
                                   file.fileName().toLocal8Bit().constData(), spec.Title.toUtf8().constData(),
                                   options.Count(), options.Options());
    if (job == 0)
        throw PrintError(QStringLiteral("Der Druckauftrag konnte nicht an den Drucker \"%1\" übergeben werden.\n\n%2")
                             .arg(printerName, QString::fromUtf8(cupsLastErrorString()))
                             .toStdString());
    return job;
}

}  // namespace lmk
