// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/FocusFrame.h"

#include <QImage>
#include <QPainter>

namespace lmk {

QRect FocusFrameRect(QSize size, int inset)
{
    // Each side moves `inset` pixels inward. A 20 x 10 control with inset 2 gives a 16 x 6
    // rectangle at (2, 2). Anything under 2 x 2 yields an empty rectangle, and PaintFocusFrame
    // then draws nothing.
    const QRect frame = QRect(QPoint(0, 0), size).adjusted(inset, inset, -inset, -inset);
    return frame.width() >= 2 && frame.height() >= 2 ? frame : QRect();
}

// The parity uses absolute coordinates, so a corner pixel gets the same colour from the row image
// and from the column image that both cover it.
QColor FocusFrameColor(int x, int y) { return (x + y) % 2 == 0 ? kFocusFrameLight : kFocusFrameDark; }

void PaintFocusFrame(QPainter &painter, const QRect &frame)
{
    if (frame.isEmpty())
        return;
    // One row and one column image per side, drawn without smoothing: exact pixels under any pen.
    const auto line = [](int x0, int y0, int dx, int dy, int length) {
        // A horizontal side is `length` x 1 and a vertical one 1 x `length`. Pixel i lands at (dx
        // * i, dy * i) in the image and takes the colour of (x0 + dx * i, y0 + dy * i).
        QImage image(dx ? length : 1, dy ? length : 1, QImage::Format_RGB32);
        for (int i = 0; i < length; ++i)
            image.setPixelColor(dx * i, dy * i, FocusFrameColor(x0 + dx * i, y0 + dy * i));
        return image;
    };
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int l = frame.left(), t = frame.top(), r = frame.right(), b = frame.bottom();
    painter.drawImage(l, t, line(l, t, 1, 0, frame.width()));
    painter.drawImage(l, b, line(l, b, 1, 0, frame.width()));
    painter.drawImage(l, t, line(l, t, 0, 1, frame.height()));
    painter.drawImage(r, t, line(r, t, 0, 1, frame.height()));
    painter.restore();
}

}  // namespace lmk
