// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the alignment dialog: the angle of the guide line, the zoom between display
// and picture, the guide line's width, the dashed cutting rectangle and its steps, the turn of
// the unchanged picture into the shown size and the cut.
#pragma once

#include "imaging/Bitmap.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace lmk::correction {

inline constexpr int kCutPercent = 90;     // the cutting rectangle's share of the display
inline constexpr int kGrowPercent = 101;   // one step of the cutting rectangle
inline constexpr int kShrinkPercent = 99;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;

// The turn in degrees (positive clockwise) that makes the line from `start` to `end`
// horizontal, or vertical when `vertical` is set: -atan(dy / dx) resp. atan(dx / dy). A line
// standing at right angles to its mode gives +-90 degrees, the angle it really has; a line of
// zero length has no angle.
std::optional<double> CorrectionAngle(QPoint start, QPoint end, bool vertical);

// Picture pixels per display pixel, at least 1: measured along the picture's longer side, unless
// the other side would then not fit into the display (a panel of other proportions than the
// picture's), where that side decides.
double ZoomFactor(QSize picture, QSize display);

// The guide line's pen width in picture pixels: half a percent of the width, at least 1.
int GuideLineWidth(int pictureWidth);

// The cutting rectangle at 90 % of the display, centred.
QRect CuttingRect(QSize display);

// The cutting rectangle one step larger or smaller, centred on the display again; no result when
// it would leave the panel.
std::optional<QRect> StepCuttingRect(QRect rect, bool grow, QSize display, QSize panel);

// "Korrigieren": `shown` (its size kept) becomes white with `unchanged` turned by `angle`
// degrees laid over it, both centres together.
void TurnInto(const Bitmap &unchanged, double angle, Bitmap &shown);

// "Schneiden": the part of `shown` under `rect` (display coordinates, display of `display`
// size), stretched back to the shown size when `stretch` is set. The result is 32 bits.
Bitmap CutShown(const Bitmap &shown, QRect rect, QSize display, bool stretch);

// The picture scaled by area averaging to 1 / zoom of its size, cut to the display's size, so that
// display pixel n lies over picture pixel n * zoom. The result is 32 bits.
Bitmap DisplayPicture(const Bitmap &picture, double zoom, QSize display);

}  // namespace lmk::correction
