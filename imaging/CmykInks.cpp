// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/CmykInks.h"

namespace lmk {

void CmykToBgr(const std::uint8_t *inks, int count, int inStep, TInkStorage storage, std::uint8_t *bgr,
               int outStep)
{
    constexpr int kFull = 255;
    // Amount stores ink, so light is 255 minus the byte; Inverted stores light directly.
    const int flip = storage == TInkStorage::Inverted ? 0 : kFull;  // light = flip - stored, or stored
    const int sign = storage == TInkStorage::Inverted ? 1 : -1;
    for (int x = 0; x < count; ++x, inks += inStep, bgr += outStep) {
        const int c = flip + sign * inks[0];
        const int m = flip + sign * inks[1];
        const int y = flip + sign * inks[2];
        const int k = flip + sign * inks[3];
        // Yellow's light gives blue, magenta's green and cyan's red. The products are rounded: 128
        // * 128 gives (16384 + 127) / 255 = 64.
        bgr[0] = std::uint8_t((y * k + kFull / 2) / kFull);
        bgr[1] = std::uint8_t((m * k + kFull / 2) / kFull);
        bgr[2] = std::uint8_t((c * k + kFull / 2) / kFull);
    }
}

}  // namespace lmk
