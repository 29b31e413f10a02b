// SPDX-License-Identifier: GPL-3.0-or-later
// Draws list entries that show a small picture instead of their text (the frame styles and the
// textures): #191919, or the selection's blue gradient, with the entry's picture (its
// Qt::DecorationRole, a QImage) at its own size, 4 pixels below the entry's top and centred
// 10 pixels left of the list's middle. The text stays the entry's name for screen readers.
#pragma once

#include <QStyledItemDelegate>

namespace lmk {

class TPictureListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kPictureTop = 4;    // the picture's distance from the entry's top
    static constexpr int kLeftShift = 10;    // the picture sits this much left of the middle

    // Entries are `entryHeight` pixels high; the picture's place is reckoned from `listWidth`.
    TPictureListDelegate(int listWidth, int entryHeight, QObject *parent);
    void SetEntryHeight(int entryHeight) { FEntryHeight = entryHeight; }

    // The left edge of a picture `pictureWidth` wide in a list `listWidth` wide.
    static int PictureLeft(int listWidth, int pictureWidth) { return listWidth / 2 - pictureWidth / 2 - kLeftShift; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int FListWidth;
    int FEntryHeight;
};

}  // namespace lmk
