// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's image plugins as the program calls them for a file of unknown kind (icons, GIF, WebP,
// SVG, TGA ...): any input either decodes or is refused with PictureFileError.
#include "fuzz/FuzzInput.h"
#include "imaging/PictureFileIO.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    lmkfuzz::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString fileName = lmkfuzz::WriteInputFile(data, size, QStringLiteral("bild"));
    try {
        lmk::DecodeWithQtPlugins(fileName, lmk::TFormatChoice::ByContent);
    } catch (const lmk::PictureFileError &) {
    }
    return 0;
}
