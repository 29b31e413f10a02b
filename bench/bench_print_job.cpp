// SPDX-License-Identifier: GPL-3.0-or-later
// The time from "Ja" to a photo page handed to CUPS: the page composed from the 24-megapixel
// photo at the largest photo size, drawn onto the printable area, written and spooled. Needs a
// printer; run it against the tests' private queue:
//   tests/print/private_cups.sh start R && CUPS_SERVER=R/cups.sock bench_print_job
#include "bench/BenchPhoto.h"
#include "imaging/PhotoPage.h"
#include "print/PrintJob.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace lmk;

namespace {

constexpr int kLargestPhotoFormat = 5;  // "15 x 20 cm"

void BM_PrintPhotoJob(benchmark::State &state)
{
    const QStringList printers = PrinterNames();
    if (printers.isEmpty()) {
        state.SkipWithError("no printer (start tests/print/private_cups.sh and set CUPS_SERVER)");
        return;
    }
    const bench::Photo &photo = bench::ThePhoto();
    TPhotoChoices choices;
    choices.Format = kLargestPhotoFormat;
    const TPrintJobSpec job{.Title = QStringLiteral("Lumikon-Fotodruck"),
                            .Orientation = PageOrientation::Portrait,
                            .Pages = 1,
                            .ComposePage = [&](int, Bitmap &raster) { raster = ComposePhotoPage(photo.Picture32, choices); }};
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintPages(printers.first(), job));
}

}  // namespace

BENCHMARK(BM_PrintPhotoJob)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
