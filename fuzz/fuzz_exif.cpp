// SPDX-License-Identifier: GPL-3.0-or-later
// The EXIF reader of an opened JPEG file and the EXIF window on what it read: any input gives
// its data, part of it or none, and never throws or crashes; the window turns whatever was read
// into its texts (fractions, dates, the flash mode, the colour space) and decodes the camera's
// preview picture, which may be anything.
#include "fuzz/FuzzInput.h"
#include "imaging/ExifData.h"
#include "view/Unit_DLG_EXIF.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    lmkfuzz::StartApplication();
    const std::unique_ptr<lmk::TExifData> exif = lmk::TExifData::ReadFromBytes(data, size);
    if (exif) {
        const lmk::TDLG_EXIF window(nullptr, *exif);
        (void)window.HasPreview();
    }
    return 0;
}
