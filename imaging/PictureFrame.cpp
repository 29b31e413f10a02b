// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PictureFrame.h"

#include "imaging/Canvas.h"
#include "imaging/FrameResources.h"
#include "imaging/Unit_Graph.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace lmk {

namespace {

// The preview's share of a full tile: (kPreviewWidthFactor div width) * kTextureSize div 100.
constexpr int kPreviewWidthFactor = 15000;
constexpr int kPercent = 100;
// The border of "Standard" is this fraction of the picture's longer side.
constexpr int kBorderDivisor = 20;
// A textured work copy is made this many rows at a time: the band stays in the cache between
// its steps, and no copy as large as the picture is needed.
constexpr int kBandRows = 64;

QRect Whole(const Bitmap &b) { return QRect(0, 0, b.Width(), b.Height()); }

QColor ColorAt(const Bitmap &b, QPoint p)
{
    const std::uint8_t *q = b.ScanLine(p.y()) + std::ptrdiff_t(p.x()) * b.BytesPerPixel();
    return QColor(q[2], q[1], q[0]);
}

bool IsBlack(const std::uint8_t *p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

bool HasBlack(const Bitmap &b)
{
    const int bpp = b.BytesPerPixel();
    for (int y = 0; y < b.Height(); ++y) {
        const std::uint8_t *p = b.ScanLine(y);
        for (int x = 0; x < b.Width(); ++x, p += bpp)
            if (IsBlack(p))
                return true;
    }
    return false;
}

// First source index of each of `dest` outputs that merge `source` samples (dest < source), and
// `source` at the end; for dest >= source one entry per sample (nothing is merged).
std::vector<int> BlockStarts(int source, int dest)
{
    const int count = std::max(std::min(source, dest), 0);
    if (count == 0)
        return {0};  // no output
    std::vector<int> starts(std::size_t(count) + 1);
    for (int j = 0; j <= count; ++j)
        starts[std::size_t(j)] = int(std::int64_t(j) * source / count);
    return starts;
}

// The mask merged down, black winning, along each axis where the picture is smaller than the
// mask; along the others it keeps the mask's size (the nearest-pixel stretch enlarges it).
Bitmap ReducedMask(const Bitmap &mask, int width, int height)
{
    const std::vector<int> columns = BlockStarts(mask.Width(), width);
    const std::vector<int> rows = BlockStarts(mask.Height(), height);
    const int w = int(columns.size()) - 1;
    const int h = int(rows.size()) - 1;
    const int bpp = mask.BytesPerPixel();
    Bitmap reduced(w, h, PixelFormat::pf24bit);
    std::vector<char> blackInColumn(std::size_t(mask.Width()));
    for (int j = 0; j < h; ++j) {
        std::fill(blackInColumn.begin(), blackInColumn.end(), 0);
        for (int y = rows[std::size_t(j)]; y < rows[std::size_t(j) + 1]; ++y) {
            const std::uint8_t *p = mask.ScanLine(y);
            for (int x = 0; x < mask.Width(); ++x, p += bpp)
                blackInColumn[std::size_t(x)] |= char(IsBlack(p));
        }
        const std::uint8_t *first = mask.ScanLine(rows[std::size_t(j)]);
        std::uint8_t *out = reduced.ScanLine(j);
        for (int i = 0; i < w; ++i, out += 3) {
            const auto from = blackInColumn.begin() + columns[std::size_t(i)];
            const auto to = blackInColumn.begin() + columns[std::size_t(i) + 1];
            const std::uint8_t *p = first + std::ptrdiff_t(columns[std::size_t(i)]) * bpp;
            const bool black = std::find(from, to, 1) != to;
            out[0] = black ? 0 : p[0];
            out[1] = black ? 0 : p[1];
            out[2] = black ? 0 : p[2];
        }
    }
    return reduced;
}

// Where the tile that covers `start` begins, tiles of `step` being placed from `origin` on (in
// both directions).
int FirstTile(int start, int origin, int step)
{
    int k = (start - origin) / step;
    if ((start - origin) % step < 0)
        --k;  // the division truncated towards zero; the tile lies further back
    return origin + k * step;
}

// Repeats the texture over the canvas's clipping rectangle, the tiles placed from `origin` on,
// each directly after the one before; with `key`, texture pixels of that colour are left out.
void TileTexture(Canvas &canvas, const Bitmap &texture, std::optional<QColor> key, QPoint origin = QPoint(0, 0))
{
    const QRect area = canvas.ClipRect();
    const int tw = texture.Width();
    const int th = texture.Height();
    if (area.isEmpty() || texture.Empty())
        return;
    const QRect whole = Whole(texture);
    for (int y = FirstTile(area.y(), origin.y(), th); y < area.y() + area.height(); y += th)
        for (int x = FirstTile(area.x(), origin.x(), tw); x < area.x() + area.width(); x += tw) {
            const QRect tile(x, y, tw, th);
            if (key)
                canvas.KeyedStretchDraw(tile, texture, whole, *key);
            else
                canvas.StretchDraw(tile, texture, whole);
        }
}

// The covered part of a picture around the opening of "Standard".
std::vector<QRect> BorderStrips(int w, int h, const QRect &opening)
{
    if (opening.width() <= 0 || opening.height() <= 0)
        return {QRect(0, 0, w, h)};
    const int right = opening.x() + opening.width();
    const int bottom = opening.y() + opening.height();
    return {QRect(0, 0, w, opening.y()), QRect(0, bottom, w, h - bottom),
            QRect(0, opening.y(), opening.x(), opening.height()),
            QRect(right, opening.y(), w - right, opening.height())};
}

}  // namespace

QColor UsableFrameColor(QColor color)
{
    const QColor rgb(color.red(), color.green(), color.blue());
    return rgb == QColor(0, 0, 0) ? QColor(1, 1, 1) : rgb;
}

QColor FrameKeyColor(QColor color) { return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue()); }

