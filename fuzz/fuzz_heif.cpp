// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of HEIC/HEIF and AVIF data: any input either decodes or is refused with
// PictureFileError.
#include "fuzz/FuzzInput.h"
#include "imaging/PictureFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        lmk::DecodeHeif(lmkfuzz::InputBytes(data, size));
    } catch (const lmk::PictureFileError &) {
    }
    return 0;
}
