// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a 12-megapixel HEIC photo (4032 × 3024, as phones take them): the HEIC file named by
// LUMIKON_BENCH_HEIC, or one that libheif's encoder makes at quality 90 from the upper left part
// of the benchmark photo. Timed as the processor time of the whole process, so that the work of
// libheif's decoding threads counts as well.
#include "bench/BenchPhoto.h"
#include "imaging/PictureFiles.h"

#include <QProcess>
#include <cstring>
#include <stdexcept>

namespace lmk::bench {

namespace {

constexpr int kHeicWidth = 4032, kHeicHeight = 3024;
constexpr int kHeicQuality = 90;

QString MakeHeic()
{
    const QByteArray named = qgetenv("LUMIKON_BENCH_HEIC");
    if (!named.isEmpty())
        return QString::fromLocal8Bit(named);
    const Photo &photo = ThePhoto();
    Bitmap part(kHeicWidth, kHeicHeight, PixelFormat::pf24bit);
    for (int y = 0; y < kHeicHeight; ++y)
        std::memcpy(part.ScanLine(y), photo.Picture24.ScanLine(y), std::size_t(kHeicWidth) * 3);
    const QString png = photo.OutputFile("heic-source.png");
    const QString heic = photo.OutputFile("photo.heic");
    EncodePngFile(part, png, kDpi);
    if (QProcess::execute("heif-enc", {"-q", QString::number(kHeicQuality), png, "-o", heic}) != 0)
        throw std::runtime_error("heif-enc could not make the HEIC photo");
    return heic;
}

const QString &HeicFile()
{
    static const QString fileName = MakeHeic();
    return fileName;
}

void BM_DecodeHeic(benchmark::State &state)
{
    const QString &fileName = HeicFile();
    for (auto _ : state) {
        Bitmap decoded = DecodeHeifFile(fileName);
        benchmark::DoNotOptimize(decoded.ScanLine(0));
    }
}

}  // namespace

BENCHMARK(BM_DecodeHeic)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace lmk::bench
