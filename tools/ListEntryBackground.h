// SPDX-License-Identifier: GPL-3.0-or-later
// The background of an entry of the program's drawn lists (fonts, frame styles): dark, or a blue
// gradient from top to bottom while the entry is selected.
#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace lmk {

inline void PaintListEntryBackground(QPainter &painter, const QStyleOptionViewItem &option)
{
    const QRect entry = option.rect;
    if (option.state.testFlag(QStyle::State_Selected)) {
        QLinearGradient gradient(entry.topLeft(), entry.bottomLeft());
        gradient.setColorAt(0, QColor(0x24, 0x60, 0x7A));
        gradient.setColorAt(1, QColor(0x27, 0x56, 0x6B));
        painter.fillRect(entry, gradient);
    } else {
        painter.fillRect(entry, QColor(0x19, 0x19, 0x19));
    }
}

}  // namespace lmk
