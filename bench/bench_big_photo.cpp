// SPDX-License-Identifier: GPL-3.0-or-later
// The picture work of every command on a 100-megapixel photo (12000 x 8400), one line per
// command: opening the JPEG (with the archive's thumbnail), each one-click operation on a 32-bit working copy, each tool dialog
// made on the photo, answered as the big-photo road of tests/app/test_big_photo.cpp answers it
// and its result taken, and saving as JPEG (with the archive's thumbnail); each line ends with the new picture shown once in a
// view as the main window shows it (reduced to the view's size). That test holds each command of the main window to
// 1.5 x these figures (processor time), so the window's own part of a command (undo step, views,
// handing the result over) must stay small beside the picture work.
//
// Refreshing the figures the test reads, on a release build of the machine that runs the test:
//   build/bench/bench_big_photo --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//       --benchmark_out=bench/big_photo_figures.json --benchmark_out_format=json   (one command)
#include "archive/Thumbnail.h"
#include "controls/TGuideLineImage.h"
#include "controls/TLMKSmoothImage.h"
#include "editing/Unit_DLG_Correction.h"
#include "editing/Unit_DLG_Cutting.h"
#include "editing/Unit_DLG_Editor.h"
#include "editing/Unit_DLG_Resolution.h"
#include "editing/Unit_DLG_Sharpen.h"
#include "imaging/PictureFiles.h"
#include "imaging/Unit_Graph.h"
#include "imaging/Unit_Tone.h"
#include "shell/Unit_Var.h"
#include "tools/Unit_DLG_Frame.h"
#include "tools/Unit_DLG_RedEye.h"
#include "tools/Unit_DLG_Repair.h"
#include "tools/Unit_DLG_Shade.h"
#include "tools/Unit_DLG_Text.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace lmk;

namespace {

constexpr int kWidth = 12000;
constexpr int kHeight = 8400;
constexpr int kJpegQuality = 90;
constexpr int kDpi = 300;
constexpr int kViewWidth = 640, kViewHeight = 480;  // about a view's size in the main window

// The road's photo: smooth colour gradients with fine stripes.
struct TBigPhoto {
    QTemporaryDir Folder;
    QString JpegFile;
    Bitmap Picture32;

    TBigPhoto() : Picture32(kWidth, kHeight, PixelFormat::pf24bit)
    {
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t *row = Picture32.ScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                row[3 * x] = std::uint8_t(x * 255 / kWidth);
                row[3 * x + 1] = std::uint8_t(y * 255 / kHeight ^ ((x / 40) % 2) * 32);
                row[3 * x + 2] = std::uint8_t((x + y) * 255 / (kWidth + kHeight));
            }
        }
        JpegFile = Folder.filePath(QStringLiteral("gross.jpg"));
        EncodeJpegFile(Picture32, JpegFile, kJpegQuality, kDpi);
        Picture32.SetFormat(PixelFormat::pf32bit);
    }
};

const TBigPhoto &ThePhoto()
{
    static const TBigPhoto photo;
    return photo;
}

// The new picture shown as a view of the main window shows it: reduced to the view's size in
// its first paint. Every command ends so; opening shows the photo in both views.
void Show(std::shared_ptr<const Bitmap> picture)
{
    static TLMKSmoothImage *view = [] {
        auto *made = new TLMKSmoothImage;
        made->SetCenter(true);
        made->SetProportional(true);
        made->SetStretch(false);
        made->resize(kViewWidth, kViewHeight);
        return made;
    }();
    view->SetPicture(std::move(picture));
    (void)view->grab();
    view->ClearPicture();
}

void Show(Bitmap picture) { Show(std::make_shared<const Bitmap>(std::move(picture))); }

// Opening: the JPEG decoded and the archive's thumbnail made from the picture.
void Open(benchmark::State &state)
{
    for (auto _ : state) {
        Bitmap picture = DecodeJpegFile(ThePhoto().JpegFile);
        Bitmap thumbnail = MakeThumbnail(picture);
        benchmark::DoNotOptimize(thumbnail.ScanLine(0));
        const auto opened = std::make_shared<const Bitmap>(std::move(picture));
        Show(opened);
        Show(opened);
    }
}

