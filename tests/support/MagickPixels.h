// SPDX-License-Identifier: GPL-3.0-or-later
// A picture file's pixels as ImageMagick decodes them, transparency composed onto white: the
// independent reading that the program's own readers are compared with.
#pragma once

#include "imaging/Bitmap.h"

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace lmktest {

// The first picture of the file as 24-bit B, G, R; an empty Bitmap when ImageMagick fails or
// its picture is not width × height. `options` go before the output (for example a colour space).
inline lmk::Bitmap MagickPixels(const QString &fileName, int width, int height, const QStringList &options = {})
{
    QProcess process;
    process.start("convert", QStringList{fileName + "[0]"} + options +
                                 QStringList{"-background", "white", "-alpha", "remove", "-alpha", "off", "-depth",
                                             "8", "rgb:-"});
    process.waitForFinished(60000);
    const QByteArray rgb = process.readAllStandardOutput();
    if (process.exitCode() != 0 || rgb.size() != qsizetype(width) * height * 3)
        return {};
    lmk::Bitmap picture(width, height, lmk::PixelFormat::pf24bit);
    const auto *in = reinterpret_cast<const std::uint8_t *>(rgb.constData());
    for (int y = 0; y < height; ++y) {
        std::uint8_t *out = picture.ScanLine(y);
        for (int x = 0; x < width; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return picture;
}

// The largest difference of one channel between two pictures of the same size.
inline int LargestDifference(const lmk::Bitmap &a, const lmk::Bitmap &b)
{
    int largest = 0;
    for (int y = 0; y < a.Height(); ++y) {
        const std::uint8_t *p = a.ScanLine(y);
        const std::uint8_t *q = b.ScanLine(y);
        for (int x = 0; x < a.Width(); ++x, p += a.BytesPerPixel(), q += b.BytesPerPixel())
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(int(p[c]) - int(q[c])));
    }
    return largest;
}

}  // namespace lmktest
