// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_Cutting.h"

#include "imaging/Numeric.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lmk::cutting {

namespace {

constexpr int kPercent = 100;

// Round(a * b / c) with the product formed in integers first.
int RoundedRatio(int a, int b, int c) { return Round(FDiv(double(std::int64_t(a) * b), c)); }

}  // namespace

QSize FitPanel(QSize panel, QSize picture)
{
    const int pw = panel.width();
    const int ph = panel.height();
    const int w = picture.width();
    const int h = picture.height();
    // A picture is kept at its own size only when both sides are smaller than the panel's; one
    // equal side already fits it to the panel.
    if (w < pw && h < ph)
        return picture;
    // Example: panel 609 x 474 and picture 1200 x 900 give 609 x Round(900 * 609 / 1200) = 609 x
    // 457.
    QSize fitted = w >= h ? QSize(pw, RoundedRatio(h, pw, w)) : QSize(RoundedRatio(w, ph, h), ph);
    // Example: a 1000 x 900 picture would first get height 548, more than 474, so it becomes
    // Round(1000 * 474 / 900) = 527 x 474.
    if (fitted.height() > ph)
        fitted = QSize(RoundedRatio(w, ph, h), ph);
    return fitted;
}

double DisplayScale(QSize display, QSize picture)
{
    // A square picture takes the height branch.
    if (picture.width() > picture.height())
        return FDiv(double(std::int64_t(display.width()) * kPercent), picture.width());
    return FDiv(double(std::int64_t(display.height()) * kPercent), picture.height());
}

// Example: at z = 50 (display half the picture's size), n = 10 gives 20 picture pixels.
int ToPicture(int n, double z) { return Round(FDiv(double(std::int64_t(n) * kPercent), z)); }

QRect PictureRect(QRect onDisplay, double z, QSize picture)
{
    int left = ToPicture(onDisplay.x(), z);
    // Right and bottom come from the mapped width and height, not from the mapped far edge, so
    // each length is rounded once.
    int right = left + ToPicture(onDisplay.width(), z);
    int top = ToPicture(onDisplay.y(), z);
    int bottom = top + ToPicture(onDisplay.height(), z);
    left = std::max(left, 0);
    right = std::min(right, picture.width());
    top = std::max(top, 0);
    bottom = std::min(bottom, picture.height());
    // The max with 0 keeps the size non-negative when the rectangle lies wholly outside the
    // picture.
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

namespace {

// The proportion width : height of a locked mode.
struct TProportion {
    int Width, Height;
};

TProportion ProportionOf(TRatioMode mode)
{
    // Only the two locked modes come here; every mode other than rmSmall gets 16 : 9.
    return mode == TRatioMode::rmSmall ? TProportion{4, 3} : TProportion{16, 9};
}

}  // namespace

QSize RatioFrameSize(TRatioMode mode, QSize panel)
{
    const int maxWidth = panel.width() - 2 * kFrameMargin;
    const int maxHeight = panel.height() - 2 * kFrameMargin;
    if (mode == TRatioMode::rmNo)
        return {maxWidth, maxHeight};
    const TProportion p = ProportionOf(mode);
    const int height = Div(maxWidth * p.Height, p.Width);
    if (height > maxHeight)
        return {Div(maxHeight * p.Width, p.Height), maxHeight};
    return {maxWidth, height};
}

QPoint RatioFramePlace(QSize panel)
{
    // Example: on a panel 20 wide, 20 - 15 = 5 becomes the left edge, so a 15-pixel frame ends
    // exactly at the panel's edge.
    return {std::clamp(panel.width() - kMinFrame, 0, kFrameMargin), std::clamp(panel.height() - kMinFrame, 0, kFrameMargin)};
}

QSize StepFrameSize(TRatioMode mode, QSize frame, bool grow)
{
    const int step = grow ? kKeyStep : -kKeyStep;
    const int width = frame.width() + step;
    if (mode == TRatioMode::rmNo)
        return {width, frame.height() + step};
    const TProportion p = ProportionOf(mode);
    // The height follows from the new width, so the locked proportion holds after every step.
    return {width, Div(width * p.Height, p.Width)};
}

Bitmap CopyArea(const Bitmap &picture, QRect area)
{
    const QRect whole(0, 0, picture.Width(), picture.Height());
    QRect inside = area.intersected(whole);
    if (inside.isEmpty())
        inside = whole;
    Bitmap source32;
    const Bitmap *source = &picture;
    // A picture of another format is converted in a copy, so the rows below can be copied four
    // bytes per pixel and the caller's picture stays unchanged.
    if (picture.BytesPerPixel() != 4) {
        source32 = picture;
        source32.SetFormat(PixelFormat::pf32bit);
        source = &source32;
    }
    Bitmap cut(inside.width(), inside.height(), PixelFormat::pf32bit);
    for (int y = 0; y < inside.height(); ++y)
        std::memcpy(cut.ScanLine(y), source->ScanLine(inside.y() + y) + std::ptrdiff_t(inside.x()) * 4,
                    std::size_t(inside.width()) * 4);
    return cut;
}

}  // namespace lmk::cutting
