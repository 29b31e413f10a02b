// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Resample.h"

#include "tests/support/Pixels.h"
#include "tests/support/VectorPaths.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace lmk;
using lmktest::At;

namespace {

Bitmap Noise(int w, int h, PixelFormat f, unsigned seed)
{
    std::mt19937 random(seed);
    Bitmap p(w, h, f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            lmktest::Set(p, x, y, {int(random() % 256), int(random() % 256), int(random() % 256)});
    return p;
}

}  // namespace

// A row of outputs is computed many values at a time, a single output column one value at a
// time; each output's weights are its own, so every column computed alone must equal the same
// column of the whole picture, byte for byte, in every pixel-size pairing and on every vector
// path. Noise drives the bicubic lobes past 0 and 255, so the limiting is checked too.
TEST(ResampleInto, EachColumnAloneEqualsTheColumnOfTheWholeRow)
{
    struct Case {
        ResampleKernel Kernel;
        int SourceWidth, SourceHeight, DestWidth, DestHeight;
    };
    const Case cases[] = {
        {ResampleKernel::CatmullRom, 37, 23, 101, 47},  // enlarging: four taps each way
        {ResampleKernel::CatmullRom, 300, 60, 43, 9},    // shrinking: wide prefiltered kernels
        {ResampleKernel::Triangle, 41, 30, 77, 61},
        {ResampleKernel::Area, 97, 50, 23, 11},
    };
    const PixelFormat formats[] = {PixelFormat::pf24bit, PixelFormat::pf32bit};
    for (const bool wide : lmktest::VectorPaths())
        for (const Case &c : cases)
            for (const PixelFormat from : formats)
                for (const PixelFormat to : formats) {
                    SCOPED_TRACE(std::to_string(c.SourceWidth) + " -> " + std::to_string(c.DestWidth) + ", " +
                                 std::to_string(Bitmap::BytesPerPixelOf(from)) + " -> " +
                                 std::to_string(Bitmap::BytesPerPixelOf(to)) + (wide ? " bytes, wide" : " bytes, four"));
                    const lmktest::TVectorPath path(wide);
                    const Bitmap source = Noise(c.SourceWidth, c.SourceHeight, from, unsigned(c.DestWidth));
                    const QRect all(0, 0, c.SourceWidth, c.SourceHeight);
                    const AxisWeights ys = MakeAxisWeights(c.SourceHeight, c.DestHeight, 0, c.DestHeight, c.Kernel, true);
                    Bitmap whole(c.DestWidth, c.DestHeight, to);
                    ResampleInto(source, all, whole, QPoint(0, 0),
                                 MakeAxisWeights(c.SourceWidth, c.DestWidth, 0, c.DestWidth, c.Kernel, true), ys);
                    for (int x = 0; x < c.DestWidth; ++x) {
                        Bitmap column(1, c.DestHeight, to);
                        ResampleInto(source, all, column, QPoint(0, 0),
                                     MakeAxisWeights(c.SourceWidth, c.DestWidth, x, 1, c.Kernel, true), ys);
                        for (int y = 0; y < c.DestHeight; ++y) {
                            ASSERT_EQ(At(whole, x, y), At(column, 0, y)) << "at " << x << ", " << y;
                            if (to == PixelFormat::pf32bit) {
                                ASSERT_EQ(whole.ScanLine(y)[4 * x + 3], 255) << "fourth byte at " << x << ", " << y;
                            }
                        }
                    }
                }
}

// A 24-bit source is widened to whole pixel words before it is filtered; its colours must come
// out as those of the same picture in 32 bits, enlarged and reduced, into either target size.
TEST(ResampleInto, TwentyFourBitSourceGivesTheColoursOfTheSamePictureInThirtyTwoBits)
{
    const std::pair<int, int> sizes[] = {{53, 29}, {11, 7}};  // enlarging, reducing
    for (const bool wide : lmktest::VectorPaths())
        for (const auto &[width, height] : sizes)
            for (const PixelFormat to : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
                SCOPED_TRACE(std::to_string(width) + (wide ? " wide" : " four"));
                const lmktest::TVectorPath path(wide);
                const Bitmap narrow = Noise(31, 17, PixelFormat::pf24bit, 5);
                const Bitmap full = Bitmap::Converted(narrow, PixelFormat::pf32bit);
                const AxisWeights xs = MakeAxisWeights(31, width, 0, width, ResampleKernel::CatmullRom, true);
                const AxisWeights ys = MakeAxisWeights(17, height, 0, height, ResampleKernel::CatmullRom, true);
                Bitmap fromNarrow(width, height, to), fromFull(width, height, to);
                ResampleInto(narrow, QRect(0, 0, 31, 17), fromNarrow, QPoint(0, 0), xs, ys);
                ResampleInto(full, QRect(0, 0, 31, 17), fromFull, QPoint(0, 0), xs, ys);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(At(fromNarrow, x, y), At(fromFull, x, y)) << "at " << x << ", " << y;
            }
}

// Each pixel of the halved copy is its 2 x 2 block's average rounded half up, from either
// format; an odd last row and column are left out.
TEST(HalvedCopy, AveragesEachTwoByTwoBlock)
{
    for (const lmk::PixelFormat format : {lmk::PixelFormat::pf24bit, lmk::PixelFormat::pf32bit})
        for (const QSize size : {QSize(2, 2), QSize(7, 5), QSize(64, 3)}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " format " << int(format));
            const lmk::Bitmap picture = lmktest::Noise(size.width(), size.height(), format);
            const lmk::Bitmap half = lmk::HalvedCopy(picture);
            ASSERT_EQ(half.Width(), size.width() / 2);
            ASSERT_EQ(half.Height(), size.height() / 2);
            EXPECT_EQ(half.Format(), lmk::PixelFormat::pf32bit);
            for (int y = 0; y < half.Height(); ++y)
                for (int x = 0; x < half.Width(); ++x) {
                    const lmktest::Bgr a = lmktest::At(picture, 2 * x, 2 * y), b = lmktest::At(picture, 2 * x + 1, 2 * y),
                                       c = lmktest::At(picture, 2 * x, 2 * y + 1),
                                       d = lmktest::At(picture, 2 * x + 1, 2 * y + 1);
                    const auto mean = [](int p, int q, int r, int s) { return (p + q + r + s + 2) / 4; };
                    ASSERT_EQ(lmktest::At(half, x, y), (lmktest::Bgr{mean(a.b, b.b, c.b, d.b), mean(a.g, b.g, c.g, d.g),
                                                                     mean(a.r, b.r, c.r, d.r)}))
                        << x << "," << y;
                    ASSERT_EQ(half.ScanLine(y)[4 * x + 3], 255);
                }
        }
}
