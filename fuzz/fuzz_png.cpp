// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of PNG data: any input either decodes or is refused with PictureFileError. The
// chunks' checksums are set right before decoding, so that libpng looks at a changed chunk's
// content instead of refusing nearly every change at its checksum.
#include "fuzz/FuzzInput.h"
#include "imaging/PictureFiles.h"

#include <QtEndian>
#include <zlib.h>

namespace {

QByteArray WithCorrectChecksums(QByteArray png)
{
    constexpr qsizetype kSignatureBytes = 8, kLengthBytes = 4, kTypeBytes = 4, kChecksumBytes = 4;
    qsizetype at = kSignatureBytes;
    while (at + kLengthBytes + kTypeBytes + kChecksumBytes <= png.size()) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        if (length > png.size() - at - kLengthBytes - kTypeBytes - kChecksumBytes)
            break;
        const qsizetype typeAt = at + kLengthBytes;
        const uLong checksum = crc32(0, reinterpret_cast<const Bytef *>(png.constData() + typeAt), uInt(kTypeBytes + length));
        qToBigEndian<quint32>(quint32(checksum), png.data() + typeAt + kTypeBytes + length);
        at = typeAt + kTypeBytes + length + kChecksumBytes;
    }
    return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        lmk::DecodePng(WithCorrectChecksums(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    } catch (const lmk::PictureFileError &) {
    }
    return 0;
}
