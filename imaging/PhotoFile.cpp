// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PhotoFile.h"

#include "imaging/PictureFileIO.h"
#include "imaging/PictureFiles.h"
#include "imaging/Unit_Graph.h"

#include <QFileInfo>
#include <QImageReader>
#include <new>

namespace lmk {

namespace {

QString ExtensionOf(const QString &fileName) { return QFileInfo(fileName).suffix().toLower(); }

// The orientation by which the decoded pixels of `fileName` must be turned: HEIF and AVIF
// decode upright already.
int StoredOrientation(const QString &fileName, const TPhotoMetadata &metadata)
{
    if (IsHeifFileName(fileName))
        return 1;
    return metadata.Orientation();
}

bool IsJpeg(const QString &fileName)
{
    const QString extension = ExtensionOf(fileName);
    return extension == QLatin1String("jpg") || extension == QLatin1String("jpeg");
}

// Quarter turns exchange the sides.
QSize UprightSize(QSize stored, int orientation) { return orientation >= 5 ? stored.transposed() : stored; }

// The JPEG decoded by libjpeg at the reduced scale Qt's reader asks for (1/2 ... 1/8 of the
// sides, computed in the DCT), in stored order.
TPhotoPreview QuickJpegPreview(const QString &fileName, int box, int orientation)
{
    AllowProgramSizedImages();
    QImageReader reader(fileName);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || !Bitmap::FitsInMemory(size.width(), size.height()))
        return {};
    if (size.width() > box || size.height() > box)  // small pictures are never enlarged
        reader.setScaledSize(size.scaled(box, box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    TPhotoPreview preview{Bitmap::FromQImage(image, PixelFormat::pf24bit), UprightSize(size, orientation)};
    TurnUpright(preview.Picture, orientation);
    return preview;
}

}  // namespace

TPhotoFile ReadPhotoFile(const QString &fileName)
{
    TPhotoFile photo;
    photo.Picture = DecodeByExtension(fileName);
    photo.Picture.SetFormat(PixelFormat::pf24bit);
    photo.Metadata = TPhotoMetadata::ReadFromFile(fileName);
    TurnUpright(photo.Picture, StoredOrientation(fileName, photo.Metadata));
    photo.Metadata.SetUpright();
    return photo;
}

TPhotoPreview ReadPhotoPreview(const QString &fileName, int box)
{
    try {
        if (!QFileInfo(fileName).isFile())
            return {};
        if (IsJpeg(fileName)) {
            TPhotoPreview preview =
                QuickJpegPreview(fileName, box, StoredOrientation(fileName, TPhotoMetadata::ReadFromFile(fileName)));
            if (!preview.Picture.Empty())
                return preview;
        }
        const TPhotoFile photo = ReadPhotoFile(fileName);
        TPhotoPreview preview{Bitmap(), QSize(photo.Picture.Width(), photo.Picture.Height())};
        ScaledCopy(photo.Picture, preview.Picture, box, box);
        return preview;
    } catch (const PictureFileError &) {
    } catch (const PictureTooLarge &) {
    } catch (const std::bad_alloc &) {
    }
    return {};
}

}  // namespace lmk
