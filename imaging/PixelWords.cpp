// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PixelWords.h"

#include <cstddef>

namespace lmk::pixelwords {

#if defined(LMK_WIDE_VECTORS)
// Read before main, so the choice between eight- and four-pixel paths is fixed before any row is
// mapped, unless a test switches it off.
bool gWideVectors = [] {
    __builtin_cpu_init();  // the processor's features may be asked for before main
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

namespace {

constexpr auto kSameWord = [](std::uint32_t v) { return v; };
// Used for the last pixels of a row; sets the fourth byte to 255, so widened pixels come out
// opaque.
constexpr auto kOpaqueWord = [](std::uint32_t v) { return v | 0xFF000000u; };
#if defined(__SSE2__)
// The vector forms of the two word maps above; each must give the same pixels as its word map.
struct TSame {
    template <class V>
    LMK_LANES_INLINE V operator()(V v) const
    {
        return v;
    }
};
struct TOpaque {
    template <class V>
    LMK_LANES_INLINE V operator()(V v) const
    {
        return V::Or(v, V::Fill32(0xFF000000u));
    }
};
#else
using TSame = std::nullptr_t;
using TOpaque = std::nullptr_t;
#endif

}  // namespace

// Only blue, green and red reach the three-byte target, so the identity map is enough to narrow.
void NarrowRow(const std::uint8_t *s, std::uint8_t *d, int w) { MapRowByVectors<4, 3>(s, d, w, TSame{}, kSameWord); }

void WidenRow(const std::uint8_t *s, std::uint8_t *d, int w) { MapRowByVectors<3, 4>(s, d, w, TOpaque{}, kOpaqueWord); }

}  // namespace lmk::pixelwords
