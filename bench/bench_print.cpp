// SPDX-License-Identifier: GPL-3.0-or-later
// Timings of the print page composers on the 24-megapixel photo (its 32-bit form, as the print
// dialogs hold their copy): the photo page at the largest photo size, the four poster sheets,
// the card sheet and the calendar page.
#include "bench/BenchPhoto.h"
#include "imaging/CalendarPage.h"
#include "imaging/CardSheet.h"
#include "imaging/PageRaster.h"
#include "imaging/PhotoPage.h"
#include "imaging/PictureFiles.h"
#include "imaging/PosterPages.h"

#include <benchmark/benchmark.h>

using namespace lmk;

namespace {

using namespace lmk::bench;

constexpr int kLargestPhotoFormat = 5;  // "15 x 20 cm"

void BM_PrintPhotoPage(benchmark::State &state)
{
    const Photo &photo = ThePhoto();
    TPhotoChoices choices;
    choices.Format = kLargestPhotoFormat;
    for (auto _ : state) {
        Bitmap page = ComposePhotoPage(photo.Picture32, choices);
        benchmark::DoNotOptimize(page.ScanLine(0));
    }
}

// The poster picture built from the photo, then the four sheets composed one after the other
// into one page raster, as a print job does.
void BM_PrintPosterPages4(benchmark::State &state)
{
    const Photo &photo = ThePhoto();
    constexpr int kSheets = 4;
    for (auto _ : state) {
        const Bitmap poster = BuildPosterPicture(photo.Picture32, kSheets);
        Bitmap raster = NewPageRaster(PosterOrientation(kSheets));
        for (int page = 1; page <= kSheets; ++page) {
            ComposePosterPage(poster, kSheets, page, raster);
            benchmark::DoNotOptimize(raster.ScanLine(0));
        }
    }
}

// The picture turned upright as the card dialog does when it opens, then the sheet with four
// cards and both kinds of marks.
void BM_PrintCardSheet(benchmark::State &state)
{
    const Photo &photo = ThePhoto();
    for (auto _ : state) {
        const Bitmap upright = UprightCardPicture(photo.Picture32);
        Bitmap page = ComposeCardPage(upright, TCardChoices{});
        benchmark::DoNotOptimize(page.ScanLine(0));
    }
}

void BM_PrintCalendarPage(benchmark::State &state)
{
    const Photo &photo = ThePhoto();
    TCalendarChoices choices;
    choices.Month = 9;
    choices.Year = QStringLiteral("2021");
    choices.Font = QStringLiteral("Liberation Sans");
    for (auto _ : state) {
        Bitmap page = ComposeCalendarPage(photo.Picture32, choices);
        benchmark::DoNotOptimize(page.ScanLine(0));
    }
}

// The calendar page saved as the calendar dialog saves it: JPEG at quality 90 and 300 dpi.
void BM_SaveCalendarPageJpeg90(benchmark::State &state)
{
    const Photo &photo = ThePhoto();
    TCalendarChoices choices;
    choices.Month = 9;
    choices.Year = QStringLiteral("2021");
    choices.Font = QStringLiteral("Liberation Sans");
    const Bitmap page = ComposeCalendarPage(photo.Picture32, choices);
    const QString file = photo.OutputFile("calendar.jpg");
    constexpr int kQuality = 90;
    for (auto _ : state)
        EncodeJpegFile(page, file, kQuality, kPageDpi);
}

}  // namespace

BENCHMARK(BM_PrintPhotoPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPosterPages4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintCardSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintCalendarPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCalendarPageJpeg90)->Unit(benchmark::kMillisecond);
