// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/AlphaCompose.h"

namespace lmk {

namespace {

template <TAlphaKind Kind, TChannelOrder Order>
void ComposeRows(Bitmap &picture)
{
    // The blue byte sits first in B, G, R, A and third in R, G, B, A, and red takes the other end.
    // For example, Rgba gives kBlue 2 and kRed 0, so in[2] is read as blue.
    constexpr int kBlue = Order == TChannelOrder::Bgra ? 0 : 2;
    constexpr int kRed = 2 - kBlue;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t *in = picture.ScanLine(y);
        std::uint8_t *out = picture.NarrowedScanLine(y);
        for (int x = 0; x < picture.Width(); ++x, in += 4, out += 3) {
            const std::uint8_t alpha = in[3];
            // All three colours of a pixel are read before any byte is written, because the
            // narrowed row lies in the same pixel memory as the wide one.
            const std::uint8_t b = OverWhite(in[kBlue], alpha, Kind);
            const std::uint8_t g = OverWhite(in[1], alpha, Kind);
            const std::uint8_t r = OverWhite(in[kRed], alpha, Kind);
            out[0] = b;
            out[1] = g;
            out[2] = r;
        }
    }
    // This comes only after every row, because ScanLine(y) above still steps by the 32-bit stride.
    picture.FinishNarrowing();
}

}  // namespace

// Each runtime choice maps to one of four instantiations, so OverWhite's branch and the channel
// offsets are fixed per loop.
void ComposeOntoWhite(Bitmap &picture, TAlphaKind kind, TChannelOrder order)
{
    using enum TAlphaKind;
    using enum TChannelOrder;
    if (kind == Associated)
        order == Bgra ? ComposeRows<Associated, Bgra>(picture) : ComposeRows<Associated, Rgba>(picture);
    else
        order == Bgra ? ComposeRows<Unassociated, Bgra>(picture) : ComposeRows<Unassociated, Rgba>(picture);
}

}  // namespace lmk
