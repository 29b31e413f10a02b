// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the 24-megapixel photo as the program does (decoding, reading its metadata, turning it
// upright) with the camera's orientation 1 (stored upright) against 6 (lying on its side): the
// turn may cost at most one quarter turn of the picture on top of the decoding.
#include "bench/BenchPhoto.h"
#include "imaging/PhotoFile.h"
#include "imaging/Unit_Graph.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

using namespace lmk;
using namespace lmk::bench;

namespace {

// A copy of the benchmark photo whose EXIF data carries `orientation` and a camera's make.
QString OrientedPhoto(int orientation)
{
    const QString path = ThePhoto().OutputFile(orientation == 1 ? "aufrecht.jpg" : "liegend.jpg");
    if (QFile::exists(path))
        return path;
    QFile::copy(ThePhoto().JpegFile, path);
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData &exif = image->exifData();
    exif["Exif.Image.Make"] = "Testkamera AG";
    exif["Exif.Image.Orientation"] = std::uint16_t(orientation);
    image->writeMetadata();
    return path;
}

void BM_OpenPhoto(benchmark::State &state)
{
    const int orientation = int(state.range(0));
    const QString file = OrientedPhoto(orientation);
    for (auto _ : state) {
        const TPhotoFile photo = ReadPhotoFile(file);
        benchmark::DoNotOptimize(photo.Picture.ScanLine(0));
        if (photo.Picture.Width() != (orientation == 1 ? kPhotoWidth : kPhotoHeight)) {
            state.SkipWithError("not turned upright");
            return;
        }
    }
}

// The turn alone, on the decoded 24-bit photo, for comparison with RotateFlip's quarter turn of
// the 32-bit one.
void BM_TurnUpright(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Bitmap picture = ThePhoto().Picture24;
        state.ResumeTiming();
        TurnUpright(picture, int(state.range(0)));
        benchmark::DoNotOptimize(picture.ScanLine(0));
    }
}

}  // namespace

// Argument: the EXIF orientation.
BENCHMARK(BM_OpenPhoto)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnUpright)->Arg(3)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);
