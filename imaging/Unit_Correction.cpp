// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_Correction.h"

#include "imaging/Numeric.h"
#include "imaging/Unit_Cutting.h"
#include "imaging/Unit_Graph.h"
#include "imaging/Unit_RotateFast.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lmk::correction {

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
constexpr double kQuarterTurn = 90;
constexpr int kLineWidthPerMille = 5;
constexpr int kPerMille = 1000;
constexpr int kPercent = 100;
constexpr int kOverhang = 1;

}  // namespace

std::optional<double> CorrectionAngle(QPoint start, QPoint end, bool vertical)
{
    const double dx = double(end.x()) - start.x();
    const double dy = double(end.y()) - start.y();
    if (dx == 0 && dy == 0)
        return std::nullopt;
    // Along the mode's axis the line has no length: it stands at right angles to what it should
    // become, and the quarter turn atan2 gives for it is what levels it.
    if (vertical)
        return dy == 0 ? std::atan2(dx, dy) * kDegreesPerRadian : std::atan(dx / dy) * kDegreesPerRadian;
    return dx == 0 ? -std::atan2(dy, dx) * kDegreesPerRadian : -std::atan(dy / dx) * kDegreesPerRadian;
}

double ZoomFactor(QSize picture, QSize display)
{
    const double across = FDiv(picture.width(), display.width());
    const double down = FDiv(picture.height(), display.height());
    double zoom = picture.height() < picture.width() ? across : down;
    // The panel was fitted to the picture before its border was taken off, so along the other
    // side the picture may overhang the display by one pixel; more than that it would lose.
    if (Trunc(picture.width() / zoom) > display.width() + kOverhang || Trunc(picture.height() / zoom) > display.height() + kOverhang)
        zoom = std::max(across, down);
    return std::max(zoom, 1.0);
}

int GuideLineWidth(int pictureWidth) { return std::max(Div(pictureWidth * kLineWidthPerMille, kPerMille), 1); }

QRect CuttingRect(QSize display)
{
    const int iw = display.width();
    const int ih = display.height();
    return {Div(iw, 2) - Div(iw * kCutPercent, 2 * kPercent), Div(ih, 2) - Div(ih * kCutPercent, 2 * kPercent),
            Div(iw * kCutPercent, kPercent), Div(ih * kCutPercent, kPercent)};
}

std::optional<QRect> StepCuttingRect(QRect rect, bool grow, QSize display, QSize panel)
{
    const int percent = grow ? kGrowPercent : kShrinkPercent;
    const int width = Div(rect.width() * percent, kPercent);
    const int height = Div(rect.height() * percent, kPercent);
    const QRect stepped(Div(display.width(), 2) - Div(width, 2), Div(display.height(), 2) - Div(height, 2), width, height);
    if (stepped.x() < 0 || stepped.y() < 0 || stepped.x() + width > panel.width() || stepped.y() + height > panel.height())
        return std::nullopt;
    return stepped;
}

void TurnInto(const Bitmap &unchanged, double angle, Bitmap &shown)
{
    shown.SetFormat(PixelFormat::pf32bit);
    // Only the part of the turned picture that falls on the shown one is made.
    if (!RotateOnto(unchanged, angle, kWhite, shown))
        shown.Fill(255, 255, 255);
}

Bitmap CutShown(const Bitmap &shown, QRect rect, QSize display, bool stretch)
{
    const QSize size(shown.Width(), shown.Height());
    const double z = cutting::DisplayScale(display, size);
    Bitmap cut = cutting::CopyArea(shown, cutting::PictureRect(rect, z, size));
    if (stretch) {
        ResizeHalftone(cut, size.width(), size.height(), false);
        cut.SetFormat(PixelFormat::pf32bit);
    }
    return cut;
}

Bitmap DisplayPicture(const Bitmap &picture, double zoom, QSize display)
{
    const int width = std::clamp(Round(FDiv(picture.Width(), zoom)), 1, std::max(display.width(), 1));
    const int height = std::clamp(Round(FDiv(picture.Height(), zoom)), 1, std::max(display.height(), 1));
    Bitmap shown = HalftoneResized(picture, width, height, false);
    shown.SetFormat(PixelFormat::pf32bit);
    return shown;
}

}  // namespace lmk::correction