// Saving: the JPEG written and the saved picture's thumbnail made for the archive.
void Save(benchmark::State &state)
{
    const QString file = ThePhoto().Folder.filePath(QStringLiteral("gespeichert.jpg"));
    for (auto _ : state) {
        EncodeJpegFile(ThePhoto().Picture32, file, JpegQuality, kDpi);
        Bitmap thumbnail = MakeThumbnail(ThePhoto().Picture32);
        benchmark::DoNotOptimize(thumbnail.ScanLine(0));
        Show(Bitmap(ThePhoto().Picture32));  // the saved picture becomes the original
    }
}

// A one-click operation: a 32-bit working copy of the photo, changed by the operation.
void Quick(benchmark::State &state, const std::function<void(Bitmap &)> &operation)
{
    for (auto _ : state) {
        Bitmap working = Bitmap::Converted(ThePhoto().Picture32, PixelFormat::pf32bit);
        operation(working);
        Show(std::move(working));
    }
}

// A tool dialog: made on the photo, shown, answered, its result taken (shared where the main
// window takes it shared, else copied as the main window copies it) and shown.
template <class Dialog>
void Tool(benchmark::State &state, const std::function<std::unique_ptr<Dialog>()> &make,
          const std::function<void(Dialog &)> &answer,
          const std::function<std::shared_ptr<const Bitmap>(Dialog &)> &take)
{
    for (auto _ : state) {
        std::unique_ptr<Dialog> dialog = make();
        dialog->show();
        QCoreApplication::processEvents();
        answer(*dialog);
        std::shared_ptr<const Bitmap> result = take(*dialog);
        dialog.reset();
        Show(std::move(result));
    }
}

void ClickOk(QWidget &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("Button_OK"))->click(); }

template <class Dialog>
std::function<std::unique_ptr<Dialog>()> Made(const char *caption = nullptr)
{
    return [caption] {
        if constexpr (std::is_constructible_v<Dialog, QWidget *, const Bitmap &, QString>)
            return std::make_unique<Dialog>(nullptr, ThePhoto().Picture32, QString::fromUtf8(caption));
        else
            return std::make_unique<Dialog>(nullptr, ThePhoto().Picture32);
    };
}

void Resolution(benchmark::State &state)
{
    for (auto _ : state) {
        Bitmap copy = ThePhoto().Picture32;
        {
            TDLG_Resolution dialog(nullptr, copy);
            dialog.show();
            QCoreApplication::processEvents();
            ClickOk(dialog);
        }
        Show(std::move(copy));
    }
}

