// SPDX-License-Identifier: GPL-3.0-or-later
// The drop shadow: the picture laid on a coloured background, casting a soft shadow to the
// lower right.
#pragma once

#include "imaging/Bitmap.h"

#include <QColor>
#include <vector>

namespace lmk {

// The opacities (out of 255) of the shadow's d steps from the picture's edge outwards:
// alpha(i) = s - i * (s div d + 2), or 0 where that is below 1. Empty for d <= 0.
std::vector<int> ShadowAlphas(int width, int strength);

// Grows the picture by `width` (d) pixels to the right and at the bottom, fills the new area
// with `background` and blends black over it with the opacities of ShadowAlphas: step i covers
// the column W + i - 1 from row i - 1 and the row H + i - 1 from column i, each H or W pixels
// long, so the shadow is offset diagonally by one pixel per step. `strength` is 101 ... 200 in
// the dialog. Width 0 (or less) leaves the picture as it is; otherwise the result is 32 bits.
void AddShadow(Bitmap &picture, int width, int strength, QColor background);

}  // namespace lmk
