// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Bitmap.h"
#include "imaging/Numeric.h"
#include "tests/support/Pixels.h"
#include "tests/support/VectorPaths.h"

#include <QPainter>
#include <array>
#include <cstring>
#include <gtest/gtest.h>

using namespace lmk;

// Round sends an exact half to the even neighbour (26.5 to 26, 27.5 to 28, -2.5 to -2), while
// Trunc drops the fraction toward zero (-0.7 to 0, 168.75 to 168).
TEST(Numeric, RoundHalvesToEvenTruncTowardZero)
{
    struct Case { double x; int round; int trunc; };
    const Case cases[] = {
        {26.5, 26, 26}, {27.5, 28, 27}, {-2.5, -2, -2}, {10.5, 10, 10}, {11.5, 12, 11},
        {-0.7, -1, 0}, {168.75, 169, 168}, {0.49999, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Round(c.x), c.round) << c.x;
        EXPECT_EQ(Trunc(c.x), c.trunc) << c.x;
    }
    // Div truncates toward zero like C++ integer division, so -7 / 2 is -3, not the floor -4.
    EXPECT_EQ(Div(-7, 2), -3);
    // Clamp pins a value to the byte range 0 to 255.
    EXPECT_EQ(Clamp(-5), 0);
    EXPECT_EQ(Clamp(300), 255);
    // A zero divisor throws even when the dividend is zero too, so 0 / 0 never yields NaN.
    EXPECT_THROW(FDiv(1.0, 0.0), FloatDivisionByZero);
    EXPECT_THROW(FDiv(0.0, 0.0), FloatDivisionByZero);
}

static Bitmap Gradient(int w, int h, PixelFormat f)
{
    // Gradient writes only the first three bytes of each pixel: x, y and x + y, each wrapping at
    // 256, so nearly every pixel differs from its neighbours and a shifted or swapped byte shows
    // up.
    Bitmap b(w, h, f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are reached through ScanLine rather than w * BytesPerPixel, because a 24-bit
            // row may carry padding bytes after its last pixel.
            std::uint8_t *p = b.ScanLine(y) + x * b.BytesPerPixel();
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            p[2] = std::uint8_t(x + y);
        }
    return b;
}

TEST(Bitmap, FormatConversionKeepsColourAndCopiesAreDeep)
{
    // Widths around the four- and eight-pixel groups the conversion moves at once, odd ones with
    // padding.
    for (const bool wide : lmktest::VectorPaths())
        for (const int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 16, 17, 27}) {
            SCOPED_TRACE(testing::Message() << "width " << w << (wide ? ", eight at a time" : ""));
            const lmktest::TVectorPath path(wide);
            Bitmap a = Gradient(w, 5, PixelFormat::pf24bit);
            // A 24-bit row is padded to a multiple of four bytes: width 5 takes 15 bytes, and (15
            // + 3) / 4 * 4 gives 16.
            EXPECT_EQ(a.Stride(), (w * 3 + 3) / 4 * 4);
            // b starts as a copy of a; writing to b later shows whether the copy shares a's
            // pixels.
            Bitmap b = a;
            b.SetFormat(PixelFormat::pf32bit);
            // Four bytes per pixel already gives a multiple of four, so 32-bit rows carry no
            // padding.
            EXPECT_EQ(b.Stride(), w * 4);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t *p = b.ScanLine(y) + x * 4;
                    ASSERT_EQ(0, std::memcmp(p, a.ScanLine(y) + x * 3, 3)) << x << "," << y;
                    // Widening keeps blue, green and red and sets the fourth byte to 255.
                    ASSERT_EQ(p[3], 255) << x << "," << y;
                }
            // The buffer's address is kept so the next check can tell whether narrowing to 24 bits
            // reallocated.
            const std::uint8_t *buffer = b.ScanLine(0);
            b.SetFormat(PixelFormat::pf24bit);
            EXPECT_EQ(b.ScanLine(0), buffer);  // narrowed inside its own buffer
            EXPECT_EQ(b.Stride(), a.Stride());
            for (int y = 0; y < 5; ++y)
                EXPECT_EQ(0, std::memcmp(a.ScanLine(y), b.ScanLine(y), std::size_t(w) * 3)) << y;
            // a's first byte is x = 0 of pixel (0, 0), so it must still read 0 if the copy is
            // deep.
            b.ScanLine(0)[0] = 99;
            EXPECT_EQ(a.ScanLine(0)[0], 0);
            // The one-pass converted copies give the same pixels as the conversion in place.
            Bitmap widened = a;
            widened.SetFormat(PixelFormat::pf32bit);
            const Bitmap converted32 = Bitmap::Converted(a, PixelFormat::pf32bit);
            EXPECT_EQ(converted32.Format(), PixelFormat::pf32bit);
            EXPECT_TRUE(lmktest::SameBytes(converted32, widened));
            const Bitmap converted24 = Bitmap::Converted(converted32, PixelFormat::pf24bit);
            EXPECT_EQ(converted24.Format(), PixelFormat::pf24bit);
            EXPECT_TRUE(lmktest::SameBytes(converted24, a));
        }
}

