// SPDX-License-Identifier: GPL-3.0-or-later
// The metadata of an opened photo and its copy into a saved one: any file gives its EXIF, XMP
// and IPTC data, part of it or none, an orientation of 1 ... 8, and writing that data into a
// freshly encoded JPEG either succeeds or fails with PictureFileError; never a crash or a hang.
#include "fuzz/FuzzInput.h"
#include "imaging/PhotoMetadata.h"
#include "imaging/PictureFiles.h"

#include <QFile>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    lmkfuzz::StartApplication();
    static const lmk::Bitmap saved = [] {
        lmk::Bitmap picture(24, 16, lmk::PixelFormat::pf24bit);
        picture.Fill(90, 120, 150);
        return picture;
    }();
    static const QByteArray savedJpeg = lmk::EncodeJpeg(saved, 90, 300);

    lmk::TPhotoMetadata metadata = lmk::TPhotoMetadata::ReadFromFile(lmkfuzz::WriteInputFile(data, size, "foto"));
    const int orientation = metadata.Orientation();
    if (orientation < 1 || orientation > 8)
        std::abort();
    metadata.SetUpright();
    if (metadata.Orientation() != 1)
        std::abort();
    (void)metadata.ExifItems();

    const QString target = lmkfuzz::WriteInputFile(reinterpret_cast<const std::uint8_t *>(savedJpeg.constData()),
                                                   std::size_t(savedJpeg.size()), "gespeichert.jpg");
    try {
        metadata.WriteInto(target, saved, 300);
    } catch (const lmk::PictureFileError &) {
    }
    return 0;
}