int PreviewTileSize(int pictureWidth)
{
    return std::max(1, kPreviewWidthFactor / std::max(pictureWidth, 1) * kTextureSize / kPercent);
}

Bitmap PreviewTexture(const Bitmap &texture, int pictureWidth)
{
    Bitmap scaled = texture;
    const int t = PreviewTileSize(pictureWidth);
    ResizeHighQuality(scaled, t, t, false, InterpolationMode::HighQualityBicubic);
    return scaled;
}

Bitmap ScaledMask(const Bitmap &mask, int width, int height)
{
    const Bitmap reduced = ReducedMask(mask, width, height);
    Bitmap scaled(width, height, PixelFormat::pf24bit);
    Canvas(scaled).StretchDraw(Whole(scaled), reduced);
    return scaled;
}

void ApplyStandardFrame(Bitmap &picture, QColor color, const Bitmap *texture)
{
    // Of the work copy only the covered strips matter: the opening is all key and lets the
    // picture through, so the covering goes straight onto the strips of the picture. A covering
    // colour never equals its own key; texture pixels may, and are left out.
    color = UsableFrameColor(color);
    const int w = picture.Width();
    const int h = picture.Height();
    const int b = std::max(w, h) / kBorderDivisor;
    Bitmap tile;
    if (texture) {
        tile = *texture;
        tile.SetFormat(PixelFormat::pf32bit);  // tiles are copied as 32-bit words
    }
    const QRect opening(b, b, w - 2 * b - 1, h - 2 * b - 1);
    Canvas canvas(picture);
    canvas.BrushColor = color;
    for (const QRect &strip : BorderStrips(w, h, opening)) {
        if (texture) {
            canvas.SetClipRect(strip);
            TileTexture(canvas, tile, FrameKeyColor(color));
        } else {
            canvas.FillRect(strip);
        }
    }
}

