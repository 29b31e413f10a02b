// SPDX-License-Identifier: GPL-3.0-or-later
// The EXIF reader of an opened JPEG file: any input gives its data, part of it or none, and
// never throws or crashes.
#include "fuzz/FuzzInput.h"
#include "imaging/ExifData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::unique_ptr<lmk::TExifData> exif = lmk::TExifData::ReadFromBytes(data, size);
    (void)exif;
    return 0;
}
