// SPDX-License-Identifier: GPL-3.0-or-later
// The picture archive at start and exit: reading a full archive of 50 thumbnails (105 x 78)
// into the thumbnail list with the layout of its tiles, and writing it. The thumbnail itself
// (a 24-megapixel photo scaled to 105 x 78) is timed by BM_ResizeBicubic105x78. And a list of
// 1000 tiles in memory scrolled a step at a time: each step and the paint of the view it shows
// must stay within one frame of a 60 Hz screen (16 ms) to scroll without a visible stall; the
// counters give the median and the longest step of the run, in wall-clock time and in processor
// time of the thread (which a machine busy with other work does not lengthen).
#include "archive/Unit_ArchiveFile.h"
#include "archive/TThumbsList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <benchmark/benchmark.h>
#include <vector>

using namespace lmk;

namespace {

// Fifty existing picture files and an archive of them.
struct TArchiveOnDisk {
    QTemporaryDir Folder;
    QString Path = Folder.filePath("thumbs.dat");

    TArchiveOnDisk()
    {
        TThumbsList list;
        for (int i = 0; i < kArchiveMaxRecords; ++i) {
            const QString picture = Folder.filePath(QStringLiteral("Urlaub %1.jpg").arg(i));
            QFile(picture).open(QIODevice::WriteOnly);
            auto thumbnail = std::make_unique<Bitmap>(105, 78, PixelFormat::pf32bit);
            thumbnail->Fill(std::uint8_t(i * 5), 120, 200);
            list.AddThumbItem({}, {}, picture, {}, {}, 0, 0, std::move(thumbnail), false);
        }
        SaveArchiveFile(Path, list);
    }
};

// The list as the archive panel holds it: two columns of 120 x 120 tiles.
void ArchivePanelSettings(TThumbsList &list)
{
    list.resize(272, 700);
    list.ShowIcons = list.ShowStars = list.ShowNames = list.ShowDates = list.ShowCategorys = false;
}

void BM_LoadArchive50(benchmark::State &state)
{
    const TArchiveOnDisk archive;
    TThumbsList list;
    ArchivePanelSettings(list);
    for (auto _ : state) {
        if (!LoadArchiveFile(archive.Path, list) || list.GetThumbsCount() != kArchiveMaxRecords) {
            state.SkipWithError("the archive did not read back");
            break;
        }
    }
}
BENCHMARK(BM_LoadArchive50)->Unit(benchmark::kMillisecond);

void BM_SaveArchive50(benchmark::State &state)
{
    const TArchiveOnDisk archive;
    TThumbsList list;
    ArchivePanelSettings(list);
    LoadArchiveFile(archive.Path, list);
    for (auto _ : state)
        SaveArchiveFile(archive.Path, list);
}
BENCHMARK(BM_SaveArchive50)->Unit(benchmark::kMillisecond);

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void BM_ScrollStep1000Tiles(benchmark::State &state)
{
    constexpr int kTiles = 1000;
    TThumbsList list;
    ArchivePanelSettings(list);
    list.show();
    for (int i = 0; i < kTiles; ++i) {
        auto thumbnail = std::make_unique<Bitmap>(105, 78, PixelFormat::pf32bit);
        thumbnail->Fill(std::uint8_t(i), 120, 200);
        list.AddThumbItem({}, {}, QStringLiteral("/bilder/Urlaub %1.jpg").arg(i), {}, {}, 0, 0, std::move(thumbnail),
                          false);
    }
    list.ArrangeThumbs();
    QCoreApplication::processEvents();
    QWidget *view = list.viewport();
    QImage screen(view->size(), QImage::Format_RGB32);
    QScrollBar &bar = *list.verticalScrollBar();
    std::vector<double> wall, cpu;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const double cpuStart = ThreadCpuMs();
        if (bar.value() == bar.maximum())
            bar.setValue(0);
        else
            bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        view->render(&screen);
        cpu.push_back(ThreadCpuMs() - cpuStart);
        wall.push_back(clock.nsecsElapsed() / 1e6);
    }
    for (auto *times : {&wall, &cpu})
        std::sort(times->begin(), times->end());
    state.counters["median_ms"] = wall[wall.size() / 2];
    state.counters["max_ms"] = wall.back();
    state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["max_cpu_ms"] = cpu.back();
}
BENCHMARK(BM_ScrollStep1000Tiles)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");  // the tiles are widgets; no screen is needed
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
