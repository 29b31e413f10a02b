// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the picture frames' resources: five masks (500 x 500, the shape in black on white, one
// bit per pixel) and ten seamless colour textures (300 x 300). Their PNG files are kept in the
// repository beside this program; run it again after changing a recipe:
//
//   lumikon_frame_generator resources/frames
//
// No application object is needed: shapes are filled on pictures in memory, with no font
// and no window. Everything is drawn from the recipes below with the program's own hash noise, so a run gives
// the same pictures on every machine. Textures are seamless because every pattern is periodic
// with the texture's size: noise lattices wrap around after a whole number of cells and every
// wave or thread pattern fits a whole number of times into 300 pixels.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr int kMaskSize = 500;
constexpr int kMaskMargin = 15;  // the shape reaches this close to the mask's edges
constexpr int kTextureSize = 300;
constexpr double kTau = 2.0 * std::numbers::pi;

// ---- masks ---------------------------------------------------------------------------------

// The classic heart curve, tip downwards, about 32 x 29 units around the origin.
QPainterPath Heart()
{
    constexpr int kSamples = 720;
    QPainterPath path;
    for (int k = 0; k < kSamples; ++k) {
        const double t = kTau * k / kSamples;
        const double x = 16.0 * std::pow(std::sin(t), 3);
        const double y = -(13.0 * std::cos(t) - 5.0 * std::cos(2 * t) - 2.0 * std::cos(3 * t) - std::cos(4 * t));
        k == 0 ? path.moveTo(x, y) : path.lineTo(x, y);
    }
    path.closeSubpath();
    return path;
}

QPainterPath Ellipse()
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), 1.0, 1.0);
    return path;
}

// A square turned by 45 degrees: its corners are the middles of the mask's sides.
QPainterPath Diamond()
{
    QPainterPath path;
    path.moveTo(0, -1);
    path.lineTo(1, 0);
    path.lineTo(0, 1);
    path.lineTo(-1, 0);
    path.closeSubpath();
    return path;
}

