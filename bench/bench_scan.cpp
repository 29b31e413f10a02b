// SPDX-License-Identifier: GPL-3.0-or-later
// A 300-dpi A4 colour scan from SANE's test backend, side by side in one run: into our Bitmap
// through the scanner component's transfer, and through the scanimage program into a file (same
// device, same options). Counters: the pictures' size and, for ours, the process's peak memory
// during the transfer over the finished picture's size.
#include "imaging/Bitmap.h"
#include "scan/SaneDevice.h"
#include "scan/SaneTransfer.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace lmk;

namespace {

constexpr double kA4WidthMm = 210;
constexpr double kA4HeightMm = 297;
constexpr double kDpi = 300;
constexpr double kKiB = 1024;

// SANE's test backend with a bed large enough for A4, in a private configuration folder: the
// system's settings of the backend with the bed widened. libsane reads the folder's name once, so
// the folder lives as long as the program.
void SwitchOnTestBackend()
{
    static QTemporaryDir folder;
    QFile system("/etc/sane.d/test.conf");
    QFile dll(folder.filePath("dll.conf")), test(folder.filePath("test.conf"));
    if (!system.open(QIODevice::ReadOnly) || !dll.open(QIODevice::WriteOnly) || !test.open(QIODevice::WriteOnly))
        qFatal("SANE's test backend cannot be switched on");
    dll.write("test\n");
    for (QByteArray line : system.readAll().split('\n'))
        test.write((line.startsWith("geometry_max") ? QByteArray("geometry_max 300.0") : line) + '\n');
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(folder.path()));
}

// The process's peak resident memory so far, in bytes.
double PeakBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * kKiB;
}

// The resident memory now, in bytes.
double CurrentBytes()
{
    QFile status("/proc/self/statm");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

void BM_ScanA4Colour300_Lumikon(benchmark::State &state)
{
    TSaneLibrary library;
    TSaneDevice device("test:0");
    device.Set(sane_option::Mode, QStringLiteral("Color"));
    device.Set(sane_option::Resolution, kDpi);
    device.Set("test-picture", QStringLiteral("Color pattern"));
    device.Set(sane_option::BottomRightX, kA4WidthMm);
    device.Set(sane_option::BottomRightY, kA4HeightMm);
    double pictureBytes = 0, peakOverPicture = 0;
    for (auto _ : state) {
        const double before = CurrentBytes();
        Bitmap picture;
        {
            TScanTransfer transfer(device, false);
            transfer.OnPicture = [&](int, Bitmap &delivered, bool &stop) {
                picture = std::move(delivered);
                stop = true;
            };
            QEventLoop loop;
            QObject::connect(&transfer, &TScanTransfer::Finished, &loop, &QEventLoop::quit);
            transfer.Start();
            loop.exec();
        }
        pictureBytes = double(picture.ByteCount());
        // The high-water mark stays from earlier rounds, so only the first round tells.
        if (peakOverPicture == 0)
            peakOverPicture = (PeakBytes() - before) / pictureBytes;
        benchmark::DoNotOptimize(picture.ScanLine(0));
    }
    state.counters["picture_MiB"] = pictureBytes / (kKiB * kKiB);
    state.counters["peak_over_picture"] = peakOverPicture;
}
BENCHMARK(BM_ScanA4Colour300_Lumikon)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_ScanA4Colour300_Scanimage(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("scan.pnm");
    const QStringList arguments{"-d", "test:0", "--mode=Color", "--resolution=300", "--test-picture=Color pattern",
                                "-x", QString::number(kA4WidthMm), "-y", QString::number(kA4HeightMm),
                                "--format=pnm", "-o", file};
    for (auto _ : state) {
        QProcess process;
        process.start("scanimage", arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("scanimage failed");
            return;
        }
    }
    state.counters["file_MiB"] = double(QFileInfo(file).size()) / (kKiB * kKiB);
}
BENCHMARK(BM_ScanA4Colour300_Scanimage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SwitchOnTestBackend();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
