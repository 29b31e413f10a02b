// SPDX-License-Identifier: GPL-3.0-or-later
// Surgery on JPEG file images for the bad-input tests: a frame header that claims another size,
// a file cut right after one of its headers.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace lmktest {

inline const QByteArray kJpegEnd("\xFF\xD9", 2);  // the end-of-image marker

inline qsizetype JpegMarkerAt(const QByteArray &jpeg, char code)
{
    const char marker[] = {char(0xFF), code};
    return jpeg.indexOf(QByteArray(marker, 2));
}

// The frame header (baseline 0xC0, or arithmetic 0xC9) claims side x side pixels.
inline QByteArray JpegClaiming(QByteArray jpeg, std::uint32_t side)
{
    qsizetype at = JpegMarkerAt(jpeg, char(0xC0));
    if (at < 0)
        at = JpegMarkerAt(jpeg, char(0xC9));
    for (int i : {5, 7}) {
        jpeg[at + i] = char(side >> 8);
        jpeg[at + i + 1] = char(side & 0xFF);
    }
    return jpeg;
}

// Everything up to the end of the first segment of the marker `code`: the frame header (0xC0,
// 0xC9) or the scan header (0xDA), after which the compressed pixels would follow.
inline QByteArray JpegCutAfter(const QByteArray &jpeg, char code)
{
    const qsizetype at = JpegMarkerAt(jpeg, code);
    const int length = std::uint8_t(jpeg[at + 2]) << 8 | std::uint8_t(jpeg[at + 3]);
    return jpeg.left(at + 2 + length);
}

}  // namespace lmktest
