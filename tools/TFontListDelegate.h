// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the entries of a font list each in its own font: white 10-point text on #191919, or on
// the selection's blue gradient, each entry as high as "Wg" in its font plus 2 pixels.
#pragma once

#include <QStyledItemDelegate>

namespace lmk {

class TFontListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kPointSize = 10;

    // The font an entry's name is shown in.
    static QFont EntryFont(const QString &family);
    // The height of the entry of `family`.
    static int EntryHeight(const QString &family);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

}  // namespace lmk
