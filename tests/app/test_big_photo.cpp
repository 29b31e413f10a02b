// SPDX-License-Identifier: GPL-3.0-or-later
// A 100-megapixel photo (12000 x 8400) taken through the real main window: opened, changed by
// every one-click operation and every tool dialog one after the other, and saved as JPEG.
//  - Each command's processor time on the user-interface thread stays within 1.5 x the figure
//    that bench_big_photo measured for its picture work on this machine (processor time, so a
//    machine busy with other work slows neither side; the figures file is named below).
//  - Whenever a command blocks the window for longer than a user notices, the busy pointer
//    shows.
//  - The peak memory of the whole road stays within six times the picture's 32-bit size.
// Takes 10 to 20 seconds in a release build; test.sh runs it alone, after the other tests
// (CTest label "big", see the README).
#include "app/Unit_Lumikon.h"
#include "imaging/PictureFiles.h"
#include "shell/BusyCursor.h"
#include "shell/Unit_Var.h"
#include "tests/app/MainWindowHome.h"
#include "tests/support/ModalDialogs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

using namespace lmk;

namespace {

constexpr int kWidth = 12000;
constexpr int kHeight = 8400;
constexpr double kPictureBytes32 = double(kWidth) * kHeight * 4;
constexpr double kPeakFactor = 6.0;
constexpr double kTimeFactor = 1.5;
constexpr int kAttempts = 5;
// A user takes a window that does not answer for longer than this without a busy pointer for
// a hung program (processor time of the user-interface thread).
constexpr std::chrono::milliseconds kLongestUnmarkedBlock{250};

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The part of the thread's processor time spent in the kernel (mostly giving fresh pages).
double ThreadSystemMs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
}

// The process's peak resident memory so far (VmHWM), in bytes.
double PeakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() * 1024;
    return -1;
}

// Starts a new measure of the peak: the kernel sets VmHWM back to the present resident size.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The benchmark's figures: Google Benchmark's JSON output of bench_big_photo, its median
// processor time per line in milliseconds. LUMIKON_BIG_PHOTO_FIGURES names a fresh run's file;
// without it the committed figures of this machine are used.
std::map<QString, double> BenchFigures(QString &source)
{
    source = qEnvironmentVariable("LUMIKON_BIG_PHOTO_FIGURES",
                                  QStringLiteral(LUMIKON_SOURCE_DIR "/bench/big_photo_figures.json"));
    QFile file(source);
    std::map<QString, double> figures;
    if (!file.open(QIODevice::ReadOnly))
        return figures;
    const QJsonArray runs = QJsonDocument::fromJson(file.readAll()).object().value("benchmarks").toArray();
    for (const QJsonValue &value : runs) {
        const QJsonObject run = value.toObject();
        if (run.value("run_type").toString() == "aggregate" && run.value("aggregate_name").toString() != "median")
            continue;
        if (run.value("time_unit").toString() != "ms")
            continue;
        // The median of repetitions wins over a single run of the same line.
        const QString name = run.value("run_name").toString(run.value("name").toString());
        if (run.value("run_type").toString() == "aggregate" || !figures.count(name))
            figures[name] = run.value("cpu_time").toDouble();
    }
    return figures;
}

// Watches the user-interface thread from a thread of its own: the thread is blocked while its
// event loop does not run a 5 ms timer. Records the longest stretch in which it was blocked and
// showed no busy pointer, as the processor time it worked in that stretch, so that a machine
// busy with other work does not lengthen it.
class TBlockWatch {
public:
    TBlockWatch()
    {
        pthread_getcpuclockid(pthread_self(), &FUiClock);
        FBeat.setInterval(5);
        QObject::connect(&FBeat, &QTimer::timeout, [this] { ++FBeats; });
        FBeat.start();
        FWatcher = std::thread([this] { Watch(); });
    }
    ~TBlockWatch()
    {
        FStop = true;
        FWatcher.join();
    }
    // Starts a new command: the stretch counts from now.
    void Restart()
    {
        FRestart = true;
        while (FRestart)
            std::this_thread::yield();
    }
    std::chrono::milliseconds Longest() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(FLongestNs.load()));
    }