void ApplyMaskFrame(Bitmap &picture, const Bitmap &mask, QColor color, const Bitmap *texture)
{
    if (mask.Width() < 2 || mask.Height() < 2)
        throw std::invalid_argument("ApplyMaskFrame: the mask needs its pixel at (1, 1)");
    if (picture.Empty())
        return;
    color = UsableFrameColor(color);
    const QColor key = FrameKeyColor(color);
    const int w = picture.Width();
    const int h = picture.Height();
    const QRect whole(0, 0, w, h);
    const QColor maskWhite = ColorAt(mask, QPoint(1, 1));
    const Bitmap reduced = ReducedMask(mask, w, h);
    const QRect shapeArea = Whole(reduced);

    // The work copy at the reduced mask's resolution: the covering colour with the black shape
    // drawn on it. With a plain colour the full-size work copy is exactly this picture
    // stretched by nearest pixel, every pixel of it becoming a block of whole pixels; such
    // blocks touch where their pixels touch, so the fill from the centre reaches the same
    // blocks here as it would there, at a fraction of the cost.
    Bitmap shape(reduced.Width(), reduced.Height(), PixelFormat::pf32bit);
    Canvas shapeCanvas(shape);
    shapeCanvas.BrushColor = color;
    shapeCanvas.FillRect(shapeArea);
    shapeCanvas.KeyedStretchDraw(shapeArea, reduced, shapeArea, maskWhite);
    const QPoint seed(NearestSourceIndex(shape.Width(), w, w / 2), NearestSourceIndex(shape.Height(), h, h / 2));
    shapeCanvas.BrushColor = key;
    Canvas pictureCanvas(picture);
    if (!texture) {
        shapeCanvas.FloodFill(seed);
        pictureCanvas.KeyedStretchDraw(whole, shape, shapeArea, key);
        return;
    }

    // Tiles are copied as 32-bit words.
    Bitmap tile = *texture;
    tile.SetFormat(PixelFormat::pf32bit);
    const bool seedOnShape = ColorAt(shape, seed) == QColor(0, 0, 0);
    if (seedOnShape && !HasBlack(tile)) {
        // The fill runs through black pixels only, and with no black in the texture those are
        // the shape's: it reaches the same blocks as at full size. The covering colour stands
        // for "leave the texture here" when the shape is drawn onto the textured copy, which is
        // made band by band, each band covered, shaped and copied onto the picture in turn.
        shapeCanvas.FloodFill(seed);
        Bitmap band(w, std::min(h, kBandRows), PixelFormat::pf32bit);
        Canvas bandCanvas(band);
        for (int top = 0; top < h; top += kBandRows) {
            const int rows = std::min(kBandRows, h - top);
            bandCanvas.SetClipRect(QRect(0, 0, w, rows));
            TileTexture(bandCanvas, tile, std::nullopt, QPoint(0, -top));
            bandCanvas.KeyedStretchDraw(whole.translated(0, -top), shape, shapeArea, color);
            pictureCanvas.KeyedStretchDraw(QRect(0, top, w, rows), band, QRect(0, 0, w, rows), key);
        }
        return;
    }
    // Black texture pixels join the fill where they touch the shape (or hold the centre): the
    // composition at full size, step by step.
    Bitmap cover(w, h, PixelFormat::pf32bit);
    Canvas coverCanvas(cover);
    TileTexture(coverCanvas, tile, std::nullopt);
    coverCanvas.KeyedStretchDraw(whole, reduced, shapeArea, maskWhite);
    coverCanvas.BrushColor = key;
    coverCanvas.FloodFill(QPoint(w / 2, h / 2));
    pictureCanvas.KeyedStretchDraw(whole, cover, whole, key);
}

void ApplyFrame(Bitmap &picture, FrameStyle style, QColor color, const Bitmap *texture)
{
    if (style == FrameStyle::Standard)
        ApplyStandardFrame(picture, color, texture);
    else
        ApplyMaskFrame(picture, LoadFrameMask(style), color, texture);
}

}  // namespace lmk
