// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own frame masks and textures (resources/frames, made by its generator).
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/PictureFrame.h"

#include <QString>

namespace lmk {

constexpr int kTextureCount = 10;

// "MASK_ELLIPSE", "MASK_POLYGON", "MASK_HEART", "MASK_STAR", "MASK_CLOVER"; empty for Standard.
QString FrameMaskName(FrameStyle style);
// "TEXTUR_01" ... "TEXTUR_10" for the indices 0 ... 9.
QString TextureName(int index);

// The style's 500 x 500 mask, black shape on white, 24 bits (Standard has none: 0 x 0).
Bitmap LoadFrameMask(FrameStyle style);
// Texture `index` (0 ... 9), 300 x 300, 24 bits.
Bitmap LoadTexture(int index);

}  // namespace lmk