private:
    std::int64_t UiCpuNs() const
    {
        timespec now{};
        clock_gettime(FUiClock, &now);
        return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    void Watch()
    {
        std::int64_t since = UiCpuNs();
        int seenBeats = FBeats;
        while (!FStop) {
            const std::int64_t cpu = UiCpuNs();
            const int beats = FBeats;
            if (FRestart) {
                since = cpu;
                FLongestNs = 0;
                FRestart = false;
            }
            if (TBusyCursor::Active() > 0 || beats != seenBeats) {
                seenBeats = beats;
                since = cpu;
            }
            FLongestNs = std::max(FLongestNs.load(), cpu - since);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    clockid_t FUiClock{};
    QTimer FBeat;
    std::thread FWatcher;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FRestart{false};
    std::atomic<int> FBeats{0};
    std::atomic<std::int64_t> FLongestNs{0};
};

// A photo-like picture: smooth colour gradients with fine stripes and a red spot, so that every
// operation has something to change and the JPEG file stays small.
QString MakeBigPhoto(const lmktest::TempFolder &home)
{
    Bitmap picture(kWidth, kHeight, PixelFormat::pf24bit);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t *row = picture.ScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            row[3 * x] = std::uint8_t(x * 255 / kWidth);
            row[3 * x + 1] = std::uint8_t(y * 255 / kHeight ^ ((x / 40) % 2) * 32);
            row[3 * x + 2] = std::uint8_t((x + y) * 255 / (kWidth + kHeight));
        }
    }
    const QString path = home.Path("gross.jpg");
    EncodeJpegFile(picture, path, 90, 300);
    return path;
}

struct TRoadStep {
    const char *Name;  // the benchmark line of its picture work
    TCommand Command;
    std::function<void(QWidget *dialog)> Answer;  // for a command that opens a dialog
};

void RemoveRedEyes(QWidget *dialog)
{
    dialog->findChild<QSlider *>(QStringLiteral("TrackBar_RedEye"))->setValue(7);
    dialog->findChild<QPushButton *>(QStringLiteral("Button_Remove"))->click();
    lmktest::PressOk(dialog);
}

void RepairASpot(QWidget *dialog)
{
    auto *image = dialog->findChild<QWidget *>(QStringLiteral("Image_Repair"));
    QTest::mouseClick(image, Qt::RightButton, {}, {1, 1});
    QTest::mouseClick(image, Qt::LeftButton, {}, {12, 5});
    lmktest::PressOk(dialog);
}

const TRoadStep kRoad[] = {
    {"Improve", TCommand::Improve, nullptr},
    {"AutoAdjust", TCommand::AutoAdjust, nullptr},
    {"Antialias", TCommand::Antialias, nullptr},
    {"RotateLeft", TCommand::RotateLeft, nullptr},
    {"RotateRight", TCommand::RotateRight, nullptr},
    {"FlipHorizontal", TCommand::FlipHorizontal, nullptr},
    {"FlipVertical", TCommand::FlipVertical, nullptr},
    {"Grayscale", TCommand::Grayscale, nullptr},
    {"Invert", TCommand::Invert, nullptr},
    {"Sepia", TCommand::Sepia, nullptr},
    {"Colorize", TCommand::Colorize, lmktest::PressOk},
    {"Resolution", TCommand::Resolution, lmktest::PressOk},
    {"Editing", TCommand::Editing, lmktest::PressOk},
    {"Sharpen", TCommand::Sharpen, lmktest::PressOk},
    {"Correction", TCommand::Correction, lmktest::StraightenAlongALine},
    {"Cutting", TCommand::Cutting, lmktest::PressOk},
    {"Repair", TCommand::Repair, RepairASpot},
    {"RedEye", TCommand::RedEye, RemoveRedEyes},
    {"Text", TCommand::Text, lmktest::PressOk},
    {"Frame", TCommand::Frame, lmktest::PressOk},
    {"Shade", TCommand::Shade, lmktest::PressOk},
};

class BigPhoto : public lmktest::MainWindowHome {
protected:
    lmktest::TMessageBoxAnswerer Answerer{QStringLiteral("OK")};  // the start's notes
};

struct TMeasure {
    QString Name;
    double CpuMs = 0;
    double SystemMs = 0;
    double WallMs = 0;
    std::chrono::milliseconds Unmarked{};
    double PeakBytes = 0;
};

