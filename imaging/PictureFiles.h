// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing picture files. Every reader refuses damaged or cut-off data and sizes
// beyond Bitmap::kMaxBytes by throwing PictureFileError before it allocates the picture; every
// writer encodes in memory first, writes straight to the given name and, when the file cannot
// be written, removes what it wrote and throws PictureFileError with the system's reason. The
// messages of the file functions name the file. No library error ever ends the process or
// prints anything. JPEG, PNG and TIFF pictures with an embedded ICC colour profile come out
// converted to sRGB (imaging/ColorProfile.h); pictures without one keep their stored colours.
#pragma once

#include "imaging/Bitmap.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace lmk {

class PictureFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// JPEG through libjpeg-turbo, set to speed over quality (fast integer IDCT, no fancy
// upsampling, no block smoothing). Grey, YCbCr, RGB, CMYK and Adobe inverted CMYK files.
// The result is 24 bits per pixel.
Bitmap DecodeJpegFile(const QString &fileName);
Bitmap DecodeJpeg(const QByteArray &data);
// quality 1 ... 100; the JFIF density is written as `dpi` dots per inch.
void EncodeJpegFile(const Bitmap &picture, const QString &fileName, int quality, int dpi);
QByteArray EncodeJpeg(const Bitmap &picture, int quality, int dpi);

// PNG through libpng; transparent areas composed onto white. The pHYs chunk carries `dpi`.
Bitmap DecodePngFile(const QString &fileName);
Bitmap DecodePng(const QByteArray &data);
void EncodePngFile(const Bitmap &picture, const QString &fileName, int dpi);

// TIFF through libtiff; XResolution, YResolution and ResolutionUnit inch carry `dpi`. The reader
// gives the rows in stored order, whatever the Orientation tag says (ReadPhotoFile turns upright).
Bitmap DecodeTiffFile(const QString &fileName);
Bitmap DecodeTiff(const QByteArray &data);
void EncodeTiffFile(const Bitmap &picture, const QString &fileName, int dpi);

// BMP, our own reader and writer. The writer stores 24 bits per pixel, bottom-up, with the
// resolution as pixels per metre (0 when `dpi` is 0); one writer serves saved files, memory
// streams and the archive's thumbnails.
Bitmap DecodeBmp(const QByteArray &data);
Bitmap DecodeBmpFile(const QString &fileName);
QByteArray EncodeBmp(const Bitmap &picture, int dpi = 0);
void EncodeBmpFile(const Bitmap &picture, const QString &fileName, int dpi);

// HEIC/HEIF and AVIF through libheif: the file's primary picture, turned and mirrored as the
// file's own transformations say; transparent areas composed onto white according to the
// file's kind of alpha (plain or premultiplied). The result is 24 bits per pixel. The one
// exception to the quiet failing above: libheif's HEVC decoder writes a line to the standard
// error for some damaged HEIC files, and offers no way to stop it.
Bitmap DecodeHeif(const QByteArray &data);
Bitmap DecodeHeifFile(const QString &fileName);
// The metadata of a HEIF file's primary picture: its EXIF data as a TIFF structure (from the
// byte-order mark on) and its XMP packet; each empty when the file has none or cannot be read.
// Never throws.
struct THeifMetadataBlocks {
    QByteArray Exif;
    QByteArray Xmp;
};
THeifMetadataBlocks ReadHeifMetadata(const QByteArray &data);
// True for the names DecodeByExtension reads through libheif: .heic, .heif, .hif, .avif.
bool IsHeifFileName(const QString &fileName);

// The general picture loader, choosing the decoder by the file's extension: .bmp our BMP
// reader, .png libpng, .tif/.tiff libtiff, .jpg/.jpeg libjpeg, .heic/.heif/.hif/.avif libheif,
// anything else Qt's image plugins (icons, GIF, WebP, SVG ...). Transparent areas come out white; the result is
// 24 bits per pixel.
Bitmap DecodeByExtension(const QString &fileName);

// Qt's image plugins with the format found from the content; an empty Bitmap when nothing
// reads the file (the system codec loader of LoadPictureFile).
Bitmap DecodeWithQt(const QString &fileName);

}  // namespace lmk
