// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/CardSheet.h"

#include "imaging/Canvas.h"
#include "imaging/Numeric.h"
#include "imaging/PageRaster.h"
#include "imaging/Unit_Graph.h"

#include <QColor>
#include <algorithm>

namespace lmk {

namespace {

constexpr int kPrintGapStep = 11;         // page pixels per step of the gap slider (about 1 mm for a whole gap)
constexpr int kPreviewGapStep = 1;
constexpr int kUnhalvedGap = 2;           // values up to this are used as the half gap as they are
constexpr int kPrintMarkLength = 30;
constexpr int kPreviewMarkLength = 10;
constexpr int kPrintMarkPen = 4;
constexpr int kPreviewMarkPen = 1;
const QColor kCrossColor(192, 192, 192);

// Halves are rounded, so an odd size puts the centre on one side of the middle; a 2480 x 3508 page
// splits exactly at (1240, 1754).
QPoint Centre(QSize sheet) { return QPoint(Round(sheet.width() / 2.0), Round(sheet.height() / 2.0)); }

// Right and bottom are exclusive. If right is less than left, the width is negative and
// QRect::isEmpty is true, so a gap wider than a quarter yields empty cards rather than an error.
QRect FromEdges(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

}  // namespace

// A square picture also counts as wide and is turned. An empty or portrait picture is copied and
// only its pixel format is set to 32 bits.
Bitmap UprightCardPicture(const Bitmap &picture)
{
    if (picture.Width() >= picture.Height() && !picture.Empty())
        return QuarterTurned(picture, RotateFlipKind::TurnLeft);
    Bitmap upright = picture;
    upright.SetFormat(PixelFormat::pf32bit);
    return upright;
}

// The slider value is clamped to 0 ... kMaxCardSpace before it is scaled. On paper, g = 2 gives
// 22, halved to 11. In the preview, g = 1 and g = 2 stay 1 and 2 unhalved, while g = 4 gives 2.
int CardHalfGap(int space, CardTarget target)
{
    const int value = std::clamp(space, 0, kMaxCardSpace) * (target == CardTarget::Print ? kPrintGapStep : kPreviewGapStep);
    return value > kUnhalvedGap ? Round(value / 2.0) : value;
}

// Each card stops s before a centre line and the next starts s after it, leaving 2s between them.
// With s = 11 on paper, the top left card is 0 ... 1229 across and 0 ... 1743 down, and the top
// right card starts at x = 1251. The order matches CardQuarter.
std::array<QRect, kCardCount> CardRects(QSize sheet, int s)
{
    const int w = sheet.width();
    const int h = sheet.height();
    const QPoint c = Centre(sheet);
    return {FromEdges(0, 0, c.x() - s, c.y() - s), FromEdges(c.x() + s, 0, w, c.y() - s),
            FromEdges(0, c.y() + s, c.x() - s, h), FromEdges(c.x() + s, c.y() + s, w, h)};
}

int CardMarkPenWidth(CardTarget target) { return target == CardTarget::Print ? kPrintMarkPen : kPreviewMarkPen; }

// The border gives 12 lines and the inner cuts 6, border first; with neither flag the vector is
// empty. The right and bottom border marks are pulled in by the pen width (w - pw, h - pw), while
// the left and top ones sit at 0. Ends at w or h are never drawn.
std::vector<TPageLine> CardMarkLines(QSize sheet, CardTarget target, bool inner, bool outer)
{
    const int w = sheet.width();
    const int h = sheet.height();
    const QPoint c = Centre(sheet);
    const int cx = c.x();
    const int cy = c.y();
    const int l = target == CardTarget::Print ? kPrintMarkLength : kPreviewMarkLength;
    const int pw = CardMarkPenWidth(target);
    std::vector<TPageLine> lines;
    if (outer) {
        const std::vector<TPageLine> border{
            {{0, 0}, {l, 0}},                  {{0, 0}, {0, l}},                   // top left corner
            {{w - l, 0}, {w, 0}},              {{w - pw, 0}, {w - pw, l}},         // top right corner
            {{w - l, h - pw}, {w, h - pw}},    {{w - pw, h - l}, {w - pw, h}},     // bottom right corner
            {{0, h - l}, {0, h}},              {{0, h - pw}, {l, h - pw}},         // bottom left corner
            {{cx - l, 0}, {cx + l, 0}},        {{cx - l, h - pw}, {cx + l, h - pw}},  // middle of top, bottom
            {{0, cy - l}, {0, cy + l}},        {{w - pw, cy - l}, {w - pw, cy + l}},  // middle of left, right
        };
        lines.insert(lines.end(), border.begin(), border.end());
    }
    if (inner) {
        const std::vector<TPageLine> cuts{
            {{cx, 0}, {cx, l}},           {{cx, h - l}, {cx, h}},       // vertical cut at top and bottom
            {{0, cy}, {l, cy}},           {{w - l, cy}, {w, cy}},       // horizontal cut at left and right
            {{cx - l, cy}, {cx + l, cy}}, {{cx, cy - l}, {cx, cy + l}},  // cross at the centre
        };
        lines.insert(lines.end(), cuts.begin(), cuts.end());
    }
    return lines;
}

// The order matters: the clip is reset, the whole sheet is filled white, the preview's grey centre
// cross is drawn, then the pictures, and the marks last so they lie over the pictures.
void ComposeCardSheet(Canvas &canvas, const Bitmap &upright, const TCardChoices &choices, CardTarget target)
{
    const QSize sheet(canvas.Width(), canvas.Height());
    const QPoint c = Centre(sheet);
    canvas.ResetClip();
    canvas.BrushColor = Qt::white;
    canvas.FillRect(QRect(QPoint(0, 0), sheet));
    if (target == CardTarget::Preview) {
        canvas.Pen = CanvasPen{kCrossColor, PenStyle::Solid, PenMode::Copy, 1};
        PageLine(canvas, QPoint(0, c.y()), QPoint(sheet.width(), c.y()));
        PageLine(canvas, QPoint(c.x(), 0), QPoint(c.x(), sheet.height()));
    }
    const std::array<QRect, kCardCount> cards = CardRects(sheet, CardHalfGap(choices.Space, target));
    // Every card shows the same top left part of the covering picture, so only the largest
    // card's worth of it is resized.
    QSize largest(0, 0);
    for (const QRect &card : cards)
        largest = largest.expandedTo(card.size());
    // The cover size is worked out for a quarter of the sheet (the centre point), not for a card,
    // so the picture is resized the same whatever the gap.
    const QSize cover = CoverSize(upright.Width(), upright.Height(), c.x(), c.y());
    // When no quarter is chosen, or any size is empty, no part is resized and only the marks are
    // drawn.
    const bool anyCard = std::find(choices.Layout.begin(), choices.Layout.end(), true) != choices.Layout.end();
    if (anyCard && !cover.isEmpty() && !largest.isEmpty()) {
        const Bitmap part = CoverPart(upright, cover, QPoint(0, 0), largest);
        canvas.Stretch = StretchMode::ColorOnColor;
        for (int i = 0; i < kCardCount; ++i) {
            if (!choices.Layout[std::size_t(i)] || cards[std::size_t(i)].isEmpty())
                continue;
            const QRect &card = cards[std::size_t(i)];
            // Bounding by the part's size keeps the source rectangle inside it. Source and
            // destination are the same size, so each card is a 1:1 copy of the part's top left
            // corner.
            const QSize shown = card.size().boundedTo(QSize(part.Width(), part.Height()));
            canvas.StretchDraw(QRect(card.topLeft(), shown), part, QRect(QPoint(0, 0), shown));
        }
    }
    // With both mark options off the sheet is finished here and the pen is left unchanged.
    if (!choices.InMarks && !choices.OutMarks)
        return;
    canvas.Pen = CanvasPen{Qt::black, PenStyle::Solid, PenMode::Copy, CardMarkPenWidth(target)};
    for (const TPageLine &line : CardMarkLines(sheet, target, choices.InMarks, choices.OutMarks))
        PageLine(canvas, line.From, line.To);
}

Bitmap ComposeCardPage(const Bitmap &upright, const TCardChoices &choices)
{
    Bitmap page(kPageWidth, kPageHeight, PixelFormat::pf32bit);  // the composer paints every pixel
    Canvas canvas(page);
    ComposeCardSheet(canvas, upright, choices, CardTarget::Print);
    return page;
}

}  // namespace lmk