TEST(Bitmap, QImageWrapSharesThePixels)
{
    for (PixelFormat f : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
        Bitmap b(10, 4, f);
        b.Fill(0, 0, 0);
        {
            // The QImage views the bitmap's own pixels; the painter lives in the inner block so it
            // ends, and its drawing is finished, before the bytes are read.
            QImage view = b.WrapAsQImage();
            QPainter p(&view);
            p.fillRect(2, 1, 3, 2, QColor(10, 20, 30));
        }
        // Pixel (2, 1) lies inside the filled rectangle, which spans x 2 to 4 and y 1 to 2.
        const std::uint8_t *px = b.ScanLine(1) + 2 * b.BytesPerPixel();
        EXPECT_EQ(px[0], 30);  // blue first
        EXPECT_EQ(px[1], 20);
        EXPECT_EQ(px[2], 10);
        // Row 0 lies above the rectangle, so it keeps the black fill.
        EXPECT_EQ(b.ScanLine(0)[2], 0);
    }
}

TEST(Bitmap, FromQImageComposesTransparencyOntoWhite)
{
    // Pixel 0 is fully transparent black and pixel 1 is opaque red.
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(0, 0, 0, 0));
    img.setPixel(1, 0, qRgba(255, 0, 0, 255));
    const Bitmap b = Bitmap::FromQImage(img);
    const std::uint8_t *p = b.ScanLine(0);
    // Pixel 1 starts at byte 3, so the default result has three bytes per pixel; the transparent
    // pixel comes out white and the red one as 0, 0, 255 in blue, green, red order.
    EXPECT_EQ(p[0], 255); EXPECT_EQ(p[1], 255); EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[3], 0);   EXPECT_EQ(p[4], 0);   EXPECT_EQ(p[5], 255);
}

TEST(Bitmap, FromQImageComposesByTheImagesKindOfAlpha)
{
    // Grey 57 at alpha 126 over white is 157, whether Qt holds the colour plain or multiplied
    // by its coverage (28); and in every pixel format asked for.
    struct Case {
        QImage::Format Format;
        QRgb Stored;
    };
    const Case cases[] = {
        {QImage::Format_ARGB32, qRgba(57, 57, 57, 126)},
        {QImage::Format_ARGB32_Premultiplied, qRgba(28, 28, 28, 126)},
        {QImage::Format_RGBA8888, qRgba(57, 57, 57, 126)},
        {QImage::Format_RGBA8888_Premultiplied, qRgba(28, 28, 28, 126)},
    };
    for (const Case &c : cases) {
        QImage img(1, 1, c.Format);
        img.setPixel(0, 0, c.Stored);  // setPixel stores the value as given in every format
        for (const PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
            const Bitmap b = Bitmap::FromQImage(img, format);
            ASSERT_EQ(b.Format(), format);
            const std::uint8_t *p = b.ScanLine(0);
            // Plain colour: 57 * 126 / 255 is 28.2, plus 255 - 126 = 129 of white, gives 157; the
            // multiplied value 28 plus 129 gives the same.
            EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{157, 157, 157})) << int(c.Format);
            if (format == PixelFormat::pf32bit) {
                // After composing onto white, a 32-bit result is fully opaque.
                EXPECT_EQ(p[3], 255);
            }
        }
    }
}

TEST(Bitmap, RefusesSizesBeyondMemoryBeforeAllocating)
{
    // Sizes far beyond memory and negative widths are refused with PictureTooLarge.
    EXPECT_THROW(Bitmap(100000, 100000), PictureTooLarge);
    EXPECT_THROW(Bitmap(-1, 5), PictureTooLarge);
    // 16384 by 16384 pixels is the largest square accepted; one more column is refused.
    EXPECT_TRUE(Bitmap::FitsInMemory(16384, 16384));
    EXPECT_FALSE(Bitmap::FitsInMemory(16385, 16384));
    // A zero size is allowed and gives an empty bitmap.
    EXPECT_TRUE(Bitmap(0, 0).Empty());
}