TEST_F(BigPhoto, EveryCommandRunsOnA100MegapixelPhotoWithinItsTimeAndTheMemoryBound)
{
    QString figuresFile;
    const std::map<QString, double> figures = BenchFigures(figuresFile);
    ASSERT_FALSE(figures.empty()) << "no benchmark figures in " << figuresFile;
    const QString photo = MakeBigPhoto(Home);

    TForm_Lumikon window;
    window.show();
    // Exposed, so that the views paint every new picture as on a screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The answers the dialogs get: a frame and a shadow, a text on a band.
    TextHintergrund = true;

    TBlockWatch watch;
    std::vector<TMeasure> measures;
    double peak = 0;
    const auto run = [&](const QString &name, const std::function<void()> &command) {
        peak = std::max(peak, PeakResidentBytes());
        ResetPeak();
        watch.Restart();
        const double cpu = ThreadCpuMs();
        const double system = ThreadSystemMs();
        const auto start = std::chrono::steady_clock::now();
        command();
        const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
        measures.push_back({name, ThreadCpuMs() - cpu, ThreadSystemMs() - system, wall.count(), watch.Longest(), PeakResidentBytes()});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << name;
    };

    // A command over its time is undone and run again, up to kAttempts times in all, and its
    // fastest run counts: a machine shared with other work may slow any single run, but not
    // every run of a command that is within its time.
    const auto within = [&](const QString &name) {
        const auto figure = figures.find(name);
        return figure == figures.end() || measures.back().CpuMs <= kTimeFactor * figure->second;
    };
    const auto keepFastest = [&](std::size_t first) {
        const auto fastest = std::min_element(measures.begin() + std::ptrdiff_t(first), measures.end(),
                                              [](const TMeasure &a, const TMeasure &b) { return a.CpuMs < b.CpuMs; });
        TMeasure kept = *fastest;
        for (auto it = measures.begin() + std::ptrdiff_t(first); it != measures.end(); ++it)
            kept.Unmarked = std::max(kept.Unmarked, it->Unmarked);
        measures.resize(first);
        measures.push_back(kept);
    };

    // Runs `command` until it is within its time, at most kAttempts times; `again` undoes what
    // the previous run did.
    const auto measure = [&](const QString &name, const std::function<void()> &command,
                             const std::function<void()> &again) {
        const std::size_t first = measures.size();
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (attempt > 0)
                again();
            run(name, command);
            if (within(name))
                break;
        }
        keepFastest(first);
    };

    measure("Open", [&] { window.Document().OpenPictureFile(photo, true); }, [] {});
    ASSERT_EQ(window.Document().Current().Width(), kWidth);
    for (const TRoadStep &step : kRoad) {
        const std::shared_ptr<const Bitmap> before = window.Document().SharedCurrent();
        const QString name = QString::fromLatin1(step.Name);
        measure(
            name,
            [&] {
                if (step.Answer)
                    lmktest::WhenModalShown(step.Answer);
                window.RunCommand(step.Command);
            },
            [&] { window.RunCommand(TCommand::Undo); });
        EXPECT_NE(window.Document().SharedCurrent(), before) << step.Name << " changed nothing";
    }
    QString saved;
    int saves = 0;
    measure(
        "Save",
        [&] {
            saved = Home.Path(QStringLiteral("gespeichert%1.jpg").arg(++saves));
            lmktest::WhenModalShown([&](QWidget *dialog) {
                lmktest::WhenModalShown(lmktest::PressOk);  // the JPEG quality
                lmktest::TypeFileNameAndAccept(dialog, saved);
            });
            window.RunCommand(TCommand::Save);
        },
        [] {});
    peak = std::max(peak, PeakResidentBytes());

    const Bitmap &last = window.Document().Current();
    const QString identified = lmktest::RunTool(QStringLiteral("identify"), {QStringLiteral("-ping"), saved});
    EXPECT_TRUE(identified.contains(QStringLiteral(" JPEG %1x%2 ").arg(last.Width()).arg(last.Height())))
        << identified << "; messages shown: " << Answerer.Texts.join(QStringLiteral(" | "));

    std::printf("%-16s %10s %10s %10s %10s %6s %11s %8s\n", "command", "cpu_ms", "system_ms", "bench_ms", "wall_ms",
                "ratio", "unmarked", "peak_x");
    for (const TMeasure &measure : measures) {
        const auto figure = figures.find(measure.Name);
        const double bench = figure == figures.end() ? 0 : figure->second;
        std::printf("%-16s %10.1f %10.1f %10.1f %10.1f %6.2f %8lld ms %8.2f\n", qPrintable(measure.Name), measure.CpuMs,
                    measure.SystemMs, bench, measure.WallMs, bench > 0 ? measure.CpuMs / bench : 0.0,
                    (long long)measure.Unmarked.count(), measure.PeakBytes / kPictureBytes32);
        EXPECT_NE(figure, figures.end()) << "no benchmark line " << measure.Name << " in " << figuresFile;
        if (figure != figures.end()) {
            EXPECT_LE(measure.CpuMs, kTimeFactor * bench) << measure.Name;
        }
        EXPECT_LE(measure.Unmarked, kLongestUnmarkedBlock) << measure.Name << " blocks without the busy pointer";
    }
    std::printf("peak memory %.0f MB = %.2f x the picture's 32-bit size (bound %.1f x)\n", peak / 1e6,
                peak / kPictureBytes32, kPeakFactor);
    EXPECT_LE(peak, kPeakFactor * kPictureBytes32);
}

}  // namespace
