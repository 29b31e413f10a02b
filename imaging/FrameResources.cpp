// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/FrameResources.h"

#include <QImage>
#include <array>
#include <mutex>
#include <stdexcept>

// The resources live in a static library; naming their initialiser here links them in.
static void InitFrameResources() { Q_INIT_RESOURCE(frames); }

namespace lmk {

namespace {

Bitmap LoadResource(const QString &name)
{
    // The once flag registers the resources a single time, even when several threads load frames
    // at once.
    static std::once_flag once;
    std::call_once(once, InitFrameResources);
    const QImage image(QStringLiteral(":/frames/") + name);
    if (image.isNull())
        throw std::runtime_error("Die Rahmenvorlage " + name.toStdString() + " fehlt im Programm.");
    return Bitmap::FromQImage(image, PixelFormat::pf24bit);
}

}  // namespace

QString FrameMaskName(FrameStyle style)
{
    // The index is the style's value; Standard is 0 with an empty name, and at() throws
    // out_of_range for any value past the table.
    static const std::array<const char *, kFrameStyleCount> names{
        "", "MASK_ELLIPSE", "MASK_POLYGON", "MASK_HEART", "MASK_STAR", "MASK_CLOVER"};
    return QLatin1String(names.at(std::size_t(style)));
}

// The number is index + 1, padded to two digits with zeros: index 4 gives "TEXTUR_05".
QString TextureName(int index) { return QStringLiteral("TEXTUR_%1").arg(index + 1, 2, 10, QLatin1Char('0')); }

Bitmap LoadFrameMask(FrameStyle style)
{
    // Standard loads nothing and gives an empty bitmap.
    if (style == FrameStyle::Standard)
        return Bitmap();
    return LoadResource(FrameMaskName(style));
}

Bitmap LoadTexture(int index)
{
    // An index outside 0 ... 9 throws out_of_range before any resource is touched.
    if (index < 0 || index >= kTextureCount)
        throw std::out_of_range("LoadTexture: no such texture");
    return LoadResource(TextureName(index));
}

}  // namespace lmk
