// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PictureFiles.h"

#include "imaging/PictureFileIO.h"

#include <QFileInfo>

namespace lmk {

bool IsHeifFileName(const QString &fileName)
{
    // QFileInfo::suffix takes the text after the last dot, lower-cased here, so "Photo.HEIC"
    // matches and a name without a dot gives an empty suffix and false.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    return extension == QLatin1String("heic") || extension == QLatin1String("heif") || extension == QLatin1String("hif") ||
           extension == QLatin1String("avif");
}

Bitmap DecodeByExtension(const QString &fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("bmp"))
        return DecodeBmpFile(fileName);
    if (extension == QLatin1String("png"))
        return DecodePngFile(fileName);
    if (extension == QLatin1String("tif") || extension == QLatin1String("tiff"))
        return DecodeTiffFile(fileName);
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return DecodeJpegFile(fileName);
    // The libheif check comes after the other extensions, and since it runs before the fallback,
    // .avif files go to libheif rather than to Qt's plugins.
    if (IsHeifFileName(fileName))
        return DecodeHeifFile(fileName);
    // Unmatched and extensionless names land here.
    return DecodeWithQtPlugins(fileName, TFormatChoice::ByExtension);
}

}  // namespace lmk
