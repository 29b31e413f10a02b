// SPDX-License-Identifier: GPL-3.0-or-later
// Red-eye removal: darkens the dominant colour of the pixels inside an ellipse.
#pragma once

#include "imaging/Bitmap.h"

#include <cstdint>

namespace lmk {

// The picture becomes 24 bits. The rectangle (x1, y1) - (x2, y2) is normalised and clipped to
// the picture with both right and bottom edges inclusive; its inscribed ellipse has the radii
// a = Round((right - left) / 2), b = Round((bottom - top) / 2) and the centre (left + a, top + b).
// Each of `intensity` passes turns every pixel inside the ellipse whose brightness
// v = (R + G + B) div 3 - intensity (at least 0) is below 182 as follows: the one channel that
// is strictly larger than both others becomes v; without such a channel all three become v.
// Brighter pixels (highlights) are spared. A rectangle wholly outside the picture changes nothing.
void RemoveRedEye(Bitmap &picture, int x1, int y1, int x2, int y2, std::uint8_t intensity);

}  // namespace lmk
