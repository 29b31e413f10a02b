// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/RedEye.h"

#include "imaging/Numeric.h"

#include <algorithm>

namespace lmk {

namespace {

// Pixels this bright or brighter (after the pass's subtraction) are highlights and stay as they are.
constexpr int kSparedBrightness = 182;

// All passes on one pixel (blue, green, red at p[0], p[1], p[2]). A pass depends only on the
// pixel's own values, so doing the passes pixel by pixel gives what pass after pass over the
// whole ellipse gives.
void DarkenPixel(std::uint8_t *p, int passes)
{
    for (int pass = 0; pass < passes; ++pass) {
        const int b = p[0], g = p[1], r = p[2];
        const int v = std::max(Div(r + g + b, 3) - passes, 0);
        if (v >= kSparedBrightness)
            return;  // the pixel does not change, so no later pass changes it either
        const auto value = std::uint8_t(v);
        if (b > g && b > r)
            p[0] = value;
        else if (g > b && g > r)
            p[1] = value;
        else if (r > b && r > g)
            p[2] = value;
        else
            p[0] = p[1] = p[2] = value;
    }
}

}  // namespace

void RemoveRedEye(Bitmap &picture, int x1, int y1, int x2, int y2, std::uint8_t intensity)
{
    picture.SetFormat(PixelFormat::pf24bit);
    const int left = std::max(0, std::min(x1, x2));
    const int right = std::min(std::max(x1, x2), picture.Width() - 1);
    const int top = std::max(0, std::min(y1, y2));
    const int bottom = std::min(std::max(y1, y2), picture.Height() - 1);
    if (left > right || top > bottom || intensity == 0)
        return;
    const int a = Round((right - left) / 2.0);
    const int b = Round((bottom - top) / 2.0);
    const int cx = left + a;
    const int cy = top + b;
    // Inside: b^2 (cx - x)^2 + a^2 (cy - y)^2 <= a^2 b^2, in 64 bits (a picture of at most
    // 2^28 pixels keeps a^2 b^2 below 2^54).
    const std::int64_t aa = std::int64_t(a) * a;
    const std::int64_t bb = std::int64_t(b) * b;
    const std::int64_t limit = aa * bb;
    for (int y = top; y <= bottom; ++y) {
        const std::int64_t dy = cy - y;
        const std::int64_t rowTerm = aa * dy * dy;
        std::uint8_t *row = picture.ScanLine(y);
        for (int x = left; x <= right; ++x) {
            const std::int64_t dx = cx - x;
            if (bb * dx * dx + rowTerm <= limit)
                DarkenPixel(row + std::ptrdiff_t(x) * 3, intensity);
        }
    }
}

}  // namespace lmk
