// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/DropShadow.h"

#include "imaging/Canvas.h"
#include "imaging/Numeric.h"

namespace lmk {

// The opacity falls by a fixed step per pixel: for width 5 and strength 150 the step is 150 div 5
// + 2 = 32, giving 118, 86, 54, 22 and then -10, which is clamped to 0.
std::vector<int> ShadowAlphas(int width, int strength)
{
    std::vector<int> alphas;
    if (width <= 0)
        return alphas;
    const int step = Div(strength, width) + 2;
    for (int i = 1; i <= width; ++i) {
        const int alpha = strength - i * step;
        alphas.push_back(alpha < 1 ? 0 : alpha);
    }
    return alphas;
}

void AddShadow(Bitmap &picture, int width, int strength, QColor background)
{
    if (width <= 0)
        return;
    const int w = picture.Width();
    const int h = picture.Height();
    // The grown size is checked in 64 bits so that a huge width cannot overflow int before the
    // check.
    if (!Bitmap::FitsInMemory(std::int64_t(w) + width, std::int64_t(h) + width))
        throw PictureTooLarge();
    Bitmap grown(w + width, h + width, PixelFormat::pf32bit);
    Canvas canvas(grown);
    // Only the new strips need the background; the picture covers the rest.
    canvas.BrushColor = background;
    canvas.FillRect(QRect(w, 0, width, h + width));
    canvas.FillRect(QRect(0, h, w, width));
    // Drawing into a rectangle of the picture's own size copies it unscaled into the top left
    // corner.
    canvas.StretchDraw(QRect(0, 0, w, h), picture);
    // A single black pixel is the source for every blend; each strip is stretched from this one
    // dot.
    Bitmap black(1, 1, PixelFormat::pf32bit);
    black.Fill(0, 0, 0);
    const QRect dot(0, 0, 1, 1);
    const std::vector<int> alphas = ShadowAlphas(width, strength);
    for (int i = 1; i <= width; ++i) {
        const int alpha = alphas[std::size_t(i - 1)];
        // Fully transparent steps are skipped, so with a weak strength the outer steps add
        // nothing.
        if (alpha == 0)
            continue;
        canvas.AlphaBlend(QRect(w + i - 1, i - 1, 1, h), black, dot, alpha);  // right shadow
        canvas.AlphaBlend(QRect(i, h + i - 1, w, 1), black, dot, alpha);      // bottom shadow
    }
    picture = std::move(grown);
}

}  // namespace lmk
