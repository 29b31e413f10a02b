// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel loops have four-pixel and, on processors with AVX2, eight-pixel forms; a test of such a
// loop runs once per form this machine has.
#pragma once

#include "imaging/PixelWords.h"

#include <gtest/gtest.h>
#include <vector>

namespace lmktest {

// The forms to check here: "wide" where the processor has the eight-pixel paths, always "four".
inline std::vector<bool> VectorPaths()
{
#if defined(LMK_WIDE_VECTORS)
    if (lmk::pixelwords::WideVectors())
        return {true, false};
#endif
    return {false};
}

// Switches the eight-pixel paths off for its lifetime when `wide` is false.
class TVectorPath {
public:
    explicit TVectorPath(bool wide)
    {
#if defined(LMK_WIDE_VECTORS)
        lmk::pixelwords::gWideVectors = FSaved && wide;
#endif
        (void)wide;
    }
    ~TVectorPath()
    {
#if defined(LMK_WIDE_VECTORS)
        lmk::pixelwords::gWideVectors = FSaved;
#endif
    }
    TVectorPath(const TVectorPath &) = delete;
    TVectorPath &operator=(const TVectorPath &) = delete;

private:
#if defined(LMK_WIDE_VECTORS)
    const bool FSaved = lmk::pixelwords::gWideVectors;
#endif
};

}  // namespace lmktest
