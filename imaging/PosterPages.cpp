// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PosterPages.h"

#include "imaging/Canvas.h"
#include "imaging/Numeric.h"
#include "imaging/Unit_Graph.h"

#include <QColor>
#include <stdexcept>

namespace lmk {

namespace {

// Each poster size halves into whole sheets: 4960 x 7016 splits at (2480, 3508) into four 2480 x
// 3508 quarters, and 3508 x 4960 splits at y 2480 into two 3508 x 2480 halves.
constexpr QSize kPosterTwoSheets(3508, 4960);   // A3 portrait at 300 dpi
constexpr QSize kPosterFourSheets(4960, 7016);  // A2 portrait at 300 dpi
const QColor kSheetBorderColor(51, 51, 51);
constexpr int kSheetBorderWidth = 2;

bool TwoSheets(int sheets) { return sheets == 2; }

// The sheet rectangles of a picture of `size` split at `half`, in page order.
QRect SheetRect(int sheets, int page, QSize size, QPoint half)
{
    // Valid pages are 1 to 2 for two sheets and 1 to 4 otherwise, so page 0, page 5, or page 3 of
    // a two-sheet poster throws.
    if (page < 1 || page > (TwoSheets(sheets) ? 2 : 4))
        throw std::out_of_range("Diese Posterseite gibt es nicht.");
    if (TwoSheets(sheets))
        return page == 1 ? QRect(0, 0, size.width(), half.y())
                         : QRect(0, half.y(), size.width(), size.height() - half.y());
    // Pages 2 and 4 are the right column and pages 3 and 4 the bottom row. The right and bottom
    // parts take the remainder (size minus half), so the parts tile the picture exactly even when
    // `half` is not its exact centre, as in an odd-sized preview.
    const bool right = page == 2 || page == 4;
    const bool bottom = page >= 3;
    const int x = right ? half.x() : 0;
    const int y = bottom ? half.y() : 0;
    return QRect(x, y, right ? size.width() - half.x() : half.x(), bottom ? size.height() - half.y() : half.y());
}

}  // namespace

// Every stored value except 2 falls back to the default, so 0, 3 or garbage gives 4 sheets.
int ValidPosterSheets(int stored) { return stored == 2 ? 2 : kDefaultPosterSheets; }

QSize PosterSize(int sheets) { return TwoSheets(sheets) ? kPosterTwoSheets : kPosterFourSheets; }

PageOrientation PosterOrientation(int sheets)
{
    // Each half of the two-sheet poster is wider than tall (3508 x 2480), hence landscape.
    return TwoSheets(sheets) ? PageOrientation::Landscape : PageOrientation::Portrait;
}

Bitmap BuildPosterPicture(const Bitmap &photo, int sheets)
{
    const QSize poster = PosterSize(sheets);
    if (photo.Empty()) {
        Bitmap white(poster.width(), poster.height(), PixelFormat::pf32bit);
        white.Fill(255, 255, 255);
        return white;
    }
    // A square photo counts as landscape and is turned too.
    const bool turn = photo.Width() >= photo.Height();
    const Bitmap turned = turn ? QuarterTurned(photo, RotateFlipKind::TurnLeft) : Bitmap();
    // `turned` lives to the end of the function, so `upright` never refers to a destroyed bitmap.
    const Bitmap &upright = turn ? turned : photo;
    const QSize cover = CoverSize(upright.Width(), upright.Height(), poster.width(), poster.height());
    return CoverPart(upright, cover, CentredOffset(cover, poster), poster);
}

QRect PosterSheetRect(int sheets, int page)
{
    const QSize poster = PosterSize(sheets);
    // Both poster sizes are even, so the split falls exactly on the centre and all sheets are
    // equal.
    return SheetRect(sheets, page, poster, QPoint(poster.width() / 2, poster.height() / 2));
}

void ComposePosterPage(const Bitmap &poster, int sheets, int page, Bitmap &raster)
{
    const QRect source = PosterSheetRect(sheets, page);
    Canvas canvas(raster);
    // The sheet's part covers the whole raster, so the white under it would never show; only
    // a poster smaller than its size (none is built) would leave white.
    if (poster.Width() < source.x() + source.width() || poster.Height() < source.y() + source.height()) {
        raster.Fill(255, 255, 255);
        return;
    }
    canvas.Stretch = StretchMode::Halftone;
    canvas.StretchDraw(QRect(0, 0, raster.Width(), raster.Height()), poster, source);
}

void DrawPosterPreview(const Bitmap &poster, int sheets, Bitmap &preview)
{
    const int w = preview.Width();
    const int h = preview.Height();
    // Rounding can make the two halves differ by one pixel on an odd side; SheetRect gives the
    // remainder to the right or bottom part.
    const QPoint half(Round(w / 2.0), Round(h / 2.0));
    Canvas canvas(preview);
    canvas.BrushColor = Qt::white;
    canvas.FillRect(QRect(0, 0, w, h));
    canvas.Stretch = StretchMode::Halftone;
    // Each sheet's part of the poster is drawn into its own preview cell, so the border lines
    // drawn afterwards fall exactly on the seams.
    for (int page = 1; page <= (TwoSheets(sheets) ? 2 : 4); ++page)
        canvas.StretchDraw(SheetRect(sheets, page, QSize(w, h), half), poster, PosterSheetRect(sheets, page));
    canvas.Pen = CanvasPen{kSheetBorderColor, PenStyle::Solid, PenMode::Copy, kSheetBorderWidth};
    PageLine(canvas, QPoint(0, half.y()), QPoint(w, half.y()));
    if (!TwoSheets(sheets))
        PageLine(canvas, QPoint(half.x(), 0), QPoint(half.x(), h));
}

}  // namespace lmk
