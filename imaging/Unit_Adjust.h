// SPDX-License-Identifier: GPL-3.0-or-later
// The colour, brightness, contrast, gamma and saturation adjustment: six slider positions and
// what they do to a picture. The adjustment dialog's preview and its result, the tests and the
// benchmark all call these same routines.
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/Canvas.h"

namespace lmk {

constexpr int kNeutralSaturation = 100;  // the saturation position that leaves the colours as they are
constexpr int kNeutralGammaPosition = 7500;

// The six slider positions, in the order of the EDIT settings Value1 ... Value6.
struct TAdjustValues {
    int Brightness = 0;                     // -100 ... 100
    int Contrast = 0;                       // -100 ... 100
    int Saturation = kNeutralSaturation;    // 0 ... 200
    int RedGamma = kNeutralGammaPosition;   // 0 ... 15000 each
    int GreenGamma = kNeutralGammaPosition;
    int BlueGamma = kNeutralGammaPosition;
};

// The record `base` (the one a picture's surface reports) with the fields the positions set:
// brightness and contrast as they stand, each gamma position + 2500 (so 7500 gives the neutral
// 10000), size 24, illuminant and red-green tint 0.
TColorAdjustment AdjustmentFor(const TAdjustValues &values, TColorAdjustment base = {});

// The picture copied onto itself in halftone mode with the record of the positions, then
// saturated unless the saturation stands at 100. The result is 24 bits.
void AdjustPicture(Bitmap &picture, const TAdjustValues &values);

}  // namespace lmk
