// SPDX-License-Identifier: GPL-3.0-or-later
// Where the full-screen view places its picture and how a zoom step changes it. The panel that
// holds the picture is the only zoom state: a step scales its size by 1.25 and centres it again.
#pragma once

#include <QRect>
#include <QSize>
#include <optional>

namespace lmk {

inline constexpr double kFullscreenZoomStep = 1.25;
// Zooming in stops while either side of the panel has reached this length, so the picture's
// scaled copy and the window system's coordinates stay in bounds.
inline constexpr int kFullscreenMaxExtent = 10000;
// Zooming out stops before either side would come down to this length or less.
inline constexpr int kFullscreenMinExtent = 100;

// The panel's place when the view opens on a screen of `screen` pixels: a picture larger than
// the screen in either direction takes the screen's height with its proportions (a panorama may
// then reach beyond the sides); a smaller one keeps its own size. Centred either way.
QRect FullscreenStartRect(QSize screen, QSize picture);

// `panel` centred in `window` (halves taken separately with integer division, as the view has
// always placed it, so an odd size leans to the left and top).
QRect FullscreenCentred(QSize window, QSize panel);

// The panel size one step in or out, or nothing when the step is refused.
std::optional<QSize> FullscreenZoomIn(QSize panel);
std::optional<QSize> FullscreenZoomOut(QSize panel);

}  // namespace lmk
