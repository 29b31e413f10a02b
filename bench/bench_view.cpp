// SPDX-License-Identifier: GPL-3.0-or-later
// Viewing a photo: reading its EXIF data beside decoding it (the EXIF read must stay a small
// part of opening), with many entries and with a large maker note, and one zoom step of the
// full-screen view on a 24-megapixel photo, repainted on a 1920 x 1080 screen.
#include "bench/BenchPhoto.h"
#include "controls/TLMKSmoothImage.h"
#include "imaging/ExifData.h"
#include "imaging/PictureFiles.h"
#include "view/Unit_DLG_Fullscreen.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

using namespace lmk;
using namespace lmk::bench;

namespace {

constexpr int kManyEntries = 500;
constexpr int kMakerNoteBytes = 60 * 1024;

// The benchmark photo as a camera leaves it: make, model, exposure, a preview picture, and
// optionally hundreds of further entries or a large maker note. Written with Exiv2 into a copy.
QString CameraFile(const char *name, int extraEntries, int makerNoteBytes)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (QFile::exists(path))
        return path;
    QFile::copy(ThePhoto().JpegFile, path);
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData &exif = image->exifData();
    exif["Exif.Image.Make"] = "Testkamera AG";
    exif["Exif.Image.Model"] = "TK 1";
    exif["Exif.Image.DateTime"] = "2024:05:17 14:03:09";
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 125);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(56, 10);
    exif["Exif.Photo.FocalLength"] = Exiv2::URational(50, 1);
    exif["Exif.Photo.ColorSpace"] = uint16_t(1);
    // Spread over two directories: Exiv2 takes a directory of more than a few hundred entries
    // for damage and skips it.
    for (int i = 0; i < extraEntries; ++i)
        exif[std::string(i % 2 ? "Exif.Photo.0x" : "Exif.Image.0x") + QString::number(0xC800 + i / 2, 16).toStdString()] =
            "entry " + std::to_string(i);
    if (makerNoteBytes > 0) {
        auto note = std::vector<Exiv2::byte>(std::size_t(makerNoteBytes));
        for (std::size_t i = 0; i < note.size(); ++i)
            note[i] = Exiv2::byte(i * 31);
        Exiv2::DataValue value(note.data(), long(note.size()), Exiv2::invalidByteOrder, Exiv2::undefined);
        exif["Exif.Photo.MakerNote"] = value;
    }
    Bitmap thumb(160, 120, PixelFormat::pf24bit);
    thumb.Fill(90, 120, 150);
    const QByteArray thumbJpeg = EncodeJpeg(thumb, 80, 72);
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte *>(thumbJpeg.constData()),
                                              long(thumbJpeg.size()));
    image->writeMetadata();
    return path;
}

void ReadExif(benchmark::State &state, const QString &file)
{
    for (auto _ : state) {
        const std::unique_ptr<TExifData> exif = TExifData::ReadFromFile(QFile::encodeName(file).toStdString());
        if (!exif || exif->CameraMake.empty()) {
            state.SkipWithError("no EXIF data read");
            return;
        }
        benchmark::DoNotOptimize(exif->Thumbnail.data());
    }
}

void BM_ExifRead(benchmark::State &state) { ReadExif(state, CameraFile("kamera.jpg", 0, 0)); }
void BM_ExifRead500Entries(benchmark::State &state) { ReadExif(state, CameraFile("viele.jpg", kManyEntries, 0)); }
void BM_ExifRead60kMakerNote(benchmark::State &state) { ReadExif(state, CameraFile("notiz.jpg", 0, kMakerNoteBytes)); }

// Opening the camera file as the program does: decoding it; the EXIF read is measured above.
void BM_DecodeCameraJpeg(benchmark::State &state)
{
    const QString file = CameraFile("kamera.jpg", 0, 0);
    for (auto _ : state) {
        Bitmap decoded = DecodeJpegFile(file);
        benchmark::DoNotOptimize(decoded.ScanLine(0));
    }
}

// One zoom step and the repaint it causes; the steps go in and out by turns, so every step
// scales the picture anew. The argument is the number of steps zoomed in before timing starts.
void BM_FullscreenZoomStep(benchmark::State &state)
{
    auto picture = std::make_shared<const Bitmap>(ThePhoto().Picture32);
    TDLG_Fullscreen view(nullptr, picture);
    view.show();
    // Paint events reach a window only once the window system shows it.
    while (!view.windowHandle() || !view.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    for (int i = 0; i < state.range(0); ++i)
        view.ZoomIn();
    view.repaint();
    bool in = true;
    for (auto _ : state) {
        if (!(in ? view.ZoomIn() : view.ZoomOut())) {
            state.SkipWithError("zoom step refused");
            return;
        }
        in = !in;
        view.repaint();
    }
    if (view.Image_Fullscreen->visibleRegion().isEmpty())
        state.SkipWithError("the picture was not painted");
    state.counters["panel_width"] = view.Panel_Show->width();
}

}  // namespace

BENCHMARK(BM_DecodeCameraJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExifRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExifRead500Entries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExifRead60kMakerNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullscreenZoomStep)->Arg(0)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // A screen of 1920 x 1080 on the offscreen platform, so the view covers what a desktop has.
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screen.json"));
    QFile file(screens);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