void Register()
{
    const auto ms = [](benchmark::internal::Benchmark *line) { line->Unit(benchmark::kMillisecond); };
    ms(benchmark::RegisterBenchmark("Open", Open));
    const std::pair<const char *, std::function<void(Bitmap &)>> quick[] = {
        {"Improve", [](Bitmap &picture) { AutoLevels(picture); }},
        {"AutoAdjust", AutoAdjust},
        {"Antialias", [](Bitmap &picture) { Smooth(picture, 1); }},
        {"RotateLeft", [](Bitmap &picture) { RotateFlip(picture, RotateFlipKind::TurnLeft); }},
        {"RotateRight", [](Bitmap &picture) { RotateFlip(picture, RotateFlipKind::TurnRight); }},
        {"FlipHorizontal", [](Bitmap &picture) { RotateFlip(picture, RotateFlipKind::MirrorLeftRight); }},
        {"FlipVertical", [](Bitmap &picture) { RotateFlip(picture, RotateFlipKind::MirrorTopBottom); }},
        {"Grayscale", Grayscale},
        {"Invert", InvertColors},
        {"Sepia", [](Bitmap &picture) { Sepia(picture, kSepiaAmount); }},
        {"Colorize", [](Bitmap &picture) { Colorize(picture, QColor(255, 128, 0)); }},
    };
    for (const auto &[name, operation] : quick)
        ms(benchmark::RegisterBenchmark(name, [operation](benchmark::State &state) { Quick(state, operation); }));

    ms(benchmark::RegisterBenchmark("Resolution", Resolution));
    ms(benchmark::RegisterBenchmark("Editing", [](benchmark::State &state) {
        Tool<TDLG_Editor>(state, Made<TDLG_Editor>(), ClickOk, [](TDLG_Editor &d) { return std::make_shared<const Bitmap>(d.GetAdjustBitmap()); });
    }));
    ms(benchmark::RegisterBenchmark("Sharpen", [](benchmark::State &state) {
        Tool<TDLG_Sharpen>(state, Made<TDLG_Sharpen>(), ClickOk, [](TDLG_Sharpen &d) { return d.SharedSharpenBitmap(); });
    }));
    ms(benchmark::RegisterBenchmark("Correction", [](benchmark::State &state) {
        Tool<TDLG_Correction>(
            state, Made<TDLG_Correction>(),
            [](TDLG_Correction &dialog) {
                QWidget *image = dialog.Image_Correction;
                QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, {20, 100});
                QTest::mouseMove(image, {400, 121});
                QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, {400, 121});
                dialog.Button_CorrectionClick();
                ClickOk(dialog);
            },
            [](TDLG_Correction &d) { return d.SharedCorrectionBitmap(); });
    }));
    ms(benchmark::RegisterBenchmark("Cutting", [](benchmark::State &state) {
        Tool<TDLG_Cutting>(state, Made<TDLG_Cutting>("Bildschnitt"), ClickOk, [](TDLG_Cutting &d) {
            Bitmap result;
            d.GetCuttingBitmap(result);
            return std::make_shared<const Bitmap>(std::move(result));
        });
    }));
    ms(benchmark::RegisterBenchmark("Repair", [](benchmark::State &state) {
        Tool<TDLG_Repair>(
            state, Made<TDLG_Repair>("Bildfehler korrigieren"),
            [](TDLG_Repair &dialog) {
                auto *image = dialog.findChild<QWidget *>(QStringLiteral("Image_Repair"));
                QTest::mouseClick(image, Qt::RightButton, {}, {1, 1});
                QTest::mouseClick(image, Qt::LeftButton, {}, {12, 5});
                ClickOk(dialog);
            },
            [](TDLG_Repair &d) { return d.SharedRepairBitmap(); });
    }));
    ms(benchmark::RegisterBenchmark("RedEye", [](benchmark::State &state) {
        Tool<TDLG_RedEye>(
            state, Made<TDLG_RedEye>(),
            [](TDLG_RedEye &dialog) {
                dialog.findChild<QSlider *>(QStringLiteral("TrackBar_RedEye"))->setValue(7);
                dialog.findChild<QPushButton *>(QStringLiteral("Button_Remove"))->click();
                ClickOk(dialog);
            },
            [](TDLG_RedEye &d) { return d.SharedRedEyeBitmap(); });
    }));
    ms(benchmark::RegisterBenchmark("Text", [](benchmark::State &state) {
        Tool<TDLG_Text>(
            state, Made<TDLG_Text>(),
            [](TDLG_Text &dialog) {
                dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo_Text"))->setPlainText(QStringLiteral("Grüße"));
                ClickOk(dialog);
            },
            [](TDLG_Text &d) { return std::make_shared<const Bitmap>(d.GetTextBitmap()); });
    }));
    ms(benchmark::RegisterBenchmark("Frame", [](benchmark::State &state) {
        Tool<TDLG_Frame>(state, Made<TDLG_Frame>(), ClickOk, [](TDLG_Frame &d) { return std::make_shared<const Bitmap>(d.GetFrameBitmap()); });
    }));
    ms(benchmark::RegisterBenchmark("Shade", [](benchmark::State &state) {
        Tool<TDLG_Shade>(state, Made<TDLG_Shade>(), ClickOk, [](TDLG_Shade &d) { return std::make_shared<const Bitmap>(d.GetShadeBitmap()); });
    }));
    ms(benchmark::RegisterBenchmark("Save", Save));
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The road's answers: a text on a band (as the test sets it).
    TextHintergrund = true;
    (void)ThePhoto();  // made before the clock runs, not inside the first line's first run
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
