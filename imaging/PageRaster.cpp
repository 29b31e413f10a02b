// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PageRaster.h"

#include "imaging/Canvas.h"
#include "imaging/Numeric.h"
#include "imaging/Unit_Graph.h"

#include <algorithm>
#include <stdexcept>

namespace lmk {

namespace {

// A 32-bit raster filled white, the blank background every page composer draws onto.
Bitmap WhitePicture(int width, int height)
{
    Bitmap picture(width, height, PixelFormat::pf32bit);
    picture.Fill(255, 255, 255);
    return picture;
}

// trunc(x) held within 1 ... kMaxCoverSide.
int CoverSide(double x) { return Trunc(std::clamp(x, 1.0, double(kMaxCoverSide))); }

// Gives -1, 0 or 1 from the two comparisons; PageLine uses it to step one pixel back towards
// `from`.
int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

Bitmap NewPageRaster(PageOrientation orientation)
{
    return orientation == PageOrientation::Portrait ? WhitePicture(kPageWidth, kPageHeight)
                                                    : WhitePicture(kPageHeight, kPageWidth);
}

Bitmap NewPreview() { return WhitePicture(kPreviewWidth, kPreviewHeight); }

// Each size goes through FDiv below, so a zero or negative side is answered with 0 x 0 before any
// quotient is formed.
QSize CoverSize(int pw, int ph, int boxWidth, int boxHeight)
{
    if (pw <= 0 || ph <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return QSize(0, 0);
    int height = boxHeight;
    // Example: a 4000 x 3000 picture for a 1063 x 709 box gives width trunc(709 * 1.3333) = 945,
    // which is under 1063. So height becomes trunc(1063 * 709 / 945) = 797 and width 1063. Since
    // 797 >= 709, the third step is skipped.
    int width = CoverSide(boxHeight * FDiv(pw, ph));
    if (width < boxWidth) {
        // CoverSide keeps `width` at least 1, so this quotient never divides by 0.
        height = CoverSide(boxWidth * FDiv(boxHeight, width));
        width = boxWidth;
        if (height < boxHeight) {
            width = CoverSide(boxHeight * FDiv(boxWidth, height));
            height = boxHeight;
        }
    }
    return QSize(width, height);
}

Bitmap CoverPart(const Bitmap &picture, QSize cover, QPoint origin, QSize size)
{
    // The part is clipped to the cover's extent, so it never reaches past the resized picture's
    // right or bottom edge.
    const QRect part(origin.x(), origin.y(), std::clamp(size.width(), 0, cover.width() - origin.x()),
                     std::clamp(size.height(), 0, cover.height() - origin.y()));
    return ResizedPart(picture, cover.width(), cover.height(), part, InterpolationMode::HighQualityBicubic);
}

QPoint CentredOffset(QSize cover, QSize box)
{
    // Each half is truncated on its own: a 1063 x 797 cover and a 1063 x 709 box give (531 - 531,
    // 398 - 354) = (0, 44).
    return QPoint(std::max(cover.width() / 2 - box.width() / 2, 0), std::max(cover.height() / 2 - box.height() / 2, 0));
}

void PageLine(Canvas &canvas, QPoint from, QPoint to)
{
    if (from.x() != to.x() && from.y() != to.y())
        throw std::invalid_argument("PageLine: only horizontal and vertical lines");
    // Equal points would give two zero signs and hand canvas.Line a single point; nothing is drawn
    // instead.
    if (from == to)
        return;
    // The end is pulled one pixel back towards `from`, so (0, 0) to (30, 0) reaches canvas.Line as
    // (0, 0) to (29, 0).
    canvas.Line(from, to - QPoint(Sign(to.x() - from.x()), Sign(to.y() - from.y())));
}

}  // namespace lmk
