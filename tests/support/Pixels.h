// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and setting single pixels of a Bitmap in tests, in its own byte order.
#pragma once

#include "imaging/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

namespace lmktest {

struct Bgr {
    int b, g, r;
    bool operator==(const Bgr &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Bgr &c)
{
    return out << "(b " << c.b << ", g " << c.g << ", r " << c.r << ")";
}

inline Bgr At(const lmk::Bitmap &p, int x, int y)
{
    const std::uint8_t *q = p.ScanLine(y) + x * p.BytesPerPixel();
    return {q[0], q[1], q[2]};
}

inline void Set(lmk::Bitmap &p, int x, int y, Bgr c)
{
    std::uint8_t *q = p.ScanLine(y) + x * p.BytesPerPixel();
    q[0] = std::uint8_t(c.b);
    q[1] = std::uint8_t(c.g);
    q[2] = std::uint8_t(c.r);
}

// Same size and the same colours in every pixel (the pixel format and the fourth byte of 32-bit
// pixels aside); on a difference, says where the first one is and what the two pixels hold.
inline ::testing::AssertionResult SamePixels(const lmk::Bitmap &a, const lmk::Bitmap &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure() << a.Width() << "x" << a.Height() << " against " << b.Width() << "x"
                                             << b.Height();
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (At(a, x, y) != At(b, x, y))
                return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y
                                                     << "): " << At(a, x, y) << " against " << At(b, x, y);
    return ::testing::AssertionSuccess();
}

// The same size, pixel format and bytes, the fourth byte of 32-bit pixels included; on a
// difference, says in which row the first one is.
inline ::testing::AssertionResult SameBytes(const lmk::Bitmap &a, const lmk::Bitmap &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format())
        return ::testing::AssertionFailure() << a.Width() << "x" << a.Height() << " format " << int(a.Format())
                                             << " against " << b.Width() << "x" << b.Height() << " format "
                                             << int(b.Format());
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), std::size_t(a.Width()) * a.BytesPerPixel()) != 0)
            return ::testing::AssertionFailure() << "first difference in row " << y;
    return ::testing::AssertionSuccess();
}

// The B, G, R bytes of a 24-bit picture with its rows packed, as LittleCMS and the command-line
// tools hand pixels over.
inline std::vector<std::uint8_t> PackedBgr(const lmk::Bitmap &picture)
{
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < picture.Height(); ++y)
        bytes.insert(bytes.end(), picture.ScanLine(y), picture.ScanLine(y) + picture.Width() * 3);
    return bytes;
}

// Each channel of a 24-bit picture within one step of `expected` (its bytes packed as by
// PackedBgr); on a difference, says where the first one is.
inline ::testing::AssertionResult WithinOne(const lmk::Bitmap &picture, const std::vector<std::uint8_t> &expected)
{
    if (expected.size() != std::size_t(picture.Width()) * picture.Height() * 3)
        return ::testing::AssertionFailure() << "sizes differ";
    std::size_t i = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t *row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width() * 3; ++x, ++i)
            if (std::abs(int(row[x]) - int(expected[i])) > 1)
                return ::testing::AssertionFailure()
                       << "pixel (" << x / 3 << ", " << y << ") channel " << x % 3 << ": " << int(row[x])
                       << " against " << int(expected[i]);
    }
    return ::testing::AssertionSuccess();
}

// A picture of random colours, the same for the same seed: each pixel's blue, green and red drawn
// in turn, row by row, from a Mersenne twister.
inline lmk::Bitmap Noise(int width, int height, lmk::PixelFormat format, unsigned seed = 1)
{
    lmk::Bitmap picture(width, height, format);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(picture, x, y, {int(random() % 256), int(random() % 256), int(random() % 256)});
    return picture;
}

}  // namespace lmktest
