// SPDX-License-Identifier: GPL-3.0-or-later
// The metadata of an opened photo (its EXIF, XMP and IPTC data), held while the photo is edited
// and written again into every JPEG, PNG or TIFF file it is saved as, so that the capture date,
// camera, lens, exposure, GPS position and description survive the editing. Exiv2 reads and
// writes it; this header keeps Exiv2's types out of the program.
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/ExifData.h"

#include <QString>
#include <memory>

namespace lmk {

class TPhotoMetadata {
public:
    // No metadata (a scan, a pasted or a new picture).
    TPhotoMetadata() = default;

    // What the file carries, as stored; empty when it carries nothing or nothing readable.
    // Never throws.
    static TPhotoMetadata ReadFromFile(const QString &fileName);

    // Nothing to write into a saved file. A file's own structure (the tags every TIFF has) and
    // an orientation alone are no photo's data.
    bool Empty() const;
    bool HasExif() const;
    // The EXIF orientation as stored (tag 274, see TurnUpright): 1 when the tag is missing or
    // holds a value outside 1 ... 8.
    int Orientation() const;
    // Says that the picture now stands upright: the EXIF and XMP orientation become 1 where the
    // data has one.
    void SetUpright();
    // The items the EXIF window shows; nullptr without EXIF data.
    std::unique_ptr<TExifData> ExifItems() const;

    // Writes the metadata into `fileName`, a JPEG, PNG or TIFF file that the program has just
    // encoded from `saved` with `dpi` (0: no resolution). The EXIF data then describes the saved
    // file: orientation 1, its pixel size and resolution, colour space sRGB, no tags of the
    // old picture's own structure (strips, compression, colour profile), and a new preview
    // picture of the saved one in a JPEG (other formats keep none). The file's own structure is
    // left to its writer. Without metadata nothing is written. Throws PictureFileError with the
    // reason; the file may then be damaged and is for the caller to drop.
    void WriteInto(const QString &fileName, const Bitmap &saved, int dpi) const;

private:
    struct TData;
    // Shared and never changed once made, so the document's copies cost nothing.
    std::shared_ptr<const TData> FData;
};

}  // namespace lmk
