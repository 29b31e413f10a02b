// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a picture file for every part of the program that shows one (the photo being edited,
// the archive's thumbnails, the open dialog's preview): the pixels decoded by the file's
// extension and turned upright as the camera's EXIF orientation says, as every photo viewer
// shows them, with the metadata the file carries.
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/PhotoMetadata.h"

#include <QSize>
#include <QString>

namespace lmk {

struct TPhotoFile {
    Bitmap Picture;           // upright, 24 bits per pixel
    TPhotoMetadata Metadata;  // as the file carries it, with orientation 1
};

// Decodes `fileName` (see DecodeByExtension) and turns it upright. HEIF and AVIF files are not
// turned by their EXIF orientation: their decoder already applies the container's own turn and
// mirror, which the camera sets to the same effect. Throws PictureFileError or PictureTooLarge
// when the pixels cannot be read; damaged metadata is left out (orientation 1).
TPhotoFile ReadPhotoFile(const QString &fileName);

struct TPhotoPreview {
    Bitmap Picture;  // upright, within the box asked for; empty when the file cannot be read
    QSize Size;      // the upright size of the whole picture
};

// A small upright picture of the file within box × box pixels. A JPEG is decoded at a reduced
// size, so even a 24-megapixel photo appears at once. Never throws.
TPhotoPreview ReadPhotoPreview(const QString &fileName, int box);

}  // namespace lmk
