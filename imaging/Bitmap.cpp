// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Bitmap.h"

#include "imaging/AlphaCompose.h"
#include "imaging/PixelBlocks.h"
#include "imaging/PixelWords.h"

#include <algorithm>
#include <cstring>

namespace lmk {

std::ptrdiff_t Bitmap::StrideOf(int width, PixelFormat format)
{
    // The row length is rounded up to a multiple of 4 bytes. For example, width 5 at 3 bytes is
    // 15, plus 3 gives 18, and clearing the low two bits gives 16.
    return (std::ptrdiff_t(width) * BytesPerPixelOf(format) + 3) & ~std::ptrdiff_t(3);
}

bool Bitmap::FitsInMemory(std::int64_t width, std::int64_t height)
{
    // Both sides must fit an int32.
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX)
        return false;
    // A zero side always fits. Dividing kMaxBytes by the height, rather than multiplying width by
    // height, keeps the test from overflowing at 4 bytes per pixel.
    return width == 0 || height == 0 || width * 4 <= kMaxBytes / height;
}

// The block goes back with the capacity it was taken with.
void Bitmap::TPixelFree::operator()(std::uint8_t *pixels) const { pixelblocks::Give(pixels, Capacity); }

void Bitmap::Allocate(int width, int height, PixelFormat format)
{
    // Refusing here also keeps the stride and byte product below from overflowing.
    if (!FitsInMemory(width, height))
        throw PictureTooLarge();
    const std::ptrdiff_t stride = StrideOf(width, format);
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    // A block already large enough is kept, so a same-size or smaller picture allocates nothing.
    // Its old bytes stay as they were.
    if (bytes > Capacity()) {
        std::size_t capacity = 0;
        std::uint8_t *pixels = pixelblocks::Take(bytes, capacity);  // left uninitialised: every caller fills it
        FPixels = std::unique_ptr<std::uint8_t[], TPixelFree>(pixels, TPixelFree{capacity});
    }
    FWidth = width;
    FHeight = height;
    FFormat = format;
    FStride = stride;
}

Bitmap::Bitmap(int width, int height, PixelFormat format) { Allocate(width, height, format); }

Bitmap::Bitmap(const Bitmap &other) { *this = other; }

Bitmap &Bitmap::operator=(const Bitmap &other)
{
    if (this != &other) {
        Allocate(other.FWidth, other.FHeight, other.FFormat);
        // An empty picture may have no block, so there is nothing to copy.
        if (other.ByteCount() > 0)
            std::memcpy(FPixels.get(), other.FPixels.get(), other.ByteCount());
    }
    return *this;
}

Bitmap::Bitmap(Bitmap &&other) noexcept { *this = std::move(other); }

Bitmap &Bitmap::operator=(Bitmap &&other) noexcept
{
    if (this != &other) {
        FPixels = std::move(other.FPixels);
        // The moved-from bitmap is left empty, with pfDevice and zero stride.
        FWidth = std::exchange(other.FWidth, 0);
        FHeight = std::exchange(other.FHeight, 0);
        FFormat = std::exchange(other.FFormat, PixelFormat::pfDevice);
        FStride = std::exchange(other.FStride, 0);
    }
    return *this;
}

void Bitmap::SetSize(int width, int height) { Allocate(width, height, FFormat); }

void Bitmap::SetFormat(PixelFormat format)
{
    const int fromBpp = BytesPerPixel();
    const int toBpp = BytesPerPixelOf(format);
    // With equal bytes per pixel, only the format changes and the bytes stay as they are.
    if (fromBpp == toBpp) {
        FFormat = format;
        return;
    }
    // Narrowing fits in the existing block, so it works in place. Widening needs a larger block,
    // so it goes through a new bitmap.
    if (toBpp == 3) {
        for (int y = 0; y < FHeight; ++y)
            pixelwords::NarrowRow(ScanLine(y), NarrowedScanLine(y), FWidth);
        FinishNarrowing();
        return;
    }
    Bitmap converted(FWidth, FHeight, format);
    for (int y = 0; y < FHeight; ++y)
        pixelwords::WidenRow(ScanLine(y), converted.ScanLine(y), FWidth);
    *this = std::move(converted);
}

