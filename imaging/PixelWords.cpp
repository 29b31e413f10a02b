// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PixelWords.h"

namespace lmk::pixelwords {

#if defined(LMK_WIDE_VECTORS)
bool gWideVectors = [] {
    __builtin_cpu_init();  // the processor's features may be asked for before main
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace lmk::pixelwords
