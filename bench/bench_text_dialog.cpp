// SPDX-License-Identifier: GPL-3.0-or-later
// The text dialog's preview refresh on the 24-megapixel photo: a change of the size bar, then
// the timer's tick that renders the caption at full size and scales it into the preview.
//
//   bench_text_dialog [benchmark options]
#include "bench/BenchPhoto.h"
#include "shell/Unit_Var.h"
#include "tools/Unit_DLG_Text.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSlider>
#include <benchmark/benchmark.h>

using namespace lmk;

namespace {

void BM_TextDialogRefresh(benchmark::State &state)
{
    TextName = QStringLiteral("Liberation Sans");
    TDLG_Text dialog(nullptr, bench::ThePhoto().Picture32);
    dialog.Memo_Text->setPlainText(QStringLiteral("Sommerferien an der Ostsee 2026"));
    dialog.Timer1Timer();
    bool larger = false;
    for (auto _ : state) {
        larger = !larger;
        dialog.TrackBar_TextSize->setValue(larger ? 51 : 50);
        dialog.Timer1Timer();
        benchmark::DoNotOptimize(dialog.PreviewBitmap());
    }
}

}  // namespace

BENCHMARK(BM_TextDialogRefresh)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");  // the dialog is made, never shown
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
