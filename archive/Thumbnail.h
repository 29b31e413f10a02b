// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's thumbnail of a picture.
#pragma once

#include "imaging/Bitmap.h"

namespace lmk {

inline constexpr int kThumbnailBox = 105;  // thumbnails fit into 105 x 105 pixels

// The thumbnail of a picture: scaled into 105 x 105 keeping its proportions, 32 bits per pixel.
// Raises PictureFileError for an empty picture.
Bitmap MakeThumbnail(const Bitmap &picture);

}  // namespace lmk
