// SPDX-License-Identifier: GPL-3.0-or-later
// Transparent pictures composed onto white, the one way every picture reader does it. A file
// stores its colours either as they are (unassociated alpha: PNG, most BMP and TIFF files,
// GIF and WebP through Qt) or already multiplied by their coverage (associated or
// premultiplied alpha: some TIFF files, libtiff's RGBA interface, Qt's premultiplied images);
// composing must know which, or half-transparent areas come out too light or too dark.
#pragma once

#include "imaging/Bitmap.h"

#include <algorithm>
#include <cstdint>

namespace lmk {

enum class TAlphaKind { Unassociated, Associated };

// The order of the colour bytes before alpha: the program's own B, G, R, or R, G, B as
// libtiff's RGBA interface delivers them.
enum class TChannelOrder { Bgra, Rgba };

// One colour value of coverage `alpha` over white, rounded to the nearest value.
//   unassociated: colour * alpha / 255 + (255 - alpha)
//   associated:   colour + (255 - alpha), at most 255 (a colour above its coverage is damaged
//                 data, not a brighter colour)
inline std::uint8_t OverWhite(std::uint8_t colour, std::uint8_t alpha, TAlphaKind kind)
{
    constexpr int kFull = 255;
    if (kind == TAlphaKind::Associated)
        return std::uint8_t(std::min(kFull, colour + (kFull - alpha)));
    return std::uint8_t((colour * alpha + kFull * (kFull - alpha) + kFull / 2) / kFull);
}

// A 32-bit picture whose fourth byte holds each pixel's alpha, composed onto white and
// narrowed to 24 bits (B, G, R) in place.
void ComposeOntoWhite(Bitmap &picture, TAlphaKind kind, TChannelOrder order = TChannelOrder::Bgra);

}  // namespace lmk
