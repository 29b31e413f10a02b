// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the 24-megapixel photo as a JPEG without a colour profile and the same JPEG with an
// Adobe RGB (1998) profile, which is converted to sRGB while it opens. Wall-clock time, as the
// conversion runs on a second core beside the decoding; the processor time column is that of
// the decoding thread, except in the line "all_threads", which counts both.
#include "bench/BenchPhoto.h"
#include "imaging/PictureFiles.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <memory>

namespace {

using namespace lmk;
using namespace lmk::bench;

QByteArray AdobeRgbProfile()
{
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve *curve = cmsBuildGamma(nullptr, 563.0 / 256.0);
    cmsToneCurve *curves[3] = {curve, curve, curve};
    const std::unique_ptr<void, decltype(&cmsCloseProfile)> profile(cmsCreateRGBProfile(&white, &primaries, curves),
                                                                     cmsCloseProfile);
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile.get(), nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile.get(), bytes.data(), &size);
    return bytes;
}

// The JPEG with the profile in one APP2 marker right after the start of image.
QString JpegWithProfile()
{
    static const QString file = [] {
        const Photo &photo = ThePhoto();
        QFile in(photo.JpegFile);
        in.open(QIODevice::ReadOnly);
        const QByteArray jpeg = in.readAll();
        const QByteArray profile = AdobeRgbProfile();
        const QByteArray tag("ICC_PROFILE\0\1\1", 14);
        const int length = 2 + int(tag.size() + profile.size());
        QByteArray marker("\xff\xe2");
        marker.append(char(length >> 8)).append(char(length & 0xff)).append(tag).append(profile);
        const QString name = photo.OutputFile("adobe-rgb.jpg");
        QFile out(name);
        out.open(QIODevice::WriteOnly);
        out.write(jpeg.left(2) + marker + jpeg.mid(2));
        return name;
    }();
    return file;
}

void Open(benchmark::State &state, const QString &file)
{
    for (auto _ : state) {
        Bitmap decoded = DecodeJpegFile(file);
        benchmark::DoNotOptimize(decoded.ScanLine(0));
    }
}

void BM_OpenJpegWithoutProfile(benchmark::State &state) { Open(state, ThePhoto().JpegFile); }
void BM_OpenJpegAdobeRgb(benchmark::State &state) { Open(state, JpegWithProfile()); }

}  // namespace

BENCHMARK(BM_OpenJpegWithoutProfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenJpegAdobeRgb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenJpegAdobeRgb)->Name("BM_OpenJpegAdobeRgb/all_threads")->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
