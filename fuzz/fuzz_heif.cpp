// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of HEIC/HEIF and AVIF data: any input either decodes or is refused with
// PictureFileError; its metadata blocks are found or found missing, without an exception.
#include "fuzz/FuzzInput.h"
#include "imaging/PictureFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = lmkfuzz::InputBytes(data, size);
    lmk::ReadHeifMetadata(bytes);
    try {
        lmk::DecodeHeif(bytes);
    } catch (const lmk::PictureFileError &) {
    }
    return 0;
}
