// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TLMKRibbonTransButton.h"

#include <QPainter>

namespace lmk {

// The true passed to the base is used as it stands; the default size is applied at once, so the
// button has a size before any layout sets one.
TLMKRibbonTransButton::TLMKRibbonTransButton(QWidget *parent) : TLMKRibbonButtonBase(parent, true)
{
    resize(kDefaultSize);
}

void TLMKRibbonTransButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int W = width(), H = height();
    PaintRibbonLook(painter, size(), H / 3, Look(), Colors());
    if (!Symbol().isNull()) {
        // Halving and then doubling rounds an odd symbol size down: a 17-pixel-wide symbol gets a
        // 16-pixel rect starting 8 left of the centre.
        const int halfW = Symbol().width() / 2, halfH = Symbol().height() / 2;
        DrawButtonSymbol(painter, QRect(W / 2 - halfW, H / 2 - halfH, 2 * halfW, 2 * halfH), Symbol(), Enabled());
    }
    // The focus is painted last, so it lies on top of the look and the symbol.
    PaintFocus(painter);
}

}  // namespace lmk
