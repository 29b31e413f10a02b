// SPDX-License-Identifier: GPL-3.0-or-later
// Timings of the decoration and retouching routines on the 24-megapixel photo: the six frame
// styles over a colour and over a texture, the drop shadow, the caption's preview (rendered at
// full size, then scaled), red-eye removal in a 500 x 500 frame and one stamp of the repair brush
// at its largest size, each with what the dialog keeps for its undo.
#include "bench/BenchPhoto.h"
#include "imaging/DropShadow.h"
#include "imaging/FrameResources.h"
#include "imaging/PictureFrame.h"
#include "imaging/RedEye.h"
#include "imaging/RepairStamp.h"
#include "imaging/TextOverlay.h"

#include <benchmark/benchmark.h>

using namespace lmk;

namespace {

using namespace lmk::bench;

// Argument: the style's index, 0 "Standard" ... 5 "Clover"; white as in the dialog's default.
void BM_Frame(benchmark::State &state)
{
    const auto style = FrameStyle(state.range(0));
    OnCopy(state, [style](Bitmap &b) { ApplyFrame(b, style, Qt::white, nullptr); });
}

void BM_FrameTexture(benchmark::State &state)
{
    const auto style = FrameStyle(state.range(0));
    const Bitmap texture = LoadTexture(0);
    OnCopy(state, [style, &texture](Bitmap &b) { ApplyFrame(b, style, Qt::white, &texture); });
}

// The dialog's defaults: width 10, thickness 75.
void BM_AddShadow(benchmark::State &state)
{
    OnCopy(state, [](Bitmap &b) { AddShadow(b, 10, 175, Qt::white); });
}

// The dialog's preview after a change, with its default settings.
void BM_TextPreview(benchmark::State &state)
{
    const Photo &photo = ThePhoto();
    TTextStyle style;
    style.FontName = QStringLiteral("Liberation Sans");
    const QString text = QStringLiteral("Sommerferien an der Ostsee 2026");
    for (auto _ : state) {
        Bitmap preview = TextPreview(photo.Picture32, text, style, 240, 289);
        benchmark::DoNotOptimize(preview.ScanLine(0));
    }
}

// "Entfernen" at the default intensity on a 500 x 500 frame of the picture, which the dialog has
// made 24 bits with its first removal.
void BM_RemoveRedEye500(benchmark::State &state)
{
    Bitmap picture = ThePhoto().Picture24;
    for (auto _ : state) {
        RemoveRedEye(picture, 2000, 1500, 2500, 2000, 4);
        benchmark::DoNotOptimize(picture.ScanLine(1500));
    }
}

// "Entfernen" as the dialog does it: the treated rectangle kept for undo, then the removal.
void BM_RedEyeRemovalWithUndo500(benchmark::State &state)
{
    Bitmap picture = ThePhoto().Picture24;
    for (auto _ : state) {
        Bitmap undo = CopyArea(picture, QRect(2000, 1500, 501, 501));
        RemoveRedEye(picture, 2000, 1500, 2500, 2000, 4);
        benchmark::DoNotOptimize(undo.ScanLine(0));
    }
}

// One stamp of a 60 x 60 segment on the 32-bit working picture of the repair dialog, with the
// area under it kept for undo.
void BM_RepairStamp60(benchmark::State &state)
{
    Bitmap picture = ThePhoto().Picture24;
    picture.SetFormat(PixelFormat::pf32bit);
    const Bitmap segment = CopySquare(picture, {1000, 1000}, 60);
    for (auto _ : state) {
        Bitmap undo = CopySquare(picture, {3000, 2000}, 60);
        DrawPiece(picture, segment, {3000, 2000});
        benchmark::DoNotOptimize(undo.ScanLine(0));
    }
}

void FrameStyles(benchmark::internal::Benchmark *b)
{
    for (int style = 0; style < kFrameStyleCount; ++style)
        b->Arg(style);
}

}  // namespace

BENCHMARK(BM_Frame)->Apply(FrameStyles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTexture)->Apply(FrameStyles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddShadow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveRedEye500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedEyeRemovalWithUndo500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairStamp60)->Unit(benchmark::kMicrosecond);
