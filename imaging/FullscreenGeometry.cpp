// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/FullscreenGeometry.h"

#include "imaging/Numeric.h"
#include "imaging/Unit_Graph.h"

namespace lmk {

// Each side is halved on its own before subtracting, so for a 1921-wide window and a 1001-wide
// panel x = 960 - 500 = 460.
QRect FullscreenCentred(QSize window, QSize panel)
{
    return {QPoint(Div(window.width(), 2) - Div(panel.width(), 2), Div(window.height(), 2) - Div(panel.height(), 2)),
            panel};
}

QRect FullscreenStartRect(QSize screen, QSize picture)
{
    // FitControlHeight sizes anything with resize(w, h).
    struct {
        // Receives the size FitControlHeight asks for; it starts as the picture's own size.
        QSize Size;
        void resize(int w, int h) { Size = QSize(w, h); }
    } panel{picture};
    if (picture.width() > screen.width() || picture.height() > screen.height())
        FitControlHeight(panel, picture.width(), picture.height(), screen.height());
    return FullscreenCentred(screen, panel.Size);
}

std::optional<QSize> FullscreenZoomIn(QSize panel)
{
    // Only the current size is tested, so a 9999-pixel side may still grow to 12499.
    if (panel.width() >= kFullscreenMaxExtent || panel.height() >= kFullscreenMaxExtent)
        return std::nullopt;
    return QSize(Round(panel.width() * kFullscreenZoomStep), Round(panel.height() * kFullscreenZoomStep));
}

std::optional<QSize> FullscreenZoomOut(QSize panel)
{
    const QSize smaller(Round(FDiv(panel.width(), kFullscreenZoomStep)), Round(FDiv(panel.height(), kFullscreenZoomStep)));
    // The new size is tested here: a 125-pixel side would become 100 and is refused.
    if (smaller.width() <= kFullscreenMinExtent || smaller.height() <= kFullscreenMinExtent)
        return std::nullopt;
    return smaller;
}

}  // namespace lmk
