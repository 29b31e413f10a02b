// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/Thumbnail.h"

#include "imaging/Numeric.h"
#include "imaging/PictureFiles.h"
#include "imaging/Unit_Graph.h"

#include <algorithm>

namespace lmk {

Bitmap MakeThumbnail(const Bitmap &picture)
{
    if (picture.Empty())
        throw PictureFileError("Das Bild konnte nicht geladen werden!");
    // The proportions of ResizeHighQuality, except that a very thin picture keeps one pixel
    // across: a thumbnail without pixels could not be read back from the archive.
    const int w = picture.Width(), h = picture.Height();
    int width = kThumbnailBox, height = kThumbnailBox;
    if (h >= w)
        width = std::max(1, Trunc(kThumbnailBox * FDiv(w, h)));
    else
        height = std::max(1, Trunc(kThumbnailBox * FDiv(h, w)));
    // Read in place: a copy of a big photo only to shrink it would cost as much as the shrinking.
    return ResizedPart(picture, width, height, QRect(0, 0, width, height), InterpolationMode::HighQualityBicubic);
}

}  // namespace lmk
