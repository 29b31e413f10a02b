// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/TextOverlay.h"

#include "imaging/Numeric.h"
#include "imaging/Unit_Graph.h"

#include <QFontInfo>
#include <algorithm>

namespace lmk {

namespace {

constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
// The text keeps this distance from the picture's left edge and from the band's edges; its
// rectangle ends twice as far from the right edge.
constexpr int kMargin = 15;
constexpr int kRightMargin = 30;
constexpr int kShadowOffset = 2;
constexpr unsigned kTextFlags = TextWordWrap | TextCenter;

bool IsBlankOrControl(QChar c) { return c.unicode() <= u' '; }

QRect WithinPicture(const QRect &r, const Bitmap &picture)
{
    return r.intersected(QRect(0, 0, picture.Width(), picture.Height()));
}

// Band rows: (T * picture + (255 - T) * colour) div 255 byte by byte, blended on a copy of the
// band that is then drawn back; T = 0 is the solid colour.
void DrawBand(Canvas &canvas, const QRect &band, const TTextStyle &style)
{
    const QRect rows = WithinPicture(band, canvas.Picture());
    if (rows.isEmpty())
        return;
    canvas.BrushColor = style.BackgroundColor;
    if (style.Transparency == 0) {
        canvas.FillRect(rows);
        return;
    }
    const QRect local(0, 0, rows.width(), rows.height());
    Bitmap copy(rows.width(), rows.height(), PixelFormat::pf24bit);
    Canvas(copy).StretchDraw(local, canvas.Picture(), rows);
    Bitmap colour(rows.width(), rows.height(), PixelFormat::pf24bit);
    colour.Fill(std::uint8_t(style.BackgroundColor.red()), std::uint8_t(style.BackgroundColor.green()),
                std::uint8_t(style.BackgroundColor.blue()));
    BlendBitmaps(copy, colour, style.Transparency);
    canvas.StretchDraw(rows, copy, local);
}

}  // namespace

QString TrimmedText(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

int PointsToPixels(int points) { return Round(FDiv(double(points) * kScreenDpi, kPointsPerInch)); }

CanvasFont TextFont(const TTextStyle &style)
{
    CanvasFont font;
    font.Name = style.FontName;
    font.PixelHeight = PointsToPixels(style.SizePoints);
    font.Color = style.Color;
    return font;
}

TTextLayout LayoutText(const QString &text, const TTextStyle &style, int width, int height)
{
    // Only the font's metrics are needed; a one-pixel picture gives a canvas to measure with.
    Bitmap scratch(1, 1, PixelFormat::pf32bit);
    Canvas measure(scratch);
    measure.Font = TextFont(style);
    // A picture narrower than the margins still gets a rectangle one pixel wide.
    const int textWidth = std::max(width - kMargin - kRightMargin, 1);
    TTextLayout layout;
    const int h = measure.TextBlockHeight(QRect(kMargin, 0, textWidth, 1), text, kTextFlags);
    const int a = style.Distance;
    layout.BlockHeight = h;
    const int bandHeight = h + 2 * kMargin;
    if (style.Position == TTextPosition::Top) {
        layout.Band = QRect(0, a, width, bandHeight);
        layout.Text = QRect(kMargin, a + kMargin, textWidth, h);
    } else {
        layout.Band = QRect(0, height - h - a - 2 * kMargin, width, bandHeight);
        layout.Text = QRect(kMargin, height - h - a - kMargin, textWidth, h);
    }
    layout.Shadow = layout.Text.translated(kShadowOffset, kShadowOffset);
    return layout;
}

void RenderText(Bitmap &picture, const QString &text, const TTextStyle &style)
{
    if (picture.Empty())
        return;
    const TTextLayout layout = LayoutText(text, style, picture.Width(), picture.Height());
    Canvas canvas(picture);
    if (style.Background)
        DrawBand(canvas, layout.Band, style);
    canvas.Font = TextFont(style);
    if (style.Shadow) {
        canvas.Font.Color = style.ShadowColor;
        canvas.DrawText(layout.Shadow, text, kTextFlags);
        canvas.Font.Color = style.Color;
    }
    canvas.DrawText(layout.Text, text, kTextFlags);
}

Bitmap TextPreview(const Bitmap &picture, const QString &text, const TTextStyle &style, int boxWidth, int boxHeight)
{
    Bitmap preview = picture;
    RenderText(preview, text, style);
    ResizeHalftone(preview, boxWidth, boxHeight, true);
    return preview;
}

}  // namespace lmk