// Works like SetFormat, but the source stays untouched.
Bitmap Bitmap::Converted(const Bitmap &source, PixelFormat format)
{
    const int fromBpp = source.BytesPerPixel();
    const int toBpp = BytesPerPixelOf(format);
    if (fromBpp == toBpp) {
        Bitmap copy(source);
        copy.FFormat = format;
        return copy;
    }
    Bitmap converted(source.FWidth, source.FHeight, format);
    for (int y = 0; y < source.FHeight; ++y) {
        if (toBpp == 3)
            pixelwords::NarrowRow(source.ScanLine(y), converted.ScanLine(y), source.FWidth);
        else
            pixelwords::WidenRow(source.ScanLine(y), converted.ScanLine(y), source.FWidth);
    }
    return converted;
}

void Bitmap::FinishNarrowing()
{
    // Nothing is reallocated here: the block keeps its 32-bit size, and only the stride shrinks to
    // the 24-bit one.
    FFormat = PixelFormat::pf24bit;
    FStride = StrideOf(FWidth, FFormat);
}

void Bitmap::Fill(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const int bpp = BytesPerPixel();
    for (int y = 0; y < FHeight; ++y) {
        std::uint8_t *p = ScanLine(y);
        for (int x = 0; x < FWidth; ++x, p += bpp) {
            // Bytes are stored blue first, and a fourth byte is made opaque.
            p[0] = blue;
            p[1] = green;
            p[2] = red;
            if (bpp == 4)
                p[3] = 255;
        }
    }
}

static QImage::Format QtFormatOf(PixelFormat format)
{
    // Any format other than pf24bit is shown to Qt as RGB32.
    return format == PixelFormat::pf24bit ? QImage::Format_BGR888 : QImage::Format_RGB32;
}

QImage Bitmap::WrapAsQImage()
{
    if (Empty())
        return {};
    // The QImage uses the bitmap's pixels without copying them, so it is valid only while this
    // bitmap keeps its block and size.
    return QImage(FPixels.get(), FWidth, FHeight, qsizetype(FStride), QtFormatOf(FFormat));
}

QImage Bitmap::WrapAsQImage() const
{
    if (Empty())
        return {};
    return QImage(static_cast<const uchar *>(FPixels.get()), FWidth, FHeight, qsizetype(FStride),
                  QtFormatOf(FFormat));
}

Bitmap Bitmap::FromQImage(const QImage &image, PixelFormat format)
{
    // Pictures with alpha are composed onto white at 32 bits, which leaves them 24-bit, and are
    // widened afterwards only when another format is asked for.
    if (image.hasAlphaChannel()) {
        // Composed from the image's own kind of alpha: turning premultiplied colours back into
        // plain ones first would lose precision in the faint areas.
        const bool premultiplied = image.pixelFormat().premultiplied() == QPixelFormat::Premultiplied;
        const QImage argb = image.convertToFormat(premultiplied ? QImage::Format_ARGB32_Premultiplied
                                                                : QImage::Format_ARGB32);
        Bitmap composed(argb.width(), argb.height(), PixelFormat::pf32bit);
        const std::size_t rowBytes = std::size_t(composed.Width()) * 4;  // B, G, R, A in memory
        for (int y = 0; y < composed.Height(); ++y)
            std::memcpy(composed.ScanLine(y), argb.constScanLine(y), rowBytes);
        ComposeOntoWhite(composed, premultiplied ? TAlphaKind::Associated : TAlphaKind::Unassociated);
        if (format != PixelFormat::pf24bit)
            composed.SetFormat(format);
        return composed;
    }
    Bitmap result(image.width(), image.height(), format);
    // An empty picture is returned before Qt is asked to convert anything.
    if (result.Empty())
        return result;
    const QImage converted = image.convertToFormat(QtFormatOf(format));
    // Only the pixel bytes of each row are copied, since Qt's row padding may differ from this
    // bitmap's stride.
    const std::size_t rowBytes = std::size_t(result.Width()) * result.BytesPerPixel();
    for (int y = 0; y < result.Height(); ++y)
        std::memcpy(result.ScanLine(y), converted.constScanLine(y), rowBytes);
    if (format != PixelFormat::pf24bit) {  // Qt leaves the fourth byte as it likes; make it defined
        for (int y = 0; y < result.Height(); ++y) {
            std::uint8_t *p = result.ScanLine(y);
            for (int x = 0; x < result.Width(); ++x)
                p[4 * x + 3] = 255;
        }
    }
    return result;
}

}  // namespace lmk