QPainterPath EightPointedStar()
{
    constexpr int kPoints = 8;
    constexpr double kInnerRadius = 0.5;
    QPainterPath path;
    for (int k = 0; k < 2 * kPoints; ++k) {
        const double angle = -kTau / 4 + kTau * k / (2 * kPoints);
        const double r = k % 2 == 0 ? 1.0 : kInnerRadius;
        const QPointF p(r * std::cos(angle), r * std::sin(angle));
        k == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// Three heart-shaped leaves with their tips at the hub, one upwards and two to the lower left
// and right, and a slightly bent stem from the hub downwards.
QPainterPath Clover()
{
    const QPainterPath heart = Heart();
    constexpr double kHeartTipY = 17.0;  // the heart curve's tip lies at (0, 17)
    constexpr double kLeafScale = 3.3;
    QPainterPath clover;
    clover.setFillRule(Qt::WindingFill);
    for (const double degrees : {0.0, 120.0, 240.0}) {
        QTransform leaf;
        leaf.rotate(degrees);                // then turned around the hub
        leaf.scale(kLeafScale, kLeafScale);  // and grown,
        leaf.translate(0, -kHeartTipY);      // the heart first moved so that its tip is the hub
        clover = clover.united(leaf.map(heart));
    }
    QPainterPath stem;
    stem.moveTo(0, 0);
    stem.cubicTo(8, 60, 30, 110, 55, 150);
    QPainterPathStroker stroker;
    stroker.setWidth(16);
    stroker.setCapStyle(Qt::FlatCap);
    clover = clover.united(stroker.createStroke(stem));
    QPainterPath hub;
    hub.addEllipse(QPointF(0, 0), 14, 14);
    return clover.united(hub);
}

// The shape stretched to reach kMaskMargin from every edge of the mask (frames stretch the mask
// to the picture's proportions anyway); black on white, one bit per pixel (colour 0 black,
// colour 1 white).
QImage Mask(const QPainterPath &shape)
{
    const QRectF bounds = shape.boundingRect();
    const double inner = kMaskSize - 2 * kMaskMargin;
    QTransform fit;
    fit.translate(kMaskSize / 2.0, kMaskSize / 2.0);
    fit.scale(inner / bounds.width(), inner / bounds.height());
    fit.translate(-bounds.center().x(), -bounds.center().y());

    QImage drawn(kMaskSize, kMaskSize, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPath(fit.map(shape));
    }
    // Only the black area joined to the centre through horizontal and vertical neighbours is
    // kept, as the frame's fill from the centre sees it: the thin tips of a star can leave
    // pixels that touch the shape only at a corner.
    std::vector<char> keep(std::size_t(kMaskSize) * kMaskSize, 0);
    const auto black = [&](int x, int y) { return qGray(drawn.pixel(x, y)) < 128; };
    std::vector<QPoint> stack{QPoint(kMaskSize / 2, kMaskSize / 2)};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (p.x() < 0 || p.y() < 0 || p.x() >= kMaskSize || p.y() >= kMaskSize)
            continue;
        char &kept = keep[std::size_t(p.y()) * kMaskSize + std::size_t(p.x())];
        if (kept || !black(p.x(), p.y()))
            continue;
        kept = 1;
        stack.insert(stack.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
    QImage mask(kMaskSize, kMaskSize, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < kMaskSize; ++y)
        for (int x = 0; x < kMaskSize; ++x)
            mask.setPixel(x, y, keep[std::size_t(y) * kMaskSize + std::size_t(x)] ? 0 : 1);
    return mask;
}

// ---- periodic noise ------------------------------------------------------------------------

// A well-mixed 32-bit hash (the finaliser of MurmurHash3) of a lattice point.
std::uint32_t Hash(std::uint32_t i, std::uint32_t j, std::uint32_t seed)
{
    std::uint32_t h = i * 0x9E3779B1u ^ (j + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

double Unit(std::uint32_t h) { return (h >> 8) * (1.0 / 16777216.0); }  // 0 <= value < 1

double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

int Wrap(int i, int n) { return ((i % n) + n) % n; }

// Value noise in 0 ... 1 on a lattice of cellsX x cellsY cells across the texture; the lattice
// wraps around, so the noise repeats exactly after kTextureSize pixels in both directions.
double Noise(double x, double y, int cellsX, int cellsY, std::uint32_t seed)
{
    const double u = x * cellsX / kTextureSize;
    const double v = y * cellsY / kTextureSize;
    const int i = int(std::floor(u));
    const int j = int(std::floor(v));
    const double fu = Fade(u - i);
    const double fv = Fade(v - j);
    const auto at = [&](int di, int dj) {
        return Unit(Hash(std::uint32_t(Wrap(i + di, cellsX)), std::uint32_t(Wrap(j + dj, cellsY)), seed));
    };
    const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * fu;
    const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fu;
    return top + (bottom - top) * fv;
}

// Octaves of noise, each with twice the cells and half the weight of the one before; 0 ... 1.
double Fractal(double x, double y, int cellsX, int cellsY, int octaves, std::uint32_t seed)
{
    double sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * Noise(x, y, cellsX << o, cellsY << o, seed + std::uint32_t(o));
        total += weight;
        weight *= 0.5;
    }
    return sum / total;
}

// Distances to the nearest and second nearest of one random point per cell of a cells x cells
// grid that wraps around (cellular noise), in pixels.
std::pair<double, double> Cells(double x, double y, int cells, std::uint32_t seed)
{
    const double size = double(kTextureSize) / cells;
    const int ci = int(x / size);
    const int cj = int(y / size);
    double first = 1e9, second = 1e9;
    for (int dj = -2; dj <= 2; ++dj)
        for (int di = -2; di <= 2; ++di) {
            const int i = ci + di;
            const int j = cj + dj;
            const std::uint32_t h = Hash(std::uint32_t(Wrap(i, cells)), std::uint32_t(Wrap(j, cells)), seed);
            const double px = (i + Unit(h)) * size;
            const double py = (j + Unit(Hash(h, 1, seed))) * size;
            const double d = std::hypot(px - x, py - y);
            if (d < first) {
                second = first;
                first = d;
            } else if (d < second) {
                second = d;
            }
        }
    return {first, second};
}

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb c, double f) { return {c.r * f, c.g * f, c.b * f}; }

// A whole number of waves across the texture, 0 ... 1.
double Wave(double cycles) { return 0.5 + 0.5 * std::sin(kTau * cycles); }

double Across(double x) { return x / kTextureSize; }  // a pixel position as a fraction of the texture

// ---- texture recipes -----------------------------------------------------------------------

Rgb Wood(double x, double y)
{
    const double warp = Fractal(x, y, 3, 2, 4, 11);
    const double rings = std::pow(Wave(6 * Across(y) + 1.5 * warp), 3.0);
    const double grain = Noise(x, y, 6, 150, 12);
    return Scale(Mix({196, 146, 96}, {122, 76, 42}, rings * 0.8 + 0.2 * grain), 0.92 + 0.16 * Noise(x, y, 4, 4, 13));
}

Rgb Marble(double x, double y)
{
    const double turbulence = Fractal(x, y, 3, 3, 6, 21);
    const double vein = std::pow(std::abs(std::sin(kTau * (Across(x) + Across(y)) + 7.0 * turbulence)), 0.25);
    const Rgb stone = Mix({236, 233, 226}, {214, 212, 210}, Fractal(x, y, 5, 5, 3, 22));
    return Mix({112, 114, 124}, stone, vein);
}

// Plain weave of 5-pixel threads: 60 threads across, so over and under alternate evenly around
// the wrap.
Rgb Linen(double x, double y)
{
    constexpr int kThread = 5;
    const int tx = int(x) / kThread;
    const int ty = int(y) / kThread;
    const bool warpOnTop = (tx + ty) % 2 == 0;
    const double along = warpOnTop ? std::fmod(y, kThread) : std::fmod(x, kThread);
    const double across = warpOnTop ? std::fmod(x, kThread) : std::fmod(y, kThread);
    const double roundness = std::sin(std::numbers::pi * (across + 0.5) / kThread);
    const double slub = Unit(Hash(std::uint32_t(warpOnTop ? tx : ty), warpOnTop ? 1 : 2, 31));
    const double shade = 0.78 + 0.14 * roundness + 0.06 * slub + 0.02 * std::sin(std::numbers::pi * (along + 0.5) / kThread);
    return Scale(Mix({214, 200, 170}, {198, 186, 158}, Noise(x, y, 10, 10, 32)), shade);
}

Rgb Paper(double x, double y)
{
    const double mottle = Fractal(x, y, 5, 5, 3, 41);
    const double fibres = Noise(x, y, 150, 30, 42) * 0.5 + Noise(x, y, 30, 150, 43) * 0.5;
    return Scale(Mix({244, 240, 229}, {228, 222, 206}, mottle), 0.97 + 0.05 * fibres);
}

Rgb Leather(double x, double y)
{
    const auto [first, second] = Cells(x, y, 15, 51);
    const double crease = std::clamp((second - first) / 6.0, 0.0, 1.0);
    const double tone = Fractal(x, y, 4, 4, 4, 52);
    return Scale(Mix({112, 66, 38}, {150, 96, 58}, tone), 0.6 + 0.4 * crease);
}

Rgb Stone(double x, double y)
{
    const double body = Fractal(x, y, 4, 4, 6, 61);
    const double blotch = Fractal(x, y, 6, 6, 2, 62);
    const Rgb grey = Mix({104, 102, 98}, {176, 172, 164}, body);
    return Mix(grey, {136, 126, 112}, std::clamp((blotch - 0.55) * 3.0, 0.0, 1.0) * 0.6);
}

Rgb Cork(double x, double y)
{
    const double base = Fractal(x, y, 6, 6, 4, 71);
    // Round pores of about two pixels' radius around one random point in every 7.5-pixel cell,
    // some of them only half dark.
    const double nearest = Cells(x, y, 40, 72).first;
    const double depth = 0.5 + 0.5 * Noise(x, y, 20, 20, 73);
    const double pores = std::clamp((2.4 - nearest) / 1.2, 0.0, 1.0) * depth;
    return Mix(Mix({206, 160, 108}, {170, 122, 74}, base), {96, 60, 32}, pores);
}

// Twill of 3-pixel threads, 100 across: the blue warp goes over two weft threads and under two,
// shifted by one thread per row, which gives the diagonal ribs; 100 is a multiple of 4.
Rgb Denim(double x, double y)
{
    constexpr int kThread = 3;
    const int tx = int(x) / kThread;
    const int ty = int(y) / kThread;
    const bool warpOnTop = (tx + ty) % 4 < 2;
    const double fade = Fractal(x, y, 5, 5, 3, 81);
    const double slub = Unit(Hash(std::uint32_t(warpOnTop ? tx : ty), warpOnTop ? 3 : 4, 82));
    const Rgb warp = Mix({34, 54, 104}, {70, 96, 150}, 0.3 * slub + 0.5 * fade);
    const Rgb weft = Mix({176, 184, 198}, {150, 158, 176}, slub);
    return Scale(warpOnTop ? warp : weft, 0.92 + 0.08 * Noise(x, y, 100, 100, 83));
}

// Streaks along the rows: the noise changes slowly along a row and from pixel to pixel down a
// column.
Rgb BrushedMetal(double x, double y)
{
    const double streaks = 0.6 * Noise(x, y, 3, 300, 91) + 0.4 * Noise(x, y, 12, 150, 92);
    const double sheen = Wave(Across(x) + 0.5 * Across(y));
    return Scale(Mix({150, 153, 158}, {206, 209, 214}, 0.7 * streaks + 0.3 * sheen), 1.0);
}

Rgb Granite(double x, double y)
{
    const double grains = Fractal(x, y, 75, 75, 2, 101);
    const double quartz = Fractal(x, y, 50, 50, 2, 102);
    const double tone = Noise(x, y, 5, 5, 103);
    if (grains > 0.68)
        return Mix({44, 40, 40}, {70, 64, 62}, tone);
    if (grains < 0.3)
        return Mix({196, 146, 136}, {176, 126, 118}, tone);
    if (quartz > 0.62)
        return Mix({232, 230, 226}, {214, 212, 208}, tone);
    return Mix({146, 140, 140}, {124, 120, 120}, tone);
}

QImage Texture(const std::function<Rgb(double, double)> &recipe)
{
    QImage texture(kTextureSize, kTextureSize, QImage::Format_RGB888);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            const Rgb c = recipe(x, y);
            // No channel is 0, so no pixel is pure black: black is the colour of the mask shapes
            // that a frame fills from the centre, and a black texture pixel next to the shape
            // would be filled with it.
            const auto channel = [](double v) { return std::clamp(int(std::lround(v)), 1, 255); };
            texture.setPixel(x, y, qRgb(channel(c.r), channel(c.g), channel(c.b)));
        }
    return texture;
}

// Qt's PNG quality: 0 asks for the strongest compression (100 for none).
constexpr int kPngBestCompression = 0;

bool Save(const QImage &image, const QString &file)
{
    if (image.save(file, "PNG", kPngBestCompression))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("masks")) || !out.mkpath(QStringLiteral("textures"))) {
        std::fprintf(stderr, "cannot make the folders in %s\n", argv[1]);
        return 1;
    }
    const std::array<std::pair<const char *, QPainterPath>, 5> masks{{
        {"MASK_ELLIPSE", Ellipse()},
        {"MASK_POLYGON", Diamond()},
        {"MASK_HEART", Heart()},
        {"MASK_STAR", EightPointedStar()},
        {"MASK_CLOVER", Clover()},
    }};
    bool ok = true;
    for (const auto &[name, shape] : masks)
        ok &= Save(Mask(shape), out.filePath(QStringLiteral("masks/%1.png").arg(QLatin1String(name))));
    const std::array<std::function<Rgb(double, double)>, 10> textures{
        Wood, Marble, Linen, Paper, Leather, Stone, Cork, Denim, BrushedMetal, Granite};
    for (std::size_t k = 0; k < textures.size(); ++k)
        ok &= Save(Texture(textures[k]),
                   out.filePath(QStringLiteral("textures/TEXTUR_%1.png").arg(k + 1, 2, 10, QLatin1Char('0'))));
    return ok ? 0 : 1;
}
