// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Canvas.h"

#include "imaging/Numeric.h"
#include "imaging/PixelWords.h"
#include "imaging/Resample.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lmk {

namespace {

constexpr int kNeutralGamma = 10000;
constexpr double kFullScale = 10000.0;  // gammas and reference levels count in 1/10000
// Brightness 100 lifts every value by half the range, -100 lowers it by as much.
constexpr double kBrightnessStep = 127.5 / 100.0;
// Contrast scales the distance from the middle by 2^(contrast / 100): twice at 100, half at -100.
constexpr double kContrastMiddle = 128.0;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

QRect Bounds(const Bitmap &b) { return QRect(0, 0, b.Width(), b.Height()); }

bool IsEmpty(const QRect &r) { return r.width() <= 0 || r.height() <= 0; }

// Intersection of two rectangles by x, y, width and height (empty when they do not meet).
QRect Meet(const QRect &a, const QRect &b)
{
    // Edges come from x, y, width and height, never from Qt's inclusive right() and bottom().
    const int left = std::max(a.x(), b.x());
    const int top = std::max(a.y(), b.y());
    // The far edges are summed in 64 bits, so x + width cannot overflow int while being compared.
    const int right = std::min(std::int64_t(a.x()) + a.width(), std::int64_t(b.x()) + b.width());
    const int bottom = std::min(std::int64_t(a.y()) + a.height(), std::int64_t(b.y()) + b.height());
    // For (0,0,10,10) and (5,5,10,10) this gives (5,5,5,5); for (0,0,4,4) and (6,0,4,4) right 4 is
    // not past left 6, so an empty rectangle at (6,0) comes back.
    if (right <= left || bottom <= top)
        return QRect(left, top, 0, 0);
    return QRect(left, top, right - left, bottom - top);
}

void RequireInside(const QRect &sourceRect, const Bitmap &source)
{
    // A zero width or height passes; only a negative size or any part outside the source throws.
    if (sourceRect.x() < 0 || sourceRect.y() < 0 || sourceRect.width() < 0 || sourceRect.height() < 0 ||
        std::int64_t(sourceRect.x()) + sourceRect.width() > source.Width() ||
        std::int64_t(sourceRect.y()) + sourceRect.height() > source.Height())
        throw std::out_of_range("Das Quellrechteck liegt außerhalb des Bildes.");
}

// Tight copy, row by row, of width * bytes-per-pixel bytes. When a picture is drawn onto itself
// the draw routines read this copy, so pixels already written cannot feed later reads.
Bitmap CopyOfRegion(const Bitmap &source, const QRect &r)
{
    Bitmap copy(r.width(), r.height(), source.Format());
    const std::size_t bytes = std::size_t(r.width()) * std::size_t(source.BytesPerPixel());
    for (int y = 0; y < r.height(); ++y)
        std::copy_n(source.ScanLine(r.y() + y) + std::ptrdiff_t(r.x()) * source.BytesPerPixel(), bytes,
                    copy.ScanLine(y));
    return copy;
}

// TransferValue is evaluated once per input value and channel, so the per-pixel adjustment becomes
// table lookups; Colorfulness and RedGreenTint go to PixelMap unchanged.
PixelMap MapOf(const TColorAdjustment &a)
{
    const auto curve = [&](std::uint16_t gamma) {
        ByteTable table;
        for (int v = 0; v < 256; ++v)
            table[std::size_t(v)] = TransferValue(a, gamma, v);
        return table;
    };
    // The tables are passed blue, green, red, the byte order PutPixel writes.
    return PixelMap{TChannelTables(curve(a.BlueGamma), curve(a.GreenGamma), curve(a.RedGamma)), a.Colorfulness,
                    a.RedGreenTint};
}

// Source index of each visible output for a nearest-pixel stretch.
std::vector<int> NearestIndices(int sourceStart, int sourceLength, int destLength, int firstOutput, int count)
{
    // Only visible outputs are mapped, starting at firstOutput, and sourceStart moves indices onto
    // whole source rows: start 10, length 3, dest 6, first 2, count 2 gives 11, 11.
    std::vector<int> indices(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        indices[std::size_t(k)] = sourceStart + NearestSourceIndex(sourceLength, destLength, firstOutput + k);
    return indices;
}

// Pixels as words B | G << 8 | R << 16 (the fourth byte of a 32-bit pixel is left out where it
// is compared, and written as 255).
constexpr std::uint32_t kColourBits = 0xFFFFFFu;
constexpr std::uint32_t kOpaque = 0xFF000000u;
// Every compared word is masked with kColourBits, so its top byte is 0 and without a key no pixel
// is skipped.
constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;  // no pixel word equals it

// Same layout as the words LoadPixel yields, so a key compares directly with source words; the
// colour's alpha plays no part.
std::uint32_t WordOf(QColor c) { return std::uint32_t(c.blue()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.red()) << 16; }

template <int Bytes>
std::uint32_t LoadPixel(const std::uint8_t *p)
{
    // The fourth byte is masked off, so 32-bit pixels compare with the key by colour alone.
    if constexpr (Bytes == 4)
        return pixelwords::Load32(p) & kColourBits;
    else
        return pixelwords::Load24(p);
}

template <int Bytes>
void StorePixel(std::uint8_t *p, std::uint32_t word)
{
    if constexpr (Bytes == 4)
        pixelwords::Store32(p, word | kOpaque);
    else
        pixelwords::Store24(p, word);
}

// The loops below take `count` source words (4 bytes each, the fourth ignored) at `words` and
// write `count` pixels from `d` on. Written over plain words, the 32-bit forms vectorise.
template <int DB>
void CopyWords(const std::uint8_t *words, std::uint8_t *d, int count)
{
    // The source side steps 4 bytes whatever the source pixel size: words come from a 32-bit row
    // read in place or from the gathered buffer.
    for (int x = 0; x < count; ++x)
        StorePixel<DB>(d + std::ptrdiff_t(x) * DB, pixelwords::Load32(words + std::ptrdiff_t(x) * 4) & kColourBits);
}

template <int DB>
void KeyedCopyWords(const std::uint8_t *words, std::uint8_t *d, int count, std::uint32_t key)
{
    for (int x = 0; x < count; ++x) {
        const std::uint32_t w = pixelwords::Load32(words + std::ptrdiff_t(x) * 4) & kColourBits;
        std::uint8_t *p = d + std::ptrdiff_t(x) * DB;
        if constexpr (DB == 4) {
            // Both ways computed and one chosen, without a branch.
            const std::uint32_t keep = w == key ? ~0u : 0u;
            pixelwords::Store32(p, (pixelwords::Load32(p) & keep) | ((w | kOpaque) & ~keep));
        } else if (w != key) {
            StorePixel<DB>(p, w);
        }
    }
}

template <int DB>
void BlendWords(const std::uint8_t *words, std::uint8_t *d, int count, int alpha)
{
    for (int x = 0; x < count; ++x) {
        const std::uint8_t *s = words + std::ptrdiff_t(x) * 4;
        std::uint8_t *p = d + std::ptrdiff_t(x) * DB;
        for (int c = 0; c < 3; ++c)
            p[c] = std::uint8_t((s[c] * alpha + p[c] * (255 - alpha) + 127) / 255);
        if constexpr (DB == 4)
            p[3] = 255;
    }
}

void PutPixel(std::uint8_t *p, int bytesPerPixel, QColor c)
{
    // Bytes run blue, green, red, then 255 as fourth byte on 32-bit pictures.
    p[0] = std::uint8_t(c.blue());
    p[1] = std::uint8_t(c.green());
    p[2] = std::uint8_t(c.red());
    if (bytesPerPixel == 4)
        p[3] = 255;
}

// Each "\r\n" pair becomes one "\n", so it yields a single line break in Qt's layout.
QString WithPlainBreaks(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Vertical alignment stays top except for TextVCenter with TextSingleLine; TextVCenter alone is
// ignored. TextRight wins over TextCenter when both are set.
int QtFlagsOf(unsigned flags)
{
    int qt = Qt::AlignTop;
    qt |= (flags & TextRight) ? Qt::AlignRight : (flags & TextCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
    if (flags & TextWordWrap)
        qt |= Qt::TextWordWrap;
    if (flags & TextSingleLine) {
        qt |= Qt::TextSingleLine;
        if (flags & TextVCenter)
            qt = (qt & ~Qt::AlignTop) | Qt::AlignVCenter;
    }
    if (flags & TextNoClip)
        qt |= Qt::TextDontClip;
    return qt;
}

}  // namespace

// The output's centre lies at (output + 0.5) * sourceLength / destLength; doubling both sides
// keeps this in 64-bit integers. Source 3 onto 6 takes 0, 0, 1, 1, 2, 2; source 4 onto 2 takes 1
// and 3; equal lengths map each output to itself.
int NearestSourceIndex(int sourceLength, int destLength, int output)
{
    return int((2 * std::int64_t(output) + 1) * sourceLength / (2 * std::int64_t(destLength)));
}

bool TColorAdjustment::IsNeutral() const
{
    // Size, Flags and IlluminantIndex are not part of the test; every other field must hold its
    // declared default.
    return RedGamma == kNeutralGamma && GreenGamma == kNeutralGamma && BlueGamma == kNeutralGamma &&
           ReferenceBlack == 0 && ReferenceWhite == kFullScale && Contrast == 0 && Brightness == 0 &&
           Colorfulness == 0 && RedGreenTint == 0;
}

// Steps run in order: reference levels, gamma, brightness, contrast, then the result is brought
// into a byte. With neutral levels, gamma 20000 turns 64 into 255 * (64 / 255)^0.5, about 127.7;
// Brightness 100 then adds 127.5.
std::uint8_t TransferValue(const TColorAdjustment &a, std::uint16_t gamma, int value)
{
    // Reference levels: ReferenceBlack and below become 0, ReferenceWhite and above 255.
    const double black = 255.0 * a.ReferenceBlack / kFullScale;
    const double white = 255.0 * a.ReferenceWhite / kFullScale;
    // The clamp to 0 ... 255 settles the reference-level cut before gamma, so pow gets a base in 0
    // ... 1.
    double v = std::clamp(FDiv((value - black) * 255.0, white - black), 0.0, 255.0);
    // Gamma: v' = 255 * (v / 255)^(10000 / g); g > 10000 brightens the middle tones.
    if (gamma != kNeutralGamma)
        v = 255.0 * std::pow(v / 255.0, kFullScale / gamma);
    v += a.Brightness * kBrightnessStep;
    // Contrast 100 doubles the distance from 128, so 192 becomes 256; -100 halves it, so 192
    // becomes 160.
    v = kContrastMiddle + (v - kContrastMiddle) * std::exp2(a.Contrast / 100.0);
    // The value is bounded to -1 ... 256 before Round and Clamp make the byte.
    return Clamp(Round(std::clamp(v, -1.0, 256.0)));
}

// Only the address is kept; every drawing call writes the picture's pixels in place.
Canvas::Canvas(Bitmap &picture) : FPicture(&picture) {}

void Canvas::SetColorAdjustment(const TColorAdjustment &a)
{
    // Flags and IlluminantIndex must be zero and Size must match the record, fixed at 24 by the
    // static_assert.
    const bool valid = a.Size == sizeof(TColorAdjustment) && a.Flags == 0 && a.IlluminantIndex == 0 &&
                       InRange(a.RedGamma, 2500, 65000) && InRange(a.GreenGamma, 2500, 65000) &&
                       InRange(a.BlueGamma, 2500, 65000) && InRange(a.ReferenceBlack, 0, 4000) &&
                       InRange(a.ReferenceWhite, 6000, 10000) && InRange(a.Contrast, -100, 100) &&
                       InRange(a.Brightness, -100, 100) && InRange(a.Colorfulness, -100, 100) &&
                       InRange(a.RedGreenTint, -100, 100);
    if (!valid)
        throw std::invalid_argument("Ungültige Farbkorrektur.");
    FAdjustment = a;
}

// The clip is stored as given; ClipRect cuts it to the picture on each use, so it may reach past
// the edges.
void Canvas::SetClipRect(const QRect &clip) { FClip = clip; }

void Canvas::ResetClip() { FClip.reset(); }

QRect Canvas::ClipRect() const
{
    const QRect all = Bounds(*FPicture);
    // A clip wholly outside the picture yields an empty rectangle, after which drawing calls leave
    // the picture unchanged.
    return FClip ? Meet(all, *FClip) : all;
}

void Canvas::FillRect(const QRect &rect)
{
    const QRect r = Meet(rect, ClipRect());
    if (IsEmpty(r))
        return;
    // The first row pixel by pixel, the others as copies of it: a page-sized fill costs one
    // pass over memory.
    const int bpp = FPicture->BytesPerPixel();
    // The byte offset and row length are the same for every row of the rectangle.
    const std::ptrdiff_t offset = std::ptrdiff_t(r.x()) * bpp;
    const std::size_t bytes = std::size_t(r.width()) * std::size_t(bpp);
    const std::uint8_t *first = FPicture->ScanLine(r.y()) + offset;
    std::uint8_t *p = FPicture->ScanLine(r.y()) + offset;
    PutPixel(p, bpp, BrushColor);
    // A forward copy from bpp bytes back repeats the first pixel: with bpp 3 and width 4, bytes 3
    // to 11 copy bytes 0 to 8, each already filled.
    for (std::size_t i = std::size_t(bpp); i < bytes; ++i)
        p[i] = p[i - std::size_t(bpp)];
    for (int y = r.y() + 1; y < r.y() + r.height(); ++y)
        std::copy_n(first, bytes, FPicture->ScanLine(y) + offset);
}

void Canvas::CopyRect(const QRect &dest, const Canvas &source, const QRect &sourceRect)
{
    // Only the source canvas's picture is used; this canvas's stretch mode, clip and adjustment
    // apply.
    StretchDraw(dest, *source.FPicture, sourceRect);
}

void Canvas::StretchDraw(const QRect &dest, const Bitmap &source) { StretchDraw(dest, source, Bounds(source)); }

void Canvas::StretchDraw(const QRect &dest, const Bitmap &source, const QRect &sourceRect)
{
    // Any mode but Halftone takes the nearest path with no key and full alpha, which for equal
    // sizes is a plain copy.
    if (Stretch == StretchMode::Halftone)
        DrawHalftone(dest, source, sourceRect);
    else
        DrawNearest(dest, source, sourceRect, std::nullopt, 255);
}

void Canvas::KeyedStretchDraw(const QRect &dest, const Bitmap &source, const QRect &sourceRect, QColor key)
{
    // Keyed drawing ignores Stretch: it is nearest-pixel even in halftone mode, and the colour
    // adjustment is not applied.
    DrawNearest(dest, source, sourceRect, key, 255);
}

void Canvas::AlphaBlend(const QRect &dest, const Bitmap &source, const QRect &sourceRect, int alpha)
{
    // 255 after clamping goes down DrawNearest's plain-copy path.
    DrawNearest(dest, source, sourceRect, std::nullopt, std::clamp(alpha, 0, 255));
}

void Canvas::DrawHalftone(const QRect &dest, const Bitmap &source, const QRect &sourceRect)
{
    // The source check comes first, so an invalid source rectangle throws even when nothing would
    // be visible.
    RequireInside(sourceRect, source);
    const QRect visible = Meet(dest, ClipRect());
    if (IsEmpty(visible) || IsEmpty(sourceRect))
        return;
    // A neutral record builds no map, and ResampleInto then gets a null pointer.
    const std::optional<PixelMap> map = FAdjustment.IsNeutral() ? std::nullopt : std::optional(MapOf(FAdjustment));
    const bool sameSize = dest.size() == sourceRect.size();
    if (&source == FPicture && sameSize && dest.topLeft() == sourceRect.topLeft()) {
        // A picture copied onto itself: only the colour adjustment changes it.
        if (map)
            for (int y = visible.y(); y < visible.y() + visible.height(); ++y)
                map->ApplyRow(FPicture->ScanLine(y) + std::ptrdiff_t(visible.x()) * FPicture->BytesPerPixel(),
                              visible.width(), FPicture->BytesPerPixel());
        return;
    }
    // Any other self-drawing reads a snapshot of the source region, so overlapping source and
    // destination never mix output into input.
    const Bitmap own = &source == FPicture ? CopyOfRegion(source, sourceRect) : Bitmap();
    const Bitmap &from = &source == FPicture ? own : source;
    const QRect fromRect = &source == FPicture ? Bounds(own) : sourceRect;
    // Weights cover only the visible outputs, from the visible area's offset inside dest, so
    // clipped parts cost nothing.
    const AxisWeights xs = MakeAxisWeights(fromRect.width(), dest.width(), visible.x() - dest.x(), visible.width(),
                                           ResampleKernel::Area, true);
    const AxisWeights ys = MakeAxisWeights(fromRect.height(), dest.height(), visible.y() - dest.y(),
                                           visible.height(), ResampleKernel::Area, true);
    ResampleInto(from, fromRect, *FPicture, visible.topLeft(), xs, ys, map ? &*map : nullptr);
}

void Canvas::DrawNearest(const QRect &dest, const Bitmap &source, const QRect &sourceRect,
                         std::optional<QColor> key, int alpha)
{
    RequireInside(sourceRect, source);
    const QRect visible = Meet(dest, ClipRect());
    if (IsEmpty(visible) || IsEmpty(sourceRect))
        return;
    const Bitmap own = &source == FPicture ? CopyOfRegion(source, sourceRect) : Bitmap();
    const Bitmap &from = &source == FPicture ? own : source;
    const QRect fromRect = &source == FPicture ? Bounds(own) : sourceRect;
    const std::vector<int> columns = NearestIndices(fromRect.x(), fromRect.width(), dest.width(),
                                                    visible.x() - dest.x(), visible.width());
    const std::vector<int> rows = NearestIndices(fromRect.y(), fromRect.height(), dest.height(),
                                                 visible.y() - dest.y(), visible.height());
    // Only widths are compared: equal widths make columns consecutive from columns.front(), since
    // NearestSourceIndex(n, n, o) is o; rows still go through `rows`.
    const bool unscaled = fromRect.width() == dest.width();
    const std::uint32_t keyWord = key ? WordOf(*key) : kNoKey;
    const int count = visible.width();
    // The two pixel sizes arrive as compile-time values, so every load and store below is
    // specialised for them.
    pixelwords::WithPixelSizes(from.BytesPerPixel(), FPicture->BytesPerPixel(), [&](auto sb, auto db) {
        constexpr int SB = decltype(sb)::value;
        constexpr int DB = decltype(db)::value;
        // The source pixels of one output row as words, unless they can be read in place: made
        // again only when the source row changes, so an enlargement gathers each source row once.
        std::vector<std::uint32_t> gathered;
        int gatheredRow = -1;
        for (int k = 0; k < visible.height(); ++k) {
            const int sourceRow = rows[std::size_t(k)];
            const std::uint8_t *s = from.ScanLine(sourceRow);
            std::uint8_t *d = FPicture->ScanLine(visible.y() + k) + std::ptrdiff_t(visible.x()) * DB;
            const std::uint8_t *words;
            // A 32-bit row at equal width is already a run of words and is read in place; the
            // loops ignore its fourth bytes.
            if (SB == 4 && unscaled) {
                words = s + std::ptrdiff_t(columns.front()) * 4;
            } else {
                // Enlarging 2 rows onto 4 maps rows 0, 0, 1, 1, so gathering runs twice rather
                // than four times.
                if (sourceRow != gatheredRow) {
                    gathered.resize(std::size_t(count));
                    for (int x = 0; x < count; ++x)
                        gathered[std::size_t(x)] = LoadPixel<SB>(s + std::ptrdiff_t(columns[std::size_t(x)]) * SB);
                    gatheredRow = sourceRow;
                }
                words = reinterpret_cast<const std::uint8_t *>(gathered.data());
            }
            // Blending is chosen before the key; only AlphaBlend passes alpha below 255, and it
            // passes no key.
            if (alpha != 255)
                BlendWords<DB>(words, d, count, alpha);
            else if (key)
                KeyedCopyWords<DB>(words, d, count, keyWord);
            else
                CopyWords<DB>(words, d, count);
        }
    });
}

void Canvas::FloodFill(QPoint seed)
{
    const QRect area = ClipRect();
    if (!area.contains(seed))
        return;
    const int bpp = FPicture->BytesPerPixel();
    const std::uint8_t *s = FPicture->ScanLine(seed.y()) + std::ptrdiff_t(seed.x()) * bpp;
    // Only three colour bytes are compared; the fourth byte of a 32-bit pixel is ignored.
    const std::uint8_t old[3] = {s[0], s[1], s[2]};
    if (old[0] == BrushColor.blue() && old[1] == BrushColor.green() && old[2] == BrushColor.red())
        return;  // nothing to recolour, and the test below could never end the fill
    const auto matches = [&](int x, int y) {
        const std::uint8_t *p = FPicture->ScanLine(y) + std::ptrdiff_t(x) * bpp;
        return p[0] == old[0] && p[1] == old[1] && p[2] == old[2];
    };
    const int left = area.x();
    const int right = area.x() + area.width();  // exclusive
    const int top = area.y();
    const int bottom = area.y() + area.height();
    // Scanline fill with an explicit stack: each popped seed grows into its whole horizontal
    // run, which is recoloured (so it no longer matches), and the runs above and below push one
    // seed each. Memory grows with the area's outline, never the call stack.
    std::vector<QPoint> stack{seed};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        // A seed may have been recoloured by a run filled after it was pushed; it is then skipped.
        if (!matches(p.x(), p.y()))
            continue;
        int x0 = p.x();
        // x0 ends at the run's first matching pixel and x1 one past its last, both inside the
        // clip.
        while (x0 > left && matches(x0 - 1, p.y()))
            --x0;
        int x1 = p.x() + 1;
        while (x1 < right && matches(x1, p.y()))
            ++x1;
        std::uint8_t *row = FPicture->ScanLine(p.y());
        for (int x = x0; x < x1; ++x)
            PutPixel(row + std::ptrdiff_t(x) * bpp, bpp, BrushColor);
        // Neighbour rows are scanned only across x0 ... x1; a matching stretch reaching beyond is
        // covered when its seed extends.
        for (const int y : {p.y() - 1, p.y() + 1}) {
            if (y < top || y >= bottom)
                continue;
            bool inRun = false;
            for (int x = x0; x < x1; ++x) {
                const bool m = matches(x, y);
                // One seed per matching stretch: beside a run 0 ... 9 whose neighbour row matches
                // at 1 ... 3 and 6 ... 8, seeds 1 and 6 are pushed.
                if (m && !inRun)
                    stack.emplace_back(x, y);
                inRun = m;
            }
        }
    }
}

void Canvas::GradientFillVertical(const QRect &rect, QColor top, QColor bottom)
{
    const QRect r = Meet(rect, ClipRect());
    if (IsEmpty(r))
        return;
    const int bpp = FPicture->BytesPerPixel();
    // The span uses the unclipped height, so clipping cuts the gradient without changing its
    // colours; height 1 uses span 1 rather than zero and gives the top colour.
    const int span = std::max(rect.height() - 1, 1);
    // Height 5 from red 0 to 255: row i = 2 gets 0 + 255 * 2 / 4 = 127.5 before Round and Clamp.
    const auto mix = [span](int a, int b, int i) { return Clamp(Round(a + double(b - a) * i / span)); };
    for (int y = r.y(); y < r.y() + r.height(); ++y) {
        const int i = y - rect.y();
        const QColor c(mix(top.red(), bottom.red(), i), mix(top.green(), bottom.green(), i),
                       mix(top.blue(), bottom.blue(), i));
        std::uint8_t *p = FPicture->ScanLine(y) + std::ptrdiff_t(r.x()) * bpp;
        for (int x = 0; x < r.width(); ++x, p += bpp)
            PutPixel(p, bpp, c);
    }
}

// Keys hold y in the high and x in the low 32 bits, so sorting orders pixels by row, then column;
// points inside the clip are never negative, so the casts keep them intact.
void Canvas::CoverLine(QPoint from, QPoint to, std::vector<std::uint64_t> &covered) const
{
    const QRect area = ClipRect();
    const int width = std::max(Pen.Width, 1);
    // Width 1 spans 0 ... 0, width 2 spans 0 ... 1, width 3 spans -1 ... 1.
    const int lo = -(width - 1) / 2;  // the pen's square around each point of the line
    const int hi = width / 2;
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1;
    const int sy = from.y() < to.y() ? 1 : -1;
    int err = dx + dy;
    int x = from.x();
    int y = from.y();
    // Steps count from `from`, so a dotted line sets `from` and every second point after it.
    for (int step = 0;; ++step) {
        // A dotted pen sets every other point of the line.
        if (Pen.Style == PenStyle::Solid || step % 2 == 0)
            for (int py = y + lo; py <= y + hi; ++py)
                for (int px = x + lo; px <= x + hi; ++px)
                    if (area.contains(px, py))
                        covered.push_back(std::uint64_t(std::uint32_t(py)) << 32 | std::uint32_t(px));
        if (x == to.x() && y == to.y())
            break;
        // Both tests can hold, giving a diagonal step: (0,0) to (3,1) has dx 3, dy -1, err 2 and
        // visits (0,0), (1,0), (2,1), (3,1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Canvas::PaintCovered(std::vector<std::uint64_t> &covered)
{
    // Removing duplicates lets overlapping squares and shared corners count once, so Invert flips
    // each pixel one time.
    std::sort(covered.begin(), covered.end());
    covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
    const int bpp = FPicture->BytesPerPixel();
    for (const std::uint64_t key : covered) {
        std::uint8_t *p = FPicture->ScanLine(int(key >> 32)) + std::ptrdiff_t(std::uint32_t(key)) * bpp;
        // Invert complements the three colour bytes and leaves a fourth byte as it is.
        if (Pen.Mode == PenMode::Invert) {
            p[0] = std::uint8_t(~p[0]);
            p[1] = std::uint8_t(~p[1]);
            p[2] = std::uint8_t(~p[2]);
        } else {
            PutPixel(p, bpp, Pen.Color);
        }
    }
}

void Canvas::Line(QPoint from, QPoint to)
{
    // Each call has its own list: two Line calls over the same pixels each invert them, so the
    // second restores.
    std::vector<std::uint64_t> covered;
    CoverLine(from, to, covered);
    PaintCovered(covered);
}

void Canvas::FrameRect(const QRect &rect)
{
    if (IsEmpty(rect))
        return;
    // The four sides run through the middle of their band, so the pen's square fills the band
    // from the rectangle's edge inwards.
    const int width = std::max(Pen.Width, 1);
    // Each side runs through its band's middle: (0,0,10,10) at width 3 gives left 1 and right 8,
    // covering columns 0 ... 2 and 7 ... 9; width 2 gives left 0 and right 8, covering 0 ... 1 and
    // 8 ... 9.
    const int inLo = (width - 1) / 2;
    const int inHi = width / 2;
    const int left = rect.x() + inLo;
    const int top = rect.y() + inLo;
    const int right = rect.x() + rect.width() - 1 - inHi;
    const int bottom = rect.y() + rect.height() - 1 - inHi;
    // All four sides share one list, so corner pixels are painted once.
    std::vector<std::uint64_t> covered;
    CoverLine({left, top}, {right, top}, covered);
    CoverLine({right, top}, {right, bottom}, covered);
    CoverLine({right, bottom}, {left, bottom}, covered);
    CoverLine({left, bottom}, {left, top}, covered);
    PaintCovered(covered);
}

QFont Canvas::QtFont() const
{
    QFont font(Font.Name);
    // A zero or negative PixelHeight is drawn at 1 pixel.
    font.setPixelSize(std::max(Font.PixelHeight, 1));
    font.setBold(Font.Bold);
    font.setItalic(Font.Italic);
    font.setUnderline(Font.Underline);
    return font;
}

void Canvas::TextOut(QPoint at, const QString &text)
{
    const QString plain = WithPlainBreaks(text);
    const QFontMetrics metrics(QtFont());
    // The cell is measured unclipped from a 1 x 1 rectangle at `at` and drawn with TextNoClip, so
    // only the canvas clip cuts the text; the max with 1 keeps the rectangle non-empty for empty
    // text.
    const QRect cell = metrics.boundingRect(QRect(at, QSize(1, 1)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, plain);
    DrawText(QRect(at.x(), at.y(), std::max(cell.width(), 1), std::max(cell.height(), 1)), plain, TextNoClip);
}

void Canvas::DrawText(const QRect &rect, const QString &text, unsigned flags)
{
    if (FPicture->Empty())
        return;
    // The QImage presents the picture's own pixels, so the painter's output lands in the picture.
    QImage image = FPicture->WrapAsQImage();
    QPainter painter(&image);
    QRect clip = ClipRect();
    // Without TextNoClip the text is also cut to `rect`.
    if (!(flags & TextNoClip))
        clip = Meet(clip, rect);
    if (IsEmpty(clip))
        return;
    painter.setClipRect(clip);
    painter.setFont(QtFont());
    painter.setPen(Font.Color);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(rect, QtFlagsOf(flags), WithPlainBreaks(text));
}

int Canvas::TextBlockHeight(const QRect &rect, const QString &text, unsigned flags) const
{
    const QFontMetrics metrics(QtFont());
    // TextDontClip lets the measured block pass the rectangle's height, so every line counts.
    return metrics.boundingRect(rect, QtFlagsOf(flags) | Qt::TextDontClip, WithPlainBreaks(text)).height();
}

int Canvas::TextWidth(const QString &text) const { return QFontMetrics(QtFont()).horizontalAdvance(text); }

int Canvas::TextHeight(const QString &text) const
{
    // Measured from a 1 x 1 rectangle without wrapping, so the height covers every line of the
    // text.
    return QFontMetrics(QtFont()).boundingRect(QRect(0, 0, 1, 1), Qt::TextDontClip, WithPlainBreaks(text)).height();
}

QStringList Canvas::FontFamilies()
{
    QStringList families = QFontDatabase::families();
    // Sorted without regard to case.
    families.sort(Qt::CaseInsensitive);
    return families;
}

}  // namespace lmk
