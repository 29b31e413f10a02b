// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/AlphaCompose.h"

namespace lmk {

namespace {

template <TAlphaKind Kind>
void ComposeRows(Bitmap &picture)
{
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t *in = picture.ScanLine(y);
        std::uint8_t *out = picture.NarrowedScanLine(y);
        for (int x = 0; x < picture.Width(); ++x, in += 4, out += 3) {
            const std::uint8_t alpha = in[3];
            const std::uint8_t b = OverWhite(in[0], alpha, Kind);
            const std::uint8_t g = OverWhite(in[1], alpha, Kind);
            const std::uint8_t r = OverWhite(in[2], alpha, Kind);
            out[0] = b;
            out[1] = g;
            out[2] = r;
        }
    }
    picture.FinishNarrowing();
}

}  // namespace

void ComposeOntoWhite(Bitmap &picture, TAlphaKind kind)
{
    if (kind == TAlphaKind::Associated)
        ComposeRows<TAlphaKind::Associated>(picture);
    else
        ComposeRows<TAlphaKind::Unassociated>(picture);
}

}  // namespace lmk
