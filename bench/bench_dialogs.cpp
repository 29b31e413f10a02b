// SPDX-License-Identifier: GPL-3.0-or-later
// The cropping and alignment dialogs on the 24-megapixel photo: "Korrigieren" (the free
// rotation by 3 degrees and the copy into the shown size), and the repaint of one step of a
// drag, the frame moved by a pixel or the guide line's end moved by a pixel, which has to come
// in well under 33 ms for 30 steps a second.
//
//   bench_dialogs [benchmark options]
#include "bench/BenchPhoto.h"
#include "controls/TGuideLineImage.h"
#include "controls/TSelectionFrame.h"
#include "editing/Unit_DLG_Correction.h"
#include "editing/Unit_DLG_Cutting.h"
#include "imaging/Unit_Correction.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QWindow>
#include <benchmark/benchmark.h>

using namespace lmk;
using namespace lmk::bench;

namespace {

constexpr double kTurn = 3;  // degrees: the typical correction of a slightly turned scan

// Shows the dialog and waits until its window can be painted on.
void ShowExposed(QDialog &dialog)
{
    dialog.show();
    while (!dialog.windowHandle() || !dialog.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

void BM_Korrigieren(benchmark::State &state)
{
    const Photo &photo = ThePhoto();
    Bitmap shown(photo.Picture32.Width(), photo.Picture32.Height(), PixelFormat::pf32bit);
    for (auto _ : state) {
        correction::TurnInto(photo.Picture32, kTurn, shown);
        benchmark::DoNotOptimize(shown.ScanLine(0));
    }
}
BENCHMARK(BM_Korrigieren)->Unit(benchmark::kMillisecond);

// One step of dragging the cropping frame: the frame moves a pixel, the panel repaints what
// changed (the dimmed display where the frame was, the frame where it is now).
void BM_CuttingFrameDragStep(benchmark::State &state)
{
    TDLG_Cutting dialog(nullptr, ThePhoto().Picture32, QStringLiteral("Bildschnitt"));
    ShowExposed(dialog);
    TSelectionFrame *frame = dialog.CuttingFrame();
    frame->SetFrameGeometry({10, 10, 300, 200});
    int step = 1;
    for (auto _ : state) {
        frame->SetFrameGeometry(frame->geometry().translated(step, 0));
        dialog.Panel_Cutting->repaint();
        if (frame->x() >= 100 || frame->x() <= 10)
            step = -step;
    }
}
BENCHMARK(BM_CuttingFrameDragStep)->Unit(benchmark::kMillisecond);

// One step of drawing the guide line: the pointer moves a pixel with the button down, the
// display repaints with the line at its new place.
void BM_GuideLineDragStep(benchmark::State &state)
{
    TDLG_Correction dialog(nullptr, ThePhoto().Picture32);
    ShowExposed(dialog);
    QWidget *image = dialog.Image_Correction;
    const auto send = [image](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, QPointF(at), image->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(image, &event);
    };
    send(QEvent::MouseButtonPress, {20, 100});
    int x = 200;
    for (auto _ : state) {
        send(QEvent::MouseMove, {x, 120});
        image->repaint();
        x = x >= 500 ? 200 : x + 1;
    }
    send(QEvent::MouseButtonRelease, {x, 120});
}
BENCHMARK(BM_GuideLineDragStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
