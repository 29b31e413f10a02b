// SPDX-License-Identifier: GPL-3.0-or-later
// Finding what was drawn on a page raster: the bounds of the pixels that are not white, and
// pictures of one colour or of coloured bands made for the page tests.
#pragma once

#include "imaging/Bitmap.h"
#include "tests/support/Pixels.h"

#include <QRect>
#include <algorithm>

namespace lmktest {

inline bool IsWhite(const Bgr &c) { return c.b == 255 && c.g == 255 && c.r == 255; }

// The smallest rectangle holding every pixel of `area` that is not white (empty when none).
inline QRect NonWhiteBounds(const lmk::Bitmap &page, QRect area = QRect())
{
    if (area.isNull())
        area = QRect(0, 0, page.Width(), page.Height());
    int left = area.x() + area.width(), top = area.y() + area.height(), right = area.x() - 1, bottom = area.y() - 1;
    for (int y = area.y(); y < area.y() + area.height(); ++y)
        for (int x = area.x(); x < area.x() + area.width(); ++x)
            if (!IsWhite(At(page, x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < left ? QRect() : QRect(left, top, right - left + 1, bottom - top + 1);
}

// A picture of one colour.
inline lmk::Bitmap Solid(int width, int height, Bgr colour,
                         lmk::PixelFormat format = lmk::PixelFormat::pf24bit)
{
    lmk::Bitmap picture(width, height, format);
    picture.Fill(std::uint8_t(colour.r), std::uint8_t(colour.g), std::uint8_t(colour.b));
    return picture;
}

// True when the two pictures have the same size and the same pixels in `ra` and `rb`.
inline bool SameRegion(const lmk::Bitmap &a, const QRect &ra, const lmk::Bitmap &b, const QRect &rb)
{
    if (ra.size() != rb.size())
        return false;
    for (int y = 0; y < ra.height(); ++y)
        for (int x = 0; x < ra.width(); ++x)
            if (!(At(a, ra.x() + x, ra.y() + y) == At(b, rb.x() + x, rb.y() + y)))
                return false;
    return true;
}

}  // namespace lmktest
