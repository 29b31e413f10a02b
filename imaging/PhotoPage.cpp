// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PhotoPage.h"

#include "imaging/Canvas.h"
#include "imaging/Numeric.h"
#include "imaging/PageRaster.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace lmk {

namespace {

constexpr int kPercent = 100;

// Valid indices are 0 ... 6. Any other value makes GetPrintSize return 0 x 0, and PlacePhoto then
// draws nothing.
bool IsFormat(int format) { return format >= 0 && format < int(kPhotoFormats.size()); }

// A stored margin outside 0 ... 10 is held at the nearer end.
int MarginValue(const TPhotoChoices &choices) { return std::clamp(choices.Margin, 0, kMaxMargin); }

// FitPage only counts with the whole-page format; with a photo size it is ignored.
bool FillsPage(const TPhotoChoices &choices) { return choices.Format == kWholePageFormat && choices.FitPage; }

// round(side * other / long), the product formed in integers; at least 1 when side is not 0.
int FollowingSide(int side, int other, int longSide)
{
    // The product is formed in 64 bits because two int sides can overflow int. Example: side 1535,
    // other 3000, long side 4000 gives round(1151.25) = 1151.
    const int exact = Round(FDiv(double(std::int64_t(side) * other), longSide));
    // A very thin picture still gets a side of 1 rather than vanishing.
    return side > 0 ? std::max(exact, 1) : 0;
}

void DottedFrame(Canvas &canvas, const QRect &rect, int penWidth)
{
    canvas.Pen = CanvasPen{Qt::black, PenStyle::Dotted, PenMode::Copy, penWidth};
    canvas.FrameRect(rect);
}

QRect Shrunk(const Bitmap &target, int margin)
{
    // The target inset by `margin` on every side: a margin of 50 on 2480 x 3508 gives (50, 50,
    // 2380 x 3408).
    return QRect(margin, margin, target.Width() - 2 * margin, target.Height() - 2 * margin);
}

// The whole composition onto `target`, which is white already, with the margin in target
// pixels and the pen width 1.
void Compose(const Bitmap &picture, const TPhotoChoices &choices, Bitmap &target, int margin, bool forPrint)
{
    Canvas canvas(target);
    // Filling the page ignores the format box; the picture covers the inset rectangle instead.
    if (FillsPage(choices)) {
        FillPhotoRect(canvas, picture, Shrunk(target, margin), choices.Center, choices.Frame);
        return;
    }
    // The target's own width is passed as the preview width. A 300-wide preview thus gets c = 12,
    // and a print target is not scaled at all.
    const QSize box = GetPrintSize(choices, QSize(picture.Width(), picture.Height()), forPrint, target.Width());
    PlacePhoto(picture, canvas, box.width(), box.height(), margin, choices.Frame, 1, choices.Center);
}

}  // namespace

QSize GetPrintSize(const TPhotoChoices &choices, QSize picture, bool forPrint, int previewWidth)
{
    if (!IsFormat(choices.Format))
        return QSize(0, 0);
    // Example for the whole page with p = 5: the box is 2470 x 3498. Only 2p is subtracted here,
    // while the print margin is 10p pixels.
    const int p = MarginValue(choices);
    const bool wholePage = choices.Format == kWholePageFormat;
    const TPhotoFormat &format = kPhotoFormats[std::size_t(choices.Format)];
    int w = wholePage ? kPageWidth - 2 * p : format.LongSide;
    int h = wholePage ? kPageHeight - 2 * p : format.ShortSide;
    if (!forPrint) {
        // c = 300 * 100 div 2480 = 12. For 9 x 13 cm the box becomes 1535 * 12 div 100 = 184 by
        // 1063 * 12 div 100 = 127.
        const int c = Div(previewWidth * kPercent, kPageWidth);
        w = Div(w * c, kPercent);
        h = Div(h * c, kPercent);
    }
    // A portrait or square picture swaps to short x long, so its long side meets the box's long
    // side.
    if (!wholePage && picture.height() >= picture.width())
        std::swap(w, h);
    return QSize(w, h);
}

void PlacePhoto(const Bitmap &picture, Canvas &canvas, int boxWidth, int boxHeight, int margin, bool frame,
                int penWidth, bool centre)
{
    const int pw = picture.Width();
    const int ph = picture.Height();
    if (pw <= 0 || ph <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return;
    int width, height;
    // A square picture takes this branch: width follows boxWidth, which is the short side after
    // GetPrintSize's swap.
    if (pw >= ph) {
        width = boxWidth;
        height = FollowingSide(boxWidth, ph, pw);
    } else {
        height = boxHeight;
        width = FollowingSide(boxHeight, pw, ph);
    }
    // Only x is centred, from the canvas's own width; y is always the margin.
    const int x = centre ? canvas.Width() / 2 - width / 2 : margin;
    const QRect place(x, margin, width, height);
    canvas.Stretch = StretchMode::Halftone;
    canvas.StretchDraw(place, picture);
    if (frame)
        DottedFrame(canvas, place, penWidth);
}

void FillPhotoRect(Canvas &canvas, const Bitmap &picture, const QRect &rect, bool centre, bool frame)
{
    canvas.BrushColor = Qt::white;
    canvas.FillRect(QRect(0, 0, canvas.Width(), canvas.Height()));
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QSize cover = CoverSize(picture.Width(), picture.Height(), rect.width(), rect.height());
    if (!cover.isEmpty()) {
        const QPoint origin = centre ? CentredOffset(cover, rect.size()) : QPoint(0, 0);
        const Bitmap part = CoverPart(picture, cover, origin, rect.size());
        // The clip keeps the bicubic part inside `rect`. The part is drawn at its own size, so no
        // second scaling happens.
        canvas.SetClipRect(rect);
        canvas.Stretch = StretchMode::ColorOnColor;
        canvas.StretchDraw(QRect(rect.topLeft(), QSize(part.Width(), part.Height())), part);
        canvas.ResetClip();
    }
    if (frame)
        DottedFrame(canvas, rect, 1);
}

Bitmap ComposePhotoPage(const Bitmap &picture, const TPhotoChoices &choices)
{
    Bitmap page = NewPageRaster();
    // The slider value is multiplied into page pixels: p = 5 gives a 50-pixel margin.
    Compose(picture, choices, page, kPrintMarginFactor * MarginValue(choices), true);
    return page;
}

void DrawPhotoPreview(const Bitmap &picture, const TPhotoChoices &choices, Bitmap &preview)
{
    // Compose expects a white target, and a reused preview bitmap may still hold the previous
    // composition.
    preview.Fill(255, 255, 255);
    Compose(picture, choices, preview, MarginValue(choices), false);
}

}  // namespace lmk
