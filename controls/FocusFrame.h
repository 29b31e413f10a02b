// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard focus frame of the painted controls: a one-pixel outline inside the control whose
// pixels alternate between white and black, so it stays visible on the dark bars, on the light
// hover and pressed looks and on any picture.
#pragma once

#include <QColor>
#include <QRect>
#include <QSize>

class QPainter;

namespace lmk {

inline const QColor kFocusFrameLight{0xFF, 0xFF, 0xFF};
inline const QColor kFocusFrameDark{0x00, 0x00, 0x00};

// The outline's rectangle in a control of `size`: `inset` pixels inside its edges; empty when the
// control is too small to hold it.
QRect FocusFrameRect(QSize size, int inset);

// The colour of the outline's pixel at (x, y): light where x + y is even, dark where it is odd.
QColor FocusFrameColor(int x, int y);

// Paints the outline of `frame` (its outermost pixels) with FocusFrameColor.
void PaintFocusFrame(QPainter &painter, const QRect &frame);

}  // namespace lmk
