// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/SegmentCursor.h"

#include <QBitmap>
#include <QPainter>

namespace lmk {

QCursor SegmentCursor(int size)
{
    QBitmap outline(size, size);
    // Clearing the bitmap to color0 leaves only the border, drawn next in color1, set.
    outline.fill(Qt::color0);
    {
        QPainter painter(&outline);
        painter.setPen(QPen(Qt::color1, 1));
        painter.setBrush(Qt::NoBrush);
        // A 1-pixel pen on a rectangle of size-1 covers the outermost pixels exactly; a size of 16
        // gives a border on columns and rows 0 and 15.
        painter.drawRect(0, 0, size - 1, size - 1);
    }
    QBitmap mask(size, size);
    // The mask stays fully clear, which together with the set border bits gives the inverting
    // pointer.
    mask.fill(Qt::color0);
    return QCursor(outline, mask, 0, 0);
}

}  // namespace lmk
