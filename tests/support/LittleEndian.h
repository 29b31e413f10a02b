// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and changing numbers of one to four bytes, least significant first, in the file images
// the bad-input and file-kind tests build and damage (BMP, TIFF, EXIF).
#pragma once

#include <QByteArray>
#include <cstdint>

namespace lmktest {

inline std::uint32_t LittleEndian(const QByteArray &bytes, qsizetype at, int count)
{
    std::uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i)
        v = v << 8 | std::uint8_t(bytes[at + i]);
    return v;
}

inline void PutLittleEndian(QByteArray &bytes, qsizetype at, std::uint32_t v, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + i] = char(v >> (8 * i));
}

}  // namespace lmktest
