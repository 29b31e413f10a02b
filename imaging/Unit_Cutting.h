// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the cropping dialog: the panel fitted to the picture, the display scale z,
// the mapping of panel lengths to picture pixels, the frame sizes of the three ratio modes and
// of one keypad or wheel step, and the cut-out itself. The alignment dialog fits its panel and
// maps its cutting rectangle the same way.
#pragma once

#include "imaging/Bitmap.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

namespace lmk {

// Free, 4 : 3, 16 : 9 (always landscape).
enum class TRatioMode { rmNo, rmSmall, rmWide };

namespace cutting {

inline constexpr QSize kMaxPanel{609, 474};  // the panel's design size, its largest
inline constexpr int kPanelBorder = 1;        // the lowered border around the display
inline constexpr int kFrameMargin = 10;       // a new frame keeps this distance to the panel's edges
inline constexpr int kKeyStep = 3;            // pixels of width per keypad or wheel step
inline constexpr int kMinFrame = 15;          // the selection frame's smallest width and height

// The panel shrunk to the picture's proportions, starting from its present size: a picture
// smaller than the panel keeps its own size, a larger one fills the panel's width (landscape
// or square) or height (portrait), and the height never exceeds the panel's.
QSize FitPanel(QSize panel, QSize picture);

// The display inside a panel's border; at least one pixel each way, also for the panel of a
// picture one or two pixels wide or high.
inline QSize DisplaySize(QSize panel)
{
    return {std::max(panel.width() - 2 * kPanelBorder, 1), std::max(panel.height() - 2 * kPanelBorder, 1)};
}

// The display scale in percent: display width * 100 / picture width for landscape pictures,
// else display height * 100 / picture height. Raises FloatDivisionByZero for an empty picture.
double DisplayScale(QSize display, QSize picture);

// A length or coordinate n on the display in picture pixels: Round(n * 100 / z).
int ToPicture(int n, double z);

// The rectangle of the picture under `onDisplay` (left, top, width, height mapped one by one,
// right = left + width), cut to the picture's area.
QRect PictureRect(QRect onDisplay, double z, QSize picture);

// The frame of a ratio mode on a panel: the panel less the margin on every side, locked modes
// as wide as fits with their proportion.
QSize RatioFrameSize(TRatioMode mode, QSize panel);

// Where a new frame is placed: the margin from the top-left corner, or less on a panel too small
// for the margin and a frame of the smallest size, so that the frame stays on the panel.
QPoint RatioFramePlace(QSize panel);

// The frame after one keypad or wheel step: width +-3, height +-3 when free, else the width's
// 3 / 4 or 9 / 16.
QSize StepFrameSize(TRatioMode mode, QSize frame, bool grow);

// The part `area` of the picture, copied unscaled into a new 32-bit picture. An area that holds
// no pixel of the picture (a frame smaller than one picture pixel) cuts nothing away: the result
// is then the whole picture, never an empty one.
Bitmap CopyArea(const Bitmap &picture, QRect area);

}  // namespace cutting
}  // namespace lmk
