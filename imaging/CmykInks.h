// SPDX-License-Identifier: GPL-3.0-or-later
// Printing inks (cyan, magenta, yellow, black) turned into screen colours without a colour
// profile: each channel is the light its ink leaves times the light black leaves,
// red = (255 - C) * (255 - K) / 255 and so on. Used by every reader of CMYK pixels.
#pragma once

#include <cstdint>

namespace lmk {

// How the four values of a pixel are stored: as ink amounts (255 = full ink, TIFF and plain
// JPEG), or inverted (255 = no ink, JPEG files with the Adobe marker).
enum class TInkStorage { Amount, Inverted };

// `count` pixels of four ink bytes each, `inStep` bytes apart, to B, G, R written `outStep`
// bytes apart (the bytes between are left alone).
void CmykToBgr(const std::uint8_t *inks, int count, int inStep, TInkStorage storage, std::uint8_t *bgr,
               int outStep);

}  // namespace lmk
