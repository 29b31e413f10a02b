// SPDX-License-Identifier: GPL-3.0-or-later
// The formats the program does not decode itself (icons, GIF, WebP, SVG and the rest of Qt's
// image plugins).
#include "imaging/GifCheck.h"
#include "imaging/PictureFileIO.h"
#include "imaging/PictureFiles.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace lmk {

void AllowProgramSizedImages()
{
    static const bool allowed = [] {
        QImageReader::setAllocationLimit(int(Bitmap::kMaxBytes >> 20));
        return true;
    }();
    (void)allowed;
}

Bitmap DecodeWithQtPlugins(const QString &fileName, TFormatChoice choice)
{
    return DecodeNamingFile(fileName, [&] {
        AllowProgramSizedImages();
        const std::unique_ptr<QFile> file = OpenReadableFile(fileName);
        constexpr qint64 kSignatureBytes = 4;
        if (LooksLikeGif(file->peek(kSignatureBytes))) {
            // Mapped, not read: the check looks at a few bytes per frame. QFile unmaps on close.
            if (const uchar *bytes = file->map(0, file->size()))
                CheckGifDataCanHoldFrames(QByteArrayView(bytes, file->size()));
        }
        const QByteArray format =
            choice == TFormatChoice::ByExtension ? QFileInfo(fileName).suffix().toLower().toLatin1() : QByteArray();
        QImageReader reader(file.get(), format);
        reader.setDecideFormatFromContent(choice == TFormatChoice::ByContent);
        reader.setAutoTransform(false);  // stored order: ReadPhotoFile turns photos upright itself
        const QSize size = reader.size();  // from the header, where the format tells it
        if (size.isValid())
            CheckPictureSize(size.width(), size.height());
        QImage image;
        if (!reader.read(&image))
            ThrowPictureError(reader.errorString());
        return Bitmap::FromQImage(image, PixelFormat::pf24bit);
    });
}

Bitmap DecodeWithQt(const QString &fileName)
{
    try {
        return DecodeWithQtPlugins(fileName, TFormatChoice::ByContent);
    } catch (const PictureFileError &) {
        return {};  // nothing reads the file: the caller gets no picture
    }
}

}  // namespace lmk
