// SPDX-License-Identifier: GPL-3.0-or-later
// The page raster every print kind composes into: one A4 sheet at 300 dots per inch, white when
// new, stretched at print time onto the printer's whole printable area. All sizes of the print
// layouts are pixels of this raster. Also the pieces the page composers share: the cover size of
// a picture for a box, the covering picture cut to a box, and lines drawn as the page layouts
// count them.
#pragma once

#include "imaging/Bitmap.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lmk {

class Canvas;

constexpr int kPageWidth = 2480;   // A4 width (210 mm) at 300 dpi
constexpr int kPageHeight = 3508;  // A4 height (297 mm) at 300 dpi
constexpr int kPageDpi = 300;
constexpr int kPreviewWidth = 300;   // the page seen at about 0.12 of its size
constexpr int kPreviewHeight = 425;

enum class PageOrientation { Portrait, Landscape };

// A new white page raster at 32 bits: 2480 x 3508 in portrait, 3508 x 2480 in landscape.
Bitmap NewPageRaster(PageOrientation orientation = PageOrientation::Portrait);
// A new white 300 x 425 preview picture at 32 bits.
Bitmap NewPreview();

// The size to which a picture of pw x ph is resized so that it covers a box of W x H in both
// directions: height := H and width := trunc(H * (pw / ph)); if width < W: width := W and height
// := trunc(W * (H / previous width)); if then height < H: height := H and width := trunc(H * (W /
// previous height)). Each quotient is formed first, in floating point. A picture so thin that a
// side would come out 0 keeps 1 there (the next quotient would divide by it), and a side is held
// at kMaxCoverSide so an extreme aspect ratio cannot overflow. An empty box or picture gives 0 x 0.
QSize CoverSize(int pw, int ph, int boxWidth, int boxHeight);
constexpr int kMaxCoverSide = 1 << 28;

// The part of `picture`, resized to `cover` (ResizeHighQuality, bicubic, without keeping
// proportions), that starts at `origin` and is at most `size` large; only that part is
// computed. 32 bits.
Bitmap CoverPart(const Bitmap &picture, QSize cover, QPoint origin, QSize size);
// The offset at which the centre of a resized picture of `cover` meets the centre of a box of
// `box`: cover div 2 - box div 2 on each axis, 0 when negative.
QPoint CentredOffset(QSize cover, QSize box);

// A horizontal or vertical line from `from` towards `to` with the canvas's pen, the end point
// itself left out, as the page layouts measure their lines (a line from (0, 0) to (30, 0) covers
// the columns 0 ... 29). Throws std::invalid_argument for a slanted line.
void PageLine(Canvas &canvas, QPoint from, QPoint to);

}  // namespace lmk
